// The document window as a user meets it: the page view beside the side
// panel, the divider that slides to each tab's width and snaps to the widths
// a tab accepts, the panel kept as wide when the window is resized, the
// swap of the panel's side, and the board service told of the window.
#include "DocumentWindowFixture.h"

#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/SidePanelWidths.h"

#include "annotations/TextHelper.h"
#include "libVantricaDocument/INotePageController.h"
#include "pageengine/WhiteboardPageUtilities.h"
#include "pageview/PageParent.h"
#include "pageview/RichEditSession.h"

#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

class DocumentWindowTest : public DocumentWindowFixture
{
protected:
    static CVantricaSplitterHandle* Divider(CDocumentWindow* window)
    {
        // With two panes the one divider between them is handle 1; the cast relies on the split
        // view creating its handles as CVantricaSplitterHandle.
        return static_cast<CVantricaSplitterHandle*>(window->splitView()->handle(1));
    }
    // The panel's content width a divider position leaves on the right.
    static int ContentWidth(CDocumentWindow* window)
    {
        // The panel's width minus this value is the tab bar and frame around the page, which the
        // snapping tests call chrome.
        return window->dockedWnd()->currentWidget()->width();
    }
    // The slide record returned by splitAnimation() is static and shared by every window, so this
    // reports a slide in progress in any window, not only the one under test.
    static bool Sliding() { return CSidePanelDivider::splitAnimation().currentTimer != nullptr; }
};

// A first window with no stored preferences: the page view is pane 0, the panel is pane 1, and the
// page sorter is selected.
TEST_F(DocumentWindowTest, ShowsThePageViewBesideThePanelWithItsStoredWidths)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CVantricaSplitView* split = window->splitView();
    ASSERT_EQ(split->count(), 2);
    EXPECT_EQ(split->widget(0), window->whiteboardScrollView());
    EXPECT_EQ(split->widget(1), window->dockedWnd());
    EXPECT_TRUE(window->getWhiteboardView()->isVisible());
    EXPECT_TRUE(window->dockedWnd()->isVisible());
    // sideWindowPosition() is true while the panel is on the right and false when it is on the
    // left, as the stored-side tests below show.
    EXPECT_TRUE(window->divider().sideWindowPosition());

    CDockedWnd* panel = window->dockedWnd();
    // Four tabs, where index 3 is the side-swap control rather than a page; clicking it swaps the
    // panel's side, as the click test further down shows.
    EXPECT_EQ(panel->count(), 4);
    EXPECT_EQ(panel->currentIndex(), CDockedWnd::kPageSorterTab);
    EXPECT_EQ(panel->tabPosition(), QTabWidget::East);
    EXPECT_EQ(panel->widget(3)->objectName(), QStringLiteral("toggleSide"));
    // The defaults of a first window.
    EXPECT_FLOAT_EQ(panel->getWidthForTab(0), 148.0f);
    // The gallery and attachments tabs both start at 258, and the sorter starts at 148.
    EXPECT_FLOAT_EQ(panel->getWidthForTab(1), 258.0f);
    EXPECT_FLOAT_EQ(panel->getWidthForTab(2), 258.0f);
    // The panel opens at the width of its selected tab, the sorter's 148.
    EXPECT_EQ(panel->width(), 148);
    // 481 is also the default height that StoreDocSettings writes when none is given.
    EXPECT_EQ(window->height(), 481);
}

// The test drives the slide by hand instead of waiting on the timer, so each width it checks comes
// after a known number of ticks.
TEST_F(DocumentWindowTest, TheSlideToALargerTabWidthTakesFiveEasedSteps)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CDockedWnd* panel = window->dockedWnd();
    const float start = window->divider().panelWidth();
    // The gallery's recorded width is set 100 above the current width, so the slide has exactly
    // 100 to cover.
    panel->setWidth(start + 100.0f, CDockedWnd::kGalleryTab);

    // A call with a tab index only starts the 50 ms timer and leaves the width at start. Calls
    // with -1 then act as timer ticks that each move one step.
    window->divider().resizeSplitviewForTab(CDockedWnd::kGalleryTab);
    ASSERT_TRUE(Sliding());
    EXPECT_EQ(CSidePanelDivider::splitAnimation().currentTimer->interval(), 50);
    EXPECT_FLOAT_EQ(window->divider().panelWidth(), start);

    // The steps add up to 100: three capped steps of 25, then 21.25 of the 25 that remain, then
    // the last 3.75 that lands exactly on the target.
    const float steps[] = {25.0f, 25.0f, 25.0f, 21.25f, 3.75f};
    float expected = start;
    for (const float step : steps)
    {
        ASSERT_TRUE(Sliding());
        // -1 stands for a tick of the running slide, not for a tab.
        window->divider().resizeSplitviewForTab(-1);
        expected += step;
        EXPECT_FLOAT_EQ(window->divider().panelWidth(), expected);
    }
    // Reaching the target stops and clears the timer, and the panel ends at start + 100 in whole
    // points.
    EXPECT_FALSE(Sliding());
    EXPECT_EQ(panel->width(), static_cast<int>(start) + 100);
    // A step without a slide does nothing.
    window->divider().resizeSplitviewForTab(-1);
    // With no slide running, a tick leaves the width as it is.
    EXPECT_EQ(panel->width(), static_cast<int>(start) + 100);
}

// This test lets the real timer run: selecting the attachments tab starts a slide to its recorded
// width of 258, and selecting the sorter slides back to 148.
TEST_F(DocumentWindowTest, SelectingATabSlidesOnTheTimerToItsWidth)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CDockedWnd* panel = window->dockedWnd();
    panel->selectTabViewItem(CDockedWnd::kAttachmentsTab);
    ASSERT_TRUE(Sliding());
    // Polls in 20 ms waits for up to 3 s until the timer has been cleared.
    for (int waited = 0; Sliding() && waited < 3000; waited += 20)
        QTest::qWait(20);
    EXPECT_FALSE(Sliding());
    EXPECT_EQ(panel->width(), 258);
    EXPECT_FLOAT_EQ(panel->getWidthForTab(CDockedWnd::kAttachmentsTab), 258.0f);

    // Back to the page sorter, shrinking.
    panel->selectTabViewItem(CDockedWnd::kPageSorterTab);
    for (int waited = 0; Sliding() && waited < 3000; waited += 20)
        QTest::qWait(20);
    EXPECT_EQ(panel->width(), 148);
}

// The gallery's recorded width is made equal to the current width, so the offset is 0.
TEST_F(DocumentWindowTest, AnOffsetOfZeroStartsNoSlide)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->dockedWnd()->setWidth(window->divider().panelWidth(), CDockedWnd::kGalleryTab);
    window->divider().resizeSplitviewForTab(CDockedWnd::kGalleryTab);
    // A zero offset starts no timer, and the panel keeps its 148.
    EXPECT_FALSE(Sliding());
    EXPECT_EQ(window->dockedWnd()->width(), 148);
}

// The two windows share the one static slide record, so a slide in one can be cut off by the
// other.
TEST_F(DocumentWindowTest, ATabSwitchInAnotherWindowStopsTheSlideWhereItStands)
{
    CDocumentWindow* first = OpenWindow();
    CDocumentWindow* second = OpenWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // 148 to 248 is an offset of 100. The two ticks below each move 25, so the first window stands
    // at 198.
    first->dockedWnd()->setWidth(248.0f, CDockedWnd::kGalleryTab);
    first->divider().resizeSplitviewForTab(CDockedWnd::kGalleryTab);
    first->divider().resizeSplitviewForTab(-1);
    first->divider().resizeSplitviewForTab(-1);
    ASSERT_FLOAT_EQ(first->divider().panelWidth(), 198.0f);

    second->dockedWnd()->selectTabViewItem(CDockedWnd::kGalleryTab);
    // Selecting a tab in the second window makes that window the owner of the shared slide.
    EXPECT_EQ(CSidePanelDivider::splitAnimation().window, second);
    // The second window's sorter width equals its current 148, so this call starts no slide. The
    // first window's slide is not resumed either.
    second->divider().resizeSplitviewForTab(CDockedWnd::kPageSorterTab);
    EXPECT_FALSE(Sliding());
    // 120 ms is more than two 50 ms ticks, yet the first window stays at 198.
    QTest::qWait(120);
    EXPECT_EQ(first->dockedWnd()->width(), 198);
}

// Drags of the divider land on the widths the selected tab accepts.
TEST_F(DocumentWindowTest, TheDividerSnapsToWholeSorterColumnsAndTheGalleryMinimum)
{
    // Each case drags the divider so the panel's content would get exactly the requested width,
    // then checks the width the panel actually takes.
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CDockedWnd* panel = window->dockedWnd();
    CVantricaSplitView* split = window->splitView();
    // These four values turn a content width into a divider position: the split view's width minus
    // the content, the panel's extra width and the handle.
    const int bounds = split->width();
    const int divider = split->handleWidth();
    const int chrome = panel->width() - ContentWidth(window);
    const int scroller = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);

    // One drag case: the content width asked for and the content width expected after snapping.
    struct tagCASE
    {
        int requested;
        int snapped;
    };
    // The content width asked for, and the columns it snaps to.
    const tagCASE sorter[] = {{100, 90}, {134, 90}, {135, 180}, {226, 270}, {300, 270}, {44, 0}, {0, 0}};
    // Sorter widths round to the nearest whole multiple of 90, with a half rounding up. For
    // example, 134 is 1.49 columns and gives 90, 135 gives 180, 226 gives 270, and 44 gives 0.
    for (const tagCASE& c : sorter)
    {
        // The sorter's panel is wider than its columns by the chrome, a scroll bar's width and 2
        // more points.
        const int extra = chrome + scroller + 2;
        // Placing the divider at bounds - requested - extra - divider leaves exactly requested +
        // extra to the right of the handle.
        Divider(window)->dragTo(bounds - c.requested - extra - divider);
        EXPECT_EQ(panel->width(), c.snapped + extra) << "sorter, asked " << c.requested;
    }

    // The switch to the gallery starts a slide, and the 400 ms wait lets it finish before the
    // drags.
    panel->selectTabViewItem(CDockedWnd::kGalleryTab);
    QTest::qWait(400);
    // The gallery raises any width below its minimum of 248 to 248 and keeps larger widths as
    // asked.
    const tagCASE gallery[] = {{100, 248}, {247, 248}, {248, 248}, {300, 300}, {421, 421}};
    for (const tagCASE& c : gallery)
    {
        // The gallery's drags allow only for the chrome, with no scroll bar and no extra 2 points.
        Divider(window)->dragTo(bounds - c.requested - chrome - divider);
        EXPECT_EQ(panel->width(), c.snapped + chrome) << "gallery, asked " << c.requested;
        EXPECT_EQ(ContentWidth(window), c.snapped);
    }
    // The user's width is the gallery's, whole points in the record.
    EXPECT_FLOAT_EQ(panel->getWidthForTab(CDockedWnd::kGalleryTab), static_cast<float>(421 + chrome));
}

// A real mouse drag goes through the handle's event handling to the same sorter snapping that
// dragTo uses.
TEST_F(DocumentWindowTest, DraggingTheDividerWithTheMouseLandsOnWholeColumns)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CDockedWnd* panel = window->dockedWnd();
    const int chrome = panel->width() - ContentWidth(window);
    const int extra = chrome + window->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    const int before = panel->width();
    // In the window's coordinates: the divider moves under the mouse.
    const QPoint grip = Divider(window)->mapTo(window, Divider(window)->rect().center());
    // 100 points to the left asks for 100 more points of content.
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(window->windowHandle(), grip - QPoint(60, 0));
    QTest::mouseMove(window->windowHandle(), grip - QPoint(100, 0));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, grip - QPoint(100, 0));
    // The content width asked for is the current content width plus the 100 points dragged.
    const float asked = static_cast<float>(before - extra + 100);
    EXPECT_EQ(panel->width(), static_cast<int>(SidePanelWidths::SnapPageSorterWidth(asked)) + extra);
    // Whatever the start, the content ends on a whole number of 90-point columns.
    EXPECT_EQ((panel->width() - extra) % 90, 0);
    // The sorter records the full panel width, including the extra, as its width.
    EXPECT_FLOAT_EQ(panel->getWidthForTab(CDockedWnd::kPageSorterTab), static_cast<float>(panel->width()));
}

// Each resize changes both dimensions, and the panel must keep its width and its distance from the
// split view's right edge.
TEST_F(DocumentWindowTest, ResizingTheWindowKeepsThePanelWidth)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CDockedWnd* panel = window->dockedWnd();
    const int width = panel->width();
    // The gap between the panel's right edge and the split view's right edge.
    const int right = window->splitView()->width() - panel->geometry().right();
    // The sequence grows the window, then shrinks it by more than it grew, then grows it again.
    for (const int grow : {150, -200, 60})
    {
        window->resize(window->width() + grow, window->height() + 20);
        EXPECT_EQ(panel->width(), width);
        // On the right the panel moves with the window's right edge.
        EXPECT_EQ(window->splitView()->width() - panel->geometry().right(), right);
    }
    // Resizing leaves the sorter's recorded width as it was.
    EXPECT_FLOAT_EQ(panel->getWidthForTab(CDockedWnd::kPageSorterTab), static_cast<float>(width));
}

TEST_F(DocumentWindowTest, AStoredLeftSideEndsWithThePanelFirstAndTabsOnTheWest)
{
    // The preferences are written before the window opens, so the new window reads them.
    StoreDocSettings(true);
    CMacOSXVantricaDocument* document = nullptr;
    CDocumentWindow* window = OpenWindow(&document);
    ASSERT_NE(window, nullptr);
    // false means the panel is on the left, which puts it at pane 0 with its tabs on the west
    // side.
    EXPECT_FALSE(window->divider().sideWindowPosition());
    EXPECT_EQ(window->splitView()->widget(0), window->dockedWnd());
    EXPECT_EQ(window->dockedWnd()->tabPosition(), QTabWidget::West);
    EXPECT_TRUE(document->GetDocSettings()->m_bSideWindowOnLeft);
    EXPECT_EQ(window->dockedWnd()->currentIndex(), CDockedWnd::kPageSorterTab);
    // The side setting does not change the selected tab or its 148 width.
    EXPECT_EQ(window->dockedWnd()->width(), 148);
}

TEST_F(DocumentWindowTest, AStoredRightSideStaysOnTheRight)
{
    // A stored right side gives the same layout as a first window.
    StoreDocSettings(false);
    CMacOSXVantricaDocument* document = nullptr;
    CDocumentWindow* window = OpenWindow(&document);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->divider().sideWindowPosition());
    EXPECT_EQ(window->splitView()->widget(1), window->dockedWnd());
    EXPECT_EQ(window->dockedWnd()->tabPosition(), QTabWidget::East);
    EXPECT_FALSE(document->GetDocSettings()->m_bSideWindowOnLeft);
}

// Each swap reorders the panes, moves the tab bar and saves the side into the document's settings.
// The panel's width survives both swaps.
TEST_F(DocumentWindowTest, TwoSwapsRestoreOrderTabSideAndSetting)
{
    CMacOSXVantricaDocument* document = nullptr;
    CDocumentWindow* window = OpenWindow(&document);
    ASSERT_NE(window, nullptr);
    CDockedWnd* panel = window->dockedWnd();
    const int panelWidth = panel->width();

    window->toggleSideWindowPosition();
    EXPECT_EQ(window->splitView()->widget(0), panel);
    EXPECT_EQ(panel->tabPosition(), QTabWidget::West);
    EXPECT_TRUE(document->GetDocSettings()->m_bSideWindowOnLeft);
    EXPECT_EQ(panel->width(), panelWidth);
    // On the left the panel starts at the split view's left edge.
    EXPECT_EQ(panel->geometry().x(), 0);

    window->toggleSideWindowPosition();
    EXPECT_EQ(window->splitView()->widget(0), window->whiteboardScrollView());
    EXPECT_EQ(window->splitView()->widget(1), panel);
    EXPECT_EQ(panel->tabPosition(), QTabWidget::East);
    EXPECT_FALSE(document->GetDocSettings()->m_bSideWindowOnLeft);
    EXPECT_EQ(panel->width(), panelWidth);
}

// Clicking the swap tab at index 3 swaps the side but does not select it, so the gallery tab stays
// current.
TEST_F(DocumentWindowTest, ClickingTheSideSwapTabSwapsAndKeepsTheTabShown)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CDockedWnd* panel = window->dockedWnd();
    panel->setCurrentIndex(CDockedWnd::kGalleryTab);
    QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(3).center());
    EXPECT_FALSE(window->divider().sideWindowPosition());
    EXPECT_EQ(panel->currentIndex(), CDockedWnd::kGalleryTab);
    QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(3).center());
    EXPECT_TRUE(window->divider().sideWindowPosition());
    EXPECT_EQ(panel->currentIndex(), CDockedWnd::kGalleryTab);
}

// The window is first placed 300 points in from the screen's left, and then given a stored width
// of the screen's width less 100.
TEST_F(DocumentWindowTest, AStoredWidthPastTheScreenMovesTheWindowLeft)
{
    CMacOSXVantricaDocument* document = nullptr;
    CDocumentWindow* window = OpenWindow(&document);
    ASSERT_NE(window, nullptr);
    const QRect screen = window->screen()->geometry();
    window->move(screen.x() + 300, screen.y() + 40);
    QTest::qWait(10);
    const QRect before = window->geometry();
    // For example, on a screen at x 0 that is 1920 wide with the window at x 300, the width is
    // 1820, the overflow is 200, and the window moves to x 100.
    const int width = screen.width() - 100;
    document->GetDocSettings()->m_windowSize = QSizeF(width, 400);
    // ResetDocumentWindow applies the stored size and shifts the window left only by the amount
    // that would pass the screen's right edge, leaving y unchanged.
    window->ResetDocumentWindow();
    const int overflow = before.x() + width - (screen.x() + screen.width());
    ASSERT_GT(overflow, 0);
    EXPECT_EQ(window->geometry().x(), before.x() - overflow);
    EXPECT_EQ(window->geometry().y(), before.y());
    EXPECT_EQ(window->width(), width);
    EXPECT_EQ(window->height(), 400);

    // A width that fits leaves the window where it is.
    window->move(screen.x() + 10, screen.y() + 40);
    // The short wait lets the move reach the window before its geometry is read.
    QTest::qWait(10);
    const QRect fitting = window->geometry();
    // A 300-wide window at x 10 fits on the screen, so x is not changed.
    document->GetDocSettings()->m_windowSize = QSizeF(300, 300);
    window->ResetDocumentWindow();
    EXPECT_EQ(window->geometry().x(), fitting.x());
}

TEST_F(DocumentWindowTest, StartingSideBySideShowsNoScrollBars)
{
    // The setting is read when the window opens, so it is set before opening.
    appSettings.m_bStartInDualPage = true;
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->whiteboardScrollView()->hasHorizontalScroller());
    EXPECT_FALSE(window->whiteboardScrollView()->hasVerticalScroller());
}

TEST_F(DocumentWindowTest, ScrollBarsShowOnASinglePage)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->whiteboardScrollView()->hasHorizontalScroller());
    EXPECT_TRUE(window->whiteboardScrollView()->hasVerticalScroller());
}

// An unedited document closes with its window and raises no alert, so the controller holds no
// documents afterwards.
TEST_F(DocumentWindowTest, ClosingTheWindowClosesAnUneditedDocument)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(controller->documents().size(), 1u);
    window->close();
    EXPECT_TRUE(controller->documents().empty());
    EXPECT_TRUE(prompts.alerts.empty());
}

// ------------------------------------------------------------ board service

TEST_F(DocumentWindowTest, TheFirstActivationRegistersTheWindowOnceWithItsFrame)
{
    // The window is built straight from the services with no document or page view, so the board
    // has no view to route events to.
    CDocumentWindow bare(services);
    // The frame is x 30, y 40, 300 by 200. The service receives it with y first, as in "attach
    // 40,30,300,200".
    bare.setGeometry(30, 40, 300, 200);
    board.log.clear();
    // Two activations give one attach and two resets of the mediator, each of which logs a
    // handler, a focus flag and the board events request.
    bare.BecomesActiveWindow();
    bare.BecomesActiveWindow();
    // Each reset of the mediator asks for the system's mouse events.
    const std::vector<std::string> expected = {"attach 40,30,300,200", "handler none",
                                               "focus 1",
                                               "mouse events 1 board -1",
                                               "handler none",
                                               "focus 1",
                                               "mouse events 1 board -1"};
    EXPECT_EQ(board.log, expected);
    EXPECT_EQ(application.currentWindow, &bare);
}

// A window shown through the controller has a page view, so activations pass that view as the
// event handler.
TEST_F(DocumentWindowTest, ActivationRoutesBoardEventsToThePageView)
{
    // Showing the window made it the active one already.
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->BecomesActiveWindow();
    window->BecomesActiveWindow();
    // Each activation ends with these three entries, and the first activation also attached the
    // window.
    const std::vector<std::string> again = {"handler view", "focus 1", "mouse events 1 board -1"};
    ASSERT_GE(board.log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(board.log.end() - 3, board.log.end()), again);
    // No activation attaches the window a second time.
    EXPECT_EQ(std::count_if(board.log.begin(), board.log.end(),
                            [](const std::string& line) { return line.rfind("attach", 0) == 0; }),
              1);
    EXPECT_EQ(board.handler, window->getWhiteboardView());
    EXPECT_EQ(application.currentWindow, window);
    EXPECT_TRUE(window->getWhiteboardView()->hasFocus());

    // The view's own rectangle on the screen, y first.
    ASSERT_FALSE(board.moved.empty());
    // The rectangle reported through board.moved is the page view's own, in global coordinates,
    // with y before x.
    const QPoint origin = window->getWhiteboardView()->mapToGlobal(QPoint(0, 0));
    const std::array<float, 4> moved = board.moved.back();
    EXPECT_FLOAT_EQ(moved[0], static_cast<float>(origin.y()));
    EXPECT_FLOAT_EQ(moved[1], static_cast<float>(origin.x()));
    EXPECT_FLOAT_EQ(moved[2], static_cast<float>(window->getWhiteboardView()->width()));
    EXPECT_FLOAT_EQ(moved[3], static_cast<float>(window->getWhiteboardView()->height()));
}

// Resigning reports focus 0 and makes the same board events request an activation makes, without
// attaching or changing the handler.
TEST_F(DocumentWindowTest, ResigningTellsTheServiceAndDropsTheFocusFlag)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->BecomesActiveWindow();
    board.log.clear();
    window->ResignsActiveWindow();
    const std::vector<std::string> expected = {"focus 0", "mouse events 1 board -1"};
    EXPECT_EQ(board.log, expected);
    EXPECT_FALSE(window->getWhiteboardView()->hasFocus());
}

// A text annotation is placed on the page, a double-click opens it for editing, and resigning the
// window must end that edit.
TEST_F(DocumentWindowTest, ResigningEndsAnOpenTextEdit)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CWhiteboardView* view = window->getWhiteboardView();
    IWhiteboardPage3* page = view->currentPage();
    ASSERT_NE(page, nullptr);
    // The engine's single page also serves its layers; its note page takes the text.
    auto* utilities = dynamic_cast<IWhiteboardPageUtilities*>(page);
    ASSERT_NE(utilities, nullptr);
    INotePageController* notes = utilities->GetNotePageController();
    ASSERT_NE(notes, nullptr);
    CComPtr<IAnnotation4Base> text;
    // The annotation is made 300 by 100 with a 24-point font.
    ASSERT_EQ(CTextHelper::CreateTextAnnotation(CAtlString(u"Edited words"),
                                                CFontInfo(CAtlString(u"Liberation Sans"), 0, 24.0f, false, false,
                                                          false, 0),
                                                nullptr, 300.0f, 100.0f, false, text),
              S_OK);
    float left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(text->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    // The annotation is moved so its top left sits at document point 100,100 while it keeps its
    // own width and height.
    ASSERT_EQ(text->put_RawPosition(100.0f, 100.0f, 100.0f + (right - left), 100.0f + (bottom - top)), S_OK);
    // The annotation goes into the master list and then onto the top of the foreground.
    ASSERT_EQ(notes->AddToForeground(notes->AddToMasterList(text), kTopOfPage), S_OK);

    window->BecomesActiveWindow();
    // The page takes points of the view.
    const CPoint inside = view->viewGeometry().pageGeometry().ConvertDocumentCoordinatesToDevicePt(110.0f, 110.0f);
    // Document point 110,110 lies 10 points inside the annotation's top left corner, and it is
    // turned into view pixels because the page takes view points.
    ASSERT_EQ(page->OnDoubleClick(tagPOINT{inside.x, inside.y}), S_OK);
    ASSERT_TRUE(page->IsCurrentlyTextEditing());
    // The page parent holds the rich-edit session while the edit is open, and its host view is
    // shown.
    CRichEditWrapper* session = view->adaptors().pageParent()->editingSession();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->control(), nullptr);
    EXPECT_TRUE(session->hostView()->isVisible());

    // Resigning ends the edit and drops the session.
    window->ResignsActiveWindow();
    EXPECT_FALSE(page->IsCurrentlyTextEditing());
    // The session went with the edit.
    EXPECT_EQ(view->adaptors().pageParent()->editingSession(), nullptr);
}

TEST_F(DocumentWindowTest, MovingThePageViewTellsTheService)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    board.moved.clear();
    // The swap moves the page view to the right side of the window, and the service is sent its
    // new x.
    window->toggleSideWindowPosition();
    ASSERT_FALSE(board.moved.empty());
    const QPoint origin = window->getWhiteboardView()->mapToGlobal(QPoint(0, 0));
    EXPECT_FLOAT_EQ(board.moved.back()[1], static_cast<float>(origin.x()));
}

TEST_F(DocumentWindowTest, ClosingDetachesAndLeavesNoCurrentWindow)
{
    CMacOSXVantricaDocument* document = nullptr;
    CDocumentWindow* window = OpenWindow(&document);
    ASSERT_NE(window, nullptr);
    window->BecomesActiveWindow();
    ASSERT_EQ(application.currentWindow, window);
    board.log.clear();
    // The document is closed directly instead of through the window.
    document->close();
    // Pending deferred deletions run here, so any teardown the close queued happens before the log
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::vector<std::string> expected = {"detach", "handler none"};
    EXPECT_EQ(board.log, expected);
    // After the close no window is current and the board has no handler.
    EXPECT_EQ(application.currentWindow, nullptr);
    EXPECT_EQ(board.handler, nullptr);
}

// ------------------------------------------------------------- full screen

TEST_F(DocumentWindowTest, TheScrollViewGoesToFullScreenAndComesBack)
{
    // Detaching hands out the scroll view for full screen and fills its pane with another widget
    // of the same width, so the split view keeps two panes.
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    WBScrollView* scroll = window->whiteboardScrollView();
    const int width = scroll->width();
    EXPECT_EQ(window->detachWhiteboardScrollView(), scroll);
    EXPECT_NE(window->splitView()->widget(0), scroll);
    EXPECT_EQ(window->splitView()->widget(0)->width(), width);
    EXPECT_EQ(window->splitView()->count(), 2);

    // Reattaching puts the scroll view back in pane 0 at its earlier width.
    window->detachWhiteboardScrollViewFromOtherViewAndReattach();
    EXPECT_EQ(window->splitView()->widget(0), scroll);
    EXPECT_EQ(scroll->width(), width);
}

TEST_F(DocumentWindowTest, TheBareFullScreenWindowIgnoresEveryPaneMessage)
{
    // Without a document, each pane call returns without effect, and constrainSplitPosition
    // returns the proposed position unchanged.
    CDocumentWindow window(services);
    window.resize(300, 200);
    window.toggleSideWindowPosition();
    window.divider().resizeSplitviewForTab(1);
    window.divider().resizeSplitFrameByOffset(10.0f);
    EXPECT_FLOAT_EQ(window.constrainSplitPosition(42.0f, 0), 42.0f);
    window.ResetDocumentWindow();
    window.redrawDockedWnd(true);
    window.OnPageSizeChanged();
    window.RedrawPage(CRect(0, 0, 5, 5));
    EXPECT_EQ(window.GetWhiteboardView(), nullptr);
    EXPECT_EQ(window.GetDocument(), nullptr);
    EXPECT_EQ(window.detachWhiteboardScrollView(), nullptr);
    board.log.clear();
    window.BecomesActiveWindow();
    // Activation still attaches the window to the service even without a page view.
    EXPECT_EQ(board.log.front().rfind("attach ", 0), 0u);
    EXPECT_FALSE(Sliding());
}

} // namespace
