// CVantricaSidePageSorter: the first tab of the side panel. It shows every
// page of the open document as a cell (the page's small thumbnail with its
// name under it) in a grid that runs down the columns, frames the current
// page, makes a clicked page current, moves through the pages with the
// keys, and carries the page commands: its context menu, the menu button on
// the current thumbnail, the delete keys and the rename in place.
//
// The grid arithmetic is CPageSorterGrid's; the commands are CPageCommands'.
// The cells are drawn by the program's drawing library (the page model draws
// its thumbnail) and never hold data of their own: everything comes from
// the document's page list at each paint.
#pragma once

#include "docwindow/DockedWnd.h"
#include "docwindow/PageNameTextView.h"
#include "docwindow/PageSorterFeedbackView.h"
#include "docwindow/PageSorterGrid.h"
#include "foundation/AtlString.h"
#include "drawing/RectF.h"
#include "foundation/WinTypes.h"
#include "libVantricaDocument/DocumentTypes.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QStringList>

#include <memory>

class CPageListController;

class QDropEvent;
class QMimeData;
class CPageListModel;
class IDocumentPrompts;
class IVantricaDocument;
class QAction;
class QMenu;
class RightClickButton;

// What the sorter needs of the window around it.
class IPageSorterWindow
{
public:
    virtual ~IPageSorterWindow() = default;
    // The window questions open on.
    virtual QWidget* GetWindow() = 0;
    virtual bool hasAttachedSheet() = 0;
    // The document's questions; none answers every question with no choice.
    virtual IDocumentPrompts* prompts() = 0;
    // The page view's own validation of an Edit menu item; false when the
    // page view has none for it.
    virtual bool validatePageViewMenuItem(const char* validation, QAction* item) = 0;
    // An action the sorter does not carry out itself: the page view's paste
    // and the window's commands ("paste:", "actionScreenShade:",
    // "actionShowLinksOnPage:", "doAddCurrentPageToGallery:").
    virtual void sendAction(const char* action) = 0;
};

class CVantricaSidePageSorter : public QAbstractScrollArea, public ISidePanelPane
{
    Q_OBJECT

public:
    // The background's colours, top and bottom.
    static constexpr quint32 kBackgroundTop = 0xFFE8E8E8u;
    static constexpr quint32 kBackgroundBottom = 0xFFD4D4D4u;
    // The current page's frame with and without the focus, other pages'.
    static constexpr quint32 kFocusFrame = 0xFF0000FFu;
    static constexpr quint32 kUnfocusedFrame = 0xFFC8C8C8u;
    static constexpr quint32 kOtherFrame = 0xFF000000u;
    // The rename editor and the double click use cells at most this wide.
    static constexpr int kRenameWidth = 90;
    static constexpr int kMenuButtonSize = 16;

    explicit CVantricaSidePageSorter(QWidget* parent = nullptr);
    ~CVantricaSidePageSorter() override;
    CVantricaSidePageSorter(const CVantricaSidePageSorter&) = delete;
    CVantricaSidePageSorter& operator=(const CVantricaSidePageSorter&) = delete;

    void setWindowLink(std::unique_ptr<IPageSorterWindow> window);
    IPageSorterWindow* windowLink() const { return m_window.get(); }

    // ISidePanelPane and the window's notices.
    void OnDocumentChanged(IVantricaDocument* document) override;
    void OnSidePositionChanged(bool onRight) override;
    void resizePane() override;
    void redraw(bool focus) override;
    void parentWillClose() override;
    void OnPageListChanged();
    void OnCurrentPageChanged(const tagPAGEID& oldPage, const tagPAGEID& newPage);
    void OnThumbnailChanged(const tagPAGEID& page);
    void OnVisiblePartOfDocumentChanged();
    void InvalidatePageID(const tagPAGEID& page);

    // Layout.
    void rebuildPageSorter();
    int numOfRows();
    const CPageSorterGrid& grid() const { return m_grid; }
    // A point in the viewport's coordinates.
    int getPageIndexForClickingPoint(QPointF point) const;
    bool getRowAndColumnFromIndex(int index) { return m_grid.getRowAndColumnFromIndex(index); }
    // The cell of (row, column) in the viewport's coordinates.
    QRect cellRectInView(int row, int column) const;
    static float snapPageSorterWidth(float width);
    int insertPosition() const { return m_iInsertPos; }

    // Names.
    CAtlString getCurrentPageName() const;
    CAtlString getSelectedPageNameAtRow(int row, int column) const;

    // Focus: the frame of the current page shows it.
    void becomeFirstResponder();
    void resignFirstResponder();
    bool hasFocus() const { return m_bIsFirstResponder; }

    void switchCurrentPage(int index);

    // Menus and commands, by the names the menus use.
    QMenu* contextMenu() const { return m_contextMenu; }
    RightClickButton* rightClickButton() const { return m_pRightClickButton; }
    // Sets the item's state for the action; answers whether it is enabled.
    bool validateMenuItem(const QString& action, QAction* item);
    // Carries out an action; false when the sorter has no such action.
    bool performAction(const QString& action);
    void doDeletePage();
    void doClearPage();
    void doInsertPage();
    void doClonePage();
    void doRenamePage();
    void paste();
    void doAddCurrentPageToGallery();

    // Rename in place.
    static bool isRenaming() { return bInEdit; }
    PageNameTextView* pageNameEdit() const { return m_pPageNameEdit; }
    void startRename(const tagPAGEID& page, QRect cell);
    void textDidEndEditing();

    // ------------------------------------------------------ drag and drop
    // A page dragged within this window moves it (or copies it when the
    // user asks for a copy); content dropped on a thumbnail lands on that
    // page at the matching point. Whether a drag began in this window is
    // decided from the drag itself: a drag of another window of the
    // program is refused, content from outside the program is taken as a
    // copy.
    enum class eDragOrigin {
        ThisWindow,
        OtherWindow,
        Outside,
    };
    // Starts dragging the current page (a press on it, then a move).
    void startPageDrag();
    // The answers of a hovering drag and of a drop; points in the
    // viewport's coordinates.
    Qt::DropAction draggingEntered(const QMimeData* data, QPointF point, eDragOrigin origin, bool copyAsked);
    Qt::DropAction draggingUpdated(const QMimeData* data, QPointF point, eDragOrigin origin, bool copyAsked);
    void draggingExited(const QMimeData* data);
    bool performDragOperation(const QMimeData* data, QPointF point, eDragOrigin origin, bool copyAsked);
    void pageDraggingUpdated(QPointF point, eDragOrigin origin);
    void drawDragFeedback(bool force);
    int getFeedbackType();
    // The marker while a page drag hovers, or none.
    PageSorterFeedbackView* feedbackView() const { return m_pFeedbackView; }
    // The drop types, in the order a drop takes the first one offered.
    static QStringList RegisteredDragTypes();

    // Mouse and keys, as the event handlers hand them on; points are in the
    // viewport's coordinates.
    void mouseDown(QPointF point, int clickCount, bool controlKey);
    void rightMouseDown(QPointF point);
    // True when the key was the sorter's.
    bool keyDown(int qtKey, const QString& text, bool autoRepeat);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Runs the drag of a page's data until it ends (the data goes with
    // it); tests deliver their drop events here instead.
    virtual Qt::DropAction execPageDrag(QMimeData* data);
    // The window in which the drag of the event began, or none for content
    // from outside the program.
    virtual QWidget* dragSourceWindow(const QDropEvent& event) const;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Shows the context menu at a global point; tests record it instead.
    virtual void popUpContextMenu(QPoint global);

private:
    void initContextMenu();
    QAction* initMenuItemWithTitle(const char* title, const char* action, const QKeySequence& key);
    void reloadData();
    void UpdateScrollBars();
    void ScrollCurrentPageIntoView();
    int PageCount() const;
    tagPAGEID CurrentPage() const;
    void DeletePageWithPageLinkCheck(const tagPAGEID& page);
    void PopUpContextMenuAt(QPointF point);
    // Draws the cells that meet the dirty rectangle (viewport coordinates).
    void DrawCells(QPainter& painter, const QRect& dirty);
    // Places the menu button in the current page's thumbnail (viewport
    // coordinates), making it the first time.
    void PlaceMenuButton(const QRect& thumbnail);
    eDragOrigin OriginOf(const QDropEvent& event) const;
    Qt::DropAction DragOperation(QPointF point, eDragOrigin origin, bool copyAsked) const;
    bool IsPageIndex(int index) const { return index >= 0 && index < PageCount(); }
    int CurrentIndex() const;
    void RemoveDragFeedback();
    // The import of dropped content: pages after the index, or objects on
    // the page at the index at the point; the import's result.
    HRESULT ImportDrop(const QMimeData* data, int undoType, PointF point, int index);

    std::unique_ptr<IPageSorterWindow> m_window;
    IVantricaDocument* m_pDocument = nullptr;
    CPageListModel* m_pPageListModel = nullptr;
    CPageListController* m_pPageListController = nullptr;
    CPageSorterGrid m_grid;
    int m_iInsertPos = -1;
    bool m_bIsFirstResponder = false;
    QPointer<PageNameTextView> m_pPageNameEdit;
    RightClickButton* m_pRightClickButton = nullptr;
    QMenu* m_contextMenu = nullptr;
    QSize m_laidOutFor;
    QPointer<PageSorterFeedbackView> m_pFeedbackView;
    // A press on a page that a move may turn into a page drag.
    bool m_bPagePressed = false;
    QPointF m_pressPoint;

    // A rename runs somewhere in the program.
    static bool bInEdit;
};
