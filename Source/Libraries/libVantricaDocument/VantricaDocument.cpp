// The document object: its life, its names and flags, and the services it
// passes on to its host.
#include "libVantricaDocument/VantricaDocument.h"

#include "annotations/XMLAnnotationHelper.h"
#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/SystemCalls.h"
#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/CrashRecovery.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/TempFileManager.h"

#include <cstdlib>

namespace {

constexpr int kLinkSchemeLength = 7;      // "file://" and "page://"
constexpr int kAttachmentLinkLength = 18; // "file://attachments"

} // namespace

CVantricaDocument::CVantricaDocument(const CAtlString& defaultName, IDocumentParent* parent,
                                     const COrvelFilePath& videoPlayer, const COrvelFilePath& videoPlayerSkin,
                                     const COrvelDirectoryPath& workingFolder)
    : m_videoPlayer(videoPlayer), m_videoPlayerSkin(videoPlayerSkin), m_workingFolder(workingFolder),
      m_package(workingFolder), m_defaultName(defaultName), m_pParent(parent)
{
    m_pPageListModel = new CPageListModel(this);
    m_pPageListController = new CPageListController(this, m_pPageListModel);
    m_pCrashRecovery = new CCrashRecovery(this, m_workingFolder);
}

CVantricaDocument::~CVantricaDocument()
{
    ReleaseWriteLockOnFile();
    delete m_pAttachmentsController;
    m_pAttachmentsController = nullptr;
    delete m_pPageListModel;
    m_pPageListModel = nullptr;
    delete m_pPageListController;
    m_pPageListController = nullptr;
    delete m_pCrashRecovery;
    m_pCrashRecovery = nullptr;
    delete m_pAttachmentsModel;
    m_pAttachmentsModel = nullptr;
    delete m_pUIState;
    m_pUIState = nullptr;
    m_undoManager.EmptyUndoRedoHistory();
    // The working folder goes once and last: the moment it is gone its name
    // is free, and another document (here or in another program) may take
    // it at once. The temporary-file manager, when there is one, removes it.
    if (m_pTempFileManager != nullptr) {
        delete m_pTempFileManager;
        m_pTempFileManager = nullptr;
    } else {
        IgnoreResult(CDirectoryManipulator::RemoveDirectoryAndContents(m_workingFolder),
                     "best effort: a folder left behind is harmless");
    }
}

void CVantricaDocument::SetDocumentParent(IDocumentParent* parent)
{
    if (m_pParent == nullptr)
        m_pParent = parent;
}

IDocumentUIState* CVantricaDocument::GetDocUIState()
{
    return m_pUIState;
}

void CVantricaDocument::Delete()
{
    delete this;
}

tagANNOTATION_ID CVantricaDocument::GetNextUniqueObjectID()
{
    return static_cast<tagANNOTATION_ID>(m_nextObjectID++);
}

tagPAGEID CVantricaDocument::GetNextUniquePageID()
{
    return m_pCrashRecovery->SuggestUniquePageID();
}

bool CVantricaDocument::IsDirty()
{
    return m_bEdited || m_undoManager.GetUndoCount() > 0;
}

CAtlString CVantricaDocument::GetVantricaName()
{
    if (m_suggestedSaveAsName.IsEmpty())
        return m_defaultName;
    return COrvelFilePath(m_suggestedSaveAsName).GetBaseFileName();
}

void CVantricaDocument::SetNewFileName(const COrvelFilePath& path)
{
    m_fileName = path;
    // Older single-file forms are saved again in the newer XML form.
    const CAtlString extension = m_fileName.GetFileExtension();
    if (extension == u".pwr" || extension == u".zrk")
        m_fileName.RenameFileExtension(u".pwl");
    m_suggestedSaveAsName = m_fileName.GetFileName();
    m_bReadOnly = !m_fileName.CanFileBeWrittenTo();
}

void CVantricaDocument::SetSuggestedSaveAsName(const COrvelFilePath& path)
{
    m_suggestedSaveAsName = path.GetFileName();
}

HRESULT CVantricaDocument::Initialize()
{
    // A document is filled once; a second fill keeps the parts it has.
    if (m_pAttachmentsController != nullptr && m_pTempFileManager != nullptr && m_pUIState != nullptr)
        return S_OK;
    std::srand(GetTickCount());
    if (m_pAttachmentsController == nullptr)
        m_pAttachmentsController = new CAttachmentsController(this, m_workingFolder, &m_pAttachmentsModel);
    if (m_pTempFileManager == nullptr)
        m_pTempFileManager =
            new CTempFileManager(m_pAttachmentsController, m_workingFolder, m_videoPlayer, m_videoPlayerSkin);
    if (m_pTempFileManager == nullptr || m_pAttachmentsController == nullptr)
        return E_FAIL;
    if (m_pUIState == nullptr)
        m_pUIState = new CDocumentUIState;
    return S_OK;
}

HRESULT CVantricaDocument::CreateNewEmptyVantrica()
{
    const HRESULT hr = Initialize();
    if (FAILED(hr))
        return hr;
    m_pPageListController->AddPage(0);
    m_bReadOnly = false;
    m_undoManager.EmptyUndoRedoHistory();
    return S_OK;
}

ITempFileManager* CVantricaDocument::GetTempFileManager()
{
    return m_pTempFileManager;
}

ITempFileManagerEx* CVantricaDocument::GetTempFileManagerEx()
{
    return m_pTempFileManager;
}

void CVantricaDocument::AutoSavePage(const tagPAGEID& page)
{
    IgnoreResult(m_pCrashRecovery->WriteRecoveryPage(page),
                 "an autosave that fails leaves the last one; the next change writes again");
}

bool CVantricaDocument::IsAutoExportDirty()
{
    return m_autoExportMark != static_cast<LONG>(m_undoManager.GetUndoCount());
}

void CVantricaDocument::ClearAutoExportDirty()
{
    m_autoExportMark = static_cast<LONG>(m_undoManager.GetUndoCount());
}

void CVantricaDocument::SetAutoExportType(AEXP_TYPE type)
{
    IgnoreResult(m_autoExport.SetAutoExportType(type), "a change that cannot be made leaves the object as it was");
    m_autoExportMark = -1;
}

void CVantricaDocument::SetAutoExportTime(int time)
{
    IgnoreResult(m_autoExport.SetAutoExportTime(time), "a change that cannot be made leaves the object as it was");
    m_autoExportMark = -1;
}

void CVantricaDocument::RedrawPage(const tagRECT& rect)
{
    if (m_pParent != nullptr)
        m_pParent->RedrawPage(rect);
}

HRESULT CVantricaDocument::MoveAnnotationsToProtectedLayer()
{
    CAtlArray<tagPAGEID> pages;
    m_pPageListModel->GetPageIDs(pages);
    for (UINT i = 0; i < pages.GetCount(); i++) {
        CNotePageModel* model = m_pPageListModel->GetPageModel(pages[i]);
        if (model == nullptr)
            return E_FAIL;
        const HRESULT hr = model->MoveAnnotationsToProtectedLayer();
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

int CVantricaDocument::ActivateLink(const CAtlString& link, bool& answeredYes)
{
    answeredYes = false;
    tagLINK_TYPE kind = LINK_TYPE_WEB;
    // Anything but S_OK (S_FALSE for an empty or unknown link) is no link.
    if (FindVQLinkType(link, kind) != S_OK || kind > LINK_TYPE_PAGE)
        return 0;
    switch (kind) {
    case LINK_TYPE_WEB:
        if (OpenVQFileLink(link) != 1)
            return 0;
        MessageBoxCantOpenWebLink(link);
        return 1;
    case LINK_TYPE_FILE:
        return ActivateFileLink(link, answeredYes);
    case LINK_TYPE_FIRST_PAGE:
    case LINK_TYPE_LAST_PAGE:
    case LINK_TYPE_PREVIOUS_PAGE:
    case LINK_TYPE_NEXT_PAGE:
        if (m_pUIState == nullptr)
            return 0;
        if (kind == LINK_TYPE_FIRST_PAGE)
            m_pUIState->ViewFirstPage();
        else if (kind == LINK_TYPE_LAST_PAGE)
            m_pUIState->ViewLastPage();
        else if (kind == LINK_TYPE_PREVIOUS_PAGE)
            m_pUIState->ViewPreviousPage();
        else
            m_pUIState->ViewNextPage();
        return 0;
    case LINK_TYPE_PAGE:
        return ActivatePageLink(link, answeredYes);
    }
    return 0;
}

int CVantricaDocument::ActivateFileLink(const CAtlString& link, bool& answeredYes)
{
    CAtlString target = link.Mid(kLinkSchemeLength);
    bool opened = false;
    if (link.Left(kAttachmentLinkLength).CompareNoCase(u"file://attachments") == 0) {
        target = COrvelFilePath(target).GetFilePathString();
        // An attachment link names a file of the attachments folder; one that
        // climbs out of it is treated as a file that cannot be found.
        if (IsContainedRelativePath(target))
            opened = OpenVQFileLink(target) == 0;
    } else
        opened = OpenVQFileLink(target) == 0;
    if (opened)
        return 0;
    if (MessageBoxCantOpenFileLink() == kAnswerYes) {
        answeredYes = true;
        return 0;
    }
    return 1;
}

int CVantricaDocument::ActivatePageLink(const CAtlString& link, bool& answeredYes)
{
    const tagPAGEID page = link.Mid(kLinkSchemeLength);
    if (m_pPageListModel->IsValidPageID(page)) {
        if (m_pUIState != nullptr)
            m_pUIState->SetCurrentPage(page, true);
        return 0;
    }
    if (MessageBoxCantOpenPageLink() == kAnswerYes) {
        answeredYes = true;
        return 0;
    }
    return 1;
}

HRESULT CVantricaDocument::OnNumberOfAttachmentsChanged()
{
    if (m_pParent != nullptr)
        m_pParent->OnNumberOfAttachmentsChanged();
    const HRESULT hr = m_pCrashRecovery->OnNumberOfAttachmentsChanged();
    return FAILED(hr) ? hr : S_OK;
}

void CVantricaDocument::OnPageListChanged()
{
    if (m_pParent != nullptr)
        m_pParent->OnPageListChanged();
}

void CVantricaDocument::OnPageAdded(const tagPAGEID& page)
{
    AutoSavePage(page);
    OnPageListChanged();
}

tagPAGEID CVantricaDocument::GetCurrentPage()
{
    return m_pParent != nullptr ? m_pParent->GetCurrentPage() : GetEmptyPageID();
}

void CVantricaDocument::SetCurrentPage(const tagPAGEID& page)
{
    if (m_pParent != nullptr)
        m_pParent->SetCurrentPage(page);
}

HRESULT CVantricaDocument::HandlePWLFileDrop(const COrvelFilePath& file)
{
    return m_pParent != nullptr ? m_pParent->HandlePWLFileDrop(file) : E_UNEXPECTED;
}

HRESULT CVantricaDocument::HandlePWGFileDrop(const CAtlArray<COrvelFilePath>& files)
{
    return m_pParent != nullptr ? m_pParent->HandlePWGFileDrop(files) : E_UNEXPECTED;
}

void CVantricaDocument::MessageBoxCantOpenDroppedFile(const CAtlString& file, LONG reason)
{
    if (m_pParent != nullptr)
        m_pParent->MessageBoxCantOpenDroppedFile(file, reason);
}

int CVantricaDocument::MessageBoxAttachEXE(const CAtlString& file)
{
    return m_pParent != nullptr ? m_pParent->MessageBoxAttachEXE(file) : kAnswerYes;
}

void CVantricaDocument::MessageBoxAttachBadShortcut()
{
    if (m_pParent != nullptr)
        m_pParent->MessageBoxAttachBadShortcut();
}

int CVantricaDocument::MessageBoxDuplicateAttachment(const CAtlString& name, bool several)
{
    return m_pParent != nullptr ? m_pParent->MessageBoxDuplicateAttachment(name, several) : kAnswerYes;
}

void CVantricaDocument::MessageBoxAttachmentNameTooLong()
{
    if (m_pParent != nullptr)
        m_pParent->MessageBoxAttachmentNameTooLong();
}

void CVantricaDocument::MessageBoxLostData()
{
    if (m_pParent != nullptr)
        m_pParent->MessageBoxLostData();
}

void CVantricaDocument::MessageBoxFileInUse()
{
    if (m_pParent != nullptr)
        m_pParent->MessageBoxFileInUse();
}

void CVantricaDocument::MessageBoxAttachmentFailed()
{
    if (m_pParent != nullptr)
        m_pParent->MessageBoxAttachmentFailed();
}

void CVantricaDocument::MessageBoxCantOpenWebLink(const CAtlString& link)
{
    if (m_pParent != nullptr)
        m_pParent->MessageBoxCantOpenWebLink(link);
}

int CVantricaDocument::MessageBoxCantOpenFileLink()
{
    return m_pParent != nullptr ? m_pParent->MessageBoxCantOpenFileLink() : kAnswerYes;
}

int CVantricaDocument::MessageBoxCantOpenPageLink()
{
    return m_pParent != nullptr ? m_pParent->MessageBoxCantOpenPageLink() : kAnswerYes;
}

int CVantricaDocument::OpenVQFileLink(const CAtlString& target)
{
    return m_pParent != nullptr ? m_pParent->OpenVQFileLink(target) : 1;
}

void CVantricaDocument::OnThumbnailChanged(const tagPAGEID& page)
{
    if (m_pParent != nullptr)
        m_pParent->OnThumbnailChanged(page);
}

void CVantricaDocument::OnPageSizeChanged()
{
    if (m_pParent != nullptr)
        m_pParent->OnPageSizeChanged();
}

void CVantricaDocument::StopSoundForAnnotationID(tagANNOTATION_ID object)
{
    if (m_pParent != nullptr)
        m_pParent->StopSoundForAnnotationID(object);
}

void CVantricaDocument::ForceRedraw(const tagPAGEID& page)
{
    CNotePageController* controller = m_pPageListController->GetPageController(page);
    if (controller != nullptr)
        controller->RequestFullRedraw();
}

CVantricaDocument* CreateVantricaDocument(const CAtlString& defaultName, IDocumentParent* parent,
                                          const COrvelFilePath& videoPlayer, const COrvelFilePath& videoPlayerSkin)
{
    // Every document removes its working folder when it closes, so the
    // folder must be its own even when another program makes one at the
    // same moment.
    const COrvelDirectoryPath folder =
        CDirectoryManipulator::CreateUniqueSubDirectory(GetCrashRecoveryBasePath(), u"VQQuorvia");
    if (folder.IsEmptyPath())
        return nullptr;
    return new CVantricaDocument(defaultName, parent, videoPlayer, videoPlayerSkin, folder);
}

CVantricaDocument* OpenCrashRecoveryDocument(const COrvelDirectoryPath& folder, const CAtlString& defaultName,
                                             IDocumentParent* parent, const COrvelFilePath& videoPlayer,
                                             const COrvelFilePath& videoPlayerSkin)
{
    auto* document = new CVantricaDocument(defaultName, parent, videoPlayer, videoPlayerSkin, folder);
    IgnoreResult(document->ProcessUnzippedFolder(folder, nullptr), "a recovered folder reads as far as it can");
    return document;
}
