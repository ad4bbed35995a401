// The conversions between pen points and page points that the ink object's
// drawing and its erasers share.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "drawing/FloatBox.h"

namespace InkPoints {

inline PointF AsPoint(const tagPenPointF& p)
{
    return PointF(p.x, p.y);
}

inline tagPenPointF AsPenPoint(PointF p, bool connected)
{
    return tagPenPointF{p.X, p.Y, connected};
}

} // namespace InkPoints
