/*
 * Sizes the side panel through the split view and keeps the panel's width as a float, so that a
 * slide's fractional steps add up. resizeSplitviewForTab starts a slide whose timer calls it back
 * with -1 for each step. Each step passes through resizeSplitFrameByOffset to ApplyPanelWidth. The
 * slide's state lives in one static record that every divider shares. constrainSplitPosition turns
 * a dragged divider position into a content width, snaps it and turns it back.
 */
#include "docwindow/SidePanelDivider.h"

#include "docwindow/DockedWnd.h"
#include "docwindow/SidePanelWidths.h"
#include "docwindow/VantricaSplitView.h"

#include <QStyle>
#include <QTimer>

#include <cmath>

namespace {

// Points between the page sorter's content and the divider beside its
// scroll bar.
constexpr float kPageSorterMargin = 2.0f;

} // namespace

CSidePanelDivider::tagSPLIT_ANIMATION CSidePanelDivider::s_animation;

CSidePanelDivider::~CSidePanelDivider()
{
    StopOwnSlide();
}

void CSidePanelDivider::setPanes(CVantricaSplitView* splitView, CDockedWnd* panel)
{
    m_splitView = splitView;
    m_dockedWnd = panel;
}

void CSidePanelDivider::StopOwnSlide()
{
    // Another window's slide is left running.
    if (s_animation.window == &m_window)
        StopAnimation();
}

float CSidePanelDivider::panelWidth()
{
    if (m_dockedWnd == nullptr)
        return 0.0f;
    // A width the user or a window resize gave the panel replaces the one
    // the window set.
    const int actual = m_dockedWnd->width();
    // A recorded 212.4 with a panel 212 wide keeps 212.4; a panel 230 wide replaces it with 230.
    if (m_panelWidth < 0.0f || std::lround(m_panelWidth) != actual)
        m_panelWidth = static_cast<float>(actual);
    return m_panelWidth;
}

void CSidePanelDivider::ApplyPanelWidth(float width)
{
    if (m_splitView == nullptr || m_dockedWnd == nullptr || m_splitView->count() != 2)
        return;
    // Written this way so that a NaN width becomes zero as well.
    if (!(width >= 0.0f))
        width = 0.0f;
    const float limit = static_cast<float>(m_splitView->width());
    if (width > limit)
        width = limit;
    m_panelWidth = width;
    const int panel = static_cast<int>(std::lround(width));
    // A 1000-point split view with a 1-point handle and a 250-point panel leaves 749 for the page
    // pane; the panel goes second when it is on the right.
    const int page = m_splitView->width() - m_splitView->handleWidth() - panel;
    const QRectF old(m_dockedWnd->geometry());
    m_dockedWnd->setCurrentFrame(QRectF(old.topLeft(), QSizeF(width, old.height())));
    if (m_sideWindowPosition)
        m_splitView->setPaneWidths(page, panel);
    else
        m_splitView->setPaneWidths(panel, page);
}

void CSidePanelDivider::resizeSplitFrameByOffset(float offset)
{
    if (m_dockedWnd == nullptr)
        return;
    ApplyPanelWidth(panelWidth() + offset);
}

void CSidePanelDivider::resizeSplitFrameToSidebarWidth(float width)
{
    ApplyPanelWidth(width);
}

void CSidePanelDivider::StopAnimation()
{
    if (s_animation.currentTimer != nullptr)
    {
        s_animation.currentTimer->stop();
        // The timer may be the sender of the call that stops it.
        s_animation.currentTimer->deleteLater();
    }
    // Clearing the record makes any step still queued return at once, because it finds no timer.
    s_animation = tagSPLIT_ANIMATION();
}

void CSidePanelDivider::resizeSplitviewForTab(int index)
{
    if (index >= 0)
    {
        // Only one slide runs in the whole program.
        StopAnimation();
        if (m_dockedWnd == nullptr || m_splitView == nullptr)
            return;
        const float offset = m_dockedWnd->getWidthForTab(index) - panelWidth();
        if (offset == 0.0f || !std::isfinite(offset))
            return;
        s_animation.towards = offset > 0.0f ? kSlideStep : -kSlideStep;
        s_animation.currentTargetOffset = offset;
        s_animation.window = &m_window;
        // Owned by the window it steps, so it goes with that window.
        s_animation.currentTimer = new QTimer(&m_window);
        s_animation.currentTimer->setInterval(kSlideIntervalMilliseconds);
        QObject::connect(s_animation.currentTimer, &QTimer::timeout, &m_window,
                         [this]() { resizeSplitviewForTab(-1); });
        s_animation.currentTimer->start();
        return;
    }
    if (s_animation.currentTimer == nullptr)
        return;
    const float remaining = s_animation.currentTargetOffset;
    // Truncated toward zero, so anything under 50 points either way eases.
    const auto whole = static_cast<long long>(remaining);
    // The last 49 points ease out.
    if (whole >= -49 && whole <= 49)
        s_animation.towards *= 0.85f;
    const float towards = s_animation.towards;
    const float after = remaining - towards;
    // A tab 60 points wider: a step of 25 leaves 35; the step then shrinks to 21.25 and leaves
    // 13.75; the next step, 18.06, would pass the target, so the last 13.75 is moved at once and
    // the slide ends.
    if ((after < 0.0f && towards > 0.0f) || (after > 0.0f && towards < 0.0f))
    {
        StopAnimation();
        resizeSplitFrameByOffset(remaining);
        return;
    }
    resizeSplitFrameByOffset(towards);
    s_animation.currentTargetOffset = after;
}

float CSidePanelDivider::PanelChrome() const
{
    // What the panel's frame holds besides its content: the tabs and the
    // frame around the content.
    const QWidget* content = m_dockedWnd->currentWidget();
    if (content == nullptr)
        return 0.0f;
    return static_cast<float>(m_dockedWnd->width() - content->width());
}

float CSidePanelDivider::constrainSplitPosition(float proposed) const
{
    if (m_splitView == nullptr || m_dockedWnd == nullptr)
        return proposed;
    const float bounds = static_cast<float>(m_splitView->width());
    const float divider = m_splitView->dividerThickness();
    const bool sorter = m_dockedWnd->currentIndex() == CDockedWnd::kPageSorterTab;
    float extra = PanelChrome();
    if (sorter)
        extra += static_cast<float>(m_window.style()->pixelMetric(QStyle::PM_ScrollBarExtent)) + kPageSorterMargin;
    // Here the position is the divider's place in the split view. With the panel on the right,
    // bounds 1000, divider 1, extra 10 and a proposed 700 ask for 289 points of content.
    float requested = m_sideWindowPosition ? bounds - proposed - extra - divider : proposed - extra;
    if (requested < 0.0f)
        requested = 0.0f;
    const float snapped = sorter ? SidePanelWidths::SnapPageSorterWidth(requested)
                                 : SidePanelWidths::SnapGalleryWidth(requested);
    // The same sums turn the snapped width back into a divider position.
    return m_sideWindowPosition ? bounds - snapped - extra - divider : extra + snapped;
}

bool CSidePanelDivider::SwapPanes()
{
    if (m_splitView == nullptr || m_splitView->count() != 2)
        return false;
    QWidget* first = m_splitView->widget(0);
    QWidget* second = m_splitView->widget(1);
    // The widths are read before the move, so each is the width its pane had as shown.
    const int firstWidth = first->width();
    const int secondWidth = second->width();
    // Moving the second pane to the front reverses the order; each pane
    // keeps its width (and its stretch factor).
    m_splitView->insertWidget(0, second);
    m_sideWindowPosition = !m_sideWindowPosition;
    m_splitView->setPaneWidths(secondWidth, firstWidth);
    return true;
}
