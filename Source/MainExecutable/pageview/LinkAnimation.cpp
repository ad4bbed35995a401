/*
 * Drives the show-links animation. ShowLinks stamps the start time and tells the page to show its
 * links. Each tick of the timer then calls OnTimer, which animates the links, and OnTimer calls
 * Stop to hide them once the period has passed.
 */
#include "pageview/LinkAnimation.h"

#include "pageengine/IPageLinks.h"
#include "shell/EventClock.h"

#include <QTimer>

CLinkAnimation::CLinkAnimation(QObject* owner, PageSource page, Clock clock)
    : m_pOwner(owner), m_page(std::move(page)), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = GetCurrentTimeInMilliseconds;
}

CLinkAnimation::~CLinkAnimation()
{
    // The timer is a child of the owner. If the owner has already deleted it, the QPointer is null
    // and this deletes nothing.
    delete m_pTimer.data();
}

void CLinkAnimation::SetClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(GetCurrentTimeInMilliseconds);
}

void CLinkAnimation::ShowLinks()
{
    m_dwAnimateLinksTickCount = m_clock();
    if (IPageLinks* page = m_page())
        page->OnShowAllLinks(m_dwAnimateLinksTickCount);
    m_bInTimer = true;
    if (m_pTimer == nullptr) {
        m_pTimer = new QTimer(m_pOwner);
        m_pTimer->setInterval(kTickMilliseconds);
        // The timer is the connection's context, so its ticks end when it is deleted.
        QObject::connect(m_pTimer, &QTimer::timeout, m_pTimer, [this]() { OnTimer(); });
        m_pTimer->start();
    }
}

void CLinkAnimation::OnTimer()
{
    if (!m_bInTimer)
        return;
    // Unsigned, so that a clock that wrapped still gives the time passed.
    const DWORD elapsed = m_clock() - m_dwAnimateLinksTickCount;
    if (IPageLinks* page = m_page())
        page->AnimateLinks();
    if (elapsed > kDurationMilliseconds)
        Stop();
}

void CLinkAnimation::Stop()
{
    if (IPageLinks* page = m_page())
        page->ClearShowAllLinks();
    m_bInTimer = false;
}
