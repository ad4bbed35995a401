// Rounding and angle snapping as the page objects apply them.
#pragma once

class CMathUtilities {
public:
    // (v + 0.5) truncated toward zero: -1.7 gives -1 and -2.5 gives -2.
    static float Round(float v);
};

// Brings the angle into [0, 360] and snaps it to 0, 90, 180 or 270 when its
// whole degrees lie within 2.5 of one of them.
float SnapAngle(float angle);
