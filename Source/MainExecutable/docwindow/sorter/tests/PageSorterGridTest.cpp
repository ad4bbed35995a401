// The page sorter's grid as numbers: columns and rows for a visible size and
// a page count, the cell of a page index, the page under a point, and the
// widths the panel snaps to.
#include "docwindow/sorter/PageSorterGrid.h"
#include "docwindow/sorter/PageSorter.h"
#include "docwindow/SidePanelWidths.h"

#include <gtest/gtest.h>

namespace {

struct tagLAYOUTCASE
{
    float width;
    float height;
    int pages;
    int columns;
    int rows;
};

CPageSorterGrid LaidOut(float width, float height, int pages)
{
    CPageSorterGrid grid;
    (void)grid.rebuildPageSorter(width, height, pages); // a new grid always lays out
    (void)grid.numOfRows(height, pages);                // kept in the grid
    return grid;
}

TEST(PageSorterGridTest, ColumnsAndRowsFollowTheWidthBands)
{
    const tagLAYOUTCASE cases[] = {
        // From 45 up to 135 points: one column, one row per page, however
        // few rows are visible.
        {90, 400, 5, 1, 5},
        {45, 160, 5, 1, 5},
        {134, 160, 9, 1, 9},
        // From 135 points: the visible rows of a column fill first, and at
        // least as many columns as fit are laid out.
        {135, 160, 5, 3, 2},
        {135, 400, 3, 2, 3},
        {300, 240, 7, 3, 3},
        {300, 240, 10, 4, 3},
        {300, 400, 0, 3, 0},
        // Below 45 points: as many columns as the pages need.
        {44, 160, 5, 3, 2},
        {44, 400, 3, 1, 3},
        {0, 400, 0, 0, 0},
        // No whole row visible: every page needs a column of its own, and no
        // row is shown.
        {270, 60, 4, 4, 0},
    };
    for (const tagLAYOUTCASE& row : cases) {
        const CPageSorterGrid grid = LaidOut(row.width, row.height, row.pages);
        EXPECT_EQ(grid.numColumns(), row.columns) << row.width << "x" << row.height << ", " << row.pages << " pages";
        EXPECT_EQ(grid.numRows(), row.rows) << row.width << "x" << row.height << ", " << row.pages << " pages";
    }
}

TEST(PageSorterGridTest, RebuildsOnlyWhenTheLayoutChanges)
{
    CPageSorterGrid grid;
    EXPECT_TRUE(grid.rebuildPageSorter(90, 400, 5));
    EXPECT_FALSE(grid.rebuildPageSorter(90, 400, 6)) << "one column stays one column";
    EXPECT_TRUE(grid.rebuildPageSorter(180, 400, 6));
    EXPECT_EQ(grid.numColumns(), 2);
    // Wider panels rebuild while the pages need other columns than fit.
    int columns = 0;
    EXPECT_TRUE(grid.calculateNewNumOfColumns(180, 160, 6, columns));
    EXPECT_EQ(columns, 3);
    EXPECT_FALSE(grid.calculateNewNumOfColumns(180, 400, 10, columns));
    EXPECT_EQ(columns, 2);
}

TEST(PageSorterGridTest, IndexRunsDownEachColumn)
{
    CPageSorterGrid grid = LaidOut(135, 160, 5); // 3 columns of 2 rows
    const struct
    {
        int index, row, column;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {4, 0, 2}, {5, 1, 2}, {6, -1, -1}, {-1, -1, -1}};
    for (const auto& row : cases) {
        EXPECT_EQ(grid.getRowAndColumnFromIndex(row.index), row.row >= 0) << row.index;
        EXPECT_EQ(grid.curSelRow(), row.row) << row.index;
        EXPECT_EQ(grid.curSelColumn(), row.column) << row.index;
        if (row.row >= 0) {
            EXPECT_EQ(grid.indexAt(row.row, row.column), row.index);
            EXPECT_EQ(CPageSorterGrid::cellRect(row.row, row.column), QRect(row.column * 90, row.row * 80, 90, 80));
        }
    }
}

TEST(PageSorterGridTest, HitTestFindsPagesAndTheFirstEmptySlot)
{
    const CPageSorterGrid grid = LaidOut(135, 160, 5); // 3 columns of 2 rows, the last cell free
    EXPECT_EQ(grid.getPageIndexForClickingPoint(QPointF(10, 10), 5), 0);
    EXPECT_EQ(grid.getPageIndexForClickingPoint(QPointF(100, 10), 5), 2);
    EXPECT_EQ(grid.getPageIndexForClickingPoint(QPointF(89.5, 159.5), 5), 1);
    EXPECT_EQ(grid.getPageIndexForClickingPoint(QPointF(90, 80), 5), 3) << "edges belong to the next cell";
    EXPECT_EQ(grid.getPageIndexForClickingPoint(QPointF(200, 10), 5), 4);
    // The free cell and anywhere outside the pages: the place after the last page.
    EXPECT_EQ(grid.getPageIndexForClickingPoint(QPointF(200, 100), 5), 5);
    EXPECT_EQ(grid.getPageIndexForClickingPoint(QPointF(1000, 1000), 5), 5);

    // A full column: below the last page nothing is hit.
    const CPageSorterGrid full = LaidOut(90, 400, 3);
    EXPECT_EQ(full.getPageIndexForClickingPoint(QPointF(45, 300), 3), -1);
    EXPECT_EQ(full.getPageIndexForClickingPoint(QPointF(45, 239), 3), 2);

    // No pages: no cells.
    const CPageSorterGrid empty = LaidOut(90, 400, 0);
    EXPECT_EQ(empty.numRows(), 0);
    EXPECT_EQ(empty.getPageIndexForClickingPoint(QPointF(10, 10), 0), -1);
}

TEST(PageSorterGridTest, HostileSizesStayBounded)
{
    const CPageSorterGrid negative = LaidOut(-500, -10, 3);
    EXPECT_EQ(negative.numColumns(), 3);
    EXPECT_EQ(negative.numRows(), 0);
    const CPageSorterGrid huge = LaidOut(1.0e30f, 1.0e30f, 2);
    EXPECT_EQ(huge.numColumns(), 1000000);
    EXPECT_EQ(huge.numRows(), 2);
}

TEST(PageSorterGridTest, WidthsSnapToWholeColumns)
{
    const struct
    {
        float width, snapped;
    } cases[] = {{200, 180}, {225, 270}, {44, 0}, {45, 90}, {134, 90}, {135, 180}, {-3, 0}};
    for (const auto& row : cases)
        EXPECT_EQ(SidePanelWidths::SnapPageSorterWidth(row.width), row.snapped) << row.width;
}

} // namespace
