// The press-and-hold buttons on a clock the tests move: when a press sends
// the button's action and when it opens the menu.
#include "controls/TimedPopUpMenuButton.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A clock that moves only when the test says so.
struct FakeClock
{
    // Hands the button a callable that reads `now` each time it is asked, so moving `now` moves
    // the button's time. The callable keeps a pointer to this clock, so the clock must outlive
    // every button it is given to; `ClockedButtonTest` declares `clock` before `button` for that
    // reason.
    PressClock Get()
    {
        return [this]() { return now; };
    }
    Clock::time_point now = Clock::time_point(100s);
};

// Records where the menu would open instead of opening it.
template <class Button>
class Recording : public Button
{
public:
    // Each `clicked` signal counts as one action. The 32-by-32 frame keeps the default press point
    // (10,10) and every drag point inside the button: ten drags reach x = 21.
    Recording()
    {
        QObject::connect(this, &QAbstractButton::clicked, [this]() { ++actions; });
        this->setGeometry(0, 0, 32, 32);
    }

    // Keeps the menu and the global point instead of running the menu, so nothing is ever shown.
    // Only the plain `TimedPopUpMenuButton` in `StandAloneMenuTest` opens a real menu.
    void popUpContextMenu(QMenu* menu, const QPoint& global) override
    {
        menus.push_back(global);
        shown = menu;
    }

    int actions = 0;
    std::vector<QPoint> menus;
    QMenu* shown = nullptr;
};

void Send(QWidget& button, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // The event's own button is left for a press or release and none for a move. `buttons` is what
    // is held after the event: left during a press or drag, nothing after a release.
    QMouseEvent event(type, at, button.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(&button, &event);
}

void Press(QWidget& button, QPoint at = {10, 10})
{
    Send(button, QEvent::MouseButtonPress, at, Qt::LeftButton);
}

void Drag(QWidget& button, int times)
{
    // Each move goes one point further right, starting at x = 12, so no two moves land on the same
    // point.
    for (int i = 0; i < times; ++i)
        Send(button, QEvent::MouseMove, QPoint(12 + i, 10), Qt::LeftButton);
}

void Release(QWidget& button, QPoint at = {10, 10})
{
    Send(button, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// A button of that kind on the fake clock, with a menu to open.
template <class Button>
class ClockedButtonTest : public testing::Test
{
protected:
    // The clock is given before the menu. Members are destroyed in reverse order, so `button` goes
    // before `menu` and `clock` and never holds a pointer to a destroyed one.
    void SetUp() override
    {
        button.setClock(clock.Get());
        button.setPopUpMenu(&menu);
    }

    FakeClock clock;
    QMenu menu;
    Button button;
};

// The stand-alone button, recording its menus, and opening the real one.
using StandAloneButtonTest = ClockedButtonTest<Recording<TimedPopUpMenuButton>>;
using StandAloneMenuTest = ClockedButtonTest<TimedPopUpMenuButton>;

struct HoldCase
{
    const char* name;
    // Used by the cell test before `checkDeadline` and before any release. The stand-alone test
    // instead releases first and then calls `checkTimer`.
    std::chrono::milliseconds held; // when the button is let go (or looked at, when not let go)
    int drags;
    bool released;
    int actions;
    bool menuOpened;
};

void PrintTo(const HoldCase& c, std::ostream* out)
{
    *out << c.name;
}

// ------------------------------------------------------ the toolbar's cell

class ToolbarCellHold : public ClockedButtonTest<Recording<TimedPopUpMenuButtonCell>>,
                        public testing::WithParamInterface<HoldCase>
{};

// The cell sends nothing at the press. If the deadline is reached, it sends the action and opens
// the menu together: at 300 ms one action and one menu, with no release. Released at 299 ms, the
// release alone sends the action. Drags change neither outcome. In every case tracking and the
// pressed look have ended by the last check.
TEST_P(ToolbarCellHold, SendsTheActionAndOpensTheMenuOnlyAfterTheDelay)
{
    const HoldCase& c = GetParam();
    Press(button);
    EXPECT_TRUE(button.isDown());
    EXPECT_EQ(button.actions, 0) << "nothing is sent at the press";
    Drag(button, c.drags);
    clock.now += c.held;
    button.checkDeadline();
    if (c.released)
        Release(button);
    EXPECT_EQ(button.actions, c.actions);
    ASSERT_EQ(button.menus.size(), c.menuOpened ? 1u : 0u);
    if (c.menuOpened) {
        EXPECT_EQ(button.shown, &menu);
        EXPECT_EQ(button.menus[0], button.mapToGlobal(QPoint(10, 10))) << "at the press";
    }
    EXPECT_FALSE(button.isTracking());
    EXPECT_FALSE(button.isDown());
}

INSTANTIATE_TEST_SUITE_P(TimedPopUpMenuButtonCell, ToolbarCellHold,
                         testing::Values(HoldCase{"ReleasedBeforeTheDelay", 299ms, 0, true, 1, false},
                                         HoldCase{"HeldToTheDelay", 300ms, 0, false, 1, true},
                                         // The release after the menu opened sends nothing more.
                                         HoldCase{"HeldThenReleased", 500ms, 0, true, 1, true},
                                         HoldCase{"DraggedBeforeTheDelay", 200ms, 10, true, 1, false},
                                         HoldCase{"DraggedAndHeld", 300ms, 10, false, 1, true}),
                         [](const testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

// With no menu the deadline passes unused. The button keeps tracking after 5 s, and only the
// release sends the action.
TEST(TimedPopUpMenuButtonCell, WithoutAMenuItIsAPlainButton)
{
    FakeClock clock;
    Recording<TimedPopUpMenuButtonCell> button;
    button.setClock(clock.Get());
    Press(button);
    clock.now += 5s;
    button.checkDeadline();
    EXPECT_TRUE(button.isTracking());
    EXPECT_EQ(button.actions, 0);
    Release(button);
    EXPECT_EQ(button.actions, 1);
    EXPECT_TRUE(button.menus.empty());
}

// The delay set before `setClock` and `setPopUpMenu` still holds: 50 ms on the fake clock opens
// the menu.
TEST(TimedPopUpMenuButtonCell, ItsDelayIsAThirdOfASecondUntilChanged)
{
    FakeClock clock;
    QMenu menu;
    Recording<TimedPopUpMenuButtonCell> button;
    EXPECT_EQ(button.popUpMenuDelay(), 300ms);
    button.setPopUpMenuDelay(50ms);
    button.setClock(clock.Get());
    button.setPopUpMenu(&menu);
    Press(button);
    clock.now += 50ms;
    button.checkDeadline();
    EXPECT_EQ(button.menus.size(), 1u);
}

// The real timer brings the menu without the test's help.
TEST(TimedPopUpMenuButtonCell, ItsTimerOpensTheMenu)
{
    // No `setClock` here, so the button runs on real time. The loop pumps events for up to 5 s,
    // and the timer firing sends the action as well as opening the menu.
    QMenu menu;
    Recording<TimedPopUpMenuButtonCell> button;
    button.setPopUpMenuDelay(20ms);
    button.setPopUpMenu(&menu);
    Press(button);
    const auto until = Clock::now() + 5s;
    while (button.menus.empty() && Clock::now() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(button.menus.size(), 1u);
    EXPECT_EQ(button.actions, 1);
}

// ------------------------------------------------------ the stand-alone one

class StandAloneHold : public ClockedButtonTest<Recording<TimedPopUpMenuButton>>,
                       public testing::WithParamInterface<HoldCase>
{};

// The action goes out at the press. The release comes before `checkTimer`, so a release before the
// timer runs out stops the menu, as the 1500 ms case shows. The limits are 999 ms (no menu)
// against 1000 ms (menu), and three drags (no menu) against four (menu at once, even at 0 ms).
TEST_P(StandAloneHold, SendsTheActionAtOnceAndOpensTheMenuAfterASecondOrTheFourthDrag)
{
    const HoldCase& c = GetParam();
    Press(button);
    EXPECT_EQ(button.actions, 1) << "sent at the press";
    EXPECT_TRUE(button.isDown());
    Drag(button, c.drags);
    clock.now += c.held;
    if (c.released)
        Release(button);
    button.checkTimer();
    EXPECT_EQ(button.actions, c.actions);
    EXPECT_EQ(button.menus.size(), c.menuOpened ? 1u : 0u);
    if (c.menuOpened) {
        EXPECT_EQ(button.menus[0], button.mapToGlobal(QPoint(10, 10)));
    }
}

INSTANTIATE_TEST_SUITE_P(TimedPopUpMenuButton, StandAloneHold,
                         testing::Values(HoldCase{"ReleasedBeforeTheSecond", 500ms, 0, true, 1, false},
                                         // The timer runs out after the release: the button is no longer held.
                                         HoldCase{"ReleasedThenTheSecondPasses", 1500ms, 0, true, 1, false},
                                         HoldCase{"HeldForTheSecond", 1000ms, 0, false, 1, true},
                                         HoldCase{"HeldNotLongEnough", 999ms, 0, false, 1, false},
                                         HoldCase{"ThreeDrags", 100ms, 3, false, 1, false},
                                         HoldCase{"FourDragsOpenItAtOnce", 0ms, 4, false, 1, true},
                                         HoldCase{"FourDragsThenRelease", 100ms, 4, true, 1, true}),
                         [](const testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

// Once four drags open the real menu, the drag count sits at -1 and no timer is pending, so ten
// more drags open nothing more. Hiding the menu clears both the shown state and the pressed look.
TEST_F(StandAloneMenuTest, TheMenuOpensOnceAndItsClosingEndsTheHighlight)
{
    Press(button);
    Drag(button, 4);
    EXPECT_TRUE(button.isMenuShown());
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(button.dragCount(), -1);
    EXPECT_FALSE(button.isTimerPending());
    Drag(button, 10);
    menu.hide();
    EXPECT_FALSE(button.isMenuShown());
    EXPECT_FALSE(button.isDown());
}

// The second press, 600 ms in, sends its own action but does not restart the timer. At 600 + 400 =
// 1000 ms after the first press, the menu opens at the first press's point (5,5), not at (20,20).
TEST_F(StandAloneButtonTest, APressDuringAPendingTimerSharesIt)
{
    Press(button, {5, 5});
    Release(button);
    clock.now += 600ms;
    Press(button, {20, 20});
    EXPECT_EQ(button.actions, 2);
    // The first press's timer: a second after the first press, at its place.
    clock.now += 400ms;
    button.checkTimer();
    ASSERT_EQ(button.menus.size(), 1u);
    EXPECT_EQ(button.menus[0], button.mapToGlobal(QPoint(5, 5)));
}

} // namespace
