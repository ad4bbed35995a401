// Seeds of the video settings target: settings texts as the working folder
// writes them for a video object (and the page file keeps them), with the
// video's own path replaced so that the seeds do not depend on the folder
// they were made in.
#include "targets/SeedInputs.h"
#include "targets/VideoSettingsFixture.h"

#include <regex>

namespace {
std::string Written(CVideoSettingsFixture& fixture, const std::string& settingsIn)
{
    COrvelFilePath movie;
    CAtlStringA settings;
    if (FAILED(fixture.Wrap(settingsIn, movie, settings)))
        return std::string();
    const std::string text(settings.GetString(), static_cast<size_t>(settings.GetLength()));
    return std::regex_replace(text, std::regex("<contentPath>[^<]*</contentPath>"),
                              "<contentPath>clip.flv</contentPath>");
}
} // namespace

void AddVideoSettingsSeeds(std::vector<SeedInput>& seeds)
{
    CFuzzScratch scratch("video_settings_seeds");
    CVideoSettingsFixture fixture(scratch);
    if (!fixture.IsReady())
        return;
    struct Case
    {
        const char* name;
        const char* settingsIn;
    };
    const Case cases[] = {
        {"defaults.xml", ""},
        {"volume.xml", "<xmlproperties><volume>80</volume></xmlproperties>"},
        {"title_and_skin.xml",
         "<xmlproperties><title>Rock &amp; roll</title><skin>otherskin.swf</skin></xmlproperties>"},
        {"empty_skin.xml", "<xmlproperties><skin></skin><autoPlay>false</autoPlay></xmlproperties>"},
    };
    for (const Case& c : cases)
        seeds.push_back({"video_settings", c.name, Written(fixture, c.settingsIn)});
}
