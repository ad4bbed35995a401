#include "pageview/ScrollerValues.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <cmath>

namespace ScrollerValues {

int PositionOfFloatValue(float value)
{
    // NaN compares false both ways and lands on 0.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return kRange;
    return static_cast<int>(std::lround(value * static_cast<float>(kRange)));
}

float FloatValueOfPosition(int position)
{
    return static_cast<float>(position) / static_cast<float>(kRange);
}

void SetFloatValue(QScrollBar& bar, float value, float knobProportion)
{
    // A knob near 1 would ask for a page step beyond int; the cap already
    // leaves the knob covering all but a thousandth of the track.
    constexpr double kLargestStep = 1000.0 * kRange;
    const float knob = knobProportion > 0.0f ? knobProportion : 0.0f;
    int pageStep = static_cast<int>(kLargestStep);
    if (knob < 1.0f) {
        const double step = static_cast<double>(knob) / (1.0 - static_cast<double>(knob)) * kRange;
        if (step < kLargestStep)
            pageStep = static_cast<int>(std::lround(step));
    }
    const QSignalBlocker quiet(&bar);
    bar.setRange(0, kRange);
    bar.setPageStep(pageStep);
    bar.setValue(PositionOfFloatValue(value));
}

float KnobProportion(const QScrollBar& bar)
{
    const int range = bar.maximum() - bar.minimum();
    const int page = bar.pageStep();
    if (range + page <= 0)
        return 1.0f;
    return static_cast<float>(page) / static_cast<float>(range + page);
}

} // namespace ScrollerValues
