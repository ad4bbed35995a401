// CViewLinks: the links of a page view's page: the animation that shows
// every link of the page, shown again on every new page while that is
// switched on, and a link clicked once, which is followed only when no
// second click came within the double-click time.
#pragma once

#include "foundation/AtlString.h"
#include "pageview/ViewPart.h"

#include <memory>

class CLinkAnimation;

class CViewLinks : private CViewPart
{
public:
    explicit CViewLinks(CWhiteboardView& view);
    ~CViewLinks();

    CLinkAnimation& linkAnimation();
    // True while the animation runs (false before it was ever made).
    bool isAnimating() const;
    void DoShowLinksOnPage();
    void DoAutoShowLinksOnPage();
    bool showsAllLinksOnEveryPage() const { return m_bShowAllLinks; }
    void StopAnimateLink();
    void onTimerShowLinks();

    void activateHyperlinkOnTimer(const CAtlString& link);
    void scheduledHyperlinkTimer();
    bool hyperlinkPending() const { return m_bCanLaunchHyperlink; }
    // A second click came: the pending link is not followed.
    void cancelPendingHyperlink() { m_bCanLaunchHyperlink = false; }

private:
    std::unique_ptr<CLinkAnimation> m_pLinkAnimation;
    bool m_bShowAllLinks = false;
    CAtlString m_hyperlink;
    bool m_bCanLaunchHyperlink = false;
};
