/*
 * Decides at button-up whether an object was clicked or dragged, from the time since
 * SetCreationTick and the extent between start and end. A click scales rect to stampSize on its
 * larger side; a drag takes the box spanned by start and end.
 */
#include "annotations/AnnotationStamp.h"

#include "annotations/AnnotationTick.h"

#include <algorithm>
#include <cmath>

HRESULT CAnnotationStamp::StampAnnotationOrUpdateBoundingRect(RectF& rect, const PointF& start, PointF& end,
                                                              float stampSize) const
{
    const float left = std::min(start.X, end.X);
    const float top = std::min(start.Y, end.Y);
    const float width = std::fabs(end.X - start.X);
    const float height = std::fabs(end.Y - start.Y);
    const DWORD elapsed = GetAnnotationTickCount() - m_creationTick;
    if (elapsed < kStampClickMilliseconds && width <= kStampDragLimit && height <= kStampDragLimit) {
        const float w = rect.Width == 0.0f ? 1.0f : rect.Width;
        const float h = rect.Height == 0.0f ? 1.0f : rect.Height;
        const bool wide = std::fabs(w) >= std::fabs(h);
        // E.g. a 10 by 5 rect with stampSize 15 becomes 15 by 7.5, keeping its top-left corner.
        rect.Width = wide ? stampSize : stampSize * w / h;
        rect.Height = wide ? stampSize * h / w : stampSize;
        end = PointF(rect.GetRight(), rect.GetBottom());
        return S_OK;
    }
    rect = RectF(left, top, width, height);
    return S_OK;
}
