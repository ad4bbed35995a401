// The light vertical gradient the side panels paint behind their content,
// drawn by the program's drawing library (so it matches the pages and the
// sorter's own background) into an image that Qt then paints.
#pragma once

#include "drawing/Color.h"

#include <QRect>
#include <QRectF>

class QPainter;

namespace SidePanelBackground {

// The split view's colours, top and bottom.
constexpr ARGB kSplitViewTop = 0xFFF0F0F0u;
constexpr ARGB kSplitViewBottom = 0xFFDCDCDCu;

// Fills dirty (widget coordinates) with a gradient that runs from top at the
// top of frame to bottom at its bottom, anti-aliased.
void PaintVerticalGradient(QPainter& painter, const QRect& dirty, const QRectF& frame, ARGB top, ARGB bottom);

} // namespace SidePanelBackground
