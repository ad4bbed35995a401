#include "pageengine/AnnotationGUIHelper.h"

#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationLinebased.h"
#include "annotations/AnnotationManipulator.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The samples are drawn as page objects, which paint only what lies in the
// area they are given; the menu hands them the whole cell.
const RectF kWholeArea(0.0f, 0.0f, 10000.0f, 10000.0f);
constexpr int kImageSide = 16;
constexpr int kSampleInset = 4;

template <class Record, typename T>
void CopyProperty(IAnnotation4Base* from, IAnnotation4Base* to, PROPERTYID id, T start)
{
    Record record(id, start);
    if (SUCCEEDED(from->GetProperty(&record)))
        IgnoreResult(to->PutProperty(record), "a kind without the property keeps its own");
}

// A fresh object of the prototype's kind with its drawing parameters: the
// prototype itself stays untouched, as it is the tool's own.
CComPtr<IAnnotation4Base> MakeSampleObject(IAnnotation4Base* prototype)
{
    if (prototype == nullptr)
        return {};
    const ANNOTATION_TYPE kind = prototype->GetAnnotationType();
    if (kind != ANNOTATION_PEN && kind != ANNOTATION_HILIGHTER && kind != ANNOTATION_STRAIGHT_LINE)
        return CAnnotationManipulator::CloneAnnotation(prototype, nullptr);
    CComPtr<IAnnotation4Base> sample = CreateAnnotationObject(kind, nullptr);
    if (!sample)
        return sample;
    CopyProperty<CColorProp>(prototype, sample, PROP_COLOR, COLORREF{0});
    CopyProperty<CLongProp>(prototype, sample, PROP_LINE_WIDTH, LONG{1});
    CopyProperty<CLongProp>(prototype, sample, PROP_ALPHA, LONG{255});
    CopyProperty<CDashStyleProp>(prototype, sample, PROP_DASH_STYLE, DashStyleSolid);
    CopyProperty<CLineCapProp>(prototype, sample, PROP_END_CAP, LineCapNoAnchor);
    CopyProperty<CLineCapProp>(prototype, sample, PROP_START_CAP, LineCapNoAnchor);
    return sample;
}

// One period of a wave across the area, a quarter of its height high.
void WaveAcross(const CRect& area, CAtlArray<PointF>& points)
{
    constexpr int kSteps = 24;
    const float middle = static_cast<float>(area.top + area.bottom) / 2.0f;
    const float amplitude = static_cast<float>(area.Height()) / 4.0f;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        const float x = static_cast<float>(area.left) + t * static_cast<float>(area.Width());
        points.Add(PointF(x, middle - amplitude * std::sin(2.0f * std::numbers::pi_v<float> * t)));
    }
}

void DrawCheckMark(KXGraphicsContext* context, const CRect& rect, DMISEL selection)
{
    KXPen pen(Color(selection == DMISEL_SELECTED ? CAnnotationGUIHelper::kSelectedMark
                                                 : CAnnotationGUIHelper::kUnselectedMark),
              2.0f);
    const float middle = static_cast<float>(rect.top + rect.bottom) / 2.0f;
    const float left = static_cast<float>(rect.left) + 4.0f;
    const PointF mark[] = {{left, middle}, {left + 4.0f, middle + 4.0f}, {left + 11.0f, middle - 5.0f}};
    IgnoreResult(context->DrawLines(&pen, mark, 3), kPaintingGoesOn);
}

} // namespace

CRect CAnnotationGUIHelper::DrawCellFrame(KXGraphicsContext* context, const CRect& rect, DMICHECK check,
                                          DMISEL selection)
{
    if (selection == DMISEL_SELECTED) {
        KXSolidBrush fill{Color(kSelectedFill)};
        IgnoreResult(context->FillRectangle(&fill, rect.left, rect.top, rect.Width(), rect.Height()), kPaintingGoesOn);
    }
    if (check == DMICHECK_CHECKED)
        DrawCheckMark(context, rect, selection);
    return CRect(rect.left + kCheckColumnWidth, rect.top, rect.right, rect.bottom);
}

void CAnnotationGUIHelper::DrawPenMenuItem(KXGraphicsContext* context, IAnnotation4Base* prototype, KXImage* image,
                                           CRect rect, DMICHECK check, DMISEL selection)
{
    if (context == nullptr || rect.IsRectEmpty())
        return;
    CRect sample = DrawCellFrame(context, rect, check, selection);
    // Wide strokes stay out of the check column.
    const RectF clip(static_cast<float>(sample.left), static_cast<float>(sample.top),
                     static_cast<float>(sample.Width()), static_cast<float>(sample.Height()));
    if (image != nullptr) {
        const int side = std::min(kImageSide, sample.Height());
        const int top = sample.top + (sample.Height() - side) / 2;
        IgnoreResult(context->DrawImage(image, sample.left, top, side, side), kPaintingGoesOn);
        sample.left += side + kSampleInset;
    }
    sample.InflateRect(-kSampleInset, -kSampleInset);
    CComPtr<IAnnotation4Base> stroke = MakeSampleObject(prototype);
    if (!stroke || sample.IsRectEmpty())
        return;
    CAtlArray<PointF> wave;
    WaveAcross(sample, wave);
    IgnoreResult(stroke->InitializeAnnotationFromVectorList(wave), "a stroke without points stays empty");
    IgnoreResult(context->SaveContext(), kPaintingGoesOn);
    IgnoreResult(context->SetClip(clip), kPaintingGoesOn);
    IgnoreResult(stroke->DrawAnnotation(context, kWholeArea, false, 1.0f), "an object that cannot draw leaves a gap");
    IgnoreResult(context->RestoreContext(), kPaintingGoesOn);
}

void CAnnotationGUIHelper::DrawShapeMenuItem(KXGraphicsContext* context, IAnnotation4Base* prototype, CRect rect,
                                             DMICHECK check, DMISEL selection)
{
    if (context == nullptr || rect.IsRectEmpty())
        return;
    CRect sample = DrawCellFrame(context, rect, check, selection);
    sample.InflateRect(-kSampleInset, -kSampleInset);
    CComPtr<IAnnotation4Base> shape = MakeSampleObject(prototype);
    if (!shape || sample.IsRectEmpty())
        return;
    IgnoreResult(shape->put_RawPosition(static_cast<float>(sample.left), static_cast<float>(sample.top),
                                        static_cast<float>(sample.right), static_cast<float>(sample.bottom)),
                 "a kind without a frame of its own ignores it");
    IgnoreResult(shape->DrawAnnotation(context, kWholeArea, false, 1.0f), "an object that cannot draw leaves a gap");
}

void CAnnotationGUIHelper::DrawStraightLineMenuItem(KXGraphicsContext* context, IAnnotation4Base* prototype, CRect rect,
                                                    DMICHECK check, DMISEL selection)
{
    if (context == nullptr || rect.IsRectEmpty())
        return;
    CRect sample = DrawCellFrame(context, rect, check, selection);
    sample.InflateRect(-2 * kSampleInset, -kSampleInset);
    CComPtr<IAnnotation4Base> line = MakeSampleObject(prototype);
    if (!line || sample.IsRectEmpty())
        return;
    const float middle = static_cast<float>(sample.top + sample.bottom) / 2.0f;
    IgnoreResult(line->OnCreateButtonDown(context, static_cast<float>(sample.left), middle, 0, 1.0f),
                 "the handler has acted; its answer changes nothing here");
    IgnoreResult(line->OnCreateButtonUp(context, static_cast<float>(sample.right), middle, 1.0f),
                 "the handler has acted; its answer changes nothing here");
    IgnoreResult(line->DrawAnnotation(context, kWholeArea, false, 1.0f), "an object that cannot draw leaves a gap");
}

void CAnnotationGUIHelper::DrawTextMenuItem(KXGraphicsContext* context, const CFontInfo* font, CRect rect,
                                            DMICHECK check, DMISEL selection, const CAtlString& description,
                                            int opacity)
{
    if (context == nullptr || font == nullptr || rect.IsRectEmpty())
        return;
    const CRect sample = DrawCellFrame(context, rect, check, selection);
    int32_t style = FontStyleRegular;
    if (font->m_bold)
        style |= FontStyleBold;
    if (font->m_italic)
        style |= FontStyleItalic;
    if (font->m_underline)
        style |= FontStyleUnderline;
    // A size larger than the cell would show only the middle of the letters.
    const float size = std::clamp(font->m_size, 1.0f, static_cast<float>(sample.Height() - 2 * kSampleInset));
    KXFont face(font->m_face, size, style);
    KXSolidBrush brush(MakeDrawingColor(font->m_colour, opacity));
    KXStringFormat format;
    IgnoreResult(format.SetLineAlignment(static_cast<eKXStringAlignment>(1)), kPaintingGoesOn);
    IgnoreResult(context->SaveContext(), kPaintingGoesOn);
    IgnoreResult(context->SetClip(RectF(static_cast<float>(rect.left), static_cast<float>(rect.top),
                                        static_cast<float>(rect.Width()), static_cast<float>(rect.Height()))),
                 kPaintingGoesOn);
    IgnoreResult(context->DrawString(
                     description.GetString(), description.GetLength(), &face,
                     RectF(static_cast<float>(sample.left + kSampleInset), static_cast<float>(sample.top),
                           static_cast<float>(sample.Width() - kSampleInset), static_cast<float>(sample.Height())),
                     &format, &brush),
                 kPaintingGoesOn);
    IgnoreResult(context->RestoreContext(), kPaintingGoesOn);
}
