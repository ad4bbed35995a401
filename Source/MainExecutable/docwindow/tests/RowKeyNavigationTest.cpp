// The page and edge keys of a table list: which row each key selects, with
// a row cut off at the bottom of the view not counted as in view.
#include "docwindow/RowKeyNavigation.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

constexpr int kRowHeight = 20;

class RowKeyNavigationTest : public ::testing::Test
{
protected:
    void Fill(int rows)
    {
        m_model.setRowCount(rows);
        m_model.setColumnCount(1);
        for (int row = 0; row < rows; ++row)
            m_model.setItem(row, 0, new QStandardItem(QString::number(row)));
        m_view.setModel(&m_model);
        m_view.setFrameShape(QFrame::NoFrame);
        m_view.horizontalHeader()->hide();
        m_view.verticalHeader()->hide();
        m_view.verticalHeader()->setMinimumSectionSize(kRowHeight);
        m_view.verticalHeader()->setDefaultSectionSize(kRowHeight);
        m_view.setSelectionBehavior(QAbstractItemView::SelectRows);
        // Five whole rows and half of a sixth.
        m_view.resize(200, 5 * kRowHeight + kRowHeight / 2);
        m_view.show();
    }
    int Selected() const
    {
        const QModelIndexList rows = m_view.selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }

    QStandardItemModel m_model;
    QTableView m_view;
    CRowKeyNavigation m_keys{m_view};
};

TEST_F(RowKeyNavigationTest, AnEmptyListSelectsNothing)
{
    Fill(0);
    m_keys.FirstRow();
    m_keys.LastRow();
    m_keys.PageDown();
    m_keys.PageUp();
    EXPECT_TRUE(m_view.selectionModel()->selectedRows().isEmpty());
}

TEST_F(RowKeyNavigationTest, PageDownGoesToTheLastWholeRowInViewThenAPageOn)
{
    Fill(30);
    m_keys.PageDown();
    // The sixth row is cut off: the fifth is the last one in view.
    EXPECT_EQ(Selected(), 4);
    m_keys.PageDown();
    EXPECT_EQ(Selected(), 4 + 5 + 1);
    // Near the end a page on stops at the last row.
    m_keys.LastRow();
    EXPECT_EQ(Selected(), 29);
    m_keys.PageDown();
    EXPECT_EQ(Selected(), 29);
}

TEST_F(RowKeyNavigationTest, PageUpGoesToTheTopRowInViewThenAPageUpOrTheFirstRow)
{
    Fill(30);
    m_keys.LastRow();
    const int top = m_view.rowAt(0);
    ASSERT_GT(top, 0);
    m_keys.PageUp();
    EXPECT_EQ(Selected(), top);
    m_keys.FirstRow();
    EXPECT_EQ(Selected(), 0);
    m_keys.PageUp();
    EXPECT_EQ(Selected(), 0);
    m_keys.SelectOnly(3);
    m_keys.PageUp();
    EXPECT_EQ(Selected(), 0);
}

} // namespace
