/*
 * Paints the cells of the tool menus. The pen, shape, straight-line and text cells first get a
 * selection fill and a check mark from DrawCellFrame, and the sample then goes into the part of
 * the cell to the right of the check column. MakeSampleObject builds the pen, shape and line
 * samples as separate objects copied from the tool's prototype. They are given points or a frame
 * and drawn like page objects at zoom 1, and MakeWavySampleAnnotation supplies the points of pen
 * samples. Line-width cells draw a plain horizontal line, and DrawThicknessInfo draws a dot whose
 * size is an object's line width.
 */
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
#include "pageengine/MenuPaintingHelper.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The samples are drawn as page objects, which paint only what lies in the
// area they are given; the menu hands them the whole cell.
const RectF kWholeArea(0.0f, 0.0f, 10000.0f, 10000.0f);
// Largest side of a tool image in a pen cell. A shorter cell shrinks the image to the cell's
// height.
constexpr int kImageSide = 16;
// Gap between the sample and the edges of its area, and also between a tool image and the stroke
// after it.
constexpr int kSampleInset = 4;

// Copies one property through a record seeded with start. If the read fails, nothing is put, and
// the sample keeps its own value.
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
    // A null prototype gives an empty pointer, which every caller treats as "draw no sample".
    if (prototype == nullptr)
        return {};
    const ANNOTATION_TYPE kind = prototype->GetAnnotationType();
    // Kinds other than pen, highlighter and straight line are cloned whole, with their shape and
    // points.
    if (kind != ANNOTATION_PEN && kind != ANNOTATION_HILIGHTER && kind != ANNOTATION_STRAIGHT_LINE)
        return CAnnotationManipulator::CloneAnnotation(prototype, nullptr);
    // These three kinds start empty, so a sample stroke holds only the points the menu code feeds
    // it. Of the prototype it takes only the six drawing properties below.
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

} // namespace

// Returns the cell minus the check column, which is where callers draw their sample.
CRect CAnnotationGUIHelper::DrawCellFrame(KXGraphicsContext* context, const CRect& rect, DMICHECK check,
                                          DMISEL selection)
{
    // Only a selected cell is filled. An unselected cell keeps whatever background the context
    // already holds.
    if (selection == DMISEL_SELECTED) {
        KXSolidBrush fill{Color(kSelectedFill)};
        IgnoreResult(context->FillRectangle(&fill, rect.left, rect.top, rect.Width(), rect.Height()), kPaintingGoesOn);
    }
    // The mark's colour follows the selection, so it stays visible on the selected fill.
    CMenuPaintingHelper::DrawCheckmarkWithColor(
        context, CRect(rect.left, rect.top, rect.left + kCheckColumnWidth, rect.bottom), check,
        Color(selection == DMISEL_SELECTED ? kSelectedMark : kUnselectedMark));
    return CRect(rect.left + kCheckColumnWidth, rect.top, rect.right, rect.bottom);
}

void CAnnotationGUIHelper::DrawPenMenuItem(KXGraphicsContext* context, IAnnotation4Base* prototype, KXImage* image,
                                           CRect rect, DMICHECK check, DMISEL selection)
{
    // Neither a missing context nor an empty cell draws anything, not even the frame.
    if (context == nullptr || rect.IsRectEmpty())
        return;
    CRect sample = DrawCellFrame(context, rect, check, selection);
    // Wide strokes stay out of the check column.
    const RectF clip(static_cast<float>(sample.left), static_cast<float>(sample.top),
                     static_cast<float>(sample.Width()), static_cast<float>(sample.Height()));
    if (image != nullptr) {
        // The image is centred vertically: in a sample area 30 high, side is 16 and top is 7 below
        // the area's top.
        const int side = std::min(kImageSide, sample.Height());
        const int top = sample.top + (sample.Height() - side) / 2;
        IgnoreResult(context->DrawImage(image, sample.left, top, side, side), kPaintingGoesOn);
        // The stroke starts after the image plus one inset. With a 16-pixel image that is 20
        // pixels further right.
        sample.left += side + kSampleInset;
    }
    // Shrinks the area by 4 on each side. This comes after the image shift, so the left edge moves
    // 24 in all when there is an image.
    sample.InflateRect(-kSampleInset, -kSampleInset);
    CComPtr<IAnnotation4Base> stroke = MakeSampleObject(prototype);
    if (!stroke || sample.IsRectEmpty())
        return;
    // Feeds the wavy points into the fresh stroke before it is drawn. The stroke has no points
    // until then.
    MakeWavySampleAnnotation(sample, stroke);
    // The clip is set inside a saved state and dropped by the restore below, so later cells are
    // not clipped to this one.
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
    // Unlike the pen cell, no clip is set. The shape is kept inside by its own frame, which is the
    // cell shrunk by 4 on each side.
    sample.InflateRect(-kSampleInset, -kSampleInset);
    CComPtr<IAnnotation4Base> shape = MakeSampleObject(prototype);
    if (!shape || sample.IsRectEmpty())
        return;
    // The sample area becomes the shape's frame, so the shape fills it.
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
    // The line is inset 8 at each end but only 4 at top and bottom, because only its length needs
    // room.
    sample.InflateRect(-2 * kSampleInset, -kSampleInset);
    CComPtr<IAnnotation4Base> line = MakeSampleObject(prototype);
    if (!line || sample.IsRectEmpty())
        return;
    const float middle = static_cast<float>(sample.top + sample.bottom) / 2.0f;
    // Creates the line as a press at the left end and a release at the right end, both at the
    // vertical middle. The context is passed so the object can use it while it is created.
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
    // Bold, italic and underline are ORed onto the regular style, so any mix of them can show at
    // once.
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
    // The clip covers the whole cell, check column included, while the text itself starts 4 pixels
    // right of the sample's left edge.
    IgnoreResult(context->SetClip(RectF(static_cast<float>(rect.left), static_cast<float>(rect.top),
                                        static_cast<float>(rect.Width()), static_cast<float>(rect.Height()))),
                 kPaintingGoesOn);
    // The text box is the sample area shifted 4 right and narrowed by 4, so its right edge stays
    // on the cell's right edge.
    IgnoreResult(context->DrawString(
                     description.GetString(), description.GetLength(), &face,
                     RectF(static_cast<float>(sample.left + kSampleInset), static_cast<float>(sample.top),
                           static_cast<float>(sample.Width() - kSampleInset), static_cast<float>(sample.Height())),
                     &format, &brush),
                 kPaintingGoesOn);
    IgnoreResult(context->RestoreContext(), kPaintingGoesOn);
}

void CAnnotationGUIHelper::DrawLineWidthMenuItem(KXGraphicsContext* context, CRect rect, int width, bool checked, bool,
                                                 bool wideMargin1, bool wideMargin2)
{
    if (context == nullptr)
        return;
    KXGraphicsContext& canvas = *context;
    // The line takes its colour, made opaque, from whatever the background helper returns for this
    // cell's check and margin state.
    const Color colour = CMenuPaintingHelper::OpaqueColor(
        CMenuPaintingHelper::DrawLineBackground(canvas, rect, checked, false, wideMargin1, wideMargin2).ToCOLORREF());
    KXPen pen(colour, static_cast<float>(width));
    IgnoreResult(pen.SetStartCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(pen.SetEndCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(canvas.SetSmoothingMode(2), kPaintingGoesOn);
    const float y = static_cast<float>((rect.top + rect.bottom) / 2);
    // Either wide-margin flag moves the right end in to 15 pixels from the edge. Otherwise it is 8
    // pixels.
    const int margin = wideMargin1 || wideMargin2 ? 15 : 8;
    // Both ends move inward by a third of the width. For a cell from 0 to 100 with width 6 and no
    // wide margin, x1 is 0 + 2 + 20 = 22 and x2 is 100 - 8 - 2 = 90.
    const float x1 = static_cast<float>(rect.left + width / 3 + 20);
    const float x2 = static_cast<float>(rect.right - margin - width / 3);
    IgnoreResult(canvas.DrawLine(&pen, x1, y, x2, y), kPaintingGoesOn);
    // The check mark is drawn last, in the line's colour, over the left end of the cell.
    CMenuPaintingHelper::DrawCheckmarkWithColor(
        context, CRect(rect.left, rect.top, rect.left + CMenuPaintingHelper::m_CHECKMARK_WIDTH, rect.bottom),
        CheckStateOf(checked), colour);
}

// Builds a wave through the rectangle by replaying a pointer stroke: a press, moves, then a
// release, with no context and at zoom 1.
void CAnnotationGUIHelper::MakeWavySampleAnnotation(CRect rect, IAnnotation4Base* ink)
{
    if (ink == nullptr)
        return;
    // 9 pi / 4 over the width: nine eighths of a period.
    const double k = 7.0685834705770345 / static_cast<double>(rect.Width());
    // The wave swings by half the height around the middle. Its phase starts at pi / 2, so the
    // first point lies on the rectangle's bottom edge.
    const double half = static_cast<double>(rect.Height()) / 2.0;
    const int width = rect.Width();
    // Samples every 4 pixels. For a width of 40 this gives a press at x 0, moves at x 4 to 32, and
    // a release at x 36, so the stroke ends short of the right edge by up to 4.
    for (int x = 0; x < width; x += 4) {
        const auto px = static_cast<float>(rect.left + x);
        const auto py =
            static_cast<float>(rect.top + half + half * std::sin(static_cast<double>(x) * k + std::numbers::pi / 2.0));
        // The last point, the one for which x + 4 reaches the width, is always sent as the
        // release, so the stroke is closed on its final sample.
        if (x == 0)
            IgnoreResult(ink->OnCreateButtonDown(nullptr, px, py, 0, 1.0f), "a point the stroke refuses is left out");
        else if (x + 4 < width) {
            tagRECT redraw{};
            IgnoreResult(ink->OnCreateMouseMove(nullptr, px, py, 0, 1.0f, &redraw),
                         "a point the stroke refuses is left out");
        } else
            IgnoreResult(ink->OnCreateButtonUp(nullptr, px, py, 1.0f), "a point the stroke refuses is left out");
    }
}

void CAnnotationGUIHelper::DrawThicknessInfo(KXGraphicsContext* context, RectF box, IAnnotation4Base* object)
{
    if (context == nullptr || object == nullptr)
        return;
    // The thickness is read through ReadPropertyOr with 3 as the value passed. It becomes the
    // dot's diameter in the box's units.
    const auto thickness = static_cast<float>(ReadPropertyOr<CLongProp>(object, PROP_LINE_WIDTH, LONG{3}));
    const Color colour =
        CMenuPaintingHelper::OpaqueColor(ReadPropertyOr<CColorProp>(object, PROP_COLOR, static_cast<COLORREF>(-2)));
    // Centres the dot in the box. A 20 by 20 box at the origin with thickness 6 gives a 6 by 6 dot
    // at (7, 7).
    const RectF dot(box.X + (box.Width - thickness) / 2.0f, box.Y + (box.Height - thickness) / 2.0f, thickness,
                    thickness);
    // Pen, shape, line and highlighter get a filled dot, the creative pen only an outline with a
    // 1-pixel pen, and any other kind gets nothing.
    switch (object->GetAnnotationType()) {
    case ANNOTATION_PEN:
    case ANNOTATION_SHAPE:
    case ANNOTATION_STRAIGHT_LINE:
    case ANNOTATION_HILIGHTER: {
        KXSolidBrush brush(colour);
        IgnoreResult(context->FillEllipse(&brush, dot), kPaintingGoesOn);
        break;
    }
    case ANNOTATION_FANCY_PEN: {
        KXPen pen(colour, 1.0f);
        IgnoreResult(context->DrawEllipse(&pen, dot), kPaintingGoesOn);
        break;
    }
    default:
        break;
    }
}
