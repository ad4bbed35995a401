// A working folder with a video and a player folder with its movies, in a
// scratch folder: what the video settings target and its seeds run on.
#pragma once

#include "targets/ScratchFolder.h"

#include "libVantricaDocument/TempFileManager.h"

#include <memory>
#include <string>

class CVideoSettingsFixture
{
public:
    explicit CVideoSettingsFixture(const CFuzzScratch& scratch);

    bool IsReady() const { return m_manager != nullptr && !m_video.IsEmpty(); }
    // The wrapper of the video made from the settings text.
    HRESULT Wrap(const std::string& settingsIn, COrvelFilePath& movie, CAtlStringA& settingsOut);

private:
    std::unique_ptr<CTempFileManager> m_manager;
    CAtlString m_video;
};
