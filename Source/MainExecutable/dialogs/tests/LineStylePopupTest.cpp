// The line-style pop-up: which columns a current record gives, the checked
// entries, what each column delivers, and its pictures.
#include "dialogs/LineStylePopup.h"
#include "controls/CustomMenuMatrix.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a current record with all four properties set. The cases below pass -1 where a property
// should count as absent, and the layout expectations treat such a record like one with nothing
// set.
LineStylePopupSelection Selection(int32_t width, int32_t style, int32_t start, int32_t end)
{
    LineStylePopupSelection record;
    record.setLineWidth(width);
    record.setDashStyle(style);
    record.setCapStart(start);
    record.setCapEnd(end);
    return record;
}

// Collects every record the pop-up hands to its action, in delivery order.
struct Deliveries
{
    // The lambda captures this, so the Deliveries must outlive every use of the action it gives.
    LineStyleAction Action()
    {
        return [this](const LineStylePopupSelection& choice) { choices.push_back(choice); };
    }
    std::vector<LineStylePopupSelection> choices;
};

// The row whose entry is the column's selected cell, -1 for none.
int CheckedRow(const CustomMenuMatrix* column)
{
    // Compares cells by identity: the selected cell against the cell in column 0 of each row in
    // turn, so the first matching row wins.
    for (int row = 0; row < column->numberOfRows(); ++row)
        if (column->cellAtRowColumn(row, 0) == column->selectedCell())
            return row;
    return -1;
}

// The rectangle is half-open, with right and bottom excluded. The scan stops at the first pixel
// with any alpha, and an empty rectangle gives false.
bool Painted(const QImage& image, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

} // namespace

// Whether a property is present is kept apart from its value. An unset width reads -1, yet setting
// a cap end to 0 still marks it present.
TEST(LineStylePopupSelectionTest, StartsWithNothingSet)
{
    LineStylePopupSelection record;
    EXPECT_FALSE(record.hasLineWidth());
    EXPECT_FALSE(record.hasDashStyle());
    EXPECT_FALSE(record.hasCapStart());
    EXPECT_FALSE(record.hasCapEnd());
    EXPECT_EQ(record.getLineWidth(), -1);
    record.setCapEnd(0);
    EXPECT_TRUE(record.hasCapEnd()) << "0 is a value";
    EXPECT_EQ(record.getCapEnd(), 0);
}

// The width column is always built. The dash column needs a dash style. The two cap columns need a
// dash style and both ends: "both ends without dash" and "one end with dash" give neither. Widths
// add up as 120, then 224 = 120 + 4 + 100, then 332 = 224 + 4 + 50 + 4 + 50. The height 288 is 280
// of column with 4 above and below.
TEST(LineStylePopupLayout, ColumnsFollowTheCurrentRecord)
{
    struct Case
    {
        const char* name;
        LineStylePopupSelection current;
        QSize size;
        bool style;
        bool caps;
    };
    const Case cases[] = {
        {"width only", Selection(3, -1, -1, -1), QSize(120, 288), false, false},
        {"width and dash", Selection(3, 1, -1, -1), QSize(224, 288), true, false},
        {"both ends without dash", Selection(3, -1, 16, 20), QSize(120, 288), false, false},
        {"all", Selection(3, 1, 16, 20), QSize(332, 288), true, true},
        {"one end with dash", Selection(3, 1, 16, -1), QSize(224, 288), true, false},
        {"nothing", LineStylePopupSelection(), QSize(120, 288), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built with a null second argument and not shown; only sizes and geometry are read here.
        const auto popup = LineStylePopup::initWithSelection(c.current, nullptr);
        EXPECT_EQ(popup->size(), c.size);
        ASSERT_NE(popup->lineWidthColumn(), nullptr) << "the width column is always there";
        EXPECT_EQ(popup->lineWidthColumn()->geometry(), QRect(0, 4, 120, 280));
        EXPECT_EQ(popup->lineStyleColumn() != nullptr, c.style);
        EXPECT_EQ(popup->lineStartColumn() != nullptr, c.caps);
        EXPECT_EQ(popup->lineEndColumn() != nullptr, c.caps);
        // One separator stands before the dash column, and two more stand before each cap column.
        EXPECT_EQ(popup->separators().size(), c.caps ? 3u : (c.style ? 1u : 0u));
    }
}

// Columns sit 4 apart with a 1-pixel separator in the middle of the gap. The width column ends at
// 120, separator 0 is at 122, and the dash column starts at 124. The start column ends at 278,
// separator 2 is at 280, and the end column starts at 282.
TEST(LineStylePopupLayout, ColumnsAndSeparatorsLeftToRight)
{
    const auto popup = LineStylePopup::initWithSelection(Selection(1, 0, 16, 16), nullptr);
    EXPECT_EQ(popup->lineStyleColumn()->geometry(), QRect(124, 4, 100, 280));
    EXPECT_EQ(popup->lineStartColumn()->geometry(), QRect(228, 4, 50, 280));
    EXPECT_EQ(popup->lineEndColumn()->geometry(), QRect(282, 4, 50, 280));
    ASSERT_EQ(popup->separators().size(), 3u);
    EXPECT_EQ(popup->separators()[0]->geometry(), QRect(122, 4, 1, 280));
    EXPECT_EQ(popup->separators()[2]->geometry(), QRect(280, 4, 1, 280));
    // Rows of 39 with a point between them; tags top to bottom.
    const std::vector<int32_t> widths = {1, 3, 6, 10, 15, 21, 28};
    // Seven rows at a 40-pixel pitch fill the 280-high column exactly, and each row's tag is the
    // width itself.
    ASSERT_EQ(popup->lineWidthColumn()->numberOfRows(), 7);
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(popup->lineWidthColumn()->cellAtRowColumn(row, 0)->tag(), widths[static_cast<size_t>(row)]);
        EXPECT_EQ(popup->lineWidthColumn()->cellAtRowColumn(row, 0)->geometry(), QRect(0, row * 40, 120, 39));
    }
    // Dash tags run 0..4 by row, and end-cap tags run 16..20, so row 4 of the end column is cap
    // 20.
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(popup->lineStyleColumn()->cellAtRowColumn(row, 0)->tag(), row);
        EXPECT_EQ(popup->lineEndColumn()->cellAtRowColumn(row, 0)->tag(), 16 + row);
    }
}

TEST(LineStylePopupLayout, CurrentValuesAreChecked)
{
    // Width 10 is row 3 of 1, 3, 6, 10... Dash 3 is row 3. Start 17 is row 1 (16 + 1), and end 19
    // is row 3 (16 + 3).
    const auto popup = LineStylePopup::initWithSelection(Selection(10, 3, 17, 19), nullptr);
    EXPECT_EQ(CheckedRow(popup->lineWidthColumn()), 3);
    EXPECT_EQ(CheckedRow(popup->lineStyleColumn()), 3);
    EXPECT_EQ(CheckedRow(popup->lineStartColumn()), 1);
    EXPECT_EQ(CheckedRow(popup->lineEndColumn()), 3);
    // The checked row's picture carries the tick in its check column.
    const QImage checked = popup->lineWidthColumn()->cellAtRowColumn(3, 0)->image().toImage();
    const QImage plain = popup->lineWidthColumn()->cellAtRowColumn(2, 0)->image().toImage();
    // The tick is looked for in the leftmost 17 pixels over the 39-pixel height of the cell's
    // picture, where an unchecked row has nothing painted.
    EXPECT_TRUE(Painted(checked, 0, 0, 17, 39));
    EXPECT_FALSE(Painted(plain, 0, 0, 17, 39));

    // Width 2 is not a listed width, dash 5 is past tags 0..4, and cap 0 is below 16, so no column
    // shows a check.
    const auto odd = LineStylePopup::initWithSelection(Selection(2, 5, 0, 0), nullptr);
    EXPECT_EQ(CheckedRow(odd->lineWidthColumn()), -1) << "2 is none of the seven widths";
    EXPECT_EQ(CheckedRow(odd->lineStyleColumn()), -1);
    EXPECT_EQ(CheckedRow(odd->lineEndColumn()), -1);
}

// Each click hands over a fresh record with only its own column's property set. Width row 2 gives
// 6, dash row 4 gives 4, start row 4 gives 16 + 4 = 20, and end row 3 gives 16 + 3 = 19.
TEST(LineStylePopupChoice, EachColumnDeliversOnlyItsOwnProperty)
{
    Deliveries deliveries;
    const auto popup = LineStylePopup::initWithSelection(Selection(1, 0, 16, 16), nullptr);
    popup->setAction(deliveries.Action());
    popup->show();
    QTest::mouseClick(popup->lineWidthColumn()->cellAtRowColumn(2, 0), Qt::LeftButton);
    QTest::mouseClick(popup->lineStyleColumn()->cellAtRowColumn(4, 0), Qt::LeftButton);
    QTest::mouseClick(popup->lineStartColumn()->cellAtRowColumn(4, 0), Qt::LeftButton);
    QTest::mouseClick(popup->lineEndColumn()->cellAtRowColumn(3, 0), Qt::LeftButton);
    ASSERT_EQ(deliveries.choices.size(), 4u);
    const LineStylePopupSelection& width = deliveries.choices[0];
    EXPECT_EQ(width.getLineWidth(), 6);
    EXPECT_FALSE(width.hasDashStyle());
    EXPECT_FALSE(width.hasCapStart());
    EXPECT_FALSE(width.hasCapEnd());
    EXPECT_EQ(deliveries.choices[1].getDashStyle(), 4);
    EXPECT_FALSE(deliveries.choices[1].hasLineWidth());
    EXPECT_EQ(deliveries.choices[2].getCapStart(), 20);
    EXPECT_FALSE(deliveries.choices[2].hasCapEnd());
    const LineStylePopupSelection& end = deliveries.choices[3];
    EXPECT_EQ(end.getCapEnd(), 19);
    EXPECT_FALSE(end.hasLineWidth());
    EXPECT_FALSE(end.hasDashStyle());
    EXPECT_FALSE(end.hasCapStart());
    // After a choice the pop-up holds a fade timer.
    EXPECT_NE(popup->fadeTimer(), nullptr);
    EXPECT_TRUE(popup->lineWidthColumn()->cellAtRowColumn(2, 0)->isHighlighted())
        << "the width shows as chosen while the pop-up fades";
}

// With no action set, a click has no one to deliver to, yet it still starts the fade.
TEST(LineStylePopupChoice, WithoutAnActionAChoiceOnlyFades)
{
    const auto popup = LineStylePopup::initWithSelection(Selection(1, 0, 16, 16), nullptr);
    popup->show();
    QTest::mouseClick(popup->lineEndColumn()->cellAtRowColumn(0, 0), Qt::LeftButton);
    EXPECT_NE(popup->fadeTimer(), nullptr);
}

TEST(LineStylePopupPictures, RowsShowTheirLines)
{
    const auto popup = LineStylePopup::initWithSelection(Selection(1, 0, 16, 16), nullptr);
    // Row 0 draws width 1 and row 6 draws width 28. The picture is 120 by 40 logical pixels,
    // scaled by the device pixel ratio.
    const QImage thin = popup->drawLineWidth(0, false);
    const QImage thick = popup->drawLineWidth(6, false);
    ASSERT_EQ(thin.size(), QSize(120, 40) * popup->devicePixelRatioF());
    // Counts the pixels down the middle column, x = 60, whose alpha is above half.
    auto rows = [](const QImage& image) {
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            painted += qAlpha(image.pixel(60, y)) > 0x80 ? 1 : 0;
        return painted;
    };
    EXPECT_LT(rows(thin), 3);
    EXPECT_GE(rows(thick), 27);
    // The line-end sample: an arrow head is taller than the plain start.
    const QImage arrow = popup->drawLineEnd(4, false);
    const QImage none = popup->drawLineEnd(0, false);
    EXPECT_EQ(arrow.size(), QSize(50, 40) * popup->devicePixelRatioF());
    // The plain end's line crosses the band of rows 19..20, the vertical middle of the 40-high
    // sample, between x 20 and 30.
    EXPECT_TRUE(Painted(none, 20, 19, 30, 21));
    EXPECT_NE(arrow, none);
    // Dash rows 0 and 1 must not draw the same picture.
    EXPECT_NE(popup->drawLineStyle(0, false), popup->drawLineStyle(1, false));
}

TEST(ViewLineStylePanel, OpensThePopupPlacedAndShown)
{
    // The point is 10 in from the top left of the primary screen's usable area. The pop-up must
    // land where CustomMenuWindow::TopLeftForPoint places a window of its size there.
    CViewLineStylePanel panel;
    Deliveries deliveries;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint point = available.topLeft() + QPoint(10, 10);
    std::unique_ptr<QWidget> opened =
        panel.OpenLineStylePopup(Selection(3, 1, -1, -1), nullptr, point, deliveries.Action());
    auto* popup = qobject_cast<LineStylePopup*>(opened.get());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->pos(), CustomMenuWindow::TopLeftForPoint(point, popup->size(), available));
    QTest::mouseClick(popup->lineStyleColumn()->cellAtRowColumn(2, 0), Qt::LeftButton);
    ASSERT_EQ(deliveries.choices.size(), 1u);
    EXPECT_EQ(deliveries.choices[0].getDashStyle(), 2);
    // Closes the shown pop-up before the owning pointer deletes it at the end of the scope.
    popup->close();
}
