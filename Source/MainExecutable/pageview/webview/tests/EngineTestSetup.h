// What a test program that starts the browser engine sets up once: the
// engine's sandbox off for root only (where it cannot start), and under
// AddressSanitizer no check of the engine's own frees, which go through a
// base without a virtual destructor of the same size; that code is not ours
// and not instrumented, so the check is left to the engine's makers.
// Included by one source of each such program.
#pragma once

#include <cstdlib>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif
#endif

namespace {

const bool engineSandboxChecked_G = [] {
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    return true;
}();

} // namespace
