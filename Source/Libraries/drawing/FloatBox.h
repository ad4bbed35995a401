// CFloatBox: a box given by its four corners, which stays a box when rotated.
#pragma once

#include "drawing/RectF.h"

class CFloatBox
{
public:
    CFloatBox() = default;

    void RotateAroundArbitraryCenter(float angle, const PointF& centre);
    // Tested against the axis-aligned span of p0 and p3, the left and top
    // edges inclusive.
    bool IsInside(const PointF& p) const;
    // The least and the greatest coordinates of the four corners.
    PointF GetMinimum() const;
    PointF GetMaximum() const;

    PointF p0;
    PointF p1;
    PointF p2;
    PointF p3;
};
