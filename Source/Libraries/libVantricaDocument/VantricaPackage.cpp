// The ".vantrica" package: building it from the working folder, writing it
// whole, extracting it, reading what the unpacked folder lists, and the
// write lock on the package file.
#include "libVantricaDocument/VantricaPackage.h"

#include "foundation/FileLock.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/ResultCodes.h"
#include "foundation/WholeFile.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/PageListInterfaces.h"

#include "foundation/Check.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr const char16_t* kManifestName = u"imsmanifest.xml";
constexpr const char16_t* kMetadataName = u"metadata.xml";
constexpr const char16_t* kPreviewName = u"preview.png";
constexpr const char16_t* kSettingsName = u"settings.xml";
// Lock modes (IFileLock): holding the document, probing for another program.
constexpr int kHoldLock = 32;
constexpr int kProbeLock = 33;

// Bytes after which the writer fails as a full disk would; 0 for no limit.
// Only tests set it.
size_t s_writeLimit = 0;

// True when the file begins as a ZIP archive does.
bool StartsAsZip(const COrvelFilePath& path)
{
    FILE* file = CFileManipulator::OpenFile(path, "rb");
    if (file == nullptr)
        return false;
    char magic[2] = {0, 0};
    const size_t got = std::fread(magic, 1, 2, file);
    std::fclose(file);
    return got == 2 && magic[0] == 'P' && magic[1] == 'K';
}

// Spreads the pages, then the attachments, evenly over the members.
class CMemberProgress
{
public:
    CMemberProgress(const tagPACKAGE_PROGRESS& progress, size_t members)
        : m_progress(progress),
          m_step(members > 0 ? static_cast<double>(progress.pages + progress.attachments) / static_cast<double>(members)
                             : 0.0)
    {}
    void MemberAdded()
    {
        if (m_progress.notify == nullptr)
            return;
        m_sum += m_step;
        const UINT n = static_cast<UINT>(m_sum + 0.5);
        if (n < m_progress.pages)
            m_progress.notify->OnPageFinished(n);
        else
            m_progress.notify->OnAttachmentFinished(n - m_progress.pages);
    }

private:
    const tagPACKAGE_PROGRESS& m_progress;
    double m_step;
    double m_sum = 0.0;
};

} // namespace

// ------------------------------------------------------------ whole-file writes

void SetPackageWriteLimitForTesting(size_t bytes)
{
    s_writeLimit = bytes;
}

HRESULT ReplaceDocumentFile(const COrvelFilePath& target, const void* bytes, size_t count)
{
    WholeFile::Replacement file(FilePathText::ToUtf8(target));
    if (!file.IsOpen())
        return file.OpenResult();
    // A test's write limit stands for a disk that is full after so many
    // bytes. Left uncommitted, the replacement leaves the old file whole.
    const size_t allowed = s_writeLimit != 0 ? std::min(count, s_writeLimit) : count;
    constexpr size_t kChunk = size_t(1) << 20;
    const auto* data = static_cast<const BYTE*>(bytes);
    for (size_t done = 0; done < allowed;) {
        const size_t piece = std::min(kChunk, allowed - done);
        const HRESULT hr = file.Write(data + done, piece);
        if (FAILED(hr))
            return hr;
        done += piece;
    }
    if (allowed < count)
        return HResultFromErrno(ENOSPC);
    return file.Commit();
}

HRESULT IsFileWriteable(const CAtlString& path)
{
    IFileLock* lock = CreateFileLock();
    if (lock == nullptr)
        return E_FAIL;
    const bool opened = lock->Open(COrvelFilePath(path), kHoldLock);
    lock->Close();
    delete lock;
    return opened ? S_OK : E_FAIL;
}

// ------------------------------------------------------------ the package's files

CVantricaPackage::~CVantricaPackage()
{
    ReleaseWriteLock();
}

COrvelFilePath CVantricaPackage::GetManifestFile() const
{
    return m_workingFolder.CreateFilePath(kManifestName);
}

COrvelFilePath CVantricaPackage::GetMetadataFile() const
{
    return m_workingFolder.CreateFilePath(kMetadataName);
}

COrvelFilePath CVantricaPackage::GetPreviewFile() const
{
    return m_workingFolder.CreateFilePath(kPreviewName);
}

COrvelFilePath CVantricaPackage::GetSettingsFile() const
{
    return m_workingFolder.CreateFilePath(kSettingsName);
}

// ------------------------------------------------------------ saving

void CVantricaPackage::ListStoredAttachments(const IAttachmentsModel& model, CAtlArray<COrvelFilePath>& files) const
{
    CAtlArray<tagATTACHMENT_ID> ids;
    model.GetAttachmentIDs(ids);
    for (UINT i = 0; i < ids.GetCount(); i++) {
        IPublicAttachmentInfo* info = nullptr;
        if (FAILED(model.GetAttachmentInfo(ids[i], &info)) || info == nullptr ||
            info->GetAttachmentType() != ATTACHMENT_FILE_COPY)
            continue;
        const COrvelFilePath file(info->GetHREF());
        if (m_workingFolder.HoldsFile(file))
            files.Add(file);
    }
}

HRESULT CVantricaPackage::Build(const CAtlArray<COrvelFilePath>& files, const CAtlArray<COrvelDirectoryPath>& folders,
                                const tagPACKAGE_PROGRESS& progress, std::vector<BYTE>& bytes) const
{
    bytes.clear();
    CZipArchive archive;
    if (!CZipHelper::CreateArchiveInMemory(archive, m_workingFolder))
        return E_OUTOFMEMORY;
    CMemberProgress members(progress, files.GetCount() + folders.GetCount());
    size_t expected = 0;
    for (UINT i = 0; i < files.GetCount(); i++) {
        // A file outside the working folder cannot be named inside the
        // package; every other one must go in, or the package is not saved.
        if (!m_workingFolder.HoldsFile(files[i]))
            continue;
        const bool added = m_source.empty()
                               ? CZipHelper::AddFileToZip(archive, files[i])
                               : CZipHelper::AddFileOrExtractedMember(
                                     archive, files[i], CZipSource(m_source.data(), m_source.size()), m_extraction);
        if (!added) {
            CZipHelper::DiscardArchive(archive);
            return E_FAIL;
        }
        ++expected;
        members.MemberAdded();
    }
    for (UINT i = 0; i < folders.GetCount(); i++) {
        if (!m_workingFolder.HoldsFile(COrvelFilePath(folders[i].GetDirectoryPathString())) ||
            !CZipHelper::AddFolderToZip(archive, folders[i])) {
            CZipHelper::DiscardArchive(archive);
            return E_FAIL;
        }
        members.MemberAdded();
    }
    if (!CZipHelper::FinishArchiveInMemory(archive, bytes))
        return E_FAIL;
    // Read back what was built: it must open and hold every listed file.
    std::vector<std::string> names;
    bool unsafe = false;
    if (!CZipHelper::ListMemberNames(CZipSource(bytes.data(), bytes.size()), names, unsafe) || unsafe ||
        names.size() < expected)
        return E_FAIL;
    return S_OK;
}

HRESULT CVantricaPackage::Save(const COrvelFilePath& target, const CAtlArray<COrvelFilePath>& files,
                               const CAtlArray<COrvelDirectoryPath>& folders, const tagPACKAGE_PROGRESS& progress) const
{
    std::vector<BYTE> bytes;
    const HRESULT hr = Build(files, folders, progress, bytes);
    if (FAILED(hr))
        return hr;
    return ReplaceDocumentFile(target, bytes.data(), bytes.size());
}

// ------------------------------------------------------------ opening

HRESULT CVantricaPackage::Extract(const COrvelFilePath& package)
{
    m_source.clear();
    m_extraction.files.clear();
    if (!StartsAsZip(package))
        return E_INVALIDARG;
    // Held in memory, the package is read once here and its members can
    // be copied into later saves; one too large to hold is read from the
    // file and every save deflates its files anew.
    std::vector<BYTE> held;
    const bool hold = WholeFile::ReadAtMost(FilePathText::ToUtf8(package.GetFilePathString()), held, kHeldPackageLimit);
    const CZipSource source = hold ? CZipSource(held.data(), held.size()) : CZipSource(package);
    std::vector<std::string> names;
    bool unsafe = false;
    if (!CZipHelper::ListMemberNames(source, names, unsafe) || unsafe)
        return E_INVALIDARG;
    const bool extracted = CZipHelper::UnzipToFolder(source, m_workingFolder, hold ? &m_extraction : nullptr);
    if (hold)
        m_source.swap(held);
    // Whether or not it came with the package: removing a file that is not
    // there changes nothing.
    IgnoreResult(CFileManipulator::DeleteFile(GetSettingsFile()), "best effort: a file left behind is harmless");
    return extracted ? S_OK : E_FAIL;
}

void CVantricaPackage::ReadContents(tagPACKAGE_CONTENTS& contents) const
{
    CAtlArray<CAtlString> listed;
    CAtlArray<CAtlString> references;
    CAtlArray<CAtlString> descriptions;
    contents.manifestRead =
        CGalleryItemFileHelper::ParseManifestXml(GetManifestFile(), listed, references, descriptions);
    // Only page file names, each once, are taken from the manifest.
    std::vector<std::pair<unsigned long, CAtlString>> pages;
    for (UINT i = 0; i < listed.GetCount(); i++) {
        unsigned long number = 0;
        if (!IsPageFileName(listed[i], number))
            continue;
        if (std::none_of(pages.begin(), pages.end(), [&](const auto& p) { return p.second == listed[i]; }))
            pages.emplace_back(number, listed[i]);
    }
    if (!contents.manifestRead || pages.empty()) {
        // Without a page list the page files are the pages, by page number.
        pages.clear();
        CAtlArray<COrvelFilePath> found;
        m_workingFolder.FindFilesInDirectory(u"page*.svg", found);
        for (UINT i = 0; i < found.GetCount(); i++) {
            unsigned long number = 0;
            const CAtlString name = found[i].GetFileName();
            if (IsPageFileName(name, number))
                pages.emplace_back(number, name);
        }
        std::stable_sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    contents.pages.clear();
    for (const auto& page : pages)
        contents.pages.push_back(page.second);
    contents.attachments.RemoveAll();
    if (!contents.manifestRead)
        return;
    for (UINT i = 0; i < references.GetCount() && i < descriptions.GetCount(); i++)
        contents.attachments.Add(SaveAttachment{references[i], descriptions[i]});
}

// ------------------------------------------------------------ the write lock

bool CVantricaPackage::CreateWriteLock(const COrvelFilePath& path)
{
    ReleaseWriteLock();
    m_pWriteLock = CreateFileLock();
    return m_pWriteLock != nullptr && m_pWriteLock->Open(path, kHoldLock);
}

void CVantricaPackage::ReleaseWriteLock()
{
    if (m_pWriteLock == nullptr)
        return;
    m_pWriteLock->Close();
    delete m_pWriteLock;
    m_pWriteLock = nullptr;
}

bool CVantricaPackage::IsLockedFileEmpty() const
{
    return m_pWriteLock != nullptr && m_pWriteLock->GetLength() == 0;
}

bool CVantricaPackage::IsInUseByAnotherProgram(const COrvelFilePath& path)
{
    IFileLock* probe = CreateFileLock();
    const bool opened = probe != nullptr && probe->Open(path, kProbeLock);
    if (opened)
        probe->Close();
    delete probe;
    return !opened;
}
