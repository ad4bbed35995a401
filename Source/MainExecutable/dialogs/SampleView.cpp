#include "dialogs/SampleView.h"

#include "annotations/AnnProp.h"
#include "annotations/IAnnotation4Base.h"
#include "controls/ControlDrawing.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/Rect.h"
#include "pageengine/AnnotationGUIHelper.h"

#include <algorithm>

namespace {

// Pens keep this much more than their width clear of the sides, and of the
// top and bottom, so that the wave shows whole.
constexpr int kPenSideMargin = 20;
constexpr int kPenEndMargin = 35;
// Other tools are drawn inset by their width (a line by twice its width)
// while the width lies in this range.
constexpr int kThinnestInset = 1;
constexpr int kThickestInset = 29;

constexpr const char* kPreviewOnly = "a refusal only changes what the sample shows";

// The object's line width; 0 when it has none.
int LineWidthOf(IAnnotation4Base* object)
{
    CLongProp width(PROP_LINE_WIDTH, 0);
    return SUCCEEDED(object->GetProperty(&width)) ? static_cast<int>(width.m_value) : 0;
}

bool IsPenKind(ANNOTATION_TYPE kind)
{
    return kind == ANNOTATION_PEN || kind == ANNOTATION_HILIGHTER || kind == ANNOTATION_FANCY_PEN;
}

void DrawWhole(KXGraphicsContext& context, IAnnotation4Base* object)
{
    IgnoreResult(object->DrawAnnotation(&context, static_cast<tagRECT*>(nullptr), false, 1.0f), kPaintingGoesOn);
}

} // namespace

SampleView::SampleView(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
}

void SampleView::setPreviewAnnotation(IAnnotation4Base* object, int kind, IPropertyDialog* window)
{
    m_pPreviewAnnotation = object;
    m_type = kind;
    m_pWindow = window;
}

void SampleView::paintEvent(QPaintEvent*)
{
    ControlDrawing::PaintWidget(*this, [this](KXGraphicsContext& context) { drawSample(context, width(), height()); });
}

void SampleView::drawSample(KXGraphicsContext& context, int width, int height)
{
    const KXSolidBrush white{Color(0xFFFFFFFFu)};
    IgnoreResult(context.FillRectangle(&white, 0, 0, width, height), kPaintingGoesOn);
    if (m_pPreviewAnnotation == nullptr || width <= 0 || height <= 0)
        return;
    if (m_type == kToolKind)
        drawTool(context, width, height);
    else
        drawObject(context, width, height);
}

void SampleView::drawTool(KXGraphicsContext& context, int width, int height)
{
    IAnnotation4Base* object = m_pPreviewAnnotation;
    CRect area(0, 0, width, height);
    // A square in the middle of a tall view.
    if (area.Height() > area.Width()) {
        area.OffsetRect(0, (area.Height() - area.Width()) / 2);
        area.bottom = area.top + area.Width();
    }
    const ANNOTATION_TYPE kind = object->GetAnnotationType();
    const int lineWidth = LineWidthOf(object);
    if (IsPenKind(kind)) {
        area.DeflateRect(lineWidth + kPenSideMargin, lineWidth + kPenEndMargin, lineWidth + kPenSideMargin,
                         lineWidth + kPenEndMargin);
        CAnnotationGUIHelper::MakeWavySampleAnnotation(area, object);
    } else {
        if (lineWidth >= kThinnestInset && lineWidth <= kThickestInset) {
            const int inset = kind == ANNOTATION_STRAIGHT_LINE ? 2 * lineWidth : lineWidth;
            area.DeflateRect(inset, inset);
        }
        // As if dragged from the top-left corner to the bottom-right one,
        // without constraint.
        const auto left = static_cast<float>(area.left);
        const auto top = static_cast<float>(area.top);
        const auto right = static_cast<float>(area.right);
        const auto bottom = static_cast<float>(area.bottom);
        constexpr const char* kCreation = "the object takes what it can of the drag";
        IgnoreResult(object->OnCreateButtonDown(nullptr, left, top, 0, 1.0f), kCreation);
        tagRECT repaint{};
        IgnoreResult(object->OnCreateMouseMove(nullptr, right, bottom, 0, 1.0f, &repaint), kCreation);
        IgnoreResult(object->OnCreateButtonUp(nullptr, right, bottom, 1.0f), kCreation);
    }
    DrawWhole(context, object);
}

void SampleView::drawObject(KXGraphicsContext& context, int width, int height)
{
    IAnnotation4Base* object = m_pPreviewAnnotation;
    const CRect covered = object->get_RedrawRect(false, 1.0f);
    // An object that covers nothing (an empty group) has nothing to show,
    // and no size to scale by.
    if (covered.Width() <= 0 || covered.Height() <= 0)
        return;
    const float scale = std::min({static_cast<float>(width) / static_cast<float>(covered.Width()),
                                  static_cast<float>(height) / static_cast<float>(covered.Height()), 1.0f});
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    if (FAILED(object->get_RawPosition(&left, &top, &right, &bottom)))
        return;
    // Positions come from files: held to whole numbers that cannot overflow.
    const auto scaledWidth = ClampToInt<int32_t>(static_cast<double>(scale) * (static_cast<double>(right) - left));
    const auto scaledHeight = ClampToInt<int32_t>(static_cast<double>(scale) * (static_cast<double>(bottom) - top));
    const int64_t dx = (static_cast<int64_t>(width) - scaledWidth) / 2;
    const int64_t dy = (static_cast<int64_t>(height) - scaledHeight) / 2;
    IgnoreResult(object->put_RawPosition(static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(width - dx),
                                         static_cast<float>(height - dy)),
                 kPreviewOnly);
    DrawWhole(context, object);
    IgnoreResult(object->put_RawPosition(left, top, right, bottom), kPreviewOnly);
}
