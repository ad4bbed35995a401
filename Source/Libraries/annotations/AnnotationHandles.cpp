/*
 * Computes where a selected object's selection frame, handles, badges and context button go at a
 * zoom. Offsets are stated in screen pixels and divided by the zoom, so they keep their on-screen
 * size at any zoom. Positions are built in the object's own frame and turned onto the page through
 * Frame() only where a page-space result is needed. SelectionRect is the common starting point,
 * and it defers to the object's AdjustBoundingRectToSelectionRect.
 */
#include "annotations/AnnotationHandles.h"

#include "annotations/AnnotationBase.h"
#include "drawing/MathUtilities.h"

#include <algorithm>

namespace {

// 3.5 screen pixels; at zoom 2 the selection rect grows by 1.75 page units on each side.
constexpr float kHandleGrowth = 3.5f;

} // namespace

RectF CAnnotationHandles::SelectionRect(float zoom) const
{
    RectF rect = m_object.m_rect;
    m_object.AdjustBoundingRectToSelectionRect(rect, zoom);
    return rect;
}

CRect CAnnotationHandles::RedrawRect(bool withBadges, float zoom) const
{
    RectF rect = SelectionRect(zoom);
    AdjustSelectionRectToResizeHandleRect(rect, zoom);
    if (withBadges) {
        // Narrow frames get 9 more pixels on the left for the badges. Every frame gets 14 to the
        // right, 32 above and 14 below. Example at zoom 2: width +7, top moves up 16, height +23.
        if (rect.Width < 8.0f) {
            rect.X -= 9.0f / zoom;
            rect.Width += 9.0f / zoom;
        }
        rect.Width += 14.0f / zoom;
        rect.Y -= 32.0f / zoom;
        rect.Height += 32.0f / zoom + 14.0f / zoom;
    }
    const CFloatBox box = m_object.Frame().Transform2dRectangle(rect);
    const PointF least = box.GetMinimum();
    const PointF most = box.GetMaximum();
    // Unlike CAnnotationFrame::RepaintBox, no margin is added past the clamped corners.
    return CRect(ClampToInt(least.X), ClampToInt(least.Y), ClampToInt(most.X), ClampToInt(most.Y));
}

void CAnnotationHandles::MakeResizeHandles(float zoom, PointF& resizePoint, RectF& frame, PointF& rotationPoint) const
{
    frame = SelectionRect(zoom);
    RectF grown = frame;
    AdjustSelectionRectToResizeHandleRect(grown, zoom);
    resizePoint = PointF(grown.GetRight(), grown.GetBottom());
    // Both points stay in the object's frame: the resize point at the grown rect's bottom-right,
    // and the rotation point 16 pixels above the middle of its top edge.
    rotationPoint = PointF(grown.X + grown.Width / 2.0f, grown.Y - 16.0f / zoom);
}

RectF CAnnotationHandles::GetLinkLocation(float zoom) const
{
    const RectF frame = SelectionRect(zoom);
    const float side = 18.0f / zoom;
    return RectF(frame.X, frame.GetBottom() - side, side, side);
}

RectF CAnnotationHandles::GetSoundLocation(float zoom) const
{
    // Starts from the object's own GetLinkLocation, which a kind may override, so the sound badge
    // follows a moved link badge.
    RectF rect = m_object.GetLinkLocation(zoom);
    if (m_object.GetLinks().HasLinkBadge())
        rect.X += 18.0f / zoom;
    return rect;
}

PointF CAnnotationHandles::GetContextButtonLocation(float zoom) const
{
    RectF grown = SelectionRect(zoom);
    AdjustSelectionRectToResizeHandleRect(grown, zoom);
    const CAnnotationFrame placement = m_object.Frame();
    const CFloatBox box = placement.Transform2dRectangle(grown);
    const PointF tl = box.p0;
    const PointF tr = box.p1;
    const PointF br = box.p3;
    // m is a 10-pixel margin and r the right margin; the page width itself is not divided by the
    // zoom.
    const float m = 10.0f / zoom;
    const float r = kContextButtonPageWidth - m;
    auto t = [&placement](float d) { return placement.GetSideUsingTangent(false, d); };
    auto u = [&placement](float d) { return placement.GetSideUsingTangent(true, d); };

    // Starting at the turned top-right corner, a point past the right margin slides along its edge
    // back to X = r. When the slid Y passes beyond a neighbouring corner's Y, it is recomputed
    // from that corner or with the divided tangent. The left margin is handled the same way.
    PointF p = tr;
    if (tr.X > r) {
        const float d = tr.X - r;
        p.Y = tr.Y - t(d);
        if (p.Y < tl.Y && tl.Y < tr.Y)
            p.Y = tl.X > r ? tl.Y + u(tl.X - r) : tl.Y;
        else if (p.Y > tr.Y && br.Y < tr.Y)
            p.Y = tr.Y + u(d);
        p.X = r;
        p.Y = std::max(p.Y, m);
    } else if (tr.X < m) {
        const float d = tr.X - m;
        p.Y = tr.Y - t(d);
        if (p.Y > tl.Y && tl.Y > tr.Y)
            p.Y = tl.X < m ? tl.Y + u(tl.X - m) : tl.Y;
        else if (p.Y < tr.Y && tr.Y < br.Y)
            p.Y = tr.Y + u(d);
        p.X = m;
    }
    // A point at or above the top margin then slides sideways to Y = m, with the same corner
    // fallbacks, and is kept at or right of the left margin.
    if (p.Y <= m) {
        p.X = p.X - u(p.Y - m);
        if (p.X < tl.X && tl.X < tr.X)
            p.X = tl.Y < m ? tl.X + t(tl.Y - m) : tl.X;
        else if (p.X > tr.X && tl.X < tr.X)
            p.X = tr.X + t(tr.Y - m);
        p.Y = m;
        p.X = std::max(p.X, m);
    }
    // The point goes back into the object's frame and is nudged 4 pixels left and down. Example at
    // zoom 1 with no rotation and top-right (850, 100): it slides to (790, 100), ends at (786,
    // 104), and is kept only if it lies within the grown rect widened by 5.
    placement.Untransform2DCoordinate(p);
    p.X -= 4.0f / zoom;
    p.Y += 4.0f / zoom;
    if (Inside(Inflated(grown, 5.0f / zoom, 5.0f / zoom), p))
        return p;
    return PointF(kNoContextButton, kNoContextButton);
}

bool CAnnotationHandles::IsBigEnoughForRecognition(float zoom) const
{
    const CRect redraw = m_object.get_RedrawRect(false, zoom);
    // More than 24 screen pixels in either direction is enough.
    return static_cast<float>(redraw.Width()) > 24.0f / zoom || static_cast<float>(redraw.Height()) > 24.0f / zoom;
}

bool CAnnotationHandles::IsBigEnoughForClickFunnel(float zoom) const
{
    return m_object.m_rect.Width > 32.0f / zoom && m_object.m_rect.Height > 32.0f / zoom;
}

// Exactly 32 pixels is neither big enough for the click funnel nor tiny: at zoom 2, a width of 16
// passes neither test.
bool CAnnotationHandles::IsTinyAnnotation(float zoom) const
{
    return m_object.m_rect.Width < 32.0f / zoom || m_object.m_rect.Height < 32.0f / zoom;
}

void CAnnotationHandles::AdjustSelectionRectToResizeHandleRect(RectF& rect, float zoom)
{
    rect = Inflated(rect, kHandleGrowth / zoom, kHandleGrowth / zoom);
}

void CAnnotationHandles::AdjustResizeHandleRectToSelectionRect(RectF& rect, float zoom)
{
    // Inverse of the growth above, shrinking by 3.5 pixels on each side.
    rect = Inflated(rect, -kHandleGrowth / zoom, -kHandleGrowth / zoom);
}
