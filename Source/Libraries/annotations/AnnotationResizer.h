// CAnnotationResizer: changes a page object's rectangle and rotation the
// way its handles are dragged: the rotation handle turns it (snapping near
// the right angles), the resize handle moves its bottom-right corner freely
// or along its diagonal while the top-left corner stays put on the page, and
// a group being resized carries its members along. Made for one call over
// an object, like CAnnotationHandles.
#pragma once

#include "annotations/AnnotationTypes.h"
#include "drawing/RectF.h"
#include "foundation/ResultCodes.h"

class CAnnotationBase;

class CAnnotationResizer
{
public:
    explicit CAnnotationResizer(CAnnotationBase& object) : m_object(object) {}

    // E_INVALIDARG for a handle other than the resize or rotation handle; a
    // resize below the object's minimum size changes nothing.
    HRESULT PositionHandle(HITTEST handle, float zoom, int x, int y, bool proportional, float* distance) const;
    // The rectangle the resize handle dragged to the point (in the object's
    // frame) gives; distance is how far the pointer is off the diagonal.
    RectF PositionMoveHandle(float zoom, PointF point, bool proportional, float* distance) const;
    // The bottom-right corner moved to where the rectangle's diagonal meets
    // the line x + y = const through the point; the distance between them.
    float CalculateProportionalResize(RectF& rect, PointF point, bool growOnly) const;
    HRESULT ResizeAnnotationAsPartOfGroup(float oldLeft, float oldTop, float oldRight, float oldBottom, float newLeft,
                                          float newTop, float newRight, float newBottom, float groupRotation) const;

private:
    CAnnotationBase& m_object;
};
