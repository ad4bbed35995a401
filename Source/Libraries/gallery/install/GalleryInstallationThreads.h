// The workers that open and run a content installation on threads of their
// own (CGalleryInstallation::CreateOpenInBackgroundThread and
// CreateRunInBackgroundThread). Their exit code is the result of Open or
// Run; E_FAIL when they hold no installation. The installation must outlive
// the worker.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelDirectoryPath.h"
#include "gallery/threads/GalleryThreadBase.h"

class CGalleryInstallation;

class CGalleryInstallation_OpenInBackgroundThread : public CGalleryThreadBase
{
public:
    CGalleryInstallation_OpenInBackgroundThread(CGalleryInstallation* installation,
                                                const COrvelDirectoryPath& contentFolder, const CAtlString& base,
                                                bool forceDownload)
        : m_base(base), m_contentFolder(contentFolder), m_pInstallation(installation), m_bForceDownload(forceDownload)
    {
    }
    ~CGalleryInstallation_OpenInBackgroundThread() override = default;

protected:
    long ThreadProc() override;

private:
    CAtlString m_base;
    COrvelDirectoryPath m_contentFolder;
    CGalleryInstallation* m_pInstallation;
    bool m_bForceDownload;
};

class CGalleryInstallation_RunInBackgroundThread : public CGalleryThreadBase
{
public:
    explicit CGalleryInstallation_RunInBackgroundThread(CGalleryInstallation* installation)
        : m_pInstallation(installation)
    {
    }
    ~CGalleryInstallation_RunInBackgroundThread() override = default;

protected:
    long ThreadProc() override;

private:
    CGalleryInstallation* m_pInstallation;
};
