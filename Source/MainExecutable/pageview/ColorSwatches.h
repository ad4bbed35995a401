// The colour buttons' picture: the colours as swatches framed in black, in
// the button's own size. Style 1 shows the outline swatch over the upper
// left of the fill swatch, style 2 one swatch of the outline colour. A clear
// colour leaves its swatch empty inside the frame; no colour (an invalid
// QColor) draws the frame alone. The edges stay sharp.
#pragma once

#include "foundation/WinTypes.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

namespace ColorSwatches {

enum eStyle { kOutlineAndFill = 1, kOutlineOnly = 2 };

// A COLORREF's colour (red in the low byte); no fill (0xFFFFFFFF) and no
// colour (0xFFFFFFFE) are the clear colour.
QColor FromCOLORREF(COLORREF colour);

// Where the swatches of a button of size lie: the fill swatch (style 1
// only, else empty) and the outline swatch.
QRect FillSwatch(const QSize& size, int style);
QRect OutlineSwatch(const QSize& size, int style);

// The picture of a button of size, one pixel a point; a null image for an
// empty size.
QImage Picture(const QSize& size, int style, const QColor& outline, const QColor& fill);

} // namespace ColorSwatches
