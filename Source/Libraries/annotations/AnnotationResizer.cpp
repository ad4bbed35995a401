/*
 * Turns a pointer position into a new rotation or rectangle for one object, and carries an object
 * through a group's resize. PositionHandle answers handle drags: a rotation drag becomes an angle
 * about the frame's centre, while a resize drag is taken into the unrotated frame and passed to
 * PositionMoveHandle, which calls CalculateProportionalResize for a proportional drag. Handle
 * results go through the object's setters; the group case writes m_rect directly.
 */
#include "annotations/AnnotationResizer.h"

#include "annotations/AnnotationBase.h"
#include "annotations/AnnotationHandles.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"

#include <algorithm>
#include <cmath>
#include <numbers>

HRESULT CAnnotationResizer::PositionHandle(HITTEST handle, float zoom, int x, int y, bool proportional,
                                           float* distance) const
{
    if (handle == HITTEST_ROTATE) {
        const PointF centre = m_object.Frame().GetCenter();
        const float dx = static_cast<float>(x) - centre.X;
        const float dy = static_cast<float>(y) - centre.Y;
        const float r = std::hypot(dx, dy);
        // A pointer exactly on the centre has no direction, so the rotation is left as it is.
        if (r == 0.0f)
            return S_OK;
        // The angle runs clockwise from straight up, with y growing downward. A pointer to the
        // right gives asin(1) = 90, one straight below gives 180, and one below-left with dx = -dy
        // gives 180 - (-45) = 225.
        float angle = std::asin(std::clamp(dx / r, -1.0f, 1.0f)) * 180.0f / std::numbers::pi_v<float>;
        if (dy > 0.0f)
            angle = 180.0f - angle;
        return m_object.put_Rotation(SnapAngle(angle));
    }
    if (handle == HITTEST_RESIZE) {
        PointF p(static_cast<float>(x), static_cast<float>(y));
        // The rectangle is built in the object's unrotated frame, so its sides stay axis-aligned.
        m_object.Frame().Untransform2DCoordinate(p);
        float ignored = 0;
        const RectF rect = PositionMoveHandle(zoom, p, proportional, distance != nullptr ? distance : &ignored);
        const SizeF minimum = m_object.GetMinimumSize();
        if (rect.Width >= minimum.Width && rect.Height >= minimum.Height)
            return m_object.put_RawPosition(rect.X, rect.Y, rect.GetRight(), rect.GetBottom());
        return S_OK;
    }
    return E_INVALIDARG;
}

RectF CAnnotationResizer::PositionMoveHandle(float zoom, PointF point, bool proportional, float* distance) const
{
    *distance = 0.0f;
    const RectF current = m_object.m_rect;
    RectF rect = CAnnotationHandles(m_object).SelectionRect(zoom);
    CAnnotationHandles::AdjustSelectionRectToResizeHandleRect(rect, zoom);
    // A rectangle one unit or less on either side may only grow under a proportional drag.
    const bool tiny = current.Width <= 1.0f || current.Height <= 1.0f;
    if (proportional) {
        *distance = CalculateProportionalResize(rect, point, tiny);
    } else {
        rect.Width = point.X - rect.X;
        rect.Height = point.Y - rect.Y;
    }
    CAnnotationHandles::AdjustResizeHandleRectToSelectionRect(rect, zoom);
    m_object.AdjustSelectionRectToBoundingRect(rect, zoom);
    const SizeF minimum = m_object.GetMinimumSize();
    // A proportional drag that folds the rectangle keeps the current one. A free drag instead
    // replaces a folded side with the minimum size.
    if (proportional) {
        if (rect.Width <= 0.0f || rect.Height <= 0.0f)
            return current;
    } else {
        if (rect.Width <= 0.0f)
            rect.Width = minimum.Width;
        if (rect.Height <= 0.0f)
            rect.Height = minimum.Height;
    }
    // Keep the rotated top-left corner where it is on the page.
    const CAnnotationFrame frame = m_object.Frame();
    const PointF newCentre(rect.X + rect.Width / 2.0f, rect.Y + rect.Height / 2.0f);
    PointF aboutOld(rect.X, rect.Y);
    PointF aboutNew(rect.X, rect.Y);
    // Rotating the unrotated top-left about the old centre and about the new one shows how far the
    // corner would jump as the centre moves. Adding the difference cancels that jump. At rotation
    // 0 the two points coincide.
    frame.TransformAroundPoint(aboutOld, frame.GetCenter());
    frame.TransformAroundPoint(aboutNew, newCentre);
    rect.X += aboutOld.X - aboutNew.X;
    rect.Y += aboutOld.Y - aboutNew.Y;
    return rect;
}

float CAnnotationResizer::CalculateProportionalResize(RectF& rect, PointF point, bool growOnly) const
{
    const SizeF minimum = m_object.GetMinimumSize();
    if (rect.Width == 0.0f)
        rect.Width = minimum.Width;
    if (rect.Height == 0.0f)
        rect.Height = minimum.Height;
    // k is the diagonal's slope, and x solves y = rect.Y + k(x - rect.X) together with x + y = s.
    // For rect (0, 0, 100, 50) and point (150, 60): s = 210 and x = 140, giving 140 by 70. For
    // point (120, 30): x = 100, and the distance is hypot(-20, 20), about 28.3.
    const float k = rect.Height / rect.Width;
    if (k < 0.0f)
        return 120.0f;
    const float s = point.X + point.Y;
    const float x = (rect.Y - rect.X * k - s) / (-1.0f - k);
    RectF result(rect.X, rect.Y, x - rect.X, s - x - rect.Y);
    // Under growOnly, a result whose right or bottom edge would move inward is dropped for the
    // rectangle as it was.
    if (growOnly && !(result.GetRight() >= rect.GetRight() && result.GetBottom() >= rect.GetBottom()))
        result = rect;
    rect = result;
    return std::hypot(rect.GetRight() - point.X, rect.GetBottom() - point.Y);
}

HRESULT CAnnotationResizer::ResizeAnnotationAsPartOfGroup(float oldLeft, float oldTop, float oldRight, float oldBottom,
                                                          float newLeft, float newTop, float newRight, float newBottom,
                                                          float groupRotation) const
{
    // A group without extent on an axis has no scale on it: keep the size.
    const float sx = oldRight != oldLeft ? (newRight - newLeft) / (oldRight - oldLeft) : 1.0f;
    // Each ratio is new extent over old, so a group going from 0..100 to 0..200 wide has sx = 2.
    const float sy = oldTop != oldBottom ? (newTop - newBottom) / (oldTop - oldBottom) : 1.0f;
    const PointF oldCentre((oldLeft + oldRight) / 2.0f, (oldTop + oldBottom) / 2.0f);
    const PointF newCentre((newLeft + newRight) / 2.0f, (newTop + newBottom) / 2.0f);

    const CAnnotationFrame frame = m_object.Frame();
    const CFloatBox box = frame.Transform2dRectangle(m_object.m_rect);
    PointF corners[4] = {box.p0, box.p1, box.p2, box.p3};
    // Each page corner is unrotated about the old group centre, scaled from the old top-left to
    // the new one, then rotated again about the new centre.
    for (PointF& corner : corners) {
        CAnnotationFrame::Rotate(corner, -groupRotation, oldCentre);
        corner = PointF((corner.X - oldLeft) * sx + newLeft, (corner.Y - oldTop) * sy + newTop);
        CAnnotationFrame::Rotate(corner, groupRotation, newCentre);
    }
    PointF topLeft = corners[0];
    PointF bottomRight = corners[3];
    const PointF centre((topLeft.X + bottomRight.X) / 2.0f, (topLeft.Y + bottomRight.Y) / 2.0f);
    frame.UntransformAroundPoint(topLeft, centre);
    frame.UntransformAroundPoint(bottomRight, centre);

    // A kind that reports a line direction gets the same value put back once the new rectangle is
    // set.
    CLongProp direction(PROP_LINE_DIRECTION, 0);
    const bool hasDirection = m_object.GetProperty(&direction) == S_OK;
    // Min and max keep both sizes non-negative when a negative scale flips the corners.
    const float left = std::min(topLeft.X, bottomRight.X);
    const float top = std::min(topLeft.Y, bottomRight.Y);
    m_object.m_rect =
        RectF(left, top, std::max(topLeft.X, bottomRight.X) - left, std::max(topLeft.Y, bottomRight.Y) - top);
    if (hasDirection)
        IgnoreResult(m_object.PutProperty(direction), "a kind without the property keeps its own");
    return S_OK;
}
