#include "foundation/ProcessAllocator.h"

#include <malloc.h>

namespace {

// Freed memory at the top of the heap is kept up to this much.
constexpr int kTrimThreshold = 64 << 20;
// Each growth of the heap asks the kernel for this much beyond the need.
constexpr int kTopPad = 16 << 20;
// Blocks below this come from the heap; setting it also stops glibc from
// moving the threshold by itself.
constexpr int kMmapThreshold = 32 << 20;

} // namespace

bool TuneProcessAllocator()
{
    bool ok = mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1;
    ok = mallopt(M_TOP_PAD, kTopPad) == 1 && ok;
    ok = mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 1 && ok;
    return ok;
}
