// The page view's drawing: every dirty rectangle of the screen is painted by
// the page object through the drawing library.
//
// Painting goes through the view's picture (ViewPicture.h), so that the
// drawing library paints straight into what QPainter copies to the widget,
// with no conversion between them.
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

bool CWhiteboardView::PreparePicture()
{
    const qreal ratio = devicePixelRatioF();
    return m_picture.Prepare(QSize(ClampToInt(width() * ratio), ClampToInt(height() * ratio)), ratio);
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
    if (!PreparePicture())
        return;
    {
        CairoContextPtr cr(cairo_create(m_picture.surface()));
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
    cairo_surface_flush(m_picture.surface());
    for (const QRect& r : dirty)
        painter.drawImage(QRectF(r), m_picture.image(),
                          QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
}
