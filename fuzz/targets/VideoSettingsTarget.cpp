// The settings text of a video object's player, as a page file keeps it:
// handed to the working folder, which makes the player's private copy from
// it. The text decides which skin movie is copied from the player folder.
//
// Outcome: Accepted when the wrapper was made, Rejected otherwise. What it
// makes parses, ends with the one "contentPath" naming the video, and its
// folder holds only the player, a skin taken from the player folder and the
// settings file; a failure leaves no folder behind.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"
#include "targets/VideoSettingsFixture.h"

#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <filesystem>
#include <set>
#include <string>

namespace {
void CheckMadeFolder(const CFuzzScratch& scratch)
{
    const std::set<std::string> allowed = {"videoplayer.swf", "videoplayerskin.swf", "otherskin.swf",
                                           "videoplayer.xml"};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.U8("doc/playingvideos/video"), ec))
        FuzzCheck(allowed.count(entry.path().filename().string()) == 1, "a file from outside the player folder");
}

void CheckSettings(const CAtlStringA& settings, const std::string& video)
{
    TiXmlDocument document;
    FuzzCheck(InitializeTiXmlDocumentFromText(&document, settings.GetString()) == S_OK, "settings did not parse");
    TiXmlElement* root = document.RootElement();
    FuzzCheck(root != nullptr && root->ValueStr() == "xmlproperties", "settings without their root");
    int contentPaths = 0;
    TiXmlElement* last = nullptr;
    for (TiXmlElement* child = root->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        contentPaths += child->ValueStr() == "contentPath" ? 1 : 0;
        last = child;
    }
    FuzzCheck(contentPaths == 1 && last != nullptr && last->ValueStr() == "contentPath", "contentPath not last");
    FuzzCheck(last->GetText() != nullptr && video == last->GetText(), "contentPath names another file");
}

// The working folder and the player folder are made once per process (a
// working folder costs folders, copies and a checksum) and taken back to
// their first state before every input.
struct CVideoSettingsProcess
{
    CFuzzScratch scratch{"video_settings"};
    CVideoSettingsFixture fixture{scratch};
};

CVideoSettingsProcess& Process()
{
    static CVideoSettingsProcess process;
    return process;
}
} // namespace

FuzzOutcome FuzzVideoSettings(const uint8_t* data, size_t size)
{
    if (size > 1u << 16)
        return FuzzOutcome::Rejected;
    const CFuzzScratch& scratch = Process().scratch;
    CVideoSettingsFixture& fixture = Process().fixture;
    if (!fixture.IsReady())
        return FuzzOutcome::Rejected;
    fixture.Reset();
    const std::string text(reinterpret_cast<const char*>(data), size);
    COrvelFilePath movie;
    CAtlStringA settings;
    const HRESULT hr = fixture.Wrap(text, movie, settings);
    if (FAILED(hr)) {
        FuzzCheck(!std::filesystem::exists(scratch.U8("doc/playingvideos/video")), "a failed wrapper left a folder");
        return FuzzOutcome::Rejected;
    }
    FuzzCheck(movie.FileExists(), "no player copy");
    CheckMadeFolder(scratch);
    CheckSettings(settings, scratch.U8("doc/videos/clip.flv"));
    return FuzzOutcome::Accepted;
}
