/*
 * Keeps the display's link rectangles for pointer hit tests and opens link targets through the
 * link opener. refresh copies the rectangles, so isOverLink needs no display. m_bOnlinePageOpened
 * makes the online page open once, until forgetOnlinePage clears it.
 */
#include "docwindow/gallery/GalleryDisplayLinks.h"

#include "docwindow/gallery/GalleryDisplayWndSink.h"
#include "docwindow/gallery/GalleryMessageDisplays.h"
#include "docwindow/LinkOpener.h"
#include "foundation/Check.h"
#include "gallery/display/GalleryDisplay.h"
#include "gallery/GalleryGlobals.h"

CGalleryDisplayLinks::CGalleryDisplayLinks(ILinkOpener* opener) : m_pLinkOpener(opener)
{
    OnlineUrl = [](CGalleryOnlineResources* resources) { return resources->GetUrl(); };
}

void CGalleryDisplayLinks::open(const CAtlString& target)
{
    const QUrl url = CGalleryDisplayWndSink::OpenableLinkUrl(target);
    // A target that yields no valid URL, or a missing opener, opens nothing, and the opener's
    // result is ignored.
    if (url.isValid() && m_pLinkOpener != nullptr)
        IgnoreResult(m_pLinkOpener->OpenUrl(url), "the desktop reports a link it cannot open itself");
}

void CGalleryDisplayLinks::openOnlinePageOnce(const CAtlString& url)
{
    if (m_bOnlinePageOpened)
        return;
    // The flag is set before the attempt, so a page that fails to open is not retried until
    // forgetOnlinePage.
    m_bOnlinePageOpened = true;
    open(url);
}

void CGalleryDisplayLinks::refresh(CGalleryDisplay* display)
{
    // The old rectangles are cleared first, so a null display leaves no links to hit.
    m_linkRects.RemoveAll();
    if (display == nullptr)
        return;
    CAtlArray<CHyperlinkData*> links;
    display->GetHyperlinks(links);
    for (UINT i = 0; i < links.GetCount(); ++i)
        m_linkRects.Add(links[i]->m_rect);
}

bool CGalleryDisplayLinks::isOverLink(const PointF& point) const
{
    // A linear scan that answers true at the first rectangle containing the point.
    for (UINT i = 0; i < m_linkRects.GetCount(); ++i)
        if (Inside(m_linkRects[i], point))
            return true;
    return false;
}
