/*
 * Runs a move once, kRedockDelay after the last call to Schedule, measured on a clock that can be
 * replaced. Schedule marks the move as pending, sets the deadline and starts a single-shot timer.
 * checkRedockDeadline, called by the timer or directly by a test, either restarts the timer for
 * the time still left or clears the pending flag and runs the move.
 */
#include "docwindow/toolbar/ToolbarRedock.h"

CToolbarRedock::CToolbarRedock(std::function<void()> move)
    : m_move(std::move(move)), m_clock(std::chrono::steady_clock::now)
{
    m_redockTimer.setSingleShot(true);
    QObject::connect(&m_redockTimer, &QTimer::timeout, [this] { checkRedockDeadline(); });
}

void CToolbarRedock::Schedule()
{
    m_redockPending = true;
    // Each call to Schedule pushes the deadline back to a full delay from now.
    m_redockDeadline = m_clock() + kRedockDelay;
    m_redockTimer.start(kRedockDelay);
}

void CToolbarRedock::setClock(PressClock clock)
{
    // A null clock puts the steady clock back.
    m_clock = clock ? std::move(clock) : PressClock(std::chrono::steady_clock::now);
}

void CToolbarRedock::checkRedockDeadline()
{
    if (!m_redockPending)
        return;
    const auto now = m_clock();
    if (now < m_redockDeadline) {
        // The time left is rounded up to whole milliseconds, so the timer never fires before the
        // deadline; for example, 0.4 ms left waits 1 ms.
        m_redockTimer.start(std::chrono::ceil<std::chrono::milliseconds>(m_redockDeadline - now));
        return;
    }
    // The pending flag is cleared before the move runs, so a later check does nothing.
    m_redockPending = false;
    m_redockTimer.stop();
    if (m_move)
        m_move();
}
