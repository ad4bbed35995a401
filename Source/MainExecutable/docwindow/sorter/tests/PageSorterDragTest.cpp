// Dragging pages in the page sorter and dropping content on its thumbnails,
// with the drag events made here as Qt's drag loop would send them: the
// sorter starts a real page drag (its data written by the pasteboard
// bridge), and the test plays the hovering and the drop inside it.
#include "PageSorterFixture.h"

#include "docwindow/sorter/PageSorterFeedbackView.h"
#include "docwindow/PasteboardUtil.h"
#include "pageengine/PasteboardContent.h"
#include "pageview/EventStreamMediation.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMouseEvent>
#include <QUrl>

#include <string>
#include <vector>

namespace {

// Fixture for drag tests. Each test leaves the pasteboard bridge and the global drag source
// cleared for the next test, so no drag state carries over.
class PageSorterDragTest : public PageSorterFixture
{
protected:
    void SetUp() override
    {
        PageSorterFixture::SetUp();
        // The bridge gets the application, with this window as current, before any page drag
        // writes its data through it.
        application.currentWindow = window;
        PasteboardUtil::setApplication(&application, nullptr);
        // One column of five rows, with room below the last page.
        sorter.resize(90, 480);
        // Five pages, with page 2 current.
        MakePages(5, 2);
        // CellCentre counts one row per page. That only holds while each page sits in a row of its
        // own in the single column.
        ASSERT_GE(sorter.numOfRows(), 5);
    }
    void TearDown() override
    {
        // Deletes the bridge and detaches the application, so later tests start without a bridge.
        PasteboardUtil::deleteInstance();
        PasteboardUtil::setApplication(nullptr, nullptr);
        // Clears the global that a test may point at a widget on its own stack, which is gone once
        // that test ends.
        gDraggingSourceWindow = nullptr;
        PageSorterFixture::TearDown();
    }

    // Cells are 90 by 80 in one column. Page 2's centre is (45, 200), and index 5 gives (45, 440),
    // the free room below the last page.
    static QPointF CellCentre(int index) { return QPointF(45, 80 * index + 40); }

    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        // The global point comes from the viewport's mapping. Left is always the button that
        // changed, and `buttons` is what is held.
        QMouseEvent event(type, at, sorter.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(sorter.viewport(), &event);
    }
    // Presses on the page and moves with the button held: the sorter starts
    // its drag, which the runner plays.
    void DragPage(int from, std::function<void(QMimeData*)> during)
    {
        // The runner is called from inside execPageDrag. It is cleared afterwards so a later drag
        // does not replay it.
        sorter.dragRunner = std::move(during);
        Mouse(QEvent::MouseButtonPress, CellCentre(from), Qt::LeftButton);
        // A 30-point move with the button held starts the sorter's drag. The point stays in the
        // same cell: for page 2, 200 goes to 230, inside 160–240.
        Mouse(QEvent::MouseMove, CellCentre(from) + QPointF(0, 30), Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, CellCentre(from) + QPointF(0, 30), Qt::NoButton);
        sorter.dragRunner = nullptr;
    }
    // The answer of a hovering drag: the action when taken, else none.
    Qt::DropAction Hover(const QMimeData* data, QPointF at, bool enter = false,
                         Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A refused enter ends the hover there, and no move is sent.
        if (enter) {
            QDragEnterEvent event(at.toPoint(), actions, data, Qt::LeftButton, modifiers);
            QApplication::sendEvent(sorter.viewport(), &event);
            if (!event.isAccepted())
                return Qt::IgnoreAction;
        }
        QDragMoveEvent event(at.toPoint(), actions, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(sorter.viewport(), &event);
        // The drop action only counts when the move was accepted.
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
    bool Drop(const QMimeData* data, QPointF at, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QDropEvent event(at, actions, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(sorter.viewport(), &event);
        // Acceptance tells whether the sorter took the drop.
        return event.isAccepted();
    }
    // Drags page `from` and drops it at the point.
    void MovePage(int from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The entering hover on the page's own cell must be taken. The hover at the target is not
        // checked, but the drop there must be accepted. Modifiers reach every event, so Control
        // turns the move into a copy.
        DragPage(from, [&](QMimeData* data) {
            EXPECT_NE(Hover(data, CellCentre(from), true, Qt::CopyAction | Qt::MoveAction, modifiers),
                      Qt::IgnoreAction);
            Hover(data, to, false, Qt::CopyAction | Qt::MoveAction, modifiers);
            EXPECT_TRUE(Drop(data, to, Qt::CopyAction | Qt::MoveAction, modifiers));
        });
    }
    int UndoSteps()
    {
        int steps = 0;
        // Counts undo steps, capped at 10 so a history that never empties cannot loop forever. One
        // drag is expected to leave exactly one step.
        while (Undo().CanUndo() && steps < 10) {
            Undo().Undo();
            steps++;
        }
        return steps;
    }
    std::string PngFile(const std::string& name)
    {
        // A red 40 by 30 PNG in the temp folder. A failed save fails the test, but the path is
        // still returned.
        QImage image(QSize(40, 30), QImage::Format_RGB32);
        image.fill(Qt::red);
        const std::string path = temp.File(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    static void PutFiles(QMimeData& data, const std::vector<std::string>& paths)
    {
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
        // File URLs, as a drag from outside the program carries them.
        data.setUrls(urls);
    }
    // The page point a drop at the view point stands for on page `index`.
    PointF PagePoint(int index, QPointF at)
    {
        // Page `index` occupies rows 80·index to 80·index+80 of the single column.
        const QRect cell(0, 80 * index, 90, 80);
        const CRect thumbnail =
            PageModel(index).Pictures().Get80x60ThumbnailRect(CRect(0, 0, cell.width(), cell.height()));
        // Thumbnail units are scaled to a page 800 wide. For a thumbnail 80 wide the scale is 10,
        // so a point 40 right of its left edge maps to x 400.
        const float scale = 800.0f / static_cast<float>(thumbnail.Width());
        return PointF((static_cast<float>(at.x()) - cell.x() - thumbnail.left) * scale,
                      (static_cast<float>(at.y()) - cell.y() - thumbnail.top) * scale);
    }
    // A picture file from outside the program dropped at the point: taken
    // as a copy while it hovers; whether the drop was taken.
    bool DropPicture(const std::string& name, QPointF at)
    {
        QMimeData data;
        PutFiles(data, {PngFile(name)});
        // Files from outside are answered with a copy, never a move.
        EXPECT_EQ(Hover(&data, at, true), Qt::CopyAction);
        return Drop(&data, at);
    }
    QPointF ThumbnailPoint(int index, float fx, float fy)
    {
        const CRect thumbnail = PageModel(index).Pictures().Get80x60ThumbnailRect(CRect(0, 0, 90, 80));
        // Fractions of the thumbnail, shifted to the page's row. (0.5, 0.5) is the thumbnail's
        // centre.
        return QPointF(thumbnail.left + fx * thumbnail.Width(), 80 * index + thumbnail.top + fy * thumbnail.Height());
    }
};

TEST_F(PageSorterDragTest, APageDraggedToTheFirstCellMovesThereInOneUndoStep)
{
    // Page 2 moves to the top. The marker and the drag source are gone once the drag ends, and a
    // single undo step restores the order.
    MovePage(2, CellCentre(0));
    EXPECT_EQ(Names(), (std::vector<std::string>{"P2", "P0", "P1", "P3", "P4"}));
    EXPECT_EQ(sorter.dragDrop().feedbackView(), nullptr);
    EXPECT_EQ(gDraggingSourceWindow, nullptr);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P1", "P2", "P3", "P4"}));
}

TEST_F(PageSorterDragTest, APageDraggedPastTheEndMovesLast)
{
    // Cell 5 lies below the last page, so the page goes to the end.
    MovePage(2, CellCentre(5));
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P1", "P3", "P4", "P2"}));
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(PageSorterDragTest, DroppingOnItsOwnCellOrTheNextChangesNothing)
{
    // Dropping before its own cell or before the next page leaves page 2 where it is. No marker
    // shows, the drop is still taken, and nothing enters the undo history.
    for (int target : {2, 3}) {
        SCOPED_TRACE(target);
        DragPage(2, [&](QMimeData* data) {
            Hover(data, CellCentre(2), true);
            Hover(data, CellCentre(target));
            EXPECT_EQ(sorter.dragDrop().feedbackView(), nullptr);
            EXPECT_TRUE(Drop(data, CellCentre(target)));
        });
        EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P1", "P2", "P3", "P4"}));
        EXPECT_FALSE(Undo().CanUndo());
    }
}

TEST_F(PageSorterDragTest, ACopyInsertsTheDraggedPageAtThePlace)
{
    // An empty current page would give way to the copy.
    AddShape(2);
    Undo().EmptyUndoRedoHistory();
    // With Control the drop copies, and the copy lands before P4 at cell 4.
    MovePage(2, CellCentre(4), Qt::ControlModifier);
    ASSERT_EQ(Count(), 6);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P1", "P2", "P3", "P2", "P4"}));
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Count(), 5);
}

TEST_F(PageSorterDragTest, TheMarkerShowsWhereThePageWouldLand)
{
    // One hover position and the marker expected there: its kind, its frame in the viewport, and
    // one pixel row that must be blue and one that must not.
    struct tagMARKER
    {
        int cell;
        unsigned kind;
        QRect frame;
        int barY; // a row of the marker painted blue in its middle
        int clearY; // a row left clear in its middle
    };
    const tagMARKER cases[] = {
        {0, PageSorterFeedbackView::kColumnTop, QRect(5, 0, 80, 6), 1, 4},
        {4, PageSorterFeedbackView::kBetweenPages, QRect(5, 317, 80, 9), 4, 1},
        {5, PageSorterFeedbackView::kAfterLast, QRect(5, 400, 80, 6), 4, 1},
    };
    DragPage(2, [&](QMimeData* data) {
        Hover(data, CellCentre(2), true);
        for (const tagMARKER& row : cases) {
            SCOPED_TRACE(row.cell);
            // Every marker position answers a move, since the page comes from this sorter.
            EXPECT_EQ(Hover(data, CellCentre(row.cell)), Qt::MoveAction);
            PageSorterFeedbackView* marker = sorter.dragDrop().feedbackView();
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->feedbackType(), row.kind);
            EXPECT_EQ(marker->geometry(), row.frame);
            const QImage picture = marker->grab().toImage();
            // 0xFF0000FF is opaque pure blue as a QRgb.
            EXPECT_EQ(picture.pixel(40, row.barY), 0xFF0000FFu);
            EXPECT_NE(picture.pixel(40, row.clearY), 0xFF0000FFu);
        }
        // Leaving the viewport removes the marker. The runner returns without a drop, so no page
        // moves.
        QDragLeaveEvent leave;
        QApplication::sendEvent(sorter.viewport(), &leave);
        EXPECT_EQ(sorter.dragDrop().feedbackView(), nullptr);
    });
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P1", "P2", "P3", "P4"}));
}

TEST_F(PageSorterDragTest, APictureDroppedOnAThumbnailLandsAtTheMappedPoint)
{
    // The centre of page 1's thumbnail.
    const QPointF at = ThumbnailPoint(1, 0.5f, 0.5f);
    ASSERT_TRUE(DropPicture("photo.png", at));
    ASSERT_EQ(PageModel(1).GetForegroundAnnotationCount(), 1u);
    const PointF expected = PagePoint(1, at);
    float left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(PageModel(1).GetForegroundAnnotationByIndex(0)->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    // Its top-left corner at the point, moved by the import's paste offset.
    EXPECT_GE(left, expected.X);
    // The corner may sit up to 16 units past the mapped point.
    EXPECT_LE(left, expected.X + 16.0f);
    EXPECT_GE(top, expected.Y);
    EXPECT_LE(top, expected.Y + 16.0f);
    // Only the page under the point receives the picture.
    EXPECT_EQ(PageModel(0).GetForegroundAnnotationCount(), 0u);
}

TEST_F(PageSorterDragTest, APictureOnAThumbnailsMarginIsRefused)
{
    QMimeData data;
    PutFiles(data, {PngFile("photo.png")});
    // (1, 81) is inside page 1's cell but outside its thumbnail. The drop is refused even with no
    // hover first.
    const QPointF margin(1, 80 * 1 + 1);
    EXPECT_FALSE(Drop(&data, margin));
    EXPECT_EQ(PageModel(1).GetForegroundAnnotationCount(), 0u);
}

TEST_F(PageSorterDragTest, APageFromAnotherWindowIsRefused)
{
    QWidget other;
    QMimeData data;
    data.setData(QLatin1String(kOrvelPageMimeType), "<svg/>");
    // Page data whose drag source is another window. Enter, move and drop are all refused, and the
    // document is untouched.
    gDraggingSourceWindow = &other;
    EXPECT_EQ(Hover(&data, CellCentre(1), true), Qt::IgnoreAction);
    EXPECT_EQ(Hover(&data, CellCentre(1)), Qt::IgnoreAction);
    EXPECT_FALSE(Drop(&data, CellCentre(1)));
    EXPECT_EQ(Count(), 5);
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(PageSorterDragTest, OutsideContentAfterAnEarlierDragElsewhereIsTaken)
{
    // A page drag in another sorter of the program ends first.
    CTestPageSorter elsewhere;
    elsewhere.resize(90, 480);
    elsewhere.OnDocumentChanged(document);
    elsewhere.dragDrop().startPageDrag();
    EXPECT_EQ(elsewhere.dragsStarted, 1);
    // The ended drag leaves no drag source behind, so the outside picture that follows is judged
    // on its own.
    EXPECT_EQ(gDraggingSourceWindow, nullptr);

    EXPECT_TRUE(DropPicture("later.png", ThumbnailPoint(3, 0.4f, 0.4f)));
    EXPECT_EQ(PageModel(3).GetForegroundAnnotationCount(), 1u);
}

} // namespace
