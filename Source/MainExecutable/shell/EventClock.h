// The clock of board events. The board connection stamps each message with
// the monotonic clock when it queues it; while the main thread processes
// that message, LastProcessDataTimestamp holds the stamp (the board event
// handler sets it), so that the page view can tell how old a pen event is.
#pragma once

#include "foundation/WinTypes.h"

#include <cstdint>

// Nanoseconds of the monotonic clock (std::chrono::steady_clock since its
// epoch: the host's start), the clock of the board connection's stamps.
uint64_t GetAbsoluteClock();

// The stamp of the board message the main thread is processing.
extern uint64_t LastProcessDataTimestamp;

// Milliseconds of the monotonic clock, wrapping after 2^32 ms.
DWORD GetCurrentTimeInMilliseconds();
// Milliseconds since the board message being processed was queued.
DWORD GetEventAgeInMilliseconds();
