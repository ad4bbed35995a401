/*
 * Tests the component classes on their own, without the bus. Each test wires a component to its
 * delegates through Wired, adds listeners through one interface, fires through the other and
 * compares a log of what was heard. Together they check the listener indexes that add calls
 * return, blocking, a component left without delegates, a listener tied to an object that dies,
 * and bad indexes handed to remove, block and unblock.
 */
#include "ComponentTable.h"

#include <boost/bind/bind.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using boost::placeholders::_1;
using boost::placeholders::_2;
using boost::placeholders::_3;

// A component with its delegates attached, as its event manager leaves it.
template <class C, class D>
struct Wired
{
    Wired() { component.setDelegates(&delegates); }
    // Declared before component, so the delegates are built first and destroyed last, outliving
    // the component that points at them.
    D delegates;
    C component;
};

TEST(Component, PenEventsTravelFromHostToLibraryListeners)
{
    Wired<CPenComponent, CPenDelegates> pen;
    IPenHostComponent& host = pen.component;
    IPenLibComponent& lib = pen.component;
    std::vector<std::string> log;
    // Each signal numbers its own listeners from 0, so both this add and the pen-up add below
    // return 0.
    EXPECT_EQ(lib.addOnPenDownListener([&log](int id, float x, float y, float z, CRGBColour c, int t, CBoardIDData b) {
        log.push_back("down " + std::to_string(id) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)) + "," +
                      std::to_string(int(z)) + " " + std::to_string(c.m_nBlue) + " " + std::to_string(t) + " " +
                      std::to_string(b.m_nEventID) + "/" + std::to_string(b.m_nToolID));
    }),
              0);
    EXPECT_EQ(lib.addOnPenUpListener(
                  [&log](int id, float, float, float, CBoardIDData) { log.push_back("up " + std::to_string(id)); }),
              0);
    // The expected "1/7" shows the event id coming from the first CBoardIDData argument and the
    // tool id from the fourth.
    host.OnPenDown(4, 10.0f, 20.0f, 0.0f, CRGBColour(0, 0, 255), 3, CBoardIDData(1, 0, 1, 7));
    host.OnPenMove(4, 11.0f, 21.0f, 0.0f, CBoardIDData(2, 0, 1, 7));
    host.OnPenUp(4, 12.0f, 22.0f, 0.0f, CBoardIDData(3, 0, 1, 7));
    // No pen-move listener was added, so OnPenMove leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"down 4 10,20,0 255 3 1/7", "up 4"}));
}

TEST(Component, BothInterfacesReachTheSameSubscriptionDelegate)
{
    Wired<CDragAndDropComponent, CDragAndDropDelegates> dnd;
    IDragAndDropHostComponent& host = dnd.component;
    IDragAndDropLibComponent& lib = dnd.component;
    std::vector<std::u16string> names;
    EXPECT_EQ(host.addOnSubscribeListener([&names](int, CAtlString name) { names.emplace_back(name.GetString()); }), 0);
    // Index 1 after the host's 0 shows that both interfaces add to one signal.
    EXPECT_EQ(lib.addOnSubscribeListener([&names](int, CAtlString name) { names.emplace_back(name.GetString()); }), 1);
    lib.OnSubscribe(2, u"dragDropOver");
    // Blocks the listener added through lib. The drop is then heard once, while the over, fired
    // earlier, was heard by both.
    host.blockOnSubscribe(1);
    host.OnSubscribe(2, u"dragDropDrop");
    EXPECT_EQ(names, (std::vector<std::u16string>{u"dragDropOver", u"dragDropOver", u"dragDropDrop"}));
}

TEST(Component, WindowControlRequestsReachTheHostListeners)
{
    Wired<CWindowControlComponent, CWindowControlDelegates> window;
    IWindowControlHostComponent& host = window.component;
    IWindowControlLibComponent& lib = window.component;
    std::vector<std::string> log;
    EXPECT_EQ(host.addonMoveListener([&log](int id, int x, int y) {
        log.push_back("move " + std::to_string(id) + " " + std::to_string(x) + "," + std::to_string(y));
    }),
              0);
    EXPECT_EQ(host.addonProtectedListener([&log](int id, int x, int y, int w, int h, bool p) {
        // x + y + w + h is 1 + 2 + 3 + 4 = 10, which shows all four values arrive.
        log.push_back("protected " + std::to_string(id) + " " + std::to_string(x + y + w + h) + " " +
                      (p ? "on" : "off"));
    }),
              0);
    EXPECT_EQ(host.addshowTitleBarListener([&log](int, bool show) { log.push_back(show ? "title" : "no title"); }), 0);
    lib.onMove(5, 100, 200);
    lib.onProtected(5, 1, 2, 3, 4, true);
    lib.showTitleBar(5, false);
    // onClose has no listener here, so the log keeps three entries.
    lib.onClose(5);
    EXPECT_EQ(log, (std::vector<std::string>{"move 5 100,200", "protected 5 10 on", "no title"}));
}

TEST(Component, HostToContentWindowEventsReachTheBridgeListeners)
{
    Wired<CWindowControlComponent, CWindowControlDelegates> window;
    IWindowControlHostComponent& host = window.component;
    IWindowControlLibComponent& lib = window.component;
    std::vector<std::string> log;
    (void)lib.addsendDesktopBoundsListener([&log](int id, RectF desktop, RectF movie) {
        log.push_back("bounds " + std::to_string(id) + " " + std::to_string(int(desktop.Width)) + " " +
                      std::to_string(int(movie.Height)));
    });
    (void)lib.addsendZoomRatioListener([&log](int id, float ratio) {
        // A ratio of 1.5 is logged as 150.
        log.push_back("zoom " + std::to_string(id) + " " + std::to_string(int(ratio * 100)));
    });
    // Only the desktop width and the movie height are logged: 1024 and 240.
    host.sendDesktopBounds(1, RectF(0, 0, 1024, 768), RectF(10, 10, 320, 240));
    host.sendZoomRatio(1, 1.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"bounds 1 1024 240", "zoom 1 150"}));
}

TEST(Component, InjectionAndTextRecognitionCarryTheirArguments)
{
    Wired<CInjectionComponent, CInjectionDelegates> injection;
    tagRECT area{};
    std::u16string type, xml;
    (void)static_cast<IInjectionHostComponent&>(injection.component)
        .addInjectScreenCaptureListener([&area](int, int, int, tagRECT r) { area = r; });
    (void)static_cast<IInjectionHostComponent&>(injection.component)
        .addInjectXMLListener([&](int, int, int, CAtlString t, CAtlString x) {
            type = t.GetString();
            xml = x.GetString();
        });
    IInjectionLibComponent& lib = injection.component;
    // tagRECT holds left, top, right, bottom, so right is 3.
    lib.InjectScreenCapture(1, 0, 0, tagRECT{1, 2, 3, 4});
    lib.InjectXML(1, 5, 6, u"svg", u"<a/>");
    EXPECT_EQ(area.right, 3);
    EXPECT_EQ(type, u"svg");
    EXPECT_EQ(xml, u"<a/>");

    Wired<CTextRecognitionComponent, CTextRecognitionDelegates> recognition;
    std::vector<std::u16string> answers;
    (void)static_cast<ITextRecognitionLibComponent&>(recognition.component)
        .addonRecognizedTextListener([&answers](int, int code, int, int count, CAtlString* texts) {
            EXPECT_EQ(code, 19);
            for (int i = 0; i < count; i++)
                answers.emplace_back(texts[i].GetString());
        });
    CAtlString texts[2] = {u"hello", u"hallo"};
    // The code 19 passes through unchanged, and both texts are read through the count 2.
    static_cast<ITextRecognitionHostComponent&>(recognition.component).onRecognizedText(1, 19, 77, 2, texts);
    EXPECT_EQ(answers, (std::vector<std::u16string>{u"hello", u"hallo"}));
}

TEST(Component, SingleInterfaceComponentsFireTheirOwnListeners)
{
    Wired<CFlashCommunicationComponent, CFlashCommunicationDelegates> communication;
    std::vector<std::u16string> log;
    (void)communication.component.addFSCommandListener([&log](int, CAtlString command, CAtlString arguments) {
        log.emplace_back(FilePathText::ToU16(command) + u"|" + FilePathText::ToU16(arguments));
    });
    (void)communication.component.addSetVariableListener([&log](int, CAtlString target, CAtlString value) {
        log.emplace_back(FilePathText::ToU16(target) + u"=" + FilePathText::ToU16(value));
    });
    communication.component.FSCommand(3, u"register", u"<r/>");
    communication.component.SetVariable(3, u"pen:var", u"<x/>");

    Wired<CScriptingComponent, CScriptingDelegates> scripting;
    (void)scripting.component.addLoadScriptListener(
        [&log](CAtlString script) { log.emplace_back(FilePathText::ToU16(script)); });
    scripting.component.LoadScript(u"go()");
    // Evaluate has no listener in this test, so "ignored()" never reaches the log.
    scripting.component.Evaluate(u"ignored()");
    EXPECT_EQ(log, (std::vector<std::u16string>{u"register|<r/>", u"pen:var=<x/>", u"go()"}));
}

TEST(Component, WithoutDelegatesNothingIsConnected)
{
    // Never given delegates, unlike the Wired components.
    CMessageComponent message;
    bool called = false;
    // With no delegates the add is refused with LISTENER_NOT_CONNECTED, and the firing, removing,
    // blocking and unblocking below change nothing.
    EXPECT_EQ(message.addonSendFlashMessageListener([&called](int, CAtlString) { called = true; }),
              LISTENER_NOT_CONNECTED);
    message.onSendFlashMessage(1, u"hi");
    message.removeonSendFlashMessageListener(0);
    message.blockonSendFlashMessage(0);
    message.unblockonSendFlashMessage(0);
    EXPECT_FALSE(called);
}

// A page-side listener bound to its object, as the page layers bind theirs.
class CMoveWatcher : public boost::signals2::trackable
{
public:
    void OnMove(int id, int x, int y) { moves.push_back(id + x + y); }
    std::vector<int> moves;
};

TEST(Component, AListenerAddedThroughAnInterfaceDiesWithItsObject)
{
    Wired<CWindowControlComponent, CWindowControlDelegates> window;
    IWindowControlHostComponent& host = window.component;
    {
        CMoveWatcher watcher;
        // The test expects the signal to drop this slot once the watcher, a
        // boost::signals2::trackable bound through boost::bind, is destroyed.
        EXPECT_EQ(host.addonMoveListener(boost::bind(&CMoveWatcher::OnMove, &watcher, _1, _2, _3)), 0);
        window.component.onMove(1, 2, 3);
        // 1 + 2 + 3 = 6.
        EXPECT_EQ(watcher.moves, std::vector<int>{6});
    }
    // Firing after the watcher died must not reach it (the sanitizer build
    // would report the use of its freed storage).
    window.component.onMove(1, 2, 3);
    host.removeonMoveListener(0);
    // Index 1, not 0: removing listener 0 does not free its index for reuse.
    EXPECT_EQ(host.addonMoveListener([](int, int, int) {}), 1);
}

TEST(Component, TheDebugMessageDelegatesIgnoreBadIndexesToo)
{
    Wired<CDebugMessageComponent, CDebugMessageDelegates> debug;
    IDebugMessageHostComponent& host = debug.component;
    int alerts = 0;
    EXPECT_EQ(host.addOnAlertMessageListener([&alerts](int, CAtlString) { alerts++; }), 0);
    // Index 5 was never handed out, and -1 and LISTENER_NOT_CONNECTED belong to no listener. None
    // of these calls throws.
    EXPECT_NO_THROW(host.removeOnAlertMessageListener(5));
    EXPECT_NO_THROW(host.blockOnAlertMessage(-1));
    EXPECT_NO_THROW(host.unblockOnAlertMessage(LISTENER_NOT_CONNECTED));
    // No trace listener exists, so index 0 is out of range for that signal too.
    EXPECT_NO_THROW(host.removeOnTraceMessageListener(0));
    static_cast<IDebugMessageLibComponent&>(debug.component).OnAlertMessage(1, u"careful");
    // The alert listener survives the bad calls and hears the one alert.
    EXPECT_EQ(alerts, 1);
}

} // namespace
