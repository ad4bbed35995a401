// CToolbarRedock: the delayed move of a toolbar back to the bottom of its
// window. Before a display or size change the window brings a bottom
// toolbar to the top; once the toolbar has taken its new size, a fixed
// delay later, it goes back. The delay is kept on a clock a test may
// replace; the timer checks the deadline, and a test after moving its
// clock on.
#pragma once

#include "controls/TimedPopUpMenuButton.h"
#include "shell/NonCopyable.h"

#include <QTimer>

#include <chrono>
#include <functional>

class CToolbarRedock : private CNonCopyable
{
public:
    // After a size change at the bottom, the toolbar goes back this late.
    static constexpr std::chrono::milliseconds kRedockDelay{270};

    // The move is what runs when the deadline has passed.
    explicit CToolbarRedock(std::function<void()> move);

    // Starts the delay (again, when one runs).
    void Schedule();
    // None puts the steady clock back.
    void setClock(PressClock clock);
    bool isRedockPending() const { return m_redockPending; }
    // Runs the move once the deadline has passed; before it, waits on.
    void checkRedockDeadline();

private:
    std::function<void()> m_move;
    PressClock m_clock;
    QTimer m_redockTimer;
    bool m_redockPending = false;
    std::chrono::steady_clock::time_point m_redockDeadline;
};
