// Rounding and angle snapping.
#include "drawing/MathUtilities.h"

#include <cmath>

float CMathUtilities::Round(float v)
{
    return std::trunc(v + 0.5f);
}

float SnapAngle(float angle)
{
    if (!std::isfinite(angle))
        return angle;
    // fmod is exact, so this equals adding or subtracting 360 until the angle
    // is in range, without looping forever on very large angles.
    angle = std::fmod(angle, 360.0f);
    if (angle < 0.0f)
        angle += 360.0f;
    const float t = std::trunc(angle);
    if (t < 2.5f || t > 357.5f)
        return 0.0f;
    if (t > 87.5f && t < 92.5f)
        return 90.0f;
    if (t > 177.5f && t < 182.5f)
        return 180.0f;
    if (t > 267.5f && t < 272.5f)
        return 270.0f;
    return angle;
}
