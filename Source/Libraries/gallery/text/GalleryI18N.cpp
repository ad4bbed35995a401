/*
 * Reads, writes, builds and applies a language pack, all through the list of collection records in
 * m_manifests. Reading resets the current-record pointers and hands the text to the SAX reader.
 * Its startElement callbacks append one record per "manifest" and one item per "item" to the
 * current record. WriteText turns the records back into XML, and Write stores that text as an
 * ".xml" file or as the archive member. Add and Update share the traversal helpers below. These go
 * from each organization's top-level folders down through sub-folders and files. Add collects
 * texts in m_language into a record, and Update finds a record and its items by identifier and
 * replaces the texts.
 */
#include "gallery/text/GalleryI18N.h"

#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/WholeFile.h"
#include "foundation/ZipHelper.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include <cstdlib>
#include <string_view>

namespace {

// Identifiers are keys: equal only unit for unit.
bool SameI18NIdentifier(const CAtlString& a, const char16_t* b)
{
    // A null b counts as the empty identifier, and there is no case folding, so "A1" and "a1" are
    // different keys.
    return std::u16string_view(a.GetString(), size_t(a.GetLength())) ==
           std::u16string_view(b == nullptr ? u"" : b);
}

// Visits each folder below and including top, depth first: a folder before
// its sub-folders, which come in order. visit's failure is returned at once.
template <class Visit>
HRESULT VisitI18NFolders(CGalleryActivity* top, Visit visit)
{
    // An explicit stack instead of recursion. Children are pushed last to first, so they pop in
    // order, and a child's own sub-folders land above its later siblings. For children A, B, C,
    // the stack gets C, B, A; A is visited, then all of A's sub-folders, then B.
    std::vector<CGalleryActivity*> pending{top};
    while (!pending.empty()) {
        CGalleryActivity* folder = pending.back();
        pending.pop_back();
        const HRESULT hr = visit(folder);
        if (FAILED(hr))
            return hr;
        const CGalleryActivityCollection* subFolders = folder->GetActivities();
        // Counts from GetCount() - 1 down to 0, and does nothing for a folder with no sub-folders.
        for (uint32_t i = subFolders->GetCount(); i-- > 0;)
            pending.push_back(subFolders->GetAt(i));
    }
    return S_OK;
}

// Applies apply to the metadata of each folder below and including top and
// of its files, a folder before its files; a failure is returned at once,
// S_FALSE of an object is no failure.
template <class Apply>
HRESULT ApplyToI18NObjects(CGalleryActivity* top, Apply apply)
{
    return VisitI18NFolders(top, [&apply](CGalleryActivity* folder) {
        // If the folder's own metadata fails, its files are skipped. S_FALSE is a success, so the
        // walk goes on, and the lambda reports S_OK so S_FALSE never reaches the caller.
        HRESULT hr = apply(folder->GetMetadata());
        CGalleryFileEnumerator files = folder->GetFiles()->GetEnumerator();
        while (SUCCEEDED(hr) && files.MoveNext())
            hr = apply(files.GetCurrent()->GetMetadata());
        return FAILED(hr) ? hr : S_OK;
    });
}

// Visits every top-level folder of every organization of the collection.
template <class Visit>
HRESULT VisitI18NTopFolders(const CGalleryManifest* manifest, Visit visit)
{
    CGalleryOrganizationEnumerator organizations = manifest->GetOrganizations()->GetEnumerator();
    while (organizations.MoveNext()) {
        CGalleryActivityEnumerator folders = organizations.GetCurrent()->GetActivities()->GetEnumerator();
        while (folders.MoveNext()) {
            const HRESULT hr = visit(folders.GetCurrent());
            if (FAILED(hr))
                return hr;
        }
    }
    return S_OK;
}

bool HasI18NExtension(const COrvelFilePath& path, const char16_t* extension)
{
    // The comparison ignores case, so "PACK.ZIP" is read as an archive.
    return path.GetFileExtension().CompareNoCase(extension) == 0;
}

} // namespace

const CGalleryI18N::ManifestMetadata* CGalleryI18N::GetManifestAt(UINT index) const
{
    return index < m_manifests.size() ? m_manifests[index].get() : nullptr;
}

HRESULT CGalleryI18N::Read(const COrvelFilePath& path)
{
    if (HasI18NExtension(path, u".xml")) {
        // Cleared so that an "item" at the start of this file cannot attach to the last record of
        // a file read earlier. m_manifests itself is kept, so records are appended.
        m_pCurrentManifest = nullptr;
        m_pCurrentItem = nullptr;
        return ORVELSax::ReadXmlFile(path, this);
    }
    if (!HasI18NExtension(path, u".zip"))
        return E_FAIL;
    // The member is inflated only up to the archive readers' limit.
    BYTE* data = nullptr;
    DWORD size = 0;
    // On success data holds the inflated member, which is released with std::free after parsing,
    // whatever the reader returned.
    if (!CZipHelper::UnzipToMemory(path, CAtlString(I18NXml), &data, &size))
        return E_FAIL;
    const HRESULT hr = Read(reinterpret_cast<const char*>(data), size);
    std::free(data);
    return hr;
}

HRESULT CGalleryI18N::Read(const char* data, unsigned long length)
{
    m_pCurrentManifest = nullptr;
    m_pCurrentItem = nullptr;
    return ORVELSax::ReadXml(data, length, this);
}

HRESULT CGalleryI18N::startElement(const ORVELSaxString& /*uri*/, const ORVELSaxString& /*localName*/,
                                   const ORVELSaxString& name, const ORVELSaxAttributes& attributes,
                                   const ORVELSaxString& text, unsigned long /*position*/, unsigned long /*length*/)
{
    if (name == "i18n") {
        // Each "i18n" element overwrites the language, so reading a second file replaces the first
        // file's language.
        m_language = attributes.GetValue("language").value();
    } else if (name == "manifest") {
        auto record = std::make_unique<ManifestMetadata>();
        record->m_identifier = attributes.GetValue("id").value();
        record->m_stringVersion = attributes.GetValue("languagestringversion").value();
        // The pointer is taken before the record is moved into the vector. The unique_ptr keeps
        // the record's address fixed when the vector grows, so m_pCurrentManifest stays valid.
        // m_pCurrentItem is cleared so that titles before this record's first item are ignored.
        m_pCurrentManifest = record.get();
        m_pCurrentItem = nullptr;
        m_manifests.push_back(std::move(record));
    } else if (name == "item") {
        if (m_pCurrentManifest == nullptr)
            return S_OK;
        auto item = std::make_unique<ItemMetadata>();
        item->m_identifier = attributes.GetValue("id").value();
        // Same address stability as for records. A later "item" simply moves the pointer on.
        m_pCurrentItem = item.get();
        m_pCurrentManifest->m_items.push_back(std::move(item));
    } else if (name == "title") {
        if (m_pCurrentItem != nullptr)
            m_pCurrentItem->m_title = text.value();
    } else if (name == "keyword") {
        if (m_pCurrentItem != nullptr)
            m_pCurrentItem->m_keywords.push_back(text.value());
    }
    return S_OK;
}

HRESULT CGalleryI18N::WriteText(CAtlStringA& text) const
{
    CComPtr<IORVELXMLWriter> writer;
    HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    if (FAILED(hr))
        return hr;
    // Every writer call's result is folded into hr with KeepFirstFailure. Calls within an element
    // still run after a failure, but the record and item loops check hr and start no new record
    // once it has failed.
    const auto write = [&hr](HRESULT result) {
        KeepFirstFailure(hr, result);
        return SUCCEEDED(hr);
    };
    write(writer->OutputXMLHeader());
    write(writer->startElement("i18n"));
    write(writer->WriteTextAttribute("xmlns", kGalleryNamespace));
    write(writer->WriteTextAttribute("language", CGallery::UTF8(m_language)));
    for (size_t m = 0; m < m_manifests.size() && SUCCEEDED(hr); ++m) {
        const ManifestMetadata& record = *m_manifests[m];
        write(writer->startElement("manifest"));
        write(writer->WriteTextAttribute("id", CGallery::UTF8(record.m_identifier)));
        write(writer->WriteTextAttribute("languagestringversion", CGallery::UTF8(record.m_stringVersion)));
        for (size_t i = 0; i < record.m_items.size() && SUCCEEDED(hr); ++i) {
            const ItemMetadata& item = *record.m_items[i];
            write(writer->startElement("item"));
            write(writer->WriteTextAttribute("id", CGallery::UTF8(item.m_identifier)));
            write(writer->startElement("title"));
            // An empty title still gets an opening and a closing tag.
            write(writer->WriteEscapedElementContents(CGallery::UTF8(item.m_title)));
            write(writer->endElement("title"));
            for (const CAtlString& keyword : item.m_keywords)
                write(writer->WriteEscapedSimpleTextElement("keyword", CGallery::UTF8(keyword)));
            write(writer->endElement("item"));
        }
        write(writer->endElement("manifest"));
    }
    write(writer->endElement("i18n"));
    // The output is taken only on success; on failure text keeps whatever it held before.
    if (SUCCEEDED(hr))
        text = writer->get_output();
    return hr;
}

HRESULT CGalleryI18N::Write(const COrvelFilePath& path) const
{
    // The extension alone picks the format; any other extension fails before anything is written.
    const bool zip = HasI18NExtension(path, u".zip");
    if (!zip && !HasI18NExtension(path, u".xml"))
        return E_FAIL;
    CAtlStringA text;
    HRESULT hr = WriteText(text);
    if (FAILED(hr))
        return hr;
    if (!zip)
        return WholeFile::Replace(FilePathText::ToUtf8(path.GetFilePathString()), text.GetString(),
                                  size_t(text.GetLength()));
    // The member is written under its own name in a folder of this call's
    // own, so that a new archive holds it as "i18n.xml" and nothing else.
    const COrvelDirectoryPath folder = CDirectoryManipulator::CreateUniqueSubDirectory(
        COrvelDirectoryPath::GetTempFileDirectoryPath(), CAtlString(u"i18n"));
    // An empty path means no folder could be made.
    if (folder.IsEmptyPath())
        return E_FAIL;
    // Removes the temporary folder and its member on every return from here on, including the
    // failures.
    const CAutoDirectoryDestructor removeFolder(folder);
    const COrvelFilePath member = folder.CreateFilePath(CAtlString(I18NXml));
    hr = WholeFile::Replace(FilePathText::ToUtf8(member.GetFilePathString()), text.GetString(),
                            size_t(text.GetLength()));
    if (FAILED(hr))
        return hr;
    // In an existing archive only the "i18n.xml" member is replaced and other members stay.
    // Otherwise a new archive is zipped from the folder, which holds just the member.
    if (path.FileExists())
        return CZipHelper::ReplaceFileInArchive(path, CAtlString(I18NXml), member) ? S_OK : E_FAIL;
    return SUCCEEDED(CZipHelper::ZipFolderToFile(folder, path)) ? S_OK : E_FAIL;
}

HRESULT CGalleryI18N::Add(CGalleryManifest* manifest)
{
    if (manifest == nullptr)
        return E_INVALIDARG;
    // The record stays local until every folder has succeeded, so a failure leaves m_manifests as
    // it was.
    auto record = std::make_unique<ManifestMetadata>();
    const CGalleryLanguageStringCollection* versions = manifest->GetStringVersions();
    // With no string versions, or no entry matching m_language exactly, the collection metadata's
    // version is used if it has one; otherwise the string version stays empty.
    const uint32_t index = versions == nullptr ? CGallery::MaxIndex
                                               : versions->IndexOf(m_language, eGalleryLanguageMatchExact);
    if (index != CGallery::MaxIndex)
        record->m_stringVersion = versions->GetStringAt(index);
    else if (manifest->GetMetadata()->GetVersion() != nullptr)
        record->m_stringVersion = manifest->GetMetadata()->GetVersion();
    const HRESULT hr =
        VisitI18NTopFolders(manifest, [this, &record](CGalleryActivity* folder) { return Add(folder, record.get()); });
    if (FAILED(hr))
        return hr;
    record->m_identifier = CAtlString(manifest->GetIdentifier());
    m_manifests.push_back(std::move(record));
    return S_OK;
}

HRESULT CGalleryI18N::Add(CGalleryActivity* top, ManifestMetadata* record)
{
    if (top == nullptr || record == nullptr)
        return E_INVALIDARG;
    // An object without texts in the language returns S_FALSE and is simply not recorded.
    return ApplyToI18NObjects(top, [this, record](CGalleryMetadata* metadata) { return Add(metadata, record); });
}

HRESULT CGalleryI18N::Add(CGalleryMetadata* metadata, ManifestMetadata* record)
{
    if (metadata == nullptr || record == nullptr)
        return E_INVALIDARG;
    auto item = std::make_unique<ItemMetadata>();
    bool titled = false;
    CGalleryLanguageStringEnumerator titles = metadata->GetTitle()->GetEnumerator();
    while (titles.MoveNext()) {
        // Only exact language matches with non-empty text count. Since the loop never breaks, a
        // later matching title overwrites an earlier one.
        if (CGallery::MatchLanguages(titles.GetCurrentLanguage(), m_language) != eGalleryLanguageMatchExact ||
            CGallery::IsEmptyString(titles.GetCurrentString()))
            continue;
        // The last title of the language is the one kept.
        item->m_title = titles.GetCurrentString();
        titled = true;
    }
    CGalleryLanguageStringEnumerator keywords = metadata->GetKeywords()->GetEnumerator();
    // Every exactly matching, non-empty keyword is kept, in the enumerator's order.
    while (keywords.MoveNext())
        if (CGallery::MatchLanguages(keywords.GetCurrentLanguage(), m_language) == eGalleryLanguageMatchExact &&
            !CGallery::IsEmptyString(keywords.GetCurrentString()))
            item->m_keywords.emplace_back(keywords.GetCurrentString());
    // Objects with nothing in the language get no item, which keeps the pack free of empty
    // entries.
    if (!titled && item->m_keywords.empty())
        return S_FALSE;
    // A null identifier is stored as an empty one.
    item->m_identifier = CAtlString(metadata->GetIdentifier() == nullptr ? u"" : metadata->GetIdentifier());
    record->m_items.push_back(std::move(item));
    return S_OK;
}

HRESULT CGalleryI18N::Update(CGalleryManifest* manifest) const
{
    if (manifest == nullptr)
        return E_INVALIDARG;
    // A pack that names no language has none to replace.
    if (m_language.IsEmpty())
        return S_FALSE;
    const ManifestMetadata* record = nullptr;
    // Takes the first record whose identifier equals the collection's unit for unit; later records
    // with the same identifier are never used.
    for (const auto& candidate : m_manifests)
        if (SameI18NIdentifier(candidate->m_identifier, manifest->GetIdentifier())) {
            record = candidate.get();
            break;
        }
    if (record == nullptr)
        return S_FALSE;
    // The string version is replaced before any object is touched, so a later failure in the walk
    // leaves the new version in place.
    HRESULT hr = manifest->GetStringVersions()->ReplaceString(m_language, record->m_stringVersion);
    if (FAILED(hr))
        return hr;
    hr = VisitI18NTopFolders(manifest, [this, record](CGalleryActivity* folder) { return Update(folder, record); });
    // Objects without an item report S_FALSE, which is no failure; the overall result is S_OK once
    // the record is found and no step failed.
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CGalleryI18N::Update(CGalleryActivity* top, const ManifestMetadata* record) const
{
    if (top == nullptr || record == nullptr)
        return E_INVALIDARG;
    return ApplyToI18NObjects(top, [this, record](CGalleryMetadata* metadata) { return Update(metadata, record); });
}

HRESULT CGalleryI18N::Update(CGalleryMetadata* metadata, const ManifestMetadata* record) const
{
    if (metadata == nullptr || record == nullptr)
        return E_INVALIDARG;
    // Repeated here because this overload is public and can be called without the collection-level
    // check.
    if (m_language.IsEmpty())
        return S_FALSE;
    const ItemMetadata* item = nullptr;
    // Items are matched by exact identifier, and the first match wins.
    for (const auto& candidate : record->m_items)
        if (SameI18NIdentifier(candidate->m_identifier, metadata->GetIdentifier())) {
            item = candidate.get();
            break;
        }
    if (item == nullptr)
        return S_FALSE;
    // An item without a title (its object had keywords only) leaves the
    // titles alone: an empty title would hide the other languages' ones.
    if (!CGallery::IsEmptyString(item->m_title.GetString())) {
        const HRESULT hr = metadata->GetTitle()->ReplaceString(m_language, item->m_title);
        if (FAILED(hr))
            return hr;
    }
    // The keywords are copied into a CAtlArray, the form that ReplaceStrings takes.
    CAtlArray<CAtlString> keywords;
    for (const CAtlString& keyword : item->m_keywords)
        keywords.Add(keyword);
    return metadata->GetKeywords()->ReplaceStrings(m_language, keywords);
}
