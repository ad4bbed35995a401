/*
 * Shows the document's pages as a scrollable grid of thumbnails and turns clicks, keys and drops
 * into changes to the document. Document and page-list notices rebuild the layout for the
 * viewport's size, then refresh the scroll ranges and repaint. Cells are laid out in grid
 * coordinates, and the scroll bar values shift them into the viewport. The page list holds the
 * document. The grid keeps the layout, and the row and column it last looked up. Dragging,
 * renaming and the page menu are handed to helper members that share the scroll position with this
 * class.
 */
#include "docwindow/sorter/PageSorter.h"

#include "docwindow/sorter/PageSorterPainter.h"
#include "controls/RightClickButton.h"
#include "foundation/Check.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageview/EventStreamMediation.h"
#include "pageview/InputMapping.h"

#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// What a key does in the sorter.
enum class eSorterKey {
    // None makes keyDown report the key as not taken, so the scroll area's own handling gets it.
    None,
    Next,
    Previous,
    First,
    Last,
    Delete,
};

// One row of the key table: a character from the program's key table and what it does in the
// sorter.
struct tagSORTERKEY
{
    char16_t character;
    eSorterKey action;
};

// By the characters of the program's one key table.
constexpr tagSORTERKEY kSorterKeys[] = {
    {u' ', eSorterKey::Next},
    {kCharPageDown, eSorterKey::Next},
    {kCharRightArrow, eSorterKey::Next},
    {kCharDownArrow, eSorterKey::Next},
    {kCharPageUp, eSorterKey::Previous},
    {kCharLeftArrow, eSorterKey::Previous},
    {kCharUpArrow, eSorterKey::Previous},
    {kCharHome, eSorterKey::First},
    {kCharEnd, eSorterKey::Last},
    {kCharDelete, eSorterKey::Delete},
    {kCharForwardDelete, eSorterKey::Delete},
};

// Turns a Qt key into a character and looks it up in the table: Qt::Key_Space gives u' ', so Next.
// A character with no row gives None.
eSorterKey SorterKeyFor(int qtKey, const QString& text)
{
    // Space has no entry of its own in the key table; its text is the blank.
    const char16_t character = qtKey == Qt::Key_Space ? u' ' : KeyCharacter(qtKey, text);
    // A linear scan; the first row whose character matches decides the action.
    for (const tagSORTERKEY& row : kSorterKeys)
        if (row.character == character)
            return row.action;
    return eSorterKey::None;
}

} // namespace

// Strong focus lets both Tab and a click give the sorter the keys. Drops are accepted on the
// viewport too, because that is where a scroll area's drag events arrive.
CVantricaSidePageSorter::CVantricaSidePageSorter(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

CVantricaSidePageSorter::~CVantricaSidePageSorter()
{
    // Detaches the page list from the document before the members are destroyed.
    m_pages.SetDocument(nullptr);
}

void CVantricaSidePageSorter::setWindowLink(std::unique_ptr<IPageSorterWindow> window)
{
    m_window = std::move(window);
}

// ---------------------------------------------------------------- notices

void CVantricaSidePageSorter::OnDocumentChanged(IVantricaDocument* document)
{
    // The document is set first, so PageCount is already the new document's when the grid is
    // rebuilt. With no document the grid's cells are cleared.
    m_pages.SetDocument(document);
    if (document == nullptr)
        m_grid.clear();
    rebuildPageSorter();
    reloadData();
}

void CVantricaSidePageSorter::OnSidePositionChanged(bool onRight)
{
    (void)onRight; // the sorter looks the same on either side
}

void CVantricaSidePageSorter::resizePane()
{
    rebuildPageSorter();
    reloadData();
    // Scrolling needs the current page of a document, so it is skipped without one.
    if (m_pages.document() != nullptr)
        ScrollCurrentPageIntoView();
}

void CVantricaSidePageSorter::redraw(bool focus)
{
    // Only a loss of focus changes anything: it drops the focus look and repaints. redraw(true)
    // leaves things as they are.
    if (focus)
        return;
    m_bIsFirstResponder = false;
    viewport()->update();
}

void CVantricaSidePageSorter::parentWillClose()
{}

void CVantricaSidePageSorter::OnPageListChanged()
{
    rebuildPageSorter();
    reloadData();
}

void CVantricaSidePageSorter::OnCurrentPageChanged(const tagPAGEID& oldPage, const tagPAGEID& newPage)
{
    // Both cells repaint, so the highlight leaves the old page and appears on the new one.
    InvalidatePageID(oldPage);
    InvalidatePageID(newPage);
    if (m_pages.document() != nullptr)
        ScrollCurrentPageIntoView();
}

void CVantricaSidePageSorter::OnThumbnailChanged(const tagPAGEID& page)
{
    InvalidatePageID(page);
}

void CVantricaSidePageSorter::OnVisiblePartOfDocumentChanged()
{
    // Only the current page's cell is repainted.
    if (m_pages.document() != nullptr)
        InvalidatePageID(m_pages.CurrentPage());
}

void CVantricaSidePageSorter::InvalidatePageID(const tagPAGEID& page)
{
    // Without a model there are no page indexes to place.
    if (m_pages.model() == nullptr)
        return;
    // One point more above and below: the thumbnail's shadow reaches there.
    if (const std::optional<QRect> cell = cellRectOfIndex(m_pages.IndexOf(page)))
        viewport()->update(cell->adjusted(0, -1, 0, 1));
}

// ------------------------------------------------------------------ layout

void CVantricaSidePageSorter::rebuildPageSorter()
{
    const QSize visible = viewport()->size();
    // resizeEvent compares the viewport with this recorded size to avoid rebuilding for an
    // unchanged size.
    m_laidOutFor = visible;
    IgnoreResult(m_grid.rebuildPageSorter(static_cast<float>(visible.width()), static_cast<float>(visible.height()),
                                          m_pages.PageCount()),
                 "an unchanged layout needs no further step");
}

int CVantricaSidePageSorter::numOfRows()
{
    // The row count comes from the viewport height and the page count.
    return m_grid.numOfRows(static_cast<float>(viewport()->height()), m_pages.PageCount());
}

void CVantricaSidePageSorter::reloadData()
{
    // Called for its work on the grid; the count itself is not used here.
    IgnoreResult(numOfRows(), "kept in the grid");
    UpdateScrollBars();
    viewport()->update();
}

void CVantricaSidePageSorter::UpdateScrollBars()
{
    const QSize content = m_grid.contentSize();
    const QSize visible = viewport()->size();
    // The range is how far the content extends past the viewport. For example, content 300 wide in
    // a 200-wide viewport gives 0..100. Content smaller than the viewport gives 0..0, so nothing
    // scrolls.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - visible.width()));
    horizontalScrollBar()->setPageStep(visible.width());
    horizontalScrollBar()->setSingleStep(CPageSorterGrid::kColumnWidth);
    verticalScrollBar()->setRange(0, std::max(0, content.height() - visible.height()));
    verticalScrollBar()->setPageStep(visible.height());
    verticalScrollBar()->setSingleStep(CPageSorterGrid::kRowHeight);
}

void CVantricaSidePageSorter::ScrollCurrentPageIntoView()
{
    // getRowAndColumnFromIndex stores the row and column in the grid, and curSelRow and
    // curSelColumn below read them, so it must come first.
    if (m_pages.model() == nullptr ||
        !m_grid.getRowAndColumnFromIndex(m_pages.IndexOf(m_pages.CurrentPage())))
        return;
    const QRect cell = CPageSorterGrid::cellRect(m_grid.curSelRow(), m_grid.curSelColumn());
    const QSize visible = viewport()->size();
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    // Scrolls the least needed. QRect's right() is one short of the edge, hence the +1. For
    // example, a cell 0..99 across in a 60-wide view at value 0 scrolls to 40. A cell left of the
    // view is aligned to its left side instead.
    if (cell.left() < across->value())
        across->setValue(cell.left());
    else if (cell.right() + 1 > across->value() + visible.width())
        across->setValue(cell.right() + 1 - visible.width());
    // Same rule vertically. For example, a cell with top 300 and bottom 399 in a 200-high view at
    // value 0 gives 400 > 200, so the value becomes 200 and the cell's bottom meets the
    // viewport's.
    if (cell.top() < down->value())
        down->setValue(cell.top());
    else if (cell.bottom() + 1 > down->value() + visible.height())
        down->setValue(cell.bottom() + 1 - visible.height());
}

QRect CVantricaSidePageSorter::cellRectInView(int row, int column) const
{
    // Grid coordinates minus the scroll offset give viewport coordinates.
    return CPageSorterGrid::cellRect(row, column)
        .translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

std::optional<QRect> CVantricaSidePageSorter::cellRectOfIndex(int index)
{
    if (!m_grid.getRowAndColumnFromIndex(index))
        return std::nullopt;
    return cellRectInView(m_grid.curSelRow(), m_grid.curSelColumn());
}

int CVantricaSidePageSorter::getPageIndexForClickingPoint(QPointF point) const
{
    // The inverse of cellRectInView: adds the scroll offset to get grid coordinates.
    const QPointF inGrid = point + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return m_grid.getPageIndexForClickingPoint(inGrid, m_pages.PageCount());
}

void CVantricaSidePageSorter::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The panel tells the sorter about its own resizes; this catches the
    // viewport's other changes (a scroll bar shown or hidden).
    if (viewport()->size() != m_laidOutFor) {
        rebuildPageSorter();
        reloadData();
    }
}

void CVantricaSidePageSorter::scrollContentsBy(int dx, int dy)
{
    // The cells are painted from the scroll position; the menu button and
    // a running editor are widgets and move with the content themselves.
    m_menu.MoveMenuButtonBy(QPoint(dx, dy));
    m_rename.MoveEditorBy(QPoint(dx, dy));
    viewport()->update();
}

// ------------------------------------------------------------------- focus

void CVantricaSidePageSorter::becomeFirstResponder()
{
    // Repaints so the focus look follows the flag.
    m_bIsFirstResponder = true;
    viewport()->update();
}

void CVantricaSidePageSorter::resignFirstResponder()
{
    m_bIsFirstResponder = false;
    viewport()->update();
}

void CVantricaSidePageSorter::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    becomeFirstResponder();
}

void CVantricaSidePageSorter::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    resignFirstResponder();
}

// ------------------------------------------------------------ current page

void CVantricaSidePageSorter::switchCurrentPage(int index)
{
    // Rejects indexes outside the pages. For example, an index equal to PageCount, a grid slot
    // past the last page, is refused.
    if (m_pages.document() == nullptr || m_pages.model() == nullptr || index < 0 || index >= m_pages.PageCount())
        return;
    IDocumentUIState* state = m_pages.document()->GetDocUIState();
    if (state == nullptr)
        return;
    const tagPAGEID page = m_pages.PageAt(index);
    const tagPAGEID current = state->GetCurrentPage();
    // Clicking the current page changes nothing and repaints nothing.
    if (page == current)
        return;
    state->SetCurrentPage(page, true);
    // The old and new cells repaint so the highlight moves.
    InvalidatePageID(current);
    InvalidatePageID(page);
}

// ------------------------------------------------------------------- mouse

void CVantricaSidePageSorter::mouseDown(QPointF point, int clickCount, bool controlKey)
{
    // Focus comes first so the keys reach the sorter. The old press is forgotten so a drag never
    // starts from an earlier click.
    setFocus(Qt::MouseFocusReason);
    m_dragDrop.ForgetPress();
    const int index = getPageIndexForClickingPoint(point);
    // -1 is a point on no cell. An index at or past PageCount is an empty slot after the last
    // page. Either one clears the insert position.
    if (index == -1 || index >= m_pages.PageCount()) {
        m_dragDrop.setInsertPosition(-1);
        return;
    }
    // A Control-click acts like a right click. It makes the page current, sets the insert position
    // there and opens the menu.
    if (controlKey) {
        switchCurrentPage(index);
        m_dragDrop.setInsertPosition(index);
        popUpContextMenu(viewport()->mapToGlobal(point.toPoint()));
        return;
    }
    // Renaming gets the cell in viewport coordinates so the editor is laid over it. The first
    // press of the double click already made the page current.
    if (clickCount == 2) {
        if (const std::optional<QRect> cell = cellRectOfIndex(index)) {
            m_rename.startRename(m_pages.PageAt(index), *cell);
            m_dragDrop.setInsertPosition(-1);
        }
        return;
    }
    if (clickCount == 1) {
        switchCurrentPage(index);
        m_dragDrop.setInsertPosition(index);
        // A move with the button held drags the page.
        m_dragDrop.PressedPage(point);
    }
}

void CVantricaSidePageSorter::rightMouseDown(QPointF point)
{
    // A right click is ignored while the window has a sheet attached.
    if (m_window != nullptr && m_window->hasAttachedSheet())
        return;
    const int index = getPageIndexForClickingPoint(point);
    if (index == -1 || index >= m_pages.PageCount())
        return;
    switchCurrentPage(index);
    popUpContextMenu(viewport()->mapToGlobal(point.toPoint()));
}

void CVantricaSidePageSorter::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    if (event->button() == Qt::RightButton)
        rightMouseDown(point);
    else if (event->button() == Qt::LeftButton)
        mouseDown(point, 1, ModifiersFromQt(event->modifiers()).control);
    event->accept();
}

void CVantricaSidePageSorter::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt reports the second press of a double click here.
    if (event->button() == Qt::LeftButton)
        mouseDown(event->position(), 2, ModifiersFromQt(event->modifiers()).control);
    else if (event->button() == Qt::RightButton)
        rightMouseDown(event->position());
    event->accept();
}

void CVantricaSidePageSorter::popUpContextMenu(QPoint global)
{
    // exec runs until the menu closes.
    m_menu.contextMenu()->exec(global);
}

// -------------------------------------------------------------------- keys

bool CVantricaSidePageSorter::keyDown(int qtKey, const QString& text, bool autoRepeat)
{
    const eSorterKey action = SorterKeyFor(qtKey, text);
    // Repeats do nothing but still report a sorter key as taken, so holding a key steps only once.
    if (autoRepeat)
        return action != eSorterKey::None;
    if (m_pages.document() == nullptr)
        return action != eSorterKey::None;
    IDocumentUIState* state = m_pages.document()->GetDocUIState();
    // Deleting does not need the UI state. The other known keys are swallowed without effect when
    // there is no state.
    if (state == nullptr && action != eSorterKey::Delete)
        return action != eSorterKey::None;
    switch (action) {
    case eSorterKey::Next:
        state->ViewNextPage();
        return true;
    case eSorterKey::Previous:
        state->ViewPreviousPage();
        return true;
    case eSorterKey::First:
        state->ViewFirstPage();
        return true;
    case eSorterKey::Last:
        state->ViewLastPage();
        return true;
    case eSorterKey::Delete:
        m_menu.DeletePageWithPageLinkCheck(m_pages.CurrentPage());
        return true;
    case eSorterKey::None:
        break;
    }
    // Reached only for None, so keyPressEvent passes the key on.
    return false;
}

void CVantricaSidePageSorter::keyPressEvent(QKeyEvent* event)
{
    if (keyDown(event->key(), event->text(), event->isAutoRepeat())) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// ---------------------------------------------------------------- drawing

void CVantricaSidePageSorter::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // The painter returns a thumbnail rectangle; when it is not null, the menu button is placed
    // over it.
    const QRect thumbnail = CPageSorterPainter(*this).Paint(painter, event->rect());
    if (!thumbnail.isNull())
        m_menu.PlaceMenuButton(thumbnail);
}

// ---------------------------------------------------------- drag and drop

void CVantricaSidePageSorter::mouseMoveEvent(QMouseEvent* event)
{
    // The drag helper is told whether the left button is still held, since a move without it
    // starts no drag.
    m_dragDrop.MovedTo(event->position(), (event->buttons() & Qt::LeftButton) != 0);
    event->accept();
}

void CVantricaSidePageSorter::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragDrop.ForgetPress();
    event->accept();
}

Qt::DropAction CVantricaSidePageSorter::execPageDrag(QMimeData* data)
{
    return CPageSorterDragDrop::RunDrag(this, data);
}

QWidget* CVantricaSidePageSorter::dragSourceWindow(const QDropEvent& event) const
{
    // A drag from a widget of this program names its window. Otherwise the window the program
    // recorded for its running drag is used, which may be null.
    if (const auto* source = qobject_cast<const QWidget*>(event.source()))
        return source->window();
    // The program's own drag that is running now, if any.
    return gDraggingSourceWindow;
}

void CVantricaSidePageSorter::dragEnterEvent(QDragEnterEvent* event)
{
    m_dragDrop.DragEnter(event);
}

void CVantricaSidePageSorter::dragMoveEvent(QDragMoveEvent* event)
{
    m_dragDrop.DragMove(event);
}

void CVantricaSidePageSorter::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Clears the drop feedback when the drag leaves the sorter.
    m_dragDrop.RemoveDragFeedback();
    event->accept();
}

void CVantricaSidePageSorter::dropEvent(QDropEvent* event)
{
    m_dragDrop.Drop(event);
}
