// Rounding and angle snapping as the page objects apply them, and the one
// conversion of float geometry to whole numbers.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// A float coordinate or size as a whole number of type TInt, truncated toward
// zero as a cast is, but defined for every input: NaN gives 0, and a value
// beyond the type's range (infinities included) gives the nearest limit. A
// plain cast of such a value is undefined behaviour, and page geometry comes
// from files and peers.
template <typename TInt = int32_t>
constexpr TInt ClampToInt(double value)
{
    static_assert(std::is_integral_v<TInt>);
    if (std::isnan(value))
        return 0;
    constexpr double low = static_cast<double>(std::numeric_limits<TInt>::min());
    // The largest limits are not exact doubles; comparing with the next power
    // of two keeps every accepted value representable.
    constexpr double high = static_cast<double>(std::numeric_limits<TInt>::max() / 2 + 1) * 2.0;
    if (value <= low)
        return std::numeric_limits<TInt>::min();
    if (value >= high)
        return std::numeric_limits<TInt>::max();
    return static_cast<TInt>(value);
}

class CMathUtilities
{
public:
    // (v + 0.5) truncated toward zero: -1.7 gives -1 and -2.5 gives -2.
    static float Round(float v);
};

// Brings the angle into [0, 360] and snaps it to 0, 90, 180 or 270 when its
// whole degrees lie within 2.5 of one of them.
float SnapAngle(float angle);
