/*
 * Serializes a gallery collection as a manifest document and saves it in one of three forms: a
 * bare XML file, a folder holding that file plus copies of every item file, or a zipped folder.
 * The writer walks organizations, folders and files twice. The first pass writes the item tree,
 * numbering each identifier from one counter. The second writes the resources section, reusing the
 * numbers kept for each file. SaveAs picks the form from the path and recurses into the simpler
 * forms, while the record functions create the collection's parts, hold its paths, and answer its
 * actions and consistency checks.
 */
#include "gallery/GalleryManifest.h"

#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/WholeFile.h"
#include "foundation/ZipHelper.h"
#include "gallery/Gallery.h"
#include "gallery/GalleryActivity.h"
#include "gallery/GalleryFile.h"
#include "gallery/GalleryLanguageStringCollection.h"
#include "gallery/GalleryMemory.h"
#include "gallery/GalleryMetadata.h"
#include "gallery/GalleryOrganization.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include <map>

namespace {

// Written as the title text in place of an empty or missing title.
constexpr const char* kEmptyText = "\xEF\xBB\xBF";

// A collection with a read-only organization, and any other.
constexpr uint32_t kReadOnlyManifestActions = 0x1040;
constexpr uint32_t kWritableManifestActions = 0x5048;

// Writes the manifest document; one counter numbers every identifier, and
// each file item's resource takes the number after the item's own.
class CManifestXmlWriter
{
public:
    explicit CManifestXmlWriter(IORVELXMLWriter* writer) : m_writer(writer) {}

    HRESULT Write(const CGalleryManifest& manifest)
    {
        IORVELXMLWriter* w = m_writer;
        HRESULT hr = w->OutputXMLHeader();
        // Each write call is still made after a failure, because it runs as an argument before
        // KeepFirstFailure sees it. hr is what Write returns.
        KeepFirstFailure(hr, w->startElement("manifest"));
        KeepFirstFailure(hr, w->WriteTextAttribute("identifier", Id(m_counter).c_str()));
        KeepFirstFailure(hr, w->WriteTextAttribute("version", "2006-01"));
        KeepFirstFailure(hr, w->WriteTextAttribute("orvelgallery:filesource",
                                                   CGalleryItemFileHelper::GetClientSoftwareVersionInfo()));
        KeepFirstFailure(hr, w->WriteTextAttribute("xmlns", kImsNamespace));
        KeepFirstFailure(hr, w->WriteTextAttribute("xmlns:adlcp", kAdlcpNamespace));
        KeepFirstFailure(hr, w->WriteTextAttribute("xmlns:lom", kLomNamespace));
        KeepFirstFailure(hr, w->WriteTextAttribute("xmlns:orvelgallery", kGalleryNamespace));

        KeepFirstFailure(hr, w->startElement("metadata"));
        KeepFirstFailure(hr, w->WriteSimpleTextElement("schema", "ADL SCORM"));
        KeepFirstFailure(hr, w->WriteSimpleTextElement("schemaversion", "CAM 1.3"));
        KeepFirstFailure(hr, manifest.GetMetadata()->Write(w, true));
        KeepFirstFailure(hr, w->endElement("metadata"));

        KeepFirstFailure(hr, w->startElement("organizations"));
        // Names the identifier the first organization will take: with the counter at 1 that is
        // id2, which ++m_counter below produces.
        KeepFirstFailure(hr, w->WriteTextAttribute("default", Id(m_counter + 1).c_str()));
        CGalleryOrganizationEnumerator organizations = manifest.GetOrganizations()->GetEnumerator();
        while (organizations.MoveNext()) {
            const CGalleryOrganization* organization = organizations.GetCurrent();
            KeepFirstFailure(hr, w->startElement("organization"));
            KeepFirstFailure(hr, w->WriteTextAttribute("identifier", Id(++m_counter).c_str()));
            KeepFirstFailure(
                hr, w->WriteTextAttribute("orvelgallery:readonly", organization->GetReadOnly() ? "true" : "false"));
            KeepFirstFailure(hr, Title(*organization));
            CGalleryActivityEnumerator folders = organization->GetActivities()->GetEnumerator();
            while (folders.MoveNext())
                KeepFirstFailure(hr, Folder(*folders.GetCurrent()));
            KeepFirstFailure(hr, Metadata(*organization));
            KeepFirstFailure(hr, w->endElement("organization"));
        }
        KeepFirstFailure(hr, w->endElement("organizations"));

        KeepFirstFailure(hr, w->startElement("resources"));
        // A second pass over the same organizations, reusing the enumerator after Reset. Resources
        // therefore follow the item tree's order, and their numbers ascend.
        organizations.Reset();
        while (organizations.MoveNext()) {
            CGalleryActivityEnumerator folders = organizations.GetCurrent()->GetActivities()->GetEnumerator();
            while (folders.MoveNext())
                KeepFirstFailure(hr, Resources(*folders.GetCurrent()));
        }
        KeepFirstFailure(hr, w->endElement("resources"));
        KeepFirstFailure(hr, w->endElement("manifest"));
        return hr;
    }

private:
    // An identifier is "id" followed by the decimal number, for example id12.
    static std::string Id(int number) { return "id" + std::to_string(number); }

    HRESULT Title(const CGalleryObject& object)
    {
        const char16_t* title = object.GetTitle();
        // The title is converted to UTF-8 and escaped by the writer; an empty title is replaced by
        // kEmptyText.
        const std::string text = CGallery::IsEmptyString(title) ? std::string(kEmptyText) : FilePathText::ToUtf8(title);
        return m_writer->WriteEscapedSimpleTextElement("title", text.c_str());
    }

    HRESULT Metadata(const CGalleryObject& object)
    {
        HRESULT hr = m_writer->startElement("metadata");
        KeepFirstFailure(hr, object.GetMetadata()->Write(m_writer, true));
        KeepFirstFailure(hr, m_writer->endElement("metadata"));
        return hr;
    }

    HRESULT Folder(const CGalleryActivity& folder)
    {
        // Writes the folder as an item in this order: its identifier, its title, nested sub-folder
        // items, one item per file, and its metadata last.
        HRESULT hr = m_writer->startElement("item");
        KeepFirstFailure(hr, m_writer->WriteTextAttribute("identifier", Id(++m_counter).c_str()));
        KeepFirstFailure(hr, Title(folder));
        CGalleryActivityEnumerator subFolders = folder.GetActivities()->GetEnumerator();
        while (subFolders.MoveNext())
            KeepFirstFailure(hr, Folder(*subFolders.GetCurrent()));
        CGalleryFileEnumerator files = folder.GetFiles()->GetEnumerator();
        while (files.MoveNext()) {
            const CGalleryFile* file = files.GetCurrent();
            KeepFirstFailure(hr, m_writer->startElement("item"));
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("identifier", Id(++m_counter).c_str()));
            // The resource number is the counter after the item's own. For one organization with
            // one folder holding one file: manifest id1, organization id2, folder id3, file item
            // id4, resource id5. The number is kept per file pointer for the later Resources pass.
            m_resourceNumbers[file] = ++m_counter;
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("identifierref", Id(m_counter).c_str()));
            KeepFirstFailure(hr, Title(*file));
            KeepFirstFailure(hr, Metadata(*file));
            KeepFirstFailure(hr, m_writer->endElement("item"));
        }
        KeepFirstFailure(hr, Metadata(folder));
        KeepFirstFailure(hr, m_writer->endElement("item"));
        return hr;
    }

    // The files of the sub-folders, deepest first, then the folder's own.
    HRESULT Resources(const CGalleryActivity& folder)
    {
        // Files are visited in the same order that Folder wrote their items.
        HRESULT hr = S_OK;
        CGalleryActivityEnumerator subFolders = folder.GetActivities()->GetEnumerator();
        while (subFolders.MoveNext())
            KeepFirstFailure(hr, Resources(*subFolders.GetCurrent()));
        CGalleryFileEnumerator files = folder.GetFiles()->GetEnumerator();
        while (files.MoveNext()) {
            const CGalleryFile* file = files.GetCurrent();
            const std::string href = FilePathText::ToUtf8(file->GetHref());
            KeepFirstFailure(hr, m_writer->startElement("resource"));
            // Reads the number recorded by Folder, so Resources must run after the whole item tree
            // has been written; otherwise operator[] would insert and write id0.
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("identifier", Id(m_resourceNumbers[file]).c_str()));
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("type", "webcontent"));
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("adlcp:scormType", "asset"));
            // The href is written both on the resource and on its single file entry.
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("href", href.c_str()));
            KeepFirstFailure(hr, m_writer->startElement("file"));
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("href", href.c_str()));
            KeepFirstFailure(hr, m_writer->endElement("file"));
            KeepFirstFailure(hr, m_writer->endElement("resource"));
        }
        return hr;
    }

    IORVELXMLWriter* m_writer;
    int m_counter = 1;
    std::map<const CGalleryFile*, int> m_resourceNumbers;
};

void CollectFiles(const CGalleryActivity& folder, std::vector<const CGalleryFile*>& files)
{
    // Collects in the same order as Resources: the sub-folders' files come before the folder's
    // own.
    CGalleryActivityEnumerator subFolders = folder.GetActivities()->GetEnumerator();
    while (subFolders.MoveNext())
        CollectFiles(*subFolders.GetCurrent(), files);
    CGalleryFileEnumerator own = folder.GetFiles()->GetEnumerator();
    while (own.MoveNext())
        files.push_back(own.GetCurrent());
}

bool HasExtension(const COrvelFilePath& path, const char16_t* extension)
{
    // The comparison ignores case, so an upper-case extension is matched the same way.
    return path.GetFileExtension().CompareNoCase(extension) == 0;
}

} // namespace

std::string CGalleryManifest::XmlText() const
{
    CComPtr<IORVELXMLWriter> writer;
    // Any failure in creating the writer or writing the document gives an empty string, which
    // SaveAs treats as failure.
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)))
        return std::string();
    CManifestXmlWriter manifestWriter(writer);
    if (FAILED(manifestWriter.Write(*this)))
        return std::string();
    const CAtlStringA text = writer->get_output();
    // The length is passed explicitly, so the whole text is copied rather than stopping at a zero
    // byte.
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

HRESULT CGalleryManifest::CopyFiles(const COrvelDirectoryPath& folder) const
{
    std::vector<const CGalleryFile*> files;
    // Every file from every top folder of every organization is gathered before any is copied. A
    // failure partway leaves the earlier copies in place.
    CGalleryOrganizationEnumerator organizations = m_pOrganizations->GetEnumerator();
    while (organizations.MoveNext()) {
        CGalleryActivityEnumerator folders = organizations.GetCurrent()->GetActivities()->GetEnumerator();
        while (folders.MoveNext())
            CollectFiles(*folders.GetCurrent(), files);
    }
    for (const CGalleryFile* file : files) {
        // The copy goes directly into the folder, under the href's name.
        const CAtlString href(file->GetHref());
        // Only a plain name is accepted, because the copy goes straight into the folder under that
        // name. The first href that is not plain stops the copying with E_FAIL.
        if (!IsPlainPathName(href))
            return E_FAIL;
        const COrvelFilePath source = file->GetHrefFilePath();
        const COrvelFilePath target = folder.CreateFilePath(href);
        // A file already at the target is not copied onto itself, so saving into the folder the
        // files come from works.
        if (source.IsEqualPath(target))
            continue;
        if (!CFileManipulator::CopyFileTo(source, target, false))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT CGalleryManifest::SaveAs(const COrvelFilePath& path) const
{
    // The form is chosen from the path: a folder, or a missing path with no extension; a .gallery
    // archive; or a .xml file. Any other extension gives E_NOTIMPL.
    if (path.IsEmptyPath())
        return E_INVALIDARG;
    const CAtlString extension = path.GetFileExtension();
    if (path.IsDirectory() || (!path.FileExists() && extension.IsEmpty())) {
        // The path text is reused as a folder. The manifest goes in as imsmanifest.xml through the
        // .xml branch, then the item files are copied beside it; a missing Out\Pack gets
        // Out\Pack\imsmanifest.xml.
        const COrvelDirectoryPath folder(path.GetFilePathString());
        if (!CDirectoryManipulator::CreateDirectory(folder))
            return E_FAIL;
        const HRESULT hr = SaveAs(folder.CreateFilePath(u"imsmanifest.xml"));
        return FAILED(hr) ? hr : CopyFiles(folder);
    }
    if (HasExtension(path, u".gallery")) {
        // The archive is built in a fresh unique temporary folder and then zipped to the path.
        // removeFolder lives across both steps and is destroyed on every return from this branch.
        const COrvelDirectoryPath folder =
            CDirectoryManipulator::CreateUniqueSubDirectory(COrvelDirectoryPath::GetTempDirectoryPath(), u"gallery");
        if (folder.IsEmptyPath())
            return E_FAIL;
        const CAutoDirectoryDestructor removeFolder(folder);
        // The folder exists now, so this recursion takes the folder branch.
        HRESULT hr = SaveAs(COrvelFilePath(folder.GetDirectoryPathString()));
        if (SUCCEEDED(hr))
            hr = CZipHelper::ZipFolderToFile(folder, path);
        return hr;
    }
    if (HasExtension(path, u".xml")) {
        const std::string text = XmlText();
        // An empty result means XmlText failed, and nothing is written then.
        if (text.empty())
            return E_FAIL;
        return WholeFile::Replace(FilePathText::ToUtf8(path), text.data(), text.size());
    }
    return E_NOTIMPL;
}

// ---- The record -------------------------------------------------------------

HRESULT CGalleryManifest::CreateInstance(CGalleryManifest** pp)
{
    return CGallery::CreateRecord(pp);
}

void CGalleryManifest::DeleteInstance(CGalleryManifest** pp)
{
    CGallery::DeleteRecord(pp);
}

HRESULT CGalleryManifest::Initialize()
{
    // Every field gets a known value before any part is made, so fields not reached by a failed
    // creation below stay null or empty.
    m_eType = eGalleryObjectManifest;
    m_pwszXmlPath = m_pwszCachePath = CGallery::EmptyString;
    m_bUpdated = m_bTemporary = false;
    m_pMetadata = nullptr;
    m_pMemory = nullptr;
    m_pStringVersions = nullptr;
    m_pOrganizations = nullptr;
    // Parts are made in order. Creation stops at the first failure, and that failure's code is
    // returned.
    HRESULT hr = CGalleryMemory::CreateInstance(&m_pMemory);
    if (SUCCEEDED(hr))
        hr = CGalleryOrganizationCollection::CreateInstance(&m_pOrganizations);
    if (SUCCEEDED(hr))
        hr = CGalleryMetadata::CreateInstance(&m_pMetadata);
    if (SUCCEEDED(hr))
        hr = CGalleryLanguageStringCollection::CreateInstance(&m_pStringVersions);
    return hr;
}

void CGalleryManifest::Finalize()
{
    CGallery::FreeString(&m_pwszXmlPath);
    CGallery::FreeString(&m_pwszCachePath);
    CGalleryOrganizationCollection::DeleteInstance(&m_pOrganizations);
    CGalleryMetadata::DeleteInstance(&m_pMetadata);
    CGalleryLanguageStringCollection::DeleteInstance(&m_pStringVersions);
    // Last: the records above may lie in it.
    CGalleryMemory::DeleteInstance(&m_pMemory);
}

void CGalleryManifest::Dispose()
{
    // The organizations are disposed first, then the temporary copy is removed, then Finalize
    // frees the parts. Finalize must come last because GetContentDirectoryPath reads
    // m_pwszXmlPath, which Finalize frees.
    if (m_pOrganizations != nullptr)
        m_pOrganizations->Dispose();
    // An unpacked copy goes with its collection; without a path there is
    // no copy to remove.
    if (m_bTemporary && !CGallery::IsEmptyString(m_pwszXmlPath)) {
        const COrvelDirectoryPath folder = GetContentDirectoryPath();
        if (!folder.IsEmptyPath())
            IgnoreResult(CDirectoryManipulator::RemoveDirectoryAndContents(folder),
                         "nothing can be done about leftovers");
    }
    Finalize();
}

HRESULT CGalleryManifest::SetCachePath(const char16_t* path)
{
    return CGallery::AllocateString(path, &m_pwszCachePath);
}

HRESULT CGalleryManifest::SetXmlPath(const char16_t* path)
{
    // An empty path is stored as given, without standardizing; any other path is standardized
    // first.
    if (CGallery::IsEmptyString(path))
        return CGallery::AllocateString(path, &m_pwszXmlPath);
    const COrvelFilePath standardized = CGallery::StandardizePath(COrvelFilePath(CAtlString(path)));
    return CGallery::AllocateString(standardized.GetFilePathString(), &m_pwszXmlPath);
}

COrvelDirectoryPath CGalleryManifest::GetContentDirectoryPath() const
{
    // Gives the folder of the manifest file, so Pack\imsmanifest.xml gives Pack. With no path set,
    // the result is an empty path.
    if (CGallery::IsEmptyString(m_pwszXmlPath))
        return COrvelDirectoryPath();
    return COrvelFilePath(CAtlString(m_pwszXmlPath)).GetDirectoryPath();
}

COrvelDirectoryPath CGalleryManifest::GetUninstallDirectoryPath() const
{
    COrvelDirectoryPath folder = GetContentDirectoryPath();
    // With no manifest path the result stays empty, instead of naming an Uninstall folder on its
    // own.
    if (!folder.IsEmptyPath())
        folder.AddDirectoryToPath(u"Uninstall");
    return folder;
}

eGalleryAction CGalleryManifest::GetActions() const
{
    if (m_eType != eGalleryObjectManifest)
        return eGalleryActionNone; // a placeholder allows nothing
    // A single read-only organization makes the whole collection use the read-only set. With none,
    // including a collection with no organizations, the writable set applies.
    CGalleryOrganizationEnumerator organizations = m_pOrganizations->GetEnumerator();
    while (organizations.MoveNext())
        if (organizations.GetCurrent()->GetReadOnly())
            return eGalleryAction(kReadOnlyManifestActions);
    return eGalleryAction(kWritableManifestActions);
}

bool CGalleryManifest::PerformSanityChecks(const CGalleryManifest* manifest, bool deep)
{
    if (manifest == nullptr)
        return false;
    // A disconnected collection passes without deeper checks, even when deep is asked.
    if (manifest->m_eType == eGalleryObjectDisconnectedManifest)
        return true;
    if (manifest->m_eType != eGalleryObjectManifest)
        return false;
    if (!deep)
        return true;
    // The checks stop at the first part that fails.
    return CGalleryLanguageStringCollection::PerformSanityChecks(manifest->m_pStringVersions, true) &&
           CGalleryMetadata::PerformSanityChecks(manifest->m_pMetadata, true) &&
           CGalleryOrganizationCollection::PerformSanityChecks(manifest->m_pOrganizations, true) &&
           CGallery::CheckStringSanity(manifest->m_pwszXmlPath) &&
           CGallery::CheckStringSanity(manifest->m_pwszCachePath);
}
