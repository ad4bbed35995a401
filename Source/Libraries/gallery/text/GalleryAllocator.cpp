/*
 * Hands out zero-filled heap blocks through calloc and free. Two slot values are never freed:
 * EmptyString and any address inside registered managed memory. AllocateMemory refuses a slot that
 * already holds a block. ReallocateMemory and AllocateString build the new block through
 * AllocateMemory and only then free the old one through FreeMemory, which leaves the slot null;
 * FreeString then sets it to EmptyString.
 */
#include "gallery/text/GalleryAllocator.h"

#include "foundation/WideCString.h"
#include "gallery/GalleryConstants.h"
#include "gallery/text/GalleryMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Byte count of count elements of size bytes; 32-bit factors never overflow
// the 64-bit product.
size_t Bytes(uint32_t count, uint32_t size)
{
    return size_t(count) * size_t(size);
}

bool HoldsBlock(const void* block)
{
    // EmptyString counts as no block, so a string slot holding it can be allocated into.
    return block != nullptr && block != CGalleryConstants::EmptyString;
}

} // namespace

bool CGalleryAllocator::IsManagedMemory(const void* address)
{
    return CGalleryMemory::IsManagedMemory(address);
}

HRESULT CGalleryAllocator::AllocateMemory(uint32_t count, uint32_t size, void** slot)
{
    if (slot == nullptr || HoldsBlock(*slot))
        return E_INVALIDARG;
    const size_t bytes = Bytes(count, size);
    // A zero product calls nothing and reports S_FALSE.
    if (bytes == 0) {
        *slot = nullptr;
        return S_FALSE;
    }
    // The huge product of 0xFFFFFFFF × 0xFFFFFFFF reaches calloc, which fails it; the slot stays
    // untouched.
    void* block = std::calloc(1, bytes);
    if (block == nullptr)
        return E_OUTOFMEMORY;
    *slot = block;
    return S_OK;
}

HRESULT CGalleryAllocator::ReallocateMemory(uint32_t oldCount, uint32_t newCount, uint32_t size, void** slot)
{
    if (slot == nullptr)
        return E_INVALIDARG;
    if (Bytes(newCount, size) == 0) {
        FreeMemory(slot);
        return S_OK;
    }
    // With no old elements the slot is emptied first, so AllocateMemory does not reject it.
    if (Bytes(oldCount, size) == 0) {
        FreeMemory(slot);
        return AllocateMemory(newCount, size, slot);
    }
    void* block = nullptr;
    const HRESULT hr = AllocateMemory(newCount, size, &block);
    // Failure returns before the slot is touched, so the old block survives.
    if (FAILED(hr))
        return hr;
    // Only what both blocks hold is copied, so a shrinking call never reads
    // past the new block's end.
    if (*slot != nullptr)
        std::memcpy(block, *slot, Bytes(std::min(oldCount, newCount), size));
    // A block in managed memory has its elements copied out and is left in place.
    FreeMemory(slot);
    *slot = block;
    return S_OK;
}

void CGalleryAllocator::FreeMemory(void** slot)
{
    if (slot == nullptr)
        return;
    if (HoldsBlock(*slot) && !IsManagedMemory(*slot))
        std::free(*slot);
    *slot = nullptr;
}

HRESULT CGalleryAllocator::RemoveListItem(uint32_t index, uint32_t* count, uint32_t size, void** slot)
{
    if (slot == nullptr || count == nullptr)
        return E_INVALIDARG;
    if (index >= *count)
        return S_FALSE;
    if (*count == 1) {
        FreeMemory(slot);
        *count = 0;
        return S_OK;
    }
    auto* bytes = static_cast<unsigned char*>(*slot);
    // For example, count 4, index 1 and size 8 move bytes 16–31 down to 8–23; the count becomes 3
    // and bytes 24–31 are zeroed.
    std::memmove(bytes + Bytes(index, size), bytes + Bytes(index + 1, size), Bytes(*count - index - 1, size));
    --*count;
    std::memset(bytes + Bytes(*count, size), 0, size);
    return S_OK;
}

HRESULT CGalleryAllocator::AllocateString(const char16_t* text, char16_t** slot)
{
    if (slot == nullptr)
        return E_INVALIDARG;
    // Stays EmptyString for a null text or a failed allocation.
    char16_t* copy = CGalleryConstants::EmptyString;
    HRESULT hr = S_OK;
    if (text != nullptr) {
        const size_t length = ucalen(text);
        void* block = nullptr;
        hr = length + 1 > UINT32_MAX ? E_OUTOFMEMORY : AllocateMemory(uint32_t(length + 1), sizeof(char16_t), &block);
        if (SUCCEEDED(hr)) {
            // Only the characters are copied; the terminator is the block's zero fill.
            std::memcpy(block, text, length * sizeof(char16_t));
            copy = static_cast<char16_t*>(block);
            hr = S_OK;
        }
    }
    // The old string goes only now: text may be that string.
    FreeString(slot);
    *slot = copy;
    return hr;
}

void CGalleryAllocator::FreeString(char16_t** slot)
{
    if (slot == nullptr)
        return;
    FreeMemory(reinterpret_cast<void**>(slot));
    *slot = CGalleryConstants::EmptyString;
}
