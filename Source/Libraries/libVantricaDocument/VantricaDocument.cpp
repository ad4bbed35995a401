// The document object: its life, the parts it is made of, and the few
// operations that need more than one of them.
#include "libVantricaDocument/VantricaDocument.h"

#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/SystemCalls.h"
#include "libVantricaDocument/CrashRecovery.h"
#include "libVantricaDocument/DocumentLinks.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TempFileManager.h"

#include <cerrno>
#include <cstdlib>

CVantricaDocument::CVantricaDocument(const CAtlString& defaultName, IDocumentParent* parent,
                                     const COrvelFilePath& videoPlayer, const COrvelFilePath& videoPlayerSkin,
                                     const COrvelDirectoryPath& workingFolder, PlatformFiles::CFolderHold hold)
    : m_host(parent), m_folder(this, workingFolder, std::move(hold), videoPlayer, videoPlayerSkin), m_pages(this),
      m_storage(*this, m_host, m_folder, m_autoExport, defaultName)
{}

CVantricaDocument::~CVantricaDocument()
{
    // The history goes first, while everything its records may name is
    // still there; then the parts go in the reverse order of their making,
    // the working folder last (CDocumentWorkingFolder removes it).
    m_undoManager.EmptyUndoRedoHistory();
}

IDocumentUIState* CVantricaDocument::GetDocUIState()
{
    return m_pUIState.get();
}

tagPAGEID CVantricaDocument::GetNextUniquePageID()
{
    return m_folder.GetRecovery().SuggestUniquePageID();
}

HRESULT CVantricaDocument::Initialize()
{
    // A document is filled once; a second fill keeps the parts it has.
    if (m_attachments.GetController() != nullptr && m_folder.GetManager() != nullptr && m_pUIState != nullptr)
        return S_OK;
    std::srand(GetTickCount());
    m_attachments.Create(this, m_folder.GetFolder());
    m_folder.CreateManager(m_attachments.GetController());
    if (m_folder.GetManager() == nullptr || m_attachments.GetController() == nullptr)
        return E_FAIL;
    if (m_pUIState == nullptr)
        m_pUIState = std::make_unique<CDocumentUIState>();
    return S_OK;
}

HRESULT CVantricaDocument::CreateNewEmptyVantrica()
{
    const HRESULT hr = Initialize();
    if (FAILED(hr))
        return hr;
    m_pages.GetController()->AddPage(0);
    m_storage.SetReadOnly(false);
    m_undoManager.EmptyUndoRedoHistory();
    return S_OK;
}

ITempFileManager* CVantricaDocument::GetTempFileManager()
{
    return m_folder.GetManager();
}

ITempFileManagerEx* CVantricaDocument::GetTempFileManagerEx()
{
    return m_folder.GetManager();
}

void CVantricaDocument::AutoSavePage(const tagPAGEID& page)
{
    IgnoreResult(m_folder.GetRecovery().WriteRecoveryPage(page),
                 "an autosave that fails leaves the last one; the next change writes again");
}

int CVantricaDocument::ActivateLink(const CAtlString& link, bool& answeredYes)
{
    return ActivateDocumentLink(link, answeredYes, *m_host, *m_pages.GetModel(), m_pUIState.get());
}

HRESULT CVantricaDocument::OnNumberOfAttachmentsChanged()
{
    m_host->OnNumberOfAttachmentsChanged();
    const HRESULT hr = m_folder.GetRecovery().OnNumberOfAttachmentsChanged();
    return FAILED(hr) ? hr : S_OK;
}

void CVantricaDocument::OnPageAdded(const tagPAGEID& page)
{
    AutoSavePage(page);
    OnPageListChanged();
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
    // A folder that cannot be held (a file system without locks) still
    // serves: it carries no mark, so no other program takes it for left
    // behind, and it is only never offered for recovery.
    PlatformFiles::CFolderHold hold;
    IgnoreResult(hold.Take(FilePathText::ToUtf8(folder.GetDirectoryPathString()), PlatformFiles::CFolderHold::eWait::Wait),
                 "an unheld folder serves all the same");
    return new CVantricaDocument(defaultName, parent, videoPlayer, videoPlayerSkin, folder, std::move(hold));
}

CVantricaDocument* OpenCrashRecoveryDocument(const COrvelDirectoryPath& folder, const CAtlString& defaultName,
                                             IDocumentParent* parent, const COrvelFilePath& videoPlayer,
                                             const COrvelFilePath& videoPlayerSkin)
{
    // A folder another program holds is that program's open document, never
    // one to recover; a folder that cannot be held at all is recovered
    // unheld.
    PlatformFiles::CFolderHold hold;
    if (hold.Take(FilePathText::ToUtf8(folder.GetDirectoryPathString()), PlatformFiles::CFolderHold::eWait::DontWait) ==
        EWOULDBLOCK)
        return nullptr;
    auto* document = new CVantricaDocument(defaultName, parent, videoPlayer, videoPlayerSkin, folder, std::move(hold));
    IgnoreResult(document->Storage().ProcessUnzippedFolder(folder, nullptr),
                 "a recovered folder reads as far as it can");
    return document;
}
