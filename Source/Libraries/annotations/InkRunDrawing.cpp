#include "annotations/InkRunDrawing.h"

#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"

#include <algorithm>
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

} // namespace

HRESULT DrawInkRun(KXGraphicsContext* context, const KXPen* pen, const PointF* points, int count)
{
    if (context == nullptr || pen == nullptr)
        return E_INVALIDARG;
    constexpr int kPiece = static_cast<int>(kInkRunPieceSegments);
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
