// The clock of board events. The board hand-off stamps each message with the
// monotonic clock when the board connection queues it; while the main thread
// processes that message, LastProcessDataTimestamp holds the stamp, so that
// the page view can tell how old a pen event is.
#pragma once

#include "foundation/WinTypes.h"

#include <cstdint>

// Nanoseconds of the monotonic clock (time since the host started).
uint64_t GetAbsoluteClock();

// The stamp of the board message the main thread is processing.
extern uint64_t LastProcessDataTimestamp;

// Milliseconds of the monotonic clock, wrapping after 2^32 ms.
DWORD GetCurrentTimeInMilliseconds();
// Milliseconds since the board message being processed was queued.
DWORD GetEventAgeInMilliseconds();
