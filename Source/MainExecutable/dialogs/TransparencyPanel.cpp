/*
 * Builds and draws the transparency chooser of the properties window. createTransparencyPanel
 * sizes the panel from its title's height, places a TransparencyView row at the bottom left, and
 * gives it the kSteps opacities, the current value and any caller pictures. The view splits itself
 * into square cells as wide as it is high. It paints each cell as a caller picture or as three
 * ellipse annotations at that step's opacity, and frames the selected cell. A left click flows
 * view, then panel, then IPropertyDialog::changeTransparency, while resetTransparency only moves
 * the mark; clicks reach the panel only after setParentPanel, since m_pParent starts null.
 */
#include "dialogs/TransparencyPanel.h"

#include "annotations/IAnnotation4Base.h"
#include "annotations/XMLAnnotationHelper.h"
#include "controls/ControlDrawing.h"
#include "dialogs/PropertyDialogWindow.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/ComPtr.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

namespace {

// The row stands this far in from the panel's left edge; the title this far
// above the row.
constexpr int kRowLeft = 10;
constexpr int kTitleGap = 10;
// Added to the title's measured width when its frame is set.
constexpr int kTitlePadding = 10;
// The current step's frame.
constexpr int kPanelFrameWidth = 3;
// Smoothing mode 4: anti-aliased.
constexpr eKXSmoothingMode kExampleSmoothing = 4;
// Pictures are drawn in pixels, whole.
constexpr eKXUnit kUnitPixel = 2;

// The example ellipse before it is placed and coloured.
constexpr const char* kEllipseXML = R"(<ellipse cx="20" cy="20" rx="30" ry="12" stroke="#000000" stroke-width="1"/>)";

// One ellipse of an example: where its edges lie in the cell, and its fill.
struct tagEXAMPLE_ELLIPSE
{
    // drawEllipses maps these to distances from the cell's edges: kTwo is 2 pixels, kA is
    // height/2.5 and kB is height/4.5.
    enum eInset { kTwo, kA, kB };
    eInset left;
    eInset top;
    eInset right;
    eInset bottom;
    COLORREF fill;
};

// Drawn in this order, so that the yellow one lies on top.
constexpr tagEXAMPLE_ELLIPSE kEllipses[] = {
    {tagEXAMPLE_ELLIPSE::kA, tagEXAMPLE_ELLIPSE::kA, tagEXAMPLE_ELLIPSE::kTwo, tagEXAMPLE_ELLIPSE::kTwo, 0xFF0000},
    {tagEXAMPLE_ELLIPSE::kTwo, tagEXAMPLE_ELLIPSE::kA, tagEXAMPLE_ELLIPSE::kA, tagEXAMPLE_ELLIPSE::kTwo, 0x0000FF},
    {tagEXAMPLE_ELLIPSE::kB, tagEXAMPLE_ELLIPSE::kTwo, tagEXAMPLE_ELLIPSE::kB, tagEXAMPLE_ELLIPSE::kA, 0x00FFFF},
};

} // namespace

// ----------------------------------------------------------- TransparencyView

TransparencyView::TransparencyView(const QRect& frame, QWidget* parent)
    : QWidget(parent), m_iNumColumns(frame.height() > 0 ? frame.width() / frame.height() : 0)
{
    setGeometry(frame);
    // The column count is width over height in whole cells: a 300x50 frame gives 6. A zero-height
    // frame gives 0 columns rather than dividing by zero. Each step holds 0 until setTransparency.
    m_transparency.assign(static_cast<size_t>(m_iNumColumns), 0);
}

void TransparencyView::setTransparency(const int* values)
{
    // Exactly m_iNumColumns ints are read, so values must hold at least that many; kSteps has six,
    // matching a row six cells wide.
    if (values != nullptr)
        m_transparency.assign(values, values + m_iNumColumns);
}

int TransparencyView::getIndexFromTransparency(int transparency) const
{
    // Linear scan where the first match wins on duplicates. The -1 result means no cell is framed,
    // because no index equals it.
    for (size_t i = 0; i < m_transparency.size(); ++i) {
        if (m_transparency[i] == transparency)
            return static_cast<int>(i);
    }
    return -1;
}

int TransparencyView::getTransparencyFromIndex(int index) const
{
    // m_transparency always has m_iNumColumns entries after the constructor or setTransparency, so
    // this range is also the vector's.
    VANTRICA_CHECK(index >= 0 && index < m_iNumColumns);
    return m_transparency[static_cast<size_t>(index)];
}

void TransparencyView::setImageArray(const CAtlArray<KXImage*>* images)
{
    // A null or empty array keeps any earlier pictures; otherwise the list is replaced whole. Only
    // pointers are kept, so the pictures must outlive the view's painting.
    if (images == nullptr || images->GetCount() == 0)
        return;
    m_pTransparencyImages.clear();
    for (size_t i = 0; i < images->GetCount(); ++i)
        m_pTransparencyImages.push_back((*images)[i]);
}

void TransparencyView::handleClickOnTableItem(int row, int column)
{
    // Negative values come from clicks outside the row. A click on the current step does nothing,
    // so the window hears only of changes.
    if (row < 0 || column < 0 || column == m_iCurSelected)
        return;
    m_iCurSelected = column;
    update();
    // Without a parent panel the selection changes on screen only.
    if (m_pParent != nullptr)
        m_pParent->changeTransparency(getTransparencyFromIndex(column));
}

void TransparencyView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The columns are as wide as the row is high.
    const QPoint at = event->position().toPoint();
    const int side = height();
    // Cells are height-wide: with height 50, x=137 gives column 2, and x=300 in a six-column row
    // gives -1. The side > 0 test prevents division by zero.
    const int column = side > 0 && at.x() >= 0 && at.x() < m_iNumColumns * side ? at.x() / side : -1;
    // There is only one row, so any y outside it is a miss.
    const int row = at.y() >= 0 && at.y() < side ? 0 : -1;
    handleClickOnTableItem(row, column);
}

void TransparencyView::paintEvent(QPaintEvent*)
{
    // The whole background is filled first, then each cell draws over it; drawing failures are
    // ignored.
    ControlDrawing::PaintWidget(*this, [this](KXGraphicsContext& context) {
        const KXSolidBrush background(ControlDrawing::WindowBackgroundColor(*this));
        IgnoreResult(context.FillRectangle(&background, 0, 0, width(), height()), kPaintingGoesOn);
        for (int i = 0; i < m_iNumColumns; ++i)
            drawTransparencyExampleAtIndex(context, i);
    });
}

void TransparencyView::drawTransparencyExampleAtIndex(KXGraphicsContext& context, int index)
{
    const int side = height();
    // Cells sit side by side from x=0: index 3 with side 42 starts at x=126.
    const QRect cell(index * side, 0, side, side);
    if (index == m_iCurSelected) {
        const KXSolidBrush selection(ControlDrawing::SelectionColor(*this));
        IgnoreResult(context.FillRectangle(&selection, cell.x(), cell.y(), cell.width(), cell.height()),
                     kPaintingGoesOn);
        // The selection colour shows only as a 3-pixel border: a 50-pixel cell keeps a 44x44
        // background inside at (3,3).
        const QRect inside = cell.adjusted(kPanelFrameWidth, kPanelFrameWidth, -kPanelFrameWidth, -kPanelFrameWidth);
        const KXSolidBrush background(ControlDrawing::WindowBackgroundColor(*this));
        IgnoreResult(context.FillRectangle(&background, inside.x(), inside.y(), inside.width(), inside.height()),
                     kPaintingGoesOn);
    }
    IgnoreResult(context.SetSmoothingMode(kExampleSmoothing), kPaintingGoesOn);
    // Once any picture is given, pictures replace the ellipses in every cell.
    if (m_pTransparencyImages.empty()) {
        drawEllipses(context, cell, m_transparency[static_cast<size_t>(index)]);
        return;
    }
    // A step without a picture (the caller gave fewer) stays empty.
    KXImage* picture = static_cast<size_t>(index) < m_pTransparencyImages.size()
                           ? m_pTransparencyImages[static_cast<size_t>(index)]
                           : nullptr;
    if (picture == nullptr)
        return;
    const auto pw = static_cast<int>(picture->GetWidth());
    // The picture is drawn at its own size. For example, a 32x32 picture in a 50-pixel cell at
    // x=100 goes to (109, 10).
    const auto ph = static_cast<int>(picture->GetHeight());
    // Centred, one point below the middle.
    const RectF destination(static_cast<float>(cell.x()) + static_cast<float>(cell.width() - pw) / 2.0f,
                            static_cast<float>(cell.y()) + static_cast<float>(cell.height() - ph) / 2.0f + 1.0f,
                            static_cast<float>(pw), static_cast<float>(ph));
    IgnoreResult(context.DrawImage(picture, destination, 0, 0, pw, ph, kUnitPixel, nullptr), kPaintingGoesOn);
}

void TransparencyView::drawEllipses(KXGraphicsContext& context, const QRect& cell, int transparency) const
{
    // For height 50, a=20 and b=11; for 42, a=16 and b=9, because the cast truncates.
    const int a = static_cast<int>(height() / 2.5);
    const int b = static_cast<int>(height() / 4.5);
    const auto inset = [a, b](tagEXAMPLE_ELLIPSE::eInset which) {
        return static_cast<float>(which == tagEXAMPLE_ELLIPSE::kA ? a : which == tagEXAMPLE_ELLIPSE::kB ? b : 2);
    };
    const auto x = static_cast<float>(cell.x());
    const auto y = static_cast<float>(cell.y());
    const auto right = static_cast<float>(cell.x() + cell.width());
    const auto bottom = static_cast<float>(cell.y() + cell.height());
    // All ellipses are set up before any is drawn, and drawing follows kEllipses order, so later
    // ones cover earlier ones.
    CComPtr<IAnnotation4Base> ellipses[std::size(kEllipses)];
    for (size_t i = 0; i < std::size(kEllipses); ++i) {
        // An ellipse that cannot be made is neither set up nor drawn.
        if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(kEllipseXML, nullptr, &ellipses[i])) ||
            !ellipses[i])
            continue;
        const tagEXAMPLE_ELLIPSE& ellipse = kEllipses[i];
        IAnnotation4Base* object = ellipses[i];
        constexpr const char* kLookOnly = "a refused setting only changes the sample's look";
        // The cell is shrunk by the insets: in a 50-pixel cell at x=0, the first ellipse spans
        // (20,20)-(48,48).
        IgnoreResult(object->put_RawPosition(x + inset(ellipse.left), y + inset(ellipse.top),
                                             right - inset(ellipse.right), bottom - inset(ellipse.bottom)),
                     kLookOnly);
        IgnoreResult(object->PutProperty(CLongProp(PROP_LINE_WIDTH, 1)), kLookOnly);
        IgnoreResult(object->PutProperty(CColorProp(PROP_COLOR, 0x000000)), kLookOnly);
        // The step's opacity, 255 for the leftmost step.
        IgnoreResult(object->PutProperty(CLongProp(PROP_ALPHA, transparency)), kLookOnly);
        IgnoreResult(object->PutProperty(CColorProp(PROP_FILL_COLOR, ellipse.fill)), kLookOnly);
    }
    for (const CComPtr<IAnnotation4Base>& object : ellipses) {
        // Ellipses that failed to be created are skipped here too.
        if (object)
            IgnoreResult(object->DrawAnnotation(&context, static_cast<tagRECT*>(nullptr), false, 1.0f),
                         kPaintingGoesOn);
    }
}

// ---------------------------------------------------------- TransparencyPanel

TransparencyPanel::TransparencyPanel(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    // Only the height changes later, in createTransparencyPanel.
    setGeometry(frame);
}

int TransparencyPanel::createTransparencyPanel(bool wide, int transparency, IPropertyDialog* window,
                                               const CAtlArray<KXImage*>* images)
{
    // The window is kept for changeTransparency.
    VANTRICA_CHECK(window != nullptr);
    m_pWindow = window;
    const int side = wide ? kWideCell : kNarrowCell;
    // The row is six cells: 300 pixels wide, or 252 narrow.
    const int rowWidth = static_cast<int>(kSteps.size()) * side;

    // The title sets the height, which the layout from the bottom needs.
    QSize measured;
    m_title = ControlDrawing::CreateTitle(this, window->getTransparencyString(), measured);
    // Measured up from the panel's bottom. With side 50 and a 16-pixel title, the title's bottom
    // is 60 up and the panel is 76 high.
    const int titleBottom = side + kTitleGap;
    const int panelHeight = titleBottom + measured.height();
    // The top-left corner stays where the window put it.
    resize(width(), panelHeight);

    // The row's bottom lies on the panel's bottom, 10 pixels from the left.
    m_transparencyView =
        new TransparencyView(ControlDrawing::FrameFromBottomLeft(kRowLeft, 0, rowWidth, side, panelHeight), this);
    m_transparencyView->setParentPanel(this);
    // The values must be set before setCurSelected, which searches them; a value not in kSteps
    // leaves no cell framed.
    m_transparencyView->setTransparency(kSteps.data());
    m_transparencyView->setCurSelected(transparency);
    if (images != nullptr && images->GetCount() > 0)
        m_transparencyView->setImageArray(images);

    m_title->setGeometry(ControlDrawing::FrameFromBottomLeft(0, titleBottom, measured.width() + kTitlePadding,
                                                             measured.height(), panelHeight));
    // The separator is made after the title's geometry is set, since it is placed beside the
    // title.
    m_separator = ControlDrawing::CreateRuleBesideTitle(this, *m_title);
    return panelHeight;
}

void TransparencyPanel::resetTransparency(int transparency)
{
    // Before createTransparencyPanel there is no row to mark.
    if (m_transparencyView == nullptr)
        return;
    m_transparencyView->setCurSelected(transparency);
    m_transparencyView->update();
}

void TransparencyPanel::changeTransparency(int transparency)
{
    // Clicks before createTransparencyPanel reach no window.
    if (m_pWindow != nullptr)
        m_pWindow->changeTransparency(transparency);
}
