// Small geometry helpers of the page engine: rectangles between float and
// integer form, and the margin that keeps selection handles repainted.
#pragma once

#include "drawing/RectF.h"
#include "foundation/Rect.h"

// Page units the extend-page button adds.
constexpr int kExpandPageStep = 200;

// Rounds the edges, not the size: (0.4, 1.4, 10.4 wide, 2.4 high) gives
// left 0, top 1, right 11, bottom 4.
CRect RectF2CRect(const RectF& rect);

// Selection handles and buttons reach 25 view pixels outside their object;
// grows the page rectangle by that many page units at the zoom (truncated).
void InflateRedrawRectForSelectionStuff(CRect& rect, float zoom);
