// The C-heap calls behind the container templates' buffers and node blocks.
// They behave as malloc, realloc and free; the probe lets tests make the heap
// refuse a request and count the blocks a container holds, so the templates'
// out-of-memory paths and their block grain can be checked without real
// memory exhaustion. The probe's state belongs to the calling thread.
#pragma once

#include <cstddef>

void* AtlHeapAlloc(size_t cbSize);
void* AtlHeapRealloc(void* pBlock, size_t cbSize);
void AtlHeapFree(void* pBlock);

class CAtlHeapProbe
{
public:
    // Forget the counts and let every request succeed again.
    static void Reset();
    // Let nSuccesses more requests succeed, then refuse every later one until
    // the next Reset; a negative number never refuses.
    static void FailAfter(int nSuccesses);
    // Blocks handed out and not yet freed since the last Reset.
    static long LiveBlocks();
    // Size of the last request that succeeded.
    static size_t LastRequestSize();
};
