// EventStreamMediator: decides, for one document window, whether the
// board's own contact stream or the mouse events the system makes for the
// same contacts drive the page view, so that a board contact acts once. It
// is a state machine of three states (initial, board active, selection
// active) with a stack of states to return to: the page view reports every
// input, the current state answers whether to drop it, tells the board's
// service which kind of input the window wants and hides the mouse cursor
// while the board drives the view. Main thread only.
#pragma once

#include "docwindow/BoardServiceClient.h"
#include "pageview/EventStreamMediation.h"
#include "shell/NonCopyable.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

class IToolManager;
class QTimer;

// What the states need of their window.
class IEventStreamMediationWindow
{
public:
    virtual ~IEventStreamMediationWindow() = default;
    // The record the window registered with the board's service.
    virtual CKDSDKWnd& KDSDKWindowRecord() = 0;
};

// The application's services the states use; none owned, any may be none.
struct tagSTREAM_MEDIATION_SERVICES
{
    IKDSDKClient* board = nullptr;
    IToolManager* tools = nullptr;
    IMouseCursorVisibility* cursor = nullptr;
};

class EventStreamMediator;

class CAbstractStreamMediationState : private CNonCopyable
{
public:
    // The state's column of the mediator's table of inputs.
    enum class eColumn { Initial, BoardActive, SelectionActive };

    CAbstractStreamMediationState(IEventStreamMediationWindow& parentDocument, EventStreamMediator& mediator,
                                  const char* name, eColumn column)
        : m_parentDocument(parentDocument), m_mediator(mediator), m_name(name), m_column(column)
    {}
    virtual ~CAbstractStreamMediationState() = default;

    // Each answers the input as the mediator's table says for this state.
    void observe(eStreamObservation observation);
    void observeMenuTrackingEntry();
    void observeMenuTrackingExit();
    // What entering the state does, and what leaving it does.
    virtual void switchToExpectedEventType() = 0;
    virtual void departingActions() {}
    virtual void resetEventStreamMediatorState();

    void switchToBoardEvents();
    void switchToMouseEvents();
    bool shouldSuppressLastEvent() const;
    void setShouldSuppressLastEvent(bool suppress);
    bool isSelectionToolActiveOnAnyBoard();
    static bool cursorRevealed();
    void revealMouseCursor();
    void hideMouseCursor();
    const char* name() const { return m_name; }
    eColumn column() const { return m_column; }

protected:
    void drop() { setShouldSuppressLastEvent(true); }
    void use() { setShouldSuppressLastEvent(false); }

    IEventStreamMediationWindow& m_parentDocument;
    EventStreamMediator& m_mediator;

private:
    void SendMouseEvents(KDSDK_MOUSE_EVENT_FLAG mode);
    // The table's row: the page view's reports, then the start and the end
    // of menu tracking.
    void Answer(size_t row);

    const char* m_name;
    eColumn m_column;
};

class CInitialStreamMediationState : public CAbstractStreamMediationState
{
public:
    CInitialStreamMediationState(IEventStreamMediationWindow& window, EventStreamMediator& mediator)
        : CAbstractStreamMediationState(window, mediator, "initial", eColumn::Initial)
    {}
    void switchToExpectedEventType() override { switchToMouseEvents(); }
};

class CBoardActiveStreamMediationState : public CAbstractStreamMediationState
{
public:
    CBoardActiveStreamMediationState(IEventStreamMediationWindow& window, EventStreamMediator& mediator);
    ~CBoardActiveStreamMediationState() override;
    void switchToExpectedEventType() override;
    void departingActions() override { resetEventStreamMediatorState(); }
    void resetEventStreamMediatorState() override;

    int32_t penActivityLevel() const { return m_penActivityLevel; }
    bool isTimerPending() const;
    // The resume timer fired.
    void resumePreviousState();
    void incrementPenActivityLevel();
    void decrementPenActivityLevel();

private:
    void resetTimer();

    int32_t m_penActivityLevel = 0;
    // Owned; a child of nothing, so that it dies with this state and can
    // never fire into a destroyed mediator.
    std::unique_ptr<QTimer> m_lastTimer;
};

class CSelectionActiveStreamMediationState : public CAbstractStreamMediationState
{
public:
    CSelectionActiveStreamMediationState(IEventStreamMediationWindow& window, EventStreamMediator& mediator)
        : CAbstractStreamMediationState(window, mediator, "selection active", eColumn::SelectionActive)
    {}
    void switchToExpectedEventType() override { switchToMouseEvents(); }
    void departingActions() override { resetEventStreamMediatorState(); }
    void resetEventStreamMediatorState() override;

    int32_t selectionActivityLevel() const { return m_selectionActivityLevel; }
    void incrementSelectionActivityLevel() { ++m_selectionActivityLevel; }
    void decrementSelectionActivityLevel();

private:
    int32_t m_selectionActivityLevel = 0;
};

class EventStreamMediator : public IEventStreamMediation
{
public:
    // The time from the last board contact's lift to the return to the
    // state the board-active state was pushed on.
    static constexpr int kResumeDelayMilliseconds = 500;
    // How long the initial state waits for the service to name its
    // current board: a service that does not answer must not hold up
    // every mouse move for the client's long request time-out.
    static constexpr int32_t kCurrentBoardTimeoutMilliseconds = 100;

    EventStreamMediator(IEventStreamMediationWindow& window, const tagSTREAM_MEDIATION_SERVICES& services);
    ~EventStreamMediator() override;
    EventStreamMediator(const EventStreamMediator&) = delete;
    EventStreamMediator& operator=(const EventStreamMediator&) = delete;

    // IEventStreamMediation
    void observe(eStreamObservation observation) override { m_state->observe(observation); }
    bool shouldSuppressLastEvent() override { return m_state->shouldSuppressLastEvent(); }
    void resetEventStreamMediatorState() override;

    void observeMenuTrackingEntry() { m_state->observeMenuTrackingEntry(); }
    void observeMenuTrackingExit() { m_state->observeMenuTrackingExit(); }

    void pushState(CAbstractStreamMediationState* state);
    void setState(CAbstractStreamMediationState* state);
    void popState();

    CAbstractStreamMediationState* state() const { return m_state; }
    CInitialStreamMediationState* initActiveState() const { return m_initActiveState.get(); }
    CBoardActiveStreamMediationState* boardActiveState() const { return m_boardActiveState.get(); }
    CSelectionActiveStreamMediationState* selectionActiveState() const { return m_selectionActiveState.get(); }
    const std::vector<CAbstractStreamMediationState*>& stateStack() const { return m_stateStack; }
    const tagSTREAM_MEDIATION_SERVICES& services() const { return m_services; }

    int resumeDelayMilliseconds() const { return m_resumeDelayMilliseconds; }
    void setResumeDelayMilliseconds(int milliseconds) { m_resumeDelayMilliseconds = milliseconds; }

    // The values every mediator of the application shares: the answer for
    // the input reported last, whether the cursor is believed shown, and
    // what is known of the service's current-board answers.
    struct tagSHARED_FLAGS
    {
        bool suppressLastEvent = false;
        bool cursorRevealed = true;
        bool currentBoardUnanswered = false;
        uint64_t receivedAtUnanswered = 0;
    };
    static tagSHARED_FLAGS& SharedFlags();

private:
    void Change(CAbstractStreamMediationState* from, CAbstractStreamMediationState* to);

    tagSTREAM_MEDIATION_SERVICES m_services;
    CAbstractStreamMediationState* m_state = nullptr;
    std::unique_ptr<CInitialStreamMediationState> m_initActiveState;
    std::unique_ptr<CBoardActiveStreamMediationState> m_boardActiveState;
    std::unique_ptr<CSelectionActiveStreamMediationState> m_selectionActiveState;
    std::vector<CAbstractStreamMediationState*> m_stateStack;
    int m_resumeDelayMilliseconds = kResumeDelayMilliseconds;
};

// Menu tracking: from the first menu of the application opened to the last
// one closed, told to every mediator. One filter on the application serves
// them all; it exists while a mediator does.
class CMenuTrackingFilter : public QObject
{
public:
    static void Register(EventStreamMediator* mediator);
    static void Unregister(EventStreamMediator* mediator);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<EventStreamMediator*> m_mediators;
    std::vector<QObject*> m_openMenus;
};
