// CRowKeyNavigation: the Home, End, Page Up and Page Down keys of a list
// shown as a table of whole rows. Each key selects one row and scrolls it
// into view. Page Up first goes to the top row in view and only then a
// page further up; Page Down likewise through the bottom row in view. A
// row cut off at the bottom of the view does not count as in view.
#pragma once

class QModelIndex;
class QTableView;

class CRowKeyNavigation
{
public:
    explicit CRowKeyNavigation(QTableView& view) : m_view(view) {}

    // Selects the row alone and makes it current.
    void SelectOnly(int row);
    void FirstRow();
    void LastRow();
    void PageUp();
    void PageDown();

private:
    int RowCount() const;
    QModelIndex Index(int row) const;

    QTableView& m_view;
};
