/*
 * Paints the colour buttons' picture into a QImage through a Cairo context drawing on the image's
 * own pixels. FromCOLORREF turns a COLORREF into a QColor. FillSwatch and OutlineSwatch place the
 * swatch rectangles for a button size and style. Picture then fills and frames them through
 * DrawSwatch, the fill swatch first, so the outline swatch lies on top.
 */
#include "pageview/ColorSwatches.h"

#include "drawing/CairoPointers.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"
#include "pageview/ColorPanel.h"

#include <cairo.h>

namespace ColorSwatches {

namespace {

// Smoothing mode 1: the swatches' edges stay sharp.
constexpr eKXSmoothingMode kNotAntiAliased = 1;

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
    // The 1-pixel pen is centred half a pixel in and the size is cut by one, so the frame covers
    // the swatch's own edge pixels: a swatch at x 1, width 10 is framed in columns 1 and 10.
    IgnoreResult(context.DrawRectangle(&frame, RectF(static_cast<float>(swatch.x()) + 0.5f,
                                                     static_cast<float>(swatch.y()) + 0.5f,
                                                     static_cast<float>(swatch.width()) - 1.0f,
                                                     static_cast<float>(swatch.height()) - 1.0f)),
                 kPaintingGoesOn);
}

} // namespace

QColor FromCOLORREF(COLORREF colour)
{
    // Both special values give a transparent colour, so their swatch stays empty inside the frame.
    if (colour == kColorNoFill || colour == kColorNone)
        return QColor(Qt::transparent);
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

QRect FillSwatch(const QSize& size, int style)
{
    if (style == kOutlineOnly)
        return QRect();
    const int w = size.width();
    const int h = size.height();
    // For a 24 by 24 button this is QRect(8, 11, 15, 10), which overlaps the outline swatch
    // QRect(1, 4, 15, 10) at its upper left.
    return QRect(w / 2 - 4, h / 2 - 1, w / 2 + 3, h / 2 - 2);
}

QRect OutlineSwatch(const QSize& size, int style)
{
    const int w = size.width();
    const int h = size.height();
    if (style == kOutlineOnly)
        return QRect(5, 7, w - 11, h - 11);
    return QRect(1, 4, w / 2 + 3, h / 2 - 2);
}

QImage Picture(const QSize& size, int style, const QColor& outline, const QColor& fill)
{
    if (size.isEmpty())
        return QImage();
    // Premultiplied ARGB32 matches Cairo's CAIRO_FORMAT_ARGB32, so both read the same bytes.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // Pixels outside the swatches stay transparent.
    image.fill(Qt::transparent);
    {
        // The image's own stride is passed because QImage rows may be padded.
        const CairoSurfacePtr surface(cairo_image_surface_create_for_data(
            image.bits(), CAIRO_FORMAT_ARGB32, size.width(), size.height(), static_cast<int>(image.bytesPerLine())));
        const CairoContextPtr cr(cairo_create(surface.get()));
        KXGraphicsContext context(cr.get());
        IgnoreResult(context.SetSmoothingMode(kNotAntiAliased), kPaintingGoesOn);
        // The outline swatch comes last and covers the fill swatch's upper left.
        const QRect fillSwatch = FillSwatch(size, style);
        if (!fillSwatch.isNull())
            DrawSwatch(context, fillSwatch, fill);
        DrawSwatch(context, OutlineSwatch(size, style), outline);
        // The flush, and the end of this block that frees the context and surface, both come
        // before the image is returned; the surface writes straight into its bits.
        cairo_surface_flush(surface.get());
    }
    return image;
}

} // namespace ColorSwatches
