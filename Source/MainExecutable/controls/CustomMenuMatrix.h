// The entry grids of the pop-up palettes. A CustomMenuMatrix is a grid of
// CustomMenuHoverCell entries in highlight mode: the entry under the pointer
// is its selected cell and shows the highlight of a menu's selected item
// (the hover protocol of CustomMenuWindow, its pop-up), and a click sends the
// grid's action with the grid, so that the handler reads the chosen value as
// the tag of the grid's selected cell.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class CustomMenuMatrix;
class CustomMenuWindow;

// One entry: a picture, the value it stands for and the highlight.
class CustomMenuHoverCell : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CustomMenuHoverCell(CustomMenuMatrix* matrix);

    CustomMenuMatrix* matrix() const { return m_pMatrix; }
    int32_t tag() const { return m_tag; }
    void setTag(int32_t tag) { m_tag = tag; }
    const QPixmap& image() const { return m_image; }
    void setImage(const QPixmap& image);
    bool isHighlighted() const { return m_bHighlighted; }
    void setHighlighted(bool highlighted);

    // The colour of a menu's selected item, behind a highlighted entry.
    QColor highlightColorWithFrame() const;
    // Makes the entry's picture a caption in a frame: a 1-point rectangle at
    // (2, 2) inset in color, the caption in the control text colour inset
    // by 4 points on every side. The caption is also the entry's text.
    void setImageCaption(const QString& caption, const QSize& size, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CustomMenuMatrix* m_pMatrix;
    int32_t m_tag = 0;
    QPixmap m_image;
    bool m_bHighlighted = false;
};

class CustomMenuMatrix : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void(CustomMenuMatrix* sender)>;

    // The space between two cells of a grid.
    static constexpr int kCellSpacing = 1;

    // A grid of rows by columns cells of cellSize in the pop-up's content,
    // which reports its cells' hover to the pop-up; action (none: nothing)
    // is sent when a cell is clicked.
    CustomMenuMatrix(CustomMenuWindow* popup, int rows, int columns, const QSize& cellSize, Action action);

    int numberOfRows() const { return m_nRows; }
    int numberOfColumns() const { return m_nColumns; }
    CustomMenuHoverCell* cellAtRowColumn(int row, int column) const;
    const std::vector<CustomMenuHoverCell*>& cells() const { return m_cells; }
    CustomMenuWindow* popup() const { return m_pPopup; }

    // The selected cell: the one under the pointer, or the one of the
    // current value before the pointer came in; null when there is none.
    CustomMenuHoverCell* selectedCell() const { return m_pSelectedCell; }
    void selectCell(CustomMenuHoverCell* cell);

private:
    void cellClicked(CustomMenuHoverCell* cell);

    CustomMenuWindow* m_pPopup;
    int m_nRows;
    int m_nColumns;
    Action m_action;
    std::vector<CustomMenuHoverCell*> m_cells;
    CustomMenuHoverCell* m_pSelectedCell = nullptr;
};
