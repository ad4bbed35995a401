// CTempFileManager: the working folder of an open document, the one place
// where its media live. Page objects name their files by tokens and reach
// them only through ITempFileManager. This holds the folder and the video
// player movies; bringing files in and resolving tokens come with the
// working folder proper.
#pragma once

#include "annotations/TempFileManager.h"
#include "foundation/OrvelDirectoryPath.h"

class CAttachmentsController;

class CTempFileManager : public ITempFileManager {
public:
    CTempFileManager(CAttachmentsController* attachments, const COrvelDirectoryPath& folder,
                     const COrvelFilePath& videoPlayer, const COrvelFilePath& videoPlayerSkin);

    COrvelFilePath GetPathNameForToken(const CAtlString& token) override;
    HRESULT CopyFileToWorkingSet(const COrvelFilePath& source, const CAtlString& nameHint,
                                 CAtlString& token) override;
    KXImage* GetImage(const CAtlString& token) override;
    KXImage* GetThumbnail(const CAtlString& token) override;

    const COrvelDirectoryPath& GetRootFolder() const { return m_folder; }

private:
    CAttachmentsController* m_pAttachments;
    COrvelDirectoryPath m_folder;
    COrvelFilePath m_videoPlayer;
    COrvelFilePath m_videoPlayerSkin;
};
