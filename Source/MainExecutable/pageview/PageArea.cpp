#include "pageview/PageArea.h"

namespace {

// In side-by-side mode only points this far off are pulled back.
constexpr double kDualConstraintOrigin = -10000.0;
constexpr double kDualConstraintSide = 20000.0;
// Side-by-side scroll bars: a page step is three quarters of the knob, a
// line step a twentieth of the track.
constexpr float kDualPageShare = 0.75f;
constexpr float kDualLineStep = 0.05f;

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
    if (x < r.x) {
        shift.dx = r.x - x;
        x = r.x;
    } else if (x > r.x + r.width) {
        shift.dx = (r.x + r.width) - x;
        x = r.x + r.width;
    }
    if (y < r.y) {
        shift.dy = r.y - y;
        y = r.y;
    } else if (y > r.y + r.height) {
        shift.dy = (r.y + r.height) - y;
        y = r.y + r.height;
    }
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
