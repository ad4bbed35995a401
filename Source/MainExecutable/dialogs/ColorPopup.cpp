/*
 * Builds a drop-down palette of one or two 8-by-5 colour grids, one for the line colour and one
 * for the fill colour, and turns a click into a CColorChoice for the action set with setAction.
 * The constructor lays everything out in createWindow, which fixes the window size first and then
 * places each control with FrameFromBottomLeft, measured up from the bottom edge. Each grid cell
 * keeps its palette colour in its tag, so the selection handlers read the chosen colour straight
 * back from the clicked cell. The "More..." buttons hide the pop-up and run a chooser, guarding
 * against the pop-up being freed while it runs.
 */
#include "dialogs/ColorPopup.h"

#include "controls/CustomMenuMatrix.h"
#include "dialogs/DialogConverters.h"
#include "dialogs/MacPropertyDialog.h"
#include "drawing/KXFont.h"
#include "foundation/Check.h"
#include "shell/Localization.h"

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QPushButton>

namespace {

// The space between the two grids, and the width of the "No Fill" entry.
constexpr int kPickerGap = 20;
constexpr int kNoFillWidth = 63;
// The size of the system font that "No Fill" is fitted in.
constexpr float kPopupNoFillFontSize = 12.0f;

} // namespace

// clang-format off
const std::array<COLORREF, 40> ColorPopup::crColours = {
    0x000000, 0x002AA5, 0x404000, 0x005500, 0x5E0000, 0x8B0000, 0x82004B, 0x282828,
    0x00008B, 0x2068FF, 0x008B8B, 0x009300, 0x8E8E38, 0xFF0000, 0xC07B7B, 0x666666,
    0x0000FF, 0x5BADFF, 0x32CD32, 0x71B33C, 0xD4FF7F, 0xC09E7D, 0x800080, 0x808080,
    0xCBC0FF, 0x00D7FF, 0x00FFFF, 0x00FF00, 0xD0E040, 0xFFFFC0, 0x480048, 0xC0C0C0,
    0xE1E4FF, 0x8CB4D2, 0xE0FFFF, 0x98FB98, 0xEEEEAF, 0x8B8368, 0xFAE6E6, 0xFFFFFF,
};
// clang-format on

std::unique_ptr<ColorPopup> ColorPopup::initWithLineColor(COLORREF line, QWidget* parent)
{
    // Each factory wraps one of the three tagCOLORPOPUP_COLORS forms; the constructor derives the
    // number of grids from which choose flags are set.
    return std::make_unique<ColorPopup>(tagCOLORPOPUP_COLORS::LineOnly(line), parent);
}

std::unique_ptr<ColorPopup> ColorPopup::initWithFillColor(COLORREF fill, bool allowNoFillOption, QWidget* parent)
{
    return std::make_unique<ColorPopup>(tagCOLORPOPUP_COLORS::FillOnly(fill, allowNoFillOption), parent);
}

std::unique_ptr<ColorPopup> ColorPopup::initWithLineColor(COLORREF line, COLORREF fill, bool allowNoFillOption,
                                                          QWidget* parent)
{
    return std::make_unique<ColorPopup>(tagCOLORPOPUP_COLORS::LineAndFill(line, fill, allowNoFillOption), parent);
}

ColorPopup::ColorPopup(const tagCOLORPOPUP_COLORS& colours, QWidget* parent) : CustomMenuWindow(parent)
{
    // Requires that a line grid, a fill grid or both are wanted.
    VANTRICA_CHECK(colours.bChooseLine || colours.bChooseFill);
    m_bChooseLine = colours.bChooseLine;
    m_bChooseFill = colours.bChooseFill;
    // Two grids only when both sides are chosen; a side not chosen gets kColorNone, and "No Fill"
    // is offered only when there is a fill grid and the caller allowed it.
    createWindow(m_bChooseLine && m_bChooseFill ? 2 : 1, m_bChooseLine ? colours.crLine : kColorNone,
                 m_bChooseFill ? colours.crFill : kColorNone, m_bChooseFill && colours.bAllowNoFill);
}

ColorPopup::~ColorPopup() = default;

void ColorPopup::createWindow(int colorPickers, COLORREF lineColor, COLORREF fillColor, bool allowNoFillOption)
{
    m_nColorPickers = colorPickers;
    // Two grids need a 20-point strip above them for the "Outline Color" and "Fill Color" titles;
    // a single grid has no title, only a 3-point margin.
    m_iTitleHeight = colorPickers == 2 ? 20 : 3;
    m_iWidthPicker = (m_iCellSize + CustomMenuMatrix::kCellSpacing) * m_nNumColumns;
    // The gap term is zero for one grid, so the width is one picker; two grids give 2 ×
    // m_iWidthPicker + 20.
    const int width = colorPickers * m_iWidthPicker + (colorPickers - 1) * kPickerGap;
    const int height = (m_iCellSize + CustomMenuMatrix::kCellSpacing) * m_nNumRows + m_iTextBtnHeight + m_iTitleHeight;
    // The size is fixed before any child is placed, because FrameFromBottomLeft converts bottom-up
    // positions using height().
    setFixedSize(width, height);

    // Bottom of the title strip, measured up from the bottom: the button row plus the grid.
    const int gridTop = m_iTextBtnHeight + (m_iCellSize + CustomMenuMatrix::kCellSpacing) * m_nNumRows;
    if (m_bChooseLine) {
        m_iOriginalLineColor = lineColor;
        if (colorPickers == 2)
            m_lblOutline = createLabel(FrameFromBottomLeft(0, gridTop, m_iWidthPicker, 20), "Outline Color");
        m_matOutline = createColorPicker(0, lineColor, &ColorPopup::lineColorSelected);
        // "More..." takes the right half of the button row under its grid.
        m_btnOutlineMore =
            createButton(FrameFromBottomLeft(m_iWidthPicker / 2, 0, m_iWidthPicker / 2, m_iTextBtnHeight), "More...",
                         &ColorPopup::moreLineColors);
    }
    if (m_bChooseFill) {
        m_iOriginalFillColor = fillColor;
        // The fill side starts after the line grid and the 20-point gap when both are shown,
        // otherwise at the left edge.
        const int x = colorPickers == 2 ? m_iWidthPicker + kPickerGap : 0;
        if (colorPickers == 2) {
            m_boxVertical = new QFrame(this);
            m_boxVertical->setFrameShape(QFrame::VLine);
            m_boxVertical->setFrameShadow(QFrame::Sunken);
            // A vertical rule in the middle of the gap, inset 5 points from the top and the
            // bottom.
            m_boxVertical->setGeometry(FrameFromBottomLeft(m_iWidthPicker + kPickerGap / 2, 5, 1, height - 10));
            m_lblFill = createLabel(FrameFromBottomLeft(x, gridTop, m_iWidthPicker, 20), "Fill Color");
        }
        m_matFill = createColorPicker(x, fillColor, &ColorPopup::fillColorSelected);
        // "No Fill" sits at the left of the fill button row and starts checked when the current
        // fill is already the no-fill colour.
        if (allowNoFillOption) {
            m_btnNoFill =
                createAHoverItem(GetTranslatedNSString("No Fill"), &ColorPopup::noFillColorSelected,
                                 FrameFromBottomLeft(x, 0, kNoFillWidth, m_iTextBtnHeight), fillColor == kColorNoFill);
        }
        m_btnFillMore =
            createButton(FrameFromBottomLeft(x + m_iWidthPicker / 2, 0, m_iWidthPicker / 2, m_iTextBtnHeight),
                         "More...", &ColorPopup::moreFillColors);
    }
}

CustomMenuMatrix* ColorPopup::createColorPicker(int x, COLORREF selectedColor,
                                                void (ColorPopup::*action)(CustomMenuMatrix*))
{
    // The matrix calls back through the member pointer, so the line and fill grids share this
    // builder but reach different handlers.
    auto* matrix = new CustomMenuMatrix(this, m_nNumRows, m_nNumColumns, QSize(m_iCellSize, m_iCellSize),
                                        [this, action](CustomMenuMatrix* sender) { (this->*action)(sender); });
    const int gridHeight = (m_iCellSize + CustomMenuMatrix::kCellSpacing) * m_nNumRows;
    matrix->setGeometry(FrameFromBottomLeft(x, m_iTextBtnHeight, m_iWidthPicker, gridHeight));
    for (int row = 0; row < m_nNumRows; ++row) {
        for (int column = 0; column < m_nNumColumns; ++column) {
            // Row-major index into the 40-colour palette: row 2, column 3 is 2 × 8 + 3 = 19, and 5
            // rows of 8 use entries 0 to 39.
            const int index = row * m_nNumColumns + column;
            CustomMenuHoverCell* cell = matrix->cellAtRowColumn(row, column);
            // A current colour that is not in the palette, such as kColorNone or a chooser colour,
            // leaves every cell unchecked.
            const bool checked = crColours[static_cast<size_t>(index)] == selectedColor;
            // The tag keeps the colour itself, which lineColorSelected and fillColorSelected cast
            // back to a COLORREF.
            cell->setTag(static_cast<int32_t>(crColours[static_cast<size_t>(index)]));
            cell->setImage(drawCell(index, checked));
            if (checked)
                matrix->selectCell(cell);
        }
    }
    return matrix;
}

QPixmap ColorPopup::drawCell(int index, bool checked) const
{
    QPixmap image(m_iCellSize, m_iCellSize);
    // The transparent fill keeps the border area around the swatch clear.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // With a 20-point cell and a 3-point border the swatch is 14 × 14 at (3, 3).
    const QRect swatch(m_iBorder, m_iBorder, m_iCellSize - 2 * m_iBorder, m_iCellSize - 2 * m_iBorder);
    painter.fillRect(swatch, ConvertFromCOLORREFToNSColor(crColours[static_cast<size_t>(index)]));
    const QColor outline = palette().color(QPalette::Active, checked ? QPalette::Text : QPalette::Dark);
    // A 1-point pen strokes a QRect one pixel wider and taller than its size, which is why the
    // rectangle below is shrunk by one.
    painter.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // Along the swatch's own edge pixels.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    return image;
}

CustomMenuMatrix* ColorPopup::createAHoverItem(const QString& caption, void (ColorPopup::*action)(), const QRect& frame,
                                               bool selected)
{
    // A one-cell matrix gives the entry the same hover and selection behaviour as a grid cell.
    auto* matrix =
        new CustomMenuMatrix(this, 1, 1, frame.size(), [this, action](CustomMenuMatrix*) { (this->*action)(); });
    matrix->setGeometry(frame);
    const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    const KXFont font(ConvertFromNSStringToCAtlString(family), kPopupNoFillFontSize);
    CustomMenuHoverCell* cell = matrix->cellAtRowColumn(0, 0);
    // The caption is shortened to fit the frame in the system font at 12 points and coloured like
    // drawCell's outline: the text colour when selected, the shadow colour otherwise.
    cell->setImageCaption(CMacPropertyDialog::makeStringFit(caption, font, QRectF(QPointF(0.0, 0.0), frame.size())),
                          frame.size(), palette().color(QPalette::Active, selected ? QPalette::Text : QPalette::Dark));
    if (selected)
        matrix->selectCell(cell);
    return matrix;
}

QLabel* ColorPopup::createLabel(const QRect& frame, const char* title)
{
    auto* label = new QLabel(GetTranslatedNSString(title), this);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setGeometry(frame);
    return label;
}

QPushButton* ColorPopup::createButton(const QRect& frame, const char* title, void (ColorPopup::*action)())
{
    auto* button = new QPushButton(GetTranslatedNSString(title), this);
    // The keys belong to the pop-up (Escape dismisses it).
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(frame);
    // The member pointer is connected directly, so the handler runs on each click.
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

QRect ColorPopup::FrameFromBottomLeft(int x, int y, int width, int height) const
{
    // Flips y: in a pop-up 100 points high, FrameFromBottomLeft(0, 0, 84, 24) has its top at 100 −
    // 0 − 24 = 76.
    return QRect(x, this->height() - y - height, width, height);
}

void ColorPopup::lineColorSelected(CustomMenuMatrix* sender)
{
    // The pop-up starts fading before the choice is sent; a click that left no selected cell only
    // dismisses it.
    fadeOut();
    if (CustomMenuHoverCell* cell = sender->selectedCell())
        sendColorMessage(CColorChoice::Line(static_cast<COLORREF>(cell->tag())));
}

void ColorPopup::fillColorSelected(CustomMenuMatrix* sender)
{
    fadeOut();
    if (CustomMenuHoverCell* cell = sender->selectedCell())
        sendColorMessage(CColorChoice::Fill(static_cast<COLORREF>(cell->tag())));
}

void ColorPopup::noFillColorSelected()
{
    // "No Fill" reports kColorNoFill as a fill choice rather than a palette colour.
    fadeOut();
    sendColorMessage(CColorChoice::Fill(kColorNoFill));
}

void ColorPopup::moreLineColors()
{
    // The chooser starts from the line colour the pop-up was opened with.
    const std::optional<DWORD> chosen = runColorChooser(m_iOriginalLineColor);
    // A line has no clear colour, and a chooser left at no colour chose none.
    if (chosen && *chosen != kColorNoFill && *chosen != kColorNone)
        sendColorMessage(CColorChoice::Line(*chosen));
}

void ColorPopup::moreFillColors()
{
    // Unlike the line, kColorNoFill passes through here as a fill choice; only kColorNone is
    // dropped.
    const std::optional<DWORD> chosen = runColorChooser(m_iOriginalFillColor);
    // The clear colour is no fill.
    if (chosen && *chosen != kColorNone)
        sendColorMessage(CColorChoice::Fill(*chosen));
}

std::optional<DWORD> ColorPopup::runColorChooser(COLORREF original)
{
    // At once: the chooser takes the pop-up's place.
    QWidget::hide();
    // The QPointer becomes null if the pop-up is destroyed while the chooser call below is still
    // running.
    const QPointer<ColorPopup> alive(this);
    const DWORD chosen =
        CMacPropertyDialog::DoShowNSColorPanel(original, GetTranslatedString("OK"), GetTranslatedString("Cancel"));
    // The owner may have closed and freed the pop-up while the chooser ran;
    // then nobody waits for the colour.
    if (alive.isNull())
        return std::nullopt;
    return chosen;
}

void ColorPopup::sendColorMessage(const CColorChoice& choice)
{
    // With no action set, the choice is simply dropped.
    if (m_action)
        m_action(choice);
}
