// The animation that shows every link of a page for a moment: the page is
// told to show its links, then to animate them on every tick of a repeating
// timer until a little over 2.5 s have passed, then to hide them again. A
// new request during the animation starts the period afresh on the same
// timer. The clock is the monotonic millisecond clock unless a test gives
// another.
#pragma once

#include "foundation/WinTypes.h"

#include <QPointer>
#include <QTimer>

#include <functional>

class IPageLinks;

class CLinkAnimation
{
public:
    using Clock = std::function<DWORD()>;
    // The page object the animation acts on, asked afresh at each step
    // (null while the view has none).
    using PageSource = std::function<IPageLinks*()>;

    static constexpr int kTickMilliseconds = 60;
    static constexpr DWORD kDurationMilliseconds = 2500;

    // The timer is made on the first request, as a child of owner.
    CLinkAnimation(QObject* owner, PageSource page, Clock clock = Clock());
    ~CLinkAnimation();
    CLinkAnimation(const CLinkAnimation&) = delete;
    CLinkAnimation& operator=(const CLinkAnimation&) = delete;

    void SetClock(Clock clock);

    // Shows the links and starts (or restarts) the period.
    void ShowLinks();
    // One tick of the timer; does nothing while the animation is idle.
    void OnTimer();
    // Hides the links and ends the animation.
    void Stop();

    bool IsAnimating() const { return m_bInTimer; }
    // Null until the first request; then the one timer, kept for good.
    const QTimer* Timer() const { return m_pTimer; }
    DWORD StartTickCount() const { return m_dwAnimateLinksTickCount; }

private:
    QObject* m_pOwner;
    PageSource m_page;
    Clock m_clock;
    QPointer<QTimer> m_pTimer;
    DWORD m_dwAnimateLinksTickCount = 0;
    bool m_bInTimer = false;
};
