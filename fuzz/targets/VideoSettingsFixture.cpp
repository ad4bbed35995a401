/*
 * Builds a scratch folder holding a player folder with three movies and a clip, then copies the
 * clip into a CTempFileManager's working set. Wrap asks that manager for a wrapper of the copied
 * video, and Reset removes what wrappers leave behind. Wrap dereferences m_manager without a
 * check, so callers test IsReady first.
 */
#include "targets/VideoSettingsFixture.h"

#include <filesystem>

CVideoSettingsFixture::CVideoSettingsFixture(const CFuzzScratch& scratch)
{
    // Leaving m_root empty here makes Reset do nothing.
    if (!scratch.IsReady())
        return;
    m_root = scratch.U8();
    std::error_code ec;
    std::filesystem::create_directories(scratch.U8("player"), ec);
    const auto write = [&scratch](const char* name, const std::string& bytes) {
        return scratch.Write(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    // Any failed write leaves m_manager null, so IsReady reports false.
    if (!write("player/videoplayer.swf", "FWS player") || !write("player/videoplayerskin.swf", "FWS skin") ||
        !write("player/otherskin.swf", "FWS other skin") || !write("clip.flv", "FLV"))
        return;
    m_manager =
        std::make_unique<CTempFileManager>(nullptr, scratch.Folder("doc"), scratch.File("player/videoplayer.swf"),
                                           scratch.File("player/videoplayerskin.swf"));
    // Emptying m_video on failure makes IsReady report false.
    if (FAILED(m_manager->CopyFileToWorkingSet(scratch.File("clip.flv"), CAtlString(u"clip"), m_video)))
        m_video.Empty();
}

HRESULT CVideoSettingsFixture::Wrap(const std::string& settingsIn, COrvelFilePath& movie, CAtlStringA& settingsOut)
{
    return m_manager->CreateSWFToWrapFLVVideo(m_video, movie, settingsOut,
                                              CAtlStringA(settingsIn.c_str(), static_cast<int>(settingsIn.size())));
}

void CVideoSettingsFixture::Reset() const
{
    if (m_root.empty())
        return;
    std::error_code ec;
    const std::filesystem::path wrappers = std::filesystem::path(m_root) / "doc" / "playingvideos";
    // An error, such as a missing folder, ends the loop without removing anything.
    for (std::filesystem::directory_iterator it(wrappers, ec), end; !ec && it != end; it.increment(ec))
        std::filesystem::remove_all(it->path(), ec);
    std::filesystem::remove(std::filesystem::path(m_root) / "player" / "videoplayer.properties", ec);
}
