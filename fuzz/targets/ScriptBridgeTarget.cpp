// What a movie's page sends its player container through the script
// bridge ("fscommand" and "ready" on its window object) and the variables
// and saved states the host sends back through the same container, as
// scripts run in the page, with a second movie's container beside it.
//
// The input is one call a line:
//   "fs COMMAND ARGUMENTS"  the page's fscommand ("\n" and "\\" stand for a
//                           line break and a backslash in the arguments)
//   "ready", "loaded"       the page's ready call, the end of its loading
//   "set TARGET VALUE"      the host sets a variable of the movie
//   "other TARGET VALUE"    the same, addressed to the other movie
//   "fire"                  the bridge's timer fires
// Both texts are UTF-8, or not.
//
// Properties: every script that runs carries the target and the value
// whole, as string literals of the script; a saved state held by the bridge
// never runs after a newer one; the other movie's side hears nothing.
//
// Outcome: always Accepted.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"
#include "targets/TextUnits.h"

#include "activecontent/TestSupport/MovieDouble.h"
#include "activecontent/TestSupport/MovieFlashContainer.h"
#include "activecontent/TestSupport/MovieTranscript.h"
#include "activecontent/TestSupport/WebkitDoubles.h"
#include "activecontent/VevoraroRizuv.h"
#include "activecontent/WebkitPluginContainer.h"
#include "activecontent/WebkitScriptBridge.h"
#include "foundation/AtlStringA.h"
#include "foundation/Check.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The length of the string literal at the start of text, or 0.
int LiteralLength(const CAtlString& text, int start)
{
    if (start >= text.GetLength() || text.GetAt(start) != u'"')
        return 0;
    for (int i = start + 1; i < text.GetLength(); i++) {
        if (text.GetAt(i) == u'\\')
            i++;
        else if (text.GetAt(i) == u'"')
            return i - start + 1;
    }
    return 0;
}

// A line's text as the web view would hand it: UTF-8, or byte for unit.
CAtlString BridgeText(const std::string& text)
{
    const CAtlStringA narrow(text.data(), static_cast<int>(text.size()));
    CAtlString wide = MakeWideStringFromUTF8String(narrow);
    if (wide.IsEmpty() && !text.empty())
        wide = CAtlString(narrow);
    return wide;
}

// A web-view side that builds each variable's script as the real one does
// and reads the two literals back from it; saved states are offered to the
// bridge first, as the real side does.
class CScriptCheckingSide final : public CRecordingWebkitSide
{
public:
    CScriptCheckingSide(std::vector<std::string>& log, CWebkitScriptBridge*& bridge)
        : CRecordingWebkitSide(log), m_bridge(bridge)
    {}

    long SetVariable(int id, CAtlString target, CAtlString value) override
    {
        FuzzCheck(id == 0, "the side heard another movie's variable");
        const bool state = value.Find(u"OnSetState") >= 0;
        if (state && m_bridge != nullptr && m_bridge->OfferSavedState(id, target, value)) {
            statesRunWhenHeld = statesRun;
            return 0;
        }
        const CAtlString script = MakeSetFlashVarScript(target, value);
        const CAtlString prefix(u"try { document[\"flashplugin\"].SetFlashVar(");
        FuzzCheck(SameTextUnits(script.Left(prefix.GetLength()), prefix), "the script does not call SetFlashVar");
        const int targetLength = LiteralLength(script, prefix.GetLength());
        FuzzCheck(targetLength > 0, "the target is not one literal");
        const int valueStart = prefix.GetLength() + targetLength + 2;
        const int valueLength = LiteralLength(script, valueStart);
        FuzzCheck(valueLength > 0, "the value is not one literal");
        FuzzCheck(SameTextUnits(script.Mid(valueStart + valueLength), CAtlString(u"); } catch (e) { String(e); }")),
                  "the script goes on after the value");
        CAtlString readTarget;
        CAtlString readValue;
        FuzzCheck(ReadJavaScriptStringLiteral(script.Mid(prefix.GetLength(), targetLength), readTarget) &&
                      SameTextUnits(readTarget, target),
                  "the target's literal reads back as another text");
        FuzzCheck(ReadJavaScriptStringLiteral(script.Mid(valueStart, valueLength), readValue) &&
                      SameTextUnits(readValue, value),
                  "the value's literal reads back as another text");
        if (state)
            statesRun++;
        return 0;
    }

    int statesRun = 0;
    int statesRunWhenHeld = 0;

private:
    CWebkitScriptBridge*& m_bridge;
};

} // namespace

FuzzOutcome FuzzScriptBridge(const uint8_t* data, size_t size)
{
    CFuzzScratch scratch("script_bridge");
    FuzzCheck(scratch.IsReady(), "no scratch folder");
    VevoraroRizuv::ResetForTesting();
    VevoraroRizuv::Initialize();
    {
        std::vector<std::string> log;
        CWebkitScriptBridge* bridge = nullptr;
        CScriptCheckingSide* side = nullptr;
        const WebkitContainerMaker previous = SetWebkitContainerMaker([&](IFlashParent*) -> IWebkitInterface* {
            side = new CScriptCheckingSide(log, bridge);
            return side;
        });
        std::vector<std::string> pageLog;
        CRecordingFlashPage page(0, pageLog);
        CRecordingFlashPage otherPage(1, pageLog);
        CWebkitPluginContainer container(&page, CVevoraroRizuv::RecognizerMaker());
        CWebkitPluginContainer other(&otherPage, CVevoraroRizuv::RecognizerMaker());
        CSize movieSize{320, 240};
        FuzzCheck(container.HookupFlashControl(scratch.File("movie.swf"), movieSize, nullptr, RectF(0, 0, 320, 240)) &&
                      side != nullptr,
                  "the container did not hook up");
        SetWebkitContainerMaker(previous);
        auto timer = std::make_shared<CManualOneShotTimer::tagSTATE>();
        auto scriptBridge =
            std::make_unique<CWebkitScriptBridge>(&container, std::make_unique<CManualOneShotTimer>(timer));
        bridge = scriptBridge.get();

        std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
        std::string line;
        while (std::getline(lines, line)) {
            const size_t space = line.find(' ');
            const std::string verb = line.substr(0, space);
            const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
            const size_t second = rest.find(' ');
            const CAtlString first = BridgeText(rest.substr(0, second));
            const CAtlString tail =
                BridgeText(second == std::string::npos ? std::string() : UnescapeTranscriptText(rest.substr(second + 1)));
            if (verb == "fs") {
                bridge->FSCommand(first, tail);
            } else if (verb == "ready") {
                bridge->Ready();
            } else if (verb == "loaded") {
                bridge->PageLoaded();
            } else if (verb == "set" || verb == "other") {
                IgnoreResult(container.SetVariable(verb == "set" ? 0 : 1, first, tail), "the answer is not checked");
            } else if (verb == "fire") {
                const bool held = timer->pending != nullptr;
                const int before = side->statesRun;
                IgnoreResult(CManualOneShotTimer::Fire(*timer), "nothing may be pending");
                if (held) {
                    FuzzCheck(before == side->statesRunWhenHeld, "a state ran while an older one was still held");
                    FuzzCheck(side->statesRun == before + 1, "the held state did not run when its time came");
                }
            }
        }
        scriptBridge.reset();
        container.removeFlashListeners();
        other.removeFlashListeners();
    }
    VevoraroRizuv::ResetForTesting();
    return FuzzOutcome::Accepted;
}
