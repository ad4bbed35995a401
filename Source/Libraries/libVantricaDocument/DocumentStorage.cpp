// Saving and opening a document: what goes into its ".vantrica" package
// and what is loaded from one (CVantricaPackage builds, writes and extracts
// the archive), the two older single-file XML forms, and the names and
// flags that say where the document stands against its file.
#include "libVantricaDocument/DocumentStorage.h"

#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/AutoExportData.h"
#include "libVantricaDocument/CrashRecovery.h"
#include "libVantricaDocument/DocumentHost.h"
#include "libVantricaDocument/DocumentWorkingFolder.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/TemplateInfo.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "libVantricaDocument/XMLText.h"

#include <filesystem>
#include <memory>
#include <system_error>

// m_package is built on the working folder, so the files it names lie there; m_defaultName is the
// name used until a file name is known.
CDocumentStorage::CDocumentStorage(CVantricaDocument& document, CDocumentHost& host, CDocumentWorkingFolder& folder,
                                   CDocumentAutoExport& autoExport, const CAtlString& defaultName)
    : m_document(document), m_host(host), m_folder(folder), m_autoExport(autoExport), m_package(folder.GetFolder()),
      m_defaultName(defaultName)
{}

// ------------------------------------------------------------ names

void CDocumentStorage::SetNewFileName(const COrvelFilePath& path)
{
    m_fileName = path;
    const CAtlString extension = m_fileName.GetFileExtension();
    // A ".pwr" or ".zrk" name is kept as ".pwl": opening "notes.zrk" remembers "notes.pwl".
    if (extension == u".pwr" || extension == u".zrk")
        m_fileName.RenameFileExtension(u".pwl");
    m_suggestedSaveAsName = m_fileName.GetFileName();
    // Read-only is judged from whether the named file can be written at the moment the name is
    // set.
    m_bReadOnly = !m_fileName.CanFileBeWrittenTo();
}

CAtlString CDocumentStorage::GetVantricaName() const
{
    // Before any name is known the default name is used; afterwards the suggested name without its
    // extension, so "Notes.vantrica" gives "Notes".
    if (m_suggestedSaveAsName.IsEmpty())
        return m_defaultName;
    return COrvelFilePath(m_suggestedSaveAsName).GetBaseFileName();
}

// ------------------------------------------------------------ saving

HRESULT CDocumentStorage::Save(const COrvelFilePath& path, ILoadSaveProgressNotify* progress, bool emptyUndo)
{
    // An empty path means saving over the current file; with neither set, nothing is written.
    const COrvelFilePath target = path.IsEmptyPath() ? m_fileName : path;
    if (target.IsEmptyPath())
        return E_INVALIDARG;
    const bool sameFile = target.GetFilePathString().CompareNoCase(m_fileName.GetFilePathString()) == 0;
    if (!target.CanFileBeWrittenTo())
        return E_ACCESSDENIED;
    // Only a different file that already exists gets the IsFileWriteable check; the current file,
    // compared ignoring case, skips it.
    if (!sameFile && target.FileExists() && FAILED(IsFileWriteable(target.GetFilePathString())))
        return E_ACCESSDENIED;
    // hr stays E_UNEXPECTED for a format outside the three handled ones, so such a save fails
    // without writing.
    HRESULT hr = E_UNEXPECTED;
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
    if (FAILED(hr))
        return hr;
    // The old file was replaced by a new one; a lock on it guards nothing.
    ReleaseWriteLockOnFile();
    // The undo history is emptied only after a successful save and only when the caller asks.
    if (emptyUndo)
        m_document.GetUndoRedoManager()->EmptyUndoRedoHistory();
    return S_OK;
}

HRESULT CDocumentStorage::PreparePackage(CAtlArray<COrvelFilePath>& files, CAtlArray<COrvelDirectoryPath>& folders)
{
    CCrashRecovery& recovery = m_folder.GetRecovery();
    const tagPAGEID current = m_document.GetCurrentPage();
    if (!current.IsEmpty()) {
        // The current page goes first because WriteRecoveryPage writes the manifest and then the
        // page, keeping page order and content in step.
        const HRESULT hr = recovery.WriteRecoveryPage(current);
        if (FAILED(hr))
            return hr;
    }
    // From here the document is no longer recovered: Open copies this flag into m_bEdited, and
    // CreateWriteLockOnFile skips locking while it is set.
    m_bRecovered = false;
    // Settings that cannot be written are not worth failing the save for:
    // the package is whole without them and the next save tries again.
    IgnoreResult(m_autoExport.GetSettings().SaveToFile(m_package.GetSettingsFile()),
                 "the package is whole without its settings; the next save tries again");

    // The manifest holds the page order: a package is never written with
    // one older than its pages (written with the current page above).
    if (current.IsEmpty() || !m_package.GetManifestFile().FileExists() || !m_package.GetMetadataFile().FileExists()) {
        const HRESULT hr = recovery.WriteOutFileManifest();
        if (FAILED(hr))
            return hr;
    }

    // The media the pages use first, then the manifest, the metadata, the
    // preview, the pages and the stored attachments; then the movie folders.
    CPageListModel* pageList = m_document.GetPageListModel();
    // Without a temp-file manager no media files or movie folders are listed; the package then
    // holds the manifest, metadata, preview, pages and attachments.
    if (CTempFileManager* manager = m_folder.GetManager())
        manager->CalculateUsedFiles(pageList, files, folders);
    // Manifest and metadata are listed without an existence check, since the step above calls
    // WriteOutFileManifest whenever either is missing.
    files.Add(m_package.GetManifestFile());
    files.Add(m_package.GetMetadataFile());
    const COrvelFilePath preview = m_package.GetPreviewFile();
    // The preview is optional and is left out when its file is absent.
    if (preview.FileExists())
        files.Add(preview);
    CAtlArray<tagPAGEID> pages;
    pageList->GetPageIDs(pages);
    // Page files are named by the recovery helper and listed in page list order.
    for (UINT i = 0; i < pages.GetCount(); i++)
        files.Add(recovery.GetNameOfPageFile(pages[i]));
    if (IAttachmentsModel* attachments = m_document.GetAttachmentsModel())
        m_package.ListStoredAttachments(*attachments, files);
    return S_OK;
}

HRESULT CDocumentStorage::Save95ZipFile(const COrvelFilePath& file, ILoadSaveProgressNotify* progress)
{
    CAtlArray<COrvelFilePath> files;
    CAtlArray<COrvelDirectoryPath> folders;
    const HRESULT hr = PreparePackage(files, folders);
    if (FAILED(hr))
        return hr;
    tagPACKAGE_PROGRESS counts;
    counts.notify = progress;
    counts.pages = m_document.GetPageListModel()->GetNumberOfPages();
    IAttachmentsModel* attachments = m_document.GetAttachmentsModel();
    // The counts let the package report progress per page and per attachment; with no attachments
    // model the attachment count is 0.
    counts.attachments = attachments != nullptr ? attachments->GetNumberOfAttachments() : 0;
    return m_package.Save(file, files, folders, counts);
}

HRESULT CDocumentStorage::SaveSingleFileXML(const COrvelFilePath& file, ILoadSaveProgressNotify* progress, XSAVE mode)
{
    CAtlStringA text;
    // The whole document is built as text in memory first; if building fails, ReplaceDocumentFile
    // is never called and the file is not touched.
    const HRESULT hr = WriteXMLText(
        eXMLHeader::With, [&](IORVELXMLWriter* writer) { return WriteSingleFileXML(writer, progress, mode); }, text);
    if (FAILED(hr))
        return hr;
    return ReplaceDocumentFile(file, text.GetString(), static_cast<size_t>(text.GetLength()));
}

HRESULT CDocumentStorage::WriteSingleFileXML(IORVELXMLWriter* writer, ILoadSaveProgressNotify* progress, XSAVE mode)
{
    // Every header write below is made even after an earlier one fails, because each call is an
    // argument to KeepFirstFailure; hr is checked once, before the pages.
    HRESULT hr = writer->startElement("pwl");
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns", kDocumentNamespace));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:svg", "http://www.w3.org/2000/svg"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:xlink", "http://www.w3.org/1999/xlink"));
    KeepFirstFailure(hr, writer->startElement("FileSource"));
    KeepFirstFailure(
        hr, writer->WriteEscapedElementContents(CGalleryItemFileHelper::GetClientSoftwareVersionInfo().GetString()));
    KeepFirstFailure(hr, writer->endElement("FileSource"));
    KeepFirstFailure(hr, writer->startElement("Whiteboard"));
    if (FAILED(hr))
        return hr;
    hr = m_document.GetPageListModel()->SaveToXML(writer, GetEmptyPageID(), mode, progress);
    if (FAILED(hr))
        return hr;
    hr = writer->endElement("Whiteboard");
    if (FAILED(hr))
        return hr;
    // Without an attachments controller the file gets no attachment section and the root element
    // is closed right after the pages.
    if (CAttachmentsController* attachments = m_document.GetAttachmentsController()) {
        hr = attachments->SaveToXML(writer, mode);
        if (FAILED(hr))
            return hr;
    }
    return writer->endElement("pwl");
}

HRESULT CDocumentStorage::Save90File(const COrvelFilePath& file, ILoadSaveProgressNotify* progress)
{
    return SaveSingleFileXML(file, progress, XSAVE_VERSION_90);
}

HRESULT CDocumentStorage::Save8xFile(const COrvelFilePath& file, ILoadSaveProgressNotify* progress)
{
    return SaveSingleFileXML(file, progress, XSAVE_VERSION_8X);
}

// ------------------------------------------------------------ opening

HRESULT CDocumentStorage::Open(const COrvelFilePath& path, ILoadSaveProgressNotify* progress, bool checkInUse)
{
    // Cleared first so that only a successful conversion in this call sets it again.
    m_bLoadedOlderFormat = false;
    if (path.IsEmptyPath())
        return m_document.CreateNewEmptyVantrica();
    if (!path.FileExists())
        return STG_E_PATHNOTFOUND;
    if (path.GetFileExtension().CompareNoCase(u".vantrica") != 0)
        return ConvertFileAndLoad(path, progress);
    const bool writable = path.CanFileBeWrittenTo();
    // A file that cannot be written is neither checked for use nor locked; inUse is true only when
    // the check found another program using it.
    const bool inUse = writable && LockForOpening(path, checkInUse);
    // If the locked package file is empty, the document starts empty instead of extracting
    // anything.
    const HRESULT hr =
        m_package.IsLockedFileEmpty() ? m_document.CreateNewEmptyVantrica() : Load95ZipFile(path, progress);
    if (FAILED(hr)) {
        ReleaseWriteLockOnFile();
        return hr;
    }
    SetNewFileName(path);
    // SetNewFileName judged read-only by writability alone; here a file another program is using
    // also opens read-only.
    m_bReadOnly = !writable || inUse;
    // A document loaded from recovery data starts out as edited.
    m_bEdited = m_bRecovered;
    return S_OK;
}

bool CDocumentStorage::LockForOpening(const COrvelFilePath& path, bool checkInUse)
{
    // When another program uses the file the user is told and no lock is made; returning true
    // makes Open treat the document as read-only.
    if (checkInUse && CVantricaPackage::IsInUseByAnotherProgram(path)) {
        m_host->MessageBoxFileInUse();
        return true;
    }
    // Any lock held from an earlier file is released before this one is locked.
    ReleaseWriteLockOnFile();
    IgnoreResult(CreateWriteLockOnFile(path), "without the lock the file stays usable; others are not warned");
    return false;
}

bool CDocumentStorage::CreateWriteLockOnFile(const COrvelFilePath& path)
{
    // A recovered document was never opened from that file.
    if (m_bRecovered)
        return true;
    return m_package.CreateWriteLock(path);
}

HRESULT CDocumentStorage::Load95ZipFile(const COrvelFilePath& path, ILoadSaveProgressNotify* progress)
{
    // A package that stopped extracting part way still loads what came out.
    const HRESULT hr = m_package.Extract(path);
    // Only E_INVALIDARG stops the open; any other extraction failure goes on to load what is in
    // the folder.
    if (hr == E_INVALIDARG)
        return hr;
    return ProcessUnzippedFolder(m_folder.GetFolder(), progress);
}

HRESULT CDocumentStorage::ProcessUnzippedFolder(const COrvelDirectoryPath& folder, ILoadSaveProgressNotify* progress)
{
    const CVantricaPackage unpacked(folder);
    tagPACKAGE_CONTENTS contents;
    unpacked.ReadContents(contents);
    // The document is initialized after the contents are read and before any page is added; a
    // failure here stops the load with nothing added.
    const HRESULT hr = m_document.Initialize();
    if (FAILED(hr))
        return hr;
    if (CTempFileManager* manager = m_folder.GetManager())
        manager->InitializeFrom95ZipFile();
    AddPagesOf(folder, contents.pages, progress);
    CAttachmentsController* attachments = m_document.GetAttachmentsController();
    // Attachments load only when the manifest was read, from the "attachments" subfolder of the
    // unpacked folder.
    if (contents.manifestRead && attachments != nullptr) {
        COrvelDirectoryPath attachmentsFolder = folder;
        attachmentsFolder.AddDirectoryToPath(u"attachments");
        attachments->LoadFromManifest(attachmentsFolder, contents.attachments);
    }
    const COrvelFilePath settings = unpacked.GetSettingsFile();
    // Missing or unreadable settings leave the current ones in place.
    if (settings.FileExists())
        IgnoreResult(m_autoExport.GetSettings().LoadFromFile(settings), "without settings the defaults stay");
    return S_OK;
}

void CDocumentStorage::AddPagesOf(const COrvelDirectoryPath& folder, const std::vector<CAtlString>& pages,
                                  ILoadSaveProgressNotify* progress)
{
    // The pages of the working folder are read when first asked for (shown,
    // drawn, saved as changed): opening reads none. The folder keeps them
    // as long as the document is open. A page file that is missing, is no
    // plain file or is over the page limit is left out now, as a page that
    // cannot be read always was; one whose content turns out unreadable is
    // an empty page.
    CPageListModel* pageList = m_document.GetPageListModel();
    ITempFileManager* manager = m_folder.GetManager();
    // Lazy pages are used only when the folder is the document's own working folder, compared as
    // exact path strings; pages of any other folder are read now.
    const bool unread = folder.GetDirectoryPathString() == m_folder.GetFolder().GetDirectoryPathString();
    for (size_t i = 0; i < pages.size(); i++) {
        const COrvelFilePath file = folder.CreateFilePath(pages[i]);
        tagPAGEID id = pages[i];
        if (unread) {
            const std::filesystem::path onDisk(FilePathText::ToUtf8(file.GetFilePathString()));
            std::error_code error;
            // symlink_status does not follow links, so a link to a page file is skipped; a size
            // over kMaxPageFileSize or an error from either call skips the page too, with no
            // progress notice.
            if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(onDisk, error)) ||
                std::filesystem::file_size(onDisk, error) > kMaxPageFileSize || error)
                continue;
            // The reader captures the manager and the file path by value and runs later; its null
            // result for unreadable content is what leads to an empty page.
            pageList->AddUnreadPage(0xFFFFFFFFu, id, [manager, file]() -> std::unique_ptr<CTemplateInfo> {
                auto info = std::make_unique<CTemplateInfo>(manager);
                if (FAILED(info->ReadPageFromSVGFile(file)))
                    return nullptr;
                return info;
            });
        } else {
            // Outside the working folder a page that cannot be read is left out at once, with no
            // progress notice.
            CTemplateInfo info(manager);
            if (FAILED(info.ReadPageFromSVGFile(file)))
                continue;
            IgnoreResult(pageList->AddPageFromTemplateInfo(0xFFFFFFFFu, &info, id),
                         "a page that cannot be added is left out of the document");
        }
        // Progress reports the 1-based position in the manifest list, counting skipped entries, so
        // skipping the second of three pages reports 1 and then 3.
        if (progress != nullptr)
            progress->OnPageFinished(static_cast<UINT>(i + 1));
    }
}

HRESULT CDocumentStorage::ConvertFileAndLoad(const COrvelFilePath& path, ILoadSaveProgressNotify* progress)
{
    // Conversion needs a real host: CNoHostAnswers would answer false, so a document without one
    // fails with E_UNEXPECTED before any file is made.
    if (!m_host.HasHost())
        return E_UNEXPECTED;
    // The converted package goes to a new temporary ".vantrica" file, deleted after a failed
    // conversion or once it is extracted.
    const COrvelFilePath temporary = COrvelFilePath::CreateTempFileName(u".vantrica", u"oldfileopentemp");
    if (temporary.IsEmptyPath())
        return E_FAIL;
    if (!m_host->ConvertFile(path, temporary)) {
        IgnoreResult(CFileManipulator::DeleteFile(temporary), "best effort: a file left behind is harmless");
        return E_INVALIDARG;
    }
    const HRESULT hr = m_package.Extract(temporary);
    IgnoreResult(CFileManipulator::DeleteFile(temporary), "best effort: a file left behind is harmless");
    // Any extraction failure becomes E_FAIL here, unlike Load95ZipFile, which still loads a partly
    // extracted package.
    if (FAILED(hr))
        return E_FAIL;
    m_bLoadedOlderFormat = true;
    // The suggested name swaps in ".vantrica", so opening "Notes.pwl" suggests "Notes.vantrica";
    // SetNewFileName is not called, so the converted file does not become the document's file
    // name.
    m_suggestedSaveAsName = path.GetBaseFileName() + u".vantrica";
    return ProcessUnzippedFolder(m_folder.GetFolder(), progress);
}
