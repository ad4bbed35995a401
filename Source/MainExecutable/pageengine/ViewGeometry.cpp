/*
 * Turns view pixels into page units and back for one zoom and one visible-part origin, copied in
 * when the value is made, so a conversion never sees a later scroll or zoom. The float forms undo
 * each other up to float rounding, while the integer forms truncate at each step through
 * ClampToInt.
 */
#include "pageengine/ViewGeometry.h"

#include "drawing/MathUtilities.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "pageengine/IPageViewState.h"

CViewGeometry CViewGeometry::Of(IPageViewState* page, IDocumentUIState* state)
{
    // Without a page or a state the zoom is 1 and the origin is 0,0, so each conversion only
    // copies its input, truncated in the integer forms.
    const float zoom = page != nullptr ? page->GetRawZoom() : 1.0f;
    const CRect visible = state != nullptr ? state->GetVisiblePartOfDocument() : CRect(0, 0, 0, 0);
    return CViewGeometry(zoom, static_cast<float>(visible.left), static_cast<float>(visible.top));
}

PointF CViewGeometry::ConvertFromWindowToDocumentCoordinates(PointF point) const
{
    // With zoom 2 and origin (100, 50), view (40, 20) becomes page (120, 60), and the reverse
    // conversion below gives (40, 20) again.
    return PointF(point.X / m_zoom + m_left, point.Y / m_zoom + m_top);
}

PointF CViewGeometry::ConvertFromDocumentToWindowCoordinates(PointF point) const
{
    return PointF((point.X - m_left) * m_zoom, (point.Y - m_top) * m_zoom);
}

CPoint CViewGeometry::ConvertDevicePtToDocumentCoordinates(float x, float y) const
{
    // The sum is taken in double so that a far-off point stops at int's
    // ends instead of overflowing.
    return CPoint(ClampToInt(static_cast<double>(ClampToInt(x / m_zoom)) + m_left),
                  ClampToInt(static_cast<double>(ClampToInt(y / m_zoom)) + m_top));
}

CPoint CViewGeometry::ConvertDocumentCoordinatesToDevicePt(float x, float y) const
{
    // The offset is truncated before the scaling: x 10.7 with left 0 and zoom 2 gives 20, not 21.
    const int a = ClampToInt(x - m_left);
    const int b = ClampToInt(y - m_top);
    return CPoint(ClampToInt(static_cast<float>(a) * m_zoom), ClampToInt(static_cast<float>(b) * m_zoom));
}

CSize CViewGeometry::ConvertDeviceSizeToDocumentCoordinates(float width, float height) const
{
    return CSize(ClampToInt(width / m_zoom), ClampToInt(height / m_zoom));
}

CSize CViewGeometry::ConvertDocumentCoordinatesToDeviceSize(float width, float height) const
{
    return CSize(ClampToInt(width * m_zoom), ClampToInt(height * m_zoom));
}

CPoint CViewGeometry::convertFromDocumentToWindowCoordinates(CPoint point) const
{
    return CPoint(ClampToInt((static_cast<float>(point.x) - m_left) * m_zoom),
                  ClampToInt((static_cast<float>(point.y) - m_top) * m_zoom));
}

CPoint CViewGeometry::PointForPage(double x, double y)
{
    // Only truncates; neither the zoom nor the origin applies here.
    return CPoint(ClampToInt(static_cast<float>(x)), ClampToInt(static_cast<float>(y)));
}
