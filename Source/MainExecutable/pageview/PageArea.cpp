#include "pageview/PageArea.h"

namespace {

// In side-by-side mode only points this far off are pulled back.
constexpr double kDualConstraintOrigin = -10000.0;
constexpr double kDualConstraintSide = 20000.0;
// Side-by-side scroll bars: a page step is three quarters of the knob, a
// line step a twentieth of the track.
constexpr float kDualPageShare = 0.75f;
constexpr float kDualLineStep = 0.05f;

// Moves a coordinate onto the span from start to start + length; answers
// the move.
double OntoSpan(double& value, double start, double length)
{
    const double end = start + length;
    double moved = value;
    if (value < start)
        moved = start;
    else if (value > end)
        moved = end;
    else
        return 0.0;
    const double shift = moved - value;
    value = moved;
    return shift;
}

} // namespace

tagVIEWAREA CPageArea::DrawingArea(const tagVIEWAREA& visible, double pageLeft, double pageWidth)
{
    tagVIEWAREA area = visible;
    area.x = pageLeft > visible.x ? pageLeft : visible.x;
    area.width = pageWidth < visible.width ? pageWidth : visible.width;
    return area;
}

tagVIEWAREA CPageArea::DualConstraintArea()
{
    return tagVIEWAREA{kDualConstraintOrigin, kDualConstraintOrigin, kDualConstraintSide, kDualConstraintSide};
}

tagVIEWSHIFT CPageArea::Constrain(double& x, double& y, const tagVIEWAREA& r)
{
    tagVIEWSHIFT shift;
    const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    if (inside)
        return shift;
    shift.outside = true;
    shift.dx = OntoSpan(x, r.x, r.width);
    shift.dy = OntoSpan(y, r.y, r.height);
    return shift;
}

float CPageArea::DualScrollAmount(eDualScrollStep step, float knobProportion)
{
    const float page = knobProportion * kDualPageShare;
    switch (step) {
    case eDualScrollStep::PageForward:
        return page;
    case eDualScrollStep::PageBack:
        return -page;
    case eDualScrollStep::LineForward:
        return kDualLineStep;
    case eDualScrollStep::LineBack:
        return -kDualLineStep;
    case eDualScrollStep::Knob:
        break;
    }
    return 0.0f;
}
