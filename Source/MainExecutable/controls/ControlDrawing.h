// What the dialogs' controls share: they draw their pictures with the
// drawing library into an image that Qt then shows, the panels of the
// properties window lay their controls out from the panel's bottom-left
// corner with y growing upwards (the panels' own numbers), and titles,
// rules and colours come from the platform's palette and fonts.
#pragma once

#include "drawing/Color.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>

class KXGraphicsContext;
class QAbstractButton;
class QFrame;
class QLabel;
class QPalette;
class QString;
class QWidget;

namespace ControlDrawing {

// A transparent picture of size points at ratio pixels a point: draw
// receives an anti-aliased context in points (y down, origin at the top
// left). A null image when size is empty or the memory is not there.
QImage DrawPicture(const QSize& size, qreal ratio, const std::function<void(KXGraphicsContext&)>& draw);
// Paints the whole of widget with such a picture, in its own coordinates.
void PaintWidget(QWidget& widget, const std::function<void(KXGraphicsContext&)>& draw);
// A standard push button's face with picture over it, its top-left corner
// at the button's.
void PaintButtonWithPicture(QAbstractButton& button, const QImage& picture);
// The face of a context-menu button (the drawing library's
// DrawContextButton, with its drop-down mark) in the palette's button
// colour, its top-left corner at topLeft, side points square.
void DrawContextButtonPicture(KXGraphicsContext& context, const QPalette& palette, const QPoint& topLeft, int side);

// The palette's window background, and its highlight, which stands for the
// selection blue of the cells, as opaque drawing colours.
Color WindowBackgroundColor(const QWidget& widget);
Color SelectionColor(const QWidget& widget);

// A frame given from the bottom-left corner of a box of height, y up, as
// the widget geometry inside that box.
QRect FrameFromBottomLeft(int x, int y, int width, int height, int boxHeight);

// A panel's title: text in the small system font, not editable, on the
// window background. size is the text's measured width and height.
QLabel* CreateTitle(QWidget* parent, const QString& text, QSize& size);
// A one-point rule, vertical or horizontal.
QFrame* CreateSeparator(QWidget* parent, const QRect& frame, bool vertical);
// The horizontal rule from a title's right end to the panel's right edge, at
// the title's vertical middle.
QFrame* CreateRuleBesideTitle(QWidget* panel, const QLabel& title);

} // namespace ControlDrawing
