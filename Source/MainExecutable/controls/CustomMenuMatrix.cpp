/*
 * Builds the grids of pop-up entries. Each cell reports pointer entry and exit to its matrix's
 * pop-up, which selects and highlights it. The matrix lays the cells out row by row and turns a
 * click into a selection followed by the matrix's action. Cells draw their highlight under their
 * picture.
 */
#include "controls/CustomMenuMatrix.h"

#include "controls/CustomMenuWindow.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPen>

// The matrix is the cell's Qt parent, so the cells are deleted with the grid.
CustomMenuHoverCell::CustomMenuHoverCell(CustomMenuMatrix* matrix) : QAbstractButton(matrix), m_pMatrix(matrix)
{
    // The keys belong to the pop-up (Escape dismisses it), not to an entry.
    setFocusPolicy(Qt::NoFocus);
}

void CustomMenuHoverCell::setImage(const QPixmap& image)
{
    m_image = image;
    update();
}

void CustomMenuHoverCell::setHighlighted(bool highlighted)
{
    // An unchanged state returns early, with no repaint.
    if (m_bHighlighted == highlighted)
        return;
    m_bHighlighted = highlighted;
    update();
}

QColor CustomMenuHoverCell::highlightColorWithFrame() const
{
    return palette().color(QPalette::Active, QPalette::Highlight);
}

void CustomMenuHoverCell::setImageCaption(const QString& caption, const QSize& size, const QColor& color)
{
    QPixmap image(size);
    image.fill(Qt::transparent);
    {
        // The painter's scope closes before setImage stores the pixmap, so the drawing is finished
        // by then.
        QPainter painter(&image);
        painter.setPen(QPen(color, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // The rectangle lies 2 pixels in from each edge. For example, a 40 by 20 cell gets a 36 by
        // 16 frame.
        painter.drawRect(QRectF(2.0, 2.0, size.width() - 4.0, size.height() - 4.0));
        // The 12-point system font, one point to a pixel as the pictures
        // are laid out.
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
        painter.drawText(QRect(4, 4, size.width() - 8, size.height() - 8), Qt::AlignLeft | Qt::AlignTop, caption);
    }
    setText(caption);
    setImage(image);
}

void CustomMenuHoverCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The fill covers the whole cell under the picture, so it shows through the picture's
    // transparent parts.
    if (m_bHighlighted)
        painter.fillRect(rect(), highlightColorWithFrame());
    painter.drawPixmap(0, 0, m_image);
}

void CustomMenuHoverCell::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // With no pop-up, hover changes nothing.
    if (CustomMenuWindow* popup = m_pMatrix->popup())
        popup->mouseEntered(this);
}

void CustomMenuHoverCell::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    if (CustomMenuWindow* popup = m_pMatrix->popup())
        popup->mouseExited(this);
}

CustomMenuMatrix::CustomMenuMatrix(CustomMenuWindow* popup, int rows, int columns, const QSize& cellSize, Action action)
    : QWidget(popup), m_pPopup(popup), m_nRows(rows), m_nColumns(columns), m_action(std::move(action))
{
    setFocusPolicy(Qt::NoFocus);
    // The cells are stored row-major, one for each row and column.
    m_cells.reserve(static_cast<size_t>(rows * columns));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            auto* cell = new CustomMenuHoverCell(this);
            // For example, with 20 by 20 cells, row 1 and column 2 starts at (2 × 21, 1 × 21) =
            // (42, 21).
            cell->setGeometry(column * (cellSize.width() + kCellSpacing), row * (cellSize.height() + kCellSpacing),
                              cellSize.width(), cellSize.height());
            // The captured cell is a child of this matrix, so it lives as long as the connection.
            connect(cell, &QAbstractButton::clicked, this, [this, cell]() { cellClicked(cell); });
            m_cells.push_back(cell);
        }
    }
}

CustomMenuHoverCell* CustomMenuMatrix::cellAtRowColumn(int row, int column) const
{
    // Any row or column outside the grid gives null instead of an index.
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nColumns)
        return nullptr;
    return m_cells[static_cast<size_t>(row * m_nColumns + column)];
}

void CustomMenuMatrix::selectCell(CustomMenuHoverCell* cell)
{
    m_pSelectedCell = cell;
}

void CustomMenuMatrix::cellClicked(CustomMenuHoverCell* cell)
{
    // A click selects its cell even where no hover came before it.
    selectCell(cell);
    if (m_action)
        m_action(this);
}
