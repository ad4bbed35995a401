/*
 * Builds and runs a document window: a split view with the page view, inside its scroll view, in
 * one pane and the docked tab panel in the other, plus a toolbar, commands and menus. loadContent
 * creates the widgets and then calls awakeFromNib, which wires the divider, panel and tabs.
 * ResetDocumentWindow later applies the document's settings record. The window relays document
 * notices to the page view and panes, and keeps the board service told of the page view's
 * rectangle through an event filter and move events. It lends its scroll view to the full-screen
 * window and takes it back, and it lets the document decide on closing.
 */
#include "docwindow/DocumentWindow.h"
#include "docwindow/ViewPasteboardBridge.h"

#include "docwindow/ExportDialog.h"
#include "docwindow/FilePageView.h"
#include "docwindow/gallery/GalleryOptionsMenu.h"
#include "docwindow/gallery/GalleryWnd.h"

#include "dialogs/ToolMenuFactory.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/sorter/PageSorter.h"
#include "docwindow/toolbar/ToolbarController.h"
#include "docwindow/WindowCommands.h"
#include "docwindow/WindowEventMediation.h"
#include "pageengine/ToolManager.h"
#include "docwindow/WindowMenus.h"
#include "foundation/Check.h"
#include "pageview/InputMapping.h"
#include "pageview/WBScrollView.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLayout>
#include <QLoggingCategory>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Debug traces, off unless the logging rules switch them on.
Q_LOGGING_CATEGORY(lcDocumentWindow, "vantrica.docwindow", QtWarningMsg)

// What the window's event mediation is made with.
tagSTREAM_MEDIATION_SERVICES MediationServices(const tagDOCUMENTWINDOW_SERVICES& services)
{
    tagSTREAM_MEDIATION_SERVICES mediation;
    mediation.board = services.board;
    // A tool manager given to the window wins over the page view's own.
    mediation.tools = services.toolManager != nullptr ? services.toolManager : services.view.tools;
    mediation.cursor = services.cursor;
    return mediation;
}

} // namespace

// Every window, the full-screen one too, carries its mediation from its
// making to its end; without a board client it asks the service nothing.
CDocumentWindow::CDocumentWindow(const tagDOCUMENTWINDOW_SERVICES& services, QWidget* parent)
    : QMainWindow(parent),
      m_services(services),
      m_board(*this, *this, MediationServices(services), [this] { return m_whiteboardView.data(); }),
      m_divider(*this)
{
}

CDocumentWindow::~CDocumentWindow()
{
    qCDebug(lcDocumentWindow) << ">>>> DocumentWindow dealloc";
    // Runs the close steps even if the window goes without a closeEvent. closeDocumentWindow does
    // them only once.
    closeDocumentWindow();
    // The controller goes (writing the toolbar's arrangement) while the
    // view that refreshes its items still knows it.
    if (m_whiteboardView != nullptr)
        m_whiteboardView->commandStates().setToolbarController(nullptr);
    m_toolbar.Release();
    m_divider.StopOwnSlide();
    // A scroll view lent to the full-screen window is still the window's.
    if (m_whiteboardScrollView != nullptr && m_mockView != nullptr)
        delete m_whiteboardScrollView.data();
    // Mediation ends last, after every step that might still talk to the board.
    m_board.EndMediation();
}

// ------------------------------------------------------------------ loading

void CDocumentWindow::loadContent(CMacOSXVantricaDocument* document)
{
    m_pDocument = document;
    // [*] is Qt's placeholder for the modified mark that setWindowModified shows.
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
    // The page view's copy and paste go through the shared pasteboard bridge.
    view->clipboard().setPasteboard(&CViewPasteboardBridge::Instance());
    m_whiteboardScrollView->setDocumentView(view);
    // A 1×1 minimum lets the split view shrink either pane almost to nothing.
    m_whiteboardScrollView->setMinimumSize(1, 1);

    m_dockedWnd = new CDockedWnd(m_splitView);
    m_dockedWnd->setMinimumSize(1, 1);
    // galleryPanel may answer null, so every use of gallery below is checked.
    m_tabs.Build(*m_dockedWnd, m_services.gallery);
    CGalleryWnd* gallery = m_tabs.galleryPanel();

    m_splitView->addWidget(m_whiteboardScrollView);
    m_splitView->addWidget(m_dockedWnd);
    // The page pane takes every change of the window's width.
    m_splitView->setStretchFactor(0, 1);
    m_splitView->setStretchFactor(1, 0);

    view->setDocument(GetDocument());
    view->setWindow(this);
    view->setScrollView(m_whiteboardScrollView);
    m_whiteboardView = view;
    // The view's input goes through the board mediation from the start.
    view->input().setEventStreamMediation(m_board.eventStreamMediator());
    // The view's own wiring runs only after its document, window and scroll view are set.
    view->awakeFromNib();

    // The window's wiring needs the split view, panel and page view made above.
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
    // The menus take the commands, so they are made after them.
    m_menus = new CWindowMenus(this, m_commands, m_services.commands);
    if (m_menus->toolMenuFactory() != nullptr && m_services.customizeDialog != nullptr)
        m_menus->toolMenuFactory()->setCustomizeDialog(m_services.customizeDialog);
}

void CDocumentWindow::awakeFromNib()
{
    m_splitView->setDelegate(this);
    m_divider.setPanes(m_splitView, m_dockedWnd);
    m_dockedWnd->setWindow(this);
    m_dockedWnd->setDocument(m_pDocument);
    m_tabs.Wire(*m_dockedWnd, *this, m_pDocument);
    // The panel's first frame is recorded as the window's own, so the first resize() check does
    // not store it as a user width.
    m_dockedWnd->setCurrentFrame(QRectF(m_dockedWnd->geometry()));
    // The panel starts on the right (true), which matches the East tabs CDockedWnd starts with.
    m_divider.setSideWindowPosition(true);
    registerForWhiteboardViewRectChangeEvents(m_whiteboardView);

    // The dual-page start comes from the view's settings, not from the document's record.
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
        // A view taken back gets the mediation and the rectangle watch again.
        view->input().setEventStreamMediation(m_board.eventStreamMediator());
        registerForWhiteboardViewRectChangeEvents(view);
    }
}

void CDocumentWindow::OnNotifyCurrentToolChanged(TOOL tool, int stream)
{
    if (m_commands != nullptr)
        m_commands->OnNotifyCurrentToolChanged(tool, stream);
}

IVantricaDocument* CDocumentWindow::GetDocument()
{
    return m_pDocument != nullptr ? m_pDocument->GetDocument() : nullptr;
}

void CDocumentWindow::LayOutNow()
{
    // Pending layouts run now, so the geometry read right after (panel frame, board rectangle) is
    // current.
    if (QLayout* own = layout())
        own->activate();
    if (m_splitViewContainer != nullptr && m_splitViewContainer->layout() != nullptr)
        m_splitViewContainer->layout()->activate();
}

// ------------------------------------------------------------------- reset

void CDocumentWindow::ResetDocumentWindow()
{
    CSettings* settings = m_pDocument != nullptr ? m_pDocument->GetDocSettings() : nullptr;
    // Without a settings record, nothing is restored.
    if (settings == nullptr)
        return;
    // Read first: selecting the last tab below may swap the side on the way.
    const bool sideWindowOnLeft = settings->m_bSideWindowOnLeft;

    if (CToolbarPlacement* placement = m_toolbar.placement())
        placement->applyStoredVisibility(settings->m_bToolbarVisible);

    // The stored size; a width that would reach past the screen's right
    // edge moves the window left by the overflow.
    const int width = static_cast<int>(settings->m_windowSize.width());
    const int height = static_cast<int>(settings->m_windowSize.height());
    const QRect frame = geometry();
    int overflow = 0;
    if (const QScreen* display = screen())
    {
        const QRect area = display->geometry();
        // For example, with the window at x=800, a stored width of 1400 and a screen spanning 0 to
        // 1920, the overflow is 800+1400-1920 = 280 and the window moves to x=520. The height is
        // not checked against the screen.
        overflow = std::max(0, frame.x() + width - (area.x() + area.width()));
    }
    setGeometry(frame.x() - overflow, frame.y(), width, height);
    // Layouts settle before the split is sized, so the divider works from the new width.
    LayOutNow();

    // The split is sized for the page sorter's width, because the page sorter is the tab selected
    // last below.
    m_divider.resizeSplitFrameToSidebarWidth(static_cast<float>(settings->m_nPageSorterWidth));
    if (m_dockedWnd != nullptr)
    {
        const float sorter = static_cast<float>(settings->m_nPageSorterWidth);
        const float gallery = static_cast<float>(settings->m_nGalleryWidth);
        const float attachments = static_cast<float>(settings->m_nAttachmentsWidth);
        // Going through setWidth writes the same numbers back into the record.
        m_dockedWnd->setWidth(sorter, CDockedWnd::kPageSorterTab);
        m_dockedWnd->setWidth(gallery, CDockedWnd::kGalleryTab);
        m_dockedWnd->setWidth(attachments, CDockedWnd::kAttachmentsTab);
        // Selecting the last tab and then the first runs the normal selection steps and ends on
        // the page sorter. If the last tab is the swap tab, selecting it swaps the side on the
        // way, which is why the stored side was read first.
        m_dockedWnd->selectLastTabViewItem();
        m_dockedWnd->selectFirstTabViewItem();
    }
    if (m_whiteboardView != nullptr)
    {
        m_whiteboardView->setFocus();
        // The view's geometry takes its settings before the zoom below is applied.
        m_whiteboardView->viewGeometry().setDocSettings(settings);
    }
    if (m_dockedWnd != nullptr)
        m_dockedWnd->OnDocumentChanged(GetDocument());
    if (m_whiteboardView != nullptr)
        m_whiteboardView->viewGeometry().DoSetZoomRatio(settings->m_nLastZoom);
    // The toolbar is moved only when its current place differs from the stored one.
    if (settings->m_bToolbarOnBottom != isToolbarOnBottom())
        toggleToolbarPosition();
    // True on the right, so equal values mean the stored side is the other.
    if (sideWindowOnLeft == m_divider.sideWindowPosition())
        toggleSideWindowPosition();
}

// ----------------------------------------------------------------- toolbar

void CDocumentWindow::SetupToolbar(CMacOSXVantricaDocument* document)
{
    // The bare full-screen window has no toolbar.
    if (m_whiteboardView == nullptr || m_toolbar.controller() != nullptr)
        return;
    // The first callback runs when the toolbar's place changes: it lays the window out again and
    // tells the board service the page view's new rectangle. The second callback routes toolbar
    // actions.
    m_toolbar.Setup(
        *this, *this, document, m_services.toolManager,
        [this]() {
            LayOutNow();
            m_board.updateWindowPositionForKDSDK();
        },
        [this](const QString& action, QAction* item) { PerformToolbarAction(action, item); });
    // From now on the view refreshes the toolbar items' states.
    m_whiteboardView->commandStates().setToolbarController(m_toolbar.controller());
}

bool CDocumentWindow::isToolbarOnBottom()
{
    return m_toolbar.isToolbarOnBottom();
}

void CDocumentWindow::toggleToolbarPosition()
{
    m_toolbar.toggleToolbarPosition();
}

void CDocumentWindow::prepareForToolbarCustomization()
{
    m_toolbar.prepareForToolbarCustomization();
}

void CDocumentWindow::PerformToolbarAction(const QString& action, QAction* item)
{
    // delete: is handled here because its target depends on which pane has focus.
    if (action == QLatin1String("delete:")) {
        // The page sorter deletes its pages while it has the focus, the
        // page view its selected objects otherwise.
        CVantricaSidePageSorter* sorter = m_commands != nullptr ? m_commands->FocusedSorterFor(action) : nullptr;
        if (sorter != nullptr && sorter->menu().performAction(action))
            return;
        if (m_whiteboardView != nullptr)
            IgnoreResult(m_whiteboardView->clipboard().DoDelete(kCharForwardDelete), "nothing selected deletes nothing");
        return;
    }
    // Every other action goes to the menus, which perform it as the matching menu item would.
    if (m_menus != nullptr)
        m_menus->performAction(action, item);
}

void CDocumentWindow::UpdateToolbar()
{
    if (m_whiteboardView != nullptr && m_toolbar.controller() != nullptr)
        m_whiteboardView->commandStates().updateToolbar(m_toolbar.controller());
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
    if (m_whiteboardView != nullptr)
        IgnoreResult(m_whiteboardView->getScreenCapture(newPage),
                     "a capture the pasteboard does not hold changes nothing, and says nothing");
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
    if (CVantricaSidePageSorter* sorter = m_tabs.pageSorter())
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
    if (CFilePageView* attachments = m_tabs.filePageView())
        attachments->OnNumberOfAttachmentsChanged();
}

void CDocumentWindow::OnPageListChanged()
{
    if (CVantricaSidePageSorter* sorter = m_tabs.pageSorter())
        sorter->OnPageListChanged();
}

void CDocumentWindow::StopSoundForAnnotationID(tagANNOTATION_ID object)
{
    (void)object; // sounds play through the page view's sound playback
}

void CDocumentWindow::RunSelectedFile(IPublicAttachmentInfo* info)
{
    // The document's prompts show the failure alert; they are null without a document.
    IgnoreResult(RunSelectedAttachment(info, this, m_tabs.linkOpener(),
                                       m_pDocument != nullptr ? m_pDocument->GetPrompts() : nullptr),
                 "a failure shows its own alert");
}

void CDocumentWindow::redrawDockedWnd(bool focus)
{
    if (m_dockedWnd == nullptr)
        return;
    const int tab = m_dockedWnd->currentIndex();
    // Only the page sorter and the attachments list redraw for focus; the gallery is left alone.
    if (tab != CDockedWnd::kPageSorterTab && tab != CDockedWnd::kAttachmentsTab)
        return;
    if (ISidePanelPane* pane = m_dockedWnd->pane(tab))
        pane->redraw(focus);
}

void CDocumentWindow::OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& newPage)
{
    if (CVantricaSidePageSorter* sorter = m_tabs.pageSorter())
        sorter->OnCurrentPageChanged(from, newPage);
    UpdateToolbar();
}

void CDocumentWindow::OnVisiblePartOfDocumentChanged()
{
    if (CVantricaSidePageSorter* sorter = m_tabs.pageSorter())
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
    // Only direct child dialogs that are both visible and window-modal count as an attached sheet.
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
    // knowsPageRange fills first and length. Without a range, or with an empty one, nothing is
    // printed.
    if (!m_whiteboardView->printing().knowsPageRange(first, length) || length <= 0)
        return;
    // For example, first 1 and length 10 give last 10. A printer range from 3 to 0 (no upper
    // bound) prints 3 to 10. A range from 12 to 15 gives 12 to 10, so nothing is printed.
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

float CDocumentWindow::constrainSplitPosition(float proposed, int /*index: one divider*/)
{
    // There is only one divider, so the index is ignored.
    return m_divider.constrainSplitPosition(proposed);
}

void CDocumentWindow::splitViewDidResizeSubviews()
{
    // The panel checks whether its new frame came from the user and, if so, stores the width.
    if (m_dockedWnd != nullptr)
        m_dockedWnd->resize();
}

void CDocumentWindow::tabViewDidSelectTabViewItem(int index)
{
    // The split is resized to the selected content tab's stored width. Indices outside the content
    // tabs are ignored.
    if (index >= CDockedWnd::kPageSorterTab && index <= CDockedWnd::kAttachmentsTab)
        m_divider.resizeSplitviewForTab(index);
}

void CDocumentWindow::toggleSideWindowPosition()
{
    // When the swap does not happen, nothing else changes.
    if (!m_divider.SwapPanes())
        return;
    // Read after the swap: true means the panel is now on the right.
    const bool onRight = m_divider.sideWindowPosition();
    if (m_dockedWnd != nullptr)
    {
        m_dockedWnd->setTabSideForPanelOnRight(onRight);
        m_dockedWnd->OnSidePositionChanged(onRight);
    }
    if (m_pDocument != nullptr && m_pDocument->GetDocSettings() != nullptr)
        m_pDocument->GetDocSettings()->m_bSideWindowOnLeft = !onRight;
    if (m_whiteboardView != nullptr)
        m_whiteboardView->setFocus();
    // The page view moved within the window, so the board service hears its new rectangle.
    m_board.updateWindowPositionForKDSDK();
}

// ----------------------------------------------------------- board service

void CDocumentWindow::BecomesActiveWindow()
{
    if (m_services.application != nullptr)
        m_services.application->SetCurrentDocumentWindow(this);
    if (m_whiteboardView != nullptr)
        m_whiteboardView->setFocusFlag(true);
    // The board mediation learns that this window is now the active one.
    m_board.Activate();
}

void CDocumentWindow::ResignsActiveWindow()
{
    if (m_whiteboardView != nullptr)
        m_whiteboardView->setFocusFlag(false);
    m_board.Resign();
    if (m_whiteboardView != nullptr)
        IgnoreResult(m_whiteboardView->FinishTextEditing(), "whether an edit was open does not matter here");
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
        m_board.updateWindowPositionForKDSDK();
    return QMainWindow::eventFilter(watched, event);
}

void CDocumentWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // Moving the window shifts the view on screen without moving it within its parent, so the
    // event filter alone would miss such moves.
    if (m_whiteboardView != nullptr)
        m_board.updateWindowPositionForKDSDK();
}

// -------------------------------------------------------------- full screen

WBScrollView* CDocumentWindow::detachWhiteboardScrollView()
{
    // If the view is already lent (a placeholder exists), or was never built, the scroll view is
    // answered as it stands.
    if (m_splitView == nullptr || m_whiteboardScrollView == nullptr || m_mockView != nullptr)
        return m_whiteboardScrollView;
    const int index = m_splitView->indexOf(m_whiteboardScrollView);
    if (index < 0)
        return m_whiteboardScrollView;
    // A placeholder with the same geometry holds the view's place in the split while the view is
    // away.
    m_mockView = new QWidget;
    m_mockView->setGeometry(m_whiteboardScrollView->geometry());
    IgnoreResult(m_splitView->replaceWidget(index, m_mockView), "answers the scroll view, which the window keeps");
    // Unparented so the full-screen window can adopt it. While the view is lent, the destructor
    // still deletes it.
    m_whiteboardScrollView->setParent(nullptr);
    return m_whiteboardScrollView;
}

void CDocumentWindow::detachWhiteboardScrollViewFromOtherViewAndReattach()
{
    if (m_splitView == nullptr || m_whiteboardScrollView == nullptr || m_mockView == nullptr)
        return;
    const int index = m_splitView->indexOf(m_mockView);
    // Taken from the full-screen window before it goes back into the split.
    m_whiteboardScrollView->setParent(nullptr);
    if (index >= 0)
        IgnoreResult(m_splitView->replaceWidget(index, m_whiteboardScrollView), "answers the placeholder");
    // setParent hides a widget, so the view is shown again.
    m_whiteboardScrollView->show();
    // Deleting the placeholder makes the guarded pointer null, which marks the view as home again
    // for the destructor and for the next detach.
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
    // Ignored first, so the window stays unless the document closes it.
    event->ignore();
    if (m_pDocument->canCloseDocument())
        m_pDocument->close();
}

void CDocumentWindow::closeDocumentWindow()
{
    // Runs once, whether it is called from the document's close or from the destructor.
    if (m_bClosed)
        return;
    m_bClosed = true;
    qCDebug(lcDocumentWindow) << ">>>> DocumentWindow close";
    // Once the filter is removed, the view's moves and resizes no longer reach the board service.
    if (m_whiteboardView != nullptr)
        m_whiteboardView->removeEventFilter(this);
    m_divider.StopOwnSlide();
    m_board.Detach();
    // The application's current window is cleared only when it is this one.
    if (m_services.application != nullptr && m_services.application->GetCurrentDocumentWindow() == this)
        m_services.application->SetCurrentDocumentWindow(nullptr);
    if (m_whiteboardView != nullptr)
        m_whiteboardView->parentWillClose();
    if (m_dockedWnd != nullptr)
        for (const int tab : {CDockedWnd::kPageSorterTab, CDockedWnd::kGalleryTab, CDockedWnd::kAttachmentsTab})
            if (ISidePanelPane* pane = m_dockedWnd->pane(tab))
                pane->parentWillClose();
    // A closing window takes no more drops.
    setAcceptDrops(false);
}

// ------------------------------------------------------------------ factory

std::unique_ptr<IDocumentWindow> CDocumentWindowFactory::CreateDocumentWindow(CMacOSXVantricaDocument& document)
{
    auto window = std::make_unique<CDocumentWindow>(m_services);
    // The window is fully built around the document before it is handed out.
    window->loadContent(&document);
    return window;
}

ExportController* CDocumentWindow::exportController()
{
    // Made on first use with the document's prompts, then kept for the window's life.
    if (m_exportController == nullptr) {
        m_exportController =
            std::make_unique<ExportController>(m_pDocument, m_pDocument != nullptr ? m_pDocument->GetPrompts() : nullptr);
        m_exportController->setParentWindow(this);
        m_exportController->setEndTarget(m_whiteboardView);
    }
    return m_exportController.get();
}
