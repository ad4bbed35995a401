// The window-control kind: the movie's 23 window operations with their
// values read from present, missing and malformed elements; the host's six
// messages, two of them without subscription; and the bridge's handlers
// taken off when it goes.
#include "BusFixture.h"

#include "activecontent/ComponentConstants.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with the fixture's movie registering a WindowListener for object "frame" named
// "win"; the later "movie frame" and "set frame:win" script lines and Bridge(0) depend on it.
class WindowControlEventTest : public BusFixture
{
protected:
    WindowControlEventTest() { m_movie->Register("WindowListener", "frame", "win"); }

    // Fetches the bridge at the given index from the controller's window-control manager; the
    // disconnect test asserts it is non-null before using it.
    CWindowControlEvent* Bridge(size_t index)
    {
        return VevoraroRizuv::GetController()->GetWindowControlEventManager().GetBridge(index);
    }
};

// Every test here compares Replay's result with an empty string, so an empty result is the passing
// outcome and any other text describes the mismatch.
TEST_F(WindowControlEventTest, TranscriptReplays)
{
    // Restart comes before the file replay, so the transcript runs from a fresh state rather than
    // after the constructor's registration alone.
    Restart();
    EXPECT_EQ(ReplayFile("window_control.txt"), "");
}

// Pairs one movie message with the single line the host is expected to hear for it; a case with an
// empty heard text would be a message that fires an operation with no values.
struct tagOPERATION_CASE
{
    const char* message; // the root element the movie sends
    const char* heard;   // the operation and values the host hears
};

// Integers as atoi reads them (a fraction cut at its point, text after the
// digits ignored, out-of-range values at the int's limits), 0 for a missing
// or empty child; flags true only for "true" in any letter case.
const tagOPERATION_CASE kOperationCases[] = {
    {"<onMove><x>10</x><y>-4</y></onMove>", "onMove 10 -4"},
    {"<onMove><y>7</y></onMove>", "onMove 0 7"},
    {"<onMove><x>12abc</x><y>12.7</y></onMove>", "onMove 12 12"},
    {"<onMove><x/><y></y></onMove>", "onMove 0 0"},
    {"<onMove><x> +8</x><y>\t-3</y></onMove>", "onMove 8 -3"},
    {"<onMove><x>abc</x><y>--3</y></onMove>", "onMove 0 0"},
    {"<onMove><X>5</X><y><b>6</b></y></onMove>", "onMove 0 0"},
    {"<onMove><x>123456789012345678901234567890</x><y>-123456789012345678901234567890</y></onMove>",
     "onMove 2147483647 -2147483648"},
    {"<ONMOVE><x>1</x><y>2</y><x>3</x></ONMOVE>", "onMove 1 2"},
    {"<onDragStart/>", "onDragStart"},
    {"<ondragstop>ignored</ondragstop>", "onDragStop"},
    {"<onSetSize><width>640</width><height>480</height></onSetSize>", "onSetSize 640 480"},
    {"<onSetSize><width>-3</width><height>12.7</height></onSetSize>", "onSetSize -3 12"},
    {"<onSetSize><height>12abc</height></onSetSize>", "onSetSize 0 12"},
    {"<onDragResizeStart/>", "onDragResizeStart"},
    {"<onDragResizeStop/>", "onDragResizeStop"},
    {"<showTitleBar>true</showTitleBar>", "showTitleBar true"},
    {"<showTitleBar>1</showTitleBar>", "showTitleBar false"},
    {"<showTitleBar/>", "showTitleBar false"},
    {"<setTitle>Fractions &amp; decimals</setTitle>", "setTitle Fractions & decimals"},
    {"<setTitle/>", "setTitle"},
    {"<setTitle><![CDATA[<b>bold</b>]]></setTitle>", "setTitle <b>bold</b>"},
    {"<showOptions>TRUE</showOptions>", "showOptions true"},
    {"<showOptions>yes</showOptions>", "showOptions false"},
    {"<showBorder>True</showBorder>", "showBorder true"},
    {"<showBorder>truer</showBorder>", "showBorder false"},
    {"<showBorder></showBorder>", "showBorder false"},
    {"<onClose/>", "onClose"},
    {"<onMinimize/>", "onMinimize"},
    {"<onMaximize/>", "onMaximize"},
    {"<onActivate/>", "onActivate"},
    {"<onDeactivate/>", "onDeactivate"},
    {"<onNormal/>", "onNormal"},
    {"<getDesktopBounds/>", "getDesktopBounds"},
    {"<getZoomRatio/>", "getZoomRatio"},
    {"<onFullScreen>true</onFullScreen>", "onFullScreen true"},
    {"<onFullScreen>false</onFullScreen>", "onFullScreen false"},
    {"<iconify>tRuE</iconify>", "iconify true"},
    {"<iconify/>", "iconify false"},
    {"<onTransparent><transparent>true</transparent><clickthrough>TRUE</clickthrough></onTransparent>",
     "onTransparent true true"},
    {"<onTransparent><transparent>true</transparent></onTransparent>", "onTransparent true false"},
    {"<onTransparent><clickthrough>1</clickthrough></onTransparent>", "onTransparent false false"},
    {"<onTransparentColor><r>255</r><g>12abc</g><b/><clickthrough>True</clickthrough></onTransparentColor>",
     "onTransparentColor 255 12 0 true"},
    {"<onTransparentColor><r>-3</r><g>12.7</g></onTransparentColor>", "onTransparentColor -3 12 0 false"},
    {"<onProtected><x>1</x><y>2</y><width>300</width><height>200</height><protected>true</protected></onProtected>",
     "onProtected 1 2 300 200 true"},
    {"<onProtected><x>12abc</x><y>-3</y><width>12.7</width><height/></onProtected>", "onProtected 12 -3 12 0 false"},
};

TEST_F(WindowControlEventTest, TheMoviesOperationsAndTheirValues)
{
    // Each case becomes a two-line script, "movie frame <message>" then "heard <heard>", so the
    // message must reach the host as exactly that one operation.
    for (const tagOPERATION_CASE& c : kOperationCases) {
        const std::string heard = c.heard;
        // Streaming the message onto a failure names the failing case, since the loop would
        // otherwise report only the shared line.
        EXPECT_EQ(Replay(std::string("movie frame ") + c.message + "\nheard " + heard + "\n"), "") << c.message;
    }
}

TEST_F(WindowControlEventTest, OtherTextsFireNothing)
{
    // The texts cover an unclosed root, bare text without markup, host-side message names sent by
    // the movie, unknown and near-miss element names, a commented-out operation and empty input;
    // none may produce a heard line.
    for (const char* message : {"<onMove><x>1</x>", "onMove", "<sendZoomRatio/>", "<onEnter/>", "<onMoves/>",
                                "<!-- <onClose/> -->", ""}) {
        EXPECT_EQ(Replay(std::string("movie frame ") + message + "\n"), "") << message;
    }
    // Another object, and the same object from another movie.
    CMovieDouble other(m_nMovieID + 1);
    // A movie double with a different id sends a valid onClose to the same object name; the replay
    // that follows still expects nothing, so the fixture's listener ignores it.
    other.Send("frame", "<onClose/>");
    EXPECT_EQ(Replay("movie frames <onClose/>\n"), "");
}

// The bounds and the zoom ratio need no subscription; the pointer and the
// selection follow each movie's own subscriptions.
TEST_F(WindowControlEventTest, SubscriptionsAreEachMoviesOwn)
{
    // A second movie registers the same listener, object and name, so both bridges differ only in
    // their movie.
    const auto other = OtherMovie("WindowListener", "frame", "win");
    other->Send("frame", "<OnSubscribe>onEnter</OnSubscribe>");
    // Only the other movie subscribed to onEnter, so "host onEnter" for this movie yields no set
    // line, while sendZoomRatio with 2 still sends, formatted as 2.000000.
    EXPECT_EQ(Replay("heard window.OnSubscribe@8 onEnter\n"
                     "host onEnter\n"
                     "host sendZoomRatio 2\n"
                     "set frame:win <sendZoomRatio><id>32</id><zoomratio>2.000000</zoomratio></sendZoomRatio>\n"),
              "");
    // The replayed host calls targeted the fixture's movie, so the other movie must have received
    // nothing from them, its subscription notwithstanding.
    EXPECT_TRUE(other->GetAssignments().empty());
    CGenPtr<IWindowControlHostComponent> host;
    ASSERT_TRUE(host.QueryInterface(IID_IWindowControlHostComponent));
    // Calling onEnter with the other movie's id must reach that movie once and leave the fixture's
    // movie untouched.
    host->onEnter(m_nMovieID + 1);
    ASSERT_EQ(other->GetAssignments().size(), 1u);
    EXPECT_EQ(other->GetAssignments()[0].value, "<onEnter><id>23</id></onEnter>");
    EXPECT_TRUE(m_movie->GetAssignments().empty());
}

TEST_F(WindowControlEventTest, SubscribingTwiceSendsOnce)
{
    // The second subscribe, differing only in letter case, must not add a second send: onSelected
    // yields one set line, and after a single OnUnsubscribe the next onSelected yields none.
    EXPECT_EQ(Replay("movie frame <OnSubscribe>onSelected</OnSubscribe>\n"
                     "heard window.OnSubscribe onSelected\n"
                     "movie frame <OnSubscribe>onselected</OnSubscribe>\n"
                     "heard window.OnSubscribe onselected\n"
                     "host onSelected\n"
                     "set frame:win <onSelected><id>29</id></onSelected>\n"
                     "movie frame <OnUnsubscribe>onSelected</OnUnsubscribe>\n"
                     "heard window.OnUnsubscribe onSelected\n"
                     "host onSelected\n"),
              "");
}

TEST_F(WindowControlEventTest, RemovingListenersDisconnectsTheSixHandlers)
{
    CWindowControlEvent* bridge = Bridge(0);
    ASSERT_NE(bridge, nullptr);
    // The six host-side handlers: the two that need no subscription plus the four that the loop
    // below subscribes to first, so all six start connected.
    const CAtlStringA handlers[] = {WIN_SENDDESKTOPBOUNDS, WIN_SENDZOOMRATIO, WIN_ONENTER,
                                    WIN_ONLEAVE,           WIN_ONSELECTED,    WIN_ONUNSELECTED};
    for (const char* name : {"onEnter", "onLeave", "onSelected", "onUnselected"})
        m_movie->Send("frame", std::string("<OnSubscribe>") + name + "</OnSubscribe>");
    for (const CAtlStringA& handler : handlers)
        EXPECT_TRUE(bridge->IsConnected(handler)) << handler.GetString();
    // removeListeners must disconnect every one of the six, subscribed or not.
    bridge->removeListeners();
    for (const CAtlStringA& handler : handlers)
        EXPECT_FALSE(bridge->IsConnected(handler)) << handler.GetString();
    CGenPtr<IWindowControlHostComponent> host;
    ASSERT_TRUE(host.QueryInterface(IID_IWindowControlHostComponent));
    // With every handler off, neither the unsubscribed calls nor the subscribed ones may assign
    // anything to the movie.
    host->sendZoomRatio(m_nMovieID, 1);
    host->sendDesktopBounds(m_nMovieID, RectF(), RectF());
    host->onEnter(m_nMovieID);
    host->onUnselected(m_nMovieID);
    EXPECT_TRUE(m_movie->GetAssignments().empty());
    // Its movie's commands still reach it, and subscribing connects again.
    m_movie->Send("frame", "<OnSubscribe>onLeave</OnSubscribe>");
    EXPECT_TRUE(bridge->IsConnected(WIN_ONLEAVE));
    // Resubscribing reconnects only the named handler; the zoom-ratio handler, which needed no
    // subscription before, stays disconnected.
    EXPECT_FALSE(bridge->IsConnected(WIN_SENDZOOMRATIO));
}

// A bridge made and destroyed on its own leaves no handler behind: the
// host's calls for its movie then reach nobody.
TEST_F(WindowControlEventTest, ADestroyedBridgeSendsNothing)
{
    // A separate id and movie double keep this bridge's assignments apart from the fixture's, so
    // the counts below see only its traffic.
    const int movie = m_nMovieID + 3;
    CMovieDouble double3(movie);
    // The bridge is built directly rather than through a movie's registration, so its lifetime is
    // controlled by the unique_ptr alone.
    auto bridge = std::make_unique<CWindowControlEvent>(movie, u"solo", u"win", u"1");
    bridge->OnSubscribe(movie, u"onLeave");
    CGenPtr<IWindowControlHostComponent> host;
    ASSERT_TRUE(host.QueryInterface(IID_IWindowControlHostComponent));
    host->onLeave(movie);
    host->sendZoomRatio(movie, 3);
    // Two assignments before destruction: onLeave, because it was subscribed, and the zoom ratio,
    // which needs no subscription.
    EXPECT_EQ(double3.TakeAssignments().size(), 2u);
    // Destroying the bridge must remove its handlers; otherwise the three host calls below would
    // reach a freed object or still assign to the double.
    bridge.reset();
    host->onLeave(movie);
    host->sendZoomRatio(movie, 3);
    host->sendDesktopBounds(movie, RectF(), RectF());
    EXPECT_TRUE(double3.GetAssignments().empty());
}

TEST_F(WindowControlEventTest, BoundsAndRatioFormats)
{
    CGenPtr<IWindowControlHostComponent> host;
    ASSERT_TRUE(host.QueryInterface(IID_IWindowControlHostComponent));
    // The desktop bounds print with four decimals, so 0.00004f and -0.00006f show as 0.0000 and
    // -0.0001 in the movie rectangle.
    host->sendDesktopBounds(m_nMovieID, RectF(-10.5f, 2.25f, 100.125f, 0), RectF(0.00004f, -0.00006f, 1, 2));
    host->sendZoomRatio(m_nMovieID, 1.0f / 3.0f);
    const std::vector<CMovieDouble::tagASSIGNMENT> got = m_movie->TakeAssignments();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].value, "<sendDesktopBounds><id>22</id><desktop><x>-10.5000</x><y>2.2500</y>"
                            "<width>89.6250</width><height>2.2500</height></desktop><movie><left>0.0000</left>"
                            "<right>-0.0001</right><bottom>1.0000</bottom><top>1.9999</top></movie>"
                            "</sendDesktopBounds>");
    // The zoom ratio prints with six decimals, so one third becomes 0.333333, as 2 became 2.000000
    // in the subscription test.
    EXPECT_EQ(got[1].value, "<sendZoomRatio><id>32</id><zoomratio>0.333333</zoomratio></sendZoomRatio>");
}

} // namespace
