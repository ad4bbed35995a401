/*
 * Implements the three mediation states and the mediator that switches among them. Each page-view
 * report, and each start or end of menu tracking, picks a row of kRules. The current state's
 * column in that row decides three things: whether the last input is dropped, whether the cursor
 * is revealed, and one step. That step may test the selection tool, push, set or pop a state, or
 * move an activity counter. The suppress answer, the cursor belief and the current-board
 * bookkeeping live in one static SharedFlags, so every mediator in the process reads and changes
 * the same values. The board-active state pops itself on a single-shot timer after its last
 * contact lifts. One application-wide event filter reports the first opened and last closed QMenu
 * to every registered mediator.
 */
#include "docwindow/EventStreamMediator.h"

#include "pageengine/IToolManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace {

// QtWarningMsg is the default threshold, so the qCDebug transition traces below print only when
// logging rules enable this category.
Q_LOGGING_CATEGORY(lcStreamMediation, "vantrica.streammediation", QtWarningMsg)

CMenuTrackingFilter* g_pMenuTrackingFilter = nullptr;

} // namespace

// ------------------------------------------------------------ the base state

void CAbstractStreamMediationState::resetEventStreamMediatorState()
{
    // The base reset only marks the last input as used; the subclasses that keep counters also
    // clear them.
    use();
}

void CAbstractStreamMediationState::SendMouseEvents(KDSDK_MOUSE_EVENT_FLAG mode)
{
    // With no board service nothing is sent, but the caller's state change still happens.
    IKDSDKClient* board = m_mediator.services().board;
    if (board != nullptr)
        board->KDSDKSendMouseEvents(&m_parentDocument.KDSDKWindowRecord(), mode, -1);
}

void CAbstractStreamMediationState::switchToBoardEvents()
{
    SendMouseEvents(KDSDK_MOUSE_EVENT_BOARD);
}

void CAbstractStreamMediationState::switchToMouseEvents()
{
    SendMouseEvents(KDSDK_MOUSE_EVENT_MOUSE);
}

bool CAbstractStreamMediationState::shouldSuppressLastEvent() const
{
    // SharedFlags is one static for the whole process, so this returns the answer last set by any
    // mediator, not only by this state.
    return EventStreamMediator::SharedFlags().suppressLastEvent;
}

void CAbstractStreamMediationState::setShouldSuppressLastEvent(bool suppress)
{
    EventStreamMediator::SharedFlags().suppressLastEvent = suppress;
}

bool CAbstractStreamMediationState::isSelectionToolActiveOnAnyBoard()
{
    const tagSTREAM_MEDIATION_SERVICES& services = m_mediator.services();
    // Board 0 is the answer when the service gives none. After a question
    // went unanswered the service is not asked again until it has sent
    // something, so that a silent service costs one wait, not one a move.
    int32_t board = 0;
    if (services.board != nullptr) {
        EventStreamMediator::tagSHARED_FLAGS& flags = EventStreamMediator::SharedFlags();
        const bool silent =
            flags.currentBoardUnanswered && services.board->KDSDKReceivedMessageCount() == flags.receivedAtUnanswered;
        if (!silent) {
            int32_t answer = 0;
            // The request waits at most kCurrentBoardTimeoutMilliseconds.
            if (services.board->KDSDKGetCurrentBoard(EventStreamMediator::kCurrentBoardTimeoutMilliseconds, answer)) {
                board = answer;
                flags.currentBoardUnanswered = false;
            } else {
                flags.currentBoardUnanswered = true;
                // The count is recorded so that a later call can tell whether the service has sent
                // anything since.
                flags.receivedAtUnanswered = services.board->KDSDKReceivedMessageCount();
            }
        }
    }
    // With no tool manager this is false, so the initial state hands the view to the board.
    return services.tools != nullptr && services.tools->GetCurrentTool(board) == TOOL_SELECT;
}

bool CAbstractStreamMediationState::cursorRevealed()
{
    return EventStreamMediator::SharedFlags().cursorRevealed;
}

// The shared flag makes hides and reveals alternate: they never nest.
void CAbstractStreamMediationState::revealMouseCursor()
{
    // The flag is a reference into SharedFlags, so a reveal by one mediator's state is seen by
    // every other.
    bool& revealed = EventStreamMediator::SharedFlags().cursorRevealed;
    if (revealed)
        return;
    revealed = true;
    // The flag changes even when there is no cursor service.
    if (m_mediator.services().cursor != nullptr)
        m_mediator.services().cursor->RevealMouseCursor();
}

void CAbstractStreamMediationState::hideMouseCursor()
{
    bool& revealed = EventStreamMediator::SharedFlags().cursorRevealed;
    if (!revealed)
        return;
    revealed = false;
    if (m_mediator.services().cursor != nullptr)
        m_mediator.services().cursor->HideMouseCursor();
}

// ------------------------------------------------------------ the table

namespace {

// What a state does with an input, in this order: its answer for the
// input (drop it, use it, or leave the answer as the previous input set
// it), whether it shows the cursor, and a step.
enum class eAnswer : uint8_t { Keep, Drop, Use };
enum class eStep : uint8_t
{
    None,
    // The initial state's hit test: the test first, then use, or drop and
    // hand the view to the board.
    UseForSelectionElseBoard,
    // The board drives the view unless the selection tool is current.
    BoardUnlessSelection,
    // Replaces the whole state stack with the selection-active state.
    SelectionActive,
    // Moves the board-active state's contact count; when a lift brings it to zero, the resume
    // timer starts.
    PenLevelUp,
    PenLevelDown,
    // Moves the selection-active state's count; when it falls to zero, the initial state is set.
    SelectionLevelUp,
    SelectionLevelDown,
};
// One cell of the table: an answer, a cursor reveal and a step, applied in that order by Answer.
struct tagMEDIATION_RULE
{
    eAnswer answer;
    bool revealCursor;
    eStep step;
};

// Shorthands for the common cells: drop, use, and use with the cursor revealed, all without a
// step.
constexpr tagMEDIATION_RULE kDrop{eAnswer::Drop, false, eStep::None};
constexpr tagMEDIATION_RULE kUse{eAnswer::Use, false, eStep::None};
constexpr tagMEDIATION_RULE kUseRevealing{eAnswer::Use, true, eStep::None};

// The rows of the two inputs that are not the page view's reports, which
// come first in their own order.
constexpr size_t kMenuTrackingEntryRow = static_cast<size_t>(eStreamObservation::SelectionToolDown) + 1;
// The table has kMenuTrackingExitRow + 1 rows. An observation's row is its underlying enum value,
// so the row comments in kRules must follow the enum's order.
constexpr size_t kMenuTrackingExitRow = kMenuTrackingEntryRow + 1;

// One row per input, one column per state: initial, board active,
// selection active.
constexpr tagMEDIATION_RULE kRules[kMenuTrackingExitRow + 1][3] = {
    // HitTest
    {{eAnswer::Keep, false, eStep::UseForSelectionElseBoard}, kDrop, kUse},
    // SDKMouseDown
    {kUse, kDrop, {eAnswer::Use, false, eStep::SelectionLevelUp}},
    // SDKMouseUp
    {kUse, kDrop, {eAnswer::Use, false, eStep::SelectionLevelDown}},
    // SDKMouseDrag
    {kUse, kDrop, kUse},
    // SDKMouseMoved
    {{eAnswer::Drop, false, eStep::BoardUnlessSelection}, {eAnswer::Keep, false, eStep::None}, kUse},
    // SDKDown
    {kDrop, {eAnswer::Use, false, eStep::PenLevelUp}, kDrop},
    // SDKUp
    {kDrop, {eAnswer::Use, false, eStep::PenLevelDown}, kDrop},
    // SDKMove
    {kDrop, kUse, kDrop},
    // MouseDown
    {kUseRevealing, kUseRevealing, kUseRevealing},
    // MouseMoved
    {{eAnswer::Drop, true, eStep::BoardUnlessSelection}, kUseRevealing, kUseRevealing},
    // MouseDrag
    {kUseRevealing, kUseRevealing, kUseRevealing},
    // MouseUp
    {kUse, kUse, kUse},
    // SelectionToolDown
    {kDrop, {eAnswer::Drop, true, eStep::SelectionActive}, kDrop},
    // MenuTrackingEntry
    {kDrop, {eAnswer::Use, true, eStep::SelectionActive}, {eAnswer::Use, false, eStep::SelectionLevelUp}},
    // MenuTrackingExit
    {kDrop, kUse, {eAnswer::Use, false, eStep::SelectionLevelDown}},
};

} // namespace

void CAbstractStreamMediationState::observe(eStreamObservation observation)
{
    // The enum value is used directly as the table row.
    Answer(static_cast<size_t>(observation));
}

void CAbstractStreamMediationState::observeMenuTrackingEntry()
{
    Answer(kMenuTrackingEntryRow);
}

void CAbstractStreamMediationState::observeMenuTrackingExit()
{
    Answer(kMenuTrackingExitRow);
}

void CAbstractStreamMediationState::Answer(size_t row)
{
    // The column follows eColumn's values: Initial 0, BoardActive 1, SelectionActive 2.
    const tagMEDIATION_RULE& rule = kRules[row][static_cast<size_t>(m_column)];
    // Keep leaves suppressLastEvent as the previous input set it. Example: in board-active, an
    // SDKMouseMoved keeps the answer of the SDKMove before it.
    if (rule.answer != eAnswer::Keep)
        setShouldSuppressLastEvent(rule.answer == eAnswer::Drop);
    if (rule.revealCursor)
        revealMouseCursor();
    switch (rule.step) {
    case eStep::None:
        break;
    // A HitTest in the initial state is used when the selection tool is current; otherwise it is
    // dropped and board-active is pushed.
    case eStep::UseForSelectionElseBoard:
        if (isSelectionToolActiveOnAnyBoard()) {
            use();
        } else {
            drop();
            // The push puts the initial state on the stack, so the board-active timer's popState
            // returns to it.
            m_mediator.pushState(m_mediator.boardActiveState());
        }
        break;
    case eStep::BoardUnlessSelection:
        // The mouse move has already been dropped by its cell; this only decides whether the board
        // takes over.
        if (!isSelectionToolActiveOnAnyBoard())
            m_mediator.pushState(m_mediator.boardActiveState());
        break;
    case eStep::SelectionActive:
        m_mediator.setState(m_mediator.selectionActiveState());
        break;
    case eStep::PenLevelUp:
        m_mediator.boardActiveState()->incrementPenActivityLevel();
        break;
    case eStep::PenLevelDown:
        m_mediator.boardActiveState()->decrementPenActivityLevel();
        break;
    case eStep::SelectionLevelUp:
        m_mediator.selectionActiveState()->incrementSelectionActivityLevel();
        break;
    case eStep::SelectionLevelDown:
        m_mediator.selectionActiveState()->decrementSelectionActivityLevel();
        break;
    }
}

// ------------------------------------------------------- board-active state

CBoardActiveStreamMediationState::CBoardActiveStreamMediationState(IEventStreamMediationWindow& window,
                                                                   EventStreamMediator& mediator)
    : CAbstractStreamMediationState(window, mediator, "board active", eColumn::BoardActive)
{}

CBoardActiveStreamMediationState::~CBoardActiveStreamMediationState() = default;

void CBoardActiveStreamMediationState::switchToExpectedEventType()
{
    // The service is told to send board events first, and the cursor is hidden after that.
    switchToBoardEvents();
    hideMouseCursor();
}

// The timer is left alone: a pending one still decides when it fires.
void CBoardActiveStreamMediationState::resetEventStreamMediatorState()
{
    use();
    // The contact count goes to zero so that a pending timer's resumePreviousState will pop.
    m_penActivityLevel = 0;
}

bool CBoardActiveStreamMediationState::isTimerPending() const
{
    // A timer counts as pending only while it exists and is running.
    return m_lastTimer != nullptr && m_lastTimer->isActive();
}

void CBoardActiveStreamMediationState::incrementPenActivityLevel()
{
    // Each contact that comes down raises the count and hides the cursor.
    ++m_penActivityLevel;
    hideMouseCursor();
}

void CBoardActiveStreamMediationState::decrementPenActivityLevel()
{
    --m_penActivityLevel;
    // A count still above zero means other contacts are down. Example: two down gives 2, the first
    // lift gives 1 and returns, the second lift gives 0 and starts the timer.
    if (m_penActivityLevel > 0)
        return;
    // Clamping to zero absorbs extra lifts, so the next down starts again from 1.
    m_penActivityLevel = 0;
    resetTimer();
}

void CBoardActiveStreamMediationState::resetTimer()
{
    if (m_lastTimer == nullptr) {
        // The timer is made on the first lift and reused after that.
        m_lastTimer = std::make_unique<QTimer>();
        m_lastTimer->setSingleShot(true);
        // The timer itself is the context object, so the connection ends when the timer is
        // destroyed.
        QObject::connect(m_lastTimer.get(), &QTimer::timeout, m_lastTimer.get(), [this] { resumePreviousState(); });
    }
    // Starting an active timer again restarts it.
    m_lastTimer->start(m_mediator.resumeDelayMilliseconds());
}

void CBoardActiveStreamMediationState::resumePreviousState()
{
    // A contact that came down after the lift cancels this pop. The timer is not restarted here;
    // the next lift restarts it.
    if (m_penActivityLevel > 0)
        return; // a contact came down meanwhile
    m_penActivityLevel = 0;
    // Change then calls departingActions, which resets this state's counter.
    m_mediator.popState();
}

// --------------------------------------------------- selection-active state

void CSelectionActiveStreamMediationState::resetEventStreamMediatorState()
{
    use();
    m_selectionActivityLevel = 0;
}

void CSelectionActiveStreamMediationState::decrementSelectionActivityLevel()
{
    // Menu tracking entry raises this count and exit lowers it, so nested entries need matching
    // exits before the state is left.
    --m_selectionActivityLevel;
    if (m_selectionActivityLevel > 0)
        return;
    m_selectionActivityLevel = 0;
    // setState empties the stack, so no earlier state can be popped back to afterward.
    m_mediator.setState(m_mediator.initActiveState());
}

// ----------------------------------------------------------------- mediator

EventStreamMediator::tagSHARED_FLAGS& EventStreamMediator::SharedFlags()
{
    // A function-local static: one instance per process, built on the first call.
    static tagSHARED_FLAGS flags;
    return flags;
}

EventStreamMediator::EventStreamMediator(IEventStreamMediationWindow& window,
                                         const tagSTREAM_MEDIATION_SERVICES& services)
    : m_services(services)
{
    // All three states exist before m_state is set; each keeps references to the window and to
    // this mediator.
    m_boardActiveState = std::make_unique<CBoardActiveStreamMediationState>(window, *this);
    m_selectionActiveState = std::make_unique<CSelectionActiveStreamMediationState>(window, *this);
    m_initActiveState = std::make_unique<CInitialStreamMediationState>(window, *this);
    // The initial state's event type is asked for by the window's first
    // reset, not here.
    m_state = m_initActiveState.get();
    // The initial state sits at the stack's bottom; popping back to it from itself makes no
    // Change.
    m_stateStack.push_back(m_initActiveState.get());
    // Registration comes after m_state is set, because the filter calls observeMenuTrackingEntry,
    // which dereferences it.
    CMenuTrackingFilter::Register(this);
}

EventStreamMediator::~EventStreamMediator()
{
    // The last mediator to unregister deletes the shared filter.
    CMenuTrackingFilter::Unregister(this);
}

void EventStreamMediator::Change(CAbstractStreamMediationState* from, CAbstractStreamMediationState* to)
{
    // The leaving state's departing actions run before the entering state asks the service for its
    // event type.
    from->departingActions();
    to->switchToExpectedEventType();
    qCDebug(lcStreamMediation) << from->name() << "->" << to->name();
    m_state = to;
}

void EventStreamMediator::pushState(CAbstractStreamMediationState* state)
{
    // The current state is pushed even when it equals the target, so each push needs its own pop.
    // Example: a push of board-active while board-active only grows the stack.
    m_stateStack.push_back(m_state);
    if (state != m_state)
        Change(m_state, state);
}

void EventStreamMediator::setState(CAbstractStreamMediationState* state)
{
    // Clearing first means a later popState with an empty stack falls back to a full reset.
    m_stateStack.clear();
    Change(m_state, state);
}

void EventStreamMediator::popState()
{
    // An empty stack resets everything rather than doing nothing.
    if (m_stateStack.empty()) {
        resetEventStreamMediatorState();
        return;
    }
    CAbstractStreamMediationState* previous = m_stateStack.back();
    m_stateStack.pop_back();
    // Returning to the same state makes no Change, so its departingActions do not run.
    if (previous != m_state)
        Change(m_state, previous);
}

void EventStreamMediator::resetEventStreamMediatorState()
{
    qCDebug(lcStreamMediation) << "Resetting to init state (" << m_state->name() << "->" << m_initActiveState->name()
                               << ")";
    m_stateStack.clear();
    m_initActiveState->resetEventStreamMediatorState();
    m_selectionActiveState->resetEventStreamMediatorState();
    m_boardActiveState->resetEventStreamMediatorState();
    // After all three resets, the initial state becomes current and asks the board service for
    // mouse events.
    m_state = m_initActiveState.get();
    m_state->switchToExpectedEventType();
}

// ------------------------------------------------------------ menu tracking

void CMenuTrackingFilter::Register(EventStreamMediator* mediator)
{
    // The filter is made on the first registration and installed only when a QCoreApplication
    // exists.
    if (g_pMenuTrackingFilter == nullptr) {
        g_pMenuTrackingFilter = new CMenuTrackingFilter;
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->installEventFilter(g_pMenuTrackingFilter);
    }
    // A duplicate registration adds the mediator twice; Unregister's erase-remove takes out every
    // copy.
    g_pMenuTrackingFilter->m_mediators.push_back(mediator);
}

void CMenuTrackingFilter::Unregister(EventStreamMediator* mediator)
{
    if (g_pMenuTrackingFilter == nullptr)
        return;
    std::vector<EventStreamMediator*>& mediators = g_pMenuTrackingFilter->m_mediators;
    mediators.erase(std::remove(mediators.begin(), mediators.end(), mediator), mediators.end());
    if (mediators.empty()) {
        delete g_pMenuTrackingFilter; // removes itself from the application
        g_pMenuTrackingFilter = nullptr;
    }
}

bool CMenuTrackingFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only the Show and Hide of QMenu objects are counted; every other event passes through
    // untouched.
    if ((type != QEvent::Show && type != QEvent::Hide) || qobject_cast<QMenu*>(watched) == nullptr)
        return false;
    // The lookup keeps a repeated Show from counting twice and makes a Hide of an unseen menu
    // ignored.
    const auto open = std::find(m_openMenus.begin(), m_openMenus.end(), watched);
    if (type == QEvent::Show && open == m_openMenus.end()) {
        m_openMenus.push_back(watched);
        // Only the change from none open to one open is reported.
        if (m_openMenus.size() == 1) {
            // The loop runs over a copy, so it stays valid if a call registers or unregisters a
            // mediator.
            const std::vector<EventStreamMediator*> mediators = m_mediators;
            for (EventStreamMediator* mediator : mediators)
                mediator->observeMenuTrackingEntry();
        }
    } else if (type == QEvent::Hide && open != m_openMenus.end()) {
        m_openMenus.erase(open);
        if (m_openMenus.empty()) {
            const std::vector<EventStreamMediator*> mediators = m_mediators;
            for (EventStreamMediator* mediator : mediators)
                mediator->observeMenuTrackingExit();
        }
    }
    // Always false, so the menus still get their own events.
    return false;
}
