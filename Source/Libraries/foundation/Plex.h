// CPlex: a block of raw memory from the array allocator, chained to the
// blocks made before it. CMap takes its associations from such blocks and
// gives them all back at once.
#pragma once

#include "foundation/WinTypes.h"

#include <cstddef>

// Over-aligned so that the data after the link suits any element.
struct alignas(std::max_align_t) CPlex
{
    CPlex* pNext;

    void* data() { return this + 1; }

    // A new block with room for nMax elements of cbElement bytes, put in
    // front of the chain. Null, allocating nothing, when either number is 0;
    // std::bad_alloc when the memory cannot be had.
    static CPlex* Create(CPlex*& pHead, size_t nMax, size_t cbElement);

    // Frees this block and every block after it along the links.
    void FreeDataChain();
};
