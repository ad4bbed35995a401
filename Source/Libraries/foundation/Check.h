// The one way to drop a result or to rely on a condition. A condition the
// program cannot go on without is checked with VANTRICA_CHECK in every build
// type: a failure names the file and line and aborts, rather than letting a
// release build run on with broken state. A call that cannot fail where it is
// made goes through CantFail, which checks that claim the same way; a result
// left unchecked on purpose goes through IgnoreResult with the reason beside
// it, so that no bare (void) leaves a reader guessing.
#pragma once

#include "foundation/WinTypes.h"

#include <source_location>

// Logs "file:line: check failed: what" to the standard error and aborts.
[[noreturn]] void CheckFailed(const char* file, unsigned line, const char* what);

#define VANTRICA_CHECK(condition)                                                                                      \
    ((condition) ? static_cast<void>(0) : ::CheckFailed(__FILE__, static_cast<unsigned>(__LINE__), #condition))

// A result code that cannot be a failure here; a failure aborts at the call.
inline void CantFail(HRESULT hr, std::source_location where = std::source_location::current())
{
    if (FAILED(hr))
        CheckFailed(where.file_name(), where.line(), "a call that cannot fail failed");
}

// The same for a call that answers success as true.
inline void CantFail(bool ok, std::source_location where = std::source_location::current())
{
    if (!ok)
        CheckFailed(where.file_name(), where.line(), "a call that cannot fail failed");
}

// A result left unchecked on purpose; why says what makes that right.
template <typename Result>
inline void IgnoreResult(const Result&, const char* why)
{
    static_cast<void>(why);
}
