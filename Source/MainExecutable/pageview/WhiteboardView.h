// CWhiteboardView: the view that shows the current page of one open
// document. It builds the page engine's page object for the document's
// current page, single or side by side, and replaces it (never reuses it)
// whenever the current page, the page mode or the pinned state changes. The
// engine reaches it only through its page-parent adaptor and the six
// observers it registers with the document's view state.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"
#include "pageengine/WhiteboardPage.h"
#include "pageview/IWhiteboardView.h"
#include "shell/MainLoopPort.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CCommandEnabler;
class CFinishTextEditingNotifier;
class CFullScreenChangedNotifier;
class CPageChangeObserver;
class CPageParent;
class CSettings;
class CVisiblePartOfDocumentChangedNotifier;
class CWhiteboardActivatedObserver;
class CZoomChangedObserver;
class IAppWindowInformation;
class IColorPanel;
class INotePageController;
class INotePageModel;
class IPlatformServices;
class IToolManager;
class IWhiteboardPageFactory;
class QAction;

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
    void OnWhiteboardActivated() override {}
    void NotifyZoomChanged(tagZOOMRATIO zoom) override;
    void OnVisiblePartOfDocumentChanged(CRect visible) override;
    bool hasFocus() const override { return m_bIsFirstResponder; }
    void setFocusFlag(bool focus) override;

    // The page pinned in side-by-side mode, and the second page shown.
    bool isPagePinned() const { return m_pinnedPage; }
    INotePageModel* currentPageModel() const { return m_pCurrentPageModel; }
    INotePageController* currentPageController() const { return m_pCurrentPageController; }
    INotePageModel* previousPageModel() const { return m_pPreviousPageModel; }
    INotePageController* previousPageController() const { return m_pPreviousPageController; }
    int previousPageIndex() const { return m_previousPageIndex; }
    CCommandEnabler* commandEnabler() const { return m_pCommandEnabler; }
    CPageParent* pageParent() const { return m_pPageParent; }

    // Page point to view point, with the page object's zoom and the visible
    // part's top left; without a page object the zoom is 1.
    CPoint ConvertDocumentCoordinatesToDevicePt(float x, float y);
    // Tells the page object the view's size.
    void ViewWindowResize();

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

    // Hooks of the menu and command code: a menu item asks to be validated
    // before it is shown (false: the view has no validation for it), and a
    // chosen item's action is carried out.
    bool validateMenuItem(const char* validation, QAction* item);
    void performMenuAction(const char* action);

    // Dialog and input entry points the page-parent adaptor forwards to.
    void InvokeHyperlinkDialog() {}
    void DoInvokeSoundDialog() {}
    bool InvokeDragAndDrop(CAnnotationArray& objects);
    void activateHyperlinkOnTimer(const CAtlString& link);
    void removePopupWindow() {}
    // Ends any mouse tracking in progress before a menu runs.
    void endMouseTracking() {}
    // A side-by-side scroll bar moved.
    void scrollbarsUpdated(int index);

    IColorPanel* colorPanel() const { return m_services.colorPanel; }

signals:
    // A menu item was chosen; the command code carries it out.
    void menuCommand(const QString& action);

protected:
    // Runs the queued scripts; the scripting services run them, and until
    // they exist the queue is only emptied.
    virtual void scripting_ExecuteScripts();

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void DeleteCurrentPage();
    void BuildPageObject(const tagWBStrings& strings, int index, const tagPAGEID& current);
    bool BuildTwoPages(const tagWBStrings& strings, const tagPAGEID& current);
    void SetPinIcon(bool pinned);
    void ReplaceCommandEnabler();
    void RemoveListeners();
    void DeleteAdaptors();
    IDocumentUIState* UIState();
    void WriteStartInDualPage(bool on);

    tagWHITEBOARDVIEW_SERVICES m_services;
    IVantricaDocument* m_pDocument = nullptr;
    IWhiteboardViewWindow* m_pWindow = nullptr;
    IWhiteboardScrollView* m_pScrollView = nullptr;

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
    CPoint m_ptLastClicked;
    bool m_bShowAllLinks = false;
    CAtlString m_hyperlink;
    CAtlArray<CAtlStringA> m_scriptQueue;
    std::unique_ptr<CMainLoopPort> m_pScriptAvailablePort;
    std::vector<std::function<void()>> m_listenerRemovals;
    // Set once the view has let go of the document's view state.
    bool m_bClosed = false;
};
