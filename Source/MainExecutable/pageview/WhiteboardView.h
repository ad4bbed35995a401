// CWhiteboardView: the view that shows the current page of one open
// document. It is the widget: it takes Qt's events and hands each to the
// part that handles it, and paints the page object into itself. The page
// objects, the input, the commands and the dialogs are parts the view owns,
// each doing one job (ViewPages.h, ViewInputRouter.h, ViewActions.h...). The
// engine reaches the view only through its page-parent adaptor and the six
// observers it registers with the document's view state (ViewAdaptors.h).
#pragma once

#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "pageengine/WhiteboardPage.h"
#include "pageview/IWhiteboardView.h"
#include "pageview/ViewActions.h"
#include "pageview/ViewAdaptors.h"
#include "pageview/ViewBoardInput.h"
#include "pageview/ViewClipboard.h"
#include "pageview/ViewCommandStates.h"
#include "pageview/ViewDragDrop.h"
#include "pageview/ViewFormatting.h"
#include "pageview/ViewInputRouter.h"
#include "pageview/ViewKeyboard.h"
#include "pageview/ViewLinks.h"
#include "pageview/ViewPageGeometry.h"
#include "pageview/ViewPages.h"
#include "pageview/ViewPicture.h"
#include "pageview/ViewPrinting.h"
#include "pageview/ViewScripting.h"
#include "pageview/ViewToolCursor.h"

#include <QWidget>

#include <functional>
#include <memory>

class CBoardToTool;
class CSettings;
class IAppWindowInformation;
class IColorPanel;
class IImageTransparencySheet;
class ILineStylePanel;
class ILinkDialogs;
class IPlatformServices;
class IPropertiesDialog;
class ISoundDialogs;
class IToolManager;
class IWhiteboardPageFactory;
class QMenu;
class QMimeData;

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
    // Runs the handwriting recognition prompt (empty: its command does
    // nothing).
    std::function<void()> inkPreferences;
};

class CWhiteboardView : public QWidget, public IWhiteboardView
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
    const tagWHITEBOARDVIEW_SERVICES& services() const { return m_services; }
    // The document's view state; null without a document.
    IDocumentUIState* UIState();

    // IWhiteboardView
    void awakeFromNib() override;
    void parentWillClose() override;
    void initWhiteboardPage() override;
    void OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& to) override;
    void enableDualPageMode() override;
    void disableDualPageMode() override;
    bool isInDualPageMode() const override;
    void togglePinnedPage() override;
    void dualViewChangedPage(const tagPAGEID& page) override;
    void createAndGotoEmptyPageIfNeeded(bool create) override;
    IWhiteboardPage3* currentPage() override;
    IVantricaDocument* document() override { return m_pDocument; }
    bool FinishTextEditing() override;
    void OnWhiteboardActivated() override {}
    void NotifyZoomChanged(tagZOOMRATIO zoom) override;
    void OnVisiblePartOfDocumentChanged(CRect visible) override;
    bool hasFocus() const override { return m_bIsFirstResponder; }
    void setFocusFlag(bool focus) override;
    IBoardEventTarget* boardEventTarget() override;

    // A screen capture announced by the board software (or the capture
    // program) pasted from the general pasteboard, on a new page when asked.
    // True when the capture was pasted.
    bool getScreenCapture(bool newPage) { return m_pClipboard->GetScreenCapture(newPage); }

    // Redisplay of a view rectangle and of the whole view.
    virtual void setNeedsDisplayInRect(const QRect& rect);
    virtual void setNeedsDisplay();

    // The view's parts, each doing one job for it.
    // The page objects shown and the command states of the current one.
    CViewPages& pages() { return *m_pPages; }
    // The page-parent adaptor and the view state's observers.
    CViewAdaptors& adaptors() { return *m_pAdaptors; }
    // Page units, the page's area, the view's size and the scroll bars.
    CViewPageGeometry& viewGeometry() { return *m_pGeometry; }
    // Mouse and pen input on its way to the page object.
    CViewInputRouter& input() { return *m_pInput; }
    // The board's pens and pen-tray buttons on their way to the page object.
    CViewBoardInput& boardInput() { return *m_pBoardInput; }
    CViewToolCursor& toolCursor() { return *m_pToolCursor; }
    CViewScripting& scripting() { return *m_pScripting; }
    CViewClipboard& clipboard() { return *m_pClipboard; }
    CViewDragDrop& dragDrop() { return *m_pDragDrop; }
    CViewFormatting& formatting() { return *m_pFormatting; }
    CViewLinks& links() { return *m_pLinks; }
    CViewCommandStates& commandStates() { return *m_pCommandStates; }
    CViewActions& actions() { return *m_pActions; }
    CViewPrinting& printing() { return *m_pPrinting; }

signals:
    // A menu item whose action the view does not carry out itself was
    // chosen; the command code carries it out.
    void menuCommand(const QString& action);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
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

    // Shows a pop-up menu at the mouse; tests record it instead.
    virtual void popUpMenu(QMenu& menu);

private:
    // The parts that show menus reach the hook above.
    friend class CViewPageGeometry;
    friend class CViewFormatting;
    // The input router draws on the view's picture.
    friend class CViewInputRouter;
    // The picture, of the view's size now; false when the view has none.
    bool PreparePicture();

    std::unique_ptr<CViewKeyboard> m_pKeyboard;
    tagWHITEBOARDVIEW_SERVICES m_services;
    IVantricaDocument* m_pDocument = nullptr;
    IWhiteboardViewWindow* m_pWindow = nullptr;
    IWhiteboardScrollView* m_pScrollView = nullptr;
    bool m_bIsFirstResponder = false;
    // Memory the page is painted into, reused from paint to paint; it holds
    // no picture of the page between paints that anything relies on.
    CViewPicture m_picture;

    // Made in this order and destroyed in the reverse one.
    std::unique_ptr<CViewAdaptors> m_pAdaptors;
    std::unique_ptr<CViewPages> m_pPages;
    std::unique_ptr<CViewPageGeometry> m_pGeometry;
    std::unique_ptr<CViewInputRouter> m_pInput;
    std::unique_ptr<CViewBoardInput> m_pBoardInput;
    std::unique_ptr<CViewToolCursor> m_pToolCursor;
    std::unique_ptr<CViewScripting> m_pScripting;
    std::unique_ptr<CViewClipboard> m_pClipboard;
    std::unique_ptr<CViewDragDrop> m_pDragDrop;
    std::unique_ptr<CViewFormatting> m_pFormatting;
    std::unique_ptr<CViewLinks> m_pLinks;
    std::unique_ptr<CViewCommandStates> m_pCommandStates;
    std::unique_ptr<CViewActions> m_pActions;
    std::unique_ptr<CViewPrinting> m_pPrinting;
};
