/*
 * Owns one open document's working folder for its lifetime. The recovery writer is made with it,
 * and the media manager only on request. Remove tears both down before the folder hold is
 * released. The destructor calls Remove, which does nothing once the recovery writer is gone, so a
 * folder removed earlier is not touched again.
 */
#include "libVantricaDocument/DocumentWorkingFolder.h"

#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "libVantricaDocument/CrashRecovery.h"
#include "libVantricaDocument/TempFileManager.h"

CDocumentWorkingFolder::CDocumentWorkingFolder(CVantricaDocument* document, const COrvelDirectoryPath& folder,
                                               PlatformFiles::CFolderHold hold, const COrvelFilePath& videoPlayer,
                                               const COrvelFilePath& videoPlayerSkin)
    : m_folder(folder), m_hold(std::move(hold)), m_videoPlayer(videoPlayer), m_videoPlayerSkin(videoPlayerSkin),
      m_pRecovery(std::make_unique<CCrashRecovery>(document, folder))
{}

CDocumentWorkingFolder::~CDocumentWorkingFolder()
{
    Remove();
}

void CDocumentWorkingFolder::CreateManager(CAttachmentsController* attachments)
{
    // Later calls keep the first manager and ignore the controller they pass.
    if (m_pManager == nullptr)
        m_pManager = std::make_unique<CTempFileManager>(attachments, m_folder, m_videoPlayer, m_videoPlayerSkin);
}

void CDocumentWorkingFolder::Remove()
{
    // A null recovery writer marks a folder already removed, so the destructor after an explicit
    // Remove does nothing.
    if (m_pRecovery == nullptr)
        return;
    // The recovery writer empties the folder, the manager removes it.
    m_pRecovery.reset();
    if (m_pManager != nullptr)
        m_pManager.reset();
    else
        IgnoreResult(CDirectoryManipulator::RemoveDirectoryAndContents(m_folder),
                     "best effort: a folder left behind is harmless");
    // Held until it is gone: nobody may take a half-removed folder for one
    // left behind.
    m_hold.Release();
}
