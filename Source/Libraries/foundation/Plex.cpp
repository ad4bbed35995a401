// Block allocation for CMap.
#include "foundation/Plex.h"

#include <cstdint>
#include <new>

// Counts of 0 are checked before the division below, so it never divides by zero.
CPlex* CPlex::Create(CPlex*& pHead, size_t nMax, size_t cbElement)
{
    if (nMax == 0 || cbElement == 0)
        return nullptr;
    // Refuses a count whose total size, link included, would wrap around size_t. With cbElement 16
    // the limit is (SIZE_MAX - sizeof(CPlex)) / 16 elements.
    if (nMax > (SIZE_MAX - sizeof(CPlex)) / cbElement)
        throw std::bad_alloc();
    BYTE* pMemory = new BYTE[sizeof(CPlex) + nMax * cbElement];
    // The link is built at the start of the raw bytes, pointing at the old head, and data() begins
    // right after it.
    CPlex* pBlock = ::new (static_cast<void*>(pMemory)) CPlex{pHead};
    pHead = pBlock;
    return pBlock;
}

void CPlex::FreeDataChain()
{
    CPlex* pBlock = this;
    while (pBlock) {
        // Read before the delete, because the link lives inside the block's own memory.
        CPlex* pNext = pBlock->pNext;
        delete[] reinterpret_cast<BYTE*>(pBlock);
        pBlock = pNext;
    }
}
