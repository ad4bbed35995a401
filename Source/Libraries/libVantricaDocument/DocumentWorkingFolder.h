// CDocumentWorkingFolder: the folder on disk that holds one open document
// unpacked, with what works in it: the hold that tells every other program
// (another copy in another session included) that the folder is in use, so
// that it is never offered as recovery data nor removed as left behind; the
// working-folder manager of its media; and the recovery writer that keeps
// it complete enough to be reopened after a crash.
#pragma once

#include "Base/FolderHold.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"

#include <memory>

class CAttachmentsController;
class CCrashRecovery;
class CTempFileManager;
class CVantricaDocument;

class CDocumentWorkingFolder
{
public:
    // The folder exists; the hold is the document's from now on (a folder
    // that could not be held is used unheld).
    CDocumentWorkingFolder(CVantricaDocument* document, const COrvelDirectoryPath& folder,
                           PlatformFiles::CFolderHold hold, const COrvelFilePath& videoPlayer,
                           const COrvelFilePath& videoPlayerSkin);
    // Removes the folder when Remove has not.
    ~CDocumentWorkingFolder();
    CDocumentWorkingFolder(const CDocumentWorkingFolder&) = delete;
    CDocumentWorkingFolder& operator=(const CDocumentWorkingFolder&) = delete;

    const COrvelDirectoryPath& GetFolder() const { return m_folder; }
    // Makes the working-folder manager once; it files attachments through
    // the controller.
    void CreateManager(CAttachmentsController* attachments);
    CTempFileManager* GetManager() const { return m_pManager.get(); }
    CCrashRecovery& GetRecovery() const { return *m_pRecovery; }

    // Empties and removes the folder, then lets it go: the moment it is gone
    // its name is free, and another document (here or in another program)
    // may take it at once.
    void Remove();

private:
    COrvelDirectoryPath m_folder;
    PlatformFiles::CFolderHold m_hold;
    COrvelFilePath m_videoPlayer;
    COrvelFilePath m_videoPlayerSkin;
    std::unique_ptr<CCrashRecovery> m_pRecovery;
    std::unique_ptr<CTempFileManager> m_pManager;
};
