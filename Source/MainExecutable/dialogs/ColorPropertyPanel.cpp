/*
 * Builds the colour section of a property dialog: a grid of palette colours for the outline and,
 * in the wide form, a second grid for the fill with a "No Fill" button, a vertical rule and
 * titles. ColorView cells report a click to the panel through changeColor; the panel keeps the
 * current outline and fill colours and passes each change the user makes to the IPropertyDialog
 * window. "More..." runs the colour chooser either modally, with the result handled at once, or as
 * a sheet whose result arrives later through colorPanelEnd. createColorPropertyPanel sets the
 * window and lays everything out, so it is expected to run before the other members.
 */
#include "dialogs/ColorPropertyPanel.h"

#include "annotations/AnnProp.h"
#include "dialogs/ColorPopup.h"
#include "controls/ControlDrawing.h"
#include "dialogs/DialogConverters.h"
#include "dialogs/MacPropertyDialog.h"
#include "dialogs/PropertyDialogWindow.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"
#include "pageview/ColorPanel.h"

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace {

// The grid's and the buttons' places, from the panel's bottom-left corner.
constexpr int kButtonHeight = 20;
constexpr int kButtonWidth = 60;
constexpr int kGridBottom = 30;
constexpr int kGridLeft = 10;
constexpr int kOutlineMoreLeft = 89;
// The fill half starts this far right of the outline grid's width; its
// "More..." further right still, its rule and title at the gap's middle.
constexpr int kFillLeftOffset = 30;
constexpr int kFillMoreOffset = 109;
constexpr int kFillRuleOffset = 20;
// The title stands on the grid, this far above the running height.
constexpr int kTitleRaise = 20;
constexpr int kTitlePadding = 10;

// "No Fill" is set in this font and starts this far in.
const CAtlString kNoFillFace(u"Arial");
constexpr float kPanelNoFillFontSize = 9.0f;
constexpr float kNoFillTextLeft = 10.0f;
constexpr float kNoFillTextTop = 5.0f;

// Alpha is in the top byte, so this is black at full opacity.
constexpr ARGB kOpaqueBlack = 0xFF000000u;

// Which "More..." button opened the chooser, kept because the sheet path reports its colour later.
enum eMoreButton { kMoreOutline = 1, kMoreFill = 2 };
// Modal runs the chooser and waits for it; sheet shows it and gets the colour back through
// colorPanelEnd.
enum eCaller { kCallerModal = 1, kCallerSheet = 2 };

Color OpaqueFromCOLORREF(COLORREF colour)
{
    // Only red, green and blue are read, so any higher bits of the COLORREF are dropped.
    return Color(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

} // namespace

// ------------------------------------------------------------------ ColorView

ColorView::ColorView(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
}

COLORREF ColorView::getColorFromIndex(int cell)
{
    // Any index outside the palette, including a negative selection mark, reads as kColorNoFill.
    if (cell < 0 || cell >= kNumColours)
        return kColorNoFill;
    return ColorPopup::crColours[static_cast<size_t>(cell)];
}

void ColorView::handleClickOnTableItem(int row, int column)
{
    // A click beside the cells arrives as -1 and is ignored.
    if (row < 0 || column < 0)
        return;
    // With 8 columns, row 2 column 3 is cell 3 + 2 × 8 = 19.
    const int cell = column + row * m_iNumColumns;
    // Clicking the selected cell again neither repaints nor tells the panel.
    if (cell == m_iCurSelected)
        return;
    m_iCurSelected = cell;
    update();
    // A view not attached to a panel only changes its own highlight.
    if (m_pParent != nullptr)
        m_pParent->changeColor(getColorFromIndex(cell), this);
}

void ColorView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A point beside the cells is in no row or column, as in a table.
    const QPoint at = event->position().toPoint();
    // Integer division maps a point to its cell; points right of or below the grid become -1 even
    // when the widget is larger than the grid.
    const int column = at.x() >= 0 && at.x() < m_iNumColumns * kCellSize ? at.x() / kCellSize : -1;
    const int row = at.y() >= 0 && at.y() < numberOfRows() * kCellSize ? at.y() / kCellSize : -1;
    handleClickOnTableItem(row, column);
}

void ColorView::paintEvent(QPaintEvent*)
{
    ControlDrawing::PaintWidget(*this, [this](KXGraphicsContext& context) {
        const KXSolidBrush background(ControlDrawing::WindowBackgroundColor(*this));
        IgnoreResult(context.FillRectangle(&background, 0, 0, width(), height()), kPaintingGoesOn);
        const KXSolidBrush selection(ControlDrawing::SelectionColor(*this));
        const KXPen outline(Color(kOpaqueBlack), 1.0f);
        for (int row = 0; row < numberOfRows(); ++row) {
            for (int column = 0; column < m_iNumColumns; ++column) {
                const int x = column * kCellSize;
                const int y = row * kCellSize;
                const int cell = row * m_iNumColumns + column;
                // The current cell is flooded with the selection colour first, so its frame and
                // swatch are drawn on top of it.
                if (cell == m_iCurSelected)
                    IgnoreResult(context.FillRectangle(&selection, x, y, kCellSize, kCellSize), kPaintingGoesOn);
                // The swatch's frame 3 points in, its colour 4 points in.
                IgnoreResult(context.DrawRectangle(&outline, x + 3, y + 3, kCellSize - 6, kCellSize - 6),
                             kPaintingGoesOn);
                // The colour is a fixed 10 × 10 square, one point inside the frame's line.
                const KXSolidBrush swatch(OpaqueFromCOLORREF(getColorFromIndex(cell)));
                IgnoreResult(context.FillRectangle(
                                 &swatch, RectF(static_cast<float>(x + 4), static_cast<float>(y + 4), 10.0f, 10.0f)),
                             kPaintingGoesOn);
            }
        }
    });
}

// --------------------------------------------------------------- NoFillButton

NoFillButton::NoFillButton(const QRect& frame, QWidget* parent) : QAbstractButton(parent)
{
    setGeometry(frame);
    // No focus, so a click does not take keyboard focus.
    setFocusPolicy(Qt::NoFocus);
}

void NoFillButton::paintEvent(QPaintEvent*)
{
    // The text comes from the panel's window; without a parent panel the button paints an empty
    // caption.
    const QString label = m_pParent != nullptr ? m_pParent->getNoFillString() : QString();
    ControlDrawing::PaintWidget(*this, [this, &label](KXGraphicsContext& context) {
        const int w = width();
        const int h = height();
        KXSolidBrush text{Color(kOpaqueBlack)};
        // Selected: the selection colour with white text; otherwise the window background, a black
        // frame and black text.
        if (m_bNoFill) {
            const KXSolidBrush selection(ControlDrawing::SelectionColor(*this));
            IgnoreResult(context.FillRectangle(&selection, 0, 0, w, h), kPaintingGoesOn);
            IgnoreResult(text.SetColor(Color(Color::White)), kPaintingGoesOn);
        } else {
            const KXSolidBrush background(ControlDrawing::WindowBackgroundColor(*this));
            IgnoreResult(context.FillRectangle(&background, 0, 0, w, h), kPaintingGoesOn);
            const KXPen frame(Color(kOpaqueBlack), 1.0f);
            IgnoreResult(context.DrawRectangle(&frame, 0, 0, w, h), kPaintingGoesOn);
        }
        const KXFont font(kNoFillFace, kPanelNoFillFontSize);
        // The label is shortened to fit the button in 9-point Arial before it is drawn at (10, 5).
        const CAtlString fitted =
            ConvertFromNSStringToCAtlString(CMacPropertyDialog::makeStringFit(label, font, QRectF(0.0, 0.0, w, h)));
        IgnoreResult(context.DrawString(fitted.GetString(), fitted.GetLength(), &font,
                                        PointF(kNoFillTextLeft, kNoFillTextTop), &text),
                     kPaintingGoesOn);
    });
}

// --------------------------------------------------------- ColorPropertyPanel

ColorPropertyPanel::ColorPropertyPanel(const QRect& frame, QWidget* parent)
    : QWidget(parent), m_chooser(CreateColorChooser())
{
    // A default chooser is created up front, so "More..." works without setColorChooser.
    setGeometry(frame);
}

ColorPropertyPanel::~ColorPropertyPanel() = default;

void ColorPropertyPanel::setColorChooser(std::unique_ptr<IColorChooser> chooser)
{
    // A null chooser puts the default back, so m_chooser is replaced rather than emptied.
    m_chooser = chooser ? std::move(chooser) : CreateColorChooser();
}

int ColorPropertyPanel::createColorPropertyPanel(bool wide, const CColorProp& outline, const CColorProp& fill,
                                                 IPropertyDialog* window)
{
    VANTRICA_CHECK(window != nullptr);
    // m_pWindow supplies the strings and receives each change; the building, colour-change and
    // "More..." paths use it without a null test.
    m_pWindow = window;
    m_curOutlineColor = outline.m_value;
    m_curFillColor = fill.m_value;
    // The top-left corner stays where the window put it.
    if (height() < kMinimumHeight)
        resize(width(), kMinimumHeight);
    // The layout is measured from the bottom edge using height(), so the size is settled before
    // any box is added.
    addOutlineBox(ColorView::kNumColours, wide);
    if (wide)
        addFillBox(ColorView::kNumColours);
    // The caller gets the height, which may have grown to kMinimumHeight.
    return height();
}

int ColorPropertyPanel::findCellFromColour(COLORREF colour) const
{
    // Order matters: the two special colours are tested before the palette, and the first matching
    // palette entry wins.
    if (colour == kColorNoFill)
        return kNoFillCell;
    if (colour == kColorNone)
        return kNoColorCell;
    const auto& palette = ColorPopup::crColours;
    if (const auto found = std::find(palette.begin(), palette.end(), colour); found != palette.end())
        return static_cast<int>(found - palette.begin());
    // A chosen colour can only have come through "More...".
    return m_pWindow != nullptr && !m_pWindow->getMoreString().isEmpty() ? kCustomColorCell : kNoColorCell;
}

QString ColorPropertyPanel::getNoFillString() const
{
    return m_pWindow != nullptr ? m_pWindow->getNoFillString() : QString();
}

QPushButton* ColorPropertyPanel::createMoreButton(int x, void (ColorPropertyPanel::*action)())
{
    // The caption comes from the window, which createColorPropertyPanel has set.
    auto* button = new QPushButton(m_pWindow->getMoreString(), this);
    button->setFlat(true);
    // The standard system font, underlined like a link.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setUnderline(true);
    button->setFont(font);
    // With y at 0 the button sits on the panel's bottom edge.
    button->setGeometry(ControlDrawing::FrameFromBottomLeft(x, 0, kButtonWidth, kButtonHeight, height()));
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

QLabel* ColorPropertyPanel::createTitle(int x, int h, const QString& text)
{
    QSize measured;
    QLabel* title = ControlDrawing::CreateTitle(this, text, measured);
    // The title's top ends 20 points above h: with h = 130 and a 16-point label, its bottom-left y
    // is 130 − 16 + 20 = 134, so it spans 134 to 150; it is 10 points wider than measured.
    title->setGeometry(ControlDrawing::FrameFromBottomLeft(
        x, h - measured.height() + kTitleRaise, measured.width() + kTitlePadding, measured.height(), height()));
    return title;
}

void ColorPropertyPanel::addOutlineBox(int numColours, bool wide)
{
    // Rows are numColours divided by kNumColumns, rounded down, times the cell height.
    const int gridHeight = numColours / ColorView::kNumColumns * ColorView::kCellSize;
    const int gridWidth = ColorView::kNumColumns * ColorView::kCellSize;
    // "More..." sits on the bottom edge at x 89, below the grid, whose bottom is 30 points up.
    m_moreButton1 = createMoreButton(kOutlineMoreLeft, &ColorPropertyPanel::onMoreButton1Clicked);
    int h = kGridBottom;

    m_outlineView =
        new ColorView(ControlDrawing::FrameFromBottomLeft(kGridLeft, h, gridWidth, gridHeight, height()), this);
    m_outlineView->setParentPanel(this);
    m_outlineView->setCurSelected(findCellFromColour(m_curOutlineColor));
    // h now marks the grid's top, where the title goes.
    h += gridHeight;

    m_outlineTitle = createTitle(0, h, m_pWindow->getOutlineString());
    // In the narrow form a rule runs beside the title; the wide form has the vertical separator
    // from addFillBox instead.
    if (!wide)
        m_separator1 = ControlDrawing::CreateRuleBesideTitle(this, *m_outlineTitle);
}

void ColorPropertyPanel::addFillBox(int numColours)
{
    const int gridHeight = numColours / ColorView::kNumColumns * ColorView::kCellSize;
    const int gw = m_outlineView->width();
    // Fill positions are offsets from the outline grid's width: for a grid 144 wide, "No Fill" and
    // the fill grid start at 174, "More..." at 253, and the rule and the title at 164.
    m_moreButton2 = createMoreButton(gw + kFillMoreOffset, &ColorPropertyPanel::onMoreButton2Clicked);
    int h = kGridBottom;

    m_nofillButton = new NoFillButton(
        ControlDrawing::FrameFromBottomLeft(gw + kFillLeftOffset, 0, kButtonWidth, kButtonHeight, height()), this);
    // At building only the no-fill colour itself chooses "No Fill".
    m_nofillButton->setNoFill(findCellFromColour(m_curFillColor) == kNoFillCell);
    m_nofillButton->setParentPanel(this);
    connect(m_nofillButton, &NoFillButton::clicked, this, &ColorPropertyPanel::onNoFillButtonClicked);

    m_fillView = new ColorView(
        ControlDrawing::FrameFromBottomLeft(gw + kFillLeftOffset, h, m_outlineView->width(), gridHeight, height()),
        this);
    m_fillView->setParentPanel(this);
    // A fill of kColorNoFill gets the no-fill mark here, matching the button set above.
    m_fillView->setCurSelected(findCellFromColour(m_curFillColor));
    h += gridHeight;

    // The rule runs from the bottom edge up to the top of the fill grid, between the two halves.
    m_separator = ControlDrawing::CreateSeparator(
        this, ControlDrawing::FrameFromBottomLeft(gw + kFillRuleOffset, 0, 1, h, height()), true);
    m_fillTitle = createTitle(gw + kFillRuleOffset, h, m_pWindow->getFillString());
}

void ColorPropertyPanel::changeColor(COLORREF colour, ColorView* view)
{
    // Only this panel's two grids are recognised; a change from any other view is ignored.
    if (view == m_outlineView) {
        m_pWindow->changeOutlineColor(colour);
        m_curOutlineColor = colour;
    } else if (view == m_fillView) {
        m_pWindow->changeFillColor(colour);
        m_curFillColor = colour;
        // A palette fill replaces no fill, so the button is cleared.
        if (m_nofillButton != nullptr) {
            m_nofillButton->setNoFill(false);
            m_nofillButton->update();
        }
    }
}

void ColorPropertyPanel::onNoFillButtonClicked()
{
    // A second click does not take "No Fill" back.
    if (m_nofillButton == nullptr || m_nofillButton->getNoFill())
        return;
    m_nofillButton->setNoFill(true);
    m_nofillButton->update();
    m_curFillColor = kColorNoFill;
    m_pWindow->changeFillColor(kColorNoFill);
    // The fill grid moves to the no-fill mark in place of its palette cell.
    if (m_fillView != nullptr) {
        m_fillView->setCurSelected(findCellFromColour(kColorNoFill));
        m_fillView->update();
    }
}

void ColorPropertyPanel::onMoreButton1Clicked()
{
    onMoreButtonClicked(kMoreOutline, m_curOutlineColor);
}

void ColorPropertyPanel::onMoreButton2Clicked()
{
    onMoreButtonClicked(kMoreFill, m_curFillColor);
}

void ColorPropertyPanel::onMoreButtonClicked(int which, COLORREF current)
{
    // Recorded first, because the sheet path needs it later in colorPanelEnd.
    m_iMoreButtonClicked = which;
    // Any other caller type records the button and does nothing more.
    if (m_callerAppType == kCallerModal) {
        const QPointer<ColorPropertyPanel> alive(this);
        const COLORREF chosen = m_chooser->colorPanelForApplication(
            m_pWindow->getApplication(), current, m_pWindow->getOKString(), m_pWindow->getCancelString());
        // The window may have gone while the chooser ran; then nobody
        // waits for the colour.
        if (!alive.isNull())
            afterColorPanelHasClosed(which, chosen);
    } else if (m_callerAppType == kCallerSheet) {
        // Any earlier sheet helper is dropped before a new one is made.
        releaseColorPanelHelper();
        m_colorPanelHelper = m_chooser->colorPanelForApplicationAsSheet(
            m_pWindow->getApplication(), current, m_pWindow->getOKString(), m_pWindow->getCancelString());
        // If no sheet could be made, nothing is shown and m_iMoreButtonClicked keeps its new
        // value.
        if (!m_colorPanelHelper)
            return;
        m_colorPanelHelper->setParent(this);
        // The result comes with the chooser's end (colorPanelEnd).
        m_colorPanelHelper->showColors();
    }
}

void ColorPropertyPanel::colorPanelEnd()
{
    // Acts only after a "More..." click and while a sheet helper exists; otherwise the end is
    // ignored.
    if ((m_iMoreButtonClicked == kMoreOutline || m_iMoreButtonClicked == kMoreFill) && m_colorPanelHelper)
        afterColorPanelHasClosed(m_iMoreButtonClicked, m_colorPanelHelper->getSelectedColor());
}

void ColorPropertyPanel::releaseColorPanelHelper()
{
    m_colorPanelHelper.reset();
}

void ColorPropertyPanel::afterColorPanelHasClosed(int which, COLORREF colour)
{
    // A cancelled chooser gives back the colour it was given: nothing changes.
    if (which == kMoreOutline) {
        // The same colour picked again in the chooser also returns here, without a call to the
        // window.
        if (colour == m_curOutlineColor)
            return;
        m_curOutlineColor = colour;
        m_pWindow->changeOutlineColor(colour);
        if (m_outlineView != nullptr) {
            // A chooser colour outside the palette selects the custom or the no-colour mark, as
            // findCellFromColour decides.
            m_outlineView->setCurSelected(findCellFromColour(colour));
            m_outlineView->update();
        }
    } else if (which == kMoreFill) {
        if (colour == m_curFillColor)
            return;
        m_curFillColor = colour;
        m_pWindow->changeFillColor(colour);
        if (m_fillView != nullptr) {
            m_fillView->setCurSelected(findCellFromColour(colour));
            m_fillView->update();
        }
        // A fill chosen in the chooser turns "No Fill" off.
        if (m_nofillButton != nullptr && m_nofillButton->getNoFill()) {
            m_nofillButton->setNoFill(false);
            m_nofillButton->update();
        }
    }
}

void ColorPropertyPanel::resetCurOutlineColor(const CColorProp& outline)
{
    // Resets from a property value without telling the window, unlike changeColor.
    m_curOutlineColor = outline.m_value;
    if (m_outlineView != nullptr) {
        m_outlineView->setCurSelected(findCellFromColour(m_curOutlineColor));
        m_outlineView->update();
    }
}

void ColorPropertyPanel::resetCurFillColor(const CColorProp& fill)
{
    m_curFillColor = fill.m_value;
    const int cell = findCellFromColour(m_curFillColor);
    if (m_fillView != nullptr) {
        m_fillView->setCurSelected(cell);
        m_fillView->update();
    }
    // A palette cell or the custom mark turns "No Fill" off; any other mark turns it on.
    if (m_nofillButton != nullptr) {
        // Unlike at building, mixed fills (no cell) show "No Fill" too.
        m_nofillButton->setNoFill(!(cell >= 0 || cell == kCustomColorCell));
        m_nofillButton->update();
    }
}
