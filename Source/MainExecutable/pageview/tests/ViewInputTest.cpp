// The page view's mouse, pen and key input: what reaches the page object for
// each kind of press, drag, release and key, the drag test of the selection
// tool, and the mediator's veto.
#include "InputTestDoubles.h"
#include "ViewFixture.h"

#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageview/DragDetector.h"
#include "pageview/EventAge.h"
#include "pageview/InputMapping.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>

namespace {

// The view's event clock reads this global. It keeps its value from one test to the next, so each
// test that depends on time sets it first.
DWORD g_inputNow = 100000;
DWORD InputClock() { return g_inputNow; }

class ViewInputTest : public ViewFixture
{
protected:
    // Opens a fresh view; a table test opens one per row.
    void OpenInput(TOOL tool)
    {
        // Drops any earlier view before opening, so a table row starts from a fresh view. Stream
        // 0's tool is set before Open makes the pages.
        view.reset();
        toolManager.SetTool(0, tool);
        tools = &toolManager;
        Open(3, false, QSize(400, 300), &pages);
        ASSERT_NE(pages.last, nullptr);
        view->input().setEventClock(InputClock);
        view->input().setEventStreamMediation(&mediation);
        // Clears what Open itself caused, so Calls() holds only the input of the test.
        pages.calls.clear();
    }
    // The view goes before the page factory's logs do.
    void TearDown() override { view.reset(); }
    // Pages made later replace `last`, so this is always the page of the view opened most
    // recently.
    CInputPage* Page() { return pages.last; }
    std::vector<std::string>& Calls() { return pages.calls; }

    // Builds a mouse event at `at` in view coordinates, with its global point mapped from the
    // view. It is delivered to the view at once, with the timestamp the age test needs.
    void Send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers, ulong timestamp = 0)
    {
        QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, modifiers);
        event.setTimestamp(timestamp);
        QApplication::sendEvent(view.get(), &event);
    }
    // A press holds exactly the pressed button.
    void Press(QPointF at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        Send(QEvent::MouseButtonPress, at, button, button, modifiers);
    }
    // A release reports the released button with no buttons left held.
    void Release(QPointF at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        Send(QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
    }
    // A move with the left button held, which is a drag; the timestamp lets the age test place it
    // in time.
    void Drag(QPointF at, ulong timestamp = 0)
    {
        Send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, {}, timestamp);
    }
    // Press and release report the left button as the changed one and moves report none, all at
    // pressure 0.5. Every tablet event must be accepted, so none falls back to a synthesized mouse
    // event.
    void Tablet(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QTabletEvent event(type, &stylus, at, view->mapToGlobal(at), 0.5, 0.0f, 0.0f, 0.0f, 0.0, 0.0f,
                           Qt::NoModifier, type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton, buttons);
        QApplication::sendEvent(view.get(), &event);
        EXPECT_TRUE(event.isAccepted());
    }
    // Key events carry no modifiers; the text is the typed character, empty for keys that type
    // nothing.
    void Key(QEvent::Type type, int key, const QString& text = QString())
    {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(view.get(), &event);
    }

    CFakeToolManager toolManager;
    CInputPageFactory pages{document};
    // A pen-type stylus, passed to every tablet event built by Tablet.
    QPointingDevice stylus{QStringLiteral("stylus"), 42, QInputDevice::DeviceType::Stylus,
                           QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1, 3};
    CTestMediation mediation;
};

// ------------------------------------------------------------------ mouse rules

struct tagCLICKROW
{
    // The row's label for SCOPED_TRACE.
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    TOOL tool;
    // The page calls expected, in order, for one press and one release at (10.7, 20.2).
    std::vector<std::string> expected;
};

TEST_F(ViewInputTest, EachPressAndReleaseBecomesTheEngineCallsOfItsRule)
{
    const std::vector<tagCLICKROW> rows = {
        {"plain", Qt::LeftButton, {}, TOOL_PEN, {"OnLButtonDown 0 0x1 10,20", "OnLButtonUp 0 0x1 10,20"}},
        {"shift", Qt::LeftButton, Qt::ShiftModifier, TOOL_PEN,
         {"OnLButtonDown 0 0x5 10,20", "OnLButtonUp 0 0x5 10,20"}},
        // Command (Ctrl) is looked at by the press only.
        {"command", Qt::LeftButton, Qt::ControlModifier, TOOL_PEN,
         {"OnLButtonDown 0 0x9 10,20", "OnLButtonUp 0 0x1 10,20"}},
        // Control (Meta) alone makes a right press; its release is a left one.
        {"control", Qt::LeftButton, Qt::MetaModifier, TOOL_PEN,
         {"OnRButtonDown 0x0 10,20", "OnLButtonUp 0 0x1 10,20"}},
        {"control shift", Qt::LeftButton, Qt::MetaModifier | Qt::ShiftModifier, TOOL_PEN,
         {"OnLButtonDown 0 0x5 10,20", "OnLButtonUp 0 0x5 10,20"}},
        {"control command", Qt::LeftButton, Qt::MetaModifier | Qt::ControlModifier, TOOL_PEN,
         {"OnLButtonDown 0 0x9 10,20", "OnLButtonUp 0 0x1 10,20"}},
        {"right", Qt::RightButton, {}, TOOL_PEN, {"OnRButtonDown 0x0 10,20"}},
        {"right shift", Qt::RightButton, Qt::ShiftModifier, TOOL_PEN, {"OnRButtonDown 0x4 10,20"}},
        {"middle", Qt::MiddleButton, {}, TOOL_PEN, {}},
        // The selection tool on a place that wants no drag: a plain click.
        {"selection", Qt::LeftButton, {}, TOOL_SELECT, {"OnLButtonDown 0 0x1 10,20", "OnLButtonUp 0 0x1 10,20"}},
    };
    // Each row gets its own view. The fractional point shows up as 10,20 in every logged call, and
    // the active input stream must stay 0 whatever the row.
    for (const tagCLICKROW& row : rows) {
        SCOPED_TRACE(row.name);
        OpenInput(row.tool);
        Press(QPointF(10.7, 20.2), row.button, row.modifiers);
        Release(QPointF(10.7, 20.2), row.button, row.modifiers);
        EXPECT_EQ(Calls(), row.expected);
        EXPECT_EQ(toolManager.GetActiveInputStream(), 0);
    }
}

// A left press records its point. The right press below changes only the last event.
TEST_F(ViewInputTest, ALeftPressRemembersItsPointForTypedText)
{
    OpenInput(TOOL_PEN);
    Press(QPointF(33, 44));
    Release(QPointF(33, 44));
    EXPECT_EQ(view->input().lastClickedPoint(), CPoint(33, 44));
    // A right press moves the last event, not the text point.
    Press(QPointF(50, 60), Qt::RightButton);
    EXPECT_EQ(view->input().lastClickedPoint(), CPoint(33, 44));
    EXPECT_EQ(view->input().lastEvent().position, QPointF(50, 60));
}

// With a sheet open, a right press calls nothing on the page.
TEST_F(ViewInputTest, ARightPressWhileASheetIsOpenDoesNothing)
{
    OpenInput(TOOL_PEN);
    window.sheet = true;
    Press(QPointF(10, 20), Qt::RightButton);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ViewInputTest, ADoubleClickTakenByALayerSendsNoButtonUp)
{
    struct tagROW
    {
        const char* name;
        HRESULT answer;
        // Qt's platforms send the double click after the second press or
        // in its place.
        bool secondPress;
        std::vector<std::string> last;
    };
    // A layer taking the double click (S_OK) swallows the next release. With S_FALSE that release
    // becomes OnLButtonUp.
    const std::vector<tagROW> rows = {
        {"taken, in place of the press", S_OK, false, {"OnDoubleClick 10,20"}},
        {"taken, after the press", S_OK, true, {"OnDoubleClick 10,20"}},
        {"not taken", S_FALSE, false, {"OnDoubleClick 10,20", "OnLButtonUp 0 0x1 10,20"}},
    };
    for (const tagROW& row : rows) {
        SCOPED_TRACE(row.name);
        OpenInput(TOOL_PEN);
        Page()->doubleClickAnswer = row.answer;
        Press(QPointF(10, 20));
        Release(QPointF(10, 20));
        // Either way the second click gives exactly one OnLButtonDown: from the press when it
        // comes, otherwise from the double-click event itself.
        if (row.secondPress)
            Press(QPointF(10, 20));
        Send(QEvent::MouseButtonDblClick, QPointF(10, 20), Qt::LeftButton, Qt::LeftButton, {});
        Release(QPointF(10, 20));
        std::vector<std::string> expected = {"OnLButtonDown 0 0x1 10,20", "OnLButtonUp 0 0x1 10,20",
                                             "OnLButtonDown 0 0x1 10,20"};
        expected.insert(expected.end(), row.last.begin(), row.last.end());
        EXPECT_EQ(Calls(), expected);
    }
}

// A double click within the pending link's time clears it. When the timer fires, no link reaches
// the document.
TEST_F(ViewInputTest, ADoubleClickCancelsAPendingLink)
{
    OpenInput(TOOL_SELECT);
    view->links().activateHyperlinkOnTimer(CAtlString(u"http://example.invalid/"));
    EXPECT_TRUE(view->links().hyperlinkPending());
    Press(QPointF(10, 20));
    Release(QPointF(10, 20));
    Send(QEvent::MouseButtonDblClick, QPointF(10, 20), Qt::LeftButton, Qt::LeftButton, {});
    Release(QPointF(10, 20));
    EXPECT_FALSE(view->links().hyperlinkPending());
    // The timer then follows nothing.
    view->links().scheduledHyperlinkTimer();
    EXPECT_TRUE(document->links.empty());
}

// With no second click, the timer follows the link once and clears the pending state.
TEST_F(ViewInputTest, APendingLinkIsFollowedWhenNoSecondClickCame)
{
    OpenInput(TOOL_SELECT);
    view->links().activateHyperlinkOnTimer(CAtlString(u"page://nowhere"));
    view->links().scheduledHyperlinkTimer();
    EXPECT_FALSE(view->links().hyperlinkPending());
    EXPECT_EQ(document->links, std::vector<std::string>{"page://nowhere"});
}

// Only the left-button drag keeps Shift in its flags. A move with the right button and Ctrl logs
// the same flags as a plain move.
TEST_F(ViewInputTest, DragsCarryTheLeftButtonAndMovesCarryNothing)
{
    OpenInput(TOOL_SELECT);
    Send(QEvent::MouseMove, QPointF(5, 6), Qt::NoButton, Qt::NoButton, {});
    Send(QEvent::MouseMove, QPointF(7, 8), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    Send(QEvent::MouseMove, QPointF(9, 10), Qt::NoButton, Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OnMouseMove 0 0x0 5,6", "OnMouseMove 0 0x5 7,8",
                                                 "OnMouseMove 0 0x0 9,10"}));
}

// With the mediator suppressing, only the button-less move is dropped. The mediator still observes
// all four events, the dropped one included.
TEST_F(ViewInputTest, AMoveTheMediatorSuppressesIsDropped)
{
    OpenInput(TOOL_PEN);
    mediation.suppress = true;
    Send(QEvent::MouseMove, QPointF(5, 6), Qt::NoButton, Qt::NoButton, {});
    EXPECT_TRUE(Calls().empty());
    // Press, drag and release of the real mouse are never dropped.
    Press(QPointF(10, 20));
    Drag(QPointF(11, 21));
    Release(QPointF(11, 21));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OnLButtonDown 0 0x1 10,20", "OnMouseMove 0 0x1 11,21",
                                                 "OnLButtonUp 0 0x1 11,21"}));
    EXPECT_EQ(mediation.observed,
              (std::vector<eStreamObservation>{eStreamObservation::MouseMoved, eStreamObservation::MouseDown,
                                               eStreamObservation::MouseDrag, eStreamObservation::MouseUp}));
}

// ------------------------------------------------------------------ pen input

TEST_F(ViewInputTest, ASuppressedPenPressLeavesTheLastEventAndPointAlone)
{
    // The suppressed pen press reaches nothing: the point and last event stay those of the mouse
    // click at (33,44), and the last event stays marked as not from the board.
    OpenInput(TOOL_PEN);
    Press(QPointF(33, 44));
    Release(QPointF(33, 44));
    Calls().clear();
    mediation.suppress = true;
    Tablet(QEvent::TabletPress, QPointF(100.5, 120.25), Qt::LeftButton);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(view->input().lastClickedPoint(), CPoint(33, 44));
    EXPECT_EQ(view->input().lastEvent().position, QPointF(33, 44));
    EXPECT_FALSE(view->input().lastEvent().boardOriginating);
}

// Each of the six tablet events gives exactly one engine call. The logged points are truncated,
// for example 100.75+2.5 = 103.25 logs as 103.
TEST_F(ViewInputTest, APenStrokeReachesTheEngineOnceWithSubPixelPositions)
{
    OpenInput(TOOL_PEN);
    Tablet(QEvent::TabletPress, QPointF(100.75, 50.5), Qt::LeftButton);
    for (int i = 1; i <= 4; i++)
        Tablet(QEvent::TabletMove, QPointF(100.75 + i * 2.5, 50.5 + i), Qt::LeftButton);
    Tablet(QEvent::TabletRelease, QPointF(111.25, 54.5), Qt::NoButton);
    // Runs any posted events before the comparison, so a call delivered late still appears in
    // Calls().
    QCoreApplication::processEvents();
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "OnLButtonDown 0 0x1 100,50", "OnMouseMove 0 0x1 103,51", "OnMouseMove 0 0x1 105,52",
                           "OnMouseMove 0 0x1 108,53", "OnMouseMove 0 0x1 110,54", "OnLButtonUp 0 0x1 111,54"}));
    // The page object has the pen's positions as they came, fractions and
    // all; the whole pixels above are for what tests in whole pixels.
    EXPECT_EQ(Page()->exact, (std::vector<std::string>{"100.75,50.5", "103.25,51.5", "105.75,52.5", "108.25,53.5",
                                                       "110.75,54.5", "111.25,54.5"}));
    // The pen press becomes the last event; its position keeps the fraction.
    EXPECT_TRUE(view->input().lastEvent().boardOriginating);
    EXPECT_EQ(view->input().lastEvent().position, QPointF(100.75, 50.5));
    // The pen's events went through the board relays.
    EXPECT_EQ(mediation.observed.front(), eStreamObservation::HitTest);
    EXPECT_EQ(mediation.observed[1], eStreamObservation::SDKMouseDown);
}

// With the clock at 100000, the stamp 99960 is 40 ms old and 100000 is 0 ms old. The press itself
// adds no age, so four moves give four ages.
TEST_F(ViewInputTest, TheAgeOfAMoveComesFromTheInjectedClock)
{
    OpenInput(TOOL_PEN);
    g_inputNow = 100000;
    Press(QPointF(10, 10));
    Drag(QPointF(12, 12), 99960);
    Drag(QPointF(14, 14), 100000);
    // A timestamp in the future, and one far older than any event.
    Drag(QPointF(16, 16), 100500);
    Drag(QPointF(18, 18), 10);
    // The future stamp 100500 and the stamp 10, which is further back than kLongestEventAge, both
    // give 0, as EventAgeTest sets out.
    EXPECT_EQ(Page()->ages, (std::vector<DWORD>{40, 0, 0, 0}));
}

TEST(EventAgeTest, TheAgeIsTheClockLessTheStampWithinBounds)
{
    // The age is the clock minus the stamp: 1000 - 990 = 10. A stamp at or after the clock gives
    // 0.
    EXPECT_EQ(EventAgeInMilliseconds(1000, 990), 10u);
    EXPECT_EQ(EventAgeInMilliseconds(1000, 1000), 0u);
    EXPECT_EQ(EventAgeInMilliseconds(1000, 1001), 0u);
    // kLongestEventAge itself is still kept. One millisecond more counts as an unusable stamp and
    // gives 0.
    EXPECT_EQ(EventAgeInMilliseconds(20000, 20000 - kLongestEventAge), kLongestEventAge);
    EXPECT_EQ(EventAgeInMilliseconds(20000, 20000 - kLongestEventAge - 1), 0u);
    // Across the 32-bit wrap of the clock.
    EXPECT_EQ(EventAgeInMilliseconds(5, 0xFFFFFFFBul), 10u);
}

// ------------------------------------------------------------------ drag test

TEST(DragDetectorTest, AReleaseIsAClickOnlyWhenSoonAndNear)
{
    struct tagROW
    {
        DWORD elapsed;
        double dx;
        double dy;
        eDragDetect expected;
    };
    // Up to 300 ms and under 6 pixels on each axis is a click, so 5.9 still counts but 6 in either
    // direction does not. Reaching 301 ms is a drag even without moving.
    const std::vector<tagROW> rows = {
        {0, 0, 0, eDragDetect::Click},
        {300, 0, 0, eDragDetect::Click},
        {301, 0, 0, eDragDetect::Drag},
        {100, 5, 0, eDragDetect::Click},
        {100, 5.9, -5.9, eDragDetect::Click},
        {100, 6, 0, eDragDetect::Drag},
        {100, -6, 0, eDragDetect::Drag},
        {100, 0, 5, eDragDetect::Click},
        {100, 0, 6, eDragDetect::Drag},
        {100, 0, -6, eDragDetect::Drag},
    };
    // Each row is checked both through the free classifier and through a detector started at
    // (100,100) at time 1000. After a release the detector is never pending.
    for (const tagROW& row : rows) {
        SCOPED_TRACE(std::to_string(row.elapsed) + " " + std::to_string(row.dx) + " " + std::to_string(row.dy));
        EXPECT_EQ(ClassifyDragRelease(row.elapsed, row.dx, row.dy), row.expected);
        CDragDetector detector;
        detector.Start(QPointF(100, 100), 1000);
        EXPECT_EQ(detector.Release(QPointF(100 + row.dx, 100 + row.dy), 1000 + row.elapsed), row.expected);
        EXPECT_FALSE(detector.IsPending());
    }
}

TEST(DragDetectorTest, HoldingTheButtonPastTheTimeIsADrag)
{
    CDragDetector detector;
    // The start is 256 ms before the 32-bit clock wraps, so both polls pass wrapped times. The 300
    // ms test must still measure the difference correctly.
    detector.Start(QPointF(0, 0), 0xFFFFFF00u);
    EXPECT_EQ(detector.Poll(0xFFFFFF00u + 300), eDragDetect::Undecided);
    EXPECT_TRUE(detector.IsPending());
    // The clock wraps in between.
    EXPECT_EQ(detector.Poll(0xFFFFFF00u + 301), eDragDetect::Drag);
    EXPECT_FALSE(detector.IsPending());
    // Once the drag is decided, a later release has nothing left to decide.
    EXPECT_EQ(detector.Release(QPointF(0, 0), 0), eDragDetect::Undecided);
}

TEST_F(ViewInputTest, ASelectionPressOnAnObjectWaitsForTheDragTest)
{
    struct tagROW
    {
        const char* name;
        DWORD releaseAfter;
        QPointF release;
        std::vector<std::string> expected;
    };
    // The press and the move are held back until the release decides. A click replays them as a
    // plain down, while 6 px of movement or 301 ms replays them as a drag start.
    const std::vector<tagROW> rows = {
        {"click", 100, QPointF(105, 100),
         {"OnLButtonDown 0 0x1 100,100", "OnMouseMove 0 0x1 103,100", "OnLButtonUp 0 0x1 105,100"}},
        {"moved away", 100, QPointF(100, 106),
         {"OnLButtonDragStart 0 0x1 100,100", "OnMouseMove 0 0x1 103,100", "OnLButtonUp 0 0x1 100,106"}},
        {"held", 301, QPointF(100, 100),
         {"OnLButtonDragStart 0 0x1 100,100", "OnMouseMove 0 0x1 103,100", "OnLButtonUp 0 0x1 100,100"}},
    };
    for (const tagROW& row : rows) {
        SCOPED_TRACE(row.name);
        OpenInput(TOOL_SELECT);
        // The page asks for a drag test, so the press starts the detector instead of reaching the
        // page.
        Page()->wantDrag = true;
        g_inputNow = 5000;
        Press(QPointF(100, 100));
        EXPECT_TRUE(view->input().isDetectingDrag());
        EXPECT_TRUE(Calls().empty());
        // What comes meanwhile waits for the answer.
        Drag(QPointF(103, 100));
        EXPECT_TRUE(Calls().empty());
        g_inputNow += row.releaseAfter;
        Release(row.release);
        EXPECT_FALSE(view->input().isDetectingDrag());
        EXPECT_EQ(Calls(), row.expected);
    }
}

// At exactly 300 ms the timer still waits. At 301 it starts the drag, records the view's window as
// the drag source and ends detecting.
TEST_F(ViewInputTest, TheDragTestTimerStartsTheDragOnceTheTimeIsUp)
{
    OpenInput(TOOL_SELECT);
    Page()->wantDrag = true;
    g_inputNow = 5000;
    Press(QPointF(100, 100));
    g_inputNow += 300;
    view->input().dragDetectTimerFired();
    EXPECT_TRUE(view->input().isDetectingDrag());
    g_inputNow += 1;
    view->input().dragDetectTimerFired();
    EXPECT_FALSE(view->input().isDetectingDrag());
    EXPECT_EQ(Calls(), std::vector<std::string>{"OnLButtonDragStart 0 0x1 100,100"});
    EXPECT_EQ(gDraggingSourceWindow, view->window());
}

// ------------------------------------------------------------------ keys

TEST_F(ViewInputTest, KeyUpOfTheKeysTheViewHandlesNeverReachesThePage)
{
    // The six keys are pressed first, because a release only reaches the page after a press that
    // came through the view. Their releases still reach nothing, while the releases of 'a' and
    // Left become OnKeyUp.
    OpenInput(TOOL_PEN);
    const std::vector<int> keys = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Home,
                                   Qt::Key_End,       Qt::Key_PageUp, Qt::Key_PageDown};
    for (int key : keys)
        Key(QEvent::KeyPress, key);
    Key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"));
    Key(QEvent::KeyPress, Qt::Key_Left);
    Calls().clear();
    for (int key : keys)
        Key(QEvent::KeyRelease, key);
    EXPECT_TRUE(Calls().empty());
    Key(QEvent::KeyRelease, Qt::Key_A, QStringLiteral("a"));
    Key(QEvent::KeyRelease, Qt::Key_Left);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OnKeyUp 0x61 0x0", "OnKeyUp 0xf702 0x0"}));
}

TEST_F(ViewInputTest, AReleaseWhosePressWentElsewhereDoesNothing)
{
    // A menu's shortcut (Ctrl+Right, Next Page) takes the press; the
    // release still comes to the view, and must not turn the page again.
    OpenInput(TOOL_PEN);
    // Releases with no press seen by the view are dropped, as for the Ctrl+Right shortcut
    // described above.
    Key(QEvent::KeyRelease, Qt::Key_Right);
    Key(QEvent::KeyRelease, Qt::Key_A, QStringLiteral("a"));
    EXPECT_TRUE(Calls().empty());
    // Each press gives one release; a second release of it does nothing.
    Key(QEvent::KeyPress, Qt::Key_Right);
    Calls().clear();
    Key(QEvent::KeyRelease, Qt::Key_Right);
    Key(QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(Calls(), std::vector<std::string>{"OnKeyUp 0xf703 0x0"});
}

// With S_FALSE, a Backspace typing 0x08 finds nothing to delete and inserts 0x8 at the last click,
// (33,44).
TEST_F(ViewInputTest, DeleteWithNothingToDeleteStepsBackAtTheLastClick)
{
    OpenInput(TOOL_PEN);
    Press(QPointF(33, 44));
    Release(QPointF(33, 44));
    Page()->deleteAnswer = S_FALSE;
    Calls().clear();
    // The key above Return is the Delete of the page (0x7F).
    Key(QEvent::KeyPress, Qt::Key_Backspace, QStringLiteral("\x08"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OnDelete", "OnInsertChar 33,44 0x8"}));
    Calls().clear();
    // Backspace (0x08 itself) and Forward Delete with nothing to delete do
    // nothing more.
    Key(QEvent::KeyPress, Qt::Key_unknown, QStringLiteral("\x08"));
    Key(QEvent::KeyPress, Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OnDelete", "OnDelete"}));
}

// With an item selected, the delete is followed by the key itself as OnKeyDown.
TEST_F(ViewInputTest, DeletingASelectionGoesOnToTheKeyDown)
{
    OpenInput(TOOL_SELECT);
    Page()->selected = 1;
    Key(QEvent::KeyPress, Qt::Key_Delete);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OnDelete", "OnKeyDown 0xf728 0x0"}));
}

TEST_F(ViewInputTest, DeleteDeletesNothingWithFlashOrALockedSelection)
{
    // With Flash, only the first call reaches OnDelete. A locked selection makes Forward Delete
    // call nothing, and both still return S_OK.
    OpenInput(TOOL_SELECT);
    Page()->selected = 1;
    Page()->flash = true;
    EXPECT_EQ(view->clipboard().DoDelete(kCharDelete), S_OK);
    // Forward Delete is not the Flash object's.
    EXPECT_EQ(view->clipboard().DoDelete(kCharForwardDelete), S_OK);
    EXPECT_EQ(Calls(), std::vector<std::string>{"OnDelete"});
    Calls().clear();
    Page()->flash = false;
    Page()->locked = true;
    EXPECT_EQ(view->clipboard().DoDelete(kCharForwardDelete), S_OK);
    EXPECT_TRUE(Calls().empty());
    // Through the key: nothing deleted, and the key goes on to the page.
    Page()->flash = true;
    Page()->locked = false;
    // With Flash and no lock, Backspace deletes nothing and reaches the page only as OnKeyDown.
    Key(QEvent::KeyPress, Qt::Key_Backspace);
    EXPECT_EQ(Calls(), std::vector<std::string>{"OnKeyDown 0x7f 0x0"});
}

TEST_F(ViewInputTest, CloneAsksThePage)
{
    OpenInput(TOOL_SELECT);
    // DoClone hands the clone to the page and passes its result back.
    EXPECT_EQ(view->clipboard().DoClone(), S_OK);
    EXPECT_EQ(Calls(), std::vector<std::string>{"OnClone"});
}

TEST_F(ViewInputTest, PageKeysTurnPages)
{
    // The view opens three pages. PageDown, End, PageUp and Home move between them, from 1 to 2,
    // 3, 2 and back to 1.
    OpenInput(TOOL_PEN);
    auto current = [&] { return document->NumberOf(State()->GetCurrentPage()); };
    ASSERT_EQ(current(), 1);
    Key(QEvent::KeyPress, Qt::Key_PageDown);
    EXPECT_EQ(current(), 2);
    Key(QEvent::KeyPress, Qt::Key_End);
    EXPECT_EQ(current(), 3);
    Key(QEvent::KeyPress, Qt::Key_PageUp);
    EXPECT_EQ(current(), 2);
    Key(QEvent::KeyPress, Qt::Key_Home);
    EXPECT_EQ(current(), 1);
    // None of them reaches the page as a key.
    for (const std::string& call : pages.calls)
        EXPECT_EQ(call.rfind("OnKey", 0), std::string::npos) << call;
}

// With nothing selected, a typed 'x' is inserted at the last click (7,9) and then also sent as a
// key down. With 2 items selected, only the key down is sent.
TEST_F(ViewInputTest, TypedTextGoesToTheLastClickWhenNothingIsSelected)
{
    OpenInput(TOOL_PEN);
    Press(QPointF(7, 9));
    Release(QPointF(7, 9));
    Calls().clear();
    Key(QEvent::KeyPress, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OnInsertChar 7,9 0x78", "OnKeyDown 0x78 0x0"}));
    Calls().clear();
    Page()->selected = 2;
    Key(QEvent::KeyPress, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(Calls(), std::vector<std::string>{"OnKeyDown 0x78 0x0"});
}

TEST(InputMappingTest, DropActionsAndOperationsMapBothWays)
{
    // Mask bit 0x1 maps to Copy and 0x10 to Move, and an empty mask maps to Ignore.
    EXPECT_EQ(DropActionsFromOperationMask(0x11), Qt::CopyAction | Qt::MoveAction);
    EXPECT_EQ(DropActionsFromOperationMask(0x1), Qt::DropActions(Qt::CopyAction));
    EXPECT_EQ(DropActionsFromOperationMask(0), Qt::DropActions(Qt::IgnoreAction));
    // Link has no bit of its own, so it drops out of the mask.
    EXPECT_EQ(OperationMaskFromDropActions(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction), 0x11u);
    EXPECT_EQ(OperationMaskFromDropActions(Qt::MoveAction), 0x10u);
    EXPECT_EQ(DropActionFromOperation(0x10), Qt::MoveAction);
    // A single operation that has both bits is not one action, so it maps to Ignore.
    EXPECT_EQ(DropActionFromOperation(0x11), Qt::IgnoreAction);
}

} // namespace
