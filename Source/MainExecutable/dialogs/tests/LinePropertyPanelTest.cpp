// The line panel: the thickness row's cells and clicks, the layout of its
// pull-down boxes for each kind of record, what its pull-downs send and how
// a reset shows and hides the boxes it built.
#include "controls/TestSupport/PanelProbes.h"
#include "RecordingPropertyDialog.h"

#include "dialogs/LinePropertyPanel.h"
#include "controls/TitledBox.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Notice = RecordingPropertyDialog::Notice;

// Panel width the layout checks expect: the panel keeps it, the separator ends at 329, and the
// pull-down boxes span from x 10 up to this right edge.
constexpr int kPanelWidth = 330;

// Record builder: ends switches on the start and end pull-downs, style the dash pull-down.
// Defaults are width 3, start cap 16, end cap 20 and dash 0, which are the values of item 1, item
// 5 and item 1 in the panel's menus.
tagLINEPROPERTY LineRecord(bool ends, bool style, int width = 3, int start = 16, int end = 20, int dash = 0)
{
    tagLINEPROPERTY record;
    record.bLineCapType = ends ? 1 : 0;
    record.bLineStyle = style ? 1 : 0;
    record.bLineWidth = 1;
    record.linecapStart = start;
    record.linecapEnd = end;
    record.linewidth = width;
    record.dashstyle = dash;
    return record;
}

// One panel wired to a recording dialog. The window is declared first, so it exists before the
// panel is given its address and outlives the panel on destruction. height keeps what
// createLinePropertyPanel returned.
struct Panel
{
    // The 100 in the frame is only a starting height: the layout checks expect the panel's height
    // to become the returned one. wide selects 42-pixel cells over 35-pixel ones.
    explicit Panel(const tagLINEPROPERTY& record, bool wide = true) : panel(QRect(10, 45, kPanelWidth, 100))
    {
        height = panel.createLinePropertyPanel(wide, &record, &window);
    }

    RecordingPropertyDialog window;
    LinePropertyPanel panel;
    int height = 0;
};

// Sends a real mouse press to the cell's centre, so the widget's own hit-testing is exercised, not
// only handleClickOnTableItem.
void ClickCell(LineThicknessView* row, int cell)
{
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->cellRect(cell).center());
}

// The icon the button shows is the face item's, which is that choice's.
bool FaceShows(QToolButton* combo, QMenu* menu, int item)
{
    // Item 0 is the hidden face item. Matching cache keys mean the face, the button and the chosen
    // item all show one icon.
    const QList<QAction*> items = menu->actions();
    return items[0]->icon().cacheKey() == items[item]->icon().cacheKey() &&
           combo->icon().cacheKey() == items[item]->icon().cacheKey();
}

// Seven cells fill the row exactly: wide gives 7 × 42 = 294, the same width as the thickness box
// in the layout checks. Narrow gives 7 × 35 = 245.
TEST(LineThicknessView, CellsShareTheWidthOfEitherPanel)
{
    for (const bool wide : {false, true}) {
        Panel p(LineRecord(false, false), wide);
        LineThicknessView* row = p.panel.lineThicknessView();
        ASSERT_NE(row, nullptr);
        const int cell = wide ? 42 : 35;
        EXPECT_EQ(row->numberOfColumns(), 7);
        EXPECT_EQ(row->width(), 7 * cell);
        EXPECT_EQ(row->height(), 52);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(row->cellRect(i), QRect(i * cell, 0, cell, 52)) << "wide " << wide << " cell " << i;
    }
}

// Known presets: cell 0 is width 1, cell 4 is 15 and cell 6 is 28. Width 2 matches no cell.
// Indexes off the table, 7 or -1, fall back to width 1. A view given no width table has no columns
// and no selection, and still answers 1.
TEST(LineThicknessView, LookupsOfWidthsAndCells)
{
    Panel p(LineRecord(false, false));
    LineThicknessView* row = p.panel.lineThicknessView();
    EXPECT_EQ(row->findCellFromWidth(1), 0);
    EXPECT_EQ(row->findCellFromWidth(28), 6);
    EXPECT_EQ(row->findCellFromWidth(2), -1);
    EXPECT_EQ(row->findWidthFromIndex(4), 15);
    EXPECT_EQ(row->findWidthFromIndex(7), 1);
    EXPECT_EQ(row->findWidthFromIndex(-1), 1);

    LineThicknessView empty(QRect(0, 0, 100, 52));
    empty.setInfoWithWidthTypes(nullptr, 7, 3, nullptr);
    EXPECT_EQ(empty.numberOfColumns(), 0);
    EXPECT_EQ(empty.curSelected(), -1);
    EXPECT_EQ(empty.findWidthFromIndex(2), 1);
}

// Width 6 selects cell 2, so clicking it sends nothing. Cell 5 sends its width 21 once, stores it
// in the record and becomes selected. Clicking it again adds no notice.
TEST(LineThicknessView, ClickOnAnotherCellReportsItsWidthOnce)
{
    Panel p(LineRecord(false, false, 6));
    LineThicknessView* row = p.panel.lineThicknessView();
    EXPECT_EQ(row->curSelected(), 2);
    ClickCell(row, 2);
    EXPECT_TRUE(p.window.notices.empty());
    ClickCell(row, 5);
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"thickness", 21}}));
    EXPECT_EQ(row->curSelected(), 5);
    EXPECT_EQ(p.panel.lineProperty().linewidth, 21);
    ClickCell(row, 5);
    EXPECT_EQ(p.window.notices.size(), 1u);
}

// A fresh panel for each cell, because after one click that cell is selected and a repeat click
// would send nothing. The expected widths come straight from the panel's preset table.
TEST(LineThicknessView, AWidthThatIsNoPresetSelectsNoCellAndAnyClickThenReports)
{
    for (int cell = 0; cell < 7; ++cell) {
        Panel p(LineRecord(false, false, 2));
        LineThicknessView* row = p.panel.lineThicknessView();
        EXPECT_EQ(row->curSelected(), -1);
        ClickCell(row, cell);
        EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"thickness", LinePropertyPanel::kLineWidths[cell]}}));
    }
}

// Index pairs off the seven-column table are ignored. So is a real press four pixels below the
// row. The selection stays at -1 because width 2 matched no preset.
TEST(LineThicknessView, ClicksOutsideTheCellsReportNothing)
{
    Panel p(LineRecord(false, false, 2));
    LineThicknessView* row = p.panel.lineThicknessView();
    row->handleClickOnTableItem(-1, 3);
    row->handleClickOnTableItem(0, -1);
    row->handleClickOnTableItem(0, 7);
    EXPECT_TRUE(p.window.notices.empty());
    // A press below the row.
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(row->cellRect(3).center().x(), row->height() + 4));
    EXPECT_TRUE(p.window.notices.empty());
    EXPECT_EQ(row->curSelected(), -1);
}

// Width 28 selects the last cell. The blue frame is checked one pixel inside its top-left corner
// and its right edge. Four pixels in, the window background shows, so the frame is thin and the
// bar does not reach there.
TEST(LineThicknessView, SelectedCellIsFramedInBlueAroundABlackBar)
{
    Panel p(LineRecord(false, false, 28));
    LineThicknessView* row = p.panel.lineThicknessView();
    const QImage image = Painted(*row);
    const QRect selected = row->cellRect(6);
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_TRUE(Near(image.pixel(selected.left() + 1, selected.top() + 1), blue));
    EXPECT_TRUE(Near(image.pixel(selected.right() - 1, selected.center().y()), blue));
    // Inside the frame, beside the bar: the window background.
    const QRgb background = PaletteRgb(*row, QPalette::Window);
    EXPECT_TRUE(Near(image.pixel(selected.left() + 4, selected.top() + 4), background));
    // The bars: dark at the middle of every cell (the thinnest one spread
    // over two pixels), none near the top edge.
    for (int i = 0; i < 7; ++i) {
        const QPoint middle = row->cellRect(i).center();
        EXPECT_TRUE(
            AnyPixel(image, QRect(middle.x() - 1, middle.y(), 3, 1), [](QRgb pixel) { return qGray(pixel) < 128; }))
            << "cell " << i;
    }
    // The 28-wide bar covers the centre of its cell in black. Cell 0's thin bar leaves the point
    // five pixels below the top as background, and that cell has no blue frame.
    EXPECT_TRUE(Near(image.pixel(row->cellRect(6).center()), qRgb(0, 0, 0)));
    const QRect first = row->cellRect(0);
    EXPECT_TRUE(Near(image.pixel(first.center().x(), first.top() + 5), background));
    EXPECT_FALSE(Near(image.pixel(first.left() + 1, first.top() + 1), blue));
}

// One layout: which boxes the record gives, their x and width, and the
// panel's height above its title.
struct LayoutCase
{
    // An empty x means that box must not exist at all.
    const char* name;
    bool ends;
    bool style;
    std::optional<int> startX;
    std::optional<int> styleX;
    std::optional<int> endX;
    // -1 stands for the width of the "Line Style:" title; 0 is used only where no box is built.
    int boxWidth;
    // Panel height minus the title's height: 65 + 77 when any pull-down box exists, 10 + 77
    // otherwise.
    int heightBelowTitle;
};

class LinePanelLayout : public testing::TestWithParam<LayoutCase>
{};

// A present box sits 10 pixels above the panel's bottom and is 45 tall, so its top is the panel
// height minus 55.
void ExpectBox(TitledBox* box, std::optional<int> x, int width, int panelHeight, const char* which)
{
    if (!x) {
        EXPECT_EQ(box, nullptr) << which;
        return;
    }
    ASSERT_NE(box, nullptr) << which;
    EXPECT_EQ(box->geometry(), QRect(*x, panelHeight - 10 - 45, width, 45)) << which;
    EXPECT_FALSE(box->isHidden()) << which;
}

// Worked example with title height T and pull-downs: height T + 142, thickness box bottom at T +
// 142 - 65 and top at T + 10. Without pull-downs: T + 87 - 10 - 67 = T + 10. Either way the
// thickness box starts 10 pixels below the title.
TEST_P(LinePanelLayout, BoxesAndHeightFollowTheRecord)
{
    const LayoutCase& c = GetParam();
    Panel p(LineRecord(c.ends, c.style));
    const int titleHeight = p.panel.title()->height();
    EXPECT_EQ(p.height, c.heightBelowTitle + titleHeight);
    EXPECT_EQ(p.panel.height(), p.height);
    EXPECT_EQ(p.panel.width(), kPanelWidth);
    const int width = c.boxWidth >= 0 ? c.boxWidth : TitledBox::TitleWidth(QStringLiteral("Line Style:"));
    ExpectBox(p.panel.lineStartBox(), c.startX, width, p.height, "start");
    ExpectBox(p.panel.lineStyleBox(), c.styleX, width, p.height, "style");
    ExpectBox(p.panel.lineEndBox(), c.endX, width, p.height, "end");
    if (c.startX) {
        // The pull-down fills the box's width and its lowest 20 pixels, below the 25 pixels kept
        // for the box title.
        EXPECT_EQ(p.panel.lineStartCombo()->geometry(), QRect(0, 25, width, 20));
        // The start pull-down alone has its arrow centred.
        EXPECT_FALSE(p.panel.lineStartCombo()->styleSheet().isEmpty());
        EXPECT_TRUE(p.panel.lineEndCombo()->styleSheet().isEmpty());
    }

    // The thickness box above the pull-downs, or alone at the bottom; the
    // title on top with the rule beside it.
    TitledBox* thickness = p.panel.lineThicknessBox();
    ASSERT_NE(thickness, nullptr);
    const int thicknessY = c.startX || c.styleX ? 65 : 10;
    EXPECT_EQ(thickness->geometry(), QRect(10, p.height - thicknessY - 67, 294, 67));
    EXPECT_EQ(thickness->title(), QStringLiteral("Line Thickness"));
    EXPECT_EQ(p.panel.title()->geometry().top(), 0);
    EXPECT_EQ(p.panel.title()->text(), QStringLiteral("Line Properties"));
    ASSERT_NE(p.panel.separator(), nullptr);
    // The rule starts at the first pixel right of the title and runs to the panel's last column.
    EXPECT_EQ(p.panel.separator()->geometry().left(), p.panel.title()->geometry().right() + 1);
    EXPECT_EQ(p.panel.separator()->geometry().right(), kPanelWidth - 1);
    EXPECT_TRUE(p.window.notices.empty());
}

// Three boxes at 10, 120 and 230, each 100 wide, or two at 10 and 175, each 155 wide. Both end at
// x 330 with 10-pixel gaps between them.
INSTANTIATE_TEST_SUITE_P(
    Records, LinePanelLayout,
    testing::Values(LayoutCase{"EndsAndDash", true, true, 10, 120, 230, 100, 65 + 77},
                    LayoutCase{"DashOnly", false, true, std::nullopt, 10, std::nullopt, -1, 65 + 77},
                    LayoutCase{"EndsOnly", true, false, 10, std::nullopt, 175, 155, 65 + 77},
                    LayoutCase{"Neither", false, false, std::nullopt, std::nullopt, std::nullopt, 0, 10 + 77}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// Start 18, end 20 and dash 2 map to items 3, 5 and 3. Start and end items 1–5 carry caps 16–20,
// and style items 1–5 carry dashes 0–4.
TEST(LinePropertyPanel, BoxesCarryTheirLabelsAndSixItemsWithTheFaceFirst)
{
    Panel p(LineRecord(true, true, 3, 18, 20, 2));
    EXPECT_EQ(p.panel.lineStartBox()->title(), QStringLiteral("Start:"));
    EXPECT_EQ(p.panel.lineStyleBox()->title(), QStringLiteral("Line Style:"));
    EXPECT_EQ(p.panel.lineEndBox()->title(), QStringLiteral("End:"));
    for (QMenu* menu : {p.panel.startMenu(), p.panel.styleMenu(), p.panel.endMenu()}) {
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), 6);
        EXPECT_FALSE(items[0]->isVisible());
        for (int i = 1; i < 6; ++i) {
            EXPECT_TRUE(items[i]->isVisible());
            EXPECT_TRUE(items[i]->isEnabled());
            EXPECT_TRUE(items[i]->text().isEmpty());
            EXPECT_EQ(items[i]->icon().pixmap(QSize(50, 20)).size(), QSize(50, 20));
        }
    }
    // The faces: circle start (item 3), arrow end (item 5), dot style (item 3).
    EXPECT_TRUE(FaceShows(p.panel.lineStartCombo(), p.panel.startMenu(), 3));
    EXPECT_TRUE(FaceShows(p.panel.lineEndCombo(), p.panel.endMenu(), 5));
    EXPECT_TRUE(FaceShows(p.panel.lineStyleCombo(), p.panel.styleMenu(), 3));
}

TEST(LinePropertyPanel, PicturesDrawTheirCapsAtTheirEnds)
{
    Panel p(LineRecord(true, true));
    // Each menu item's icon rendered at 50 × 20. inked reports whether any pixel in the area is
    // more than half opaque.
    const auto picture = [](QMenu* menu, int item) {
        return menu->actions()[item]->icon().pixmap(QSize(50, 20)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const auto inked = [](const QImage& image, const QRect& area) {
        return AnyPixel(image, area, [](QRgb pixel) { return qAlpha(pixel) > 128; });
    };
    // The square start cap reaches above the 3-wide line at the left end;
    // no cap leaves that end as thin as the line.
    const QRect startEnd(12, 3, 6, 4);
    // The left and right line ends of the picture, each 6 × 4 pixels from y 3, above the line
    // itself.
    const QRect finishEnd(32, 3, 6, 4);
    EXPECT_FALSE(inked(picture(p.panel.startMenu(), 1), startEnd));
    EXPECT_TRUE(inked(picture(p.panel.startMenu(), 2), startEnd));
    EXPECT_FALSE(inked(picture(p.panel.startMenu(), 2), finishEnd));
    EXPECT_TRUE(inked(picture(p.panel.endMenu(), 2), finishEnd));
    EXPECT_FALSE(inked(picture(p.panel.endMenu(), 2), startEnd));
    // The style pictures: a solid line has no gap along its middle, a dashed one has.
    const QImage solid = picture(p.panel.styleMenu(), 1);
    const QImage dashed = picture(p.panel.styleMenu(), 2);
    int solidGaps = 0;
    int dashedGaps = 0;
    // Row 10 between x 16 and 33 runs along the line's middle; a pixel under quarter opacity
    // counts as a gap.
    for (int x = 16; x < 34; ++x) {
        solidGaps += qAlpha(solid.pixel(x, 10)) < 64 ? 1 : 0;
        dashedGaps += qAlpha(dashed.pixel(x, 10)) < 64 ? 1 : 0;
    }
    EXPECT_EQ(solidGaps, 0);
    EXPECT_GT(dashedGaps, 0);
}

// The defaults already equal items 1, 1 and 5, so those triggers send nothing. Item 4 sends start
// 19, style item 5 sends dash 4 and end item 2 sends 17, in trigger order. Each face then moves to
// the chosen item.
TEST(LinePropertyPanel, ChoosingTheCurrentItemSendsNothingAnotherSendsItsValueOnce)
{
    Panel p(LineRecord(true, true, 3, 16, 20, 0));
    QMenu* start = p.panel.startMenu();
    QMenu* style = p.panel.styleMenu();
    QMenu* end = p.panel.endMenu();
    start->actions()[1]->trigger();
    style->actions()[1]->trigger();
    end->actions()[5]->trigger();
    EXPECT_TRUE(p.window.notices.empty());

    start->actions()[4]->trigger();
    style->actions()[5]->trigger();
    end->actions()[2]->trigger();
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"start", 19}, {"style", 4}, {"end", 17}}));
    EXPECT_EQ(p.panel.lineProperty().linecapStart, 19);
    EXPECT_EQ(p.panel.lineProperty().dashstyle, 4);
    EXPECT_EQ(p.panel.lineProperty().linecapEnd, 17);
    EXPECT_TRUE(FaceShows(p.panel.lineStartCombo(), start, 4));
    EXPECT_TRUE(FaceShows(p.panel.lineStyleCombo(), style, 5));
    EXPECT_TRUE(FaceShows(p.panel.lineEndCombo(), end, 2));

    // The new choice is now the current one.
    start->actions()[4]->trigger();
    EXPECT_EQ(p.window.notices.size(), 3u);
}

// Senders that are not a non-face item of that box's own menu are dropped. That covers a foreign
// object, null, another menu's item and the face item. The record keeps start 16.
TEST(LinePropertyPanel, OnlyItemsOfTheBoxesOwnMenuCount)
{
    Panel p(LineRecord(true, true));
    QObject stranger;
    p.panel.startMenuItemAction(&stranger);
    p.panel.startMenuItemAction(nullptr);
    p.panel.startMenuItemAction(p.panel.endMenu()->actions()[3]);
    p.panel.styleMenuItemAction(p.panel.startMenu()->actions()[0]);
    p.panel.endMenuItemAction(p.panel.endMenu()->actions()[0]);
    EXPECT_TRUE(p.window.notices.empty());
    EXPECT_EQ(p.panel.lineProperty().linecapStart, 16);
}

// Caps 2 and 21 and dash 7 lie outside 16–20 and 0–4. The faces stay without an icon, but the
// record keeps the values, so any item then differs and item 1 sends 16.
TEST(LinePropertyPanel, ValuesNotOfferedLeaveTheFacesBlankButAreCarried)
{
    Panel p(LineRecord(true, true, 3, 2, 21, 7));
    EXPECT_TRUE(p.panel.startMenu()->actions()[0]->icon().isNull());
    EXPECT_TRUE(p.panel.lineEndCombo()->icon().isNull());
    EXPECT_TRUE(p.panel.styleMenu()->actions()[0]->icon().isNull());
    EXPECT_EQ(p.panel.lineProperty().linecapStart, 2);
    // Any item then changes the value.
    p.panel.startMenu()->actions()[1]->trigger();
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"start", 16}}));
}

// Turning ends and style off hides the boxes instead of deleting them; the same pointers come back
// on the next reset. Width 10 selects cell 3, while width 2 selects none. Caps 19 and 18 and dash
// 3 move the faces to items 4, 3 and 4. A reset sends no notices.
TEST(LinePropertyPanel, ResetOffThenOnShowsTheSameBoxesAtTheirPlacesAndSendsNothing)
{
    Panel p(LineRecord(true, true, 3, 16, 20, 0));
    TitledBox* start = p.panel.lineStartBox();
    TitledBox* style = p.panel.lineStyleBox();
    TitledBox* end = p.panel.lineEndBox();
    const QRect startFrame = start->geometry();
    const QRect styleFrame = style->geometry();
    const QRect endFrame = end->geometry();

    const tagLINEPROPERTY off = LineRecord(false, false, 10);
    p.panel.resetLineProperties(&off);
    EXPECT_TRUE(start->isHidden());
    EXPECT_TRUE(style->isHidden());
    EXPECT_TRUE(end->isHidden());
    EXPECT_EQ(p.panel.lineThicknessView()->curSelected(), 3);

    const tagLINEPROPERTY on = LineRecord(true, true, 2, 19, 18, 3);
    p.panel.resetLineProperties(&on);
    EXPECT_EQ(p.panel.lineStartBox(), start);
    EXPECT_FALSE(start->isHidden());
    EXPECT_FALSE(style->isHidden());
    EXPECT_FALSE(end->isHidden());
    EXPECT_EQ(start->geometry(), startFrame);
    EXPECT_EQ(style->geometry(), styleFrame);
    EXPECT_EQ(end->geometry(), endFrame);
    EXPECT_EQ(p.panel.lineThicknessView()->curSelected(), -1);
    EXPECT_TRUE(FaceShows(p.panel.lineStartCombo(), p.panel.startMenu(), 4));
    EXPECT_TRUE(FaceShows(p.panel.lineEndCombo(), p.panel.endMenu(), 3));
    EXPECT_TRUE(FaceShows(p.panel.lineStyleCombo(), p.panel.styleMenu(), 4));
    EXPECT_TRUE(p.window.notices.empty());

    // The reset's values are the current ones now.
    p.panel.startMenu()->actions()[4]->trigger();
    EXPECT_TRUE(p.window.notices.empty());
}

// The panel was built with ends off, and a reset turning them on creates no start or end box. Dash
// 9 is not offered, so the face keeps item 2 (dash 1) while the record carries 9.
TEST(LinePropertyPanel, ResetBuildsNoBoxAndKeepsAFaceForAValueNotOffered)
{
    Panel p(LineRecord(false, true, 3, 16, 16, 1));
    const tagLINEPROPERTY all = LineRecord(true, true, 3, 17, 17, 9);
    p.panel.resetLineProperties(&all);
    EXPECT_EQ(p.panel.lineStartBox(), nullptr);
    EXPECT_EQ(p.panel.lineEndBox(), nullptr);
    EXPECT_FALSE(p.panel.lineStyleBox()->isHidden());
    EXPECT_TRUE(FaceShows(p.panel.lineStyleCombo(), p.panel.styleMenu(), 2));
    EXPECT_EQ(p.panel.lineProperty().dashstyle, 9);
}

} // namespace
