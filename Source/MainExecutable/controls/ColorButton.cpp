/*
 * Keeps the button's swatch picture in step with its colours, style and size. Every setter and
 * resizeEvent store their value and then call updateImage, which rebuilds m_image through
 * ColorSwatches::Picture and schedules a repaint. paintEvent only shows the kept image.
 */
#include "controls/ColorButton.h"

#include "controls/ControlDrawing.h"
#include "pageview/ColorPanel.h"
#include "pageview/ColorSwatches.h"

ColorButton::ColorButton(const QRect& frame, QWidget* parent)
    : QAbstractButton(parent), m_outlineColor(ColorSwatches::FromCOLORREF(0)),
      m_fillColor(ColorSwatches::FromCOLORREF(kColorNone))
{
    setGeometry(frame);
    updateImage();
}

void ColorButton::setOutlineColorFromCOLORREF(COLORREF outline, COLORREF fill)
{
    // Outline goes first, so the image is built twice: once with the new outline and the old fill,
    // then with both new.
    setOutlineColor(ColorSwatches::FromCOLORREF(outline));
    setFillColor(ColorSwatches::FromCOLORREF(fill));
}

void ColorButton::setOutlineColor(const QColor& colour)
{
    m_outlineColor = colour;
    updateImage();
}

void ColorButton::setFillColor(const QColor& colour)
{
    m_fillColor = colour;
    updateImage();
}

void ColorButton::setButtonStyle(int style)
{
    m_iButtonStyle = style;
    updateImage();
}

void ColorButton::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, then the image is rebuilt at the new size().
    QAbstractButton::resizeEvent(event);
    updateImage();
}

void ColorButton::updateImage()
{
    m_image = ColorSwatches::Picture(size(), m_iButtonStyle, m_outlineColor, m_fillColor);
    update();
}

void ColorButton::paintEvent(QPaintEvent*)
{
    // A standard button with the swatches as its picture.
    ControlDrawing::PaintButtonWithPicture(*this, m_image);
}
