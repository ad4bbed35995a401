// CGalleryDisplayLinks: the links of the gallery display area: where the
// shown display's links lie (the pointer turns into a hand over them), the
// opening of a link through the link policy, and the online resources'
// page, which opens in the user's browser once while its entry stays
// shown. Main thread only.
#pragma once

#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"

#include <functional>

class CGalleryDisplay;
class CGalleryOnlineResources;
class ILinkOpener;

class CGalleryDisplayLinks
{
public:
    // The opener (none: links do not open) is not owned.
    explicit CGalleryDisplayLinks(ILinkOpener* opener);

    // Opens a display's link target when the link policy allows it.
    void open(const CAtlString& target);
    // Opens the online resources' page, unless it was opened for this
    // showing already.
    void openOnlinePageOnce(const CAtlString& url);
    // Another entry is shown: the page opens again next time.
    void forgetOnlinePage() { m_bOnlinePageOpened = false; }

    // The links of the display (none: no links).
    void refresh(CGalleryDisplay* display);
    const CAtlArray<RectF>& rects() const { return m_linkRects; }
    bool isOverLink(const PointF& point) const;

    // Reads the online resources' page address (tests answer for it).
    std::function<CAtlString(CGalleryOnlineResources*)> OnlineUrl;

private:
    ILinkOpener* m_pLinkOpener;
    CAtlArray<RectF> m_linkRects;
    bool m_bOnlinePageOpened = false;
};
