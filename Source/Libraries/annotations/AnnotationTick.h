// The millisecond tick that page objects time clicks and link pulses with:
// the foundation's monotonic tick, replaceable by tests.
#pragma once

#include "foundation/WinTypes.h"

DWORD GetAnnotationTickCount();
// Replaces the tick source for the whole process; null goes back to the
// monotonic tick.
void SetAnnotationTickSource(DWORD (*source)());
