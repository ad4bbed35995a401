// Rotated boxes.
#include "drawing/FloatBox.h"

#include "drawing/OrvelGeometry.h"

#include <algorithm>

void CFloatBox::RotateAroundArbitraryCenter(float angle, const PointF& centre)
{
    float cosValue = 0.0f;
    float sinValue = 0.0f;
    // Cosine and sine are worked out once and then used for all four corners.
    COrvelGeometry::CalculateCosAndSin(angle, cosValue, sinValue);
    for (PointF* corner : {&p0, &p1, &p2, &p3})
        COrvelGeometry::RotatePointAroundPoint(*corner, centre, cosValue, sinValue);
}

PointF CFloatBox::GetMinimum() const
{
    return PointF(std::min({p0.X, p1.X, p2.X, p3.X}), std::min({p0.Y, p1.Y, p2.Y, p3.Y}));
}

PointF CFloatBox::GetMaximum() const
{
    return PointF(std::max({p0.X, p1.X, p2.X, p3.X}), std::max({p0.Y, p1.Y, p2.Y, p3.Y}));
}

bool CFloatBox::IsInside(const PointF& p) const
{
    // Only p0 and p3 bound the test. The right and bottom edges are exclusive, so a span of zero
    // width contains no point.
    const float minX = std::min(p0.X, p3.X);
    const float maxX = std::max(p0.X, p3.X);
    const float minY = std::min(p0.Y, p3.Y);
    const float maxY = std::max(p0.Y, p3.Y);
    return minX <= p.X && p.X < maxX && minY <= p.Y && p.Y < maxY;
}
