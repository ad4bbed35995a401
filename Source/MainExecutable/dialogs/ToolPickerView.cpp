/*
 * Draws the properties window's list of tool variants as fixed rows of kRowHeight points and turns
 * left clicks into variant switches. createToolPickerForWindow must run first: it takes the
 * window's variant array, the icons and the current row, and grows the widget to fit every row.
 * Each paint fills the widget white and draws every row, drawing each sample from a clone of the
 * variant chosen by its annotation type. The current row also gets a blue frame. A click on
 * another row records it, calls the window's changeTool and repaints.
 */
#include "dialogs/ToolPickerView.h"

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationManipulator.h"
#include "controls/ControlDrawing.h"
#include "dialogs/PropertyDialogWindow.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"
#include "pageengine/AnnotationGUIHelper.h"

#include <QMouseEvent>

#include <algorithm>

namespace {

// Smoothing mode 4: anti-aliased.
constexpr eKXSmoothingMode kSampleSmoothing = 4;
// The current row's frame: opaque blue, 3 wide.
constexpr ARGB kFrameColor = 0xFF0000FFu;
constexpr float kPickerFrameWidth = 3.0f;
// The samples carry no check mark and no selection highlight.
constexpr auto kNoCheck = static_cast<DMICHECK>(0);
constexpr auto kNoSelectionHighlight = static_cast<DMISEL>(3);

} // namespace

ToolPickerView::ToolPickerView(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
}

void ToolPickerView::createToolPickerForWindow(IPropertyDialog* window, int curSelected, KXImage* penIcon,
                                               KXImage* hiLighterIcon)
{
    VANTRICA_CHECK(window != nullptr);
    m_pWindow = window;
    m_pToolAnnotations = window->getToolAnnotations();
    m_hPenIcon = penIcon;
    m_hHilighterIcon = hiLighterIcon;
    m_iCurSelected = curSelected;
    // As a table does, the list grows to hold all its rows.
    resize(width(), std::max(height(), numberOfRows() * kRowHeight));
}

int ToolPickerView::numberOfRows() const
{
    // Zero until createToolPickerForWindow runs, so paints and clicks before then see no rows.
    return m_pToolAnnotations != nullptr ? static_cast<int>(m_pToolAnnotations->GetCount()) : 0;
}

void ToolPickerView::handleClickOnTableItem(int row)
{
    // A click on the current row sends nothing; the row is not checked against the count here, and
    // the mouse handler passes only rows that exist.
    if (row < 0 || row == m_iCurSelected)
        return;
    m_iCurSelected = row;
    m_pWindow->changeTool(row);
    update();
}

void ToolPickerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pWindow == nullptr) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Below the last row or beside the column is in no row, as in a table.
    const QPoint at = event->position().toPoint();
    const bool inside = at.x() >= 0 && at.x() < width() && at.y() >= 0 && at.y() < numberOfRows() * kRowHeight;
    // E.g. a click at y = 130 falls in row 130 / 52 = 2.
    handleClickOnTableItem(inside ? at.y() / kRowHeight : -1);
}

void ToolPickerView::paintEvent(QPaintEvent*)
{
    ControlDrawing::PaintWidget(*this, [this](KXGraphicsContext& context) {
        const KXSolidBrush white{Color(Color::White)};
        IgnoreResult(context.FillRectangle(&white, 0, 0, width(), height()), kPaintingGoesOn);
        for (int row = 0; row < numberOfRows(); ++row)
            drawSampleCell(context, row);
    });
}

void ToolPickerView::drawSampleCell(KXGraphicsContext& context, int row)
{
    const int x = 0;
    const int y = row * kRowHeight;
    const int w = width();
    const int h = kRowHeight;
    // The sample reaches from 5 left of the row to 10 short of its right edge, inset 3 at top and
    // bottom; e.g. width 200 and row 1 give (-5, 55) to (190, 101).
    const CRect sample(x - 5, y + 3, x + w - 10, y + h - 3);
    // Set for each row, before the frame as well as before the sample.
    IgnoreResult(context.SetSmoothingMode(kSampleSmoothing), kPaintingGoesOn);
    if (row == m_iCurSelected) {
        // From (x + 2, y + 1) to (x + w - 20, y + h - 1).
        const KXPen frame(Color(kFrameColor), kPickerFrameWidth);
        // E.g. width 200 gives a frame 178 by 50.
        IgnoreResult(context.DrawRectangle(&frame, x + 2, y + 1, w - 22, h - 2), kPaintingGoesOn);
    }
    // Drawing may reshape the object it is given: never the window's own.
    CComPtr<IAnnotation4Base> copy = CAnnotationManipulator::CloneAnnotation(
        (*m_pToolAnnotations)[static_cast<size_t>(row)], m_pWindow->getTempFileManager());
    if (!copy)
        return;
    switch (copy->GetAnnotationType()) {
    case ANNOTATION_PEN:
        CAnnotationGUIHelper::DrawPenMenuItem(&context, copy, m_hPenIcon, sample, kNoCheck, kNoSelectionHighlight);
        break;
    case ANNOTATION_HILIGHTER:
        CAnnotationGUIHelper::DrawPenMenuItem(&context, copy, m_hHilighterIcon, sample, kNoCheck,
                                              kNoSelectionHighlight);
        break;
    case ANNOTATION_FANCY_PEN:
        // Creative pens are drawn without an icon.
        CAnnotationGUIHelper::DrawPenMenuItem(&context, copy, nullptr, sample, kNoCheck, kNoSelectionHighlight);
        break;
    case ANNOTATION_STRAIGHT_LINE:
        CAnnotationGUIHelper::DrawStraightLineMenuItem(&context, copy, sample, kNoCheck, kNoSelectionHighlight);
        break;
    case ANNOTATION_SHAPE:
    case ANNOTATION_GROUP:
    case ANNOTATION_METAFILE:
        CAnnotationGUIHelper::DrawShapeMenuItem(&context, copy, sample, kNoCheck, kNoSelectionHighlight);
        break;
    case ANNOTATION_TEXT: {
        CFontInfoProp font;
        if (FAILED(copy->GetProperty(&font)))
            break;
        // Alpha starts at 0 and stays 0 when the variant has none.
        CLongProp transparency(PROP_ALPHA, 0);
        IgnoreResult(copy->GetProperty(&transparency), "a text tool without one draws opaque");
        CAnnotationGUIHelper::DrawTextMenuItem(&context, &font.m_value, sample, kNoCheck, kNoSelectionHighlight,
                                               font.m_value.GetFontString(), transparency.m_value);
        break;
    }
    default:
        // Pictures, Flash and unknown kinds have no sample.
        break;
    }
}
