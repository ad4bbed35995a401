#include "annotations/InkRunDrawing.h"

#include "drawing/KXGraphicsContext.h"
#include "drawing/KXMatrix.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Room beyond half the pen's width for the flattening of round joins and
// for antialiasing, in the run's own units.
constexpr float kReachMargin = 2.0f;

bool CanDrawInPieces(const KXPen* pen)
{
    const _KXPen* raw = pen->GetRawPen();
    return (raw->flags & KXPEN_BRUSH) == 0 && raw->dashStyle == DashStyleSolid && raw->startCap == LineCapRound &&
           raw->endCap == LineCapRound && raw->lineJoin == LineJoinRound && raw->customStartCap == nullptr &&
           raw->customEndCap == nullptr;
}

// Whether the box of points [first, last], widened by `reach`, meets `clip`.
bool PieceMeets(const PointF* points, int first, int last, float reach, const RectF& clip)
{
    float left = points[first].X, right = left, top = points[first].Y, bottom = top;
    for (int i = first + 1; i <= last; ++i) {
        left = std::min(left, points[i].X);
        right = std::max(right, points[i].X);
        top = std::min(top, points[i].Y);
        bottom = std::max(bottom, points[i].Y);
    }
    return left - reach <= clip.GetRight() && right + reach >= clip.X && top - reach <= clip.GetBottom() &&
           bottom + reach >= clip.Y;
}

// One device pixel in the context's user units (the larger side of the
// pixel when the transform stretches), or 0 when the transform is unusable.
float DevicePixelInUserUnits(const KXGraphicsContext* context)
{
    CKXMatrix matrix;
    float m[6] = {};
    if (FAILED(context->GetTransform(&matrix)) || FAILED(matrix.GetElements(m, 6)))
        return 0.0f;
    // The shortest a user unit becomes on the device.
    const float a = std::hypot(m[0], m[1]);
    const float b = std::hypot(m[2], m[3]);
    const float shortest = std::min(a, b);
    if (!(shortest > 0.0f) || !std::isfinite(shortest))
        return 0.0f;
    return 1.0f / shortest;
}

// The points of a long run without those closer than `step` to the last
// one kept; the last point always stays, so the run ends where it did.
void Thin(const PointF* points, int count, float step, std::vector<PointF>& kept)
{
    kept.clear();
    kept.push_back(points[0]);
    const float step2 = step * step;
    for (int i = 1; i + 1 < count; ++i) {
        const float dx = points[i].X - kept.back().X;
        const float dy = points[i].Y - kept.back().Y;
        if (dx * dx + dy * dy >= step2)
            kept.push_back(points[i]);
    }
    if (count > 1)
        kept.push_back(points[count - 1]);
}

// Strokes a long run as pieces of kLongRunPieceSegments segments, each its
// own path, so that the cost stays in proportion to the points. Pieces
// share their end points and the pen's caps and joins are round, so their
// union is the run's stroke; a translucent colour is laid once over the
// union through a group.
HRESULT DrawLongRun(KXGraphicsContext* context, const KXPen* pen, const PointF* points, int count)
{
    constexpr int kPiece = static_cast<int>(kLongRunPieceSegments);
    const _KXPen* raw = pen->GetRawPen();
    const BYTE alpha = raw->color.GetA();
    cairo_t* cr = context->GetHDC();
    const bool group = alpha != 0xFF;
    // A highlighter's way of laying colour does not survive pieces or a
    // group: it gets the thinned run as one path.
    if (raw->highlighter != 0 || (group && cr == nullptr))
        return context->DrawLines(pen, points, count);
    const Color colour = raw->color;
    KXPen opaque(Color(0xFF, colour.GetR(), colour.GetG(), colour.GetB()), raw->width, false);
    IgnoreResult(opaque.SetStartCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(opaque.SetEndCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(opaque.SetLineJoin(LineJoinRound), kPaintingGoesOn);
    const KXPen* used = group ? &opaque : pen;
    if (group)
        cairo_push_group(cr);
    HRESULT hr = S_OK;
    for (int first = 0; first + 1 < count && SUCCEEDED(hr); first += kPiece) {
        const int last = std::min(first + kPiece, count - 1);
        hr = context->DrawLines(used, points + first, last - first + 1);
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha / 255.0);
    }
    return hr;
}

} // namespace

HRESULT DrawInkRun(KXGraphicsContext* context, const KXPen* pen, const PointF* points, int count)
{
    if (context == nullptr || pen == nullptr)
        return E_INVALIDARG;
    constexpr int kPiece = static_cast<int>(kInkRunPieceSegments);
    if (count > static_cast<int>(kLongInkRunPoints) && CanDrawInPieces(pen)) {
        // A run this long is mostly points closer than a pixel on the
        // device: they change nothing that can be seen, but stroking them
        // costs more than in proportion to their number.
        thread_local std::vector<PointF> kept;
        const float pixel = DevicePixelInUserUnits(context);
        if (pixel > 0.0f) {
            // Half a pixel: a point left out moves the outline by less than
            // that, which antialiasing shows as a faint edge change.
            Thin(points, count, pixel / 2.0f, kept);
            points = kept.data();
            count = static_cast<int>(kept.size());
        }
        if (count > static_cast<int>(kLongInkRunPoints))
            return DrawLongRun(context, pen, points, count);
    }
    RectF clip;
    if (count <= 2 * kPiece || !CanDrawInPieces(pen) || FAILED(context->GetVisibleClipBounds(&clip)))
        return context->DrawLines(pen, points, count);
    const float reach = pen->GetRawPen()->width / 2.0f + kReachMargin;
    // Pieces of consecutive meeting parts: part k holds the segments from
    // point k x kPiece to the next part's first point.
    thread_local std::vector<int> firsts, counts;
    firsts.clear();
    counts.clear();
    bool all = true;
    int open = -1;
    for (int first = 0; first + 1 < count; first += kPiece) {
        const int last = std::min(first + kPiece, count - 1);
        if (PieceMeets(points, first, last, reach, clip)) {
            if (open < 0)
                open = first;
            continue;
        }
        all = false;
        if (open >= 0) {
            firsts.push_back(open);
            counts.push_back(first - open + 1);
            open = -1;
        }
    }
    if (all)
        return context->DrawLines(pen, points, count);
    if (open >= 0) {
        firsts.push_back(open);
        counts.push_back(count - open);
    }
    return context->DrawLinePieces(pen, points, firsts.data(), counts.data(), static_cast<int>(firsts.size()));
}
