/*
 * Handles page drags out of the sorter and drops into it. A press on a page that moves far enough
 * with the left button held becomes a page drag: the current page is written to a new QMimeData
 * and the drag runs until it ends. Qt's enter, move and drop events are first sorted by where the
 * drag began, which picks the drop action, and then passed to the dragging* methods. m_iInsertPos
 * is the state shared by all steps: it holds the last pressed page, is moved as the drag hovers,
 * places the marker and sets where a moved or imported page lands. A drop of other content is
 * turned into a point on the page under the pointer and imported there.
 */
#include "docwindow/sorter/PageSorterDragDrop.h"

#include "docwindow/document/FileConverter.h"
#include "docwindow/sorter/PageSorter.h"
#include "docwindow/sorter/PageSorterFeedbackView.h"
#include "docwindow/sorter/PageSorterPages.h"
#include "docwindow/PasteboardUtil.h"
#include "foundation/Check.h"
#include "foundation/OrvelResourceManager.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/CrossPlatformClipboard.h"
#include "pageengine/ExternalDataConverter.h"
#include "pageview/EventStreamMediation.h"
#include "pageview/PasteboardTypes.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>

#include <memory>


namespace {

// The drag picture sits this far from the pointer.
constexpr int kPageDragImageDx = 2;
constexpr int kPageDragImageDy = 22;
// The page width the thumbnails stand for.
constexpr float kSorterPageWidth = 800.0f;

// Returns a null pixmap when there is no resource manager, no path or a failed load, and RunDrag
// then drags with no picture.
QPixmap PageDragPicture()
{
    IOrvelResourceManager* resources = CResourceManagerFactory::GetResourceManager();
    const CAtlString path =
        resources != nullptr ? resources->GetTranslatedResourcePath("rectangle", "png") : CAtlString();
    QPixmap picture;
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

CPageSorterDragDrop::~CPageSorterDragDrop()
{
    RemoveDragFeedback();
}

Qt::DropAction CPageSorterDragDrop::RunDrag(QObject* source, QMimeData* data)
{
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    const QPixmap picture = PageDragPicture();
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        // A negative hot spot puts the picture 2 points right of and 22 points below the pointer.
        drag->setHotSpot(QPoint(-kPageDragImageDx, -kPageDragImageDy));
    }
    // exec blocks until the drop or the cancel, offers copy and move, and proposes move.
    return drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

const CPageSorterPages& CPageSorterDragDrop::Pages() const
{
    return m_sorter.pages();
}

void CPageSorterDragDrop::PressedPage(QPointF point)
{
    m_bPagePressed = true;
    m_pressPoint = point;
}

void CPageSorterDragDrop::MovedTo(QPointF point, bool leftButtonHeld)
{
    if (m_bPagePressed && leftButtonHeld &&
        (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // Clearing the flag first means one press starts at most one drag.
        m_bPagePressed = false;
        startPageDrag();
    }
}

QStringList CPageSorterDragDrop::RegisteredDragTypes()
{
    return {QLatin1String(kOrvelAnnotationMimeType),
            QLatin1String(kTiffMimeType),
            QLatin1String(kUriListMimeType),
            QLatin1String(kStringMimeType),
            QLatin1String(kOrvelAttachmentsTabMimeType),
            QLatin1String(kOrvelPageMimeType),
            QLatin1String(kOrvelPageBackgroundMimeType)};
}

void CPageSorterDragDrop::startPageDrag()
{
    if (Pages().document() == nullptr || Pages().model() == nullptr)
        return;
    CNotePageModel* page = Pages().model()->GetPageModel(Pages().CurrentPage());
    if (page == nullptr)
        return;
    auto* data = new QMimeData;
    PasteboardUtil* bridge = PasteboardUtil::withPasteboard(data, ePasteboardKind::Drag);
    if (bridge->document() != Pages().document()) {
        // The data was never handed to a drag, so it is freed here.
        delete data;
        return;
    }
    bridge->fillPasteboardWithPage(page);
    // The global holds the sorter's window only while execPageDrag runs.
    gDraggingSourceWindow = m_sorter.window();
    IgnoreResult(m_sorter.execPageDrag(data), "the drop did its work at the target");
    // The drag is over: a later drop must not be taken for this one.
    gDraggingSourceWindow = nullptr;
    RemoveDragFeedback();
}

CPageSorterDragDrop::eDragOrigin CPageSorterDragDrop::OriginOf(const QDropEvent& event) const
{
    const QWidget* source = m_sorter.dragSourceWindow(event);
    if (source == nullptr)
        return eDragOrigin::Outside;
    return source == m_sorter.window() ? eDragOrigin::ThisWindow : eDragOrigin::OtherWindow;
}

// Within its window, a drag moves the page and copies it when asked (possibleActions only Copy, or
// Ctrl held). Content from outside is always a copy. Another window of the program gets
// IgnoreAction, which refuses the drag and the drop.
Qt::DropAction CPageSorterDragDrop::DragOperation(eDragOrigin origin, bool copyAsked)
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

Qt::DropAction CPageSorterDragDrop::draggingEntered(const QMimeData* data, QPointF point, eDragOrigin origin,
                                                        bool copyAsked)
{
    const int index = m_sorter.getPageIndexForClickingPoint(point);
    const bool onPage = Pages().IsPageIndex(index);
    const Qt::DropAction op = DragOperation(origin, copyAsked);
    if (HasPageType(data)) {
        // A page from elsewhere gets its insert position at entry: the page under the pointer, or
        // PageCount() (after the last page) off the pages. A drag from this window keeps the
        // pressed page's index.
        if (origin != eDragOrigin::ThisWindow)
            m_iInsertPos = onPage ? index : Pages().PageCount();
        return op;
    }
    // Other content is welcome only over a page.
    return onPage ? op : Qt::IgnoreAction;
}

Qt::DropAction CPageSorterDragDrop::draggingUpdated(const QMimeData* data, QPointF point, eDragOrigin origin,
                                                        bool copyAsked)
{
    const bool onPage = Pages().IsPageIndex(m_sorter.getPageIndexForClickingPoint(point));
    const Qt::DropAction op = DragOperation(origin, copyAsked);
    if (HasPageType(data)) {
        if (op != Qt::IgnoreAction)
            pageDraggingUpdated(point, origin);
        return op;
    }
    return onPage ? op : Qt::IgnoreAction;
}

void CPageSorterDragDrop::draggingExited(const QMimeData* data)
{
    if (HasPageType(data))
        RemoveDragFeedback();
}

void CPageSorterDragDrop::pageDraggingUpdated(QPointF point, eDragOrigin origin)
{
    const int index = m_sorter.getPageIndexForClickingPoint(point);
    const int count = Pages().PageCount();
    if (origin != eDragOrigin::ThisWindow) {
        m_iInsertPos = Pages().IsPageIndex(index) ? index : count;
        drawDragFeedback(true);
        return;
    }
    // -1 means no page was pressed, so there is nothing to move and no marker is drawn.
    if (m_iInsertPos == -1)
        return;
    const int current = Pages().CurrentIndex();
    if (!Pages().IsPageIndex(index)) {
        // Off the pages, with 5 pages and the current page at index 1, an insert position of 3
        // becomes 5 (after the last page). If the insert position was 0, or the current page is
        // the last, it becomes the current index, where no move happens.
        m_iInsertPos = (m_iInsertPos == 0 || current == count - 1) ? current : count;
    } else {
        if (index == m_iInsertPos)
            return;
        // Repaints the cell the old position marked. cellRectOfIndex also moves the grid's current
        // cell.
        if (const std::optional<QRect> cell = m_sorter.cellRectOfIndex(m_iInsertPos))
            m_sorter.viewport()->update(*cell);
        m_iInsertPos = index;
    }
    drawDragFeedback(false);
}

void CPageSorterDragDrop::RemoveDragFeedback()
{
    // The QPointer is null if the marker was already destroyed with the viewport, and then this
    // deletes nothing.
    delete m_pFeedbackView.data();
    m_pFeedbackView = nullptr;
}

int CPageSorterDragDrop::getFeedbackType()
{
    if (m_iInsertPos == Pages().PageCount())
        return PageSorterFeedbackView::kAfterLast;
    const int rows = m_sorter.grid().numRows();
    // Cells run down the columns, so with 4 rows an insert position of 8 is row 0 of column 2
    // (kColumnTop), while 6 lies between two pages of column 1.
    return rows > 0 && m_iInsertPos % rows == 0 ? PageSorterFeedbackView::kColumnTop
                                                : PageSorterFeedbackView::kBetweenPages;
}

void CPageSorterDragDrop::drawDragFeedback(bool force)
{
    RemoveDragFeedback();
    const int current = Pages().CurrentIndex();
    const int count = Pages().PageCount();
    // After the last page the marker goes under the last cell. With no pages the position is -1,
    // no cell is found and nothing is drawn.
    const int position = m_iInsertPos == count ? count - 1 : m_iInsertPos;
    const std::optional<QRect> found = position >= 0 ? m_sorter.cellRectOfIndex(position) : std::nullopt;
    if (!found)
        return;
    const QRect cell = *found;
    // Where the page would not move.
    if ((m_iInsertPos == current || m_iInsertPos == current + 1) && m_iInsertPos != count && !force)
        return;
    const int type = getFeedbackType();
    QRect frame;
    // Each frame is inset 5 points on both sides. The after-last frame sits below the cell, the
    // column-top frame inside the cell's top, and the between frame straddles the top edge by 3
    // points. The heights match the outlines FeedbackPolygon draws.
    if (m_iInsertPos == count)
        frame = QRect(cell.x() + 5, cell.y() + cell.height(), cell.width() - 10, 6);
    else if (type == PageSorterFeedbackView::kColumnTop)
        frame = QRect(cell.x() + 5, cell.y(), cell.width() - 10, 6);
    else
        frame = QRect(cell.x() + 5, cell.y() - 3, cell.width() - 10, 9);
    // A child of the viewport, so the frame is in the same coordinates as cellRectOfIndex.
    m_pFeedbackView = new PageSorterFeedbackView(m_sorter.viewport());
    m_pFeedbackView->setGeometry(frame);
    m_pFeedbackView->setFeedbackType(static_cast<unsigned>(type));
    m_pFeedbackView->show();
}

bool CPageSorterDragDrop::performDragOperation(const QMimeData* data, QPointF point, eDragOrigin origin,
                                                   bool copyAsked)
{
    if (data == nullptr || Pages().document() == nullptr || Pages().model() == nullptr)
        return false;
    const Qt::DropAction op = DragOperation(origin, copyAsked);
    if (op == Qt::IgnoreAction)
        return false;
    if (HasPageType(data)) {
        // The position is brought up to the drop point before it is used.
        pageDraggingUpdated(point, origin);
        RemoveDragFeedback();
        if (origin == eDragOrigin::ThisWindow && op == Qt::MoveAction) {
            const int current = Pages().CurrentIndex();
            const int position = m_iInsertPos;
            if (position != current && position != current + 1 && position != -1 && Pages().controller() != nullptr) {
                IgnoreResult(Pages().controller()->PushPageListforUndo(UNDOTYPE_MOVE),
                             "without a record the move cannot be undone");
                Pages().controller()->MovePage(Pages().CurrentPage(),
                                                static_cast<UINT>(position < current ? position : position - 1));
            }
            // Reports success even when the position leaves the page where it is.
            return true;
        }
        if (m_iInsertPos >= 0)
            return ImportDrop(data, UNDOTYPE_PASTE, PointF(0.0f, 0.0f), m_iInsertPos - 1) >= 0;
        return true;
    }
    // The first registered type the drag offers.
    QString type;
    // The page type is also in the list, but page data never reaches this loop.
    for (const QString& candidate : RegisteredDragTypes()) {
        if (data->hasFormat(candidate)) {
            type = candidate;
            break;
        }
    }
    if (type.isEmpty() || data->data(type).isEmpty())
        return false;
    const int index = m_sorter.getPageIndexForClickingPoint(point);
    const std::optional<QRect> found = Pages().IsPageIndex(index) ? m_sorter.cellRectOfIndex(index) : std::nullopt;
    if (!found)
        return false;
    const QRect cell = *found;
    const tagPAGEID page = Pages().model()->GetIDFromIndex(static_cast<UINT>(index));
    CNotePageModel* model = Pages().model()->GetPageModel(page);
    if (cell.isEmpty() || page.IsEmpty() || model == nullptr)
        return false;
    // The thumbnail rectangle is taken in a cell-sized rectangle at the origin, so its left and
    // top are offsets within the cell.
    const CRect thumbnail = model->Pictures().Get80x60ThumbnailRect(CRect(0, 0, cell.width(), cell.height()));
    if (thumbnail.Width() <= 0)
        return false;
    // For example, an 80-point-wide thumbnail gives scale 10. A cell at x 45 with the thumbnail's
    // left at 10 turns a pointer at x 75 into page x (75 - 45 - 10) * 10 = 200.
    const float scale = kSorterPageWidth / static_cast<float>(thumbnail.Width());
    const float x =
        (static_cast<float>(point.x()) - static_cast<float>(cell.x()) - static_cast<float>(thumbnail.left)) * scale;
    const float y =
        (static_cast<float>(point.y()) - static_cast<float>(cell.y()) - static_cast<float>(thumbnail.top)) * scale;
    // Points on the cell's margins or outside the page's width and height are refused.
    if (x <= 0.0f || y <= 0.0f || x > kSorterPageWidth || y > static_cast<float>(model->GetPageHeight()))
        return false;
    return ImportDrop(data, UNDOTYPE_PASTE, PointF(x, y), index) >= 0;
}

HRESULT CPageSorterDragDrop::ImportDrop(const QMimeData* data, int undoType, PointF point, int index)
{
    ITempFileManager* manager = Pages().document()->GetTempFileManager();
    CFileConverter files;
    const CSettings* settings = pSettings_G;
    CExternalDataConverter converter(PasteboardUtil::isBoardAttached(),
                                     settings != nullptr ? settings->GetSoundCapabilities() : 0,
                                     settings != nullptr ? settings->GetVideoCapabilities() : 0);
    // The clipboard wrapper over the drag data is freed when the import returns.
    std::unique_ptr<ICrossPlatformClipboard> clipboard(CreateCrossPlatformClipboard(data, manager));
    const HRESULT initialised = converter.InitializeToTempFileManager(manager, clipboard.get(), &files);
    // Sound and video capabilities count as 0 when there are no settings.
    if (FAILED(initialised))
        return initialised;
    return converter.AddExternalDataToSidePageSorter(static_cast<tagUNDOREDOTYPE>(undoType), point, Pages().document(), index);
}

void CPageSorterDragDrop::DragEnter(QDragEnterEvent* event)
{
    const eDragOrigin origin = OriginOf(*event);
    bool offered = false;
    for (const QString& type : RegisteredDragTypes())
        offered = offered || event->mimeData()->hasFormat(type);
    // Qt sends the moves only to a widget that took the entry; the moves
    // then say where a drop is welcome.
    const Qt::DropAction op = draggingEntered(event->mimeData(), event->position(), origin, CopyAskedFor(*event));
    // The entry is accepted even when the pointer is not over a page yet, proposing a copy, so
    // that the later moves can decide where a drop is welcome.
    if (!offered || origin == eDragOrigin::OtherWindow) {
        event->ignore();
        return;
    }
    event->setDropAction(op == Qt::IgnoreAction ? Qt::CopyAction : op);
    event->accept();
}

void CPageSorterDragDrop::DragMove(QDragMoveEvent* event)
{
    const Qt::DropAction op =
        draggingUpdated(event->mimeData(), event->position(), OriginOf(*event), CopyAskedFor(*event));
    // Ignoring a move refuses a drop at this spot only; later moves are asked again.
    if (op == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(op);
    event->accept();
}

void CPageSorterDragDrop::Drop(QDropEvent* event)
{
    const eDragOrigin origin = OriginOf(*event);
    const bool copyAsked = CopyAskedFor(*event);
    // The action is taken before the drop is carried out, so the drop reports what was asked for.
    const Qt::DropAction op = DragOperation(origin, copyAsked);
    if (!performDragOperation(event->mimeData(), event->position(), origin, copyAsked)) {
        event->ignore();
        return;
    }
    event->setDropAction(op);
    event->accept();
}
