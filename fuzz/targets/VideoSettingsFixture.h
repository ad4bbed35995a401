// A working folder with a video and a player folder with its movies, in a
// scratch folder: what the video settings target and its seeds run on.
#pragma once

#include "targets/FuzzScratch.h"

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
    // Takes the folders back to what the constructor made: no wrapper
    // folders and no shared settings file in the player folder (the only
    // things a wrapper leaves), so that one fixture serves many inputs.
    void Reset() const;

private:
    std::string m_root;
    std::unique_ptr<CTempFileManager> m_manager;
    CAtlString m_video;
};
