/*
 * Reads, writes and copies a gallery collection: a manifest XML file in the collection's content
 * folder, with a cache file that GalleryManifestCache writes beside it. Open and SaveAs choose by
 * path. A folder means its ImsManifestXml file. .zip and .gallery archives are unpacked into, or
 * packed from, a temporary "gallery" folder, and .pwc files go through CGallery::ConvertFile by
 * way of a temporary .gallery. .xml files are read by the SAX handler or replaced whole, and any
 * other path is taken as the cache format. File stamps tie these together: the XML's time decides
 * whether the cache may be read, and the stamp of the last read or save tells IsUpToDate whether
 * the file changed since. CManifestXmlWriter writes organizations, folders and files in two passes
 * that share one identifier counter.
 */
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/install/GalleryInstallStaging.h"

#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/WholeFile.h"
#include "foundation/ZipHelper.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/GalleryConstants.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryFileStamp.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifestCache.h"
#include "gallery/manifest/GalleryManifestReader.h"
#include "gallery/text/GalleryMemory.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/LomXml.h"

#include <filesystem>
#include <map>

namespace {

// A collection with a read-only organization, and any other.
constexpr uint32_t kReadOnlyManifestActions = 0x1040;
constexpr uint32_t kWritableManifestActions = 0x5048;

// Writes the manifest document; one counter numbers every identifier, and
// each file item's resource takes the number after the item's own.
class CManifestXmlWriter
{
public:
    // Borrows the writer; it must outlive this object.
    explicit CManifestXmlWriter(IORVELXMLWriter* writer) : m_writer(writer) {}

    // One object writes one document: m_counter and m_resourceNumbers carry state from the first
    // pass to the second.
    HRESULT Write(const CGalleryManifest& manifest)
    {
        IORVELXMLWriter* w = m_writer;
        HRESULT hr = w->OutputXMLHeader();
        // Every write is attempted whatever came before; KeepFirstFailure folds each result into
        // hr, which Write returns at the end.
        KeepFirstFailure(hr, w->startElement("manifest"));
        // The manifest takes id1, and the organizations' default names id2, which the first
        // organization receives from ++m_counter below; one organization holding one folder with
        // one file gives organization id2, folder item id3, file item id4 and resource id5.
        KeepFirstFailure(hr, w->WriteTextAttribute("identifier", Id(m_counter).c_str()));
        KeepFirstFailure(hr, w->WriteTextAttribute("version", "2006-01"));
        KeepFirstFailure(hr, w->WriteTextAttribute("orvelgallery:filesource",
                                                   CGalleryItemFileHelper::GetClientSoftwareVersionInfo()));
        KeepFirstFailure(hr, w->WriteTextAttribute("xmlns", kImsNamespace));
        KeepFirstFailure(hr, w->WriteTextAttribute("xmlns:adlcp", kAdlcpNamespace));
        KeepFirstFailure(hr, w->WriteTextAttribute("xmlns:lom", kLomNamespace));
        KeepFirstFailure(hr, w->WriteTextAttribute("xmlns:orvelgallery", kGalleryNamespace));
        KeepFirstFailure(hr, StringVersions(*manifest.GetStringVersions()));

        KeepFirstFailure(hr, w->startElement("metadata"));
        KeepFirstFailure(hr, w->WriteSimpleTextElement("schema", "ADL SCORM"));
        KeepFirstFailure(hr, w->WriteSimpleTextElement("schemaversion", "CAM 1.3"));
        KeepFirstFailure(hr, manifest.GetMetadata()->Write(w, true));
        KeepFirstFailure(hr, w->endElement("metadata"));

        KeepFirstFailure(hr, w->startElement("organizations"));
        KeepFirstFailure(hr, w->WriteTextAttribute("default", Id(m_counter + 1).c_str()));
        CGalleryOrganizationEnumerator organizations = manifest.GetOrganizations()->GetEnumerator();
        while (organizations.MoveNext()) {
            const CGalleryOrganization* organization = organizations.GetCurrent();
            KeepFirstFailure(hr, w->startElement("organization"));
            KeepFirstFailure(hr, w->WriteTextAttribute("identifier", Id(++m_counter).c_str()));
            KeepFirstFailure(
                hr, w->WriteTextAttribute("orvelgallery:readonly", organization->GetReadOnly() ? "true" : "false"));
            KeepFirstFailure(hr, Title(*organization));
            // Folder items nest as the activities do, and Folder records each file's resource
            // number for the second pass.
            CGalleryActivityEnumerator folders = organization->GetActivities()->GetEnumerator();
            while (folders.MoveNext())
                KeepFirstFailure(hr, Folder(*folders.GetCurrent()));
            KeepFirstFailure(hr, Metadata(*organization));
            KeepFirstFailure(hr, w->endElement("organization"));
        }
        KeepFirstFailure(hr, w->endElement("organizations"));

        KeepFirstFailure(hr, w->startElement("resources"));
        // The second pass walks the same organizations and folders, so every file met here already
        // has its number in m_resourceNumbers.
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
    static std::string Id(int number) { return "id" + std::to_string(number); }

    HRESULT StringVersions(const CGalleryLanguageStringCollection& versions)
    {
        // A collection without string versions gets no stringversions element at all.
        if (versions.GetCount() == 0)
            return S_OK;
        HRESULT hr = m_writer->startElement("orvelgallery:stringversions");
        CGalleryLanguageStringEnumerator entries = versions.GetEnumerator();
        while (entries.MoveNext()) {
            const char16_t* text = entries.GetCurrentString();
            // An empty string is written as CGalleryConstants::EmptyXmlStringUtf8 rather than as
            // empty text, as titles are below.
            KeepFirstFailure(hr, LomXml::LanguageString(m_writer, CAtlString(entries.GetCurrentLanguage()),
                                                        CGallery::IsEmptyString(text)
                                                            ? std::string(CGalleryConstants::EmptyXmlStringUtf8)
                                                            : FilePathText::ToUtf8(text)));
        }
        KeepFirstFailure(hr, m_writer->endElement("orvelgallery:stringversions"));
        return hr;
    }

    HRESULT Title(const CGalleryObject& object)
    {
        const char16_t* title = object.GetTitle();
        const std::string text = CGallery::IsEmptyString(title) ? std::string(CGalleryConstants::EmptyXmlStringUtf8)
                                                                : FilePathText::ToUtf8(title);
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
        // Sub-folders are written as nested items before the folder's files, and the folder's own
        // metadata comes after all of them.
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
            // Each file takes two numbers, its item's and then its resource's, and identifierref
            // points to the second.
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
        HRESULT hr = S_OK;
        CGalleryActivityEnumerator subFolders = folder.GetActivities()->GetEnumerator();
        while (subFolders.MoveNext())
            KeepFirstFailure(hr, Resources(*subFolders.GetCurrent()));
        CGalleryFileEnumerator files = folder.GetFiles()->GetEnumerator();
        while (files.MoveNext()) {
            const CGalleryFile* file = files.GetCurrent();
            // The same href names both the resource and its single file entry.
            const std::string href = FilePathText::ToUtf8(file->GetHref());
            KeepFirstFailure(hr, m_writer->startElement("resource"));
            // m_resourceNumbers[file] is the number Folder recorded for this same file pointer.
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("identifier", Id(m_resourceNumbers[file]).c_str()));
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("type", "webcontent"));
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("adlcp:scormType", "asset"));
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

// A folder's files, then those of its sub-folders, depth first (folders
// nest at most as deep as the reader allows).
void CollectFiles(const CGalleryActivity& folder, std::vector<const CGalleryFile*>& files)
{
    CGalleryFileEnumerator own = folder.GetFiles()->GetEnumerator();
    while (own.MoveNext())
        files.push_back(own.GetCurrent());
    CGalleryActivityEnumerator subFolders = folder.GetActivities()->GetEnumerator();
    while (subFolders.MoveNext())
        CollectFiles(*subFolders.GetCurrent(), files);
}

bool HasExtension(const COrvelFilePath& path, const char16_t* extension)
{
    return path.GetFileExtension().CompareNoCase(extension) == 0;
}

// Whether the folder is one that opening an archive unpacked into: a
// "gallery" folder directly inside the process's private temporary folder.
// No other folder is ever removed with a temporary collection.
bool IsUnpackedCollectionFolder(const COrvelDirectoryPath& folder)
{
    // Both paths go through weakly_canonical, which resolves ".", ".." and links in the part that
    // exists, so a path that only spells its way into the temporary folder does not pass.
    const std::string root = FilePathText::ToUtf8(COrvelDirectoryPath::GetTempDirectoryPath().GetDirectoryPathString());
    if (root.empty() || folder.IsEmptyPath())
        return false;
    std::error_code error;
    const std::filesystem::path rootPath = std::filesystem::weakly_canonical(root, error);
    if (error)
        return false;
    const std::filesystem::path path =
        std::filesystem::weakly_canonical(FilePathText::ToUtf8(folder.GetDirectoryPathString()), error);
    if (error)
        return false;
    // The relative path must be exactly one component beginning with "gallery". With root /t,
    // /t/gallery12 passes. /t/gallery12/sub has two components and fails, /t/other has the wrong
    // name, and /x/gallery becomes "../x/gallery" and fails.
    const std::filesystem::path relative = path.lexically_relative(rootPath);
    return std::distance(relative.begin(), relative.end()) == 1 && relative.string().rfind("gallery", 0) == 0;
}

// A file name in the private temporary folder that no file has yet.
COrvelFilePath TempFilePath(const char16_t* base, const char16_t* extension)
{
    return COrvelDirectoryPath::GetTempDirectoryPath().CreateTempFileNameInDirectory(CAtlString(base),
                                                                                     CAtlString(extension));
}

} // namespace

std::string CGalleryManifest::XmlText() const
{
    CComPtr<IORVELXMLWriter> writer;
    // Any writer failure gives an empty string, which SaveAs reports as E_FAIL, so a partly
    // written document is never returned.
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)))
        return std::string();
    CManifestXmlWriter manifestWriter(writer);
    if (FAILED(manifestWriter.Write(*this)))
        return std::string();
    const CAtlStringA text = writer->get_output();
    // The text is copied by length.
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

void CGalleryManifest::GetAllFiles(std::vector<const CGalleryFile*>& files) const
{
    // Appends to files without clearing it, organization by organization and top folder by top
    // folder, in the order CollectFiles gives.
    CGalleryOrganizationEnumerator organizations = m_pOrganizations->GetEnumerator();
    while (organizations.MoveNext()) {
        CGalleryActivityEnumerator folders = organizations.GetCurrent()->GetActivities()->GetEnumerator();
        while (folders.MoveNext())
            CollectFiles(*folders.GetCurrent(), files);
    }
}

template <class Visit>
HRESULT CGalleryManifest::ForEachFileToCopy(const COrvelDirectoryPath& folder, Visit visit) const
{
    std::vector<const CGalleryFile*> files;
    GetAllFiles(files);
    for (const CGalleryFile* file : files) {
        // Hrefs come from shared and downloaded collections: one that leaves
        // the collection's folder names nothing to read or to write.
        const CAtlString href(file->GetHref());
        // The check comes before the visit, and the walk stops at the first href that fails it;
        // files visited before it have already been handled.
        if (!IsContainedRelativePath(href))
            return E_FAIL;
        const COrvelFilePath source = file->GetHrefFilePath();
        const COrvelFilePath target = folder.CreateFilePath(href);
        // A file already at its target, as when a collection is saved into its own folder, is
        // neither copied nor staged.
        if (source.IsEqualPath(target))
            continue;
        // The walk stops at the first failing visit and returns its result.
        const HRESULT hr = visit(source, target, href);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CGalleryManifest::CopyFiles(const COrvelDirectoryPath& folder) const
{
    return ForEachFileToCopy(
        folder, [](const COrvelFilePath& source, const COrvelFilePath& target, const CAtlString& /*href*/) {
            // The target's folder is created for nested hrefs, and an existing target is deleted
            // first; failure at either step fails the copy.
            if (!CDirectoryManipulator::CreateDirectory(target.GetDirectoryPath()))
                return E_FAIL;
            if (target.FileExists() && !CFileManipulator::DeleteFile(target))
                return E_FAIL;
            return CFileManipulator::CopyFileTo(source, target, false) ? S_OK : E_FAIL;
        });
}

HRESULT CGalleryManifest::PlaceFilesOf(const CGalleryManifest& other)
{
    // Staging needs this collection's XML path; without one there is no content folder to place
    // files into.
    CGalleryInstallStaging* staging = GetStaging();
    if (staging == nullptr)
        return E_FAIL;
    const HRESULT hr = other.ForEachFileToCopy(
        GetContentDirectoryPath(),
        [staging](const COrvelFilePath& source, const COrvelFilePath& /*target*/, const CAtlString& href) {
            // The other collection's files are staged under the hrefs they have there, into this
            // collection's content folder, replacing any file with the same href.
            return staging->Stage(source, href, CGalleryInstallStaging::ePlacement::Replace) < 0 ? E_FAIL : S_OK;
        });
    // All or nothing: a copy that failed leaves every file where it was.
    if (FAILED(hr)) {
        staging->Discard();
        return hr;
    }
    // Nothing is committed until every file has been staged.
    return staging->Commit();
}

CGalleryInstallStaging* CGalleryManifest::GetStaging()
{
    // Made on first use and kept until a save to the XML path leaves nothing staged, or until
    // Finalize; the nothrow allocation gives null on failure, and PlaceFilesOf then returns
    // E_FAIL.
    if (m_pStaging == nullptr && !CGallery::IsEmptyString(m_pwszXmlPath))
        m_pStaging = new (std::nothrow) CGalleryInstallStaging(GetContentDirectoryPath());
    return m_pStaging;
}

HRESULT CGalleryManifest::SaveAs(const char16_t* pathText, bool writeCache)
{
    if (pathText == nullptr || *pathText == u'\0')
        return E_INVALIDARG;
    const COrvelFilePath path{CAtlString(pathText)};
    const CAtlString extension = path.GetFileExtension();
    // A directory, or a new path without an extension, is taken as a collection folder: the
    // manifest goes into its ImsManifestXml through the .xml branch, and then the files follow.
    if (path.IsDirectory() || (!path.FileExists() && extension.IsEmpty())) {
        const COrvelDirectoryPath folder(path.GetFilePathString());
        if (!CDirectoryManipulator::CreateDirectory(folder))
            return E_FAIL;
        const HRESULT hr = SaveAs(folder.CreateFilePath(CGallery::ImsManifestXml).GetFilePathString(), writeCache);
        // Files are copied only after the manifest was written.
        return FAILED(hr) ? hr : CopyFiles(folder);
    }
    if (HasExtension(path, u".gallery")) {
        // SaveAs("x.gallery") saves into a new temporary "gallery" folder through the folder
        // branch, which writes ImsManifestXml there through the .xml branch without a cache; that
        // folder is then zipped to x.gallery.
        const COrvelDirectoryPath folder =
            CDirectoryManipulator::CreateUniqueSubDirectory(COrvelDirectoryPath::GetTempDirectoryPath(), u"gallery");
        if (folder.IsEmptyPath())
            return E_FAIL;
        const CAutoDirectoryDestructor removeFolder(folder);
        HRESULT hr = SaveAs(folder.GetDirectoryPathString(), false);
        if (SUCCEEDED(hr))
            hr = CZipHelper::ZipFolderToFile(folder, path);
        return hr;
    }
    // The older format is named exactly so: the converter tells it by
    // that name.
    if (extension == u".pwc") {
        // Saved first as a .gallery in the temporary folder for the converter to read, then
        // deleted whatever the conversion gave.
        const COrvelFilePath temporary = TempFilePath(u"ZRKTemp", u".gallery");
        if (temporary.IsEmptyPath())
            return E_FAIL;
        HRESULT hr = SaveAs(temporary.GetFilePathString(), false);
        if (SUCCEEDED(hr))
            hr = CGallery::ConvertFile(temporary, path);
        IgnoreResult(CFileManipulator::DeleteFile(temporary), "a temporary copy left behind is removed with its folder");
        return hr;
    }
    if (HasExtension(path, u".xml")) {
        // Every write is checked, and the file replaced only whole.
        const std::string text = XmlText();
        if (text.empty())
            return E_FAIL;
        // The staging is told before and after the write, and only a write to this collection's
        // own XML path counts as its save.
        const CGalleryLockScope lock;
        if (m_pStaging != nullptr)
            m_pStaging->BeforeSave();
        const HRESULT hr = WholeFile::Replace(FilePathText::ToUtf8(path), text.data(), text.size());
        if (FAILED(hr))
            return hr;
        if (m_pStaging != nullptr && path.IsEqualPath(COrvelFilePath(CAtlString(m_pwszXmlPath)))) {
            m_pStaging->Saved();
            if (!m_pStaging->HasStagedFiles()) {
                // Staging with nothing left to place is dropped; GetStaging makes a new one when
                // it is needed.
                delete m_pStaging;
                m_pStaging = nullptr;
            }
        }
        // The old stamp gives way to a new one; with a cache, WriteStampedCache then replaces it
        // with one taken from the file. A failure from here on is returned even though the XML was
        // written.
        CGalleryFileStamp::DeleteInstance(&m_pFileStamp);
        HRESULT stampResult = CGalleryFileStamp::CreateInstance(&m_pFileStamp);
        // Temporary collections, and saves with writeCache false, write no cache.
        if (SUCCEEDED(stampResult) && writeCache && !m_bTemporary)
            stampResult = WriteStampedCache(path);
        return stampResult;
    }
    // Any other extension is written in the cache format itself.
    return GalleryManifestCache::Write(*this, path);
}

HRESULT CGalleryManifest::WriteStampedCache(const COrvelFilePath& xmlPath)
{
    const COrvelFilePath cachePath = CGallery::GetCachePath(xmlPath);
    HRESULT hr = GalleryManifestCache::Write(*this, cachePath);
    if (FAILED(hr))
        return hr;
    // The cache's times are set after it was renamed into place, a little
    // ahead of the XML file's so that coarse file-system times still order
    // them.
    CGalleryFileStamp* stamp = nullptr;
    hr = CGalleryFileStamp::CreateInstance(&stamp);
    if (SUCCEEDED(hr))
        hr = stamp->GetStampFromFile(xmlPath.GetFilePathString());
    if (SUCCEEDED(hr)) {
        // With the XML at time T, the cache gets T plus CacheStampSeconds as both its times, so
        // OpenCachedXml finds the cache no older than the XML.
        stamp->Increment(CacheStampSeconds);
        hr = stamp->SetStampOfFile(cachePath.GetFilePathString());
    }
    if (SUCCEEDED(hr)) {
        // Only when every step succeeded does the new stamp become the collection's, holding the
        // time given to the cache.
        CGalleryFileStamp::DeleteInstance(&m_pFileStamp);
        std::swap(m_pFileStamp, stamp);
    }
    CGalleryFileStamp::DeleteInstance(&stamp);
    return hr;
}

HRESULT CGalleryManifest::OpenCachedXml(const COrvelFilePath& xmlPath, IGalleryManifestOpenObserver* observer)
{
    const COrvelFilePath cachePath = CGallery::GetCachePath(xmlPath);
    CGalleryFileStamp* cacheTime = nullptr;
    CGalleryFileStamp* xmlTime = nullptr;
    // Fresh only when both stamps could be made, both files' times read, and the cache is not
    // older; a missing cache or XML leaves it false.
    bool fresh = SUCCEEDED(CGalleryFileStamp::CreateInstance(&cacheTime)) &&
                 SUCCEEDED(CGalleryFileStamp::CreateInstance(&xmlTime)) &&
                 SUCCEEDED(cacheTime->GetStampFromFile(cachePath.GetFilePathString())) &&
                 SUCCEEDED(xmlTime->GetStampFromFile(xmlPath.GetFilePathString())) && cacheTime->Compare(xmlTime) >= 0;
    CGalleryFileStamp::DeleteInstance(&cacheTime);
    CGalleryFileStamp::DeleteInstance(&xmlTime);
    // A cache whose collection path is another's (two paths of one hash) is
    // not this collection's.
    if (fresh && GalleryManifestCache::Read(cachePath, *this) == S_OK) {
        // The path the cache holds must equal the standardized xmlPath exactly; otherwise the
        // record the cache filled is cleared by Dispose and Initialize before the XML is read.
        if (CGallery::IsEmptyString(m_pwszXmlPath) ||
            std::u16string_view(m_pwszXmlPath) != std::u16string_view(xmlPath.GetFilePathString()))
            fresh = false;
        else
            return S_OK;
        Dispose();
        const HRESULT hr = Initialize();
        if (FAILED(hr))
            return hr;
    }
    // Reached for a stale or unreadable cache and for the cache of another collection.
    const HRESULT hr = OpenXml(xmlPath, observer);
    if (hr == S_OK)
        IgnoreResult(WriteStampedCache(xmlPath), "without a cache the next opening reads the XML again");
    return hr;
}

HRESULT CGalleryManifest::SaveChanges()
{
    const CGalleryLockScope lock;
    // m_bUpdated is true only while the save runs.
    m_bUpdated = true;
    const CAtlString path(m_pwszXmlPath);
    // No cache is written in safe mode.
    const HRESULT hr = SaveAs(path, !CGallery::SafeMode);
    m_bUpdated = false;
    // The stamp is then taken again from the saved file, so IsUpToDate compares against the XML's
    // own time.
    if (m_pFileStamp != nullptr)
        IgnoreResult(m_pFileStamp->GetStampFromFile(path), "an unreadable time keeps the stamp of the save");
    return hr;
}

bool CGalleryManifest::IsUpToDate() const
{
    const CGalleryLockScope lock;
    CGalleryFileStamp* stamp = nullptr;
    if (FAILED(CGalleryFileStamp::CreateInstance(&stamp)))
        return true;
    // Failing to make a stamp, or to read the file's time, counts as up to date; with a stamp of
    // 1000, a file at 1001 gives Compare 1 and false, and a file at 1000 or older is up to date.
    const bool upToDate = FAILED(stamp->GetStampFromFile(m_pwszXmlPath)) || stamp->Compare(m_pFileStamp) <= 0;
    CGalleryFileStamp::DeleteInstance(&stamp);
    return upToDate;
}

HRESULT CGalleryManifest::Open(const char16_t* pathText, IGalleryManifestOpenObserver* observer, bool useCache)
{
    if (pathText == nullptr)
        return E_INVALIDARG;
    // The path is standardized first, so recursive calls and the XML path stored later use the
    // same form as SetXmlPath.
    const COrvelFilePath path = CGallery::StandardizePath(COrvelFilePath(CAtlString(pathText)));
    if (path.IsDirectory()) {
        const COrvelFilePath file = COrvelDirectoryPath(path.GetFilePathString()).CreateFilePath(CGallery::ImsManifestXml);
        // A folder without a manifest file is no collection: S_FALSE.
        if (!file.FileExists())
            return S_FALSE;
        return Open(file.GetFilePathString(), observer, useCache);
    }
    if (HasExtension(path, u".zip") || HasExtension(path, u".gallery"))
        return OpenArchive(path, observer);
    if (HasExtension(path, u".pwc")) {
        // The converter writes a .gallery into the temporary folder, which the recursive Open
        // unpacks through OpenArchive.
        const COrvelFilePath converted = TempFilePath(u"ZRKTemp", u".gallery");
        if (converted.IsEmptyPath())
            return E_FAIL;
        HRESULT hr = CGallery::ConvertFile(path, converted);
        if (SUCCEEDED(hr))
            hr = Open(converted.GetFilePathString(), observer, false);
        // The unpacked copy is what the collection is read from.
        IgnoreResult(CFileManipulator::DeleteFile(converted), "a copy left behind is removed with its folder");
        return hr;
    }
    if (HasExtension(path, u".xml"))
        return useCache ? OpenCachedXml(path, observer) : OpenXml(path, observer);
    // Any other extension is read as a cache file.
    return GalleryManifestCache::Read(path, *this);
}

HRESULT CGalleryManifest::OpenArchive(const COrvelFilePath& path, IGalleryManifestOpenObserver* observer)
{
    // Set before anything else, so Dispose removes the unpacked folder of a collection opened this
    // way.
    m_bTemporary = true;
    const COrvelDirectoryPath folder =
        CDirectoryManipulator::CreateUniqueSubDirectory(COrvelDirectoryPath::GetTempDirectoryPath(), u"gallery");
    if (folder.IsEmptyPath())
        return E_FAIL;
    // An archive that cannot be unpacked whole (damaged, unsafe member
    // names, a member over the archive limit) is no collection.
    HRESULT hr = CZipHelper::UnzipToFolder(path, folder) ? S_OK : E_FAIL;
    // The folder's ImsManifestXml is opened without the cache; a folder without one gives S_FALSE,
    // which counts as failure below.
    if (SUCCEEDED(hr))
        hr = Open(folder.GetDirectoryPathString(), observer, false);
    // Only a collection that was read keeps its unpacked folder, which goes
    // when the collection is disposed.
    if (hr != S_OK) {
        IgnoreResult(CDirectoryManipulator::RemoveDirectoryAndContents(folder), "nothing to do about leftovers");
        IgnoreResult(SetXmlPath(CGallery::EmptyString), "an empty path is the shared empty string");
    }
    return hr;
}

HRESULT CGalleryManifest::OpenXml(const COrvelFilePath& path, IGalleryManifestOpenObserver* observer)
{
    // Every open starts from a fresh stamp.
    CGalleryFileStamp::DeleteInstance(&m_pFileStamp);
    HRESULT hr = CGalleryFileStamp::CreateInstance(&m_pFileStamp);
    if (FAILED(hr))
        return hr;
    // A missing file is a new collection at that path: the path is kept and S_FALSE returned.
    if (!path.FileExists()) {
        hr = SetXmlPath(path.GetFilePathString());
        return FAILED(hr) ? hr : S_FALSE;
    }
    ORVELSaxOpenXmlHandler handler(this, observer);
    hr = ORVELSax::ReadXmlFile(path, &handler);
    // Only a complete read sets the XML path and takes the file's time; otherwise the stamp keeps
    // the time it was made with.
    if (hr == S_OK) {
        hr = SetXmlPath(path.GetFilePathString());
        IgnoreResult(m_pFileStamp->GetStampFromFile(m_pwszXmlPath), "an unreadable time keeps the current one");
    }
    // Runs whatever the read gave: when the current user cannot write the file, every organization
    // is made read-only, which GetActions then reports.
    if (!CGallery::CurrentUserCanWriteFile(path)) {
        CGalleryOrganizationEnumerator organizations = m_pOrganizations->GetEnumerator();
        while (organizations.MoveNext())
            organizations.GetCurrent()->SetReadOnly(true);
    }
    return hr;
}

HRESULT CGalleryManifest::OpenDisconnected(const char16_t* pathText, IGalleryManifestOpenObserver* /*observer*/,
                                           bool /*flag*/)
{
    if (pathText == nullptr)
        return E_INVALIDARG;
    m_eType = eGalleryObjectDisconnectedManifest;
    // For the path of an XML file what remains is the collection's folder.
    COrvelDirectoryPath folder = CGallery::StandardizePath(COrvelDirectoryPath(CAtlString(pathText)));
    folder.RemoveLastSubdirectoryFromPath();
    CGalleryMetadata* metadata = GetMetadata();
    const CAtlString title = folder.GetLastDirectoryName() + CAtlString(u" ( ") +
                             CGallery::GetDisplayResources().GetString(eGalleryStringNotConnected) +
                             CAtlString(u" ) ");
    // The title is set in both the default and the current language, and the folder path becomes
    // the identifier.
    HRESULT hr = metadata->GetTitle()->ReplaceString(CGallery::DefaultLanguage, title);
    KeepFirstFailure(hr, metadata->GetTitle()->ReplaceString(CGallery::GetCurrentLanguage(), title));
    KeepFirstFailure(hr, metadata->SetIdentifier(folder.GetDirectoryPathString()));
    if (FAILED(hr))
        return hr;

    // One organization with one top folder of the disconnected type, each given a copy of the
    // manifest's metadata.
    CGalleryOrganization* organization = nullptr;
    hr = AddOrganization(&organization);
    if (FAILED(hr))
        return hr;
    CGalleryActivity* activity = nullptr;
    hr = organization->AddTopFolder(&activity);
    if (FAILED(hr))
        return hr;
    activity->SetType(eGalleryObjectDisconnectedActivity);
    hr = metadata->CopyTo(organization->GetMetadata());
    KeepFirstFailure(hr, metadata->CopyTo(activity->GetMetadata()));
    KeepFirstFailure(hr, SetXmlPath(pathText));
    // Any success, S_FALSE included, is returned as S_OK.
    return FAILED(hr) ? hr : S_OK;
}

// ---- The record -------------------------------------------------------------

HRESULT CGalleryManifest::Initialize()
{
    // Every field is set before the records are created, and both paths point at the shared
    // CGallery::EmptyString.
    m_eType = eGalleryObjectManifest;
    m_pwszXmlPath = m_pwszCachePath = CGallery::EmptyString;
    m_bUpdated = m_bTemporary = false;
    m_pMetadata = nullptr;
    m_pMemory = nullptr;
    m_pStringVersions = nullptr;
    m_pOrganizations = nullptr;
    m_pFileStamp = nullptr;
    m_reserved = 0;
    m_pStaging = nullptr;
    return CGallery::CreateRecords(&m_pFileStamp, &m_pMemory, &m_pOrganizations, &m_pMetadata, &m_pStringVersions);
}

void CGalleryManifest::Finalize()
{
    // Staging goes first and the records after it.
    delete m_pStaging;
    m_pStaging = nullptr;
    CGalleryFileStamp::DeleteInstance(&m_pFileStamp);
    CGallery::FreeString(&m_pwszXmlPath);
    CGallery::FreeString(&m_pwszCachePath);
    CGallery::DeleteRecords(&m_pOrganizations, &m_pMetadata, &m_pStringVersions);
    // Last: the records above may lie in it.
    CGalleryMemory::DeleteInstance(&m_pMemory);
}

void CGalleryManifest::Dispose()
{
    // Organizations are disposed before the unpacked folder is removed and before Finalize frees
    // the records.
    CGallery::DisposeEach(m_pOrganizations);
    // An unpacked copy goes with its collection; without a path there is
    // no copy to remove, and nothing outside the private temporary folder
    // is ever one.
    if (m_bTemporary && !CGallery::IsEmptyString(m_pwszXmlPath)) {
        const COrvelDirectoryPath folder = GetContentDirectoryPath();
        if (IsUnpackedCollectionFolder(folder))
            IgnoreResult(CDirectoryManipulator::RemoveDirectoryAndContents(folder), "nothing to do about leftovers");
    }
    Finalize();
}

HRESULT CGalleryManifest::SetCachePath(const char16_t* path)
{
    return CGallery::AllocateString(path, &m_pwszCachePath);
}

HRESULT CGalleryManifest::SetXmlPath(const char16_t* path)
{
    // An empty path is stored unchanged and any other is standardized, so comparisons with
    // standardized paths in SaveAs and OpenCachedXml can match.
    if (CGallery::IsEmptyString(path))
        return CGallery::AllocateString(path, &m_pwszXmlPath);
    const COrvelFilePath standardized = CGallery::StandardizePath(COrvelFilePath(CAtlString(path)));
    return CGallery::AllocateString(standardized.GetFilePathString(), &m_pwszXmlPath);
}

COrvelDirectoryPath CGalleryManifest::GetContentDirectoryPath() const
{
    // The content folder is the XML file's folder; with no path it is an empty path, which
    // IsUnpackedCollectionFolder rejects and GetUninstallDirectoryPath passes on unchanged.
    if (CGallery::IsEmptyString(m_pwszXmlPath))
        return COrvelDirectoryPath();
    return COrvelFilePath(CAtlString(m_pwszXmlPath)).GetDirectoryPath();
}

COrvelDirectoryPath CGalleryManifest::GetUninstallDirectoryPath() const
{
    COrvelDirectoryPath folder = GetContentDirectoryPath();
    if (!folder.IsEmptyPath())
        folder.AddDirectoryToPath(u"Uninstall");
    return folder;
}

eGalleryAction CGalleryManifest::GetActions() const
{
    if (m_eType != eGalleryObjectManifest)
        return eGalleryActionNone; // a placeholder allows nothing
    // One read-only organization is enough for the read-only set of actions.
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
    // A disconnected placeholder passes without the deep checks.
    if (manifest->m_eType == eGalleryObjectDisconnectedManifest)
        return true;
    if (manifest->m_eType != eGalleryObjectManifest)
        return false;
    if (!deep)
        return true;
    // The deep check tests the parts in order and stops at the first that fails.
    return CGalleryLanguageStringCollection::PerformSanityChecks(manifest->m_pStringVersions, true) &&
           CGalleryMetadata::PerformSanityChecks(manifest->m_pMetadata, true) &&
           CGalleryOrganizationCollection::PerformSanityChecks(manifest->m_pOrganizations, true) &&
           CGallery::CheckStringSanity(manifest->m_pwszXmlPath) &&
           CGallery::CheckStringSanity(manifest->m_pwszCachePath);
}
