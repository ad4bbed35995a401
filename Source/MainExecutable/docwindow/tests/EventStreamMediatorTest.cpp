// The input-stream mediator: its answers and state changes for every
// input in every state, the stack, the pen and selection levels, the resume
// timer, the cursor, menu tracking, and a board service that never answers.
#include "docwindow/EventStreamMediator.h"

#include "pageengine/TestSupport/FakeToolManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A board client that records what the states ask of it; unanswered, it
// waits out each question's time-out as the real client does.
class CRecordingMediationBoard : public IKDSDKClient
{
public:
    // The calls the mediator's states do not make here are recorded nowhere.
    void KDSDKAttach(CKDSDKWnd*, bool) override {}
    void KDSDKDetachWnd(CKDSDKWnd*) override {}
    void KDSDKWindowHasFocus(CKDSDKWnd*, bool) override {}
    void KDSDKWindowMoved(CKDSDKWnd*) override {}
    void SetEventHandler(IWhiteboardView*) override {}
    // Each requested mode is appended to modes as its number, so a push to the board active state
    // followed by a pop reads "21". Each request must target board -1 and carry a window.
    void KDSDKSendMouseEvents(CKDSDKWnd* window, KDSDK_MOUSE_EVENT_FLAG mode, int32_t board) override
    {
        EXPECT_EQ(board, -1) << "every board";
        EXPECT_NE(window, nullptr);
        modes += std::to_string(mode);
    }
    // Counts each question. A silent service sleeps through the full timeout and reports failure,
    // so asking on every event would make the test at the end slow.
    bool KDSDKGetCurrentBoard(int32_t timeoutMs, int32_t& board) override
    {
        ++questions;
        if (!answers) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return false;
        }
        board = currentBoard;
        return true;
    }
    // The mediator compares this count against its previous reading to decide whether a silent
    // service is worth asking again.
    uint64_t KDSDKReceivedMessageCount() override { return received; }

    // Modes requested, in order, as a string of digits.
    std::string modes;
    // When false, KDSDKGetCurrentBoard sleeps out its timeout and returns false.
    bool answers = true;
    // The board reported back; the tool set for this board decides what the hit test and mouse
    // moves do.
    int32_t currentBoard = 0;
    // Number of KDSDKGetCurrentBoard calls.
    int questions = 0;
    // Returned as the service's received-message count.
    uint64_t received = 0;
};

// Records hides as "H" and reveals as "R" in call order.
class CRecordingCursor : public IMouseCursorVisibility
{
public:
    void HideMouseCursor() override { log += "H"; }
    void RevealMouseCursor() override { log += "R"; }
    std::string log;
};

// Gives the mediator the board window record it passes to the service.
class CMediationWindow : public IEventStreamMediationWindow
{
public:
    CKDSDKWnd& KDSDKWindowRecord() override { return record; }
    CKDSDKWnd record;
};

// The three state objects the mediator can have current, as State() reads them.
enum class eState { Initial, BoardActive, SelectionActive };
// Every input the table sends: the selection tool down, the hit test, entry and exit of menu
// tracking, the SDK's mouse, contact down, up and move events, and the system's mouse events.
enum class eInput {
    SelectionToolDown,
    HitTest,
    MenuTrackingEntry,
    MenuTrackingExit,
    SDKMouseDown,
    SDKMouseUp,
    SDKMouseDrag,
    SDKMouseMoved,
    SDKDown,
    SDKUp,
    SDKMove,
    MouseDown,
    MouseMoved,
    MouseUp,
    MouseDrag
};
// Use and drop set the answer; keep leaves the one before.
enum class eAnswer { Use, Drop, Keep };

// Each test gets a fresh mediator whose services are the recorders above.
class EventStreamMediatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shared flags are static across mediators, so they are reset here to keep one test's
        // flags out of the next.
        EventStreamMediator::SharedFlags() = EventStreamMediator::tagSHARED_FLAGS();
        tagSTREAM_MEDIATION_SERVICES services;
        services.board = &board;
        services.tools = &tools;
        services.cursor = &cursor;
        // The pen is set on board 0, the board the service reports by default, so a hit test or
        // mouse move leads to the board active state unless a test changes the tool.
        tools.SetTool(0, TOOL_PEN);
        mediator = std::make_unique<EventStreamMediator>(window, services);
    }
    void TearDown() override { mediator.reset(); }

    // The state as a fresh window would reach it, the cursor shown.
    void Enter(eState state)
    {
        // Marking the cursor as shown means entering the board active state hides it, which the
        // table rows rely on.
        EventStreamMediator::SharedFlags().cursorRevealed = true;
        // The reset makes the initial state current. The board active state is then pushed over
        // it, while the selection active state is set, which empties the stack.
        mediator->resetEventStreamMediatorState();
        if (state == eState::BoardActive)
            mediator->pushState(mediator->boardActiveState());
        else if (state == eState::SelectionActive)
            mediator->setState(mediator->selectionActiveState());
        // The logs are cleared so each row sees only what its own input causes.
        board.modes.clear();
        cursor.log.clear();
    }

    // Maps the mediator's current state object back to the test's enum.
    eState State() const
    {
        if (mediator->state() == mediator->boardActiveState())
            return eState::BoardActive;
        if (mediator->state() == mediator->selectionActiveState())
            return eState::SelectionActive;
        // Any state other than the two named above must be the initial one.
        EXPECT_EQ(mediator->state(), mediator->initActiveState());
        return eState::Initial;
    }

    // Menu tracking goes through its own observe methods, and every other input through observe()
    // with the matching observation.
    void Send(eInput input)
    {
        switch (input) {
        case eInput::MenuTrackingEntry:
            mediator->observeMenuTrackingEntry();
            return;
        case eInput::MenuTrackingExit:
            mediator->observeMenuTrackingExit();
            return;
        case eInput::SelectionToolDown:
            return mediator->observe(eStreamObservation::SelectionToolDown);
        case eInput::HitTest:
            return mediator->observe(eStreamObservation::HitTest);
        case eInput::SDKMouseDown:
            return mediator->observe(eStreamObservation::SDKMouseDown);
        case eInput::SDKMouseUp:
            return mediator->observe(eStreamObservation::SDKMouseUp);
        case eInput::SDKMouseDrag:
            return mediator->observe(eStreamObservation::SDKMouseDrag);
        case eInput::SDKMouseMoved:
            return mediator->observe(eStreamObservation::SDKMouseMoved);
        case eInput::SDKDown:
            return mediator->observe(eStreamObservation::SDKDown);
        case eInput::SDKUp:
            return mediator->observe(eStreamObservation::SDKUp);
        case eInput::SDKMove:
            return mediator->observe(eStreamObservation::SDKMove);
        case eInput::MouseDown:
            return mediator->observe(eStreamObservation::MouseDown);
        case eInput::MouseMoved:
            return mediator->observe(eStreamObservation::MouseMoved);
        case eInput::MouseUp:
            return mediator->observe(eStreamObservation::MouseUp);
        case eInput::MouseDrag:
            return mediator->observe(eStreamObservation::MouseDrag);
        }
    }

    CRecordingMediationBoard board;
    CFakeToolManager tools;
    CRecordingCursor cursor;
    CMediationWindow window;
    std::unique_ptr<EventStreamMediator> mediator;
};

// One row of the table: a starting state, an input and the tool on the current board, then the
// answer, the next state, the modes requested and the cursor calls expected.
struct tagROW
{
    // The state entered through Enter before the input.
    eState state;
    // The input sent once.
    eInput input;
    // Whether the selection tool is current on the service's current
    // board.
    bool selectionTool;
    // Whether the input is left suppressed, cleared or as it was.
    eAnswer answer;
    // The state expected current after the input.
    eState next;
    // The modes asked of the service, in order ("2": board events).
    const char* modes;
    // "H" for a hide, "R" for a reveal.
    const char* cursor;
};

using S = eState;
using I = eInput;
using A = eAnswer;

// Each state's inputs with the pen tool and with the selection tool; rows
// that name one tool only hold for that one.
const tagROW kTable[] = {
    // initial
    {S::Initial, I::SelectionToolDown, false, A::Drop, S::Initial, "", ""},
    {S::Initial, I::HitTest, false, A::Drop, S::BoardActive, "2", "H"},
    {S::Initial, I::HitTest, true, A::Use, S::Initial, "", ""},
    {S::Initial, I::MenuTrackingEntry, false, A::Drop, S::Initial, "", ""},
    {S::Initial, I::MenuTrackingExit, false, A::Drop, S::Initial, "", ""},
    {S::Initial, I::SDKMouseDown, false, A::Use, S::Initial, "", ""},
    {S::Initial, I::SDKMouseUp, false, A::Use, S::Initial, "", ""},
    {S::Initial, I::SDKMouseDrag, false, A::Use, S::Initial, "", ""},
    {S::Initial, I::SDKMouseMoved, false, A::Drop, S::BoardActive, "2", "H"},
    {S::Initial, I::SDKMouseMoved, true, A::Drop, S::Initial, "", ""},
    {S::Initial, I::SDKDown, false, A::Drop, S::Initial, "", ""},
    {S::Initial, I::SDKUp, false, A::Drop, S::Initial, "", ""},
    {S::Initial, I::SDKMove, false, A::Drop, S::Initial, "", ""},
    {S::Initial, I::MouseDown, false, A::Use, S::Initial, "", ""},
    {S::Initial, I::MouseMoved, false, A::Drop, S::BoardActive, "2", "H"},
    {S::Initial, I::MouseMoved, true, A::Drop, S::Initial, "", ""},
    {S::Initial, I::MouseUp, false, A::Use, S::Initial, "", ""},
    {S::Initial, I::MouseDrag, false, A::Use, S::Initial, "", ""},
    // board active (entered by a push, so the cursor is hidden)
    {S::BoardActive, I::SelectionToolDown, false, A::Use, S::SelectionActive, "1", "R"},
    {S::BoardActive, I::HitTest, false, A::Drop, S::BoardActive, "", ""},
    {S::BoardActive, I::HitTest, true, A::Drop, S::BoardActive, "", ""},
    {S::BoardActive, I::MenuTrackingEntry, false, A::Use, S::SelectionActive, "1", "R"},
    {S::BoardActive, I::MenuTrackingExit, false, A::Use, S::BoardActive, "", ""},
    {S::BoardActive, I::SDKMouseDown, false, A::Drop, S::BoardActive, "", ""},
    {S::BoardActive, I::SDKMouseUp, false, A::Drop, S::BoardActive, "", ""},
    {S::BoardActive, I::SDKMouseDrag, false, A::Drop, S::BoardActive, "", ""},
    {S::BoardActive, I::SDKMouseMoved, false, A::Keep, S::BoardActive, "", ""},
    {S::BoardActive, I::SDKMouseMoved, true, A::Keep, S::BoardActive, "", ""},
    {S::BoardActive, I::SDKDown, false, A::Use, S::BoardActive, "", ""},
    {S::BoardActive, I::SDKUp, false, A::Use, S::BoardActive, "", ""},
    {S::BoardActive, I::SDKMove, false, A::Use, S::BoardActive, "", ""},
    {S::BoardActive, I::MouseDown, false, A::Use, S::BoardActive, "", "R"},
    {S::BoardActive, I::MouseMoved, false, A::Use, S::BoardActive, "", "R"},
    {S::BoardActive, I::MouseMoved, true, A::Use, S::BoardActive, "", "R"},
    {S::BoardActive, I::MouseUp, false, A::Use, S::BoardActive, "", ""},
    {S::BoardActive, I::MouseDrag, false, A::Use, S::BoardActive, "", "R"},
    // selection active (its level starts at 0: a down raises it, an up or
    // a menu's end brings it to 0 or below and the initial state back)
    {S::SelectionActive, I::SelectionToolDown, false, A::Drop, S::SelectionActive, "", ""},
    {S::SelectionActive, I::HitTest, false, A::Use, S::SelectionActive, "", ""},
    {S::SelectionActive, I::MenuTrackingEntry, false, A::Use, S::SelectionActive, "", ""},
    {S::SelectionActive, I::MenuTrackingExit, false, A::Use, S::Initial, "1", ""},
    {S::SelectionActive, I::SDKMouseDown, false, A::Use, S::SelectionActive, "", ""},
    {S::SelectionActive, I::SDKMouseUp, false, A::Use, S::Initial, "1", ""},
    {S::SelectionActive, I::SDKMouseDrag, false, A::Use, S::SelectionActive, "", ""},
    {S::SelectionActive, I::SDKMouseMoved, false, A::Use, S::SelectionActive, "", ""},
    {S::SelectionActive, I::SDKMouseMoved, true, A::Use, S::SelectionActive, "", ""},
    {S::SelectionActive, I::SDKDown, false, A::Drop, S::SelectionActive, "", ""},
    {S::SelectionActive, I::SDKUp, false, A::Drop, S::SelectionActive, "", ""},
    {S::SelectionActive, I::SDKMove, false, A::Drop, S::SelectionActive, "", ""},
    {S::SelectionActive, I::MouseDown, false, A::Use, S::SelectionActive, "", ""},
    {S::SelectionActive, I::MouseMoved, false, A::Use, S::SelectionActive, "", ""},
    {S::SelectionActive, I::MouseUp, false, A::Use, S::SelectionActive, "", ""},
    {S::SelectionActive, I::MouseDrag, false, A::Use, S::SelectionActive, "", ""},
};

// Each row is checked for its answer, next state, modes and cursor calls.
TEST_F(EventStreamMediatorTest, EveryInputInEveryStateAnswersAndMovesAsTheTableSays)
{
    int row = 0;
    for (const tagROW& r : kTable) {
        // Each row twice: after an input that was used and after one that
        // was dropped, so that a kept answer shows.
        for (const bool before : {false, true}) {
            // The trace names the row and the seeded answer so a failure shows which case broke.
            SCOPED_TRACE("row " + std::to_string(row) + (before ? " after a drop" : " after a use"));
            Enter(r.state);
            // The tool is set on board 0, the board the recording service reports.
            tools.SetTool(0, r.selectionTool ? TOOL_SELECT : TOOL_PEN);
            // The suppress flag is seeded before the input, so a Keep row can be told apart from a
            // Use or Drop row.
            EventStreamMediator::SharedFlags().suppressLastEvent = before;
            Send(r.input);
            // Drop expects true, Use false, and Keep the seeded value. For example, SDKMouseMoved
            // in the board active state expects true after a drop and false after a use.
            const bool expected = r.answer == A::Keep ? before : r.answer == A::Drop;
            EXPECT_EQ(mediator->shouldSuppressLastEvent(), expected);
            EXPECT_EQ(State(), r.next);
            EXPECT_EQ(board.modes, r.modes);
            EXPECT_EQ(cursor.log, r.cursor);
        }
        ++row;
    }
}

// A new mediator already has the initial state on its stack and has requested nothing, while the
// cursor flag starts as shown.
TEST_F(EventStreamMediatorTest, StartsInTheInitialStateWithItOnTheStackAndAsksNothing)
{
    EXPECT_EQ(State(), eState::Initial);
    ASSERT_EQ(mediator->stateStack().size(), 1u);
    EXPECT_EQ(mediator->stateStack()[0], mediator->initActiveState());
    EXPECT_FALSE(mediator->shouldSuppressLastEvent());
    EXPECT_TRUE(CAbstractStreamMediationState::cursorRevealed());
    EXPECT_EQ(board.modes, "");
    mediator->resetEventStreamMediatorState();
    // Construction requests no mode; the first reset requests mode 1.
    EXPECT_EQ(board.modes, "1") << "the first reset asks for mouse events";
}

// The hit test reads the tool of the board the service reports, not board 0's.
TEST_F(EventStreamMediatorTest, TheHitTestAsksTheToolOfTheServicesCurrentBoard)
{
    Enter(eState::Initial);
    // The service reports board 2 with a pen, while board 0 has the selection tool.
    board.currentBoard = 2;
    tools.SetTool(0, TOOL_SELECT);
    tools.SetTool(2, TOOL_PEN);
    mediator->observe(eStreamObservation::HitTest);
    EXPECT_EQ(State(), eState::BoardActive) << "board 2's pen, not board 0's selection tool";
    Enter(eState::Initial);
    tools.SetTool(2, TOOL_SELECT);
    mediator->observe(eStreamObservation::HitTest);
    EXPECT_EQ(State(), eState::Initial);
}

TEST_F(EventStreamMediatorTest, PushSetAndPopKeepTheStack)
{
    Enter(eState::Initial);
    // A push onto the same state stacks it without leaving it.
    mediator->pushState(mediator->initActiveState());
    EXPECT_EQ(board.modes, "");
    EXPECT_EQ(mediator->stateStack().size(), 1u);
    // Entering the board active state requests mode 2, and the pop back requests mode 1, giving
    // "21".
    mediator->pushState(mediator->boardActiveState());
    EXPECT_EQ(board.modes, "2");
    mediator->popState();
    EXPECT_EQ(State(), eState::Initial);
    EXPECT_EQ(board.modes, "21");
    // The stack now holds only the current state: a pop removes it and
    // changes nothing else; the next pop resets.
    ASSERT_EQ(mediator->stateStack().size(), 1u);
    // Popping the only entry removes it and enters nothing.
    mediator->popState();
    EXPECT_TRUE(mediator->stateStack().empty());
    EXPECT_EQ(board.modes, "21");
    // A pop on an empty stack resets to the initial state, which requests mode 1, and the stack
    // stays empty.
    mediator->popState();
    EXPECT_EQ(board.modes, "211") << "the reset enters the initial state again";
    EXPECT_TRUE(mediator->stateStack().empty());

    // A set empties the stack and enters the state even when it is current.
    mediator->pushState(mediator->boardActiveState());
    // The set enters the board active state again although it is current, adding a second "2", and
    // it empties the stack.
    mediator->setState(mediator->boardActiveState());
    EXPECT_TRUE(mediator->stateStack().empty());
    EXPECT_EQ(board.modes, "21122");
    mediator->popState();
    EXPECT_EQ(State(), eState::Initial) << "a pop on an empty stack resets";
}

// The selection level counts a down and a menu entry up by one each, and an up and a menu exit
// down by one each. The state returns to initial when the level reaches 0 or below.
TEST_F(EventStreamMediatorTest, TheSelectionLevelReturnsToInitialOnceUpsBalanceDowns)
{
    Enter(eState::SelectionActive);
    mediator->observe(eStreamObservation::SDKMouseDown);
    mediator->observeMenuTrackingEntry();
    // One SDK down plus one menu entry gives level 2, and the up that follows brings it to 1, not
    // yet 0.
    EXPECT_EQ(mediator->selectionActiveState()->selectionActivityLevel(), 2);
    mediator->observe(eStreamObservation::SDKMouseUp);
    EXPECT_EQ(State(), eState::SelectionActive);
    mediator->observeMenuTrackingExit();
    EXPECT_EQ(State(), eState::Initial);
    // Leaving resets the level, and since the state was entered by a set, the stack is empty too.
    EXPECT_EQ(mediator->selectionActiveState()->selectionActivityLevel(), 0) << "leaving resets it";
    EXPECT_TRUE(mediator->stateStack().empty());
}

TEST_F(EventStreamMediatorTest, TheResumeTimerStartsWhenTheLastContactLifts)
{
    // The short delay keeps the timer waits brief.
    mediator->setResumeDelayMilliseconds(30);
    Enter(eState::Initial);
    // With the pen on board 0, a mouse move leads from the initial state to board active.
    mediator->observe(eStreamObservation::MouseMoved);
    ASSERT_EQ(State(), eState::BoardActive);
    CBoardActiveStreamMediationState* active = mediator->boardActiveState();
    // Two contacts down and one lifted leave the pen level at 1.
    mediator->observe(eStreamObservation::SDKDown);
    mediator->observe(eStreamObservation::SDKDown);
    mediator->observe(eStreamObservation::SDKUp);
    EXPECT_EQ(active->penActivityLevel(), 1);
    EXPECT_FALSE(active->isTimerPending()) << "one contact is still down";
    // The last lift brings the pen level to 0, which starts the resume timer.
    mediator->observe(eStreamObservation::SDKUp);
    EXPECT_TRUE(active->isTimerPending());

    // A contact down before the timer fires keeps the board active.
    mediator->observe(eStreamObservation::SDKDown);
    // When the timer fires with a contact down again, the board stays active.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !active->isTimerPending(); }, 2000));
    EXPECT_EQ(State(), eState::BoardActive);

    board.modes.clear();
    // Lifting the contact starts the timer again, and this time it fires with no contact down, so
    // the state returns to initial and mode 1 is requested.
    mediator->observe(eStreamObservation::SDKUp);
    EXPECT_TRUE(QTest::qWaitFor([&] { return State() == eState::Initial; }, 2000));
    EXPECT_EQ(board.modes, "1") << "back to mouse events";
    // The board active state hid the cursor on entry, and returning to initial leaves it hidden.
    EXPECT_FALSE(CAbstractStreamMediationState::cursorRevealed()) << "leaving does not show the cursor";
}

TEST_F(EventStreamMediatorTest, AMediatorDestroyedWithItsTimerPendingIsNotCalled)
{
    // A 5 ms delay, against the 30 ms wait after destruction.
    mediator->setResumeDelayMilliseconds(5);
    Enter(eState::BoardActive);
    mediator->observe(eStreamObservation::SDKDown);
    mediator->observe(eStreamObservation::SDKUp);
    ASSERT_TRUE(mediator->boardActiveState()->isTimerPending());
    // Destroying the mediator with its timer pending must leave no callback: no mode is requested
    // afterwards.
    mediator.reset();
    QTest::qWait(30);
    EXPECT_EQ(board.modes, "");
}

// The cursor flag is shared through the static flags, so two mediators never hide or reveal it
// twice in a row.
TEST_F(EventStreamMediatorTest, HidesAndRevealsAlternateAcrossMediators)
{
    tagSTREAM_MEDIATION_SERVICES services;
    services.board = &board;
    services.tools = &tools;
    services.cursor = &cursor;
    CMediationWindow otherWindow;
    EventStreamMediator other(otherWindow, services);
    // Entering the board active state hides the cursor once, and the log is then cleared. The
    // other mediator's push finds it already hidden and logs nothing.
    Enter(eState::BoardActive);
    other.pushState(other.boardActiveState());
    mediator->observe(eStreamObservation::SDKDown);
    EXPECT_EQ(cursor.log, "") << "hidden once for both";
    // The other mediator's mouse down reveals the cursor, the first mediator's drag finds it shown
    // and logs nothing, and the other's SDK down hides it again.
    other.observe(eStreamObservation::MouseDown);
    mediator->observe(eStreamObservation::MouseDrag);
    other.observe(eStreamObservation::SDKDown);
    EXPECT_EQ(cursor.log, "RH");
}

// Menus shown while the board is active count as menu tracking, and an open submenu does not add
// another level.
TEST_F(EventStreamMediatorTest, MenusOpenedWhileTheBoardIsActiveCountOnce)
{
    Enter(eState::BoardActive);
    {
        QMenu menu;
        QMenu* sub = menu.addMenu(QStringLiteral("More"));
        sub->addAction(QStringLiteral("One"));
        // Showing the menu enters the selection active state and requests mode 1, and hiding it
        // returns to initial with a second mode 1.
        menu.show();
        EXPECT_EQ(State(), eState::SelectionActive);
        sub->show();
        sub->hide();
        EXPECT_EQ(State(), eState::SelectionActive) << "the menu is still open";
        menu.hide();
        EXPECT_EQ(State(), eState::Initial);
        EXPECT_EQ(board.modes, "11");
    }
    // With the mediator gone, menus reach nothing.
    mediator.reset();
    // Once the mediator is gone, showing and hiding a menu must not reach it.
    QMenu late;
    late.show();
    late.hide();
}

TEST_F(EventStreamMediatorTest, AServiceThatNeverAnswersIsAskedOnceUntilItSendsSomething)
{
    // The service never answers, so each question costs its full timeout.
    board.answers = false;
    // The selection tool on board 0 keeps the initial state current.
    tools.SetTool(0, TOOL_SELECT);
    Enter(eState::Initial);
    QElapsedTimer clock;
    clock.start();
    // 50 moves complete in under 1 s because only the first move asks the service.
    for (int move = 0; move < 50; ++move)
        mediator->observe(eStreamObservation::MouseMoved);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(board.questions, 1);
    // Without an answer, board 0 and its selection tool are used, so the state stays initial.
    EXPECT_EQ(State(), eState::Initial) << "board 0 without an answer";
    // A new received count means the service has sent something, so the next move asks again.
    board.received = 1;
    mediator->observe(eStreamObservation::MouseMoved);
    EXPECT_EQ(board.questions, 2) << "the service spoke since";
    board.answers = true;
    // Once the service answers, each move asks it, giving 2 + 2 = 4 questions.
    board.received = 2;
    mediator->observe(eStreamObservation::MouseMoved);
    mediator->observe(eStreamObservation::MouseMoved);
    EXPECT_EQ(board.questions, 4) << "an answering service is asked each time";
}

} // namespace
