#include "docwindow/sorter/PageSorterGrid.h"

#include <QSize>

#include <algorithm>

namespace {

// Whole units of a size; a size below zero or beyond any screen counts as
// none or as the cap, so that an odd geometry cannot overflow the count.
int WholeUnits(float size, float unit, float add)
{
    const float units = size / unit + add;
    if (!(units > 0.0f))
        return 0;
    if (units > 1.0e6f)
        return 1000000;
    return static_cast<int>(units);
}

int RowsVisible(float visibleHeight)
{
    return WholeUnits(visibleHeight, static_cast<float>(CPageSorterGrid::kRowHeight), 0.0f);
}

} // namespace

bool CPageSorterGrid::calculateNewNumOfColumns(float visibleWidth, float visibleHeight, int pageCount,
                                               int& columns) const
{
    // Half a column rounds up: below 45 points none fits, from 45 one.
    const int fit = WholeUnits(visibleWidth, static_cast<float>(kColumnWidth), 0.5f);
    const int rowsVisible = RowsVisible(visibleHeight);
    const int count = std::max(pageCount, 0);
    int needed = count;
    if (rowsVisible != 0)
        needed = count / rowsVisible + (count % rowsVisible != 0 ? 1 : 0);
    if (fit == 1) {
        columns = 1;
        return m_iNumColumns != 1;
    }
    columns = std::max(needed, fit);
    return columns != m_iNumColumns || needed != fit;
}

bool CPageSorterGrid::rebuildPageSorter(float visibleWidth, float visibleHeight, int pageCount)
{
    int columns = 0;
    if (!calculateNewNumOfColumns(visibleWidth, visibleHeight, pageCount, columns))
        return false;
    m_iNumColumns = columns;
    return true;
}

int CPageSorterGrid::numOfRows(float visibleHeight, int pageCount)
{
    const int count = std::max(pageCount, 0);
    m_iNumRows = m_iNumColumns == 1 ? count : std::min(count, RowsVisible(visibleHeight));
    return m_iNumRows;
}

void CPageSorterGrid::clear()
{
    m_iNumColumns = 0;
    m_iNumRows = 0;
    m_iCurSelRow = -1;
    m_iCurSelColumn = -1;
}

QRect CPageSorterGrid::cellRect(int row, int column)
{
    return QRect(column * kColumnWidth, row * kRowHeight, kColumnWidth, kRowHeight);
}

QSize CPageSorterGrid::contentSize() const
{
    return QSize(m_iNumColumns * kColumnWidth, m_iNumRows * kRowHeight);
}

int CPageSorterGrid::getPageIndexForClickingPoint(QPointF point, int pageCount) const
{
    for (int column = 0; column < m_iNumColumns; column++) {
        for (int row = 0; row < m_iNumRows; row++) {
            const int index = indexAt(row, column);
            if (index >= pageCount)
                return index;
            // Edges as a flipped view tests them: the top and left belong to
            // the cell, the bottom and right to the next.
            const QRect cell = cellRect(row, column);
            if (point.x() >= cell.x() && point.x() < cell.x() + cell.width() && point.y() >= cell.y() &&
                point.y() < cell.y() + cell.height())
                return index;
        }
    }
    return -1;
}

bool CPageSorterGrid::getRowAndColumnFromIndex(int index)
{
    m_iCurSelRow = -1;
    m_iCurSelColumn = -1;
    if (index < 0 || m_iNumRows <= 0)
        return false;
    const int column = index / m_iNumRows;
    if (column >= m_iNumColumns)
        return false;
    m_iCurSelRow = index % m_iNumRows;
    m_iCurSelColumn = column;
    return true;
}
