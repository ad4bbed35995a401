// The document window's event mediation: which of the window's events count
// as made by a board pen, what the window remembers and records of them,
// and which it keeps from the page view.
#include "docwindow/WindowEventMediation.h"
#include "DocumentWindowFixture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>

#include <memory>
#include <string>

namespace {

// Returns one function-local static pen device that every tablet event built here points to. Being
// static, it outlives each event that refers to it.
const QPointingDevice* Stylus()
{
    static const QPointingDevice stylus(QStringLiteral("board pen"), 4711, QInputDevice::DeviceType::Stylus,
                                        QPointingDevice::PointerType::Pen,
                                        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    return &stylus;
}

// The kinds of event a row can send. TabletDrag and TabletHover both become TabletMove events. A
// drag holds the left button at pressure 0.5, and a hover holds no button at pressure 0.
enum class eEvent { TabletPress, TabletDrag, TabletRelease, TabletHover, MouseClick, KeyPress };
// What is sent before the row's event: nothing, a pen hover at the view centre, or a pen drag
// there.
enum class ePrelude { None, HoverInside, DragInside };
// Expected effect on the remembered board event: it becomes the row's event, it is cleared so the
// last event no longer counts as from the board, or it stays the same pointer as before.
enum class eRemembered { Yes, No, Unchanged };
// Expected recorded location: the row's own point, or whatever was recorded before the row's
// event.
enum class eRecorded { Event, Unchanged };

// Builds a heap event of the given kind at window position at, owned by the caller. The global
// position is shifted by (100, 100), so at (40, 30) gives global (140, 130).
std::unique_ptr<QEvent> MakeEvent(eEvent kind, QPointF at)
{
    const QPointF global = at + QPointF(100, 100);
    switch (kind) {
    case eEvent::TabletPress:
        // A press has the left button as both the changed button and the held button, at pressure
        // 0.5.
        return std::make_unique<QTabletEvent>(QEvent::TabletPress, Stylus(), at, global, 0.5, 0.0f, 0.0f, 0.0f, 0.0,
                                              0.0f, Qt::NoModifier, Qt::LeftButton, Qt::LeftButton);
    case eEvent::TabletDrag:
        return std::make_unique<QTabletEvent>(QEvent::TabletMove, Stylus(), at, global, 0.5, 0.0f, 0.0f, 0.0f, 0.0,
                                              0.0f, Qt::NoModifier, Qt::NoButton, Qt::LeftButton);
    case eEvent::TabletRelease:
        // A release has the left button as the changed button, holds no button, and has pressure
        // 0.
        return std::make_unique<QTabletEvent>(QEvent::TabletRelease, Stylus(), at, global, 0.0, 0.0f, 0.0f, 0.0f, 0.0,
                                              0.0f, Qt::NoModifier, Qt::LeftButton, Qt::NoButton);
    case eEvent::TabletHover:
        return std::make_unique<QTabletEvent>(QEvent::TabletMove, Stylus(), at, global, 0.0, 0.0f, 0.0f, 0.0f, 0.0,
                                              0.0f, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    case eEvent::MouseClick:
        // A plain mouse press without a device argument, unlike the tablet events above.
        return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton,
                                             Qt::NoModifier);
    case eEvent::KeyPress:
        return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    }
    // Reached only if kind holds a value outside the enumerators.
    return nullptr;
}

class WindowEventMediationTest : public DocumentWindowFixture
{
protected:
    // Each test starts from fresh shared flags and an opened window. It then takes two
    // window-relative points: inside is the page view's centre and outside is the docked widget's
    // centre.
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        // Resets the process-wide shared flags to a default-constructed value, so flags a previous
        // test left set cannot change this test's results.
        EventStreamMediator::SharedFlags() = EventStreamMediator::tagSHARED_FLAGS();
        window = OpenWindow();
        // An ASSERT in SetUp stops the test before any later line can use a null window.
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->boardLink().windowEventMediation(), nullptr);
        CWhiteboardView* view = window->getWhiteboardView();
        // mapTo turns the view's centre into window coordinates, the frame the events are later
        // sent in.
        inside = QPointF(view->mapTo(window, view->rect().center()));
        outside = QPointF(window->dockedWnd()->mapTo(window, window->dockedWnd()->rect().center()));
    }

    CDocumentWindow* window = nullptr;
    QPointF inside;
    QPointF outside;
};

// One case: the state before, the prelude, the event and its place, followed by the three expected
// outcomes.
struct tagWINDOW_ROW
{
    const char* name;
    bool boardActive;
    ePrelude prelude;
    eEvent event;
    bool atInside;
    eRemembered remembered;
    // The expected return of sendEvent. In these tests, false means the event is kept from the
    // page view.
    bool dispatched;
    eRecorded recorded;
};

// Rows expecting Unchanged use a HoverInside prelude, so a remembered event already exists for the
// comparison.
const tagWINDOW_ROW kWindowTable[] = {
    // A board press: the board-active state keeps it from every view; in
    // the initial state the hit test's push to board active drops it.
    {"press, initial", false, ePrelude::None, eEvent::TabletPress, true, eRemembered::Yes, false, eRecorded::Event},
    {"press, board", true, ePrelude::None, eEvent::TabletPress, true, eRemembered::Yes, false, eRecorded::Unchanged},
    {"drag, initial", false, ePrelude::None, eEvent::TabletDrag, true, eRemembered::Yes, true, eRecorded::Unchanged},
    {"drag, board", true, ePrelude::None, eEvent::TabletDrag, true, eRemembered::Yes, true, eRecorded::Event},
    {"release, initial", false, ePrelude::None, eEvent::TabletRelease, true, eRemembered::Yes, true,
     eRecorded::Unchanged},
    {"release where the drag was, board", true, ePrelude::DragInside, eEvent::TabletRelease, true, eRemembered::Yes,
     true, eRecorded::Event},
    {"hover inside, initial", false, ePrelude::None, eEvent::TabletHover, true, eRemembered::Yes, true,
     eRecorded::Unchanged},
    {"hover inside, board", true, ePrelude::None, eEvent::TabletHover, true, eRemembered::Yes, true,
     eRecorded::Unchanged},
    {"hover outside, initial", false, ePrelude::HoverInside, eEvent::TabletHover, false, eRemembered::Unchanged, true,
     eRecorded::Unchanged},
    {"hover outside, board", true, ePrelude::HoverInside, eEvent::TabletHover, false, eRemembered::Unchanged, true,
     eRecorded::Unchanged},
    {"press outside, board", true, ePrelude::HoverInside, eEvent::TabletPress, false, eRemembered::No, true,
     eRecorded::Unchanged},
    {"mouse click, initial", false, ePrelude::HoverInside, eEvent::MouseClick, true, eRemembered::No, true,
     eRecorded::Unchanged},
    {"mouse click, board", true, ePrelude::HoverInside, eEvent::MouseClick, true, eRemembered::No, true,
     eRecorded::Unchanged},
    {"key press, initial", false, ePrelude::HoverInside, eEvent::KeyPress, true, eRemembered::No, true,
     eRecorded::Unchanged},
    {"key press, board", true, ePrelude::HoverInside, eEvent::KeyPress, true, eRemembered::No, true,
     eRecorded::Unchanged},
};

TEST_F(WindowEventMediationTest, EachEventIsRememberedDispatchedAndRecordedAsTheRulesSay)
{
    CWindowEventMediation* mediation = window->boardLink().windowEventMediation();
    EventStreamMediator* mediator = window->boardLink().eventStreamMediator();
    for (const tagWINDOW_ROW& row : kWindowTable) {
        SCOPED_TRACE(row.name);
        // Each row starts from a reset mediator, so no row depends on the state an earlier row
        // left.
        mediator->resetEventStreamMediatorState();
        if (row.boardActive)
            mediator->pushState(mediator->boardActiveState());
        // A key press clears what an earlier row left remembered.
        std::unique_ptr<QEvent> clear = MakeEvent(eEvent::KeyPress, inside);
        // The clearing key press's own result is not checked.
        mediation->sendEvent(clear.get());
        if (row.prelude != ePrelude::None) {
            std::unique_ptr<QEvent> prelude =
                MakeEvent(row.prelude == ePrelude::HoverInside ? eEvent::TabletHover : eEvent::TabletDrag, inside);
            // The prelude itself must be dispatched, or the row would test a different starting
            // point.
            EXPECT_TRUE(mediation->sendEvent(prelude.get()));
        }
        // These snapshots are taken after the prelude, so Unchanged compares against the prelude's
        // event and location.
        const QEvent* rememberedBefore = mediation->getLastBoardOriginatingEvent();
        const QPointF recordedBefore = mediation->lastBoardOriginatingMouseLocation();
        // Every point is moved one pixel right, except after a drag prelude. A release after a
        // drag therefore lands exactly on inside, the point the drag recorded, while other events
        // land away from what the prelude left recorded.
        const QPointF at = (row.atInside ? inside : outside) + QPointF(row.prelude == ePrelude::DragInside ? 0 : 1, 0);
        std::unique_ptr<QEvent> event = MakeEvent(row.event, at);

        EXPECT_EQ(mediation->sendEvent(event.get()), row.dispatched);

        switch (row.remembered) {
        case eRemembered::Yes:
            // ASSERT is used because the next line dereferences the remembered event.
            ASSERT_TRUE(mediation->lastNSEventWasBoardOriginating());
            // Only the type is compared, not the pointer to event.
            EXPECT_EQ(mediation->getLastBoardOriginatingEvent()->type(), event->type());
            break;
        case eRemembered::No:
            EXPECT_FALSE(mediation->lastNSEventWasBoardOriginating());
            break;
        case eRemembered::Unchanged:
            EXPECT_NE(rememberedBefore, nullptr);
            EXPECT_EQ(mediation->getLastBoardOriginatingEvent(), rememberedBefore);
            break;
        }
        // The board link must report the same flag as the mediation it carries.
        EXPECT_EQ(window->boardLink().lastNSEventWasBoardOriginating(), mediation->lastNSEventWasBoardOriginating());
        // When recorded is Event, the row's event must have moved the location to at. Otherwise it
        // must equal the value snapshotted after the prelude.
        EXPECT_EQ(mediation->lastBoardOriginatingMouseLocation(),
                  row.recorded == eRecorded::Event ? at : recordedBefore);
    }
}

// Complements the table's release-after-drag row. A release 3 pixels from the dragged point is not
// dispatched, and the recorded location stays at the drag's point.
TEST_F(WindowEventMediationTest, ABoardReleaseAwayFromTheRecordedPlaceIsKeptFromTheView)
{
    CWindowEventMediation* mediation = window->boardLink().windowEventMediation();
    EventStreamMediator* mediator = window->boardLink().eventStreamMediator();
    mediator->resetEventStreamMediatorState();
    mediator->pushState(mediator->boardActiveState());
    std::unique_ptr<QEvent> drag = MakeEvent(eEvent::TabletDrag, inside);
    EXPECT_TRUE(mediation->sendEvent(drag.get()));
    std::unique_ptr<QEvent> away = MakeEvent(eEvent::TabletRelease, inside + QPointF(3, 0));
    EXPECT_FALSE(mediation->sendEvent(away.get()));
    EXPECT_EQ(mediation->lastBoardOriginatingMouseLocation(), inside);
}

// Through the window's own dispatch: what the filter consumes never reaches
// the page view, and the view reports what it gets to the window's mediator.
TEST_F(WindowEventMediationTest, TheWindowsDispatchKeepsConsumedPressesFromThePageView)
{
    // Counts tablet presses that reach the page view. It returns false, so it never consumes them
    // itself.
    struct CCounter : QObject
    {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::TabletPress)
                ++presses;
            return false;
        }
        int presses = 0;
    } counter;
    CWhiteboardView* view = window->getWhiteboardView();
    view->installEventFilter(&counter);
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    EventStreamMediator* mediator = window->boardLink().eventStreamMediator();

    mediator->resetEventStreamMediatorState();
    mediator->pushState(mediator->boardActiveState());
    std::unique_ptr<QEvent> press = MakeEvent(eEvent::TabletPress, inside);
    // Sending to the QWindow handle, not the widget, routes the press through the window's own
    // dispatch.
    QCoreApplication::sendEvent(handle, press.get());
    // In the board-active state the press must not reach the view.
    EXPECT_EQ(counter.presses, 0);

    // setState replaces the current state, unlike the pushState above.
    mediator->setState(mediator->selectionActiveState());
    std::unique_ptr<QEvent> again = MakeEvent(eEvent::TabletPress, inside);
    QCoreApplication::sendEvent(handle, again.get());
    EXPECT_EQ(counter.presses, 1) << "the selection-active state lets the press through";
    // Ends the press sequence. Its result is not checked.
    std::unique_ptr<QEvent> release = MakeEvent(eEvent::TabletRelease, inside);
    QCoreApplication::sendEvent(handle, release.get());

    // A pen hovering over the view in the initial state hands the page to
    // the board.
    mediator->resetEventStreamMediatorState();
    std::unique_ptr<QEvent> hover = MakeEvent(eEvent::TabletHover, inside);
    QCoreApplication::sendEvent(handle, hover.get());
    // The hover alone must move the mediator into the board-active state.
    EXPECT_EQ(mediator->state(), mediator->boardActiveState());
    // The filter is removed before counter goes out of scope with the test body.
    view->removeEventFilter(&counter);
}

TEST_F(WindowEventMediationTest, EveryWindowCarriesItsMediationAndAWindowGoneGetsNoTimerCall)
{
    // Built directly instead of through OpenWindow, to show a bare window still carries its
    // mediator and mediation.
    auto bare = std::make_unique<CDocumentWindow>(services);
    EventStreamMediator* mediator = bare->boardLink().eventStreamMediator();
    ASSERT_NE(mediator, nullptr);
    ASSERT_NE(bare->boardLink().windowEventMediation(), nullptr);
    // A 5 ms delay lets the timer fall well inside the 30 ms wait below.
    mediator->setResumeDelayMilliseconds(5);
    mediator->pushState(mediator->boardActiveState());
    // A down then an up observation in the board-active state leave its timer pending, which the
    // assert confirms.
    mediator->observe(eStreamObservation::SDKDown);
    mediator->observe(eStreamObservation::SDKUp);
    ASSERT_TRUE(mediator->boardActiveState()->isTimerPending());
    // Clears the log so that only lines written after this point are checked.
    board.log.clear();
    // Destroys the window while its timer is still pending.
    bare.reset();
    // qWait runs the event loop for 30 ms, longer than the delay, so a timer still alive would
    // fire here.
    QTest::qWait(30);
    for (const std::string& line : board.log)
        EXPECT_EQ(line.rfind("mouse events", 0), std::string::npos) << line;
}

} // namespace
