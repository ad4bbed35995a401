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

    HRESULT AddToPoly(const CGraphicsPathCommand& command);
    HRESULT FinishPoly();
    HRESULT ClosePoly(const CGraphicsPathCommand& command);

private:
    CGraphicsPathCommandArray* m_output = nullptr;
    float m_cosThreshold = 0.0f;
    float m_sizeFraction = 0.0f;
    SizeF m_size;
    float m_xTolerance = 0.0f;
    float m_yTolerance = 0.0f;
    CGraphicsPathCommand m_anchor;
    CGraphicsPathCommand m_pending;
    float m_directionX = 0.0f;
    float m_directionY = 0.0f;
    float m_length = 0.0f;
    int m_count = 0;
};
