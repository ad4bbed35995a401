// With P the smoothed position, Q the previous raw position and N the new
// one, the outputs are (2P + Q) / 3, (4P + 4Q + N) / 9 and the new smoothed
// position (8P + 11Q + 8N) / 27. Stored ink was made with exactly this
// single-precision arithmetic.
#include "annotations/MovingExpAverageFilter.h"

void CMovingExpAverageFilter::StartFilter(float x, float y)
{
    ox1 = ox2 = ox3 = 0.0f;
    oy1 = oy2 = oy3 = 0.0f;
    x0 = x1 = x2 = 9.0f * x;
    y0 = y1 = y2 = 9.0f * y;
    ox1 = x;
    oy1 = y;
}

void CMovingExpAverageFilter::MoveFilter(float x, float y)
{
    const float X = 9.0f * x;
    const float Y = 9.0f * y;
    x2 = X;
    y2 = Y;
    ox1 = (2.0f * x0 + x1) / 27.0f;
    oy1 = (2.0f * y0 + y1) / 27.0f;
    ox2 = (4.0f * (x0 + x1) + X) / 81.0f;
    oy2 = (4.0f * (y0 + y1) + Y) / 81.0f;
    x0 = (8.0f * (x0 + X) + 11.0f * x1) / 27.0f;
    ox3 = x0 / 9.0f;
    y0 = (8.0f * (y0 + Y) + 11.0f * y1) / 27.0f;
    oy3 = y0 / 9.0f;
    x1 = X;
    y1 = Y;
}

void CMovingExpAverageFilter::EndFilter(float x, float y)
{
    MoveFilter(x, y);
    ox3 = x;
    oy3 = y;
}
