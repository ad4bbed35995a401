/*
 * Builds the line section of a property window: up to three pull-down boxes for the start cap,
 * dash style and end cap, a row of thickness samples, and a title with a rule beside it.
 * createLinePropertyPanel copies the line properties, lays every box out from the bottom-left once
 * the panel's height is known, and returns that height. Menu choices and thickness clicks update
 * the panel's copy of the properties and call back into the window through IPropertyDialog.
 * resetLineProperties later shows or hides the existing boxes and sets their faces from new
 * properties without rebuilding them.
 */
#include "dialogs/LinePropertyPanel.h"

#include "controls/ControlDrawing.h"
#include "dialogs/PropertyDialogWindow.h"
#include "controls/PullDownButton.h"
#include "controls/TitledBox.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"
#include "foundation/Rect.h"
#include "pageengine/MenuPaintingHelper.h"

#include <QAction>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include <cmath>

namespace {

// Where the boxes stand: the pop-up boxes' row and the thickness box above
// it, or alone at the bottom.
constexpr int kLineBoxLeft = 10;
constexpr int kPopUpRow = 10;
constexpr int kPopUpBoxHeight = 45;
// The pop-up row plus one box and a gap: 10 + 45 + 10 = 65.
constexpr int kThicknessOverPopUps = 65;
constexpr int kThicknessAlone = 10;
constexpr int kThicknessBoxHeight = 67;
constexpr int kThicknessViewHeight = 52;
// Space kept between boxes, and beside the title's text.
constexpr int kBoxGap = 10;
constexpr int kLineTitlePadding = 10;
// The pull-downs and their pictures.
constexpr int kLinePullDownHeight = 20;
constexpr int kLinePictureWidth = 50;
constexpr int kLinePictureHeight = 20;
constexpr int kChoices = 5;
// The first cap kind offered (no cap), and the dash styles offered.
constexpr int kFirstCap = 16;
constexpr int kFirstDashStyle = 0;
// Item k stands for cap kind k + 15, dash style k - 1.
constexpr int kCapOffset = 15;
// Item 1 is cap 16, the first cap, and dash style 0. Item 5 is cap 20 and dash style 4. The menu
// builders take index i for item i + 1.
constexpr int kStyleOffset = -1;
// The selected cell's frame, and the margins of a sample's bar.
constexpr int kSelectionFrame = 3;
constexpr int kSampleMargin = 15;
constexpr ARGB kSelectionBlue = 0xFF0000FFu;
constexpr ARGB kSampleBlack = 0xFF000000u;

// Whether an item index is one of the five choices.
bool IsChoice(int item)
{
    // Index 0 is excluded because setFace uses the menu's first action as the face.
    return item >= 1 && item <= kChoices;
}

} // namespace

// ---------------------------------------------------------- LineThicknessView

LineThicknessView::LineThicknessView(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
}

// The widths are copied, so the caller's array need not outlive the call. The current width
// selects the cell that holds it, or none (-1) when no cell matches. parent receives thickness
// changes and may be null.
void LineThicknessView::setInfoWithWidthTypes(const int* widths, int count, int current, LinePropertyPanel* parent)
{
    m_pParent = parent;
    if (widths != nullptr && count > 0) {
        m_lineWidthTypes.assign(widths, widths + count);
        m_iCurSelected = findCellFromWidth(current);
    } else {
        m_lineWidthTypes.clear();
        m_iCurSelected = -1;
    }
    buildTable();
}

void LineThicknessView::buildTable()
{
    m_iNumColumns = static_cast<int>(m_lineWidthTypes.size());
    // Every cell gets an equal fractional share of the view's width at the time of this call.
    m_columnWidth = m_iNumColumns > 0 ? static_cast<double>(width()) / m_iNumColumns : 0.0;
    update();
}

void LineThicknessView::resetLineThickness(int width)
{
    m_iCurSelected = findCellFromWidth(width);
    update();
}

int LineThicknessView::findCellFromWidth(int width) const
{
    for (size_t i = 0; i < m_lineWidthTypes.size(); ++i) {
        if (m_lineWidthTypes[i] == width)
            return static_cast<int>(i);
    }
    return -1;
}

int LineThicknessView::findWidthFromIndex(int index) const
{
    // With no widths, 1 is returned; an index out of range falls back to the first width.
    if (m_lineWidthTypes.empty())
        return 1;
    if (index < 0 || static_cast<size_t>(index) >= m_lineWidthTypes.size())
        return m_lineWidthTypes.front();
    return m_lineWidthTypes[static_cast<size_t>(index)];
}

QRect LineThicknessView::cellRect(int index) const
{
    // Edges are floored from the fractional column width, so neighbouring cells meet exactly: with
    // a width of 200 and 6 cells, cell 1 spans 33 to 66.
    const auto left = static_cast<int>(std::floor(index * m_columnWidth));
    const auto right = static_cast<int>(std::floor((index + 1) * m_columnWidth));
    return QRect(left, 0, right - left, height());
}

void LineThicknessView::handleClickOnTableItem(int row, int column)
{
    // A click outside the view's rows or cells, or on the cell already selected, changes nothing
    // and sends no notice.
    if (row < 0 || column < 0 || column >= m_iNumColumns || column == m_iCurSelected)
        return;
    m_iCurSelected = column;
    update();
    if (m_pParent != nullptr)
        m_pParent->changeLineThickness(findWidthFromIndex(column));
}

void LineThicknessView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    int column = -1;
    // Only the x coordinate picks the cell; the row is checked separately below.
    for (int i = 0; i < m_iNumColumns; ++i) {
        if (cellRect(i).contains(at.x(), 0))
            column = i;
    }
    const int row = at.y() >= 0 && at.y() < height() ? 0 : -1;
    handleClickOnTableItem(row, column);
}

void LineThicknessView::paintEvent(QPaintEvent*)
{
    ControlDrawing::PaintWidget(*this, [this](KXGraphicsContext& context) {
        const KXSolidBrush background(ControlDrawing::WindowBackgroundColor(*this));
        IgnoreResult(context.FillRectangle(&background, 0, 0, width(), height()), kPaintingGoesOn);
        for (int i = 0; i < m_iNumColumns; ++i)
            drawLineExampleAtIndex(context, i);
    });
}

void LineThicknessView::drawLineExampleAtIndex(KXGraphicsContext& context, int index)
{
    const QRect cell = cellRect(index);
    // The selected cell is filled blue, then its inside is refilled with the background, which
    // leaves a blue frame 3 pixels wide.
    if (index == m_iCurSelected) {
        const KXSolidBrush blue{Color(kSelectionBlue)};
        IgnoreResult(context.FillRectangle(&blue, cell.x(), cell.y(), cell.width(), cell.height()), kPaintingGoesOn);
        const QRect inside = cell.adjusted(kSelectionFrame, kSelectionFrame, -kSelectionFrame, -kSelectionFrame);
        const KXSolidBrush background(ControlDrawing::WindowBackgroundColor(*this));
        IgnoreResult(context.FillRectangle(&background, inside.x(), inside.y(), inside.width(), inside.height()),
                     kPaintingGoesOn);
    }
    // Each sample is a vertical line drawn at its own width with round caps, centred in the cell
    // and kept 15 pixels from its top and bottom.
    KXPen pen(Color(kSampleBlack), static_cast<float>(findWidthFromIndex(index)));
    IgnoreResult(pen.SetStartCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(pen.SetEndCap(LineCapRound), kPaintingGoesOn);
    const float x = static_cast<float>(cell.x()) + static_cast<float>(cell.width()) / 2.0f;
    IgnoreResult(context.DrawLine(&pen, x, static_cast<float>(cell.y() + kSampleMargin), x,
                                  static_cast<float>(cell.y() + cell.height() - kSampleMargin)),
                 kPaintingGoesOn);
}

// ---------------------------------------------------------- LinePropertyPanel

LinePropertyPanel::LinePropertyPanel(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
}

int LinePropertyPanel::createLinePropertyPanel(bool wide, const tagLINEPROPERTY* properties, IPropertyDialog* window)
{
    VANTRICA_CHECK(window != nullptr && properties != nullptr);
    m_pWindow = window;
    m_lineproperty = *properties;
    const int panelWidth = width();

    // Start and end come together; the style box stands between them.
    const int boxes = (m_lineproperty.bLineCapType ? 2 : 0) + (m_lineproperty.bLineStyle ? 1 : 0);
    // With a panel 300 wide and all three boxes, the slot is 100: boxes start at x 10, 110 and 210
    // and are 90 wide. With caps only, the end box starts at 160 and both are 140 wide.
    const int slot = boxes > 0 ? panelWidth / boxes : 0;
    m_LineStartX = kLineBoxLeft;
    m_LineStyleX = m_lineproperty.bLineCapType ? kLineBoxLeft + slot : kLineBoxLeft;
    m_LineEndX = m_lineproperty.bLineStyle ? kLineBoxLeft + 2 * slot : kLineBoxLeft + slot;
    // With no cap boxes, the style box stands alone and is only as wide as its title.
    const int boxWidth =
        m_lineproperty.bLineCapType ? slot - kBoxGap : TitledBox::TitleWidth(window->getLineStyleString());

    // The title sets the height, which the layout from the bottom needs.
    QSize measured;
    m_title = ControlDrawing::CreateTitle(this, window->getLinePropertyString(), measured);
    // With pop-ups, the thickness box sits at 65 and the title at 65 + 67 + 10 = 142. Without
    // them, they sit at 10 and 87.
    const int thicknessY = boxes > 0 ? kThicknessOverPopUps : kThicknessAlone;
    const int titleY = thicknessY + kThicknessBoxHeight + kBoxGap;
    const int panelHeight = titleY + measured.height();
    // The top-left corner stays where the window put it.
    resize(panelWidth, panelHeight);

    if (m_lineproperty.bLineCapType) {
        m_curLocation = QRect(m_LineStartX, kPopUpRow, boxWidth, kPopUpBoxHeight);
        addLineStartBox(panelHeight);
    }
    if (m_lineproperty.bLineStyle) {
        m_curLocation = QRect(m_LineStyleX, kPopUpRow, boxWidth, kPopUpBoxHeight);
        addLineStyleBox(panelHeight);
    }
    if (m_lineproperty.bLineCapType) {
        m_curLocation = QRect(m_LineEndX, kPopUpRow, boxWidth, kPopUpBoxHeight);
        addLineEndBox(panelHeight);
    }
    m_curLocation.moveTop(thicknessY);
    // addLineThicknessBox always returns 67 + 10 = 77, which is the step used for titleY above.
    const int h = thicknessY + addLineThicknessBox(wide, panelHeight);
    VANTRICA_CHECK(h == titleY);

    m_title->setGeometry(ControlDrawing::FrameFromBottomLeft(0, titleY, measured.width() + kLineTitlePadding,
                                                             measured.height(), panelHeight));
    m_separator = ControlDrawing::CreateRuleBesideTitle(this, *m_title);
    return panelHeight;
}

int LinePropertyPanel::addLineThicknessBox(bool wide, int panelHeight)
{
    // The wide flag picks one of two box widths.
    const int boxWidth = wide ? kWideThickness : kNarrowThickness;
    m_lineThicknessBox = new TitledBox(m_pWindow->getThicknessString(), false,
                                       ControlDrawing::FrameFromBottomLeft(kLineBoxLeft, m_curLocation.y(), boxWidth,
                                                                           kThicknessBoxHeight, panelHeight),
                                       this);
    m_lineThicknessView = new LineThicknessView(
        ControlDrawing::FrameFromBottomLeft(0, 0, boxWidth, kThicknessViewHeight, kThicknessBoxHeight),
        m_lineThicknessBox);
    // The panel's current line width selects the highlighted sample.
    m_lineThicknessView->setInfoWithWidthTypes(kLineWidths.data(), static_cast<int>(kLineWidths.size()),
                                               m_lineproperty.linewidth, this);
    return kThicknessBoxHeight + kBoxGap;
}

void LinePropertyPanel::addLineStartBox(int panelHeight)
{
    addPullDownBox({&m_lineStartBox, &m_lineStartCombo, &m_startMenu, &LinePropertyPanel::createStartMenuItemForIndex,
                    &LinePropertyPanel::startMenuItemAction, kCapOffset, true},
                   m_pWindow->getLineendStartString(), m_lineproperty.linecapStart, panelHeight);
}

void LinePropertyPanel::addLineStyleBox(int panelHeight)
{
    addPullDownBox({&m_lineStyleBox, &m_lineStyleCombo, &m_styleMenu, &LinePropertyPanel::createStyleMenuItemForIndex,
                    &LinePropertyPanel::styleMenuItemAction, kStyleOffset, false},
                   m_pWindow->getLineStyleString(), m_lineproperty.dashstyle, panelHeight);
}

void LinePropertyPanel::addLineEndBox(int panelHeight)
{
    addPullDownBox({&m_lineEndBox, &m_lineEndCombo, &m_endMenu, &LinePropertyPanel::createEndMenuItemForIndex,
                    &LinePropertyPanel::endMenuItemAction, kCapOffset, false},
                   m_pWindow->getLineendEndString(), m_lineproperty.linecapEnd, panelHeight);
}

void LinePropertyPanel::addPullDownBox(const PullDown& which, const QString& label, int value, int panelHeight)
{
    auto* box =
        new TitledBox(label, false,
                      ControlDrawing::FrameFromBottomLeft(m_curLocation.x(), m_curLocation.y(), m_curLocation.width(),
                                                          m_curLocation.height(), panelHeight),
                      this);
    QMenu* menu = nullptr;
    // Create hands the button's menu back through menu, and the loop below fills it.
    QToolButton* combo = PullDownButton::Create(
        box,
        ControlDrawing::FrameFromBottomLeft(0, 0, m_curLocation.width(), kLinePullDownHeight, m_curLocation.height()),
        menu);
    combo->setToolButtonStyle(Qt::ToolButtonIconOnly);
    combo->setIconSize(QSize(kLinePictureWidth, kLinePictureHeight));
    // The start pull-down's arrow is centred; the others keep it at the
    // bottom.
    if (which.centredArrow)
        PullDownButton::CentreArrow(combo);
    // Adds five actions, one per choice; builder index i draws item i + 1.
    for (int i = 0; i < kChoices; ++i)
        menu->addAction((this->*which.builder)(i));
    *which.box = box;
    *which.combo = combo;
    *which.menu = menu;
    // A stored value outside the five choices leaves the face unset here.
    const int item = value - which.offset;
    if (IsChoice(item))
        setFace(combo, menu, item);
}

QAction* LinePropertyPanel::createStartMenuItemForIndex(int index)
{
    return createMenuItem(drawLineCapPicture(kFirstCap + index, kFirstCap), &LinePropertyPanel::startMenuItemAction);
}

QAction* LinePropertyPanel::createEndMenuItemForIndex(int index)
{
    return createMenuItem(drawLineCapPicture(kFirstCap, kFirstCap + index), &LinePropertyPanel::endMenuItemAction);
}

QAction* LinePropertyPanel::createStyleMenuItemForIndex(int index)
{
    const auto style = static_cast<eKXDashStyle>(kFirstDashStyle + index);
    const QImage picture = ControlDrawing::DrawPicture(
        QSize(kLinePictureWidth, kLinePictureHeight), devicePixelRatioF(), [style](KXGraphicsContext& context) {
            CMenuPaintingHelper::DrawDashStyleItem(false, &context, CRect(0, 0, kLinePictureWidth, kLinePictureHeight),
                                                   style, false, false, true, false);
        });
    return createMenuItem(picture, &LinePropertyPanel::styleMenuItemAction);
}

QImage LinePropertyPanel::drawLineCapPicture(int start, int end) const
{
    const auto startCap = static_cast<eKXLineCap>(start);
    const auto endCap = static_cast<eKXLineCap>(end);
    return ControlDrawing::DrawPicture(QSize(kLinePictureWidth, kLinePictureHeight), devicePixelRatioF(),
                                       [startCap, endCap](KXGraphicsContext& context) {
                                           CMenuPaintingHelper::DrawLineCap(
                                               false, &context, CRect(0, 0, kLinePictureWidth, kLinePictureHeight),
                                               startCap, endCap, false, false, true, false);
                                       });
}

QAction* LinePropertyPanel::createMenuItem(const QImage& picture, void (LinePropertyPanel::*action)(QObject* sender))
{
    auto* item = new QAction(QIcon(QPixmap::fromImage(picture)), QString(), this);
    item->setEnabled(true);
    // The action passes itself as sender, and chooseItem maps it back to a choice index.
    connect(item, &QAction::triggered, this, [this, item, action] { (this->*action)(item); });
    return item;
}

void LinePropertyPanel::setFace(QToolButton* combo, QMenu* menu, int item)
{
    const QList<QAction*> items = menu->actions();
    // Item k reads the picture of action k and copies it onto the first action and the button. The
    // menu must therefore hold more than k actions, or nothing changes.
    if (!IsChoice(item) || item >= items.size())
        return;
    QAction* face = items.front();
    face->setIcon(items[item]->icon());
    face->setEnabled(true);
    combo->setIcon(face->icon());
}

void LinePropertyPanel::chooseItem(QObject* sender, QMenu* menu, QToolButton* combo, int32_t& value, int offset,
                                   void (IPropertyDialog::*notice)(int))
{
    const int k = PullDownButton::ChoiceIndex(menu, sender);
    // A choice equal to the stored value sends no notice.
    if (k < 0 || k == value - offset)
        return;
    setFace(combo, menu, k);
    // The stored value is the item plus the pull-down's offset: item 3 of the style menu stores
    // dash style 2.
    value = k + offset;
    (m_pWindow->*notice)(value);
}

void LinePropertyPanel::startMenuItemAction(QObject* sender)
{
    chooseItem(sender, m_startMenu, m_lineStartCombo, m_lineproperty.linecapStart, kCapOffset,
               &IPropertyDialog::changeLineStart);
}

void LinePropertyPanel::styleMenuItemAction(QObject* sender)
{
    chooseItem(sender, m_styleMenu, m_lineStyleCombo, m_lineproperty.dashstyle, kStyleOffset,
               &IPropertyDialog::changeLineStyle);
}

void LinePropertyPanel::endMenuItemAction(QObject* sender)
{
    chooseItem(sender, m_endMenu, m_lineEndCombo, m_lineproperty.linecapEnd, kCapOffset,
               &IPropertyDialog::changeLineEnd);
}

void LinePropertyPanel::changeLineThickness(int width)
{
    // The panel's copy is updated first, then the window is told. With a null window, only the
    // copy changes.
    m_lineproperty.linewidth = width;
    if (m_pWindow != nullptr)
        m_pWindow->changeLineThickness(width);
}

void LinePropertyPanel::showBox(TitledBox* box, bool shown)
{
    // A box taken out stays alive, at its place, for a later reset.
    if (box != nullptr)
        box->setVisible(shown);
}

void LinePropertyPanel::resetLineProperties(const tagLINEPROPERTY* properties)
{
    if (properties == nullptr)
        return;
    m_lineproperty = *properties;
    if (m_lineThicknessView != nullptr)
        m_lineThicknessView->resetLineThickness(m_lineproperty.linewidth);
    // Each box is shown or hidden from the new flags. A face is set only for a box that exists and
    // is shown.
    const bool ends = m_lineproperty.bLineCapType != 0;
    const bool style = m_lineproperty.bLineStyle != 0;
    showBox(m_lineStartBox, ends);
    if (ends && m_lineStartBox != nullptr)
        setFace(m_lineStartCombo, m_startMenu, m_lineproperty.linecapStart - kCapOffset);
    showBox(m_lineStyleBox, style);
    if (style && m_lineStyleBox != nullptr)
        setFace(m_lineStyleCombo, m_styleMenu, m_lineproperty.dashstyle - kStyleOffset);
    showBox(m_lineEndBox, ends);
    if (ends && m_lineEndBox != nullptr)
        setFace(m_lineEndCombo, m_endMenu, m_lineproperty.linecapEnd - kCapOffset);
}
