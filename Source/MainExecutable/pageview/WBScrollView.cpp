/*
 * Hosts the page view with its own pair of scroll bars and holds two rectangles in document
 * coordinates: the whole document and the part shown. The view reports both through
 * setDocumentRect. Scroll bar actions, wheel turns and the move and page commands each compute a
 * new origin, clamp it to the document with constrainScrollValue, and hand it to the page view's
 * geometry through ScrollTo. reflectScrolledClipView then sets each bar's knob position and size
 * from the rectangles. The bars use a fixed integer range that ScrollerValues converts to and from
 * fractions.
 */
#include "pageview/WBScrollView.h"

#include "pageview/ScrollerValues.h"
#include "pageview/WhiteboardView.h"

#include <QAbstractSlider>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace {

// One notch of a mouse wheel, in the units of QWheelEvent::angleDelta.
constexpr float kWheelNotch = 120.0f;

QRectF RectOf(const tagRECT& r)
{
    // Width and height are computed in qreal so right - left cannot overflow int; {10, 20, 110,
    // 70} becomes a 100 by 50 rectangle at (10, 20).
    return QRectF(r.left, r.top, static_cast<qreal>(r.right) - r.left, static_cast<qreal>(r.bottom) - r.top);
}

} // namespace

WBScrollView::WBScrollView(QWidget* parent)
    : QWidget(parent), m_pVertical(new QScrollBar(Qt::Vertical, this)),
      m_pHorizontal(new QScrollBar(Qt::Horizontal, this))
{
    // The page view paints everything; the scroll view draws no background.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    m_pVertical->setRange(0, ScrollerValues::kRange);
    m_pHorizontal->setRange(0, ScrollerValues::kRange);
    connect(m_pVertical, &QScrollBar::actionTriggered, this, &WBScrollView::handleVerticalScroller);
    connect(m_pHorizontal, &QScrollBar::actionTriggered, this, &WBScrollView::handleHorizontalScroller);
    // Starts with empty rectangles and both scroll flags off until the view reports its geometry.
    awakeFromNib();
}

void WBScrollView::awakeFromNib()
{
    m_visibleRect = QRectF();
    m_documentRect = QRectF();
    m_bHScroll = false;
    m_bVScroll = false;
}

void WBScrollView::setDocumentView(CWhiteboardView* view)
{
    m_pDocumentView = view;
    if (view != nullptr) {
        // The page view becomes a child of this widget, so Qt deletes it with this widget.
        view->setParent(this);
        view->show();
    }
    LayOut();
}

void WBScrollView::LayOut()
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A hidden bar takes no room: the page view and the other bar use its strip.
    const int right = m_pVertical->isVisibleTo(this) ? extent : 0;
    const int bottom = m_pHorizontal->isVisibleTo(this) ? extent : 0;
    // The size is clamped at zero, so a widget smaller than a bar gets empty geometry, not
    // negative geometry.
    const int w = std::max(0, width() - right);
    const int h = std::max(0, height() - bottom);
    m_pVertical->setGeometry(w, 0, right, h);
    m_pHorizontal->setGeometry(0, h, w, bottom);
    // The page view covers exactly the visible area.
    if (m_pDocumentView != nullptr)
        m_pDocumentView->setGeometry(0, 0, w, h);
}

void WBScrollView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void WBScrollView::setDocumentRect(const tagRECT& document, const tagRECT& visible, bool horizontal, bool vertical)
{
    m_documentRect = RectOf(document);
    m_visibleRect = RectOf(visible);
    m_bHScroll = horizontal;
    m_bVScroll = vertical;
    reflectScrolledClipView();
}

void WBScrollView::setAutohidesScrollers(bool autohide)
{
    m_bAutohides = autohide;
}

void WBScrollView::setHasVerticalScroller(bool has)
{
    m_bHasVerticalScroller = has;
    // Layout runs again only when the visibility changes.
    if (m_pVertical->isVisibleTo(this) != has) {
        m_pVertical->setVisible(has);
        LayOut();
    }
}

void WBScrollView::setHasHorizontalScroller(bool has)
{
    m_bHasHorizontalScroller = has;
    if (m_pHorizontal->isVisibleTo(this) != has) {
        m_pHorizontal->setVisible(has);
        LayOut();
    }
}

void WBScrollView::reflectScrolledClipView()
{
    // Both bars are always shown; scrolling is switched on and off by enabling them, not by hiding
    // them.
    setHasVerticalScroller(true);
    setHasHorizontalScroller(true);
    const QRectF& d = m_documentRect;
    const QRectF& v = m_visibleRect;

    // The range is at least 1, so the division is never by zero. With a document height of 2000, a
    // visible height of 500 and a visible y of 750, the value is 750 / 1500 = 0.5.
    const qreal verticalRange = std::max<qreal>(d.height() - v.height(), 1.0);
    // The knob is the visible fraction of the document; an empty document gets a full-size knob.
    const float verticalKnob = d.height() > 0.0 ? static_cast<float>(v.height() / d.height()) : 1.0f;
    ScrollerValues::SetFloatValue(*m_pVertical, static_cast<float>((v.y() - d.y()) / verticalRange), verticalKnob);
    // The vertical bar is disabled once its knob reaches kLargestVerticalKnob, so nearly the whole
    // document is shown; the horizontal bar has no such limit.
    m_pVertical->setEnabled(m_bVScroll && verticalKnob < kLargestVerticalKnob);

    const qreal horizontalRange = std::max<qreal>(d.width() - v.width(), 1.0);
    const float horizontalKnob = d.width() > 0.0 ? static_cast<float>(v.width() / d.width()) : 1.0f;
    ScrollerValues::SetFloatValue(*m_pHorizontal, static_cast<float>((v.x() - d.x()) / horizontalRange),
                                  horizontalKnob);
    m_pHorizontal->setEnabled(m_bHScroll);
}

QPointF WBScrollView::constrainScrollValue(float x, float y) const
{
    const QRectF& d = m_documentRect;
    const QRectF& v = m_visibleRect;
    // The bottom bound is applied after the top bound, so a view taller than the document ends
    // above it: with document y 0 and height 400 and a visible height of 500, y becomes -100.
    qreal cy = y;
    if (cy < d.y())
        cy = d.y();
    if (cy + v.height() > d.y() + d.height())
        cy = d.y() + d.height() - v.height();
    qreal cx = x;
    if (cx < d.x())
        cx = d.x();
    if (cx + v.width() > d.x() + d.width())
        cx = d.x() + d.width() - v.width();
    // Without a horizontal scroller or horizontal scrolling, x stays where it is, whatever was
    // asked.
    if (!m_bHasHorizontalScroller || !m_bHScroll)
        cx = v.x();
    return QPointF(cx, cy);
}

void WBScrollView::setVisibleOrigin(QPointF origin)
{
    // Only the origin moves; the size stays what the view last reported.
    m_visibleRect.moveTopLeft(origin);
    if (m_pDocumentView != nullptr)
        m_pDocumentView->viewGeometry().SetVisibleRect(m_visibleRect);
}

void WBScrollView::ScrollTo(QPointF point)
{
    setVisibleOrigin(point);
}

float WBScrollView::pageScroll() const
{
    // A page keeps one line of the last page in view.
    const float page = static_cast<float>(m_visibleRect.height()) - kLineScroll;
    // A page step is never less than one line; with a visible height of 500 it is 500 -
    // kLineScroll.
    return page > kLineScroll ? page : kLineScroll;
}

std::optional<qreal> WBScrollView::ScrolledPosition(const QScrollBar& bar, int action, qreal extent) const
{
    // The value before the action, but where a drag put the knob.
    const int position = action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderToMinimum ||
                                 action == QAbstractSlider::SliderToMaximum
                             ? bar.sliderPosition()
                             : bar.value();
    // The position's fraction times the scrollable extent gives an offset: a fraction of 0.5 with
    // an extent of 1500 gives 750.
    const qreal at = ScrollerValues::FloatValueOfPosition(position) * extent;
    switch (action) {
    case QAbstractSlider::SliderPageStepSub:
        return at - pageScroll();
    case QAbstractSlider::SliderPageStepAdd:
        return at + pageScroll();
    case QAbstractSlider::SliderSingleStepSub:
        return at - kLineScroll;
    case QAbstractSlider::SliderSingleStepAdd:
        return at + kLineScroll;
    case QAbstractSlider::SliderMove:
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
        return at;
    // Other actions, such as SliderNoAction, leave the view where it is.
    default:
        return std::nullopt;
    }
}

void WBScrollView::handleVerticalScroller(int action)
{
    const std::optional<qreal> y =
        ScrolledPosition(*m_pVertical, action, m_documentRect.height() - m_visibleRect.height());
    if (!y)
        return;
    // Scrolling one axis keeps the other axis's coordinate.
    ScrollTo(constrainScrollValue(static_cast<float>(m_visibleRect.x()), static_cast<float>(*y)));
    reflectScrolledClipView();
}

void WBScrollView::handleHorizontalScroller(int action)
{
    const std::optional<qreal> x =
        ScrolledPosition(*m_pHorizontal, action, m_documentRect.width() - m_visibleRect.width());
    if (!x)
        return;
    ScrollTo(constrainScrollValue(static_cast<float>(*x), static_cast<float>(m_visibleRect.y())));
    reflectScrolledClipView();
}

void WBScrollView::moveLeft()
{
    ScrollTo(constrainScrollValue(static_cast<float>(m_visibleRect.x()) - kLineScroll,
                                  static_cast<float>(m_visibleRect.y())));
    reflectScrolledClipView();
}

void WBScrollView::moveRight()
{
    ScrollTo(constrainScrollValue(static_cast<float>(m_visibleRect.x()) + kLineScroll,
                                  static_cast<float>(m_visibleRect.y())));
    reflectScrolledClipView();
}

void WBScrollView::moveUp()
{
    ScrollTo(constrainScrollValue(static_cast<float>(m_visibleRect.x()),
                                  static_cast<float>(m_visibleRect.y()) - kLineScroll));
    reflectScrolledClipView();
}

void WBScrollView::moveDown()
{
    ScrollTo(constrainScrollValue(static_cast<float>(m_visibleRect.x()),
                                  static_cast<float>(m_visibleRect.y()) + kLineScroll));
    reflectScrolledClipView();
}

void WBScrollView::scrollPageUp()
{
    ScrollTo(constrainScrollValue(static_cast<float>(m_visibleRect.x()),
                                  static_cast<float>(m_visibleRect.y()) - pageScroll()));
    reflectScrolledClipView();
}

void WBScrollView::scrollPageDown()
{
    ScrollTo(constrainScrollValue(static_cast<float>(m_visibleRect.x()),
                                  static_cast<float>(m_visibleRect.y()) + pageScroll()));
    reflectScrolledClipView();
}

void WBScrollView::moveToBeginningOfDocument()
{
    // If the view is already at or above the document's top, nothing moves.
    if (!(m_visibleRect.y() > m_documentRect.y()))
        return;
    ScrollTo(QPointF(m_visibleRect.x(), m_documentRect.y()));
    reflectScrolledClipView();
}

void WBScrollView::moveToEndOfDocument()
{
    // d is how far the visible bottom sits above the document's bottom; if it is negative nothing
    // moves, but the bars still refresh.
    const qreal d = (m_documentRect.y() + m_documentRect.height()) - (m_visibleRect.y() + m_visibleRect.height());
    ScrollTo(QPointF(m_visibleRect.x(), m_visibleRect.y() + (d > 0.0 ? d : 0.0)));
    reflectScrolledClipView();
}

void WBScrollView::wheelEvent(QWheelEvent* event)
{
    // The event is accepted even when nothing scrolls, so it does not reach parent widgets.
    event->accept();
    // Horizontal wheel movement is ignored.
    const float lines = static_cast<float>(event->angleDelta().y()) / kWheelNotch;
    if (!m_bHasVerticalScroller || lines == 0.0f)
        return;
    ScrollTo(constrainScrollValue(static_cast<float>(m_visibleRect.x()),
                                  static_cast<float>(m_visibleRect.y()) - lines * kLineScroll));
    reflectScrolledClipView();
}

void WBScrollView::keyPressEvent(QKeyEvent* event)
{
    // Every key press is accepted and discarded here, so none reaches a parent widget.
    event->accept();
}
