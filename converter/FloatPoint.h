// A point with float coordinates, the form in which the older binary
// document keeps line ends and pen points.
#pragma once

namespace ZRK {

struct CFloatPoint
{
    float x = 0;
    float y = 0;
};

} // namespace ZRK
