// CWhittlePointFilter: thins a finished stroke. A point is dropped when the
// path after it keeps nearly the direction of the first segment after the
// last kept point and stays within a fixed fraction of the stroke's size of
// that point.
#pragma once

#include "annotations/GraphicsPathCommand.h"
#include "drawing/RectF.h"
#include "foundation/WinTypes.h"

class CWhittlePointFilter
{
public:
    // The cosine of about 171.56 degrees (bits 0xBF7D3AA3).
    static constexpr float DEFAULT_COS_THETA_THRESHOLD = -0.98917598f;
    static constexpr float DEFAULT_SIZE_PERCENTAGE_THRESHOLD = 0.03125f;

    // A size of (0, 0) is measured from the path.
    HRESULT FilterPath(const CGraphicsPathCommandArray& in, CGraphicsPathCommandArray& out, SizeF size,
                       float cosThreshold, float sizeFraction);
    HRESULT FilterPoints(const CAtlArray<PointF>& in, CAtlArray<PointF>& out, SizeF size, float cosThreshold,
                         float sizeFraction);
};
