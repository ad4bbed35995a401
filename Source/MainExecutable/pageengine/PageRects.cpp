#include "pageengine/PageRects.h"

#include "drawing/MathUtilities.h"

#include <cmath>

namespace {

constexpr double kSelectionStuffPixels = 25.0;

int RoundEdge(float value)
{
    return static_cast<int>(CMathUtilities::Round(value));
}

} // namespace

CRect RectF2CRect(const RectF& rect)
{
    return CRect(RoundEdge(rect.X), RoundEdge(rect.Y), RoundEdge(rect.X + rect.Width), RoundEdge(rect.Y + rect.Height));
}

void InflateRedrawRectForSelectionStuff(CRect& rect, float zoom)
{
    // A zoom of zero or less has no sensible margin; keep the rectangle.
    if (!(zoom > 0.0f))
        return;
    const double margin = std::trunc(kSelectionStuffPixels / zoom);
    const int grow = margin > 100000.0 ? 100000 : static_cast<int>(margin);
    rect.InflateRect(grow, grow);
}
