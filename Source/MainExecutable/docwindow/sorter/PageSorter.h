// CVantricaSidePageSorter: the first tab of the side panel. It shows every
// page of the open document as a cell (the page's small thumbnail with its
// name under it) in a grid that runs down the columns, frames the current
// page, makes a clicked page current, moves through the pages with the
// keys, and carries the page commands: its context menu, the menu button on
// the current thumbnail, the delete keys and the rename in place.
//
// The grid arithmetic is CPageSorterGrid's; the pages, drags and drops,
// menus and commands, rename and drawing are parts of their own.
// The cells are drawn by the program's drawing library (the page model draws
// its thumbnail) and never hold data of their own: everything comes from
// the document's page list at each paint.
#pragma once

#include "docwindow/DockedWnd.h"
#include "docwindow/sorter/PageNameTextView.h"
#include "docwindow/sorter/PageSorterDragDrop.h"
#include "docwindow/sorter/PageSorterFeedbackView.h"
#include "docwindow/sorter/PageSorterGrid.h"
#include "docwindow/sorter/PageSorterMenu.h"
#include "docwindow/sorter/PageSorterPages.h"
#include "docwindow/sorter/PageSorterRename.h"
#include "foundation/AtlString.h"
#include "drawing/RectF.h"
#include "foundation/WinTypes.h"
#include "libVantricaDocument/DocumentTypes.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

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
    explicit CVantricaSidePageSorter(QWidget* parent = nullptr);
    ~CVantricaSidePageSorter() override;

    void setWindowLink(std::unique_ptr<IPageSorterWindow> window);
    IPageSorterWindow* windowLink() const { return m_window.get(); }

    // The sorter's parts: the document's pages, the drags and drops, the
    // menus with the page commands, and the rename in place.
    const CPageSorterPages& pages() const { return m_pages; }
    CPageSorterDragDrop& dragDrop() { return m_dragDrop; }
    CPageSorterMenu& menu() { return m_menu; }
    CPageSorterRename& rename() { return m_rename; }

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
    // The grid's current cell is set by its index look-ups.
    CPageSorterGrid& grid() { return m_grid; }
    const CPageSorterGrid& grid() const { return m_grid; }
    // A point in the viewport's coordinates.
    int getPageIndexForClickingPoint(QPointF point) const;
    // The cell of (row, column) in the viewport's coordinates.
    QRect cellRectInView(int row, int column) const;
    // The cell of the page at the index in the viewport's coordinates (the
    // grid's current cell moves there); none for an index without a cell.
    std::optional<QRect> cellRectOfIndex(int index);

    // Focus: the frame of the current page shows it.
    void becomeFirstResponder();
    void resignFirstResponder();
    bool hasFocus() const { return m_bIsFirstResponder; }

    void switchCurrentPage(int index);

    // Mouse and keys, as the event handlers hand them on; points are in the
    // viewport's coordinates.
    void mouseDown(QPointF point, int clickCount, bool controlKey);
    void rightMouseDown(QPointF point);
    // True when the key was the sorter's.
    bool keyDown(int qtKey, const QString& text, bool autoRepeat);

    // Runs the drag of a page's data until it ends (the data goes with
    // it); tests deliver their drop events here instead.
    virtual Qt::DropAction execPageDrag(QMimeData* data);
    // The window in which the drag of the event began, or none for content
    // from outside the program.
    virtual QWidget* dragSourceWindow(const QDropEvent& event) const;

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
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Shows the context menu at a global point; tests record it instead.
    virtual void popUpContextMenu(QPoint global);

private:
    void reloadData();
    void UpdateScrollBars();
    void ScrollCurrentPageIntoView();

    std::unique_ptr<IPageSorterWindow> m_window;
    CPageSorterPages m_pages;
    CPageSorterGrid m_grid;
    bool m_bIsFirstResponder = false;
    QSize m_laidOutFor;
    CPageSorterDragDrop m_dragDrop{*this};
    CPageSorterMenu m_menu{*this};
    CPageSorterRename m_rename{*this};
};
