/*
 * Reads std::chrono::steady_clock in nanoseconds and measures a board message's age from its
 * stored stamp.
 */
#include "shell/EventClock.h"

#include "foundation/SystemCalls.h"

#include <chrono>

uint64_t LastProcessDataTimestamp = 0;

namespace {
constexpr uint64_t kNanosecondsPerMillisecond = 1000000;
}

uint64_t GetAbsoluteClock()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

DWORD GetCurrentTimeInMilliseconds()
{
    return GetTickCount();
}

DWORD GetEventAgeInMilliseconds()
{
    // With a stamp of 5,000,000 ns and a clock of 17,000,000 ns, the age is 12 ms.
    return static_cast<DWORD>((GetAbsoluteClock() - LastProcessDataTimestamp) / kNanosecondsPerMillisecond);
}
