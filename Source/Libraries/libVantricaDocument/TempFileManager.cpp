// The working folder as far as the document needs it now: it knows no
// tokens yet and takes in no files.
#include "libVantricaDocument/TempFileManager.h"

CTempFileManager::CTempFileManager(CAttachmentsController* attachments, const COrvelDirectoryPath& folder,
                                   const COrvelFilePath& videoPlayer, const COrvelFilePath& videoPlayerSkin)
    : m_pAttachments(attachments), m_folder(folder), m_videoPlayer(videoPlayer), m_videoPlayerSkin(videoPlayerSkin)
{
}

COrvelFilePath CTempFileManager::GetPathNameForToken(const CAtlString&)
{
    return COrvelFilePath();
}

HRESULT CTempFileManager::CopyFileToWorkingSet(const COrvelFilePath&, const CAtlString&, CAtlString&)
{
    return E_NOTIMPL;
}

KXImage* CTempFileManager::GetImage(const CAtlString&)
{
    return nullptr;
}

KXImage* CTempFileManager::GetThumbnail(const CAtlString&)
{
    return nullptr;
}
