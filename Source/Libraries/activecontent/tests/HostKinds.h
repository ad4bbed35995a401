// The host's side of the pen, pen-tray and window-control kinds for the
// transcript player: what the host hears is written as words, and the host
// operations read their values from the transcript's text.
//
//   host OnPenDown x y z r g b thickness id pid bid tid
//   host OnPenMove x y z id pid bid tid          (OnPenUp alike)
//   host OnPenSelect r g b thickness r g b opacity id pid bid tid
//   host OnNoTool id pid bid tid                 (OnEraser alike)
//   host sendDesktopBounds x y width height x y width height
//   host sendZoomRatio ratio
//   host onEnter                                 (onLeave, onSelected, onUnselected)
//
// Heard: "EventConsumed true", "pen.OnSubscribe OnPenMove", "tray.OnSubscribe
// ...", "window.OnSubscribe ...", "onMove 10 -4", "showBorder false" ...:
// the operation and its values after the content id, flags as "true" or
// "false", separated by spaces.
#pragma once

#include "activecontent/PenComponent.h"
#include "activecontent/PenTrayComponent.h"
#include "activecontent/TestSupport/MovieTranscript.h"
#include "activecontent/WindowControlComponent.h"

#include <functional>
#include <string>
#include <vector>

namespace HostKinds {

// The numbers of a host step's text, read in the C locale; missing ones 0.
inline std::vector<double> Numbers(const CAtlString& text, size_t count)
{
    // Converts the step's text to UTF-8 before parsing. Every caller below indexes each position
    // under `count` without checking the vector's length, relying on missing numbers coming back
    // as 0.
    return StepNumbers<double>(Utf8Of(text), count);
}

// Reads four consecutive numbers starting at `at`, in transcript order, and truncates each toward
// zero by the cast. For "OnPenMove 1 2 3 4 5 6 7", Identity(n, 3) builds the id from 4 5 6 7.
inline CBoardIDData Identity(const std::vector<double>& n, size_t at)
{
    return CBoardIDData(static_cast<int>(n[at]), static_cast<int>(n[at + 1]), static_cast<int>(n[at + 2]),
                        static_cast<int>(n[at + 3]));
}

// Takes three consecutive numbers from `at` as red, green and blue, truncated toward zero. Nothing
// here limits them to 0–255.
inline CRGBColour Colour(const std::vector<double>& n, size_t at)
{
    return CRGBColour(static_cast<int>(n[at]), static_cast<int>(n[at + 1]), static_cast<int>(n[at + 2]));
}

// Flags are written as the words the transcript expects to hear, never as 1 or 0.
inline std::string Word(bool flag)
{
    return flag ? "true" : "false";
}

template <typename... Values>
std::string Words(const Values&... values)
{
    // The separator depends on whether anything has been written yet, so no space comes first and
    // words are joined by single spaces: Words("10", "-4") gives "10 -4". An empty first word
    // leaves the text empty, so the next word also gets no space. The comma fold adds the values
    // left to right.
    std::string text;
    auto add = [&](const std::string& word) { text += (text.empty() ? "" : " ") + word; };
    (add(values), ...);
    return text;
}

// Called with the operation's name, the content id and the words heard.
using Hearing = std::function<void(const std::string& operation, int contentID, const std::string& words)>;

// The subscription pair of a kind that has one, heard as "<kind>.OnSubscribe"
// and "<kind>.OnUnsubscribe".
template <class THost>
void HearSubscriptions(THost& host, const std::string& kind, const Hearing& hear)
{
    // The listeners copy `hear` and `kind`, so they stay usable after this function and the
    // caller's strings are gone. The kind prefixes the operation, as in "pen.OnSubscribe".
    host.addOnSubscribeListener(
        [hear, kind](int id, const CAtlString& name) { hear(kind + ".OnSubscribe", id, Utf8Of(name)); });
    host.addOnUnsubscribeListener(
        [hear, kind](int id, const CAtlString& name) { hear(kind + ".OnUnsubscribe", id, Utf8Of(name)); });
}

inline void ListenToPen(CTranscriptPlayer& player, const Hearing& hear)
{
    // If the pen component cannot be queried, the function returns without registering anything,
    // neither listeners nor host operations.
    CGenPtr<IPenHostComponent> pen;
    if (!pen.QueryInterface(IID_IPenHostComponent))
        return;
    pen->addEventConsumedListener([hear](int id, bool yes) { hear("EventConsumed", id, Word(yes)); });
    pen->addOnSmoothInkListener([hear](int id, bool yes) { hear("OnSmoothInk", id, Word(yes)); });
    HearSubscriptions(*pen.operator->(), "pen", hear);
    // Each operation queries the component again when it runs and does nothing if that fails.
    // OnPenDown reads 11 numbers: x y z at 0–2, colour at 3–5, thickness at 6 and the id at 7–10.
    // For "1 2 3 255 0 0 4 9 8 7 6" that is colour (255, 0, 0), thickness 4 and id 9 8 7 6.
    player.AddHostOperation("OnPenDown", [](int id, const CAtlString& text) {
        const std::vector<double> n = Numbers(text, 11);
        CGenPtr<IPenHostComponent> host;
        if (host.QueryInterface(IID_IPenHostComponent))
            host->OnPenDown(id, static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                            Colour(n, 3), static_cast<int>(n[6]), Identity(n, 7));
    });
    // One lambda serves both names, told apart by `move`, which is captured by value. The name is
    // compared as a std::string because comparing the two char pointers would compare addresses.
    for (const char* name : {"OnPenMove", "OnPenUp"}) {
        const bool move = std::string(name) == "OnPenMove";
        player.AddHostOperation(name, [move](int id, const CAtlString& text) {
            // Seven numbers: x y z at 0–2, then the four id numbers at 3–6.
            const std::vector<double> n = Numbers(text, 7);
            CGenPtr<IPenHostComponent> host;
            if (!host.QueryInterface(IID_IPenHostComponent))
                return;
            const float x = static_cast<float>(n[0]), y = static_cast<float>(n[1]), z = static_cast<float>(n[2]);
            if (move)
                host->OnPenMove(id, x, y, z, Identity(n, 3));
            else
                host->OnPenUp(id, x, y, z, Identity(n, 3));
        });
    }
}

inline void ListenToPenTray(CTranscriptPlayer& player, const Hearing& hear)
{
    CGenPtr<IPenTrayHostComponent> tray;
    if (!tray.QueryInterface(IID_IPenTrayHostComponent))
        return;
    // Apart from the subscription pair, the tray registers no listeners of its own; its side is
    // only the three operations below.
    HearSubscriptions(*tray.operator->(), "tray", hear);
    player.AddHostOperation("OnPenSelect", [](int id, const CAtlString& text) {
        // Twelve numbers: a colour at 0–2, an integer at 3, a second colour at 4–6, an integer at
        // 7 and the id at 8–11. The file's header names these r g b thickness r g b opacity.
        const std::vector<double> n = Numbers(text, 12);
        CGenPtr<IPenTrayHostComponent> host;
        if (host.QueryInterface(IID_IPenTrayHostComponent))
            host->OnPenSelect(id, Colour(n, 0), static_cast<int>(n[3]), Colour(n, 4), static_cast<int>(n[7]),
                              Identity(n, 8));
    });
    // OnNoTool and OnEraser read only the four id numbers, starting at position 0.
    player.AddHostOperation("OnNoTool", [](int id, const CAtlString& text) {
        CGenPtr<IPenTrayHostComponent> host;
        if (host.QueryInterface(IID_IPenTrayHostComponent))
            host->OnNoTool(id, Identity(Numbers(text, 4), 0));
    });
    player.AddHostOperation("OnEraser", [](int id, const CAtlString& text) {
        CGenPtr<IPenTrayHostComponent> host;
        if (host.QueryInterface(IID_IPenTrayHostComponent))
            host->OnEraser(id, Identity(Numbers(text, 4), 0));
    });
}

inline void ListenToWindowControl(CTranscriptPlayer& player, const Hearing& hear)
{
    CGenPtr<IWindowControlHostComponent> window;
    if (!window.QueryInterface(IID_IWindowControlHostComponent))
        return;
    IWindowControlHostComponent& w = *window.operator->();
    // Integers are written in decimal by std::to_string, so a move heard as (10, -4) becomes
    // "onMove 10 -4".
    const auto n = [](int value) { return std::to_string(value); };
    HearSubscriptions(w, "window", hear);
    // Each listener copies `hear` and `n` ([=]), so they outlive this call. Events without values
    // are heard with empty words.
    w.addonMoveListener([=](int id, int x, int y) { hear("onMove", id, Words(n(x), n(y))); });
    w.addonDragStartListener([=](int id) { hear("onDragStart", id, ""); });
    w.addonDragStopListener([=](int id) { hear("onDragStop", id, ""); });
    w.addonSetSizeListener([=](int id, int width, int height) { hear("onSetSize", id, Words(n(width), n(height))); });
    w.addonDragResizeStartListener([=](int id) { hear("onDragResizeStart", id, ""); });
    w.addonDragResizeStopListener([=](int id) { hear("onDragResizeStop", id, ""); });
    w.addshowTitleBarListener([=](int id, bool show) { hear("showTitleBar", id, Word(show)); });
    w.addsetTitleListener([=](int id, const CAtlString& title) { hear("setTitle", id, Utf8Of(title)); });
    w.addshowOptionsListener([=](int id, bool show) { hear("showOptions", id, Word(show)); });
    w.addshowBorderListener([=](int id, bool show) { hear("showBorder", id, Word(show)); });
    w.addonCloseListener([=](int id) { hear("onClose", id, ""); });
    w.addonMinimizeListener([=](int id) { hear("onMinimize", id, ""); });
    w.addonMaximizeListener([=](int id) { hear("onMaximize", id, ""); });
    w.addonActivateListener([=](int id) { hear("onActivate", id, ""); });
    w.addonDeactivateListener([=](int id) { hear("onDeactivate", id, ""); });
    w.addonNormalListener([=](int id) { hear("onNormal", id, ""); });
    w.addgetDesktopBoundsListener([=](int id) { hear("getDesktopBounds", id, ""); });
    w.addgetZoomRatioListener([=](int id) { hear("getZoomRatio", id, ""); });
    w.addonFullScreenListener([=](int id, bool on) { hear("onFullScreen", id, Word(on)); });
    w.addiconifyListener([=](int id, bool on) { hear("iconify", id, Word(on)); });
    w.addonTransparentListener(
        [=](int id, bool transparent, bool through) { hear("onTransparent", id, Words(Word(transparent), Word(through))); });
    w.addonTransparentColorListener([=](int id, int r, int g, int b, bool through) {
        hear("onTransparentColor", id, Words(n(r), n(g), n(b), Word(through)));
    });
    w.addonProtectedListener([=](int id, int x, int y, int width, int height, bool protect) {
        hear("onProtected", id, Words(n(x), n(y), n(width), n(height), Word(protect)));
    });
    player.AddHostOperation("sendDesktopBounds", [](int id, const CAtlString& text) {
        // Eight numbers make two RectF, each read as x y width height. The first rectangle is
        // taken from 0–3 and the second from 4–7.
        const std::vector<double> v = Numbers(text, 8);
        CGenPtr<IWindowControlHostComponent> host;
        if (host.QueryInterface(IID_IWindowControlHostComponent))
            host->sendDesktopBounds(id,
                                    RectF(static_cast<float>(v[0]), static_cast<float>(v[1]),
                                          static_cast<float>(v[2]), static_cast<float>(v[3])),
                                    RectF(static_cast<float>(v[4]), static_cast<float>(v[5]),
                                          static_cast<float>(v[6]), static_cast<float>(v[7])));
    });
    player.AddHostOperation("sendZoomRatio", [](int id, const CAtlString& text) {
        CGenPtr<IWindowControlHostComponent> host;
        if (host.QueryInterface(IID_IWindowControlHostComponent))
            host->sendZoomRatio(id, static_cast<float>(Numbers(text, 1)[0]));
    });
    using Signal = void (IWindowControlHostComponent::*)(int);
    // Pairs each operation name with a member of the component that takes only the content id.
    // These operations ignore the step's text.
    const std::pair<const char*, Signal> signals[] = {
        {"onEnter", &IWindowControlHostComponent::onEnter},
        {"onLeave", &IWindowControlHostComponent::onLeave},
        {"onSelected", &IWindowControlHostComponent::onSelected},
        {"onUnselected", &IWindowControlHostComponent::onUnselected},
    };
    for (const auto& entry : signals) {
        const Signal signal = entry.second;
        // Each lambda captures its own member pointer by value and calls it through ->* on the
        // component it queries at run time.
        player.AddHostOperation(entry.first, [signal](int id, const CAtlString&) {
            CGenPtr<IWindowControlHostComponent> host;
            if (host.QueryInterface(IID_IWindowControlHostComponent))
                (host.operator->()->*signal)(id);
        });
    }
}

} // namespace HostKinds
