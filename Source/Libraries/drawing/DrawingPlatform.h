// The operating-system version class that decides how highlighters blend:
// below 2 they are drawn at half alpha, from 2 on with a multiply blend.
// The class is foundation's process-wide one (Cairo offers the multiply
// operator, so it reports the newest class unless a test picks another);
// these names remain for the drawing code that reads it through them.
#pragma once

#include "foundation/SystemCalls.h"

constexpr int kDefaultDrawingOSVersionClass = 3;

inline int GetDrawingOSVersionClass()
{
    return CurrentMachineOSXVersion();
}

inline void SetDrawingOSVersionClass(int versionClass)
{
    SetCurrentMachineOSXVersion(versionClass);
}
