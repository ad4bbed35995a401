// Seeds of the plug-in container's targets: plug-in descriptions with movie
// names that markup would read, and a page's calls with the variables and
// saved states the host sends back, from the recorded persistence
// transcript and values that would break a script's quoting.
#include "targets/SeedInputs.h"

#include "activecontent/TestSupport/MovieTranscript.h"

void AddScriptBridgeSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back({"plugin_page", "release.txt", "Shockwave Flash 10.0 r22\nquiz one.swf"});
    seeds.push_back({"plugin_page", "beta_markup.txt", "Shockwave Flash 11.2 b202\na\"b&c<d>'e.swf"});
    seeds.push_back({"plugin_page", "unicode.txt", "Shockwave\xC2\xA0" "Flash 9.0\xE3\x80\x80r1\ncaf\xC3\xA9 \xE6\xBC\xA2 \xF0\x9F\x98\x80.swf"});

    std::vector<tagTRANSCRIPT_STEP> steps;
    std::string error;
    std::string input;
    if (ParseTranscript(ReadTranscriptFile("persistence.txt"), steps, error)) {
        for (const tagTRANSCRIPT_STEP& step : steps)
            if (step.kind == "movie")
                input += "fs " + step.name + " " + EscapeTranscriptText(step.text) + "\n";
    }
    input += "ready\nloaded\n"
             "set p:OnSetState <state level=\"1\"/>\n"
             "set p:OnSetState newer\n"
             "fire\n"
             "set a:b say \"hi\" \\\\ </script> caf\xC3\xA9 \xE6\xBC\xA2\n"
             "other a:b for the other movie\n"
             "set a:b line\\nbreak\n";
    seeds.push_back({"script_bridge", "persistence.txt", input});
    seeds.push_back({"script_bridge", "held_then_fired.txt",
                     "set p:OnSetState first\nfire\nset p:OnSetState second\nfire\n"});
}
