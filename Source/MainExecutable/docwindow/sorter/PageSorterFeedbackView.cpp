/*
 * Draws the drag marker as a widget that lets mouse events pass through to the sorter's viewport
 * beneath it. Setting a kind repaints it, and the paint fills the kind's outline at the widget's
 * width in one solid colour; a kind with no outline paints nothing.
 */
#include "docwindow/sorter/PageSorterFeedbackView.h"

#include <QPainter>
#include <QPainterPath>

PageSorterFeedbackView::PageSorterFeedbackView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageSorterFeedbackView::setFeedbackType(unsigned type)
{
    m_feedbackType = type;
    update();
}

QPolygonF PageSorterFeedbackView::FeedbackPolygon(unsigned type, qreal w)
{
    switch (type) {
    case kColumnTop:
        return QPolygonF({{0, 0}, {w, 0}, {w, 6}, {w - 3, 3}, {3, 3}, {0, 6}, {0, 0}});
    case kBetweenPages:
        // A bar from y 3 to 6 with barbs at both ends running the full height of 9, so the marker
        // hooks over the edge between two cells.
        return QPolygonF({{0, 0}, {3, 3}, {w - 3, 3}, {w, 0}, {w, 9}, {w - 3, 6}, {3, 6}, {0, 9}, {0, 0}});
    case kAfterLast:
        return QPolygonF({{0, 0}, {0, 6}, {w, 6}, {w, 0}, {w - 3, 3}, {3, 3}, {0, 0}});
    default:
        return QPolygonF();
    }
}

void PageSorterFeedbackView::paintEvent(QPaintEvent*)
{
    const QPolygonF outline = FeedbackPolygon(m_feedbackType, width());
    if (outline.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kMarkerColour));
    // Alternate filling, as the outline crosses nothing.
    painter.drawPolygon(outline, Qt::OddEvenFill);
}
