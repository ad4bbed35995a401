// CMovingExpAverageFilter: smooths pen positions while a stroke is drawn.
// Each new position yields three interpolated points, read by the owner
// from the output fields. The history is held multiplied by 9 so that the
// weights stay whole numbers.
#pragma once

class CMovingExpAverageFilter
{
public:
    void StartFilter(float x, float y);
    void MoveFilter(float x, float y);
    // Afterwards the third output point is the position itself.
    void EndFilter(float x, float y);

    float x0 = 0, x1 = 0, x2 = 0;
    float y0 = 0, y1 = 0, y2 = 0;
    float ox1 = 0, ox2 = 0, ox3 = 0;
    float oy1 = 0, oy2 = 0, oy3 = 0;
};
