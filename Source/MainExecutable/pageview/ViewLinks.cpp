/*
 * Shows a page's links and follows a link clicked once, after a delay. The link animation is made
 * on first use and asks the view for its current page each time it needs it. A clicked link waits
 * on a single-shot timer and is followed only if its pending flag is still set when the timer
 * fires.
 */
#include "pageview/ViewLinks.h"

#include "foundation/Check.h"
#include "pageview/LinkAnimation.h"
#include "pageview/PageParent.h"
#include "pageview/WhiteboardView.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

namespace {

// Added to the double-click interval before a clicked link is followed.
constexpr int kHyperlinkExtraMilliseconds = 100;

} // namespace

CViewLinks::CViewLinks(CWhiteboardView& view) : CViewPart(view)
{}

CViewLinks::~CViewLinks() = default;

CLinkAnimation& CViewLinks::linkAnimation()
{
    // Made on first use; isAnimating does not create it.
    if (m_pLinkAnimation == nullptr)
        m_pLinkAnimation = std::make_unique<CLinkAnimation>(&m_view, [this]() { return m_view.currentPage(); });
    return *m_pLinkAnimation;
}

bool CViewLinks::isAnimating() const
{
    return m_pLinkAnimation != nullptr && m_pLinkAnimation->IsAnimating();
}

void CViewLinks::DoShowLinksOnPage()
{
    linkAnimation().ShowLinks();
}

void CViewLinks::onTimerShowLinks()
{
    linkAnimation().OnTimer();
}

void CViewLinks::StopAnimateLink()
{
    linkAnimation().Stop();
}

// A toggle: a call while on turns it off without stopping a running animation, and a call while
// off turns it on and shows the links at once.
void CViewLinks::DoAutoShowLinksOnPage()
{
    if (m_bShowAllLinks) {
        m_bShowAllLinks = false;
        return;
    }
    m_bShowAllLinks = true;
    DoShowLinksOnPage();
}

void CViewLinks::activateHyperlinkOnTimer(const CAtlString& link)
{
    m_hyperlink = link;
    m_bCanLaunchHyperlink = true;
    // With a 400 ms double-click interval, for example, the link is followed after 500 ms.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() + kHyperlinkExtraMilliseconds;
    QTimer::singleShot(interval, &m_view, [this]() { scheduledHyperlinkTimer(); });
}

void CViewLinks::scheduledHyperlinkTimer()
{
    CPageParent* parent = m_view.adaptors().pageParent();
    // A link whose flag a second click cleared is not followed; the flag and the link are cleared
    // either way.
    if (m_bCanLaunchHyperlink && parent != nullptr) {
        CAtlString link = m_hyperlink;
        IgnoreResult(parent->ActivateHyperlink(link), "the handler has acted; its answer changes nothing here");
    }
    m_bCanLaunchHyperlink = false;
    m_hyperlink.Empty();
}
