/*
 * Implements the side panel's tab bar and the panel that holds three content views plus a
 * side-swap tab. The tab bar hands presses on the swap tab, and all drag hovering, to the panel.
 * During a drag the panel runs a single-shot timer that selects a hovered content tab after
 * kTabHoverMilliseconds, and it restores the pre-drag tab when the drag leaves. Every selection
 * change passes through OnCurrentChanged, which undoes a keyboard choice of the swap tab and swaps
 * sides instead, and reports content tabs to the window. Widths are kept per tab and mirrored into
 * the document's settings record.
 */
#include "docwindow/DockedWnd.h"

#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/SidePanelBackground.h"
#include "foundation/Check.h"
#include "shell/Settings.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

CDockedWnd* PanelOf(QTabBar* bar)
{
    // Null when the bar is not a direct child of a CDockedWnd. The bar then turns drags away and
    // handles presses as a plain tab bar.
    return qobject_cast<CDockedWnd*>(bar->parentWidget());
}

// The kinds of data the panel lets hover over its tabs: pictures, files,
// addresses and text.
bool IsAcceptedDrag(const QMimeData* data)
{
    // Null mime data is turned away.
    return data != nullptr && (data->hasImage() || data->hasUrls() || data->hasText());
}

} // namespace

// ------------------------------------------------------------------ tab bar

CDockedTabBar::CDockedTabBar(QWidget* parent) : QTabBar(parent)
{
    // Without this, no drag events reach the bar at all.
    setAcceptDrops(true);
}

void CDockedTabBar::mousePressEvent(QMouseEvent* event)
{
    // Qt has no veto before a tab is selected: a press on the side-swap tab
    // is reported as a click and goes no further, so the tab shown stays.
    const int index = tabAt(event->position().toPoint());
    CDockedWnd* panel = PanelOf(this);
    if (panel != nullptr && event->button() == Qt::LeftButton && panel->isToggleSideTab(index))
    {
        // The emitted click still reaches the panel's tabBarClicked handler, and that handler
        // performs the swap.
        emit tabBarClicked(index);
        event->accept();
        return;
    }
    QTabBar::mousePressEvent(event);
}

void CDockedTabBar::dragEnterEvent(QDragEnterEvent* event)
{
    CDockedWnd* panel = PanelOf(this);
    if (panel == nullptr || !IsAcceptedDrag(event->mimeData()))
    {
        event->ignore();
        return;
    }
    // The panel remembers the tab selected now, so a drag that leaves can put it back.
    panel->draggingEntered();
    event->acceptProposedAction();
}

void CDockedTabBar::dragMoveEvent(QDragMoveEvent* event)
{
    if (CDockedWnd* panel = PanelOf(this))
        panel->draggingUpdated(event->position().toPoint());
    // Moves keep coming wherever the drag goes on the bar.
    event->acceptProposedAction();
}

void CDockedTabBar::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (CDockedWnd* panel = PanelOf(this))
        panel->draggingExited();
    // Leaving puts back the pre-drag tab, even if a hover selected another one meanwhile.
    event->accept();
}

void CDockedTabBar::dropEvent(QDropEvent* event)
{
    // The tabs only switch; the tab contents take drops.
    event->ignore();
}

// -------------------------------------------------------------------- panel

CDockedWnd::CDockedWnd(QWidget* parent) : QTabWidget(parent)
{
    // Qt requires a custom tab bar to be set before any tab is added.
    setTabBar(new CDockedTabBar(this));
    // East suits the panel starting on the right. setTabSideForPanelOnRight changes the side
    // later.
    setTabPosition(QTabWidget::East);
    setDocumentMode(false);
    m_floatTimer = new QTimer(this);
    // Single-shot, so one hover selects at most once. A hover moving to a new tab restarts the
    // timer.
    m_floatTimer->setSingleShot(true);
    m_floatTimer->setInterval(kTabHoverMilliseconds);
    connect(m_floatTimer, &QTimer::timeout, this, &CDockedWnd::selectCandidateTab);
    // This is the mouse path of the swap, since presses on the swap tab arrive only as clicks.
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (isToggleSideTab(index))
            IgnoreResult(shouldSelectTab(index), "always false for this tab: the swap is its effect");
    });
    // The keyboard path, and every other selection change, arrive here.
    connect(this, &QTabWidget::currentChanged, this, &CDockedWnd::OnCurrentChanged);
}

CDockedWnd::~CDockedWnd()
{
    // Stopped first, so no pending hover selects a tab while the panel is being torn down.
    m_floatTimer->stop();
    // Only the pointers are dropped here; the views are not deleted through these members.
    m_pagesorterView = nullptr;
    m_galleryView = nullptr;
    m_attachmentView = nullptr;
}

void CDockedWnd::setTabView(QWidget* view, int tab)
{
    switch (tab)
    {
    case kPageSorterTab:
        m_pagesorterView = view;
        break;
    case kGalleryTab:
        m_galleryView = view;
        break;
    case kAttachmentsTab:
        m_attachmentView = view;
        break;
    default:
        break;
    }
}

QWidget* CDockedWnd::tabContent(int tab) const
{
    switch (tab)
    {
    case kPageSorterTab:
        return m_pagesorterView;
    case kGalleryTab:
        return m_galleryView;
    case kAttachmentsTab:
        return m_attachmentView;
    default:
        return nullptr;
    }
}

ISidePanelPane* CDockedWnd::pane(int tab) const
{
    // A missing content, or one that does not implement ISidePanelPane, gives null, and callers
    // skip it.
    return dynamic_cast<ISidePanelPane*>(tabContent(tab));
}

// ------------------------------------------------------------------- widths

void CDockedWnd::setWidth(float width, int tab)
{
    CSettings* settings = m_pDocument != nullptr ? m_pDocument->GetDocSettings() : nullptr;
    // The record keeps whole points, cut toward zero.
    const INT stored = width >= -2.0e9f && width <= 2.0e9f ? static_cast<INT>(width) : 0;
    switch (tab)
    {
    case kPageSorterTab:
        // The member keeps the exact float even when there is no settings record to write.
        m_widthPageSorter = width;
        if (settings != nullptr)
            settings->m_nPageSorterWidth = stored;
        break;
    case kGalleryTab:
        m_widthGallery = width;
        if (settings != nullptr)
            settings->m_nGalleryWidth = stored;
        break;
    case kAttachmentsTab:
        m_widthAttachement = width;
        if (settings != nullptr)
            settings->m_nAttachmentsWidth = stored;
        break;
    default:
        break;
    }
}

float CDockedWnd::getWidthForTab(int tab) const
{
    switch (tab)
    {
    case kPageSorterTab:
        return m_widthPageSorter;
    case kGalleryTab:
        return m_widthGallery;
    case kAttachmentsTab:
        return m_widthAttachement;
    default:
        return -1.0f;
    }
}

void CDockedWnd::resize()
{
    const QRectF frame(geometry());
    // Only a frame unlike the last one seen or set counts as a change. setCurrentFrame therefore
    // lets the window's own layout pass without being stored.
    if (frame == m_curFrameRect)
        return;
    m_curFrameRect = frame;
    const int tab = currentIndex();
    // The swap tab, or no tab (-1), has no width to keep.
    if (tab < kPageSorterTab || tab > kAttachmentsTab)
        return;
    setWidth(static_cast<float>(frame.width()), tab);
    // Only the page sorter lays out again on a width change; the other tabs just keep the number.
    if (tab == kPageSorterTab)
        if (ISidePanelPane* sorter = pane(kPageSorterTab))
            sorter->resizePane();
}

// ------------------------------------------------------------------ notices

void CDockedWnd::OnDocumentChanged(IVantricaDocument* document)
{
    // The gallery does not follow the document.
    for (const int tab : {kPageSorterTab, kAttachmentsTab})
        if (ISidePanelPane* content = pane(tab))
            content->OnDocumentChanged(document);
}

void CDockedWnd::OnSidePositionChanged(bool onRight)
{
    // Unlike OnDocumentChanged, this notice reaches the gallery too.
    for (const int tab : {kPageSorterTab, kGalleryTab, kAttachmentsTab})
        if (ISidePanelPane* content = pane(tab))
            content->OnSidePositionChanged(onRight);
}

// ---------------------------------------------------------------- selection

bool CDockedWnd::isToggleSideTab(int index) const
{
    const QWidget* page = widget(index);
    // The swap tab is found by its page's object name rather than by its position.
    return page != nullptr && page->objectName() == QLatin1String(kToggleSideIdentifier);
}

bool CDockedWnd::shouldSelectTab(int index)
{
    if (isToggleSideTab(index))
    {
        // The swap happens here. The caller gets false and leaves the selection where it was.
        if (m_pWindow != nullptr)
            m_pWindow->toggleSideWindowPosition();
        return false;
    }
    return true;
}

void CDockedWnd::selectTabViewItem(int index)
{
    // Out-of-range indices are ignored; selectLastTabViewItem on an empty panel, for example, asks
    // for -1.
    if (index < 0 || index >= count() || !shouldSelectTab(index))
        return;
    setCurrentIndex(index);
}

void CDockedWnd::setTabSideForPanelOnRight(bool onRight)
{
    // East puts the tabs on the panel's outer edge when the panel sits on the right.
    setTabPosition(onRight ? QTabWidget::East : QTabWidget::West);
}

void CDockedWnd::OnCurrentChanged(int index)
{
    // The setCurrentIndex below re-enters this slot. The flag keeps that echo from being taken as
    // a new choice.
    if (m_bReverting)
        return;
    if (isToggleSideTab(index))
    {
        // Reached without the mouse (the keyboard moves the selection
        // itself): put the previous tab back, then swap as a click would.
        m_bReverting = true;
        setCurrentIndex(m_previousTab);
        m_bReverting = false;
        IgnoreResult(shouldSelectTab(index), "always false for this tab; the swap is its effect");
        return;
    }
    // Only content tabs are remembered here, so the revert goes back to a content tab.
    m_previousTab = index;
    if (m_pWindow != nullptr)
        m_pWindow->tabViewDidSelectTabViewItem(index);
}

// ------------------------------------------------------- drags over the tabs

void CDockedWnd::draggingEntered()
{
    // -1 when no tab is selected; draggingExited then restores nothing.
    m_selectedItem = currentIndex();
}

void CDockedWnd::draggingUpdated(QPoint position)
{
    const int index = tabBar()->tabAt(position);
    // Nothing changes when the drag is off the tabs (-1), on the swap tab (3 is above
    // kAttachmentsTab), or still on the tab already waiting. Resting on one tab therefore does not
    // keep restarting the timer.
    if (index < 0 || index > kAttachmentsTab || index == m_candidateTab)
        return;
    // A pending hover on another tab is replaced.
    m_floatTimer->start();
    m_candidateTab = index;
    // false marks a hover as waiting; selectCandidateTab sets it back to true.
    m_tabTimerfired = false;
}

void CDockedWnd::selectCandidateTab()
{
    // The swap tab is never selected by hovering.
    if (m_candidateTab == kToggleSideTab)
        return;
    if (m_candidateTab >= 0 && m_candidateTab < count())
        setCurrentIndex(m_candidateTab);
    m_tabTimerfired = true;
}

void CDockedWnd::draggingExited()
{
    // A -1 or stale index leaves the selection as it is.
    if (m_selectedItem >= 0 && m_selectedItem < count())
        setCurrentIndex(m_selectedItem);
}

// --------------------------------------------------------------- background

void CDockedWnd::paintEvent(QPaintEvent* event)
{
    {
        // The painter is scoped so it ends before the base class paints the tabs on top of the
        // gradient.
        QPainter painter(this);
        SidePanelBackground::PaintVerticalGradient(painter, event->rect(), QRectF(rect()),
                                                   SidePanelBackground::kSplitViewTop,
                                                   SidePanelBackground::kSplitViewBottom);
    }
    QTabWidget::paintEvent(event);
}
