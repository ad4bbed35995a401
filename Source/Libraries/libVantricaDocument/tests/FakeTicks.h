// A millisecond clock the tests move by hand, for the tick sources of the
// page controller, its handwriting grouper and the page objects' pictures.
#pragma once

#include "annotations/AnnotationTick.h"

inline DWORD g_fakeTicks = 0;

inline DWORD FakeTicks()
{
    return g_fakeTicks;
}
