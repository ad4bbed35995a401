// What the panels of the properties window share: their views paint with
// the drawing library into a picture that is then shown on the widget, they
// lay their controls out from the panel's bottom-left corner with y growing
// upwards (the panels' own numbers), and they take their titles, rules and
// colours from the platform's palette and fonts.
#pragma once

#include "drawing/Color.h"

#include <QRect>
#include <QSize>

#include <functional>

class KXGraphicsContext;
class QFrame;
class QLabel;
class QString;
class QWidget;

namespace PanelDrawing {

// Paints the whole of widget: draw receives an anti-aliased context in the
// widget's own coordinates (y down, origin at its top-left corner).
void PaintWidget(QWidget& widget, const std::function<void(KXGraphicsContext&)>& draw);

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

} // namespace PanelDrawing
