/*
 * Builds the line-style pop-up one column at a time. The constructor sizes the window from the
 * columns the current record allows. loadColumn then places each column left to right at
 * m_iCurrentX, with a separator before every column but the first, and tags each row with its
 * value and draws its picture with the current value checked. A pick runs the column's handler
 * through the matrix callback; the handler fades the pop-up and passes the action a selection that
 * holds only the picked value. CViewLineStylePanel opens the pop-up at a screen point and hands
 * ownership to the caller.
 */
#include "dialogs/LineStylePopup.h"

#include "controls/ControlDrawing.h"
#include "controls/CustomMenuMatrix.h"
#include "foundation/Rect.h"
#include "pageengine/AnnotationGUIHelper.h"
#include "pageengine/MenuPaintingHelper.h"

#include <QFrame>

namespace {

// The content widths of the three layouts.
constexpr int kWidthOnly = 120;
// 224 is the width column (120), one 4-point border and the style column (100); 332 is those three
// columns' worth plus two more borders and two cap columns of 50 (120 + 100 + 50 + 50 + 3 × 4).
constexpr int kWidthAndStyle = 224;
constexpr int kAllColumns = 332;
// The cap drawn at the other end of a line-end sample.
constexpr auto kNoCap = static_cast<eKXLineCap>(16);

} // namespace

// Returns the pop-up unplaced and unshown; OpenLineStylePopup places it, sets its action and shows
// it.
std::unique_ptr<LineStylePopup> LineStylePopup::initWithSelection(const LineStylePopupSelection& current,
                                                                  QWidget* parent)
{
    return std::make_unique<LineStylePopup>(current, parent);
}

LineStylePopup::LineStylePopup(const LineStylePopupSelection& current, QWidget* parent) : CustomMenuWindow(parent)
{
    // Line ends are offered only together with the dash style.
    const bool all = current.hasCapStart() && current.hasCapEnd() && current.hasDashStyle();
    // all needs a dash style, so withStyle is true exactly when the record has a dash style.
    const bool withStyle = all || current.hasDashStyle();
    // The height is 280 plus 4 points above and below the columns, so 288.
    setFixedSize(all ? kAllColumns : (withStyle ? kWidthAndStyle : kWidthOnly), m_iMaximumHeight + 2 * kColumnTop);
    m_LineWidth = loadColumn(kWidthColumn, kWidths.data(), static_cast<int>(kWidths.size()), current.getLineWidth(),
                             &LineStylePopup::drawLineWidth, &LineStylePopup::lineWidthSelected);
    if (withStyle)
        m_LineStyle =
            loadColumn(kStyleColumn, kDashStyles.data(), static_cast<int>(kDashStyles.size()), current.getDashStyle(),
                       &LineStylePopup::drawLineStyle, &LineStylePopup::lineStyleSelected);
    if (all) {
        m_LineStart = loadColumn(kCapColumn, kCaps.data(), static_cast<int>(kCaps.size()), current.getCapStart(),
                                 &LineStylePopup::drawLineStart, &LineStylePopup::lineStartSelected);
        // Both cap columns offer the same values; they differ only in which end their pictures
        // draw the cap at and in which setter a pick uses.
        m_LineEnd = loadColumn(kCapColumn, kCaps.data(), static_cast<int>(kCaps.size()), current.getCapEnd(),
                               &LineStylePopup::drawLineEnd, &LineStylePopup::lineEndSelected);
    }
    // Keyboard focus starts in the width column, the only column that is always built.
    m_LineWidth->setFocus();
}

LineStylePopup::~LineStylePopup() = default;

CustomMenuMatrix* LineStylePopup::loadColumn(int width, const int32_t* values, int rows, int32_t current,
                                             Picture picture, Handler handler)
{
    // m_iCurrentX is 0 only before the first column, so every later column gets a separator to its
    // left.
    if (m_iCurrentX > 0)
        loadBorder();
    // Cells are 39 high, so seven rows take 273 of the column's 280 points. On a pick the matrix
    // calls the column's handler with itself.
    auto* matrix = new CustomMenuMatrix(this, rows, 1, QSize(width, kRowHeight),
                                        [this, handler](CustomMenuMatrix* sender) { (this->*handler)(sender); });
    matrix->setGeometry(m_iCurrentX, kColumnTop, width, m_iMaximumHeight);
    m_iCurrentX += width;
    for (int row = 0; row < rows; ++row) {
        CustomMenuHoverCell* cell = matrix->cellAtRowColumn(row, 0);
        // When current matches no row, the column has no selected cell and nothing is checked.
        const bool checked = values[row] == current;
        cell->setTag(values[row]);
        cell->setImage(QPixmap::fromImage((this->*picture)(row, checked)));
        if (checked)
            matrix->selectCell(cell);
    }
    return matrix;
}

void LineStylePopup::loadBorder()
{
    // A border advances x by 4 in all: a 2-point gap, the 1-point separator, and the remaining
    // space after it.
    m_iCurrentX += 2;
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(m_iCurrentX, kColumnTop, 1, m_iMaximumHeight);
    m_separators.push_back(separator);
    m_iCurrentX += 2;
}

QImage LineStylePopup::drawLineWidth(int row, bool checked) const
{
    const int32_t width = kWidths[static_cast<size_t>(row)];
    return ControlDrawing::DrawPicture(
        QSize(kWidthColumn, kPictureHeight), devicePixelRatioF(), [width, checked](KXGraphicsContext& context) {
            CAnnotationGUIHelper::DrawLineWidthMenuItem(&context, CRect(0, 0, kWidthColumn, kPictureHeight), width,
                                                        checked, false, true, false);
        });
}

QImage LineStylePopup::drawLineStyle(int row, bool checked) const
{
    const auto style = static_cast<eKXDashStyle>(kDashStyles[static_cast<size_t>(row)]);
    return ControlDrawing::DrawPicture(
        QSize(kStyleColumn, kPictureHeight), devicePixelRatioF(), [style, checked](KXGraphicsContext& context) {
            CMenuPaintingHelper::DrawDashStyleItem(false, &context, CRect(0, 0, kStyleColumn, kPictureHeight), style,
                                                   false, checked, true, false);
        });
}

QImage LineStylePopup::drawLineStart(int row, bool checked) const
{
    return drawLineCap(row, checked, false);
}

QImage LineStylePopup::drawLineEnd(int row, bool checked) const
{
    return drawLineCap(row, checked, true);
}

QImage LineStylePopup::drawLineCap(int row, bool checked, bool atEnd) const
{
    // The row's cap at one end, none at the other.
    const auto cap = static_cast<eKXLineCap>(kCaps[static_cast<size_t>(row)]);
    const eKXLineCap start = atEnd ? kNoCap : cap;
    const eKXLineCap end = atEnd ? cap : kNoCap;
    return ControlDrawing::DrawPicture(
        QSize(kCapColumn, kPictureHeight), devicePixelRatioF(), [start, end, checked](KXGraphicsContext& context) {
            CMenuPaintingHelper::DrawLineCap(false, &context, CRect(0, 0, kCapColumn, kPictureHeight), start, end,
                                             false, checked, true, false);
        });
}

void LineStylePopup::highlightChoice(CustomMenuMatrix* sender)
{
    if (CustomMenuHoverCell* cell = sender->selectedCell())
        cell->setHighlighted(true);
    // repaint paints at once, so the highlight shows before sendSelection starts the fade.
    sender->window()->repaint();
}

void LineStylePopup::lineWidthSelected(CustomMenuMatrix* sender)
{
    highlightChoice(sender);
    sendSelection(sender, &LineStylePopupSelection::setLineWidth);
}

void LineStylePopup::lineStyleSelected(CustomMenuMatrix* sender)
{
    highlightChoice(sender);
    sendSelection(sender, &LineStylePopupSelection::setDashStyle);
}

void LineStylePopup::lineStartSelected(CustomMenuMatrix* sender)
{
    sendSelection(sender, &LineStylePopupSelection::setCapStart);
}

void LineStylePopup::lineEndSelected(CustomMenuMatrix* sender)
{
    sendSelection(sender, &LineStylePopupSelection::setCapEnd);
}

void LineStylePopup::sendSelection(CustomMenuMatrix* sender, void (LineStylePopupSelection::*set)(int32_t))
{
    // The fade comes first, so a pick dismisses the pop-up even when there is no action or no
    // selected cell.
    fadeOut();
    CustomMenuHoverCell* cell = sender->selectedCell();
    if (!m_action || cell == nullptr)
        return;
    // The selection starts empty and only the column's setter is applied, so it carries the tag of
    // the picked row alone.
    LineStylePopupSelection choice;
    (choice.*set)(cell->tag());
    m_action(choice);
}

std::unique_ptr<QWidget> CViewLineStylePanel::OpenLineStylePopup(const LineStylePopupSelection& current,
                                                                 QWidget* parent, const QPoint& topLeft,
                                                                 LineStyleAction action)
{
    auto popup = LineStylePopup::initWithSelection(current, parent);
    // The caller owns the returned pop-up; dropping the pointer destroys it.
    popup->setFrameTopLeftPointInScreen(topLeft);
    popup->setAction(std::move(action));
    popup->makeKeyAndOrderFront();
    return popup;
}
