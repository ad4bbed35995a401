// The one way to drop a result or to rely on a condition. A condition the
// program cannot go on without is checked with VANTRICA_CHECK in every build
// type: a failure names the file and line and aborts, rather than letting a
// release build run on with broken state. A call that cannot fail where it is
// made goes through CantFail, which checks that claim the same way; a result
// left unchecked on purpose goes through IgnoreResult with the reason beside
// it, so that no bare (void) leaves a reader guessing.
#pragma once

#include "foundation/WinTypes.h"

// Logs "file:line: check failed: what" to the standard error and aborts.
[[noreturn]] void CheckFailed(const char* file, unsigned line, const char* what);

#define VANTRICA_CHECK(condition)                                                                                      \
    ((condition) ? static_cast<void>(0) : ::CheckFailed(__FILE__, static_cast<unsigned>(__LINE__), #condition))

// A result code that cannot be a failure here; a failure aborts at the call.
// The caller's place comes from the compiler's builtins, which clang and gcc
// both have (the standard library's source_location is not usable with every
// clang this program is built with).
inline void CantFail(HRESULT hr, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
{
    if (FAILED(hr))
        CheckFailed(file, line, "a call that cannot fail failed");
}

// The same for a call that answers success as true.
inline void CantFail(bool ok, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
{
    if (!ok)
        CheckFailed(file, line, "a call that cannot fail failed");
}

// A result left unchecked on purpose; why says what makes that right.
template <typename Result>
inline void IgnoreResult(const Result&, const char* why)
{
    static_cast<void>(why);
}
