// CWhiteboardView: the view that shows the current page of one open
// document. It builds the page engine's page object for the document's
// current page, single or side by side, and replaces it (never reuses it)
// whenever the current page, the page mode or the pinned state changes. The
// engine reaches it only through its page-parent adaptor and the six
// observers it registers with the document's view state.
#pragma once

#include "annotations/AnnotationArray.h"
#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/PageActions.h"
#include "pageengine/ViewGeometry.h"
#include "pageengine/WhiteboardPage.h"
#include "pageview/IWhiteboardView.h"
#include "pageview/InputMapping.h"
#include "pageview/ViewBoardInput.h"
#include "pageview/ViewInputRouter.h"
#include "pageview/ViewPasteboard.h"
#include "pageview/ViewPrinting.h"
#include "shell/MainLoopPort.h"

#include <QCursor>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CAppFlashInterface;
class IFlashAnnotation;
class CBoardToTool;
class CCommandEnabler;
class CFinishTextEditingNotifier;
class CFullScreenChangedNotifier;
class CLinkAnimation;
class CPageChangeObserver;
class CPageParent;
class CSettings;
class CVisiblePartOfDocumentChangedNotifier;
class CWhiteboardActivatedObserver;
class CZoomChangedObserver;
class CAnnProp;
class CColorChoice;
class IAppWindowInformation;
class IColorPanel;
class ILineStylePanel;
class IPropertiesDialog;
class LineStylePopupSelection;
class IHyperlinkSheet;
class IInsertLinkSheet;
class IImageTransparencySheet;
class IInsertSoundSheet;
class ISoundDialogs;
class ILinkDialogs;
class INotePageController;
class INotePageModel;
class IPlatformServices;
class IToolManager;
class IViewPrompts;
class IViewToolbar;
class IWhiteboardPageFactory;
class KXGraphicsContext;
class QAction;
class QMenu;
class QPrinter;
class QTimer;

// The port message that announces queued scripts.
constexpr uint32_t kVQScriptAvailableMessage = 772311;

// What a view is built with; none of it is owned by the view, and all of it
// outlives the view.
struct tagWHITEBOARDVIEW_SERVICES
{
    IWhiteboardPageFactory* pageFactory = nullptr;
    IPlatformServices* platform = nullptr;
    IToolManager* tools = nullptr;
    // The application's settings: the page mode a new view starts in, and
    // the sound capabilities the command-state object is made with.
    CSettings* settings = nullptr;
    IColorPanel* colorPanel = nullptr;
    // The window information active content places its windows with.
    IAppWindowInformation* appWindow = nullptr;
    // The insert-link dialogs (null: the insert-link command is disabled).
    ILinkDialogs* linkDialogs = nullptr;
    // The picture transparency dialog (null: its command is disabled).
    IImageTransparencySheet* imageTransparency = nullptr;
    // The sound dialogs (null: the insert-sound command is disabled).
    ISoundDialogs* soundDialogs = nullptr;
    // The converter of the pen tray's tool descriptions (null: the pen
    // tray's tool changes do nothing).
    CBoardToTool* boardToTool = nullptr;
    // The line-style pop-up (null: the line-properties command opens
    // nothing).
    ILineStylePanel* lineStylePanel = nullptr;
    // The properties window (null: Properties... changes nothing).
    IPropertiesDialog* propertiesDialog = nullptr;
};

class CWhiteboardView : public QWidget, public IWhiteboardView, public IPortDelegate
{
    Q_OBJECT

public:
    explicit CWhiteboardView(const tagWHITEBOARDVIEW_SERVICES& services, QWidget* parent = nullptr);
    ~CWhiteboardView() override;
    CWhiteboardView(const CWhiteboardView&) = delete;
    CWhiteboardView& operator=(const CWhiteboardView&) = delete;

    // The outlets, set by the document window before awakeFromNib.
    void setDocument(IVantricaDocument* document) { m_pDocument = document; }
    void setWindow(IWhiteboardViewWindow* window) { m_pWindow = window; }
    void setScrollView(IWhiteboardScrollView* scrollView) { m_pScrollView = scrollView; }
    // The document's own settings record, where the zoom chosen last is kept.
    void setDocSettings(CSettings* settings) { m_pDocSettings = settings; }
    IWhiteboardViewWindow* documentWindow() const { return m_pWindow; }
    IWhiteboardScrollView* enclosingScrollView() const { return m_pScrollView; }

    // IWhiteboardView
    void awakeFromNib() override;
    void parentWillClose() override;
    void initWhiteboardPage() override;
    void OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& to) override;
    void enableDualPageMode() override;
    void disableDualPageMode() override;
    bool isInDualPageMode() const override { return m_allowDualPageMode; }
    void togglePinnedPage() override;
    void dualViewChangedPage(const tagPAGEID& page) override;
    void createAndGotoEmptyPageIfNeeded(bool create) override;
    IWhiteboardPage3* currentPage() override { return m_pCurrentPage; }
    IVantricaDocument* document() override { return m_pDocument; }
    bool FinishTextEditing() override;
    // The text editor's Shift-Escape: the document ends any text editing,
    // which reaches the editor through the finish-text-editing observer.
    void OnEscapeTextEditing();
    void OnWhiteboardActivated() override {}
    void NotifyZoomChanged(tagZOOMRATIO zoom) override;
    void OnVisiblePartOfDocumentChanged(CRect visible) override;
    bool hasFocus() const override { return m_bIsFirstResponder; }
    void setFocusFlag(bool focus) override;
    IBoardEventTarget* boardEventTarget() override { return &m_boardInput; }

    // The page pinned in side-by-side mode, and the second page shown.
    bool isPagePinned() const { return m_pinnedPage; }
    INotePageModel* currentPageModel() const { return m_pCurrentPageModel; }
    INotePageController* currentPageController() const { return m_pCurrentPageController; }
    INotePageModel* previousPageModel() const { return m_pPreviousPageModel; }
    INotePageController* previousPageController() const { return m_pPreviousPageController; }
    int previousPageIndex() const { return m_previousPageIndex; }
    CCommandEnabler* commandEnabler() const { return m_pCommandEnabler; }
    CPageParent* pageParent() const { return m_pPageParent; }

    // The arithmetic between view points and page units, with the page
    // object's zoom and the visible part as they are now.
    CViewGeometry pageGeometry();
    // The part of the view the page covers.
    QRectF getDrawingRect();
    // Keeps a dragged view point on the page (in side-by-side mode only far
    // off points move); with adjust set the mouse cursor follows the point.
    void constrainPointInWhiteboardView(QPointF* point, bool adjust);

    // Tells the page object the view's size; a call made while one is
    // running (from any view) does nothing.
    void ViewWindowResize();
    // The page's height changed.
    void OnPageSizeChanged();
    // The scroll view's new visible part, in page units.
    void SetVisibleRect(const QRectF& rect);
    // Part of the page changed: the page object redraws it.
    void RedrawPage(CRect rect);

    // Zoom: the pop-up menu of the zoom button, the ratio chosen from it (or
    // from the window's menus), and the states of the zoom menu items.
    void DoZoomButton();
    QMenu* CreateZoomMenu();
    void DoSetZoomRatio(int ratio);
    void UpdateZoom(QAction* item);
    void UpdateZoomEntirePage(QAction* item);
    void UpdateZoomPageWidth(QAction* item);

    // Redisplay of a view rectangle and of the whole view.
    virtual void setNeedsDisplayInRect(const QRect& rect);
    virtual void setNeedsDisplay();

    // Scripts asked for by hosted content wait here until the event loop
    // runs them, after the call that queued them has returned.
    void queueScript(const CAtlStringA& script);
    const CAtlArray<CAtlStringA>& scriptQueue() const { return m_scriptQueue; }
    void handlePortMessage(const tagPORTMESSAGE& message) override;

    // A listener the view registered with a service, given as the call that
    // removes it; every one is removed when the view closes or goes away.
    void addListenerRemoval(std::function<void()> remove);

    // ---- Hosted content: the scripting services' page requests and
    // scripts, recognition asked for without Ink, and the Flash commands.
    // The scripting listeners act only in the target view: the one in the
    // active window, or in the parent of the active window.
    void registerLibServiceCallbacks();
    void registerFlashNoInkListener();
    void scripting_OnSetCurrentPage(const tagPAGEID& page);
    tagPAGEID scripting_OnGetCurrentPage();
    void scripting_OnViewNext();
    void scripting_OnViewBack();
    void scripting_OnViewFirst();
    void scripting_OnViewLast();
    // Queues the script (as UTF-8) to run at a later turn of the event loop.
    void scripting_OnExecuteScript(const CAtlString& script);
    void onFlashNoInk(int id, int timestamp);
    // Sends the command to the selected Flash objects, up to the first
    // selected object that is not one.
    void SendCommandToSelectedFlash(int command);
    void DoFlashPlay();
    void DoFlashRewind();
    void DoFlashStepForward();
    void DoFlashStepBack();
    void DoFlashLoop();
    void DoFlashHelp();
    void DoFlashAbout();
    CAppFlashInterface* getAppFlashInterface() const { return m_pAppFlashInterface.get(); }

    // Hooks of the menu and command code: a menu item asks to be validated
    // before it is shown (false: the view has no validation for it), and a
    // chosen item's action is carried out.
    bool validateMenuItem(const char* validation, QAction* item);
    // The item chosen is the sender (null when the action comes another
    // way): the recognition command reads its title.
    void performMenuAction(const char* action, QAction* sender = nullptr);

    // Dialog and input entry points the page-parent adaptor forwards to.
    // The insert-link command: opens the insert-link dialog on the
    // selection's link, or the hyperlink sheet when the dialog cannot be
    // made.
    void InvokeHyperlinkDialog();
    void DoInvokeSoundDialog();
    bool InvokeDragAndDrop(CAnnotationArray& objects);
    void activateHyperlinkOnTimer(const CAtlString& link);
    void scheduledHyperlinkTimer();
    bool hyperlinkPending() const { return m_bCanLaunchHyperlink; }

    // Mouse and pen input on its way to the page object.
    CViewInputRouter& input() { return m_input; }
    // The board's pens and pen-tray buttons on their way to the page object.
    CViewBoardInput& boardInput() { return m_boardInput; }
    void makeFirstResponderForMouseEvents();
    void removeDraggedAnnotationsFromCurrentPage();

    // Keys the view handles itself; typed text goes to the last click point.
    void insertText(const QString& text);

    // The cursor of a tool, or a given one (none: the arrow).
    void setCursorForTool(TOOL tool);
    void setCursorObject(const QCursor* cursor);
    void OnCurrentToolChange(TOOL tool, int stream);

    // Drag and drop of page objects, and the editing commands on them.
    // A drag this view started, between its start and its end.
    CAnnotationArray* currentlyDraggingAnnotations() const { return m_currentlyDraggingAnnotations.get(); }
    UINT draggingSourceOperationMask(bool local);
    void draggedImageEndedAt(UINT operation) { m_finalDragOperation = operation; }
    // The drop target's handlers, on the drag's data and view point; the
    // source's operation mask is what it offers, and fromThisView tells a
    // drag of this view from any other.
    UINT draggingEntered(const QMimeData* data, QPointF point, UINT sourceMask, bool fromThisView);
    UINT draggingUpdated(const QMimeData* data, QPointF point, UINT sourceMask);
    void draggingExited();
    bool performDragOperation(const QMimeData* data, QPointF point, UINT sourceMask);
    void concludeDragOperation();
    int dragType() const { return m_DragType; }
    UINT allowedDragOperation() const { return m_allowedDragOp; }
    // The commands on the selection. Cut, copy and paste go through the
    // pasteboard bridge, which the document window brings (without one they
    // do nothing). The sender is the menu or toolbar item chosen, or null.
    void setPasteboard(IViewPasteboard* bridge) { m_pPasteboard = bridge; }
    IViewPasteboard* pasteboard() const { return m_pPasteboard; }
    // One "Cut" step: the copy, then the delete.
    HRESULT DoCut(QAction* sender);
    // The selection to the general pasteboard in every format.
    void DoCopy(QAction* sender);
    // The general pasteboard's content onto the page in one "Paste" step:
    // where the bridge puts it for no sender, a toolbar item or an item of
    // the main menu; centred on the last mouse event for any other sender.
    bool DoPaste(QAction* sender);
    HRESULT DoDelete(char16_t keyCharacter);
    HRESULT DoClone();
    // Closes the open colour or line pop-up, if any.
    void removePopupWindow();
    QWidget* customPopup() const { return m_pCustomPopup.get(); }
    // Ends any mouse tracking in progress before a menu runs.
    void endMouseTracking() {}
    // A part of a side-by-side scroll bar was used (a QAbstractSlider
    // action).
    void scrollbarsUpdated(int index, int action);

    IColorPanel* colorPanel() const { return m_services.colorPanel; }
    IPropertiesDialog* propertiesDialog() const { return m_services.propertiesDialog; }

    // ---- Command states of menu and toolbar actions.
    // Each Update handler sets the enabled flag of the action of one
    // command and, on a menu action, its check mark (a toolbar action is
    // never checked).
    using UpdateHandler = void (CWhiteboardView::*)(QAction*);
    struct tagUPDATE_HANDLER
    {
        const char* selector;
        UpdateHandler handler;
    };
    // The Update handlers that decide by the view's own state, by selector
    // name; null for a name the view does not know. The others are the
    // command states of the engine's table (UpdateCommands).
    static const std::vector<tagUPDATE_HANDLER>& UpdateHandlers();
    static UpdateHandler FindUpdateHandler(const char* selector);
    // Runs the Update message on the item, from either table; false for a
    // message neither knows.
    bool runUpdate(const char* selector, QAction* item);
    // The view's own validation of the editing actions that reach it
    // directly ("cut:", "selectAll:", ...): runs the matching Update handler
    // and answers the action's enabled flag. Any other action is traced and
    // left enabled.
    bool validateMenuAction(const char* action, QAction* item);
    void UpdatePaste(QAction* item);
    void UpdateUndo(QAction* item);
    void UpdateRedo(QAction* item);
    void UpdateAutoShowLinksOnPage(QAction* item);
    void UpdatePinPage(QAction* item);
    void UpdateSinglePageMode(QAction* item);
    void UpdateDualPageMode(QAction* item);
    void UpdateInsertHyperlink(QAction* item);
    void UpdateInsertSound(QAction* item);
    void UpdatePictureTransparency(QAction* item);
    // Where UpdatePaste looks for content; the application's clipboard
    // unless set.
    using PasteboardSource = std::function<const QMimeData*()>;
    void setPasteboardSource(PasteboardSource source) { m_pasteboardSource = std::move(source); }

    // The window's toolbar (not owned; null: none). updateToolbar refreshes
    // the tool highlight and the command buttons of a toolbar, the window's
    // or the full-screen one.
    void setToolbarController(IViewToolbar* toolbar) { m_pToolbar = toolbar; }
    void updateToolbar(IViewToolbar* toolbar);
    void updateToolButtons(IViewToolbar* toolbar);
    void updateNormalButtons(IViewToolbar* toolbar);
    // Highlights the window toolbar's screen-shade button while the page
    // shows a shade.
    void updateScreenShadeButtonState();

    // The titles of the Undo and Redo items.
    void TranslateUndoRedoAction(tagUNDOREDOTYPE kind, CAtlString* text);
    void GetUndoString(CAtlString* title);
    void GetRedoString(CAtlString* title);

    // ---- The view's own actions, by the selector names its menus carry;
    // performMenuAction runs the page commands (CPageActions) after them.
    using ActionHandler = void (CWhiteboardView::*)();
    struct tagACTION_HANDLER
    {
        const char* selector;
        ActionHandler action;
    };
    static const std::vector<tagACTION_HANDLER>& ActionHandlers();
    static ActionHandler FindActionHandler(const char* selector);
    void DoShowLinksOnPage();
    void DoAutoShowLinksOnPage();
    void DoPinPage() { togglePinnedPage(); }
    // The picture-transparency and sound dialogs are not part of the
    // program yet: their commands answer disabled and do nothing.
    void DoImageTransparency();
    void DoInsertHyperlink() { InvokeHyperlinkDialog(); }
    void DoSavePageAsTemplate();
    void savePageAsTemplatePanelDidEnd(int returnCode, const QString& path);

    // ---- Formatting: colours, font styles, lines and transparency of the
    // selection, or of the current tool when nothing is selected.
    // Where the pop-ups open: the mouse position on the screen.
    using MouseLocationSource = std::function<QPoint()>;
    void setMouseLocationSource(MouseLocationSource source) { m_mouseLocation = std::move(source); }
    void DoToolbarFormatCurrentColor();
    void OnColorSelection(const CColorChoice& choice);
    void DoFormatBold();
    void DoFormatItalic();
    void DoFormatUnderline();
    // Reads a property of the selection or of the current tool;
    // E_NOTIMPL, the record untouched, for a selection locked in place.
    HRESULT CheckProperty(CAnnProp* property);
    void DoLinePropertiesMenu();
    void OnLinePropertiesSelection(const LineStylePopupSelection& selection);
    // The menu of the six transparency steps, made apart from showing it;
    // owned by the caller.
    QMenu* CreateTransparencyMenu();
    void CreateTransparencyMenuItem(QAction* item, int index);
    void DoTransparencyMenu();
    void OnSetTransparency(QAction* item);
    void DoSetBackgroundColor();
    void OnBackgroundColorSelection(const CColorChoice& choice);
    // The toolbar's colour button and its line-style and transparency
    // items.
    void updateColorPropertiesButton(IViewToolbar* toolbar);
    void updateLinePropertiesMenu(IViewToolbar* toolbar);
    void updateTransparencyMenu(IViewToolbar* toolbar);

    // The page commands on the view's current page and document.
    CPageActions& pageActions() { return m_pageActions; }
    void OnNotifyShadeChanged(bool finishTextEditing);

    // The animation of the page's links.
    void StopAnimateLink();
    void onTimerShowLinks();
    CLinkAnimation& linkAnimation();
    bool showsAllLinksOnEveryPage() const { return m_bShowAllLinks; }
    // The alerts and panels of the commands (not owned; null: the
    // program's own).
    void setPrompts(IViewPrompts* prompts) { m_pPrompts = prompts; }

    // Printing the document's pages.
    CViewPrinting& printing() { return m_printing; }

signals:
    // A menu item whose action the view does not carry out itself was
    // chosen; the command code carries it out.
    void menuCommand(const QString& action);

protected:
    // Runs the queued scripts through the script service, then empties the
    // queue.
    virtual void scripting_ExecuteScripts();
    // The Ink preferences dialog, offered once when hosted content asks for
    // recognition while Ink is off; the dialog is not part of the program.
    virtual void OnInkPreferencesDialog() {}

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Moves the mouse cursor to a screen point (a cursor warp; does nothing
    // on platforms that refuse it).
    virtual void repositionCursor(QPoint screen);
    // Shows a pop-up menu at the mouse; tests record it instead.
    virtual void popUpMenu(QMenu& menu);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Runs a drag of the view's objects to its end; answers the operation
    // it ended with (QDrag::exec, which tests replace).
    virtual Qt::DropAction execDrag(QMimeData* data, Qt::DropActions actions);

private:
    bool PreparePaintImage();
    void InitializeInput();
    bool IsDragFromThisView(const QDropEvent* event) const;
    // The view's own drag offers its objects in every format from now on.
    void OfferAllFormatsOfOwnDrag();
    // Adds the pasteboard's content (null: the general one) to the current
    // page, in an undo group of the kind (none: no group) and after an
    // insert record when asked; a failed add takes its records back.
    bool AddPasteboardContent(const QMimeData* data, tagUNDOREDOTYPE group, PointF location, bool centred,
                              bool pushInsert);
    // The copy of the view's own drag made without a bridge.
    bool CopyOwnDraggedObjects(CPoint at);
    // Carries out an edit action of the clipboard or the selection; false
    // for any other action.
    bool PerformClipboardAction(const char* action, QAction* sender);
    // Applies a command-state answer to a menu item.
    void EnableCmdUI(QAction* item, int command);
    void DeleteCurrentPage();
    void BuildPageObject(const tagWBStrings& strings, int index, const tagPAGEID& current);
    bool BuildTwoPages(const tagWBStrings& strings, const tagPAGEID& current);
    void SetPinIcon(bool pinned);
    void ReplaceCommandEnabler();
    void RemoveListeners();
    void DeleteAdaptors();
    bool IsScriptingTarget() const;
    // Turns the page of the target view's document; other views do nothing.
    void StepTargetDocument(void (IDocumentUIState::*step)());
    // The window services given to the page object: the view's own unless
    // the view was built with others.
    IAppWindowInformation* AppWindowInformation() const;
    void RemoveFlashNoInkListener();
    // Calls act for each selected object, in selection order, up to the
    // first that is not a Flash object.
    void ForEachSelectedFlash(const std::function<void(IAnnotation4Base*, IFlashAnnotation*)>& act);
    // Opens a text property (the help or about file) of the selected Flash
    // objects.
    void OpenSelectedFlashFile(int property);
    IDocumentUIState* UIState();
    void WriteStartInDualPage(bool on);

    tagWHITEBOARDVIEW_SERVICES m_services;
    IVantricaDocument* m_pDocument = nullptr;
    IWhiteboardViewWindow* m_pWindow = nullptr;
    IWhiteboardScrollView* m_pScrollView = nullptr;
    CSettings* m_pDocSettings = nullptr;

    IWhiteboardPage3* m_pCurrentPage = nullptr;
    INotePageController* m_pCurrentPageController = nullptr;
    INotePageModel* m_pCurrentPageModel = nullptr;
    INotePageController* m_pPreviousPageController = nullptr;
    INotePageModel* m_pPreviousPageModel = nullptr;
    int m_previousPageIndex = 0;
    bool m_pinnedPage = false;
    bool m_allowDualPageMode = false;
    CPageParent* m_pPageParent = nullptr;
    bool m_bIsFirstResponder = false;
    CPageChangeObserver* m_pPageChangeObserver = nullptr;
    CZoomChangedObserver* m_pZoomChangedObserver = nullptr;
    CFullScreenChangedNotifier* m_pFullScreenChangedNotifier = nullptr;
    CVisiblePartOfDocumentChangedNotifier* m_pVisiblePartOfDocumentChangedNotifier = nullptr;
    CWhiteboardActivatedObserver* m_pWhiteboardActivatedObserver = nullptr;
    CFinishTextEditingNotifier* m_pFinishTextEditingNotifier = nullptr;
    CCommandEnabler* m_pCommandEnabler = nullptr;
    bool m_bShowAllLinks = false;
    CAtlString m_hyperlink;
    CAtlArray<CAtlStringA> m_scriptQueue;
    std::unique_ptr<CMainLoopPort> m_pScriptAvailablePort;
    std::vector<std::function<void()>> m_listenerRemovals;
    // The scripting services' listeners watch it: they are disconnected
    // when the view lets it go (closing or destroyed).
    std::shared_ptr<int> m_pScriptingLifetime = std::make_shared<int>(0);
    int m_iFlashNoInkListener = -1;
    std::unique_ptr<CAppFlashInterface> m_pAppFlashInterface;
    // Set once the view has let go of the document's view state.
    bool m_bClosed = false;
    // Memory the page is painted into, reused from paint to paint; it holds
    // no picture of the page between paints that anything relies on.
    QImage m_paintImage;

    // Input.
    friend class CViewInputRouter;
    CViewInputRouter m_input{*this};
    friend class CViewBoardInput;
    CViewBoardInput m_boardInput{*this};
    bool m_bCanLaunchHyperlink = false;
    // The keys whose press reached the view and are not released yet: a
    // release whose press went elsewhere (a menu's shortcut took it) is
    // not the view's to act on.
    std::vector<int> m_keysDown;
    QCursor m_toolCursor;

    // Drag and drop.
    int m_DragType = 0;
    int32_t m_DragTypeForFlash = 0;
    UINT m_allowedDragOp = 0;
    std::unique_ptr<CAnnotationArray> m_currentlyDraggingAnnotations;
    UINT m_finalDragOperation = 0;
    // The data of the drag this view runs, while it runs.
    QPointer<CDragObjectsMimeData> m_pDragData;
    IViewPasteboard* m_pPasteboard = nullptr;

    CViewPrinting m_printing{*this};

    // Commands.
    tagPAGEACTIONTARGET PageActionTarget();
    CPageActions m_pageActions{[this] { return PageActionTarget(); }};
    IViewPrompts* Prompts();
    PasteboardSource m_pasteboardSource;
    IViewToolbar* m_pToolbar = nullptr;
    IViewPrompts* m_pPrompts = nullptr;
    std::unique_ptr<IViewPrompts> m_pOwnPrompts;
    std::unique_ptr<CLinkAnimation> m_pLinkAnimation;
    // The link dialogs, made at the first insert-link command and kept for
    // the view's life; the hyperlink sheet only when the other failed.
    std::unique_ptr<IInsertLinkSheet> m_pInsertLink;
    std::unique_ptr<IHyperlinkSheet> m_pInsertHyperlink;
    bool m_bInsertLinkTried = false;
    // The sound dialog, made at the first insert-sound command and kept for
    // the view's life.
    std::unique_ptr<IInsertSoundSheet> m_insertSoundDialog;

    // Formatting.
    void ToggleFontStyle(UINT mask);
    HRESULT ReadProperty(CAnnProp* property);
    void PutProperty(const CAnnProp& property);
    QPoint MouseLocation() const;
    // The one colour or line pop-up the view keeps open.
    std::unique_ptr<QWidget> m_pCustomPopup;
    MouseLocationSource m_mouseLocation;
};
