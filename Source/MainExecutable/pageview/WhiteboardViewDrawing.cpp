// The page view's drawing: every dirty rectangle of the screen is painted by
// the page object through the drawing library.
//
// Painting goes through one image: a QImage of the view's size in device
// pixels whose bits are also a Cairo image surface (premultiplied native
// ARGB in both), so that the drawing library paints straight into what
// QPainter copies to the widget, with no conversion between them.
#include "pageview/WhiteboardView.h"

#include "drawing/CairoPointers.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <QPaintEvent>
#include <QPainter>

#include <cairo.h>

#include <algorithm>
#include <memory>

bool CWhiteboardView::PreparePaintImage()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(ClampToInt(width() * ratio), ClampToInt(height() * ratio));
    if (pixels.isEmpty())
        return false;
    if (m_paintImage.size() != pixels || m_paintImage.format() != QImage::Format_ARGB32_Premultiplied) {
        m_paintImage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_paintImage.fill(Qt::white);
    }
    return true;
}

void CWhiteboardView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRegion dirty = event->region() & QRegion(rect());
    if (currentPage() == nullptr) {
        for (const QRect& r : dirty)
            painter.fillRect(r, Qt::white);
        return;
    }

    const qreal ratio = devicePixelRatioF();
    if (!PreparePaintImage())
        return;
    const QSize pixels = m_paintImage.size();
    // The surface is made over the image's bits for this paint only, so a
    // resized image never leaves Cairo holding freed memory.
    CairoSurfacePtr surface(cairo_image_surface_create_for_data(m_paintImage.bits(), CAIRO_FORMAT_ARGB32,
                                                                pixels.width(), pixels.height(),
                                                                static_cast<int>(m_paintImage.bytesPerLine())));
    // The device scale lies under the user transform, so a page that resets
    // its transform still draws in view points.
    cairo_surface_set_device_scale(surface.get(), ratio, ratio);
    {
        CairoContextPtr cr(cairo_create(surface.get()));
        for (const QRect& r : dirty) {
            cairo_save(cr.get());
            cairo_rectangle(cr.get(), r.x(), r.y(), r.width(), r.height());
            cairo_clip(cr.get());
            KXGraphicsContext context(cr.get());
            const CViewGeometry geometry = m_pGeometry->pageGeometry();
            const CPoint origin =
                geometry.ConvertDevicePtToDocumentCoordinates(static_cast<float>(r.x()), static_cast<float>(r.y()));
            const CSize size = geometry.ConvertDeviceSizeToDocumentCoordinates(static_cast<float>(r.width()),
                                                                               static_cast<float>(r.height()));
            currentPage()->DrawPage(context, CRect(origin.x, origin.y, origin.x + size.cx, origin.y + size.cy));
            cairo_restore(cr.get());
            // The page object may go while it draws (a page change it asked
            // for); the rest of the area stays as it was.
            if (currentPage() == nullptr)
                break;
        }
    }
    cairo_surface_flush(surface.get());
    for (const QRect& r : dirty)
        painter.drawImage(QRectF(r), m_paintImage,
                          QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
}
