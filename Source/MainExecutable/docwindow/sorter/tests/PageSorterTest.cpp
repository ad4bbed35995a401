// The page sorter as a widget over a real document: keys, clicks, its
// menus and their validation, what it draws, and its place in the window.
#include "PageSorterFixture.h"

#include "docwindow/sorter/PageSorterPainter.h"
#include "controls/RightClickButton.h"

#include <QKeyEvent>
#include <QMenu>
#include <QTest>

#include <cstdlib>

namespace {

// Fixture that sends keys to the sorter widget itself and grabs what its viewport paints.
class PageSorterTest : public PageSorterFixture
{
protected:
    void SendKey(int key, bool autoRepeat = false, const QString& text = QString())
    {
        // `autoRepeat` marks the press as a held key's repeat.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
        QApplication::sendEvent(&sorter, &event);
    }
    QImage Picture() { return sorter.viewport()->grab().toImage(); }
};

// ------------------------------------------------------------------- keys

TEST_F(PageSorterTest, KeysMoveThroughThePages)
{
    const struct
    {
        int key;
        const char* text;
        int current;
    } cases[] = {
        {Qt::Key_Space, " ", 2}, {Qt::Key_PageDown, "", 2}, {Qt::Key_Right, "", 2},
        {Qt::Key_Down, "", 2},   {Qt::Key_PageUp, "", 0},   {Qt::Key_Left, "", 0},
        {Qt::Key_Up, "", 0},     {Qt::Key_Home, "", 0},     {Qt::Key_End, "", 3},
    };
    MakePages(4, 1);
    for (const auto& row : cases) {
        // Each key starts from page 1 of four. Forward keys land on 2, back keys on 0, and Home
        // and End on 0 and 3.
        State().SetCurrentPage(Id(1), true);
        SendKey(row.key, false, QString::fromLatin1(row.text));
        EXPECT_EQ(CurrentIndex(), row.current) << "key " << std::hex << row.key;
    }
    EXPECT_EQ(Count(), 4);
    // Moving between pages records no undo step.
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(PageSorterTest, RepeatedKeysAreIgnored)
{
    MakePages(4, 1);
    SendKey(Qt::Key_Right);
    // Repeats are ignored: only the first Right moves (1 to 2), and a repeated Delete deletes
    // nothing.
    SendKey(Qt::Key_Right, true);
    SendKey(Qt::Key_Right, true);
    EXPECT_EQ(CurrentIndex(), 2);
    SendKey(Qt::Key_Delete, true);
    EXPECT_EQ(Count(), 4);
}

TEST_F(PageSorterTest, BothDeleteKeysDeleteTheCurrentPageWithTheLinkCheck)
{
    MakePages(4, 1);
    // Backspace deletes the current page P1. The page now at index 1 (P2) becomes current and is
    // what Delete removes next.
    SendKey(Qt::Key_Backspace);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P2", "P3"}));
    EXPECT_EQ(Undo().GetUndoType(), UNDOTYPE_DELETE_PAGE);
    SendKey(Qt::Key_Delete);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P3"}));

    // A linked page asks first.
    AddShape(0, false, CAtlString(u"page://") + Id(1));
    State().SetCurrentPage(Id(1), true);
    prompts.answers = {1};
    SendKey(Qt::Key_Delete);
    EXPECT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P3"}));
}

TEST_F(PageSorterTest, WithoutADocumentKeysDoNothing)
{
    // With no document bound, navigation and delete keys are still reported as handled. Other keys
    // return false and show no alert.
    EXPECT_TRUE(sorter.keyDown(Qt::Key_Right, QString(), false));
    EXPECT_TRUE(sorter.keyDown(Qt::Key_Delete, QString(), false));
    EXPECT_FALSE(sorter.keyDown(Qt::Key_A, QStringLiteral("a"), false)) << "other keys go on to the scroll area";
    EXPECT_TRUE(prompts.alerts.empty());
}

// ------------------------------------------------------------------ mouse

TEST_F(PageSorterTest, AClickMakesThePageCurrent)
{
    MakePages(3, 0);
    // y 100 lies in the second 80-point row, so page 1 becomes current and the insert position
    // follows it.
    QTest::mouseClick(sorter.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(45, 100));
    EXPECT_EQ(CurrentIndex(), 1);
    EXPECT_EQ(sorter.dragDrop().insertPosition(), 1);
    // Clicking the current page again changes nothing.
    QTest::mouseClick(sorter.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(45, 100));
    EXPECT_EQ(CurrentIndex(), 1);
    EXPECT_FALSE(Undo().CanUndo());
    // Below the last page of a full column nothing is hit.
    QTest::mouseClick(sorter.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(45, 390));
    EXPECT_EQ(CurrentIndex(), 1);
    EXPECT_EQ(sorter.dragDrop().insertPosition(), -1);
}

TEST_F(PageSorterTest, AClickOnAnEmptySlotKeepsTheCurrentPage)
{
    sorter.resize(200, 160); // three columns of two rows for five pages, the last cell free
    MakePages(5, 3);
    ASSERT_EQ(sorter.grid().numColumns(), 3);
    ASSERT_EQ(sorter.grid().numRows(), 2);
    // (190, 120) is column 2, row 1: index 5, the free cell after the last page. A click there
    // keeps page 3 current and sets no insert position.
    EXPECT_EQ(sorter.getPageIndexForClickingPoint(QPointF(190, 120)), 5);
    QTest::mouseClick(sorter.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(190, 120));
    EXPECT_EQ(CurrentIndex(), 3);
    EXPECT_EQ(sorter.dragDrop().insertPosition(), -1);
    // (100, 10) is column 1, row 0: page 2.
    QTest::mouseClick(sorter.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    EXPECT_EQ(CurrentIndex(), 2);
    EXPECT_EQ(sorter.dragDrop().insertPosition(), 2);
}

TEST_F(PageSorterTest, AnEmptySorterHasNoCells)
{
    // Unbinding the document leaves no cells, no current page name and no menu.
    sorter.OnDocumentChanged(nullptr);
    EXPECT_EQ(sorter.grid().numRows(), 0);
    EXPECT_EQ(sorter.getPageIndexForClickingPoint(QPointF(10, 10)), -1);
    QTest::mouseClick(sorter.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(sorter.dragDrop().insertPosition(), -1);
    EXPECT_EQ(sorter.pages().CurrentPageName(), CAtlString());
    EXPECT_EQ(sorter.menusShown, 0);
}

TEST_F(PageSorterTest, RightAndControlClicksOpenTheMenuOnTheirPage)
{
    MakePages(3, 0);
    // A right click first makes its page current, then shows the menu.
    QTest::mouseClick(sorter.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(45, 100));
    EXPECT_EQ(CurrentIndex(), 1);
    EXPECT_EQ(sorter.menusShown, 1);
    // The Mac's Control key is Meta here.
    QTest::mouseClick(sorter.viewport(), Qt::LeftButton, Qt::MetaModifier, QPoint(45, 170));
    EXPECT_EQ(CurrentIndex(), 2);
    EXPECT_EQ(sorter.dragDrop().insertPosition(), 2);
    EXPECT_EQ(sorter.menusShown, 2);
    // Outside the pages, or while a sheet is up, no menu.
    QTest::mouseClick(sorter.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(45, 390));
    sorterWindow->sheet = true;
    QTest::mouseClick(sorter.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(45, 10));
    EXPECT_EQ(sorter.menusShown, 2);
    EXPECT_EQ(CurrentIndex(), 2);
}

TEST_F(PageSorterTest, TheCurrentPageIsScrolledIntoView)
{
    // 200 points show two and a half rows, so six pages need scrolling.
    sorter.resize(90, 200);
    MakePages(6, 0);
    (void)Picture();
    State().SetCurrentPage(Id(5), true);
    sorter.OnCurrentPageChanged(Id(0), Id(5));
    // Row 5, column 0 in viewport coordinates, after scrolling.
    const QRect cell = sorter.cellRectInView(5, 0);
    EXPECT_TRUE(sorter.viewport()->rect().contains(cell)) << cell.y();
    // Clicks and the menu button follow the scrolled content.
    QTest::mouseClick(sorter.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center() - QPoint(0, 80));
    EXPECT_EQ(CurrentIndex(), 4);
    (void)Picture();
    ASSERT_NE(sorter.menu().rightClickButton(), nullptr);
    EXPECT_TRUE(sorter.cellRectInView(4, 0).contains(sorter.menu().rightClickButton()->geometry()));
}

// ------------------------------------------------------------------ menus

TEST_F(PageSorterTest, TheContextMenuHoldsThePageCommands)
{
    const struct
    {
        const char* title;
        const char* action;
        QKeySequence key;
    } items[] = {
        {"Delete Page", "doDeletePage:", QKeySequence(Qt::Key_Delete)},
        {"Clear Page", "doClearPage:", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"Insert Blank Page", "doInsertPage:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
        {"Clone Page", "doClonePage:", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"Rename Page", "doRenamePage:", QKeySequence()},
        {nullptr, nullptr, QKeySequence()},
        {"Screen Shade", "actionScreenShade:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)},
        {"Show All Links", "actionShowLinksOnPage:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
        {nullptr, nullptr, QKeySequence()},
        {"Add Page to Gallery", "doAddCurrentPageToGallery:", QKeySequence()},
    };
    // The menu's actions match the table in order and number. Rows with a null title stand for
    // separators.
    const QList<QAction*> actions = sorter.menu().contextMenu()->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(items)));
    for (qsizetype i = 0; i < actions.size(); i++) {
        if (items[i].title == nullptr) {
            EXPECT_TRUE(actions[i]->isSeparator()) << i;
            continue;
        }
        EXPECT_EQ(actions[i]->text(), QLatin1String(items[i].title));
        EXPECT_EQ(actions[i]->objectName(), QLatin1String(items[i].action));
        EXPECT_EQ(actions[i]->shortcut(), items[i].key) << items[i].title;
    }
}

TEST_F(PageSorterTest, MenuItemsGoToTheirCommands)
{
    MakePages(2, 0);
    const QList<QAction*> actions = sorter.menu().contextMenu()->actions();
    // Indexes follow the table above. Insert Blank Page acts on the document, while the other
    // three go to the window as actions.
    actions[2]->trigger(); // "Insert Blank Page"
    EXPECT_EQ(Count(), 3);
    actions[6]->trigger(); // "Screen Shade"
    actions[7]->trigger(); // "Show All Links"
    actions[9]->trigger(); // "Add Page to Gallery"
    // paste: is passed to the window and reported as handled. copy: is not handled.
    EXPECT_TRUE(sorter.menu().performAction(QStringLiteral("paste:")));
    EXPECT_EQ(sorterWindow->actions, (std::vector<std::string>{"actionScreenShade:", "actionShowLinksOnPage:",
                                                               "doAddCurrentPageToGallery:", "paste:"}));
    EXPECT_FALSE(sorter.menu().performAction(QStringLiteral("copy:")));
}

TEST_F(PageSorterTest, EditMenuValidation)
{
    QAction item(QStringLiteral("item"));
    // delete: and selectAll: disable the item and answer false.
    EXPECT_FALSE(sorter.menu().validateMenuItem(QStringLiteral("delete:"), &item));
    EXPECT_FALSE(item.isEnabled());
    item.setEnabled(true);
    EXPECT_FALSE(sorter.menu().validateMenuItem(QStringLiteral("selectAll:"), &item));
    EXPECT_FALSE(item.isEnabled());
    // Deselect All answers no and leaves the item as it was.
    item.setEnabled(true);
    EXPECT_FALSE(sorter.menu().validateMenuItem(QStringLiteral("deselectAll:"), &item));
    EXPECT_TRUE(item.isEnabled());
    item.setEnabled(false);
    // Clone and rename answer true whatever the item's state.
    EXPECT_TRUE(sorter.menu().validateMenuItem(QStringLiteral("actionClone:"), &item));
    item.setEnabled(false);
    EXPECT_TRUE(sorter.menu().validateMenuItem(QStringLiteral("doRenamePage:"), &item));

    // Paste follows the page view's own validation.
    sorterWindow->pageViewEnables = true;
    EXPECT_TRUE(sorter.menu().validateMenuItem(QStringLiteral("paste:"), &item));
    sorterWindow->pageViewEnables = false;
    EXPECT_FALSE(sorter.menu().validateMenuItem(QStringLiteral("paste:"), &item));
    EXPECT_FALSE(item.isEnabled());
    // Each paste check asks the page view with UpdatePaste:.
    EXPECT_EQ(sorterWindow->validations, (std::vector<std::string>{"UpdatePaste:", "UpdatePaste:"}));
    // A page view without a validation for it leaves paste off.
    sorterWindow->pageViewValidates = false;
    item.setEnabled(true);
    // The item was enabled before this call, so only the false answer is checked here.
    EXPECT_FALSE(sorter.menu().validateMenuItem(QStringLiteral("paste:"), &item));
}

// ---------------------------------------------------------------- drawing

bool Near(QRgb pixel, quint32 argb, int tolerance = 3)
{
    // Compares red, green and blue each within `tolerance`, ignoring alpha. For 0x808080, a pixel
    // of (0x82, 0x80, 0x7E) passes with the default of 3.
    return std::abs(qRed(pixel) - static_cast<int>((argb >> 16) & 0xFF)) <= tolerance &&
           std::abs(qGreen(pixel) - static_cast<int>((argb >> 8) & 0xFF)) <= tolerance &&
           std::abs(qBlue(pixel) - static_cast<int>(argb & 0xFF)) <= tolerance;
}

std::string Hex(QRgb pixel)
{
    // Hex text of the pixel for failure messages.
    return QString::number(pixel, 16).toStdString();
}

TEST_F(PageSorterTest, TheBackgroundRunsFromLightToDarkerGrey)
{
    // With no document only the background paints. Its top row and bottom row are checked against
    // the two ends.
    sorter.OnDocumentChanged(nullptr);
    const QImage picture = Picture();
    ASSERT_EQ(picture.height(), sorter.viewport()->height());
    EXPECT_TRUE(Near(picture.pixel(5, 0), CPageSorterPainter::kBackgroundTop)) << Hex(picture.pixel(5, 0));
    const int bottom = picture.height() - 1;
    EXPECT_TRUE(Near(picture.pixel(5, bottom), CPageSorterPainter::kBackgroundBottom))
        << Hex(picture.pixel(5, bottom));
}

TEST_F(PageSorterTest, TheCurrentPageIsFramedInTheFocusColour)
{
    MakePages(2, 0);
    const CRect thumbnail = PageModel(0).Pictures().Get80x60ThumbnailRect(CRect(0, 0, 90, 80));
    // The frame is 2 wide, 2 inside the thumbnail's edge.
    const QPoint onFrame(thumbnail.left + 2, thumbnail.top + thumbnail.Height() / 2);
    sorter.becomeFirstResponder();
    EXPECT_TRUE(sorter.hasFocus());
    QImage picture = Picture();
    EXPECT_TRUE(Near(picture.pixel(onFrame), CPageSorterPainter::kFocusFrame, 1)) << Hex(picture.pixel(onFrame));

    // redraw(false) leaves the sorter without focus, so the frame takes the unfocused colour.
    sorter.redraw(false);
    EXPECT_FALSE(sorter.hasFocus());
    picture = Picture();
    EXPECT_TRUE(Near(picture.pixel(onFrame), CPageSorterPainter::kUnfocusedFrame, 1))
        << Hex(picture.pixel(onFrame));

    // Other pages have no frame: the thumbnail itself shows there.
    const QPoint second = onFrame + QPoint(0, CPageSorterGrid::kRowHeight);
    EXPECT_FALSE(Near(picture.pixel(second), CPageSorterPainter::kUnfocusedFrame, 1));
    EXPECT_FALSE(Near(picture.pixel(second), CPageSorterPainter::kFocusFrame, 1));
}

// The columns holding dark pixels in the name's band of the first cell.
std::pair<int, int> DarkColumns(const QImage& picture)
{
    // Scans rows 66 to 73 of the first cell across its width. Pixels with grey below 90 count as
    // dark. With no dark pixel the result is (-1, -1).
    int first = -1;
    int last = -1;
    for (int x = 0; x < CPageSorterGrid::kColumnWidth; x++)
        for (int y = 66; y < 74; y++)
            if (qGray(picture.pixel(x, y)) < 90) {
                if (first < 0)
                    first = x;
                last = x;
            }
    return {first, last};
}

TEST_F(PageSorterTest, NamesAreCentredAndLongOnesCutWithAnEllipsis)
{
    MakePages(1, 0);
    Page(0).SetPageName(CAtlString(u"Ab"));
    const auto [left, right] = DarkColumns(Picture());
    ASSERT_GE(left, 0) << "the name is drawn";
    // The short name's dark span centres within 2.5 of 45, the cell's middle, and stays narrower
    // than 30.
    EXPECT_NEAR((left + right) / 2.0, 45.0, 2.5);
    EXPECT_LT(right - left, 30);

    Page(0).SetPageName(CAtlString(u"Multiplication tables from one to twelve"));
    const auto [longLeft, longRight] = DarkColumns(Picture());
    // Cut to the name's rectangle, 3 points inside the cell on each side,
    // and filling it.
    EXPECT_GE(longLeft, 3);
    EXPECT_LE(longRight, 87);
    EXPECT_GT(longRight - longLeft, 60);

    // An empty name draws nothing dark.
    Page(0).SetPageName(CAtlString());
    EXPECT_EQ(DarkColumns(Picture()).first, -1);
}

TEST_F(PageSorterTest, TheMenuButtonSitsInTheCurrentThumbnailsCorner)
{
    MakePages(3, 1);
    (void)Picture();
    RightClickButton* button = sorter.menu().rightClickButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->menu(), sorter.menu().contextMenu());
    const CRect thumbnail = PageModel(1).Pictures().Get80x60ThumbnailRect(CRect(0, 0, 90, 80));
    // 16 by 16 at the top-right of page 1's thumbnail, one 80-point row down.
    EXPECT_EQ(button->geometry(), QRect(thumbnail.right - 16, 80 + thumbnail.top, 16, 16));

    State().SetCurrentPage(Id(2), true);
    sorter.OnCurrentPageChanged(Id(1), Id(2));
    (void)Picture();
    // The same button moves to page 2, now at 160 plus the thumbnail's top.
    EXPECT_EQ(sorter.menu().rightClickButton(), button) << "made once, then moved";
    EXPECT_EQ(button->geometry().top(), 160 + thumbnail.top);
}

// Paint events that reach a widget.
class CPaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Counts each Paint event. Returning false lets every event still reach the widget.
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

TEST_F(PageSorterTest, AShownSorterRestsWhenNothingChanges)
{
    MakePages(3, 1);
    // On the screen, as the window shows it: a sorter that is not shown is
    // never painted.
    sorter.hide();
    // Shown on the screen for real, since only then does Qt paint it.
    sorter.setAttribute(Qt::WA_DontShowOnScreen, false);
    sorter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sorter));
    // Lets the first paints and the button placement settle.
    QTest::qWait(200);
    ASSERT_NE(sorter.menu().rightClickButton(), nullptr) << "the current page has its menu button";
    CPaintCounter counter;
    sorter.viewport()->installEventFilter(&counter);
    // Over 300 ms with nothing changed, no paint reaches the viewport.
    QTest::qWait(300);
    // Placing the menu button during a paint once asked for the next paint.
    EXPECT_EQ(counter.paints, 0);
    sorter.viewport()->removeEventFilter(&counter);
}

// ------------------------------------------------------------- the window

TEST_F(PageSorterTest, TheWindowsSorterFollowsTheDocument)
{
    // The window's own sorter, which is the same widget as the docked panel's sorter tab.
    CVantricaSidePageSorter* own = window->sidePanelTabs().pageSorter();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(window->dockedWnd()->tabContent(CDockedWnd::kPageSorterTab), own);
    EXPECT_NE(own->windowLink(), nullptr);
    // Rows times columns gives the cells laid out.
    const int before = own->grid().numRows() * own->grid().numColumns();
    EXPECT_GE(before, 1) << "the untitled document's page";

    (void)Controller().AddPage(Model().GetNumberOfPages());
    (void)Controller().AddPage(Model().GetNumberOfPages());
    // The cell count is taken again after two pages are added, and must cover at least three
    // pages.
    EXPECT_GE(own->grid().numRows() * own->grid().numColumns(), 3) << "page-list changes lay the grid out again";

    State().SetCurrentPage(Id(2), true);
    // The current page's name is read from the document when asked.
    EXPECT_EQ(own->pages().CurrentPageName(), PageModel(2).GetPageName());
}

} // namespace
