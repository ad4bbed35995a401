// Saving and opening a document: the ".vantrica" package (a ZIP archive of
// the working folder) and the two older single-file XML forms.
//
// A save builds the whole file in memory, checks that every member went in,
// and only then replaces the target through the atomic file writer (a
// temporary file beside the target, flushed, renamed over it, the folder
// flushed): whatever fails, and wherever the process is killed, the old
// document stays whole. Opening checks every member name before anything is
// extracted, and a "settings.xml" that arrives inside a package is never
// read: only the copy this program wrote into its own working folder is.
#include "libVantricaDocument/VantricaDocument.h"

#include "foundation/ComPtr.h"
#include "foundation/FileLock.h"
#include "foundation/FileManipulator.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/CrashRecovery.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/TemplateInfo.h"

#include "Base/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The member names the package writer and reader agree on; each becomes a path inside the working
// folder through CreateFilePath.
constexpr const char16_t* kManifestName = u"imsmanifest.xml";
constexpr const char16_t* kMetadataName = u"metadata.xml";
constexpr const char16_t* kPreviewName = u"preview.png";
constexpr const char16_t* kSettingsName = u"settings.xml";
constexpr HRESULT kDiskFull = MakeHResult(0x80070070u); // HRESULT of ERROR_DISK_FULL

// Bytes after which the package writer fails as a full disk would; 0 for no
// limit. Only tests set it.
size_t s_writeLimit = 0;

// Copies the path's narrow bytes into a std::string using the stored length, so the whole string
// is kept whatever it holds.
std::string Utf8Path(const COrvelFilePath& path)
{
    const CAtlStringA bytes = path.GetFilePathStringA();
    return std::string(bytes.GetString(), static_cast<size_t>(bytes.GetLength()));
}

// Maps an errno value from the atomic writer onto an HRESULT: 0 is S_OK, a full disk or an
// exhausted quota both become kDiskFull, the three permission errors become E_ACCESSDENIED, and
// every other value is E_FAIL.
HRESULT FromErrno(int error)
{
    switch (error) {
    case 0:
        return S_OK;
    case ENOSPC:
    case EDQUOT:
        return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return E_ACCESSDENIED;
    default:
        return E_FAIL;
    }
}

// Replaces the target with the bytes; the old file is untouched on failure.
HRESULT ReplaceTarget(const COrvelFilePath& target, const void* bytes, size_t count)
{
    // When Open fails nothing has been written yet, so it returns without a Discard.
    PlatformFiles::CAtomicFileWriter writer;
    int error = writer.Open(Utf8Path(target));
    if (error != 0)
        return FromErrno(error);
    // Bytes go out in pieces of at most 1 MiB; a 2.5 MiB buffer is written as 1, 1 and 0.5 MiB.
    constexpr size_t kChunk = size_t(1) << 20;
    const auto* data = static_cast<const BYTE*>(bytes);
    for (size_t done = 0; done < count && error == 0;) {
        size_t piece = std::min(kChunk, count - done);
        // With a test limit the last piece is cut to end at the limit: limit 1.5 MiB and count 2.5
        // MiB give pieces of 1 and 0.5 MiB, then done equals the limit, the next piece is 0 and
        // the loop stops with ENOSPC.
        if (s_writeLimit != 0 && done + piece > s_writeLimit) {
            piece = done < s_writeLimit ? s_writeLimit - done : 0;
            if (piece == 0) {
                error = ENOSPC;
                break;
            }
        }
        error = writer.Write(data + done, piece);
        done += piece;
    }
    // Any count above the limit ends in ENOSPC, so a test limit never commits a file shorter than
    // the buffer.
    if (error == 0 && s_writeLimit != 0 && count > s_writeLimit)
        error = ENOSPC;
    // Commit runs only after every byte went in; on any error Discard drops the temporary file and
    // the target keeps its old contents.
    if (error == 0)
        error = writer.Commit();
    if (error != 0)
        writer.Discard();
    return FromErrno(error);
}

// Checks the package's member names and extracts it into the folder; a
// package with a member that could land outside the folder is refused
// before anything is written. A "settings.xml" that came with it is removed.
HRESULT ExtractPackage(const COrvelFilePath& package, const COrvelDirectoryPath& folder)
{
    // ListMemberNames sets unsafe when a member name could land outside the folder; an unreadable
    // list or such a name gives E_INVALIDARG before UnzipToFolder runs.
    std::vector<std::string> names;
    bool unsafe = false;
    if (!CZipHelper::ListMemberNames(package, names, unsafe) || unsafe)
        return E_INVALIDARG;
    // The settings file is deleted whether or not the extraction succeeded, so
    // ProcessUnzippedFolder only ever finds one this program wrote later.
    const bool extracted = CZipHelper::UnzipToFolder(package, folder);
    (void)CFileManipulator::DeleteFile(folder.CreateFilePath(kSettingsName));
    return extracted ? S_OK : E_FAIL;
}

// The files of the stored copies, in list order. A copy is always inside the
// working folder; one that is not could not be named inside the package.
void ListStoredAttachments(const IAttachmentsModel& model, const COrvelDirectoryPath& folder,
                           CAtlArray<COrvelFilePath>& files)
{
    // Entries whose info cannot be read, or whose type is not ATTACHMENT_FILE_COPY, are skipped.
    CAtlArray<tagATTACHMENT_ID> ids;
    model.GetAttachmentIDs(ids);
    for (UINT i = 0; i < ids.GetCount(); i++) {
        IPublicAttachmentInfo* info = nullptr;
        if (FAILED(model.GetAttachmentInfo(ids[i], &info)) || info == nullptr ||
            info->GetAttachmentType() != ATTACHMENT_FILE_COPY)
            continue;
        // A copy's HREF is taken as its file path; a copy outside the working folder is left out
        // of the list.
        const COrvelFilePath file(info->GetHREF());
        if (folder.HoldsFile(file))
            files.Add(file);
    }
}

} // namespace

// ReplaceTarget reads s_writeLimit on every save; 0 turns the limit off.
void SetPackageWriteLimitForTesting(size_t bytes)
{
    s_writeLimit = bytes;
}

// Opens the file through a file lock and releases it at once; E_FAIL when no lock object could be
// made or the open failed.
HRESULT IsFileWriteable(const CAtlString& path)
{
    IFileLock* lock = CreateFileLock();
    if (lock == nullptr)
        return E_FAIL;
    // The lock is closed and deleted whether or not the open succeeded, so the probe holds nothing
    // afterwards.
    const bool opened = lock->Open(COrvelFilePath(path), 32);
    lock->Close();
    delete lock;
    return opened ? S_OK : E_FAIL;
}

HRESULT CVantricaDocument::SaveToVantricaFile(const COrvelFilePath& path, ILoadSaveProgressNotify* progress,
                                              bool emptyUndo)
{
    // An empty path means saving over the current file name; when both are empty the save is
    // refused with E_INVALIDARG.
    const COrvelFilePath target = path.IsEmptyPath() ? m_fileName : path;
    if (target.IsEmptyPath())
        return E_INVALIDARG;
    // Names compare without case, so "Notes.vantrica" and "NOTES.VANTRICA" count as the same file.
    const bool sameFile = target.GetFilePathString().CompareNoCase(m_fileName.GetFilePathString()) == 0;
    if (!target.CanFileBeWrittenTo())
        return E_ACCESSDENIED;
    // A different existing target is probed, so a file another program holds is refused before
    // anything is built; the current file is not probed, as this document's own write lock may be
    // on it.
    if (!sameFile && target.FileExists() && FAILED(IsFileWriteable(target.GetFilePathString())))
        return E_ACCESSDENIED;
    HRESULT hr = E_UNEXPECTED;
    // The format set with SetShouldSaveFormat picks the writer; an unknown value leaves hr at
    // E_UNEXPECTED and nothing is written.
    switch (m_saveFormat) {
    case XSAVE_CURRENT:
        hr = Save95ZipFile(target, progress);
        break;
    case XSAVE_VERSION_90:
        hr = Save90File(target, progress);
        break;
    case XSAVE_VERSION_8X:
        hr = Save8xFile(target, progress);
        break;
    default:
        break;
    }
    // A failed save returns before the lock release and the history emptying, so the document
    // keeps both.
    if (FAILED(hr))
        return hr;
    // The old file was replaced by a new one; a lock on it guards nothing.
    ReleaseWriteLockOnFile();
    // With emptyUndo false the history survives the save and undo still works across it.
    if (emptyUndo)
        m_undoManager.EmptyUndoRedoHistory();
    return S_OK;
}

HRESULT CVantricaDocument::BuildPackage(std::vector<BYTE>& bytes, ILoadSaveProgressNotify* progress)
{
    bytes.clear();
    // The current page is written to its page file first so the package holds its latest state; a
    // failed write stops the save.
    const tagPAGEID current = GetCurrentPage();
    if (!current.IsEmpty()) {
        const HRESULT hr = m_pCrashRecovery->WriteRecoveryPage(current);
        if (FAILED(hr))
            return hr;
    }
    // Once saved the document no longer counts as recovered, so CreateWriteLockOnFile takes real
    // locks again; the settings file is rewritten with its result ignored.
    m_bRecovered = false;
    (void)m_autoExport.SaveToFile(m_workingFolder.CreateFilePath(kSettingsName));

    // A package is never written without its manifest.
    const COrvelFilePath manifest = m_workingFolder.CreateFilePath(kManifestName);
    // If either the manifest or the metadata file is missing, WriteOutFileManifest is run before
    // they are listed.
    if (!manifest.FileExists() || !m_workingFolder.CreateFilePath(kMetadataName).FileExists()) {
        const HRESULT hr = m_pCrashRecovery->WriteOutFileManifest();
        if (FAILED(hr))
            return hr;
    }

    // The temp file manager lists the media files and folders the pages use; the loop below drops
    // files outside the working folder.
    CAtlArray<COrvelFilePath> files;
    CAtlArray<COrvelDirectoryPath> folders;
    if (m_pTempFileManager != nullptr)
        m_pTempFileManager->CalculateUsedFiles(m_pPageListModel, files, folders);
    // Media outside the working folder cannot be named inside the package.
    for (size_t i = files.GetCount(); i-- > 0;)
        if (!m_workingFolder.HoldsFile(files[i]))
            files.RemoveAt(i);
    // Manifest and metadata are always listed; the preview only when it exists.
    files.Add(manifest);
    files.Add(m_workingFolder.CreateFilePath(kMetadataName));
    const COrvelFilePath preview = m_workingFolder.CreateFilePath(kPreviewName);
    if (preview.FileExists())
        files.Add(preview);
    // One page file per page, in page-list order, named by the recovery writer.
    CAtlArray<tagPAGEID> pages;
    m_pPageListModel->GetPageIDs(pages);
    for (UINT i = 0; i < pages.GetCount(); i++)
        files.Add(m_pCrashRecovery->GetNameOfPageFile(pages[i]));
    if (m_pAttachmentsModel != nullptr)
        ListStoredAttachments(*m_pAttachmentsModel, m_workingFolder, files);

    // The archive is built in memory with the working folder as its root; failing to create it is
    // reported as E_OUTOFMEMORY.
    CZipArchive archive;
    if (!CZipHelper::CreateArchiveInMemory(archive, m_workingFolder))
        return E_OUTOFMEMORY;
    // Progress spreads pages plus attachments evenly over all members: 3 pages, 1 attachment and 8
    // members give step 0.5, so after the first member sum is 0.5, n rounds to 1 and
    // OnPageFinished(1) runs; after the fifth sum is 2.5, n is 3 and OnAttachmentFinished(0) runs.
    const UINT pageCount = pages.GetCount();
    const UINT attachmentCount = m_pAttachmentsModel != nullptr ? m_pAttachmentsModel->GetNumberOfAttachments() : 0;
    const double total = static_cast<double>(pageCount + attachmentCount);
    const size_t steps = files.GetCount() + folders.GetCount();
    const double step = steps > 0 ? total / static_cast<double>(steps) : 0.0;
    double sum = 0.0;
    auto report = [&]() {
        if (progress == nullptr)
            return;
        sum += step;
        const UINT n = static_cast<UINT>(sum + 0.5);
        if (n < pageCount)
            progress->OnPageFinished(n);
        else
            progress->OnAttachmentFinished(n - pageCount);
    };
    // expected counts only the single files; folders add members whose number is not known here,
    // so the readback checks a lower bound.
    size_t expected = 0;
    for (UINT i = 0; i < files.GetCount(); i++) {
        // Every member must go in: a package that lacks one is not saved.
        if (!CZipHelper::AddFileToZip(archive, files[i])) {
            CZipHelper::DiscardArchive(archive);
            return E_FAIL;
        }
        ++expected;
        report();
    }
    for (UINT i = 0; i < folders.GetCount(); i++) {
        // A folder outside the working folder fails the whole save, where an outside file was only
        // dropped from the list.
        if (!m_workingFolder.HoldsFile(COrvelFilePath(folders[i].GetDirectoryPathString())) ||
            !CZipHelper::AddFolderToZip(archive, folders[i])) {
            CZipHelper::DiscardArchive(archive);
            return E_FAIL;
        }
        report();
    }
    // FinishArchiveInMemory places the finished ZIP into bytes.
    if (!CZipHelper::FinishArchiveInMemory(archive, bytes))
        return E_FAIL;
    // Read back what was built: it must open and hold every listed file.
    std::vector<std::string> names;
    bool unsafe = false;
    // The built bytes must list as a ZIP, contain no unsafe name and hold at least as many members
    // as files were added.
    if (!CZipHelper::ListMemberNames(CZipSource(bytes.data(), bytes.size()), names, unsafe) || unsafe ||
        names.size() < expected)
        return E_FAIL;
    return S_OK;
}

// The package is built in full before the target is touched; a failed build leaves the old file as
// it was.
HRESULT CVantricaDocument::Save95ZipFile(const COrvelFilePath& file, ILoadSaveProgressNotify* progress)
{
    std::vector<BYTE> bytes;
    const HRESULT hr = BuildPackage(bytes, progress);
    if (FAILED(hr))
        return hr;
    return ReplaceTarget(file, bytes.data(), bytes.size());
}

// Writes the whole document as one XML text in memory (a pwl root with namespaces, a FileSource
// version, the pages in the given mode, then the attachments) and replaces the target only when
// all is written; the element and attribute writes have their results ignored, the page,
// attachment and closing writes do not.
HRESULT CVantricaDocument::SaveSingleFileXML(const COrvelFilePath& file, ILoadSaveProgressNotify* progress, XSAVE mode)
{
    CComPtr<IORVELXMLWriter> writer;
    HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    if (FAILED(hr))
        return hr;
    hr = writer->OutputXMLHeader();
    if (FAILED(hr))
        return hr;
    (void)writer->startElement("pwl");
    (void)writer->WriteTextAttribute("xmlns", kDocumentNamespace);
    (void)writer->WriteTextAttribute("xmlns:svg", "http://www.w3.org/2000/svg");
    (void)writer->WriteTextAttribute("xmlns:xlink", "http://www.w3.org/1999/xlink");
    (void)writer->startElement("FileSource");
    (void)writer->WriteEscapedElementContents(CGalleryItemFileHelper::GetClientSoftwareVersionInfo().GetString());
    (void)writer->endElement("FileSource");
    (void)writer->startElement("Whiteboard");
    // A failure in the page list returns before the target is touched.
    hr = m_pPageListModel->SaveToXML(writer, GetEmptyPageID(), mode, progress);
    if (FAILED(hr))
        return hr;
    (void)writer->endElement("Whiteboard");
    if (m_pAttachmentsController != nullptr) {
        hr = m_pAttachmentsController->SaveToXML(writer, mode);
        if (FAILED(hr))
            return hr;
    }
    hr = writer->endElement("pwl");
    if (FAILED(hr))
        return hr;
    const CAtlStringA text = writer->get_output();
    return ReplaceTarget(file, text.GetString(), static_cast<size_t>(text.GetLength()));
}

// The two older forms share one writer and differ only in the mode passed.
HRESULT CVantricaDocument::Save90File(const COrvelFilePath& file, ILoadSaveProgressNotify* progress)
{
    return SaveSingleFileXML(file, progress, XSAVE_VERSION_90);
}

HRESULT CVantricaDocument::Save8xFile(const COrvelFilePath& file, ILoadSaveProgressNotify* progress)
{
    return SaveSingleFileXML(file, progress, XSAVE_VERSION_8X);
}

// An empty path makes a new empty document, a missing file gives STG_E_PATHNOTFOUND, any other
// extension goes through conversion, and a ".vantrica" file is locked and then loaded.
HRESULT CVantricaDocument::OpenFile(const COrvelFilePath& path, ILoadSaveProgressNotify* progress, bool checkInUse)
{
    m_bLoadedOlderFormat = false;
    if (path.IsEmptyPath())
        return CreateNewEmptyVantrica();
    if (!path.FileExists())
        return STG_E_PATHNOTFOUND;
    // The extension compares without case, so ".VANTRICA" loads as a package.
    if (path.GetFileExtension().CompareNoCase(u".vantrica") != 0)
        return ConvertFileAndLoad(path, progress);
    const bool writable = path.CanFileBeWrittenTo();
    bool inUse = false;
    if (writable) {
        // When the probe cannot open the file it counts as in use: the host tells the user and the
        // document still opens, read-only.
        if (checkInUse) {
            IFileLock* probe = CreateFileLock();
            const bool opened = probe != nullptr && probe->Open(path, 33);
            if (opened)
                probe->Close();
            delete probe;
            if (!opened) {
                inUse = true;
                if (m_pParent != nullptr)
                    m_pParent->MessageBoxFileInUse();
            }
        }
        // A file not in use gets a fresh write lock in place of any earlier one; a lock that fails
        // does not stop the open.
        if (!inUse) {
            ReleaseWriteLockOnFile();
            (void)CreateWriteLockOnFile(path);
        }
    }
    HRESULT hr = S_OK;
    // When a held lock reports length 0 the file is empty and opens as a new empty document
    // instead of being read as a package.
    if (m_pWriteLock != nullptr && m_pWriteLock->GetLength() == 0)
        hr = CreateNewEmptyVantrica();
    else
        hr = Load95ZipFile(path, progress);
    // A failed open gives up its lock, so it holds nothing on the file.
    if (FAILED(hr)) {
        ReleaseWriteLockOnFile();
        return hr;
    }
    SetNewFileName(path);
    // Read-only when the file cannot be written or is held elsewhere; a recovered document counts
    // as edited, so it reads as unsaved.
    m_bReadOnly = !writable || inUse;
    m_bEdited = m_bRecovered;
    return S_OK;
}

// A recovered document takes no lock and reports true.
bool CVantricaDocument::CreateWriteLockOnFile(const COrvelFilePath& path)
{
    if (m_bRecovered)
        return true;
    ReleaseWriteLockOnFile();
    m_pWriteLock = CreateFileLock();
    // True only when a lock object was made and opened; an object whose open failed stays in
    // m_pWriteLock until the next release.
    return m_pWriteLock != nullptr && m_pWriteLock->Open(path, 32);
}

// With no lock held it does nothing; otherwise it closes, deletes and clears the pointer, so a
// second call also does nothing.
void CVantricaDocument::ReleaseWriteLockOnFile()
{
    if (m_pWriteLock == nullptr)
        return;
    m_pWriteLock->Close();
    delete m_pWriteLock;
    m_pWriteLock = nullptr;
}

HRESULT CVantricaDocument::Load95ZipFile(const COrvelFilePath& path, ILoadSaveProgressNotify* progress)
{
    // Only the first two bytes are read: a ZIP archive begins with "PK", and a shorter or
    // different start gives E_INVALIDARG before anything is extracted.
    FILE* file = CFileManipulator::OpenFile(path, "rb");
    if (file == nullptr)
        return E_INVALIDARG;
    char magic[2] = {0, 0};
    const size_t got = std::fread(magic, 1, 2, file);
    std::fclose(file);
    if (got != 2 || magic[0] != 'P' || magic[1] != 'K')
        return E_INVALIDARG;
    // Only E_INVALIDARG, an unreadable member list or an unsafe name, stops here; other results go
    // on to read what the folder holds.
    const HRESULT hr = ExtractPackage(path, m_workingFolder);
    if (hr == E_INVALIDARG)
        return hr;
    return ProcessUnzippedFolder(m_workingFolder, progress);
}

// Picks the page order from the manifest or, failing that, from the page files, then fills the
// document: Initialize, pages, attachments, settings.
HRESULT CVantricaDocument::ProcessUnzippedFolder(const COrvelDirectoryPath& folder, ILoadSaveProgressNotify* progress)
{
    CAtlArray<CAtlString> listed;
    CAtlArray<CAtlString> references;
    CAtlArray<CAtlString> descriptions;
    const bool parsed = CGalleryItemFileHelper::ParseManifestXml(folder.CreateFilePath(kManifestName), listed,
                                                                 references, descriptions);
    // Only page file names, each once, are taken from the manifest.
    std::vector<std::pair<unsigned long, CAtlString>> pages;
    // Manifest order is kept and duplicates dropped: a list of page2.svg, page1.svg, page2.svg
    // gives page2 then page1.
    for (UINT i = 0; i < listed.GetCount(); i++) {
        unsigned long number = 0;
        if (!IsPageFileName(listed[i], number))
            continue;
        if (std::none_of(pages.begin(), pages.end(), [&](const auto& p) { return p.second == listed[i]; }))
            pages.emplace_back(number, listed[i]);
    }
    // With no readable manifest or no page names in it, the page*.svg files that IsPageFileName
    // accepts are sorted by the number it gives, ties keeping search order.
    if (!parsed || pages.empty()) {
        // Without a page list the page files are the pages, by page number.
        pages.clear();
        CAtlArray<COrvelFilePath> found;
        folder.FindFilesInDirectory(u"page*.svg", found);
        for (UINT i = 0; i < found.GetCount(); i++) {
            unsigned long number = 0;
            const CAtlString name = found[i].GetFileName();
            if (IsPageFileName(name, number))
                pages.emplace_back(number, name);
        }
        std::stable_sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // Initialize runs only once the page list is chosen and returns S_OK when the parts already
    // exist.
    HRESULT hr = Initialize();
    if (FAILED(hr))
        return hr;
    if (m_pTempFileManager != nullptr)
        m_pTempFileManager->InitializeFrom95ZipFile();
    // A page whose SVG fails to read is skipped; progress is reported with i + 1 only for added
    // pages, so the numbers can skip.
    for (size_t i = 0; i < pages.size(); i++) {
        CTemplateInfo info(m_pTempFileManager);
        if (FAILED(info.ReadPageFromSVGFile(folder.CreateFilePath(pages[i].second))))
            continue;
        // The page's id is made from its file name.
        tagPAGEID id = pages[i].second;
        (void)m_pPageListModel->AddPageFromTemplateInfo(0xFFFFFFFFu, &info, id);
        if (progress != nullptr)
            progress->OnPageFinished(static_cast<UINT>(i + 1));
    }
    // Attachments come only from a parsed manifest, pairing references and descriptions up to the
    // shorter list, from the folder's "attachments" subfolder.
    if (parsed && m_pAttachmentsController != nullptr) {
        CAtlArray<SaveAttachment> attachments;
        for (UINT i = 0; i < references.GetCount() && i < descriptions.GetCount(); i++)
            attachments.Add(SaveAttachment{references[i], descriptions[i]});
        COrvelDirectoryPath attachmentsFolder = folder;
        attachmentsFolder.AddDirectoryToPath(u"attachments");
        m_pAttachmentsController->LoadFromManifest(attachmentsFolder, attachments);
    }
    // Settings are read only when the file exists, and a failed read is ignored, so the current
    // settings stay.
    const COrvelFilePath settings = folder.CreateFilePath(kSettingsName);
    if (settings.FileExists())
        (void)m_autoExport.LoadFromFile(settings);
    return S_OK;
}

// The host converts the older file into a temporary package, which is extracted into the working
// folder and loaded; the temporary file is deleted on every path once made.
HRESULT CVantricaDocument::ConvertFileAndLoad(const COrvelFilePath& path, ILoadSaveProgressNotify* progress)
{
    if (m_pParent == nullptr)
        return E_UNEXPECTED;
    const COrvelFilePath temporary = COrvelFilePath::CreateTempFileName(u".vantrica", u"oldfileopentemp");
    if (temporary.IsEmptyPath())
        return E_FAIL;
    if (!m_pParent->ConvertFile(path, temporary)) {
        (void)CFileManipulator::DeleteFile(temporary);
        return E_INVALIDARG;
    }
    const HRESULT hr = ExtractPackage(temporary, m_workingFolder);
    (void)CFileManipulator::DeleteFile(temporary);
    // Any extraction failure, an unsafe name included, is reported as E_FAIL.
    if (FAILED(hr))
        return E_FAIL;
    // The document is marked as loaded from an older form, and Save As is offered the old base
    // name with ".vantrica", so "Lesson.old" suggests "Lesson.vantrica".
    m_bLoadedOlderFormat = true;
    m_suggestedSaveAsName = path.GetBaseFileName() + u".vantrica";
    return ProcessUnzippedFolder(m_workingFolder, progress);
}
