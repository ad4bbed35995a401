// The running program's path on Linux comes from the kernel's link
// "/proc/self/exe", resolved like any other path.
#include "AudioTranscoder/ExecutablePath.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A null argument is a caller's bug that must stop the program in every build.
[[noreturn]] void FailNullArgument(const char* what, int line)
{
    fprintf(stderr, "%s:%d: MyGetExecutablePath: %s must not be null\n", __FILE__, line, what);
    abort();
}

} // namespace

int MyGetExecutablePath(char* buffer, uint32_t* size)
{
    if (buffer == nullptr)
        FailNullArgument("buffer", __LINE__);
    if (size == nullptr)
        FailNullArgument("size", __LINE__);

    char resolved[PATH_MAX];
    if (realpath("/proc/self/exe", resolved) == nullptr)
        return -1;
    const uint32_t needed = static_cast<uint32_t>(strlen(resolved)) + 1;
    const bool fits = *size >= needed;
    if (fits)
        memcpy(buffer, resolved, needed);
    *size = needed;
    return fits ? 0 : -1;
}
