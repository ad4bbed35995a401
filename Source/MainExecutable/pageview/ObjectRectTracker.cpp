/*
 * Draws and drives the frame around a view that is edited in place. The constructor places the
 * tracker in the view's parent, 10 units outside the view on each side, and filters the view's
 * events so the frame refits when the view moves or resizes. Each press picks an action from the
 * clipped handle and border rectangles. moveAndResize then applies the pointer's whole-unit
 * movement to both widgets, and a flag stops that change from echoing back through
 * resizeToFitView. paintEvent draws the hatched border and the white handles with cairo into an
 * image, then copies the image onto the widget.
 */
#include "pageview/ObjectRectTracker.h"

#include "drawing/CairoPointers.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"
#include "pageview/PlatformServicesForLibraries.h"
#include "pageview/RichEditHostView.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cairo.h>

#include <cmath>
#include <memory>

namespace {

// h is both the handle size and the border width, 10 units.
constexpr float h = CVantricaRectTracker::trackerHandleSize();
// The gap between the view and the tracker on each side; it is also 10, so the border strip lies
// exactly in this gap.
constexpr int kMargin = 10;

// The cursors, made by the first tracker and kept for the program's life:
// one per handle, then the move cursor.
struct TrackerCursors
{
    // Indexed like HandleRect's k: each corner gets a diagonal cursor, each side a vertical or
    // horizontal one.
    QCursor handles[8];
    QCursor move;
};

// The hotspot is set at (7, 7) of the picture. When the picture cannot be loaded, Qt's own shape
// is used instead.
QCursor MakeCursor(const char* picture, Qt::CursorShape fallback)
{
    const QImage image = CPlatformServicesForLibraries::LoadResourcePicture(picture);
    if (image.isNull())
        return QCursor(fallback);
    return QCursor(QPixmap::fromImage(image), 7, 7);
}

const TrackerCursors& Cursors()
{
    // A function-local static, so it is built once, on the first call, and then shared by every
    // tracker.
    static const TrackerCursors cursors = [] {
        const QCursor angle135 = MakeCursor("Angle135ResizeCursor.png", Qt::SizeFDiagCursor);
        const QCursor vertical = MakeCursor("VerticalResizeCursor.png", Qt::SizeVerCursor);
        const QCursor angle45 = MakeCursor("Angle45ResizeCursor.png", Qt::SizeBDiagCursor);
        const QCursor horizontal = MakeCursor("HorizontalResizeCursor.png", Qt::SizeHorCursor);
        TrackerCursors made{{angle135, vertical, angle45, horizontal, horizontal, angle45, vertical, angle135},
                            MakeCursor("MoveCursor.png", Qt::SizeAllCursor)};
        return made;
    }();
    return cursors;
}

} // namespace

// A parent shared with the view makes the tracker the view's sibling. The minimum size is 3h by
// 3h, that is 30 by 30.
CVantricaRectTracker::CVantricaRectTracker(QWidget* view)
    : QWidget(view != nullptr ? view->parentWidget() : nullptr), m_view(view), m_minSize(3 * h, 3 * h)
{
    setMouseTracking(true);
    if (view != nullptr) {
        setGeometry(view->geometry().adjusted(-kMargin, -kMargin, kMargin, kMargin));
        view->installEventFilter(this);
        // A text view must stay at least as tall as the tracker's minimum height of 30.
        if (auto* text = qobject_cast<CRichEditHostView*>(view))
            text->setMinimumTextHeight(static_cast<int>(m_minSize.height()));
    }
    resetCursorRects();
}

CVantricaRectTracker::~CVantricaRectTracker()
{
    // m_view is a QPointer, so it is null here if the view has already been destroyed.
    if (m_view != nullptr)
        m_view->removeEventFilter(this);
}

// Example: for bounds of 120 by 60, cx is 55 and cy is 25. Handle k = 4 is in column 2 and row 1,
// giving (110, 25, 10, 10).
QRectF CVantricaRectTracker::HandleRect(int k, QSizeF bounds)
{
    const qreal W = bounds.width(), H = bounds.height();
    const qreal cx = W / 2 - h / 2, cy = H / 2 - h / 2;
    static const int column[8] = {0, 1, 2, 0, 2, 0, 1, 2};
    static const int row[8] = {0, 0, 0, 1, 1, 2, 2, 2};
    const qreal xs[3] = {0, cx, W - h};
    const qreal ys[3] = {0, cy, H - h};
    return QRectF(xs[column[k]], ys[row[k]], h, h);
}

// The eight border stretches between handles, each starting 1 unit past a handle. For a width of
// 120, piece 0 is (11, 0, 44, 10) and piece 1 is (66, 0, 44, 10). Pieces 0 and 1 lie on top, 2 to
// 5 on the left and right, and 6 and 7 on the bottom.
QRectF CVantricaRectTracker::BorderPieceRect(int j, QSizeF bounds)
{
    const qreal W = bounds.width(), H = bounds.height();
    const qreal cx = W / 2 - h / 2, cy = H / 2 - h / 2;
    switch (j) {
    case 0: return QRectF(h + 1, 0, cx - (h + 1), h);
    case 1: return QRectF(cx + h + 1, 0, (W - h) - (cx + h + 1), h);
    case 2: return QRectF(0, h + 1, h, cy - (h + 1));
    case 3: return QRectF(W - h, h + 1, h, cy - (h + 1));
    case 4: return QRectF(0, cy + h + 1, h, (H - h) - (cy + h + 1));
    case 5: return QRectF(W - h, cy + h + 1, h, (H - h) - (cy + h + 1));
    case 6: return QRectF(h + 1, H - h, cx - (h + 1), h);
    default: return QRectF(cx + h + 1, H - h, (W - h) - (cx + h + 1), h);
    }
}

void CVantricaRectTracker::resetCursorRects()
{
    // What shows of the tracker: its bounds, cut by its parent's.
    QRectF visible(rect());
    if (parentWidget() != nullptr)
        visible = visible.intersected(QRectF(parentWidget()->rect().translated(-pos())));
    const QSizeF bounds = size();
    for (int k = 0; k < 8; ++k) {
        const QRectF button = HandleRect(k, bounds).intersected(visible);
        // An empty clip is stored as a null rectangle, which contains no point, so a hidden piece
        // cannot be hit.
        m_buttonRects[k] = button.isEmpty() ? QRectF() : button;
        const QRectF piece = BorderPieceRect(k, bounds).intersected(visible);
        m_moveRects[k] = piece.isEmpty() ? QRectF() : piece;
    }
}

const QCursor& CVantricaRectTracker::cursorAt(QPointF point) const
{
    static const QCursor arrow(Qt::ArrowCursor);
    // For each k, the handle is tested before the border piece. The interior, and any point off
    // the border, gets the arrow.
    for (int k = 0; k < 8; ++k) {
        if (m_buttonRects[k].contains(point))
            return Cursors().handles[k];
        if (m_moveRects[k].contains(point))
            return Cursors().move;
    }
    return arrow;
}

bool CVantricaRectTracker::viewIsText() const
{
    return qobject_cast<CRichEditHostView*>(m_view.data()) != nullptr;
}

bool CVantricaRectTracker::eventFilter(QObject* watched, QEvent* event)
{
    // The base call is returned, so the view still receives its own Move and Resize events.
    if (watched == m_view && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        resizeToFitView();
    return QWidget::eventFilter(watched, event);
}

void CVantricaRectTracker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resetCursorRects();
}

void CVantricaRectTracker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The parent may have changed size since the last refresh, so the hit rectangles are rebuilt
    // before testing the press.
    resetCursorRects();
    m_iMouseAction = 0;
    m_lastLoc = event->position();
    for (int k = 0; k < 8; ++k) {
        if (m_buttonRects[k].contains(m_lastLoc)) {
            // A press that hits neither a handle nor a border piece leaves the action at 0, and
            // the moves that follow change nothing.
            m_iMouseAction = 2 + k;
            break;
        }
        if (m_moveRects[k].contains(m_lastLoc)) {
            m_iMouseAction = 1;
            break;
        }
    }
}

void CVantricaRectTracker::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        moveAndResize(event->position());
    else
        setCursor(cursorAt(event->position()));
}

void CVantricaRectTracker::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        moveAndResize(event->position());
}

void CVantricaRectTracker::moveAndResize(QPointF p)
{
    if (m_view == nullptr)
        return;
    qreal dx = 0, dy = 0, dw = 0, dh = 0;
    if (m_iMouseAction == 1) {
        dx = p.x() - m_lastLoc.x();
        dy = p.y() - m_lastLoc.y();
    } else if (m_iMouseAction >= 2 && m_iMouseAction <= 9) {
        const int k = m_iMouseAction - 2;
        // The grabbed handle's centre follows the pointer.
        const QPointF u = p - m_buttonRects[k].center();
        // Example: handle 7, with the pointer 4.4 right of and 2.6 below its centre, gives ux 4
        // and uy 3, so dw = 4 and dh = 3.
        const qreal ux = std::round(u.x()), uy = std::round(u.y());
        switch (k) {
        case 0: dx = ux, dw = -ux, dy = uy, dh = -uy; break;
        case 1: dy = uy, dh = -uy; break;
        case 2: dw = ux, dy = uy, dh = -uy; break;
        case 3: dx = ux, dw = -ux; break;
        case 4: dw = ux; break;
        case 5: dx = ux, dw = -ux, dh = uy; break;
        case 6: dh = uy; break;
        default: dw = ux, dh = uy; break;
        }
    }
    // Frames are whole units here; a fraction of a unit moves nothing.
    dx = std::round(dx), dy = std::round(dy), dw = std::round(dw), dh = std::round(dh);
    m_lastLoc = p;
    if (dx == 0 && dy == 0 && dw == 0 && dh == 0)
        return;

    const QRect f = geometry();
    const QRect v = m_view->geometry();
    qreal width = f.width() + dw;
    // Example: a width of 40 with dw -20 would give 20. It is raised to 30, so dw becomes -10. For
    // a left handle, dx is 20 and becomes 40 - 30 = 10, which keeps the right edge in place.
    if (width < m_minSize.width()) {
        width = m_minSize.width();
        dw = width - f.width();
        if (dx > 0)
            dx = f.width() - width; // the right edge stays
    }
    qreal height = f.height() + dh;
    // A text cannot be boxed shorter than its lines need.
    const qreal bound = viewIsText() ? v.height() + 2 * h : m_minSize.height();
    if (height < bound) {
        height = bound;
        dh = bound - f.height();
        if (dy > 0)
            dy = f.height() - bound; // the bottom edge stays
    }

    // While this flag is set, resizeToFitView returns at once. The view's move and resize, which
    // eventFilter catches during these setGeometry calls, therefore do not refit the frame set
    // here.
    m_isInternalMoveResize = true;
    const QRect newFrame(f.x() + static_cast<int>(dx), f.y() + static_cast<int>(dy), static_cast<int>(width),
                         static_cast<int>(height));
    setGeometry(newFrame);
    resetCursorRects();
    // The view takes the move and the width change. Its height is left as it is.
    m_view->setGeometry(v.x() + static_cast<int>(dx), v.y() + static_cast<int>(dy), v.width() + static_cast<int>(dw),
                        v.height());
    m_isInternalMoveResize = false;
    // Repainting the union of the old and new frames, grown by 1, clears what the old frame left
    // behind.
    if (parentWidget() != nullptr)
        parentWidget()->update(f.united(newFrame).adjusted(-1, -1, 1, 1));
    // The tracker itself moved by (dx, dy), so the same pointer position now lies at p - (dx, dy)
    // in its coordinates.
    m_lastLoc -= QPointF(dx, dy);
}

void CVantricaRectTracker::resizeToFitView()
{
    if (m_view == nullptr || m_isInternalMoveResize)
        return;
    const QRect v = m_view->geometry();
    const QRect f = geometry();
    // Example: a view 100 by 40 gives a frame 120 by 60. If the frame is already 80 tall, it stays
    // 80.
    int height = v.height() + 2 * kMargin;
    const bool kept = height < f.height();
    if (kept)
        height = f.height(); // the box never shrinks by itself
    const QRect frame(v.x() - kMargin, v.y() - kMargin, v.width() + 2 * kMargin, height);
    if (frame == f && !kept)
        return;
    setGeometry(frame);
    resetCursorRects();
    if (parentWidget() != nullptr)
        parentWidget()->update(f.united(frame).adjusted(-1, -1, 1, 1));
}

void CVantricaRectTracker::paintEvent(QPaintEvent*)
{
    const QSize bounds = size();
    if (bounds.isEmpty())
        return;
    // Cairo draws straight into this image's bytes. Qt's premultiplied ARGB32 has the same layout
    // as CAIRO_FORMAT_ARGB32.
    QImage image(bounds, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
            cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, image.width(), image.height(),
                                                static_cast<int>(image.bytesPerLine())));
        std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
        KXGraphicsContext context(cr.get());
        const float W = static_cast<float>(bounds.width()), H = static_cast<float>(bounds.height());
        // For a text view, the whole tracker is filled first with the text's background colour.
        if (auto* text = qobject_cast<CRichEditHostView*>(m_view.data())) {
            const QColor background = text->textBackgroundColor();
            KXSolidBrush fill(Color(static_cast<ARGB>(background.rgba())));
            IgnoreResult(context.FillRectangle(&fill, 0.0f, 0.0f, W, H), kPaintingGoesOn);
        }
        // Forward diagonal lines, black on white.
        KXHatchBrush hatch(2, Color(0xFF000000), Color(0xFFFFFFFF));
        // The four border strips, each h wide: top, bottom, then left and right between them.
        IgnoreResult(context.FillRectangle(&hatch, 0.0f, 0.0f, W, h), kPaintingGoesOn);
        IgnoreResult(context.FillRectangle(&hatch, 0.0f, H - h, W, h), kPaintingGoesOn);
        IgnoreResult(context.FillRectangle(&hatch, 0.0f, h, h, H - 2 * h), kPaintingGoesOn);
        IgnoreResult(context.FillRectangle(&hatch, W - h, h, h, H - 2 * h), kPaintingGoesOn);
        KXSolidBrush white(Color(0xFFFFFFFF));
        KXPen outline(Color(0xFF000000), 1.0f);
        // The handles are drawn last, over the hatching, as white circles outlined in black.
        for (int k = 0; k < 8; ++k) {
            const QRectF r = HandleRect(k, QSizeF(bounds));
            const RectF circle(static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
                               static_cast<float>(r.height()));
            IgnoreResult(context.FillEllipse(&white, circle), kPaintingGoesOn);
            IgnoreResult(context.DrawEllipse(&outline, circle), kPaintingGoesOn);
        }
        // Flushing and ending the scope release the cairo surface before Qt reads the image.
        cairo_surface_flush(surface.get());
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}
