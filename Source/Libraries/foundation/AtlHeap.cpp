// Test seam over the C heap for the container templates; see AtlHeap.h.
#include "foundation/AtlHeap.h"

#include <cstdlib>

namespace {
struct HeapProbeState
{
    // -1 never refuses; a positive number counts down on each granted request, and 0 refuses every
    // request.
    int nSuccessesLeft = -1;
    long nLiveBlocks = 0;
    size_t cbLastRequest = 0;
};

thread_local HeapProbeState tls_probe;

// With FailAfter(2), the first two requests pass (2, 1, then 0 left) and the third is refused;
// only granted sizes are recorded.
bool GrantRequest(size_t cbSize)
{
    if (tls_probe.nSuccessesLeft == 0)
        return false;
    if (tls_probe.nSuccessesLeft > 0)
        tls_probe.nSuccessesLeft--;
    tls_probe.cbLastRequest = cbSize;
    return true;
}
} // namespace

void* AtlHeapAlloc(size_t cbSize)
{
    if (!GrantRequest(cbSize))
        return nullptr;
    // A zero-byte request still gets a distinct block, so it counts as live.
    void* pBlock = std::malloc(cbSize == 0 ? 1 : cbSize);
    if (pBlock)
        tls_probe.nLiveBlocks++;
    return pBlock;
}

void* AtlHeapRealloc(void* pBlock, size_t cbSize)
{
    if (!GrantRequest(cbSize))
        return nullptr;
    void* pNew = std::realloc(pBlock, cbSize == 0 ? 1 : cbSize);
    // Growing an existing block keeps the live count; only a null block, which acts as a fresh
    // allocation, adds one.
    if (pNew && !pBlock)
        tls_probe.nLiveBlocks++;
    return pNew;
}

void AtlHeapFree(void* pBlock)
{
    if (!pBlock)
        return;
    tls_probe.nLiveBlocks--;
    std::free(pBlock);
}

void CAtlHeapProbe::Reset()
{
    // Restores the defaults: never refuse, zero live blocks.
    tls_probe = HeapProbeState{};
}

void CAtlHeapProbe::FailAfter(int nSuccesses)
{
    tls_probe.nSuccessesLeft = nSuccesses;
}

long CAtlHeapProbe::LiveBlocks()
{
    return tls_probe.nLiveBlocks;
}

size_t CAtlHeapProbe::LastRequestSize()
{
    return tls_probe.cbLastRequest;
}
