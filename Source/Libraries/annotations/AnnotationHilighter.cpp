/*
 * Implements the highlighter: property access that rejects alpha, caps and dashes, and drawing
 * that splits points into connected runs. DrawAnnotation and IntermediateDraw both end in
 * DrawRuns. The first uses the object's points under the frame's rotation and mirroring; the
 * second uses points gathered into m_scratch for the live stroke. DrawNewestSegments renders new
 * segments opaque into a picture whose blend comes from GetNewestSegmentsBlend, so the
 * translucency comes from that blend rather than from the pen colour. Saving goes through
 * CInkXMLForm.
 */
#include "annotations/AnnotationHilighter.h"

#include "annotations/AnnotationFactory.h"
#include "annotations/InkRunDrawing.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/PenBrushAdapters.h"
#include "drawing/RoundStrokeRaster.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Properties a highlighter neither has nor takes.
bool IsRefusedHighlighterProperty(PROPERTYID id)
{
    // These are rejected in both directions with E_NOTIMPL, so a highlighter neither reports nor
    // stores them.
    return id == PROP_ALPHA || id == PROP_START_CAP || id == PROP_END_CAP || id == PROP_DASH_STYLE;
}

} // namespace

CoAnnotationHilighter::CoAnnotationHilighter(ITempFileManager* manager) : CAnnotationInkbased(manager)
{
    // Alpha is fixed here; PutProperty refuses PROP_ALPHA, so it cannot change through properties.
    m_alpha = 128;
}

float CoAnnotationHilighter::GetHighlighterPenWidth(float zoom) const
{
    // The absolute value keeps a negative width or zoom drawable, and the floor of 1 applies to
    // thin strokes: width 4 at zoom 0.1 gives 0.4, which is raised to 1.
    return std::max(1.0f, std::fabs(static_cast<float>(m_strokeWidth) * zoom));
}

HRESULT CoAnnotationHilighter::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    if (IsRefusedHighlighterProperty(property->m_id))
        return E_NOTIMPL;
    return CAnnotationInkbased::GetProperty(property);
}

HRESULT CoAnnotationHilighter::PutProperty(const CAnnProp& property)
{
    if (IsRefusedHighlighterProperty(property.m_id))
        return E_NOTIMPL;
    return CAnnotationInkbased::PutProperty(property);
}

void CoAnnotationHilighter::DrawRuns(KXGraphicsContext* context, const KXPen& pen, const PointF* points, bool flag,
                                     float zoom)
{
    const UINT count = m_points.GetCount();
    // Runs of fewer than two points are skipped, so a lone disconnected point draws nothing here.
    auto drawRun = [&](UINT start, UINT end) {
        if (end - start < 2)
            return;
        // Without flag, the given pen draws the run through DrawInkRun. With flag, a new pen in
        // the stroke colour at alpha 0x96 and the highlighter width draws plain lines, with round
        // caps but default joins.
        if (!flag) {
            IgnoreResult(DrawInkRun(context, &pen, points + start, static_cast<int>(end - start)),
                         "a run that cannot draw leaves a gap");
            return;
        }
        KXPen plain(MakeDrawingColor(m_color, 0x96), GetHighlighterPenWidth(zoom));
        IgnoreResult(plain.SetStartCap(LineCapRound), kPaintingGoesOn);
        IgnoreResult(plain.SetEndCap(LineCapRound), kPaintingGoesOn);
        IgnoreResult(context->DrawLines(&plain, points + start, static_cast<int>(end - start)), kPaintingGoesOn);
    };
    UINT start = 0;
    // A run ends after each point whose connected flag is false. Example: flags true, false, true,
    // true over four points give runs 0–1 and 2–3; the last point's flag is never read.
    for (UINT i = 1; i < count; ++i) {
        if (!m_points[i - 1].connected) {
            drawRun(start, i);
            start = i;
        }
    }
    drawRun(start, count);
}

HRESULT CoAnnotationHilighter::DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float zoom)
{
    if (context == nullptr)
        return E_POINTER;
    if (HasNothingToDraw(clip, flag))
        return S_OK;
    CMatrixRestore restore(context);
    // With a null clip, only the rotation and mirroring are applied to the context.
    Frame().ApplyInteriorDrawingMatrix(context, nullptr);
    KXPen pen(MakeDrawingColor(m_color, 255), GetHighlighterPenWidth(zoom), true);
    IgnoreResult(pen.SetStartCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(pen.SetEndCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(pen.SetLineJoin(LineJoinRound), kPaintingGoesOn);
    // A single point cannot form a run, so the context draws it from the selection rectangle,
    // adjusted at zoom 0.
    if (m_points.GetCount() == 1) {
        RectF selection = m_rect;
        AdjustBoundingRectToSelectionRect(selection, 0.0f);
        return context->DrawHighlighterForSinglePoint(&pen, selection);
    }
    // A null from ObjectPoints is reported as out of memory.
    const PointF* points = ObjectPoints();
    if (points == nullptr)
        return E_OUTOFMEMORY;
    DrawRuns(context, pen, points, flag, zoom);
    return S_OK;
}

void CoAnnotationHilighter::IntermediateDraw(KXGraphicsContext* context, float zoom)
{
    const UINT count = m_points.GetCount();
    if (context == nullptr || count < 2)
        return;
    // The live pen is stroke width × zoom with a floor of 1, and has round caps but no round join.
    KXPen pen(MakeDrawingColor(m_color, 255), std::max(1.0f, static_cast<float>(m_strokeWidth) * zoom), true);
    IgnoreResult(pen.SetStartCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(pen.SetEndCap(LineCapRound), kPaintingGoesOn);
    const PointF a = GetPoint(count - 2, true, false);
    const PointF b = GetPoint(count - 1, true, false);
    // The context's clip takes user-space coordinates, so the box of the
    // newest segment is given as it is; the context's transform places it.
    IgnoreResult(
        context->SetClip(RectF(std::min(a.X, b.X), std::min(a.Y, b.Y), std::fabs(b.X - a.X), std::fabs(b.Y - a.Y)), 0),
        kPaintingGoesOn);
    // If the buffer cannot grow, the live draw is skipped silently; m_scratch is a member, so its
    // storage is kept between calls.
    if (!m_scratch.SetCount(count))
        return;
    for (UINT i = 0; i < count; ++i)
        m_scratch[i] = GetPoint(i, true, false);
    // flag is false, so the highlighter pen draws the runs rather than the alpha-0x96 pen.
    DrawRuns(context, pen, m_scratch.GetData(), false, zoom);
}

HRESULT CoAnnotationHilighter::DrawNewestSegments(KXGraphicsContext* context, UINT first, float zoom)
{
    if (context == nullptr)
        return E_POINTER;
    // thread_local, so each thread reuses the buffer's capacity across calls instead of
    // reallocating it.
    thread_local std::vector<PointF> points;
    // A failure is returned as it is; with no new points the S_OK is returned and nothing is
    // drawn.
    if (const HRESULT hr = GetNewestSegmentPoints(first, points); hr != S_OK || points.empty())
        return hr;
    CMatrixRestore restore(context);
    Frame().ApplyInteriorDrawingMatrix(context, nullptr);
    const int n = static_cast<int>(points.size());
    // The width and round caps and joins of DrawAnnotation's pen. The
    // stroke is one path there, so its overlaps are laid once: the union
    // the picture keeps.
    const float width = GetHighlighterPenWidth(zoom);
    const Color ink = MakeDrawingColor(m_color, 255);
    // LayRoundStroke draws on the context's device context directly; when it returns false, the
    // pen below draws the same points.
    if (LayRoundStroke(context->GetHDC(), points.data(), n, RoundStrokePen{ink, 0.0f}, RoundStrokePen{ink, width}))
        return S_OK;
    // A plain pen: the blend is the picture's, applied when it is shown.
    KXPen pen(ink, width);
    IgnoreResult(pen.SetStartCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(pen.SetEndCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(pen.SetLineJoin(LineJoinRound), kPaintingGoesOn);
    return context->DrawLines(&pen, points.data(), n);
}

InkPictureBlend CoAnnotationHilighter::GetNewestSegmentsBlend(const KXGraphicsContext& view) const
{
    // The view decides whether the non-ROP2 highlighter path applies; the op and alpha pass
    // through unchanged.
    const HighlighterBlend blend = GetHighlighterBlend(view.GetUseNonROP2Highlighter());
    return InkPictureBlend{blend.op, blend.alpha};
}

CComPtr<IAnnotation4Base> CoAnnotationHilighter::CreateMatchingSegment(CAtlArray<PointF>& points, bool, bool)
{
    // The marker flags are ignored, matching the refused cap properties.
    return MakeMatchingStroke(ANNOTATION_HILIGHTER, points);
}

HRESULT CoAnnotationHilighter::SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer)
{
    return CInkXMLForm(*this).SaveInkElement(mode, writer, true);
}
