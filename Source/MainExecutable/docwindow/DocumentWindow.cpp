#include "docwindow/DocumentWindow.h"
#include "docwindow/ViewPasteboardBridge.h"

#include "docwindow/ExportDialog.h"
#include "docwindow/FilePageView.h"
#include "docwindow/GalleryOptionsMenu.h"
#include "docwindow/GalleryWnd.h"
#include "docwindow/LinkOpener.h"

#include "dialogs/TabViewIconItem.h"
#include "dialogs/ToolMenuFactory.h"
#include "docwindow/MacOSXVantricaDocument.h"
#include "docwindow/PageSorter.h"
#include "docwindow/PageSorterWindowLink.h"
#include "docwindow/SidePanelWidths.h"
#include "docwindow/ToolbarController.h"
#include "docwindow/ToolbarPlacement.h"
#include "docwindow/WindowCommands.h"
#include "docwindow/WindowEventMediation.h"
#include "pageengine/ToolManager.h"
#include "docwindow/WindowMenus.h"
#include "foundation/Check.h"
#include "pageview/InputMapping.h"
#include "pageview/PlatformServicesForLibraries.h"
#include "pageview/WBScrollView.h"
#include "shell/Localization.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QLayout>
#include <QLoggingCategory>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Debug traces, off unless the logging rules switch them on.
Q_LOGGING_CATEGORY(lcDocumentWindow, "vantrica.docwindow", QtWarningMsg)

// Points between the page sorter's content and the divider beside its
// scroll bar.
constexpr float kPageSorterMargin = 2.0f;

// The pictures of the tabs, the side-swap tab's an arrow; a picture the
// installation lacks leaves its tab without one.
void SetTabIcons(CDockedWnd& panel)
{
    static const char* const pictures[] = {"Page_Sorter_16X16.png", "Gallery_16X16.png", "Attachments_16X16.png",
                                           "Toolbar_ArrowDown_16X16.png"};
    for (int tab = 0; tab < panel.count() && tab < 4; tab++)
    {
        // Each icon as high as the tab's label.
        const QImage picture = CPlatformServicesForLibraries::LoadResourcePicture(pictures[tab]);
        if (!picture.isNull())
            TabViewIconItem::setIconImage(*panel.tabBar(), tab, QIcon(QPixmap::fromImage(picture)));
    }
}

} // namespace

CDocumentWindow::tagSPLIT_ANIMATION CDocumentWindow::s_animation;
CDocumentWindow* CDocumentWindow::s_eventHandlerWindow = nullptr;

CDocumentWindow::CDocumentWindow(const tagDOCUMENTWINDOW_SERVICES& services, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_pKDSDKWnd(std::make_unique<CKDSDKWnd>())
{
    initializeEventStreamMediation();
}

CDocumentWindow::~CDocumentWindow()
{
    qCDebug(lcDocumentWindow) << ">>>> DocumentWindow dealloc";
    closeDocumentWindow();
    // The controller goes (writing the toolbar's arrangement) while the
    // view that refreshes its items still knows it.
    if (m_whiteboardView != nullptr)
        m_whiteboardView->commandStates().setToolbarController(nullptr);
    m_toolbarPlacement.reset();
    m_toolbarController.reset();
    if (s_animation.window == this)
        StopAnimation();
    // A scroll view lent to the full-screen window is still the window's.
    if (m_whiteboardScrollView != nullptr && m_mockView != nullptr)
        delete m_whiteboardScrollView.data();
    deallocEventStreamMediation();
}

// ------------------------------------------------------------------ loading

void CDocumentWindow::loadContent(CMacOSXVantricaDocument* document)
{
    m_pDocument = document;
    setWindowTitle(document != nullptr ? document->displayName() + QStringLiteral("[*]") : QString());

    // What the interface file held: the split view fills a container, page
    // view (in its scroll view) first, the panel with its four tabs second.
    m_splitViewContainer = new QWidget(this);
    auto* layout = new QVBoxLayout(m_splitViewContainer);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitView = new CVantricaSplitView(m_splitViewContainer);
    layout->addWidget(m_splitView);
    setCentralWidget(m_splitViewContainer);

    m_whiteboardScrollView = new WBScrollView(m_splitView);
    auto* view = new CWhiteboardView(m_services.view, m_whiteboardScrollView);
    view->clipboard().setPasteboard(&CViewPasteboardBridge::Instance());
    m_whiteboardScrollView->setDocumentView(view);
    m_whiteboardScrollView->setMinimumSize(1, 1);

    m_dockedWnd = new CDockedWnd(m_splitView);
    m_dockedWnd->setMinimumSize(1, 1);
    m_pagesorterView = new CVantricaSidePageSorter;
    CGalleryWnd* gallery = m_services.gallery ? new CGalleryWnd : nullptr;
    m_galleryView = gallery != nullptr ? static_cast<QWidget*>(gallery) : new QWidget;
    m_attachmentView = new QWidget;
    {
        // The list above the bar of its insert button.
        auto* attachments = new QVBoxLayout(m_attachmentView);
        attachments->setContentsMargins(0, 0, 0, 0);
        attachments->setSpacing(0);
        m_filePageView = new CFilePageView(m_attachmentView);
        attachments->addWidget(m_filePageView, 1);
        attachments->addWidget(m_filePageView->getInsertButton());
    }
    auto* toggle = new QWidget;
    toggle->setObjectName(QLatin1String(CDockedWnd::kToggleSideIdentifier));
    m_dockedWnd->addTab(m_pagesorterView, GetTranslatedNSString("Page Sorter"));
    m_dockedWnd->addTab(m_galleryView, GetTranslatedNSString("Gallery"));
    m_dockedWnd->addTab(m_attachmentView, GetTranslatedNSString("Attachments"));
    m_dockedWnd->addTab(toggle, QString());
    SetTabIcons(*m_dockedWnd);

    m_splitView->addWidget(m_whiteboardScrollView);
    m_splitView->addWidget(m_dockedWnd);
    // The page pane takes every change of the window's width.
    m_splitView->setStretchFactor(0, 1);
    m_splitView->setStretchFactor(1, 0);

    view->setDocument(GetDocument());
    view->setWindow(this);
    view->setScrollView(m_whiteboardScrollView);
    m_whiteboardView = view;
    view->input().setEventStreamMediation(m_EventStreamMediator.get());
    view->awakeFromNib();

    awakeFromNib();
    if (gallery != nullptr) {
        gallery->OnDocumentChanged(GetDocument());
        gallery->awakeFromNib();
    }

    m_commands = new CWindowCommands(this, m_services.toolManager, m_services.commands);
    if (gallery != nullptr)
        gallery->optionsMenu().ShowGalleryTab = [this] {
            if (m_commands != nullptr)
                m_commands->actionGallery();
        };
    m_menus = new CWindowMenus(this, m_commands, m_services.commands);
    if (m_menus->toolMenuFactory() != nullptr && m_services.customizeDialog != nullptr)
        m_menus->toolMenuFactory()->setCustomizeDialog(m_services.customizeDialog);
}

void CDocumentWindow::awakeFromNib()
{
    m_splitView->setDelegate(this);
    m_dockedWnd->setWindow(this);
    m_dockedWnd->setDocument(m_pDocument);
    m_dockedWnd->setTabView(m_pagesorterView, CDockedWnd::kPageSorterTab);
    m_dockedWnd->setTabView(m_galleryView, CDockedWnd::kGalleryTab);
    m_dockedWnd->setTabView(m_filePageView, CDockedWnd::kAttachmentsTab);
    if (m_filePageView != nullptr)
    {
        if (m_linkOpener == nullptr)
            m_linkOpener = std::make_unique<CDesktopLinkOpener>();
        m_filePageView->setLinkOpener(m_linkOpener.get());
        m_filePageView->setPrompts(m_pDocument != nullptr ? m_pDocument->GetPrompts() : nullptr);
        m_filePageView->OnDocumentChanged(GetDocument());
    }
    m_dockedWnd->setCurrentFrame(QRectF(m_dockedWnd->geometry()));
    m_sideWindowPosition = true;
    registerForWhiteboardViewRectChangeEvents(m_whiteboardView);
    if (CVantricaSidePageSorter* sorter = pageSorter())
        sorter->setWindowLink(std::make_unique<CPageSorterWindowLink>(
            this, m_pDocument != nullptr ? m_pDocument->GetPrompts() : nullptr));

    const bool dual = m_services.view.settings != nullptr && m_services.view.settings->m_bStartInDualPage;
    // Side by side the page object draws scroll bars of its own.
    m_whiteboardScrollView->setAutohidesScrollers(dual);
    m_whiteboardScrollView->setHasHorizontalScroller(!dual);
    m_whiteboardScrollView->setHasVerticalScroller(!dual);
}

void CDocumentWindow::setWhiteboardView(CWhiteboardView* view)
{
    // A view handed back (the full-screen window's) is no longer watched.
    if (m_whiteboardView != nullptr && m_whiteboardView != view)
        m_whiteboardView->removeEventFilter(this);
    m_whiteboardView = view;
    if (view != nullptr) {
        view->input().setEventStreamMediation(m_EventStreamMediator.get());
        registerForWhiteboardViewRectChangeEvents(view);
    }
}

void CDocumentWindow::OnNotifyCurrentToolChanged(TOOL tool, int stream)
{
    if (m_commands != nullptr)
        m_commands->OnNotifyCurrentToolChanged(tool, stream);
}

CVantricaSidePageSorter* CDocumentWindow::pageSorter() const
{
    return qobject_cast<CVantricaSidePageSorter*>(m_pagesorterView.data());
}

CGalleryWnd* CDocumentWindow::galleryPanel() const
{
    return qobject_cast<CGalleryWnd*>(m_galleryView.data());
}

IVantricaDocument* CDocumentWindow::GetDocument()
{
    return m_pDocument != nullptr ? m_pDocument->GetDocument() : nullptr;
}

void CDocumentWindow::LayOutNow()
{
    if (QLayout* own = layout())
        own->activate();
    if (m_splitViewContainer != nullptr && m_splitViewContainer->layout() != nullptr)
        m_splitViewContainer->layout()->activate();
}

// ------------------------------------------------------------------- reset

void CDocumentWindow::ResetDocumentWindow()
{
    CSettings* settings = m_pDocument != nullptr ? m_pDocument->GetDocSettings() : nullptr;
    if (settings == nullptr)
        return;
    // Read first: selecting the last tab below may swap the side on the way.
    const bool sideWindowOnLeft = settings->m_bSideWindowOnLeft;

    if (m_toolbarPlacement != nullptr)
        m_toolbarPlacement->applyStoredVisibility(settings->m_bToolbarVisible);

    // The stored size; a width that would reach past the screen's right
    // edge moves the window left by the overflow.
    const int width = static_cast<int>(settings->m_windowSize.width());
    const int height = static_cast<int>(settings->m_windowSize.height());
    const QRect frame = geometry();
    int overflow = 0;
    if (const QScreen* display = screen())
    {
        const QRect area = display->geometry();
        overflow = std::max(0, frame.x() + width - (area.x() + area.width()));
    }
    setGeometry(frame.x() - overflow, frame.y(), width, height);
    LayOutNow();

    resizeSplitFrameToSidebarWidth(static_cast<float>(settings->m_nPageSorterWidth));
    if (m_dockedWnd != nullptr)
    {
        const float sorter = static_cast<float>(settings->m_nPageSorterWidth);
        const float gallery = static_cast<float>(settings->m_nGalleryWidth);
        const float attachments = static_cast<float>(settings->m_nAttachmentsWidth);
        m_dockedWnd->setWidth(sorter, CDockedWnd::kPageSorterTab);
        m_dockedWnd->setWidth(gallery, CDockedWnd::kGalleryTab);
        m_dockedWnd->setWidth(attachments, CDockedWnd::kAttachmentsTab);
        m_dockedWnd->selectLastTabViewItem();
        m_dockedWnd->selectFirstTabViewItem();
    }
    if (m_whiteboardView != nullptr)
    {
        m_whiteboardView->setFocus();
        m_whiteboardView->viewGeometry().setDocSettings(settings);
    }
    if (m_dockedWnd != nullptr)
        m_dockedWnd->OnDocumentChanged(GetDocument());
    if (m_whiteboardView != nullptr)
        m_whiteboardView->viewGeometry().DoSetZoomRatio(settings->m_nLastZoom);
    if (settings->m_bToolbarOnBottom != isToolbarOnBottom())
        toggleToolbarPosition();
    // True on the right, so equal values mean the stored side is the other.
    if (sideWindowOnLeft == m_sideWindowPosition)
        toggleSideWindowPosition();
}

// ----------------------------------------------------------------- toolbar

void CDocumentWindow::SetupToolbar(CMacOSXVantricaDocument* document)
{
    // The bare full-screen window has no toolbar.
    if (m_whiteboardView == nullptr || m_toolbarController != nullptr)
        return;
    if (m_services.toolManager != nullptr)
        m_toolbarTools = std::make_unique<CToolManagerForMenus>(*m_services.toolManager);
    m_toolbarController = std::make_unique<MainToolbarController>(m_toolbarTools.get());
    QToolBar* toolbar = m_toolbarController->createToolbar();
    addToolBar(Qt::TopToolBarArea, toolbar);
    toolbar->setVisible(true);
    m_toolbarController->loadPreference();
    m_toolbarController->setDocument(document);
    m_toolbarController->setWindow(this);
    m_toolbarRecord = std::make_unique<CDocSettingsToolbarRecord>(
        [this]() { return m_pDocument != nullptr ? m_pDocument->GetDocSettings() : nullptr; });
    // The page view's screen rectangle changes when the toolbar changes
    // sides, though the view itself does not move inside its parent.
    m_toolbarPlacement = std::make_unique<CToolbarPlacement>(toolbar, this, m_toolbarRecord.get(), [this]() {
        LayOutNow();
        observeWhiteboardViewRectChange();
    });
    if (!m_toolbarPlacement->supportsMovableToolbar())
        m_toolbarController->disableMovableToolbarButton();
    m_toolbarController->setActionSink(
        [this](const QString& action, QAction* item) { PerformToolbarAction(action, item); });
    m_whiteboardView->commandStates().setToolbarController(m_toolbarController.get());
}

bool CDocumentWindow::isToolbarShowing() const
{
    return m_toolbarPlacement == nullptr || m_toolbarPlacement->isToolbarShowing();
}

bool CDocumentWindow::isToolbarOnBottom()
{
    return m_toolbarPlacement != nullptr && m_toolbarPlacement->isToolbarOnBottom();
}

void CDocumentWindow::myToggleToolbarShown()
{
    if (m_toolbarPlacement != nullptr)
        m_toolbarPlacement->myToggleToolbarShown();
}

void CDocumentWindow::toggleToolbarPosition()
{
    if (m_toolbarPlacement != nullptr)
        m_toolbarPlacement->toggleToolbarPosition();
}

void CDocumentWindow::prepareForToolbarCustomization()
{
    if (m_toolbarPlacement != nullptr)
        m_toolbarPlacement->prepareForToolbarCustomization();
}

void CDocumentWindow::PerformToolbarAction(const QString& action, QAction* item)
{
    if (action == QLatin1String("delete:")) {
        // The page sorter deletes its pages while it has the focus, the
        // page view its selected objects otherwise.
        CVantricaSidePageSorter* sorter = m_commands != nullptr ? m_commands->FocusedSorterFor(action) : nullptr;
        if (sorter != nullptr && sorter->performAction(action))
            return;
        if (m_whiteboardView != nullptr)
            IgnoreResult(m_whiteboardView->clipboard().DoDelete(kCharForwardDelete), "nothing selected deletes nothing");
        return;
    }
    if (m_menus != nullptr)
        m_menus->performAction(action, item);
}

void CDocumentWindow::UpdateToolbar()
{
    if (m_whiteboardView != nullptr && m_toolbarController != nullptr)
        m_whiteboardView->commandStates().updateToolbar(m_toolbarController.get());
    // The full-screen panel follows the page shown.
    doUpdateFullScreenRemoteToolbar();
}

void CDocumentWindow::redisplayToolbarView() {}

void CDocumentWindow::doUpdateFullScreenRemoteToolbar()
{
    if (m_services.commands != nullptr)
        m_services.commands->doUpdateFullScreenRemoteToolbar(this);
}

// ---------------------------------------------------------- pane notices

void CDocumentWindow::GetScreenCapture(bool newPage)
{
    (void)newPage; // the capture arrives with the screen-capture import
}

void CDocumentWindow::OpenGalleryCollection(const QString& path)
{
    if (CGalleryWnd* gallery = galleryPanel())
        gallery->optionsMenu().openFromCommandLine(path);
}

void CDocumentWindow::InsertFilesFromFilenameArray(const QStringList& paths)
{
    if (m_commands != nullptr)
        m_commands->insertFilesFromFilenameArray(paths);
}

void CDocumentWindow::OnThumbnailChanged(const tagPAGEID& page)
{
    if (CVantricaSidePageSorter* sorter = pageSorter())
        sorter->OnThumbnailChanged(page);
}

void CDocumentWindow::RedrawPage(const CRect& rect)
{
    if (m_whiteboardView != nullptr)
        m_whiteboardView->viewGeometry().RedrawPage(rect);
}

void CDocumentWindow::OnPageSizeChanged()
{
    if (m_whiteboardView != nullptr)
        m_whiteboardView->viewGeometry().OnPageSizeChanged();
}

void CDocumentWindow::OnNumberOfAttachmentsChanged()
{
    if (m_filePageView != nullptr)
        m_filePageView->OnNumberOfAttachmentsChanged();
}

void CDocumentWindow::OnPageListChanged()
{
    if (CVantricaSidePageSorter* sorter = pageSorter())
        sorter->OnPageListChanged();
}

void CDocumentWindow::StopSoundForAnnotationID(tagANNOTATION_ID object)
{
    (void)object; // sounds play through the page view's sound playback
}

void CDocumentWindow::RunSelectedFile(IPublicAttachmentInfo* info)
{
    IgnoreResult(RunSelectedAttachment(info, this, m_linkOpener.get(),
                                       m_pDocument != nullptr ? m_pDocument->GetPrompts() : nullptr),
                 "a failure shows its own alert");
}

void CDocumentWindow::redrawDockedWnd(bool focus)
{
    if (m_dockedWnd == nullptr)
        return;
    const int tab = m_dockedWnd->currentIndex();
    if (tab != CDockedWnd::kPageSorterTab && tab != CDockedWnd::kAttachmentsTab)
        return;
    if (ISidePanelPane* pane = m_dockedWnd->pane(tab))
        pane->redraw(focus);
}

void CDocumentWindow::OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& newPage)
{
    if (CVantricaSidePageSorter* sorter = pageSorter())
        sorter->OnCurrentPageChanged(from, newPage);
    UpdateToolbar();
}

void CDocumentWindow::OnVisiblePartOfDocumentChanged()
{
    if (CVantricaSidePageSorter* sorter = pageSorter())
        sorter->OnVisiblePartOfDocumentChanged();
}

void CDocumentWindow::printCurrentDocument()
{
    if (m_pDocument != nullptr)
        m_pDocument->printDocument();
}

void CDocumentWindow::makeCurrentDocumentWindow()
{
    if (m_services.application != nullptr)
        m_services.application->SetCurrentDocumentWindow(this);
}

bool CDocumentWindow::hasAttachedSheet()
{
    const auto dialogs = findChildren<QDialog*>(Qt::FindDirectChildrenOnly);
    for (const QDialog* dialog : dialogs)
        if (dialog->isVisible() && dialog->windowModality() == Qt::WindowModal)
            return true;
    return false;
}

void CDocumentWindow::PrintDocument(QPrinter& printer)
{
    if (m_whiteboardView == nullptr)
        return;
    int first = 1;
    int length = 0;
    if (!m_whiteboardView->printing().knowsPageRange(first, length) || length <= 0)
        return;
    int last = first + length - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
    {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    if (first <= last)
        IgnoreResult(m_whiteboardView->printing().PrintSheets(printer, first, last), "the printer reports its own failures");
}

// ---------------------------------------------------------------- the split

int CDocumentWindow::PagePaneIndex() const
{
    return m_sideWindowPosition ? 0 : 1;
}

int CDocumentWindow::PanelIndex() const
{
    return m_sideWindowPosition ? 1 : 0;
}

float CDocumentWindow::panelWidth()
{
    if (m_dockedWnd == nullptr)
        return 0.0f;
    // A width the user or a window resize gave the panel replaces the one
    // the window set.
    const int actual = m_dockedWnd->width();
    if (m_panelWidth < 0.0f || std::lround(m_panelWidth) != actual)
        m_panelWidth = static_cast<float>(actual);
    return m_panelWidth;
}

void CDocumentWindow::ApplyPanelWidth(float width)
{
    if (m_splitView == nullptr || m_dockedWnd == nullptr || m_splitView->count() != 2)
        return;
    if (!(width >= 0.0f))
        width = 0.0f;
    const float limit = static_cast<float>(m_splitView->width());
    if (width > limit)
        width = limit;
    m_panelWidth = width;
    const int panel = static_cast<int>(std::lround(width));
    const int page = m_splitView->width() - m_splitView->handleWidth() - panel;
    const QRectF old(m_dockedWnd->geometry());
    m_dockedWnd->setCurrentFrame(QRectF(old.topLeft(), QSizeF(width, old.height())));
    if (m_sideWindowPosition)
        m_splitView->setPaneWidths(page, panel);
    else
        m_splitView->setPaneWidths(panel, page);
}

void CDocumentWindow::resizeSplitFrameByOffset(float offset)
{
    if (m_dockedWnd == nullptr)
        return;
    ApplyPanelWidth(panelWidth() + offset);
}

void CDocumentWindow::resizeSplitFrameToSidebarWidth(float width)
{
    ApplyPanelWidth(width);
}

void CDocumentWindow::StopAnimation()
{
    if (s_animation.currentTimer != nullptr)
    {
        s_animation.currentTimer->stop();
        // The timer may be the sender of the call that stops it.
        s_animation.currentTimer->deleteLater();
    }
    s_animation = tagSPLIT_ANIMATION();
}

void CDocumentWindow::resizeSplitviewForTab(int index)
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
        s_animation.window = this;
        // Owned by the window it steps, so it goes with that window.
        s_animation.currentTimer = new QTimer(this);
        s_animation.currentTimer->setInterval(kSlideIntervalMilliseconds);
        QObject::connect(s_animation.currentTimer, &QTimer::timeout, this, [this]() { resizeSplitviewForTab(-1); });
        s_animation.currentTimer->start();
        return;
    }
    if (s_animation.currentTimer == nullptr)
        return;
    const float remaining = s_animation.currentTargetOffset;
    const auto whole = static_cast<long long>(remaining);
    // The last 49 points ease out.
    if (whole >= -49 && whole <= 49)
        s_animation.towards *= 0.85f;
    const float towards = s_animation.towards;
    const float after = remaining - towards;
    if ((after < 0.0f && towards > 0.0f) || (after > 0.0f && towards < 0.0f))
    {
        StopAnimation();
        resizeSplitFrameByOffset(remaining);
        return;
    }
    resizeSplitFrameByOffset(towards);
    s_animation.currentTargetOffset = after;
}

float CDocumentWindow::PanelChrome() const
{
    // What the panel's frame holds besides its content: the tabs and the
    // frame around the content.
    const QWidget* content = m_dockedWnd->currentWidget();
    if (content == nullptr)
        return 0.0f;
    return static_cast<float>(m_dockedWnd->width() - content->width());
}

float CDocumentWindow::constrainSplitPosition(float proposed, int index)
{
    (void)index;
    if (m_splitView == nullptr || m_dockedWnd == nullptr)
        return proposed;
    const float bounds = static_cast<float>(m_splitView->width());
    const float divider = m_splitView->dividerThickness();
    const bool sorter = m_dockedWnd->currentIndex() == CDockedWnd::kPageSorterTab;
    float extra = PanelChrome();
    if (sorter)
        extra += static_cast<float>(style()->pixelMetric(QStyle::PM_ScrollBarExtent)) + kPageSorterMargin;
    float requested = m_sideWindowPosition ? bounds - proposed - extra - divider : proposed - extra;
    if (requested < 0.0f)
        requested = 0.0f;
    const float snapped = sorter ? SidePanelWidths::SnapPageSorterWidth(requested)
                                 : SidePanelWidths::SnapGalleryWidth(requested);
    return m_sideWindowPosition ? bounds - snapped - extra - divider : extra + snapped;
}

void CDocumentWindow::splitViewDidResizeSubviews()
{
    if (m_dockedWnd != nullptr)
        m_dockedWnd->resize();
}

void CDocumentWindow::tabViewDidSelectTabViewItem(int index)
{
    if (index >= CDockedWnd::kPageSorterTab && index <= CDockedWnd::kAttachmentsTab)
        resizeSplitviewForTab(index);
}

void CDocumentWindow::toggleSideWindowPosition()
{
    if (m_splitView == nullptr || m_splitView->count() != 2)
        return;
    QWidget* first = m_splitView->widget(0);
    QWidget* second = m_splitView->widget(1);
    const int firstWidth = first->width();
    const int secondWidth = second->width();
    // Moving the second pane to the front reverses the order; each pane
    // keeps its width (and its stretch factor).
    m_splitView->insertWidget(0, second);
    m_sideWindowPosition = !m_sideWindowPosition;
    m_splitView->setPaneWidths(secondWidth, firstWidth);

    if (m_dockedWnd != nullptr)
    {
        m_dockedWnd->setTabSideForPanelOnRight(m_sideWindowPosition);
        m_dockedWnd->OnSidePositionChanged(m_sideWindowPosition);
    }
    if (m_pDocument != nullptr && m_pDocument->GetDocSettings() != nullptr)
        m_pDocument->GetDocSettings()->m_bSideWindowOnLeft = !m_sideWindowPosition;
    if (m_whiteboardView != nullptr)
        m_whiteboardView->setFocus();
    updateWindowPositionForKDSDK();
}

// ----------------------------------------------------------- board service

void CDocumentWindow::BecomesActiveWindow()
{
    if (m_services.application != nullptr)
        m_services.application->SetCurrentDocumentWindow(this);
    if (m_whiteboardView != nullptr)
        m_whiteboardView->setFocusFlag(true);
    IKDSDKClient* board = m_services.board;
    if (m_bFirstBecomeKey)
    {
        m_bFirstBecomeKey = false;
        const QRect frame = frameGeometry();
        m_pKDSDKWnd->SetWindowRect(static_cast<float>(frame.y()), static_cast<float>(frame.x()),
                                   static_cast<float>(frame.width()), static_cast<float>(frame.height()));
        if (board != nullptr)
            board->KDSDKAttach(m_pKDSDKWnd.get(), false);
    }
    if (board != nullptr)
    {
        board->SetEventHandler(m_whiteboardView);
        s_eventHandlerWindow = this;
        board->KDSDKWindowHasFocus(m_pKDSDKWnd.get(), true);
    }
    resetEventStreamMediatorState();
    updateWindowPositionForKDSDK();
}

void CDocumentWindow::ResignsActiveWindow()
{
    if (m_whiteboardView != nullptr)
        m_whiteboardView->setFocusFlag(false);
    if (m_services.board != nullptr && m_pKDSDKWnd != nullptr)
        m_services.board->KDSDKWindowHasFocus(m_pKDSDKWnd.get(), false);
    resetEventStreamMediatorState();
    if (m_whiteboardView != nullptr)
        IgnoreResult(m_whiteboardView->FinishTextEditing(), "whether an edit was open does not matter here");
}

void CDocumentWindow::resetEventStreamMediatorState()
{
    if (m_EventStreamMediator != nullptr)
        m_EventStreamMediator->resetEventStreamMediatorState();
}

// Every window, the full-screen one too, carries its mediation from its
// making to its end; without a board client it asks the service nothing.
void CDocumentWindow::initializeEventStreamMediation()
{
    tagSTREAM_MEDIATION_SERVICES services;
    services.board = m_services.board;
    services.tools = m_services.toolManager != nullptr ? m_services.toolManager : m_services.view.tools;
    services.cursor = m_services.cursor;
    m_EventStreamMediator = std::make_unique<EventStreamMediator>(*this, services);
    m_eventMediation = std::make_unique<CWindowEventMediation>(this, *m_EventStreamMediator,
                                                               [this] { return m_whiteboardView.data(); });
}

void CDocumentWindow::deallocEventStreamMediation()
{
    if (m_whiteboardView != nullptr)
        m_whiteboardView->input().setEventStreamMediation(nullptr);
    m_eventMediation.reset();
    m_EventStreamMediator.reset();
}

bool CDocumentWindow::lastNSEventWasBoardOriginating() const
{
    return m_eventMediation != nullptr && m_eventMediation->lastNSEventWasBoardOriginating();
}

void CDocumentWindow::registerForWhiteboardViewRectChangeEvents(CWhiteboardView* view)
{
    if (view == nullptr)
        return;
    // Moves and resizes of the view, and moves of its window.
    view->installEventFilter(this);
}

bool CDocumentWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: a view lent to the full-screen window may be in the
    // middle of its destruction here, no longer a page view.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && watched == m_whiteboardView)
        observeWhiteboardViewRectChange();
    return QMainWindow::eventFilter(watched, event);
}

void CDocumentWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (m_whiteboardView != nullptr)
        observeWhiteboardViewRectChange();
}

void CDocumentWindow::observeWhiteboardViewRectChange()
{
    qCDebug(lcDocumentWindow) << "Observed whiteboard view rectangle change";
    updateWindowPositionForKDSDK();
}

void CDocumentWindow::updateWindowPositionForKDSDK()
{
    if (m_whiteboardView == nullptr || m_pKDSDKWnd == nullptr || m_bClosed)
        return;
    // Screen y grows downwards here: the rectangle's origin is the view's
    // top left on the screen.
    const QPoint origin = m_whiteboardView->mapToGlobal(QPoint(0, 0));
    m_pKDSDKWnd->SetWindowRect(static_cast<float>(origin.y()), static_cast<float>(origin.x()),
                               static_cast<float>(m_whiteboardView->width()),
                               static_cast<float>(m_whiteboardView->height()));
    if (m_services.board != nullptr)
        m_services.board->KDSDKWindowMoved(m_pKDSDKWnd.get());
}

// -------------------------------------------------------------- full screen

WBScrollView* CDocumentWindow::detachWhiteboardScrollView()
{
    if (m_splitView == nullptr || m_whiteboardScrollView == nullptr || m_mockView != nullptr)
        return m_whiteboardScrollView;
    const int index = m_splitView->indexOf(m_whiteboardScrollView);
    if (index < 0)
        return m_whiteboardScrollView;
    m_mockView = new QWidget;
    m_mockView->setGeometry(m_whiteboardScrollView->geometry());
    IgnoreResult(m_splitView->replaceWidget(index, m_mockView), "answers the scroll view, which the window keeps");
    m_whiteboardScrollView->setParent(nullptr);
    return m_whiteboardScrollView;
}

void CDocumentWindow::detachWhiteboardScrollViewFromOtherViewAndReattach()
{
    if (m_splitView == nullptr || m_whiteboardScrollView == nullptr || m_mockView == nullptr)
        return;
    const int index = m_splitView->indexOf(m_mockView);
    m_whiteboardScrollView->setParent(nullptr);
    if (index >= 0)
        IgnoreResult(m_splitView->replaceWidget(index, m_whiteboardScrollView), "answers the placeholder");
    m_whiteboardScrollView->show();
    delete m_mockView.data();
}

// -------------------------------------------------------------------- close

void CDocumentWindow::closeEvent(QCloseEvent* event)
{
    // The document decides: it asks about unsaved changes, then closes.
    if (m_pDocument == nullptr)
    {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (m_pDocument->canCloseDocument())
        m_pDocument->close();
}

void CDocumentWindow::closeDocumentWindow()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    qCDebug(lcDocumentWindow) << ">>>> DocumentWindow close";
    if (m_whiteboardView != nullptr)
        m_whiteboardView->removeEventFilter(this);
    if (s_animation.window == this)
        StopAnimation();
    if (m_services.board != nullptr)
    {
        m_services.board->KDSDKDetachWnd(m_pKDSDKWnd.get());
        // Board events must not reach a view that is going away.
        if (s_eventHandlerWindow == this)
            m_services.board->SetEventHandler(nullptr);
    }
    if (s_eventHandlerWindow == this)
        s_eventHandlerWindow = nullptr;
    m_pKDSDKWnd.reset();
    if (m_services.application != nullptr && m_services.application->GetCurrentDocumentWindow() == this)
        m_services.application->SetCurrentDocumentWindow(nullptr);
    if (m_whiteboardView != nullptr)
        m_whiteboardView->parentWillClose();
    if (m_dockedWnd != nullptr)
        for (const int tab : {CDockedWnd::kPageSorterTab, CDockedWnd::kGalleryTab, CDockedWnd::kAttachmentsTab})
            if (ISidePanelPane* pane = m_dockedWnd->pane(tab))
                pane->parentWillClose();
    setAcceptDrops(false);
}

// ------------------------------------------------------------------ factory

std::unique_ptr<IDocumentWindow> CDocumentWindowFactory::CreateDocumentWindow(CMacOSXVantricaDocument& document)
{
    auto window = std::make_unique<CDocumentWindow>(m_services);
    window->loadContent(&document);
    return window;
}

ExportController* CDocumentWindow::exportController()
{
    if (m_exportController == nullptr) {
        m_exportController =
            std::make_unique<ExportController>(m_pDocument, m_pDocument != nullptr ? m_pDocument->GetPrompts() : nullptr);
        m_exportController->setParentWindow(this);
        m_exportController->setEndTarget(m_whiteboardView);
    }
    return m_exportController.get();
}
