/*
 * Lays out two panes in a horizontal QSplitter, paints a vertical gradient behind them and passes
 * every divider drag through the delegate's constrainSplitPosition. The handle that createHandle
 * makes tracks its own left-button press. It turns each mouse position into a proposed coordinate,
 * minus the offset of the press, and moves only to what constrainedPosition returns. Each change
 * of pane size, from a drag (splitterMoved), a resize or setPaneWidths, ends in adjustSubviews,
 * which tells the delegate, if there is one.
 */
#include "docwindow/VantricaSplitView.h"

#include "docwindow/SidePanelBackground.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

CVantricaSplitView::CVantricaSplitView(QWidget* parent) : QSplitter(Qt::Horizontal, parent)
{
    // The gradient shows through around the divider.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // A drag cannot collapse either pane to zero width, so the delegate always constrains between
    // two visible panes.
    setChildrenCollapsible(false);
    // splitterMoved follows each handle move, so every drag step also reaches the delegate as a
    // resize notice.
    connect(this, &QSplitter::splitterMoved, this, [this](int, int) { adjustSubviews(); });
}

int CVantricaSplitView::constrainedPosition(int proposed, int index) const
{
    if (m_pDelegate == nullptr)
        return proposed;
    const float position = m_pDelegate->constrainSplitPosition(static_cast<float>(proposed), index);
    // A NaN or infinite answer from the delegate cannot be rounded to an int, so the proposal is
    // kept instead.
    if (!std::isfinite(position))
        return proposed;
    // Rounds to the nearest int: 212.5 gives 213 and 212.4 gives 212.
    return static_cast<int>(std::lround(position));
}

void CVantricaSplitView::setPaneWidths(int first, int second)
{
    // Negative widths are clamped to 0, so (-10, 300) becomes {0, 300}.
    setSizes({first < 0 ? 0 : first, second < 0 ? 0 : second});
    adjustSubviews();
}

void CVantricaSplitView::adjustSubviews()
{
    if (m_pDelegate != nullptr)
        m_pDelegate->splitViewDidResizeSubviews();
}

QSplitterHandle* CVantricaSplitView::createHandle()
{
    // Every handle between the panes is a CVantricaSplitterHandle, so user drags always go through
    // dragTo.
    return new CVantricaSplitterHandle(orientation(), this);
}

void CVantricaSplitView::paintEvent(QPaintEvent* event)
{
    {
        // The painter is scoped so that it ends before QSplitter::paintEvent paints on the same
        // widget.
        QPainter painter(this);
        // Only the damaged rect is filled, but the whole widget rect is the gradient's extent, so
        // the colours line up across partial repaints.
        SidePanelBackground::PaintVerticalGradient(painter, event->rect(), QRectF(rect()),
                                                   SidePanelBackground::kSplitViewTop,
                                                   SidePanelBackground::kSplitViewBottom);
    }
    QSplitter::paintEvent(event);
}

void CVantricaSplitView::resizeEvent(QResizeEvent* event)
{
    // The base lays out the panes first, so the delegate sees their new sizes.
    QSplitter::resizeEvent(event);
    adjustSubviews();
}

CVantricaSplitterHandle::CVantricaSplitterHandle(Qt::Orientation orientation, CVantricaSplitView* parent)
    : QSplitterHandle(orientation, parent)
{
}

void CVantricaSplitterHandle::dragTo(int proposed)
{
    // The cast holds because the constructor only takes a CVantricaSplitView parent.
    auto* split = static_cast<CVantricaSplitView*>(splitter());
    moveSplitter(split->constrainedPosition(proposed, split->indexOf(this)));
}

void CVantricaSplitterHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        QSplitterHandle::mousePressEvent(event);
        return;
    }
    // The offset of the press along the split axis. A press 3 pixels into the handle gives 3, so
    // the handle's edge stays under the same spot of the cursor.
    m_mouseOffset = Pick(event->position().toPoint());
    m_bPressed = true;
    event->accept();
}

void CVantricaSplitterHandle::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without a press that began on this handle, or after the left button was let go, fall
    // to the base handle.
    if (!m_bPressed || !(event->buttons() & Qt::LeftButton))
    {
        QSplitterHandle::mouseMoveEvent(event);
        return;
    }
    // The cursor is mapped into the splitter and the press offset is taken off. A cursor at x 403
    // with offset 3 proposes 400.
    dragTo(Pick(splitter()->mapFromGlobal(event->globalPosition().toPoint())) - m_mouseOffset);
    event->accept();
}

void CVantricaSplitterHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_bPressed || event->button() != Qt::LeftButton)
    {
        QSplitterHandle::mouseReleaseEvent(event);
        return;
    }
    // Cleared first, so later moves without a new press go to the base.
    m_bPressed = false;
    // The release point is applied once more, so the divider lands where the button came up.
    dragTo(Pick(splitter()->mapFromGlobal(event->globalPosition().toPoint())) - m_mouseOffset);
    event->accept();
}
