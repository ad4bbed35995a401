#include "controls/ColorButton.h"

#include "controls/ControlDrawing.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"
#include "pageview/ColorPanel.h"

namespace {

// Smoothing mode 1: the swatches' edges stay sharp.
constexpr eKXSmoothingMode kNotAntiAliased = 1;

QColor ColorFromCOLORREF(COLORREF colour)
{
    if (colour == kColorNoFill || colour == kColorNone)
        return QColor(Qt::transparent);
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// A swatch: filled with the colour (none: left alone), framed in black
// along its own edge pixels.
void DrawSwatch(KXGraphicsContext& context, const QRect& swatch, const QColor& colour)
{
    if (colour.isValid()) {
        const QColor rgb = colour.toRgb();
        const KXSolidBrush fill(Color(static_cast<BYTE>(rgb.alpha()), static_cast<BYTE>(rgb.red()),
                                      static_cast<BYTE>(rgb.green()), static_cast<BYTE>(rgb.blue())));
        IgnoreResult(context.FillRectangle(&fill, swatch.x(), swatch.y(), swatch.width(), swatch.height()),
                     kPaintingGoesOn);
    }
    const KXPen frame{Color(Color::Black), 1.0f};
    IgnoreResult(context.DrawRectangle(&frame, RectF(static_cast<float>(swatch.x()) + 0.5f,
                                                     static_cast<float>(swatch.y()) + 0.5f,
                                                     static_cast<float>(swatch.width()) - 1.0f,
                                                     static_cast<float>(swatch.height()) - 1.0f)),
                 kPaintingGoesOn);
}

} // namespace

ColorButton::ColorButton(const QRect& frame, QWidget* parent)
    : QAbstractButton(parent), m_outlineColor(ColorFromCOLORREF(0)), m_fillColor(ColorFromCOLORREF(kColorNone))
{
    setGeometry(frame);
    updateImage();
}

void ColorButton::setOutlineColorFromCOLORREF(COLORREF outline, COLORREF fill)
{
    setOutlineColor(ColorFromCOLORREF(outline));
    setFillColor(ColorFromCOLORREF(fill));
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
    QAbstractButton::resizeEvent(event);
    updateImage();
}

void ColorButton::updateImage()
{
    const int w = width();
    const int h = height();
    m_image = ControlDrawing::DrawPicture(size(), 1.0, [this, w, h](KXGraphicsContext& context) {
        IgnoreResult(context.SetSmoothingMode(kNotAntiAliased), kPaintingGoesOn);
        if (m_iButtonStyle == kOutlineOnly) {
            DrawSwatch(context, QRect(5, 7, w - 11, h - 11), m_outlineColor);
            return;
        }
        // The outline swatch comes last and covers the fill swatch's upper left.
        DrawSwatch(context, QRect(w / 2 - 4, h / 2 - 1, w / 2 + 3, h / 2 - 2), m_fillColor);
        DrawSwatch(context, QRect(1, 4, w / 2 + 3, h / 2 - 2), m_outlineColor);
    });
    update();
}

void ColorButton::paintEvent(QPaintEvent*)
{
    // A standard button with the swatches as its picture.
    ControlDrawing::PaintButtonWithPicture(*this, m_image);
}
