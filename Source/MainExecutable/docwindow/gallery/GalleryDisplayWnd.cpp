/*
 * A Qt widget that hosts the gallery's engine displays inside a vertical scroll area. Its width
 * follows the viewport, and its height is whatever the shown display needs. The layout is measured
 * on a one-pixel cairo surface. Painting goes through a strip cache, and each strip is drawn by
 * cairo straight into a QImage. Mouse, key, drag and focus events go to the current display or to
 * the helpers for commands, drag and drop, press detection, scrolling and links. Most of them end
 * in refresh(). The sink is the window the displays call; shutDown() detaches it before any
 * display is deleted. m_bSettingFrame keeps layout from running again while the geometry is being
 * set.
 */
#include "docwindow/gallery/GalleryDisplayWnd.h"

#include "docwindow/CopyDrops.h"
#include "docwindow/gallery/GalleryDisplayWndSink.h"
#include "drawing/CairoPointers.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/display/GalleryBrowseDisplay.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/GalleryGlobals.h"
#include "gallery/model/GallerySearchResults.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// The smoothing mode set on the context before a display paints.
constexpr eKXSmoothingMode kDisplayAntiAliased = 2;
// A repaint request grows by this on every side.
constexpr float kInvalidateMargin = 1.0f;

// These conversions turn Qt's ints and doubles into the engine's floats without rounding.
RectF RectFromQ(const QRect& rect)
{
    return RectF(static_cast<float>(rect.x()), static_cast<float>(rect.y()), static_cast<float>(rect.width()),
                 static_cast<float>(rect.height()));
}

PointF PointFromQ(const QPointF& point)
{
    return PointF(static_cast<float>(point.x()), static_cast<float>(point.y()));
}

// A one-pixel surface for measuring text while laying out.
struct CMeasuringContext
{
    // The members are made in declaration order, so cr is made from the finished surface and the
    // context from cr. They are destroyed in reverse order, so the context goes first.
    CMeasuringContext()
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)), cr(cairo_create(surface.get())),
          context(cr.get())
    {}
    std::unique_ptr<cairo_surface_t, CairoDeleter> surface;
    std::unique_ptr<cairo_t, CairoDeleter> cr;
    KXGraphicsContext context;
};

} // namespace

// The callbacks capture this and lead back to renderStrip, leftPress, scrollArea and refresh of
// this widget.
CGalleryDisplayWnd::CGalleryDisplayWnd(IGalleryDisplayOwner* owner, ILinkOpener* opener, QWidget* parent)
    : QWidget(parent), m_commands(owner, m_displays, this), m_dragDrop(owner, m_displays, this), m_links(opener),
      m_strips([this](QImage& image, const QRect& area) { renderStrip(image, area); }),
      m_press(this, [this](const PointF& point, bool exclusive, bool drag) { leftPress(point, exclusive, drag); }),
      m_scroller(m_displays, this, [this] { return scrollArea(); }, [this] { refresh(); })
{
    // The sink is the window object handed to every display that is shown.
    m_pSink = std::make_unique<CGalleryDisplayWndSink>(this);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The widget paints all of its own pixels (renderStrip fills white first), so Qt does not
    // clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CGalleryDisplayWnd::~CGalleryDisplayWnd()
{
    // The scroll area may be going already (it owns the area).
    m_scrollWidget.clear();
    // With the scroll area pointer cleared, clearDisplay inside shutDown sizes the area by its own
    // size.
    shutDown();
}

void CGalleryDisplayWnd::detachFromGallery()
{
    // The displays are kept; only shutDown() also deletes them.
    if (m_pSink != nullptr)
        m_pSink->Detach();
}

void CGalleryDisplayWnd::shutDown()
{
    // A second call does nothing, because the sink has already been reset.
    if (m_pSink == nullptr)
        return;
    // Nothing reaches the area any more before its displays go; a display
    // is deleted only here, on the main thread.
    m_pSink->Detach();
    m_pSink.reset();
    clearDisplay();
}

QScrollArea* CGalleryDisplayWnd::makeScrollArea(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    // The widget is not resized by the scroll area; layoutFor sets its size, with the width of the
    // viewport and the height the content needs.
    area->setWidgetResizable(false);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(this);
    // The viewport's resizes are watched so that the content is laid out again for the new width.
    area->viewport()->installEventFilter(this);
    m_scrollWidget = area;
    return area;
}

QScrollArea* CGalleryDisplayWnd::scrollArea() const
{
    // Null when no scroll area was made or the one made has been destroyed.
    return qobject_cast<QScrollArea*>(m_scrollWidget.data());
}

bool CGalleryDisplayWnd::eventFilter(QObject* watched, QEvent* event)
{
    QScrollArea* area = scrollArea();
    // A viewport resize lays the content out again; the event still goes on to the base class.
    if (area != nullptr && watched == area->viewport() && event->type() == QEvent::Resize)
        setFrame(geometry());
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- showing

void CGalleryDisplayWnd::clearDisplay()
{
    m_displays.clear();
    // The links and any press still waiting belong to the display just dropped.
    m_links.refresh(nullptr);
    m_press.cancel();
    QScrollArea* area = scrollArea();
    const QSize visible = area != nullptr ? area->viewport()->size() : size();
    // The flag makes any setFrame reached during this setGeometry return at once.
    m_bSettingFrame = true;
    setGeometry(0, 0, visible.width(), visible.height());
    m_bSettingFrame = false;
    refresh();
}

void CGalleryDisplayWnd::display(CGalleryObject* object)
{
    // Every call is counted, even one that shows nothing.
    m_displays.countDisplay();
    bool online = false;
    {
        const CGalleryReadScope read;
        // The check reads the gallery inside a read scope and compares against the gallery's
        // online resources object.
        online = object != nullptr && object == CGallery::OnlineResources;
    }
    if (!online)
        m_links.forgetOnlinePage();
    // A null object leaves the area cleared and empty.
    clearDisplay();
    if (object == nullptr)
        return;
    KXBitmap* icon = nullptr;
    eGalleryObjectType type = eGalleryObjectNone;
    {
        // The object, its icon and its type are taken together under the display lock.
        const std::lock_guard<std::recursive_mutex> lock(m_displays.lock());
        const CGalleryReadScope read;
        m_displays.setObject(object);
        icon = CGallery::GetDisplayResources().GetDisplayIcon(object, true);
        type = object->GetType();
    }
    // The lock is released by now; showFolder must not hold it while the browse runs.
    if (online)
        showOnlineResources(object);
    else if (type == eGalleryObjectSearchResults)
        m_displays.showSearchResults(static_cast<CGallerySearchResults*>(object), icon, m_pSink.get());
    else
        showFolder(object, icon);
    // The new display is laid out for the area's current geometry.
    setFrame(geometry());
}

void CGalleryDisplayWnd::showOnlineResources(CGalleryObject* object)
{
    auto* resources = static_cast<CGalleryOnlineResources*>(object);
    // An empty address means the page is still being fetched.
    const CAtlString url = m_links.OnlineUrl(resources);
    if (url.IsEmpty()) {
        // Still being fetched: wait (this empties the area again).
        showWaitDisplay(GetTranslatedNSString("Loading Gallery..."),
                        GetTranslatedNSString("Please wait while the Gallery loads."));
        return;
    }
    // The error address marks a fetch that failed, and only that case shows the message display.
    if (url != CAtlString(CGalleryOnlineResources::ErrorUrl)) {
        // The page opens in the user's browser, once while the entry stays
        // selected; the area stays empty.
        m_links.openOnlinePageOnce(url);
        return;
    }
    const std::lock_guard<std::recursive_mutex> lock(m_displays.lock());
    // The mutex is recursive, so showUnsuccessfulOnline can take it again while this lock is held.
    m_displays.showUnsuccessfulOnline(CGallery::GetDisplayResources().GetDisplayIcon(object, true), m_pSink.get());
}

void CGalleryDisplayWnd::showFolder(CGalleryObject* object, KXBitmap* icon)
{
    // The browse runs a worker that takes the gallery lock: it is not held
    // here meanwhile.
    CAtlArray<CGalleryObject*> contents;
    // A failed browse leaves contents empty, so the folder shows an empty display.
    IgnoreResult(CGallery::Browse(object, &contents), "an unreadable folder shows no items");
    m_displays.showFolder(object, icon, contents, m_pSink.get());
}

void CGalleryDisplayWnd::showWaitDisplay(const QString& title, const QString& subtitle)
{
    // The steps run in order: clear, make the display, repaint, lay out, then start the timer that
    // showWait has just stored.
    clearDisplay();
    m_displays.showWait(AtlStringFromQ(title), AtlStringFromQ(subtitle), m_pSink.get(), this);
    refresh();
    setFrame(geometry());
    m_displays.animationTimer()->start();
}

void CGalleryDisplayWnd::galleryNotify(int reason, CAtlArray<CGalleryObject*>*)
{
    // Only the end of initialization finishes a wait. endWait is true only when the waiting
    // display was the one shown.
    if (reason != eGalleryNotifyInitialized)
        return;
    const std::lock_guard<std::recursive_mutex> lock(m_displays.lock());
    if (m_displays.endWait())
        refresh();
}

void CGalleryDisplayWnd::select(const CAtlArray<CGalleryObject*>& items)
{
    // With nothing shown, the selection is only remembered.
    if (!m_displays.select(items))
        return;
    refresh();
    // The selected item is scrolled to the top of the view.
    m_scroller.scrollToSelectedItem(true);
}

void CGalleryDisplayWnd::getAllObjects(CAtlArray<CGalleryObject*>& objects, bool filesOnly)
{
    // With nothing shown, objects is left as it was.
    if (m_displays.current() != nullptr)
        m_displays.current()->GetAllObjects(objects, filesOnly);
}

// ----------------------------------------------------------------- layout

QRect CGalleryDisplayWnd::layoutFor(const QRect& proposed)
{
    QScrollArea* area = scrollArea();
    // The layout uses the viewport's width; without a scroll area, the proposed size is used.
    const QSize visible = area != nullptr ? area->viewport()->size() : proposed.size();
    float needed = 0.0f;
    bool shown = false;
    {
        const std::lock_guard<std::recursive_mutex> lock(m_displays.lock());
        if (m_displays.current() != nullptr) {
            shown = true;
            CMeasuringContext measuring;
            SizeF size(0.0f, 0.0f);
            m_displays.current()->LayoutItems(&measuring.context,
                                           RectF(0.0f, 0.0f, static_cast<float>(visible.width()),
                                                 static_cast<float>(visible.height())),
                                           size);
            needed = size.Height;
        }
    }
    // The layout may have moved everything, so the whole area is drawn again.
    refresh();
    if (!shown)
        return QRect(QPoint(0, 0), proposed.size());
    // The links are read again from the display's new layout.
    m_links.refresh(m_displays.current());
    // The height is at least the viewport's and is clamped so that it fits an int. With a 500×300
    // viewport, a need of 1234.2 gives (0, 0, 500, 1235) and a need of 120 gives (0, 0, 500, 300).
    const int height = std::max(visible.height(), static_cast<int>(std::ceil(std::min(needed, 1.0e7f))));
    return QRect(0, 0, visible.width(), height);
}

void CGalleryDisplayWnd::setFrame(const QRect& proposed)
{
    // A setFrame reached while the geometry is being set does nothing, which stops the layout from
    // recursing.
    if (m_bSettingFrame)
        return;
    m_bSettingFrame = true;
    setGeometry(layoutFor(proposed));
    m_bSettingFrame = false;
}

void CGalleryDisplayWnd::galleryNotifyChangeLayout()
{
    setFrame(geometry());
}

// --------------------------------------------------------------- painting

void CGalleryDisplayWnd::renderStrip(QImage& image, const QRect& area)
{
    // The surface wraps the image's own pixels with its stride, so cairo's drawing lands directly
    // in the image as ARGB32.
    std::unique_ptr<cairo_surface_t, CairoDeleter> surface(cairo_image_surface_create_for_data(
        image.bits(), CAIRO_FORMAT_ARGB32, image.width(), image.height(), static_cast<int>(image.bytesPerLine())));
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    // Widget coordinates map onto the strip: for the area (0, 600, 500, 200), the point y = 650
    // lands on image row 50.
    cairo_translate(cr.get(), -area.x(), -area.y());
    KXGraphicsContext context(cr.get());
    const RectF rect = RectFromQ(area);
    // Each strip starts white, so the area shows white even when nothing is shown.
    const KXSolidBrush white{Color(0xFFFFFFFF)};
    IgnoreResult(context.FillRectangle(&white, rect), kPaintingGoesOn);
    // The lock is held only while the display paints, not while the background is filled.
    const std::lock_guard<std::recursive_mutex> lock(m_displays.lock());
    if (m_displays.current() != nullptr) {
        IgnoreResult(context.SetSmoothingMode(kDisplayAntiAliased), kPaintingGoesOn);
        m_displays.current()->OnPaint(&context, rect);
    }
    // The flush makes sure cairo's writes are finished before the image is used.
    cairo_surface_flush(surface.get());
}

void CGalleryDisplayWnd::refresh()
{
    // No rectangle is given here, unlike galleryInvalidate, and update() repaints the whole
    // widget.
    m_strips.drop(QRect());
    update();
}

void CGalleryDisplayWnd::paintEvent(QPaintEvent* event)
{
    // The content is drawn in strips of the whole width, kept while they
    // stay valid: scrolling shows what was drawn before and draws only
    // what comes into view.
    const QRect dirty = event->rect() & rect();
    if (dirty.isEmpty())
        return;
    QPainter painter(this);
    m_strips.paint(painter, dirty, width());
    painter.end();
    // The single-shot timer is made once. Restarting it on every paint merges a burst of paints
    // into one drawNeighbourStrips once the event loop is free.
    if (m_neighbourTimer == nullptr) {
        m_neighbourTimer = new QTimer(this);
        m_neighbourTimer->setSingleShot(true);
        m_neighbourTimer->setInterval(0);
        connect(m_neighbourTimer, &QTimer::timeout, this, &CGalleryDisplayWnd::drawNeighbourStrips);
    }
    m_neighbourTimer->start();
}

void CGalleryDisplayWnd::drawNeighbourStrips()
{
    QScrollArea* area = scrollArea();
    // The view is not drawn ahead while hidden or outside a scroll area.
    if (area == nullptr || !isVisible())
        return;
    // The part in view, in widget coordinates: the bar's offset and the viewport's size.
    m_strips.drawNeighbours(QRect(QPoint(0, area->verticalScrollBar()->value()), area->viewport()->size()), size());
}

void CGalleryDisplayWnd::galleryInvalidate(const RectF& rect)
{
    const float x = rect.X - kInvalidateMargin;
    const float y = rect.Y - kInvalidateMargin;
    const float width = rect.Width + 2.0f * kInvalidateMargin;
    const float height = rect.Height + 2.0f * kInvalidateMargin;
    // The rectangle (10.5, 20, 30, 40) grows to (9.5, 19, 32, 42) and aligns outward to (9, 19,
    // 33, 42).
    const QRect grown = QRectF(x, y, width, height).toAlignedRect();
    m_strips.drop(grown);
    update(grown);
}

// --------------------------------------------------------------- keyboard

void CGalleryDisplayWnd::keyPressEvent(QKeyEvent* event)
{
    // Delete, Backspace, Return and Enter are commands on the selection and are checked before the
    // navigation keys.
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        m_commands.deleteSelection();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_commands.openSelected();
        return;
    default:
        break;
    }
    if (m_scroller.navigationKey(event->key()))
        return;
    const QString text = event->text();
    // Only the first character of the text goes on. A key with no text that is not a navigation
    // key is dropped.
    if (!text.isEmpty())
        m_scroller.typedCharacter(text.at(0).unicode());
}

// ------------------------------------------------------------------ mouse

void CGalleryDisplayWnd::leftPress(const PointF& point, bool exclusive, bool drag)
{
    // Reached from m_press once it has decided; the display may have gone since the press.
    if (m_displays.current() == nullptr)
        return;
    m_displays.current()->OnLButtonDown(point, exclusive, drag);
    // Whatever the press changed is drawn again.
    refresh();
    // The display is checked again after the press, and a drag starts only when the press did not
    // begin a rubber band.
    if (drag && m_displays.current() != nullptr && !m_displays.current()->IsRubberBanding())
        m_dragDrop.startDragOfSelection();
}

void CGalleryDisplayWnd::mousePressEvent(QMouseEvent* event)
{
    // Focus is taken on any press, even when nothing is shown.
    setFocusToArea();
    if (m_displays.current() == nullptr)
        return;
    m_dragDrop.resetDragging();
    const PointF point = PointFromQ(event->position());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The control key (Meta here) alone turns a left press into a right one.
    const bool controlClick = event->button() == Qt::LeftButton && (modifiers & Qt::MetaModifier) &&
                              !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
    if (event->button() == Qt::RightButton || controlClick) {
        m_displays.current()->OnRButtonDown(point);
        refresh();
        return;
    }
    // Middle and other buttons do nothing.
    if (event->button() != Qt::LeftButton)
        return;
    // The press waits until its release, a move or the clock decides
    // whether it starts a drag.
    m_press.start(point, !(modifiers & Qt::ControlModifier), event->globalPosition());
}

void CGalleryDisplayWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click with no display shown, or with a button other than the left, is handled as a
    // plain press.
    if (m_displays.current() == nullptr || event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    setFocusToArea();
    // The second press of a double click was taken as a press waiting for
    // drag detection: it is the double click now.
    m_press.cancel();
    m_dragDrop.resetDragging();
    // The count is read on release, where it makes the release call OnLButtonDblClk.
    m_press.setClickCount(2);
    // A second click never starts a drag.
    leftPress(PointFromQ(event->position()), !(event->modifiers() & Qt::ControlModifier), false);
}

void CGalleryDisplayWnd::mouseMoveEvent(QMouseEvent* event)
{
    const PointF point = PointFromQ(event->position());
    // While m_press is still deciding, it takes the move, and the cursor and display are left
    // alone.
    if (m_press.move(event->globalPosition()))
        return;
    setCursor(m_links.isOverLink(point) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The display hears of moves only while the left button is held.
    if (m_displays.current() != nullptr && (event->buttons() & Qt::LeftButton)) {
        m_displays.current()->OnMouseMove(point);
        refresh();
    }
}

void CGalleryDisplayWnd::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    const PointF point = PointFromQ(event->position());
    // m_press hears of the release before the display, even when nothing is shown.
    m_press.release(event->globalPosition());
    if (m_displays.current() == nullptr)
        return;
    if (event->button() == Qt::LeftButton) {
        m_displays.current()->OnLButtonUp(point);
        if (m_press.clickCount() == 2 && m_displays.current() != nullptr)
            m_displays.current()->OnLButtonDblClk(point);
        // The count is reset after each left release, so the next single click is not taken as a
        // double.
        m_press.setClickCount(0);
    } else if (event->button() == Qt::RightButton) {
        m_displays.current()->OnRButtonUp(point);
    }
    refresh();
}

// ----------------------------------------------------------- drags and drops

void CGalleryDisplayWnd::dragEnterEvent(QDragEnterEvent* event)
{
    // Each drag event is answered with whether the drag and drop helper accepts it.
    AnswerAsCopy(event, m_dragDrop.enter());
}

void CGalleryDisplayWnd::dragMoveEvent(QDragMoveEvent* event)
{
    AnswerAsCopy(event, m_dragDrop.acceptsDrop());
}

void CGalleryDisplayWnd::dropEvent(QDropEvent* event)
{
    AnswerAsCopy(event, m_dragDrop.drop(event->mimeData()));
}

// ------------------------------------------------------- commands, focus

void CGalleryDisplayWnd::selectAll()
{
    if (m_displays.current() != nullptr) {
        m_displays.current()->SelectAll();
        refresh();
    }
}

void CGalleryDisplayWnd::gallerySearchFromSuggestion(const CAtlString& text)
{
    // The display that holds the text goes with the waiting display.
    CAtlString quoted = text;
    showWaitDisplay(GetTranslatedNSString("Searching..."), QString());
    // The suggestion is quoted on the copy before the search runs.
    CGallerySearchResults::QuoteSuggestion(quoted);
    m_commands.searchFor(quoted);
}

void CGalleryDisplayWnd::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The flag records focus, so setFocusToArea asks for it only when it is not already held.
    m_bIsFirstResponder = true;
    if (m_displays.current() != nullptr)
        m_displays.current()->SetFocus(true);
    refresh();
}

void CGalleryDisplayWnd::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_bIsFirstResponder = false;
    if (m_displays.current() != nullptr)
        m_displays.current()->SetFocus(false);
    refresh();
}

void CGalleryDisplayWnd::setFocusToArea()
{
    // The display is told it has focus even when the widget already had it.
    if (!m_bIsFirstResponder)
        setFocus(Qt::MouseFocusReason);
    if (m_displays.current() != nullptr)
        m_displays.current()->SetFocus(true);
}
