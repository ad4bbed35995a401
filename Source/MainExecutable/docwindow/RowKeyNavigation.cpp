/*
 * Home, End, Page Up and Page Down for a table view. Each key selects one whole row through the
 * view's selection model and scrolls to it. The page keys measure a page as the number of rows
 * that fit wholly in the viewport.
 */
#include "docwindow/RowKeyNavigation.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace {

// The first row in view and the number of whole rows in view.
struct tagVISIBLE_ROWS
{
    int top = -1;
    int count = 0;
};

tagVISIBLE_ROWS VisibleRows(const QTableView& view, int rowCount)
{
    tagVISIBLE_ROWS visible;
    const int height = view.viewport()->height();
    // rowAt gives -1 when no row is at the viewport's top, as with an empty model.
    visible.top = view.rowAt(0);
    if (visible.top < 0)
        return visible;
    // Empty space lies below the last row, so the model's last row is the last one in view.
    int last = view.rowAt(height - 1);
    if (last < 0)
        last = rowCount - 1;
    visible.count = last - visible.top + 1;
    // A row cut off at the bottom does not count.
    if (view.rowViewportPosition(last) + view.rowHeight(last) > height)
        --visible.count;
    return visible;
}

int SelectedRow(const QTableView& view)
{
    const QModelIndexList rows = view.selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace

int CRowKeyNavigation::RowCount() const
{
    // No model counts as no rows, so every key then does nothing.
    return m_view.model() != nullptr ? m_view.model()->rowCount() : 0;
}

QModelIndex CRowKeyNavigation::Index(int row) const
{
    return m_view.model()->index(row, 0);
}

void CRowKeyNavigation::SelectOnly(int row)
{
    m_view.selectionModel()->setCurrentIndex(Index(row),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CRowKeyNavigation::FirstRow()
{
    if (RowCount() == 0)
        return;
    SelectOnly(0);
    m_view.scrollTo(Index(0));
}

void CRowKeyNavigation::LastRow()
{
    const int rows = RowCount();
    if (rows == 0)
        return;
    SelectOnly(rows - 1);
    m_view.scrollTo(Index(rows - 1));
}

void CRowKeyNavigation::PageUp()
{
    const int rows = RowCount();
    const tagVISIBLE_ROWS visible = VisibleRows(m_view, rows);
    if (rows == 0 || visible.top < 0)
        return;
    if (SelectedRow(m_view) != visible.top) {
        SelectOnly(visible.top);
        m_view.scrollTo(Index(visible.top));
        return;
    }
    // With top row 10 and 5 rows in view the target is 4, which is then scrolled to the top of the
    // view.
    const int target = visible.top - 1 - visible.count;
    if (target < 0) {
        FirstRow();
        return;
    }
    SelectOnly(target);
    m_view.scrollTo(Index(target), QAbstractItemView::PositionAtTop);
}

void CRowKeyNavigation::PageDown()
{
    const int rows = RowCount();
    const tagVISIBLE_ROWS visible = VisibleRows(m_view, rows);
    if (rows == 0 || visible.top < 0 || visible.top >= rows)
        return;
    const int bottom = visible.top + visible.count - 1;
    if (SelectedRow(m_view) != bottom) {
        SelectOnly(bottom);
        m_view.scrollTo(Index(bottom));
        return;
    }
    // With top row 10 and 5 rows in view, the bottom is 14 and the target is 20, which is then
    // scrolled to the bottom of the view.
    const int target = bottom + visible.count + 1;
    if (target >= rows) {
        LastRow();
        return;
    }
    SelectOnly(target);
    m_view.scrollTo(Index(target), QAbstractItemView::PositionAtBottom);
}
