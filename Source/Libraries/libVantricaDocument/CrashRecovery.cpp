// The recovery writer. A page identifier counts as taken once its file
// exists, so a page is written as soon as it is added. Every file here is
// replaced whole, so a crash in the middle of a write leaves the previous
// version for the next start to recover.
#include "libVantricaDocument/CrashRecovery.h"

#include "Base/FolderHold.h"
#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/WholeFile.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "libVantricaDocument/XMLText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxPageFileTries = 100000;

// A folder of ours that no other user can read or plant files in: made
// 0700 when missing, and accepted only as a real folder that we own, which
// is then held to 0700.
bool MakePrivateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 0777) == 0700 || ::chmod(path.c_str(), 0700) == 0;
}

// The user's cache folder: $XDG_CACHE_HOME, else ~/.cache.
std::string UserCacheFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/')
        return cache;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.cache";
    return std::string();
}

// The folder that holds the page files is the first place of the path that
// names the kind; "annotationmetadata" is tried first as it is the most
// specific.
int MediaListOf(const COrvelFilePath& file)
{
    static const char16_t* const kKinds[] = {u"annotationmetadata", u"images", u"sounds", u"flash", u"videos"};
    const CAtlString folder = file.GetDirectoryPath().GetDirectoryPathString();
    for (int i = 0; i < 5; i++)
        if (folder.Find(kKinds[i]) >= 0)
            return i;
    return -1;
}

// The manifest's reference and display name of every listed attachment.
void ListAttachments(const IAttachmentsModel& model, CAtlArray<CAtlString>& references,
                     CAtlArray<CAtlString>& descriptions)
{
    CAtlArray<tagATTACHMENT_ID> ids;
    model.GetAttachmentIDs(ids);
    for (UINT i = 0; i < ids.GetCount(); i++) {
        IPublicAttachmentInfo* info = nullptr;
        if (FAILED(model.GetAttachmentInfo(ids[i], &info)) || info == nullptr)
            continue;
        CAtlString reference;
        switch (info->GetAttachmentType()) {
        case ATTACHMENT_FILE_COPY:
            reference = CAtlString(u"attachments/") + COrvelFilePath(info->GetHREF()).GetFileName();
            break;
        case ATTACHMENT_SHORTCUT:
            reference = CAtlString(u"file://") + info->GetHREF();
            break;
        case ATTACHMENT_URL:
            reference = info->GetHREF();
            break;
        default:
            break;
        }
        references.Add(reference);
        descriptions.Add(info->GetDisplayName());
    }
}

} // namespace

COrvelDirectoryPath GetCrashRecoveryBasePath()
{
    // Working folders must outlive the process to be recovered, so they lie
    // in the user's own cache folder, never in a shared fixed folder.
    const std::string cache = UserCacheFolder();
    if (!cache.empty()) {
        std::error_code ignored;
        IgnoreResult(std::filesystem::create_directories(cache, ignored),
                     "an existing folder will do; a missing one fails the first write into it");
        const std::string product = cache + "/ORVEL Vantrica";
        const std::string root = product + "/VantricaCrashRecovery";
        if (MakePrivateFolder(product) && MakePrivateFolder(root))
            return COrvelDirectoryPath(MakeWideStringFromUTF8String(CAtlStringA(root.c_str())));
    }
    // No usable cache folder: the process's private folder still keeps the
    // document safe while the program runs.
    COrvelDirectoryPath root = COrvelDirectoryPath::GetVantricaTempDirectoryPath();
    root.AddDirectoryToPath(u"VantricaCrashRecovery");
    IgnoreResult(CDirectoryManipulator::CreateDirectory(root),
                 "an existing folder will do; a missing one fails the first write into it");
    return root;
}

std::vector<COrvelDirectoryPath> FindLeftWorkingFolders(const COrvelDirectoryPath& root)
{
    std::vector<std::string> names;
    std::error_code error;
    const std::string rootPath = FilePathText::ToUtf8(root.GetDirectoryPathString());
    for (const auto& entry : std::filesystem::directory_iterator(rootPath, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<COrvelDirectoryPath> left;
    for (const std::string& name : names) {
        const std::string folder = rootPath + (rootPath.back() == '/' ? "" : "/") + name;
        // Looked at while held, so that nobody takes it meanwhile.
        PlatformFiles::WithAbandonedFolder(folder, [&] {
            struct stat manifest;
            if (::lstat((folder + "/imsmanifest.xml").c_str(), &manifest) == 0 && S_ISREG(manifest.st_mode)) {
                left.emplace_back(CAtlString(FilePathText::FromUtf8(folder).c_str()));
                return;
            }
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
    return left;
}

CCrashRecovery::CCrashRecovery(CVantricaDocument* document, const COrvelDirectoryPath& folder)
    : m_pDocument(document), m_folder(folder)
{}

CCrashRecovery::~CCrashRecovery()
{
    IgnoreResult(CDirectoryManipulator::RemoveAllFilesAndSubDirectories(m_folder),
                 "best effort: files left behind are harmless");
}

tagPAGEID CCrashRecovery::SuggestUniquePageID() const
{
    for (int i = 0; i < kMaxPageFileTries; i++) {
        CAtlString page;
        page.Format(u"page%i.svg", i);
        if (!GetNameOfPageFile(page).FileExists())
            return page;
    }
    return GetEmptyPageID();
}

HRESULT CCrashRecovery::WriteRecoveryPage(const tagPAGEID& page)
{
    if (m_pDocument == nullptr)
        return E_INVALIDARG;
    const HRESULT hr = WriteOutFileManifest();
    if (FAILED(hr))
        return hr;
    return WriteOutPage(page);
}

HRESULT CCrashRecovery::OnNumberOfAttachmentsChanged()
{
    if (m_pDocument == nullptr)
        return E_INVALIDARG;
    const HRESULT hr = WriteOutFileManifest();
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CCrashRecovery::WriteOutPage(const tagPAGEID& page)
{
    if (page.IsEmpty() || !IsContainedRelativePath(page))
        return E_INVALIDARG;
    CNotePageModel* model = m_pDocument != nullptr && m_pDocument->GetPageListModel() != nullptr
                                ? m_pDocument->GetPageListModel()->GetPageModel(page)
                                : nullptr;
    if (model == nullptr)
        return E_INVALIDARG;
    CAtlStringA text;
    const HRESULT hr = WriteXMLText(
        eXMLHeader::Without,
        [model](IORVELXMLWriter* writer) { return model->WritePageToXML(writer, XSAVE_CURRENT, 1); }, text);
    if (FAILED(hr))
        return hr;
    const std::string path(GetNameOfPageFile(page).GetFilePathStringA().GetString());
    return WholeFile::Replace(path, text.GetString(), static_cast<size_t>(text.GetLength()));
}

HRESULT CCrashRecovery::WriteOutFileManifest()
{
    if (m_pDocument == nullptr || m_pDocument->GetPageListModel() == nullptr)
        return E_INVALIDARG;
    CPageListModel* pageList = m_pDocument->GetPageListModel();
    CAtlArray<tagPAGEID> ids;
    pageList->GetPageIDs(ids);
    CAtlArray<COrvelFilePath> pages;
    for (UINT i = 0; i < ids.GetCount(); i++)
        pages.Add(GetNameOfPageFile(ids[i]));
    CAtlArray<CAtlString> references;
    CAtlArray<CAtlString> descriptions;
    if (IAttachmentsModel* attachments = m_pDocument->GetAttachmentsModel())
        ListAttachments(*attachments, references, descriptions);
    // annotationmetadata, images, sounds, flash, videos
    CAtlArray<COrvelFilePath> media[5];
    if (ITempFileManagerEx* manager = m_pDocument->GetTempFileManagerEx()) {
        CAtlArray<COrvelFilePath> used;
        CAtlArray<COrvelDirectoryPath> folders;
        manager->CalculateUsedFiles(pageList, used, folders);
        for (UINT i = 0; i < used.GetCount(); i++) {
            const int list = MediaListOf(used[i]);
            if (list >= 0)
                media[list].Add(used[i]);
        }
    }
    HRESULT hr =
        CGalleryItemFileHelper::WriteManifestXml(m_folder.CreateFilePath(u"imsmanifest.xml"), pages, media[1], media[2],
                                                 references, descriptions, media[3], media[4], media[0]);
    if (FAILED(hr))
        return hr;
    hr = CGalleryItemFileHelper::WriteMetadataXml(m_folder.CreateFilePath(u"metadata.xml"),
                                                  CAtlString(kVantricaPackageFormat), CAtlString(kEmptyMetadataText));
    if (FAILED(hr))
        return hr;
    if (!ids.IsEmpty()) {
        if (CNotePageModel* first = pageList->GetPageModel(ids[0]))
            IgnoreResult(first->Pictures().SaveToImage(m_folder.CreateFilePath(u"preview.png"), kPreviewSize,
                                                       kPreviewSize, true),
                         "a missing preview is no error");
    }
    return S_OK;
}

COrvelFilePath CCrashRecovery::GetNameOfPageFile(const tagPAGEID& page) const
{
    return m_folder.CreateFilePath(page);
}
