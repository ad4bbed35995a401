// A scroll bar as the page view's scrolling code sees it: a float value from
// 0.0 (top or left) to 1.0 and a knob proportion, the share of the track the
// knob covers. Qt's scroll bars hold integers, so the value is spread over
// a fixed integer range and the knob becomes the page step: with range r and
// page step p the knob covers p / (r + p) of the track.
#pragma once

class QScrollBar;

namespace ScrollerValues {

// The integer range the float value 0.0 to 1.0 is spread over.
constexpr int kRange = 100000;

// Sets value and knob without emitting any signal; values outside 0 to 1
// are clamped, a knob of 1 or more fills the track.
void SetFloatValue(QScrollBar& bar, float value, float knobProportion);
// The float value of an integer position of the bar.
float FloatValueOfPosition(int position);
int PositionOfFloatValue(float value);
float KnobProportion(const QScrollBar& bar);

} // namespace ScrollerValues
