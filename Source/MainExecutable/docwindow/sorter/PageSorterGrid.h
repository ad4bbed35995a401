// CPageSorterGrid: the arithmetic of the page sorter's grid of cells. Every
// column is 90 points wide and every row 80 high; pages run down the first
// column, then down the second (index = column x rows + row). A panel with
// room for one column lists every page in it; a wider one fills the visible
// rows of each column before the next column starts and shows at least as
// many columns as fit. Kept apart from the widget so that the layout rules
// are tested as plain numbers.
#pragma once

#include <QPointF>
#include <QRect>

class CPageSorterGrid
{
public:
    static constexpr int kColumnWidth = 90;
    static constexpr int kRowHeight = 80;

    // The column count for the visible size and page count; answers whether
    // the layout must be rebuilt, the new count going to columns.
    bool calculateNewNumOfColumns(float visibleWidth, float visibleHeight, int pageCount, int& columns) const;
    // Lays the columns out again; false when nothing had to change.
    bool rebuildPageSorter(float visibleWidth, float visibleHeight, int pageCount);
    // The row count for the current columns, kept in numRows().
    int numOfRows(float visibleHeight, int pageCount);

    // Resets the grid to no columns and no rows (no document).
    void clear();

    int numColumns() const { return m_iNumColumns; }
    int numRows() const { return m_iNumRows; }

    // The cell of (row, column) in the grid's own coordinates.
    static QRect cellRect(int row, int column);
    // The size of the whole grid.
    QSize contentSize() const;

    // The page under a point (grid coordinates): the index of the cell hit,
    // or the first empty slot's index (the place after the last page) as
    // soon as the walk in page order reaches it; -1 when neither.
    int getPageIndexForClickingPoint(QPointF point, int pageCount) const;
    // Finds the cell of a page index; false, and -1 for both, when the
    // index has none. The answer is kept as the current selection cell.
    bool getRowAndColumnFromIndex(int index);
    int curSelRow() const { return m_iCurSelRow; }
    int curSelColumn() const { return m_iCurSelColumn; }

    int indexAt(int row, int column) const { return column * m_iNumRows + row; }

private:
    int m_iNumColumns = 0;
    int m_iNumRows = 0;
    int m_iCurSelRow = -1;
    int m_iCurSelColumn = -1;
};
