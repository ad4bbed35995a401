/*
 * Shows a document's pages as a scrollable grid of thumbnails and carries the page commands,
 * renaming, and drag and drop on them. m_grid lays out the cells from the viewport size and page
 * count. The document's notices rebuild that layout and the scroll bars, or repaint only the cells
 * concerned. Painting draws the cells through Cairo into an image over a gradient and pins the
 * menu button to the current thumbnail. Clicks and keys change the current page through the
 * document's UI state, and menu items reach performAction by name. Page drags keep the insertion
 * index in m_iInsertPos; other dropped data is imported by CExternalDataConverter.
 */
#include "docwindow/PageSorter.h"

#include "docwindow/FileConverter.h"
#include "docwindow/PageCommands.h"
#include "docwindow/PageNameTextView.h"
#include "docwindow/PageSorterFeedbackView.h"
#include "docwindow/PasteboardUtil.h"
#include "docwindow/RightClickButton.h"
#include "docwindow/SidePanelBackground.h"
#include "docwindow/SidePanelWidths.h"
#include "drawing/CairoPointers.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "foundation/OrvelResourceManager.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/CrossPlatformClipboard.h"
#include "pageengine/ExternalDataConverter.h"
#include "pageview/EventStreamMediation.h"
#include "pageview/InputMapping.h"
#include "pageview/PasteboardTypes.h"
#include "shell/Localization.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <cairo.h>

#include <cmath>
#include <memory>

// Shared by every sorter, so only one rename editor exists at a time. It is set by startRename and
// cleared when the edit ends or its sorter is destroyed.
bool CVantricaSidePageSorter::bInEdit = false;

namespace {

// Smoothing mode 2: anti-aliased.
constexpr eKXSmoothingMode kAntiAliased = 2;
// The name sits under the thumbnail: 3 points in from each side, 62 down,
// and 6 points short of the cell's bottom.
constexpr int kNameInset = 3;
constexpr int kNameTop = 62;
constexpr int kNameBottomMargin = 6;
constexpr float kNameFontSize = 9.0f;
constexpr eKXUnit kUnitPoint = 3;
constexpr eKXStringAlignment kAlignCentre = 1;
constexpr eKXStringTrimming kTrimEllipsis = 3;
// The rename editor's height inside the cell, over the name.
constexpr int kEditorHeight = 18;

// What a key does in the sorter.
enum class eSorterKey {
    None,
    Next,
    Previous,
    First,
    Last,
    Delete,
};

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

// Rows are searched in order and the first character match wins. Any other key answers None. For
// example, Qt::Key_Space gives u' ', which matches the first row, so the key moves to the next
// page.
eSorterKey SorterKeyFor(int qtKey, const QString& text)
{
    // Space has no entry of its own in the key table; its text is the blank.
    const char16_t character = qtKey == Qt::Key_Space ? u' ' : KeyCharacter(qtKey, text);
    for (const tagSORTERKEY& row : kSorterKeys)
        if (row.character == character)
            return row.action;
    return eSorterKey::None;
}

// The cell's thumbnail and name, drawn at the cell's place in the context;
// answers the thumbnail's rectangle (context coordinates) when the page is
// the current one, an empty rectangle otherwise.
QRect DrawCell(KXGraphicsContext& context, CNotePageModel& page, const QRect& cell, bool current, bool focus,
               const CRect& visible, UINT pageNumber)
{
    // The thumbnail's width is capped at one column, so a wider cell draws its thumbnail in its
    // left part.
    const int cw = std::min(cell.width(), CPageSorterGrid::kColumnWidth);
    const int h = cell.height();
    // Only the current page gets the focus colour, and then only while the sorter holds the focus.
    const ARGB frame = current
                           ? (focus ? CVantricaSidePageSorter::kFocusFrame : CVantricaSidePageSorter::kUnfocusedFrame)
                           : CVantricaSidePageSorter::kOtherFrame;
    // Both calls only fail without a Cairo context, which this one has.
    IgnoreResult(context.SaveContext(), "drawing goes on in the context as it is");
    // The thumbnail is drawn in cell coordinates from (0,0); the context is restored before the
    // name is drawn, which is why the name's rectangle adds cell.x() and cell.y() itself.
    IgnoreResult(context.TranslateTransform(static_cast<float>(cell.x()), static_cast<float>(cell.y())),
                 "a change that cannot be made leaves the object as it was");
    // Only the current page is given the document's visible part; every other page gets an empty
    // rectangle.
    const CRect thumbnail = page.Draw80x60Thumbnail(&context, CRect(0, 0, cw, h), Color(0x00FFFFFFu), Color(frame),
                                                    current, current ? visible : CRect(0, 0, 0, 0), pageNumber);
    IgnoreResult(context.RestoreContext(), "drawing goes on in the context as it is");

    const CAtlString name = page.GetPageName();
    if (!name.IsEmpty()) {
        const KXSolidBrush brush(Color(0xFF000000u));
        const KXFont font(CAtlString(u"Lucida Grande"), kNameFontSize, FontStyleRegular, kUnitPoint);
        KXStringFormat format(0);
        IgnoreResult(format.SetAlignment(kAlignCentre), "setters of a live format cannot fail");
        IgnoreResult(format.SetFormatFlags(StringFormatFlagsNoWrap),
                     "a change that cannot be made leaves the object as it was");
        IgnoreResult(format.SetTrimming(kTrimEllipsis), "a change that cannot be made leaves the object as it was");
        // Example: for a cell at (10,20), cw 90 and h 80, the name box is at (13,82), 84 wide and
        // 12 high.
        const RectF where(static_cast<float>(cell.x() + kNameInset), static_cast<float>(cell.y() + kNameTop),
                          static_cast<float>(cw - 2 * kNameInset),
                          static_cast<float>(h - kNameTop - kNameBottomMargin));
        // A name the text layout cannot draw leaves the cell without it.
        IgnoreResult(context.DrawString(name.GetString(), name.GetLength(), &font, where, &format, &brush),
                     "a part that cannot be drawn leaves a gap");
    }
    if (!current)
        return QRect();
    // The thumbnail rectangle comes back in cell coordinates and is shifted by the cell's origin
    // into viewport coordinates.
    return QRect(cell.x() + thumbnail.left, cell.y() + thumbnail.top, thumbnail.Width(), thumbnail.Height());
}

} // namespace

// In a scroll area the viewport receives the mouse and drag events, so drops are accepted on it as
// well as on the sorter. The context menu is built here, before the menu button or any item can
// use it.
CVantricaSidePageSorter::CVantricaSidePageSorter(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    initContextMenu();
}

CVantricaSidePageSorter::~CVantricaSidePageSorter()
{
    m_pDocument = nullptr;
    m_pPageListModel = nullptr;
    m_pPageListController = nullptr;
    // An editor still open is deleted directly, and bInEdit is cleared so another sorter can
    // rename.
    if (m_pPageNameEdit != nullptr) {
        delete m_pPageNameEdit.data();
        bInEdit = false;
    }
    delete m_pRightClickButton;
    m_pRightClickButton = nullptr;
    // The menu was created without a parent, so nothing else deletes it.
    delete m_contextMenu;
    m_contextMenu = nullptr;
}

void CVantricaSidePageSorter::setWindowLink(std::unique_ptr<IPageSorterWindow> window)
{
    // The sorter takes ownership of the window link; prompts, sheets and forwarded actions go
    // through it.
    m_window = std::move(window);
}

// ---------------------------------------------------------------- notices

void CVantricaSidePageSorter::OnDocumentChanged(IVantricaDocument* document)
{
    m_pDocument = document;
    // The model and controller are cached here, and every other method reads them through null
    // checks.
    m_pPageListModel = document != nullptr ? document->GetPageListModel() : nullptr;
    m_pPageListController = document != nullptr ? document->GetPageListController() : nullptr;
    // With no document the grid is emptied; the rebuild below then lays out zero pages.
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
    // The grid and the scroll ranges are rebuilt before scrolling, so the current page is scrolled
    // within the new ranges.
    rebuildPageSorter();
    reloadData();
    if (m_pDocument != nullptr)
        ScrollCurrentPageIntoView();
}

void CVantricaSidePageSorter::redraw(bool focus)
{
    // Only a loss of focus is handled here, by redrawing the current frame in its unfocused
    // colour; gaining focus goes through focusInEvent.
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
    // Both cells are repainted because the frame colour moves from the old current page to the new
    // one.
    InvalidatePageID(oldPage);
    InvalidatePageID(newPage);
    if (m_pDocument != nullptr)
        ScrollCurrentPageIntoView();
}

void CVantricaSidePageSorter::OnThumbnailChanged(const tagPAGEID& page)
{
    InvalidatePageID(page);
}

void CVantricaSidePageSorter::OnVisiblePartOfDocumentChanged()
{
    // The current thumbnail shows the document's visible part, so only its cell changes.
    if (m_pDocument != nullptr)
        InvalidatePageID(CurrentPage());
}

void CVantricaSidePageSorter::InvalidatePageID(const tagPAGEID& page)
{
    if (m_pPageListModel == nullptr)
        return;
    // getRowAndColumnFromIndex stores the row and column in the grid, where curSelRow and
    // curSelColumn read them. It fails for a page not in the list (index -1), and then nothing is
    // repainted. Every later use of curSelRow and curSelColumn in this class relies on this call
    // coming first.
    if (!m_grid.getRowAndColumnFromIndex(m_pPageListModel->GetPageDisplayIndex(page)))
        return;
    // One point more above and below: the thumbnail's shadow reaches there.
    viewport()->update(cellRectInView(m_grid.curSelRow(), m_grid.curSelColumn()).adjusted(0, -1, 0, 1));
}

// ------------------------------------------------------------------ layout

int CVantricaSidePageSorter::PageCount() const
{
    // Without a model there are zero pages, so the layout, painting and hit tests see an empty
    // grid.
    return m_pPageListModel != nullptr ? static_cast<int>(m_pPageListModel->GetNumberOfPages()) : 0;
}

tagPAGEID CVantricaSidePageSorter::CurrentPage() const
{
    IDocumentUIState* state = m_pDocument != nullptr ? m_pDocument->GetDocUIState() : nullptr;
    return state != nullptr ? state->GetCurrentPage() : GetEmptyPageID();
}

void CVantricaSidePageSorter::rebuildPageSorter()
{
    const QSize visible = viewport()->size();
    // The laid-out size is remembered so resizeEvent rebuilds only when the viewport really
    // changed.
    m_laidOutFor = visible;
    IgnoreResult(m_grid.rebuildPageSorter(static_cast<float>(visible.width()), static_cast<float>(visible.height()),
                                          PageCount()),
                 "an unchanged layout needs no further step");
}

int CVantricaSidePageSorter::numOfRows()
{
    return m_grid.numOfRows(static_cast<float>(viewport()->height()), PageCount());
}

void CVantricaSidePageSorter::reloadData()
{
    IgnoreResult(numOfRows(), "kept in the grid");
    UpdateScrollBars();
    viewport()->update();
}

void CVantricaSidePageSorter::UpdateScrollBars()
{
    // Each range is the content minus the viewport, floored at 0. For example, content 300 high in
    // a 200-high viewport scrolls from 0 to 100, a page step is 200, and a single step is one row.
    const QSize content = m_grid.contentSize();
    const QSize visible = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - visible.width()));
    horizontalScrollBar()->setPageStep(visible.width());
    horizontalScrollBar()->setSingleStep(CPageSorterGrid::kColumnWidth);
    verticalScrollBar()->setRange(0, std::max(0, content.height() - visible.height()));
    verticalScrollBar()->setPageStep(visible.height());
    verticalScrollBar()->setSingleStep(CPageSorterGrid::kRowHeight);
}

void CVantricaSidePageSorter::ScrollCurrentPageIntoView()
{
    if (m_pPageListModel == nullptr ||
        !m_grid.getRowAndColumnFromIndex(m_pPageListModel->GetPageDisplayIndex(CurrentPage())))
        return;
    // Each axis scrolls the least needed to show the cell. QRect's right() and bottom() are one
    // short of the edge, hence the +1. Example: a cell with top 400 and bottom 489, in a 200-high
    // view at 0, has 490 > 200, so the value becomes 290.
    const QRect cell = CPageSorterGrid::cellRect(m_grid.curSelRow(), m_grid.curSelColumn());
    const QSize visible = viewport()->size();
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    if (cell.left() < across->value())
        across->setValue(cell.left());
    else if (cell.right() + 1 > across->value() + visible.width())
        across->setValue(cell.right() + 1 - visible.width());
    if (cell.top() < down->value())
        down->setValue(cell.top());
    else if (cell.bottom() + 1 > down->value() + visible.height())
        down->setValue(cell.bottom() + 1 - visible.height());
}

QRect CVantricaSidePageSorter::cellRectInView(int row, int column) const
{
    // Cells are laid out in content coordinates and shifted by the scroll offsets into the
    // viewport.
    return CPageSorterGrid::cellRect(row, column)
        .translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

int CVantricaSidePageSorter::getPageIndexForClickingPoint(QPointF point) const
{
    // The reverse of cellRectInView: a viewport point plus the scroll offsets is a point in the
    // grid's content.
    const QPointF inGrid = point + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return m_grid.getPageIndexForClickingPoint(inGrid, PageCount());
}

float CVantricaSidePageSorter::snapPageSorterWidth(float width)
{
    // Delegates to the side panel's width rule; the sorter adds nothing of its own.
    return SidePanelWidths::SnapPageSorterWidth(width);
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

// dx and dy are how far the content moved, so the child widgets are shifted by the same amount to
// stay over their cells.
void CVantricaSidePageSorter::scrollContentsBy(int dx, int dy)
{
    // The cells are painted from the scroll position; the menu button and
    // a running editor are widgets and move with the content themselves.
    if (m_pRightClickButton != nullptr)
        m_pRightClickButton->move(m_pRightClickButton->pos() + QPoint(dx, dy));
    if (m_pPageNameEdit != nullptr)
        m_pPageNameEdit->move(m_pPageNameEdit->pos() + QPoint(dx, dy));
    viewport()->update();
}

// ------------------------------------------------------------------- names

CAtlString CVantricaSidePageSorter::getCurrentPageName() const
{
    const CNotePageModel* page = m_pPageListModel != nullptr ? m_pPageListModel->GetPageModel(CurrentPage()) : nullptr;
    return page != nullptr ? page->GetPageName() : CAtlString();
}

CAtlString CVantricaSidePageSorter::getSelectedPageNameAtRow(int row, int column) const
{
    // Pages run down each column first, so the index is rows × column + row. For example, with 4
    // rows, column 2 row 1 is page index 9.
    const int index = m_grid.numRows() * column + row;
    if (m_pPageListModel == nullptr || index < 0 || index >= PageCount())
        return CAtlString();
    const CNotePageModel* page =
        m_pPageListModel->GetPageModel(m_pPageListModel->GetIDFromIndex(static_cast<UINT>(index)));
    return page != nullptr ? page->GetPageName() : CAtlString();
}

// ------------------------------------------------------------------- focus

void CVantricaSidePageSorter::becomeFirstResponder()
{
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
    // Out-of-range indices and the page that is already current change nothing.
    if (m_pDocument == nullptr || m_pPageListModel == nullptr || index < 0 || index >= PageCount())
        return;
    IDocumentUIState* state = m_pDocument->GetDocUIState();
    if (state == nullptr)
        return;
    const tagPAGEID page = m_pPageListModel->GetIDFromIndex(static_cast<UINT>(index));
    const tagPAGEID current = state->GetCurrentPage();
    if (page == current)
        return;
    // Both cells are repainted after the change so their frames swap colour.
    state->SetCurrentPage(page, true);
    InvalidatePageID(current);
    InvalidatePageID(page);
}

// ------------------------------------------------------------------- mouse

void CVantricaSidePageSorter::mouseDown(QPointF point, int clickCount, bool controlKey)
{
    // The focus is taken before anything else, so even a click beside the pages ends a rename and
    // gives the sorter the keys.
    setFocus(Qt::MouseFocusReason);
    m_bPagePressed = false;
    const int index = getPageIndexForClickingPoint(point);
    // A click off every page clears the insertion point, so a later same-window drag move is
    // ignored.
    if (index == -1 || index >= PageCount()) {
        m_iInsertPos = -1;
        return;
    }
    // A control-click selects the page and opens the context menu like a right click, and also
    // sets the insertion point.
    if (controlKey) {
        switchCurrentPage(index);
        m_iInsertPos = index;
        PopUpContextMenuAt(point);
        return;
    }
    // A double click renames the page under the pointer through startRename, whether or not it is
    // current.
    if (clickCount == 2) {
        if (m_grid.getRowAndColumnFromIndex(index)) {
            startRename(m_pPageListModel->GetIDFromIndex(static_cast<UINT>(index)),
                        cellRectInView(m_grid.curSelRow(), m_grid.curSelColumn()));
            m_iInsertPos = -1;
        }
        return;
    }
    // A single click makes the page current and arms a drag; mouseMoveEvent starts the drag once
    // the pointer has moved far enough.
    if (clickCount == 1) {
        switchCurrentPage(index);
        m_iInsertPos = index;
        // A move with the button held drags the page.
        m_bPagePressed = true;
        m_pressPoint = point;
    }
}

void CVantricaSidePageSorter::rightMouseDown(QPointF point)
{
    // No menu is opened while the window shows a sheet.
    if (m_window != nullptr && m_window->hasAttachedSheet())
        return;
    const int index = getPageIndexForClickingPoint(point);
    if (index == -1 || index >= PageCount())
        return;
    switchCurrentPage(index);
    PopUpContextMenuAt(point);
}

void CVantricaSidePageSorter::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    if (event->button() == Qt::RightButton)
        rightMouseDown(point);
    else if (event->button() == Qt::LeftButton)
        mouseDown(point, 1, ModifiersFromQt(event->modifiers()).control);
    // Every press is accepted, so it never reaches the parent widgets.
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

void CVantricaSidePageSorter::PopUpContextMenuAt(QPointF point)
{
    // The point is in viewport coordinates and is mapped to the screen for the menu.
    popUpContextMenu(viewport()->mapToGlobal(point.toPoint()));
}

void CVantricaSidePageSorter::popUpContextMenu(QPoint global)
{
    // exec runs the menu modally and returns once it closes; a chosen item has already acted
    // through performAction by then.
    m_contextMenu->exec(global);
}

// -------------------------------------------------------------------- keys

bool CVantricaSidePageSorter::keyDown(int qtKey, const QString& text, bool autoRepeat)
{
    // The result says whether the key belongs to the sorter. A repeated key is claimed but not
    // acted on, so holding a key neither steps through pages nor deletes again.
    const eSorterKey action = SorterKeyFor(qtKey, text);
    if (autoRepeat)
        return action != eSorterKey::None;
    if (m_pDocument == nullptr)
        return action != eSorterKey::None;
    IDocumentUIState* state = m_pDocument->GetDocUIState();
    // Delete needs no UI state, since CurrentPage handles a missing state; the other actions call
    // the state and so stop here without one.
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
        DeletePageWithPageLinkCheck(CurrentPage());
        return true;
    case eSorterKey::None:
        break;
    }
    // Reached only for None, which leaves the key unclaimed.
    return false;
}

void CVantricaSidePageSorter::keyPressEvent(QKeyEvent* event)
{
    if (keyDown(event->key(), event->text(), event->isAutoRepeat())) {
        event->accept();
        return;
    }
    // Keys the sorter does not use go to the scroll area's own handling.
    QAbstractScrollArea::keyPressEvent(event);
}

// ---------------------------------------------------------------- drawing

void CVantricaSidePageSorter::paintEvent(QPaintEvent* event)
{
    const QRect dirty = event->rect();
    QPainter painter(viewport());
    // The background frame covers the content or the viewport, whichever is larger, and moves with
    // the scroll offsets so the gradient scrolls with the pages.
    const QSize content = m_grid.contentSize().expandedTo(viewport()->size());
    const QRectF frame(-horizontalScrollBar()->value(), -verticalScrollBar()->value(), content.width(),
                       content.height());
    SidePanelBackground::PaintVerticalGradient(painter, dirty, frame, kBackgroundTop, kBackgroundBottom);
    DrawCells(painter, dirty);
}

void CVantricaSidePageSorter::DrawCells(QPainter& painter, const QRect& dirty)
{
    if (m_pDocument == nullptr || m_pPageListModel == nullptr || dirty.isEmpty())
        return;
    const int count = PageCount();
    const qreal ratio = viewport()->devicePixelRatioF();
    // The image covers only the dirty rectangle, in device pixels. For example, 100×50 at ratio 2
    // gives 200×100.
    const QSize pixels(static_cast<int>(std::ceil(dirty.width() * ratio)),
                       static_cast<int>(std::ceil(dirty.height() * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.fill(Qt::transparent);
    IDocumentUIState* state = m_pDocument->GetDocUIState();
    const tagPAGEID current = CurrentPage();
    const CRect visible = state != nullptr ? state->GetVisiblePartOfDocument() : CRect(0, 0, 0, 0);
    QRect thumbnail;
    {
        // The Cairo surface writes straight into the image's pixels; the inner block destroys the
        // surface and context, after the flush, before the image is painted.
        std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
            cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, pixels.width(), pixels.height(),
                                                static_cast<int>(image.bytesPerLine())));
        // With the device scale set, drawing stays in logical units; the translation below maps
        // viewport coordinates onto the image's origin.
        cairo_surface_set_device_scale(surface.get(), ratio, ratio);
        std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
        cairo_translate(cr.get(), -dirty.x(), -dirty.y());
        KXGraphicsContext context(cr.get());
        IgnoreResult(context.SetSmoothingMode(kAntiAliased), "fails only without a Cairo context");
        for (int column = 0; column < m_grid.numColumns(); column++) {
            for (int row = 0; row < m_grid.numRows(); row++) {
                const int index = m_grid.indexAt(row, column);
                const QRect cell = cellRectInView(row, column);
                // Cells beyond the last page, and cells whose one-point shadow margin misses the
                // dirty area, are skipped.
                if (index >= count || !cell.adjusted(0, -1, 0, 1).intersects(dirty))
                    continue;
                const tagPAGEID id = m_pPageListModel->GetIDFromIndex(static_cast<UINT>(index));
                CNotePageModel* page = m_pPageListModel->GetPageModel(id);
                if (page == nullptr)
                    continue;
                const bool isCurrent = id == current;
                const QRect drawn = DrawCell(context, *page, cell, isCurrent, m_bIsFirstResponder, visible,
                                             static_cast<UINT>(index + 1));
                if (isCurrent)
                    thumbnail = drawn;
            }
        }
        cairo_surface_flush(surface.get());
    }
    image.setDevicePixelRatio(ratio);
    painter.drawImage(dirty.topLeft(), image);
    // The button moves only when the current cell was part of this paint.
    if (!thumbnail.isNull())
        PlaceMenuButton(thumbnail);
}

void CVantricaSidePageSorter::PlaceMenuButton(const QRect& thumbnail)
{
    // The button sits in the thumbnail's top-right corner as a square of kMenuButtonSize.
    const QPoint origin(thumbnail.x() + thumbnail.width() - kMenuButtonSize, thumbnail.y());
    if (m_pRightClickButton == nullptr) {
        // Created once, on the first paint of a current page, and given the same menu as the right
        // click.
        m_pRightClickButton = new RightClickButton(QRect(origin, QSize(kMenuButtonSize, kMenuButtonSize)), viewport());
        m_pRightClickButton->setMenu(m_contextMenu);
        m_pRightClickButton->setParentObject(this);
        m_pRightClickButton->show();
    } else if (m_pRightClickButton->pos() != origin) {
        m_pRightClickButton->move(origin);
    }
    // The button is a child of the viewport: Qt paints it over the cells
    // after every paint of the sorter and when it moves. Asking for its
    // repaint here asked for the sorter's repaint beneath it, for ever.
}

// ------------------------------------------------------------------- menus

QAction* CVantricaSidePageSorter::initMenuItemWithTitle(const char* title, const char* action, const QKeySequence& key)
{
    // The action is parented to the menu, which owns it.
    auto* item = new QAction(GetTranslatedNSString(title), m_contextMenu);
    item->setObjectName(QLatin1String(action));
    // Shown in the menu; the keys themselves reach the sorter through the
    // main menu's commands and its own key handling.
    item->setShortcut(key);
    item->setShortcutContext(Qt::WidgetShortcut);
    item->setAutoRepeat(false);
    const QString name = QLatin1String(action);
    // The lambda keeps its own copy of the action's name, and each trigger goes through
    // performAction like the window's commands.
    connect(item, &QAction::triggered, this,
            [this, name]() { IgnoreResult(performAction(name), "the chosen item has acted"); });
    m_contextMenu->addAction(item);
    return item;
}

void CVantricaSidePageSorter::initContextMenu()
{
    // No parent: the destructor deletes the menu.
    m_contextMenu = new QMenu(QString());
    // The erase-to-the-right key: forward delete.
    initMenuItemWithTitle("Delete Page", "doDeletePage:", QKeySequence(Qt::Key_Delete));
    initMenuItemWithTitle("Clear Page", "doClearPage:", QKeySequence(Qt::CTRL | Qt::Key_K));
    initMenuItemWithTitle("Insert Blank Page", "doInsertPage:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    initMenuItemWithTitle("Clone Page", "doClonePage:", QKeySequence(Qt::CTRL | Qt::Key_D));
    initMenuItemWithTitle("Rename Page", "doRenamePage:", QKeySequence());
    m_contextMenu->addSeparator();
    initMenuItemWithTitle("Screen Shade", "actionScreenShade:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    initMenuItemWithTitle("Show All Links", "actionShowLinksOnPage:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    m_contextMenu->addSeparator();
    initMenuItemWithTitle("Add Page to Gallery", "doAddCurrentPageToGallery:", QKeySequence());
}

bool CVantricaSidePageSorter::validateMenuItem(const QString& action, QAction* item)
{
    // Without an item nothing can be shown, and the answer is false.
    if (item == nullptr)
        return false;
    // Answered false without touching the item's state.
    if (action == QLatin1String("deselectAll:"))
        return false;
    // Delete and Select All are always disabled here. Paste stays enabled only if it already was
    // and the window's page view agrees. Every other item is enabled.
    if (action == QLatin1String("delete:") || action == QLatin1String("selectAll:"))
        item->setEnabled(false);
    else if (action == QLatin1String("paste:"))
        item->setEnabled(m_window != nullptr && m_window->validatePageViewMenuItem("UpdatePaste:", item) &&
                         item->isEnabled());
    else
        item->setEnabled(true);
    // The answer is the item's final enabled state.
    return item->isEnabled();
}

bool CVantricaSidePageSorter::performAction(const QString& action)
{
    // Names are compared as Latin-1 bytes. The menu's own names and the standard edit names
    // ("delete:", "actionClone:", "paste:") share the same handlers, and any other name answers
    // false.
    const QByteArray name = action.toLatin1();
    if (name == "doDeletePage:" || name == "delete:")
        doDeletePage();
    else if (name == "doClearPage:")
        doClearPage();
    else if (name == "doInsertPage:")
        doInsertPage();
    else if (name == "doClonePage:" || name == "actionClone:")
        doClonePage();
    else if (name == "doRenamePage:")
        doRenamePage();
    else if (name == "paste:")
        paste();
    else if (name == "doAddCurrentPageToGallery:")
        doAddCurrentPageToGallery();
    else if (name == "actionScreenShade:" || name == "actionShowLinksOnPage:") {
        // These two actions belong to the window, which gets the name unchanged.
        if (m_window != nullptr)
            m_window->sendAction(name.constData());
    } else
        return false;
    return true;
}

// ---------------------------------------------------------------- commands

void CVantricaSidePageSorter::DeletePageWithPageLinkCheck(const tagPAGEID& page)
{
    // Commands are built per call. The prompts come from the window link, and the question's
    // parent window falls back to the sorter's own top-level window.
    CPageCommands commands(m_pDocument, m_window != nullptr ? m_window->prompts() : nullptr);
    IgnoreResult(commands.DeletePageWithPageLinkCheck(page, m_window != nullptr ? m_window->GetWindow() : window()),
                 "what cannot be removed stays; nothing relies on its removal");
}

void CVantricaSidePageSorter::doDeletePage()
{
    if (m_pDocument != nullptr)
        DeletePageWithPageLinkCheck(CurrentPage());
}

void CVantricaSidePageSorter::doClearPage()
{
    // Clear and insert never ask anything, so no prompts are passed.
    if (m_pDocument != nullptr)
        CPageCommands(m_pDocument, nullptr).clearPage(CurrentPage());
}

void CVantricaSidePageSorter::doInsertPage()
{
    if (m_pDocument != nullptr)
        IgnoreResult(CPageCommands(m_pDocument, nullptr).insertPage(CurrentPage()), "the new page is current now");
}

void CVantricaSidePageSorter::doClonePage()
{
    if (m_pDocument == nullptr)
        return;
    const tagPAGEID copy = CPageCommands(m_pDocument, nullptr).clonePage(CurrentPage());
    // An empty id means no copy was made, and nothing is repainted.
    if (!copy.IsEmpty())
        InvalidatePageID(copy);
}

void CVantricaSidePageSorter::paste()
{
    if (m_window != nullptr)
        m_window->sendAction("paste:");
}

void CVantricaSidePageSorter::doAddCurrentPageToGallery()
{
    if (m_window != nullptr)
        m_window->sendAction("doAddCurrentPageToGallery:");
}

// ------------------------------------------------------------------ rename

void CVantricaSidePageSorter::doRenamePage()
{
    // Only one editor at a time, across all sorters through bInEdit; a current page that has no
    // cell opens none.
    if (bInEdit || m_pPageListModel == nullptr)
        return;
    const tagPAGEID page = CurrentPage();
    if (!m_grid.getRowAndColumnFromIndex(m_pPageListModel->GetPageDisplayIndex(page)))
        return;
    startRename(page, cellRectInView(m_grid.curSelRow(), m_grid.curSelColumn()));
}

void CVantricaSidePageSorter::startRename(const tagPAGEID& page, QRect cell)
{
    if (bInEdit || m_pPageListController == nullptr || m_pPageListModel == nullptr)
        return;
    const CNotePageModel* model = m_pPageListModel->GetPageModel(page);
    if (model == nullptr)
        return;
    // The editor is at most kRenameWidth wide and starts 2 points above the name's top. For
    // example, a cell at y 100 puts the editor at y 160, kEditorHeight high.
    cell.setWidth(std::min(cell.width(), kRenameWidth));
    const QRect frame(cell.x(), cell.y() + kNameTop - 2, cell.width(), kEditorHeight);
    auto* editor = new PageNameTextView(frame, viewport());
    editor->setText(QStringFromAtl(model->GetPageName()));
    editor->initPageNameTextView();
    // The editor is given the page's controller and commits the new name itself through
    // CommitEdits.
    editor->setPageController(m_pPageListController->GetPageController(page));
    connect(editor, &PageNameTextView::textDidEndEditing, this, &CVantricaSidePageSorter::textDidEndEditing);
    // The pointer and bInEdit are set before show and setFocus, so anything those trigger already
    // sees an edit running.
    m_pPageNameEdit = editor;
    bInEdit = true;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

void CVantricaSidePageSorter::textDidEndEditing()
{
    // A second end-of-editing signal finds no editor and returns.
    PageNameTextView* editor = m_pPageNameEdit;
    if (editor == nullptr)
        return;
    editor->CommitEdits(getCurrentPageName());
    // The pointer and bInEdit are cleared before hide, so a signal raised by hiding or by the
    // focus change finds no edit running.
    m_pPageNameEdit = nullptr;
    bInEdit = false;
    editor->hide();
    // The signal that ends the edit comes from the editor itself.
    editor->deleteLater();
    // The focus returns to the sorter so its keys work again.
    setFocus(Qt::OtherFocusReason);
    const tagPAGEID current = CurrentPage();
    InvalidatePageID(current);
    if (m_pPageListModel != nullptr) {
        const int index = m_pPageListModel->GetPageDisplayIndex(current);
        // The cell after the current one is repainted too, when there is one.
        if (index >= 0 && index + 1 < PageCount())
            InvalidatePageID(m_pPageListModel->GetIDFromIndex(static_cast<UINT>(index + 1)));
    }
}

// ---------------------------------------------------------- drag and drop

namespace {

// The drag picture sits this far from the pointer.
constexpr int kPageDragImageDx = 2;
constexpr int kPageDragImageDy = 22;
// The page width the thumbnails stand for.
constexpr float kSorterPageWidth = 800.0f;

QPixmap PageDragPicture()
{
    IOrvelResourceManager* resources = CResourceManagerFactory::GetResourceManager();
    const CAtlString path =
        resources != nullptr ? resources->GetTranslatedResourcePath("rectangle", "png") : CAtlString();
    QPixmap picture;
    // A path that exists but cannot be loaded, and an empty path, both give a null pixmap;
    // execPageDrag then sets no picture.
    if (!path.IsEmpty() && !picture.load(QStringFromAtl(path)))
        return QPixmap();
    return picture;
}

bool HasPageType(const QMimeData* data)
{
    return data != nullptr && data->hasFormat(QLatin1String(kOrvelPageMimeType));
}

// A copy is asked for when the source offers nothing else or the user
// holds the copy key (Ctrl on this platform).
bool CopyAskedFor(const QDropEvent& event)
{
    return event.possibleActions() == Qt::CopyAction || (event.modifiers() & Qt::ControlModifier) != 0;
}

} // namespace

QStringList CVantricaSidePageSorter::RegisteredDragTypes()
{
    // The order matters: a non-page drop uses the first of these types that the drag offers.
    return {QLatin1String(kOrvelAnnotationMimeType),
            QLatin1String(kTiffMimeType),
            QLatin1String(kUriListMimeType),
            QLatin1String(kStringMimeType),
            QLatin1String(kOrvelAttachmentsTabMimeType),
            QLatin1String(kOrvelPageMimeType),
            QLatin1String(kOrvelPageBackgroundMimeType)};
}

int CVantricaSidePageSorter::CurrentIndex() const
{
    // -1 without a model, the same as for a page not in the list.
    return m_pPageListModel != nullptr ? m_pPageListModel->GetPageDisplayIndex(CurrentPage()) : -1;
}

void CVantricaSidePageSorter::mouseMoveEvent(QMouseEvent* event)
{
    // The drag starts once the left button has moved the pointer at least the platform's drag
    // distance, measured as a Manhattan length. The flag is cleared first, so one press starts
    // only one drag.
    if (m_bPagePressed && (event->buttons() & Qt::LeftButton) &&
        (event->position() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        m_bPagePressed = false;
        startPageDrag();
    }
    event->accept();
}

void CVantricaSidePageSorter::mouseReleaseEvent(QMouseEvent* event)
{
    m_bPagePressed = false;
    event->accept();
}

void CVantricaSidePageSorter::startPageDrag()
{
    if (m_pDocument == nullptr || m_pPageListModel == nullptr)
        return;
    // The page dragged is the current one, which the press has just made current.
    CNotePageModel* page = m_pPageListModel->GetPageModel(CurrentPage());
    if (page == nullptr)
        return;
    auto* data = new QMimeData;
    PasteboardUtil* bridge = PasteboardUtil::withPasteboard(data, ePasteboardKind::Drag);
    // Data bound to a different document is discarded, and no drag starts.
    if (bridge->document() != m_pDocument) {
        delete data;
        return;
    }
    bridge->fillPasteboardWithPage(page);
    // Set only while exec's nested loop runs, so a drop in this program during the drag can still
    // find where the drag came from.
    gDraggingSourceWindow = window();
    IgnoreResult(execPageDrag(data), "the drop did its work at the target");
    // The drag is over: a later drop must not be taken for this one.
    gDraggingSourceWindow = nullptr;
    RemoveDragFeedback();
}

Qt::DropAction CVantricaSidePageSorter::execPageDrag(QMimeData* data)
{
    // The drag is parented to the sorter and takes the mime data over.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QPixmap picture = PageDragPicture();
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        // A negative hot spot places the picture 2 points to the right of and 22 points below the
        // pointer.
        drag->setHotSpot(QPoint(-kPageDragImageDx, -kPageDragImageDy));
    }
    // Both copy and move are offered, with move as the default.
    return drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

QWidget* CVantricaSidePageSorter::dragSourceWindow(const QDropEvent& event) const
{
    // event.source() is set only for drags started in this application.
    if (const auto* source = qobject_cast<const QWidget*>(event.source()))
        return source->window();
    // The program's own drag that is running now, if any.
    return gDraggingSourceWindow;
}

CVantricaSidePageSorter::eDragOrigin CVantricaSidePageSorter::OriginOf(const QDropEvent& event) const
{
    const QWidget* source = dragSourceWindow(event);
    if (source == nullptr)
        return eDragOrigin::Outside;
    return source == window() ? eDragOrigin::ThisWindow : eDragOrigin::OtherWindow;
}

// A drag in the same window moves, or copies when a copy is asked for. A drag from outside the
// program always copies, and one from another window of the program is refused. The point is not
// used.
Qt::DropAction CVantricaSidePageSorter::DragOperation(QPointF, eDragOrigin origin, bool copyAsked) const
{
    switch (origin) {
    case eDragOrigin::ThisWindow:
        return copyAsked ? Qt::CopyAction : Qt::MoveAction;
    case eDragOrigin::Outside:
        return Qt::CopyAction;
    case eDragOrigin::OtherWindow:
        break;
    }
    return Qt::IgnoreAction;
}

Qt::DropAction CVantricaSidePageSorter::draggingEntered(const QMimeData* data, QPointF point, eDragOrigin origin,
                                                        bool copyAsked)
{
    const int index = getPageIndexForClickingPoint(point);
    const bool onPage = IsPageIndex(index);
    const Qt::DropAction op = DragOperation(point, origin, copyAsked);
    if (HasPageType(data)) {
        // A same-window drag keeps the insertion point set by its press. A page dragged in from
        // elsewhere goes before the hovered page, or after the last when not over a page.
        if (origin != eDragOrigin::ThisWindow)
            m_iInsertPos = onPage ? index : PageCount();
        return op;
    }
    // Data other than pages is welcome only over a page.
    return onPage ? op : Qt::IgnoreAction;
}

Qt::DropAction CVantricaSidePageSorter::draggingUpdated(const QMimeData* data, QPointF point, eDragOrigin origin,
                                                        bool copyAsked)
{
    const bool onPage = IsPageIndex(getPageIndexForClickingPoint(point));
    const Qt::DropAction op = DragOperation(point, origin, copyAsked);
    if (HasPageType(data)) {
        // The insertion point and its marker follow the pointer only for drags that may drop.
        if (op != Qt::IgnoreAction)
            pageDraggingUpdated(point, origin);
        return op;
    }
    return onPage ? op : Qt::IgnoreAction;
}

void CVantricaSidePageSorter::draggingExited(const QMimeData* data)
{
    if (HasPageType(data))
        RemoveDragFeedback();
}

void CVantricaSidePageSorter::pageDraggingUpdated(QPointF point, eDragOrigin origin)
{
    const int index = getPageIndexForClickingPoint(point);
    const int count = PageCount();
    // Pages from elsewhere go before the hovered page, or at the end, and their marker is always
    // shown.
    if (origin != eDragOrigin::ThisWindow) {
        m_iInsertPos = IsPageIndex(index) ? index : count;
        drawDragFeedback(true);
        return;
    }
    // -1 means the press was off any page, so the drag has no insertion point to move.
    if (m_iInsertPos == -1)
        return;
    const int current = CurrentIndex();
    if (!IsPageIndex(index)) {
        // Off a page the point becomes the current page, which means no move, when it was at the
        // start or the current page is the last. Otherwise it becomes the end. Example: 5 pages,
        // current 2 and point 3 give 5.
        m_iInsertPos = (m_iInsertPos == 0 || current == count - 1) ? current : count;
    } else {
        if (index == m_iInsertPos)
            return;
        // The marker's old cell is repainted before the point moves to the hovered page.
        if (m_grid.getRowAndColumnFromIndex(m_iInsertPos))
            viewport()->update(cellRectInView(m_grid.curSelRow(), m_grid.curSelColumn()));
        m_iInsertPos = index;
    }
    drawDragFeedback(false);
}

void CVantricaSidePageSorter::RemoveDragFeedback()
{
    delete m_pFeedbackView.data();
    m_pFeedbackView = nullptr;
}

int CVantricaSidePageSorter::getFeedbackType()
{
    if (m_iInsertPos == PageCount())
        return PageSorterFeedbackView::kAfterLast;
    const int rows = m_grid.numRows();
    // Pages run down columns, so an index divisible by the row count is a column's first cell. For
    // example, with 4 rows, index 8 gives a marker at the top of a column, and a position equal to
    // the page count gives one after the last page.
    return rows > 0 && m_iInsertPos % rows == 0 ? PageSorterFeedbackView::kColumnTop
                                                : PageSorterFeedbackView::kBetweenPages;
}

void CVantricaSidePageSorter::drawDragFeedback(bool force)
{
    // Only one marker exists; the old one goes first.
    RemoveDragFeedback();
    const int current = CurrentIndex();
    const int count = PageCount();
    // The end position is drawn against the last page's cell.
    const int position = m_iInsertPos == count ? count - 1 : m_iInsertPos;
    if (position < 0 || !m_grid.getRowAndColumnFromIndex(position))
        return;
    const QRect cell = cellRectInView(m_grid.curSelRow(), m_grid.curSelColumn());
    // Where the page would not move.
    if ((m_iInsertPos == current || m_iInsertPos == current + 1) && m_iInsertPos != count && !force)
        return;
    const int type = getFeedbackType();
    QRect frame;
    // Each marker is the cell's width less 5 points on each side: a 6-point bar below the last
    // cell, a 6-point bar at a column's top, or a 9-point bar that starts 3 points above the
    // cell's top edge.
    if (m_iInsertPos == count)
        frame = QRect(cell.x() + 5, cell.y() + cell.height(), cell.width() - 10, 6);
    else if (type == PageSorterFeedbackView::kColumnTop)
        frame = QRect(cell.x() + 5, cell.y(), cell.width() - 10, 6);
    else
        frame = QRect(cell.x() + 5, cell.y() - 3, cell.width() - 10, 9);
    m_pFeedbackView = new PageSorterFeedbackView(viewport());
    m_pFeedbackView->setGeometry(frame);
    m_pFeedbackView->setFeedbackType(static_cast<unsigned>(type));
    m_pFeedbackView->show();
}

bool CVantricaSidePageSorter::performDragOperation(const QMimeData* data, QPointF point, eDragOrigin origin,
                                                   bool copyAsked)
{
    if (data == nullptr || m_pDocument == nullptr || m_pPageListModel == nullptr)
        return false;
    const Qt::DropAction op = DragOperation(point, origin, copyAsked);
    if (op == Qt::IgnoreAction)
        return false;
    if (HasPageType(data)) {
        // The insertion point is brought up to the drop's position before the marker is removed.
        pageDraggingUpdated(point, origin);
        RemoveDragFeedback();
        if (origin == eDragOrigin::ThisWindow && op == Qt::MoveAction) {
            const int current = CurrentIndex();
            const int position = m_iInsertPos;
            // Positions at the current page or just after it leave the order as it is.
            if (position != current && position != current + 1 && position != -1 && m_pPageListController != nullptr) {
                IgnoreResult(m_pPageListController->PushPageListforUndo(UNDOTYPE_MOVE),
                             "without a record the move cannot be undone");
                // Once the page is out of the list, every later position is one lower. For
                // example, with current 1, position 4 moves it to 3, while position 0 stays 0.
                m_pPageListController->MovePage(CurrentPage(),
                                                static_cast<UINT>(position < current ? position : position - 1));
            }
            // A same-window move answers true even when the page stayed where it was.
            return true;
        }
        if (m_iInsertPos >= 0)
            return ImportDrop(data, UNDOTYPE_PASTE, PointF(0.0f, 0.0f), m_iInsertPos - 1) >= 0;
        return true;
    }
    // The first registered type the drag offers.
    QString type;
    for (const QString& candidate : RegisteredDragTypes()) {
        if (data->hasFormat(candidate)) {
            type = candidate;
            break;
        }
    }
    // Only a registered type that carries data is imported.
    if (type.isEmpty() || data->data(type).isEmpty())
        return false;
    const int index = getPageIndexForClickingPoint(point);
    if (!IsPageIndex(index) || !m_grid.getRowAndColumnFromIndex(index))
        return false;
    const QRect cell = cellRectInView(m_grid.curSelRow(), m_grid.curSelColumn());
    const tagPAGEID page = m_pPageListModel->GetIDFromIndex(static_cast<UINT>(index));
    CNotePageModel* model = m_pPageListModel->GetPageModel(page);
    if (cell.isEmpty() || page.IsEmpty() || model == nullptr)
        return false;
    // The drop is placed on the page under the pointer, measured from that page's thumbnail.
    const CRect thumbnail = model->Get80x60ThumbnailRect(CRect(0, 0, cell.width(), cell.height()));
    if (thumbnail.Width() <= 0)
        return false;
    // Thumbnail points are scaled to page points. For example, an 80-point-wide thumbnail gives a
    // scale of 10, so a drop 30 points right of the thumbnail's left lands at x 300.
    const float scale = kSorterPageWidth / static_cast<float>(thumbnail.Width());
    const float x =
        (static_cast<float>(point.x()) - static_cast<float>(cell.x()) - static_cast<float>(thumbnail.left)) * scale;
    const float y =
        (static_cast<float>(point.y()) - static_cast<float>(cell.y()) - static_cast<float>(thumbnail.top)) * scale;
    // A drop outside the page, or on its top or left edge, is refused.
    if (x <= 0.0f || y <= 0.0f || x > kSorterPageWidth || y > static_cast<float>(model->GetPageHeight()))
        return false;
    return ImportDrop(data, UNDOTYPE_PASTE, PointF(x, y), index) >= 0;
}

HRESULT CVantricaSidePageSorter::ImportDrop(const QMimeData* data, int undoType, PointF point, int index)
{
    ITempFileManager* manager = m_pDocument->GetTempFileManager();
    CFileConverter files;
    const CSettings* settings = pSettings_G;
    // The converter is told whether the board is attached and the sound and video capabilities,
    // which are 0 without settings.
    CExternalDataConverter converter(PasteboardUtil::isBoardAttached(),
                                     settings != nullptr ? settings->GetSoundCapabilities() : 0,
                                     settings != nullptr ? settings->GetVideoCapabilities() : 0);
    std::unique_ptr<ICrossPlatformClipboard> clipboard(CreateCrossPlatformClipboard(data, manager));
    // The clipboard wraps the drop's data and is freed at return; a failed setup is answered
    // without importing anything.
    const HRESULT initialised = converter.InitializeToTempFileManager(manager, clipboard.get(), &files);
    if (FAILED(initialised))
        return initialised;
    return converter.AddExternalDataToSidePageSorter(static_cast<tagUNDOREDOTYPE>(undoType), point, m_pDocument, index);
}

void CVantricaSidePageSorter::dragEnterEvent(QDragEnterEvent* event)
{
    const eDragOrigin origin = OriginOf(*event);
    // The entry counts as offered when any registered type is present.
    bool offered = false;
    for (const QString& type : RegisteredDragTypes())
        offered = offered || event->mimeData()->hasFormat(type);
    // Qt sends the moves only to a widget that took the entry; the moves
    // then say where a drop is welcome.
    const Qt::DropAction op = draggingEntered(event->mimeData(), event->position(), origin, CopyAskedFor(*event));
    // A drag from another window of the program is refused at the entry, so Qt sends this sorter
    // none of its moves.
    if (!offered || origin == eDragOrigin::OtherWindow) {
        event->ignore();
        return;
    }
    // A refused position still takes the entry, as copy, so later moves keep coming.
    event->setDropAction(op == Qt::IgnoreAction ? Qt::CopyAction : op);
    event->accept();
}

void CVantricaSidePageSorter::dragMoveEvent(QDragMoveEvent* event)
{
    const Qt::DropAction op =
        draggingUpdated(event->mimeData(), event->position(), OriginOf(*event), CopyAskedFor(*event));
    // A move over a place that cannot take the drop is ignored, and Qt then shows no drop there.
    if (op == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(op);
    event->accept();
}

void CVantricaSidePageSorter::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Any drag leaving removes the marker, whatever its data.
    RemoveDragFeedback();
    event->accept();
}

void CVantricaSidePageSorter::dropEvent(QDropEvent* event)
{
    const eDragOrigin origin = OriginOf(*event);
    const bool copyAsked = CopyAskedFor(*event);
    // The action reported to the source is decided before the drop, since the drop may change the
    // current page and the list.
    const Qt::DropAction op = DragOperation(event->position(), origin, copyAsked);
    if (!performDragOperation(event->mimeData(), event->position(), origin, copyAsked)) {
        // A failed drop is ignored, so the source sees that nothing was dropped.
        event->ignore();
        return;
    }
    event->setDropAction(op);
    event->accept();
}
