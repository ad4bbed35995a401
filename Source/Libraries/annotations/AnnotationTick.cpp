/*
 * Gives page objects a millisecond tick from a process-wide function pointer when one is set, and
 * from GetTickCount otherwise.
 */
#include "annotations/AnnotationTick.h"

#include "foundation/SystemCalls.h"

namespace {
DWORD (*g_tickSource)() = nullptr;
} // namespace

DWORD GetAnnotationTickCount()
{
    return g_tickSource != nullptr ? g_tickSource() : GetTickCount();
}

void SetAnnotationTickSource(DWORD (*source)())
{
    g_tickSource = source;
}
