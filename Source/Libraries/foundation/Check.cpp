/*
 * Reports a failed check on the standard error, flushing it before aborting.
 */
#include "foundation/Check.h"

#include <cstdio>
#include <cstdlib>

void CheckFailed(const char* file, unsigned line, const char* what)
{
    std::fprintf(stderr, "%s:%u: check failed: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}
