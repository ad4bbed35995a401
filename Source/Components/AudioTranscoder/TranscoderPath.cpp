// The running program's path comes from the foundation's one reader of it;
// this gives it in the buffer-and-size form the transcoder's callers use.
#include "AudioTranscoder/TranscoderPath.h"

#include "foundation/ExecutablePath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

    const std::string path = GetExecutablePath();
    if (path.empty())
        return -1;
    const uint32_t needed = static_cast<uint32_t>(path.size()) + 1;
    const bool fits = *size >= needed;
    if (fits)
        memcpy(buffer, path.c_str(), needed);
    *size = needed;
    return fits ? 0 : -1;
}
