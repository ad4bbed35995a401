/*
 * Paints only the dirty part of a widget. A Cairo surface lies over a premultiplied QImage that is
 * the size of that part in device pixels. The drawing library's context fills the surface with the
 * gradient, and Qt then draws the image at the part's top-left.
 */
#include "docwindow/SidePanelBackground.h"

#include "drawing/CairoPointers.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/RectF.h"
#include "foundation/Check.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cairo.h>

#include <cmath>
#include <memory>

namespace SidePanelBackground {

namespace {

// Smoothing mode 2: anti-aliased.
constexpr eKXSmoothingMode kAntiAliased = 2;

} // namespace

void PaintVerticalGradient(QPainter& painter, const QRect& dirty, const QRectF& frame, ARGB top, ARGB bottom)
{
    if (dirty.isEmpty())
        return;
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded up so that a fractional ratio still covers the whole part: 101 points at ratio 1.5
    // give 152 pixels.
    const QSize pixels(static_cast<int>(std::ceil(dirty.width() * ratio)),
                       static_cast<int>(std::ceil(dirty.height() * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    // Cairo draws over whatever the buffer holds, so the buffer starts transparent.
    image.fill(Qt::transparent);
    {
        std::unique_ptr<cairo_surface_t, CairoDeleter> surface(cairo_image_surface_create_for_data(
            image.bits(), CAIRO_FORMAT_ARGB32, pixels.width(), pixels.height(),
            static_cast<int>(image.bytesPerLine())));
        // With this scale, Cairo coordinates stay in points while the image holds pixels.
        cairo_surface_set_device_scale(surface.get(), ratio, ratio);
        std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
        // The image holds only the dirty part; the gradient is laid out in
        // the widget's own coordinates.
        cairo_translate(cr.get(), -dirty.x(), -dirty.y());
        KXGraphicsContext context(cr.get());
        // Both calls only fail without a Cairo context, which this one has.
        IgnoreResult(context.SetSmoothingMode(kAntiAliased), kPaintingGoesOn);
        // The brush spans the whole frame, not the dirty part, so a pixel gets the same colour
        // whichever part is repainted.
        const KXLinearGradientBrush brush(
            RectF(static_cast<float>(frame.x()), static_cast<float>(frame.y()), static_cast<float>(frame.width()),
                  static_cast<float>(frame.height())),
            Color(top), Color(bottom), LinearGradientModeVertical);
        IgnoreResult(
            context.FillRectangle(&brush, RectF(static_cast<float>(dirty.x()), static_cast<float>(dirty.y()),
                                                static_cast<float>(dirty.width()), static_cast<float>(dirty.height()))),
            kPaintingGoesOn);
        // Pending drawing reaches the image bits before the scope closes the context and the
        // surface, and before Qt reads the image.
        cairo_surface_flush(surface.get());
    }
    // Qt then draws the pixel image at the dirty part's size in points.
    image.setDevicePixelRatio(ratio);
    painter.drawImage(dirty.topLeft(), image);
}

} // namespace SidePanelBackground
