// How old an input event is: the millisecond clock minus the event's
// timestamp, which X11 and Wayland give on the same monotonic clock. A
// timestamp in the future, or older than any event still being delivered
// could be, gives 0, so that a platform with another time base never makes
// the page drop moves as stale.
#pragma once

#include "foundation/WinTypes.h"

// Older than this, a timestamp is taken to be on another clock.
constexpr DWORD kLongestEventAge = 10000;

using EventClockFunction = DWORD (*)();

DWORD EventAgeInMilliseconds(DWORD now, unsigned long timestamp);
