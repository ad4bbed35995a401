// CDocumentWindow: the window of one open document. Its content is a split
// view with the page view (inside its scroll view) on one side and the
// docked side panel on the other. The window restores its size and layout
// from the document's settings record, keeps the panel's width when it is
// resized, snaps the divider to widths the panel's tab accepts, slides the
// divider to each tab's own width, swaps the panel between the right and
// the left, and keeps the board's service told where its page view is and
// whether it has the focus.
//
// The application's full-screen window is a CDocumentWindow too, made with
// the constructor alone: it has no split view, panel or toolbar, and every
// message addressed to a missing pane does nothing.
#pragma once

#include "docwindow/BoardServiceClient.h"
#include "docwindow/DockedWnd.h"
#include "docwindow/toolbar/DocumentWindowToolbar.h"
#include "docwindow/FilePageView.h"
#include "docwindow/SidePanelDivider.h"
#include "docwindow/SidePanelTabs.h"
#include "docwindow/WindowBoardLink.h"
#include "docwindow/DocumentWindowInterfaces.h"
#include "docwindow/EventStreamMediator.h"
#include "docwindow/toolbar/ToolbarController.h"
#include "docwindow/VantricaSplitView.h"
#include "pageview/IWhiteboardView.h"
#include "pageview/WBScrollView.h"
#include "pageview/WhiteboardView.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class CMacOSXVantricaDocument;
class ExportController;
class CToolManager;
class CWindowCommands;
class CWindowEventMediation;
class CWindowMenus;
class IToolCustomizeDialog;
class IWindowApplication;
class CGalleryWnd;
class CVantricaSidePageSorter;

class ILinkOpener;
class IToolMenuManager;
class CDocSettingsToolbarRecord;
class CToolbarPlacement;
class QTimer;

// What a document window is made with; none of it is owned by the window.
struct tagDOCUMENTWINDOW_SERVICES
{
    // The page view's services; their settings are the application's, which
    // say whether the program starts side by side.
    tagWHITEBOARDVIEW_SERVICES view;
    IDocumentApplication* application = nullptr;
    // None until the board connection exists.
    IKDSDKClient* board = nullptr;
    // What hides the mouse cursor while the board drives the page; none
    // leaves the cursor alone.
    IMouseCursorVisibility* cursor = nullptr;
    // The tool commands' tool manager and the application's commands; the
    // window's commands that need them do nothing without them.
    CToolManager* toolManager = nullptr;
    IWindowApplication* commands = nullptr;
    // The properties window the tool menus' customise items run (none:
    // the items stay disabled).
    IToolCustomizeDialog* customizeDialog = nullptr;
    // The gallery tab holds the gallery panel, which starts the gallery
    // engine with the first window; without, the tab stays empty.
    bool gallery = false;
};

class CDocumentWindow : public QMainWindow,
                        public IDocumentWindow,
                        public IWhiteboardViewWindow,
                        public IWhiteboardPrintView,
                        public ISplitViewDelegate,
                        public IDockedWndWindow,
                        public IEventStreamMediationWindow,
                        public IToolbarWindow
{
    Q_OBJECT

public:
    // The bare window, as the full-screen mode makes it.
    explicit CDocumentWindow(const tagDOCUMENTWINDOW_SERVICES& services, QWidget* parent = nullptr);
    ~CDocumentWindow() override;

    // Builds a document's content (split view, page view, side panel with
    // its four tabs) and wires it to the document.
    void loadContent(CMacOSXVantricaDocument* document);

    // Accessors.
    CWhiteboardView* getWhiteboardView() const { return m_whiteboardView; }
    void setWhiteboardView(CWhiteboardView* view);
    CDockedWnd* dockedWnd() const { return m_dockedWnd; }
    // The side panel's tabs: the page sorter, the gallery panel and the
    // attachments list (each none before loading).
    const CSidePanelTabs& sidePanelTabs() const { return m_tabs; }
    // The gallery panel of the second tab, or none.
    CGalleryWnd* galleryPanel() const { return m_tabs.galleryPanel(); }
    CVantricaSplitView* splitView() const { return m_splitView; }
    WBScrollView* whiteboardScrollView() const { return m_whiteboardScrollView; }
    // The tie to the board's service and the window's event mediation.
    CWindowBoardLink& boardLink() { return m_board; }
    // The document shown, and the window's commands and menus (none in the
    // bare full-screen window).
    CMacOSXVantricaDocument* macDocument() const { return m_pDocument; }
    CWindowCommands* windowCommands() const { return m_commands; }
    CWindowMenus* windowMenus() const { return m_menus; }
    // The application's fan-out of a tool change.
    void OnNotifyCurrentToolChanged(TOOL tool, int stream);
    // The divider between the page view and the side panel.
    CSidePanelDivider& divider() { return m_divider; }
    // The window's toolbar: its controller and its place (none in the bare
    // full-screen window).
    CDocumentWindowToolbar& windowToolbar() { return m_toolbar; }
    // IToolbarWindow
    bool isToolbarOnBottom() override;
    void prepareForToolbarCustomization() override;
    void toggleToolbarPosition() override;

    // IDocumentWindow
    QWidget* GetWindow() override { return this; }
    IVantricaDocument* GetDocument() override;
    IWhiteboardPrintView* GetWhiteboardView() override { return m_whiteboardView != nullptr ? this : nullptr; }
    void SetupToolbar(CMacOSXVantricaDocument* document) override;
    void UpdateToolbar() override;
    void ResetDocumentWindow() override;
    void BecomesActiveWindow() override;
    void ResignsActiveWindow() override;
    void GetScreenCapture(bool newPage) override;
    void OpenGalleryCollection(const QString& path) override;
    void InsertFilesFromFilenameArray(const QStringList& paths) override;
    void OnThumbnailChanged(const tagPAGEID& page) override;
    void RedrawPage(const CRect& rect) override;
    void OnPageSizeChanged() override;
    void OnNumberOfAttachmentsChanged() override;
    void OnPageListChanged() override;
    void StopSoundForAnnotationID(tagANNOTATION_ID object) override;
    void RunSelectedFile(IPublicAttachmentInfo* info) override;

    // IWhiteboardViewWindow
    void redrawDockedWnd(bool focus) override;
    void OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& newPage) override;
    void OnVisiblePartOfDocumentChanged() override;
    void doUpdateFullScreenRemoteToolbar() override;
    void redisplayToolbarView() override;
    bool hasAttachedSheet() override;
    void printCurrentDocument() override;
    void makeCurrentDocumentWindow() override;

    // IWhiteboardPrintView: the pages the printer's range asks for.
    void PrintDocument(QPrinter& printer) override;

    // The window's export dialog, made when first asked for; the Export
    // command starts it with showSaveLocation(format).
    ExportController* exportController();

    // ISplitViewDelegate
    float constrainSplitPosition(float proposed, int index) override;
    void splitViewDidResizeSubviews() override;
    // IDockedWndWindow
    void toggleSideWindowPosition() override;
    void tabViewDidSelectTabViewItem(int index) override;

    // IEventStreamMediationWindow
    CKDSDKWnd& KDSDKWindowRecord() override { return *m_board.record(); }

    // Full screen: the scroll view goes to the full-screen window and comes
    // back; a placeholder keeps its place in the split view meanwhile.
    WBScrollView* detachWhiteboardScrollView();
    void detachWhiteboardScrollViewFromOtherViewAndReattach();

    // Ends the window's ties (board service, application, panes); runs once,
    // at the latest when the window goes.
    void closeDocumentWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void awakeFromNib();
    // Watches the view's moves and resizes for the board's service.
    void registerForWhiteboardViewRectChangeEvents(CWhiteboardView* view);
    // Lays the content out now, also while the window is hidden.
    void LayOutNow();
    // What a toolbar item sends.
    void PerformToolbarAction(const QString& action, QAction* item);

    tagDOCUMENTWINDOW_SERVICES m_services;
    CMacOSXVantricaDocument* m_pDocument = nullptr;
    QPointer<CWhiteboardView> m_whiteboardView;
    QPointer<CDockedWnd> m_dockedWnd;
    QPointer<CVantricaSplitView> m_splitView;
    CSidePanelTabs m_tabs;
    QPointer<QWidget> m_splitViewContainer;
    // Held by the window itself while the full-screen window shows it.
    QPointer<WBScrollView> m_whiteboardScrollView;
    QPointer<QWidget> m_mockView;
    CWindowBoardLink m_board;
    CSidePanelDivider m_divider;
    bool m_bClosed = false;
    std::unique_ptr<ExportController> m_exportController;
    CWindowCommands* m_commands = nullptr;
    CWindowMenus* m_menus = nullptr;
    CDocumentWindowToolbar m_toolbar;
};

// Makes the document windows of the program's documents.
class CDocumentWindowFactory : public IDocumentWindowFactory
{
public:
    explicit CDocumentWindowFactory(const tagDOCUMENTWINDOW_SERVICES& services) : m_services(services) {}
    std::unique_ptr<IDocumentWindow> CreateDocumentWindow(CMacOSXVantricaDocument& document) override;

private:
    tagDOCUMENTWINDOW_SERVICES m_services;
};
