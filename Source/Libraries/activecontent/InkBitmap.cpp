// Drawing the strokes of a recognition session into a grey picture.
#include "activecontent/InkBitmap.h"

#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr eKXSmoothingMode kAntiAliased = 4;
constexpr ARGB kWhite = 0xFFFFFFFFu;
constexpr ARGB kBlack = 0xFF000000u;
// A point closer than this (pixels) to the last one drawn adds nothing.
constexpr float kMinStep = 0.5f;

bool IsFinite(const PointF& point)
{
    return std::isfinite(point.X) && std::isfinite(point.Y);
}

// The bounds of the finite points, as doubles so that far-apart points do
// not overflow; false when there is none.
bool InkBounds(const std::vector<CInkBitmap::Stroke>& strokes, double& left, double& top, double& right, double& bottom,
               size_t& count)
{
    count = 0;
    left = top = std::numeric_limits<double>::max();
    right = bottom = std::numeric_limits<double>::lowest();
    bool any = false;
    for (const CInkBitmap::Stroke& stroke : strokes) {
        for (const PointF& point : stroke) {
            if (!IsFinite(point))
                continue;
            any = true;
            count++;
            left = std::min(left, static_cast<double>(point.X));
            right = std::max(right, static_cast<double>(point.X));
            top = std::min(top, static_cast<double>(point.Y));
            bottom = std::max(bottom, static_cast<double>(point.Y));
        }
    }
    return any;
}

} // namespace

CInkBitmap CInkBitmap::Render(const std::vector<Stroke>& strokes)
{
    CInkBitmap bitmap;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    size_t finite = 0;
    if (!InkBounds(strokes, left, top, right, bottom, finite))
        return bitmap;
    // Every stride-th point of the phrase is drawn, and the last point of
    // a stroke long enough to have one of those.
    const size_t stride = (finite + kMaxDrawnPoints - 1) / kMaxDrawnPoints;
    // A dot or a flat line has no height to scale by: one unit stands for it.
    double scale = kInkHeight / std::max(bottom - top, 1.0);
    const double widest = kMaxWidth - 2.0 * kMargin;
    if ((right - left) * scale > widest)
        scale = widest / (right - left);
    bitmap.m_width = static_cast<int>(std::ceil((right - left) * scale)) + 2 * kMargin;
    bitmap.m_height = static_cast<int>(std::ceil((bottom - top) * scale)) + 2 * kMargin;

    KXBitmap canvas(bitmap.m_width, bitmap.m_height);
    auto* argb = static_cast<const uint32_t*>(canvas.GetRawMem());
    if (argb == nullptr)
        return CInkBitmap();
    {
        KXGraphicsContext context(&canvas);
        IgnoreResult(context.SetSmoothingMode(kAntiAliased), kPaintingGoesOn); // a context always takes a mode
        const KXSolidBrush white{Color(kWhite)};
        IgnoreResult(context.FillRectangle(&white, 0, 0, bitmap.m_width, bitmap.m_height),
                     kPaintingGoesOn); // a fresh canvas
        KXPen pen(Color(kBlack), kPenWidth);
        IgnoreResult(pen.SetStartCap(LineCapRound), kPaintingGoesOn); // a pen takes every cap
        IgnoreResult(pen.SetEndCap(LineCapRound), kPaintingGoesOn);
        IgnoreResult(pen.SetLineJoin(LineJoinRound), kPaintingGoesOn);
        const KXSolidBrush black{Color(kBlack)};
        std::vector<PointF> placed;
        size_t index = 0;
        for (const Stroke& stroke : strokes) {
            placed.clear();
            const size_t first = index;
            for (size_t i = 0; i < stroke.size(); i++) {
                const PointF& point = stroke[i];
                if (!IsFinite(point))
                    continue;
                const bool last = i + 1 == stroke.size() && index - first + 1 >= stride;
                if (index++ % stride != 0 && !last)
                    continue;
                const PointF at(static_cast<float>((point.X - left) * scale + kMargin),
                                static_cast<float>((point.Y - top) * scale + kMargin));
                if (!placed.empty() && !last && std::abs(at.X - placed.back().X) < kMinStep &&
                    std::abs(at.Y - placed.back().Y) < kMinStep)
                    continue;
                placed.push_back(at);
            }
            // Drawing fails only for a stroke without points, which is
            // skipped; a lone point is a dot as wide as the pen.
            if (placed.size() == 1)
                IgnoreResult(context.FillEllipse(&black, placed[0].X - kPenWidth / 2, placed[0].Y - kPenWidth / 2,
                                                 kPenWidth, kPenWidth),
                             kPaintingGoesOn);
            else if (placed.size() > 1)
                IgnoreResult(context.DrawLines(&pen, placed.data(), static_cast<int>(placed.size())), kPaintingGoesOn);
        }
    }
    // The canvas is opaque, so any channel is the grey level.
    const size_t count = static_cast<size_t>(bitmap.m_width) * bitmap.m_height;
    bitmap.m_pixels.resize(count);
    for (size_t i = 0; i < count; i++)
        bitmap.m_pixels[i] = static_cast<uint8_t>((argb[i] >> 8) & 0xFF);
    return bitmap;
}
