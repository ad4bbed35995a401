// The global memory table is locked so that the clipboard and conversion code
// may call in from any thread.
#include "foundation/GlobalMemory.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

struct tagGLOBAL_BLOCK
{
    size_t size;
    UINT lockCount;
    UINT flags;
};

struct GlobalTable
{
    std::mutex lock;
    std::unordered_map<void*, tagGLOBAL_BLOCK> blocks;
};

// Never destroyed: static destructors of other units may still free blocks.
GlobalTable& Table()
{
    static GlobalTable* table = new GlobalTable;
    return *table;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t size)
{
    if (size > static_cast<size_t>(PTRDIFF_MAX))
        return nullptr;
    // A zero-byte request still gets a distinct block, so its handle is usable.
    const size_t bytes = size != 0 ? size : 1;
    void* block = (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes) : std::malloc(bytes);
    if (block == nullptr)
        return nullptr;
    GlobalTable& table = Table();
    std::lock_guard guard(table.lock);
    table.blocks[block] = tagGLOBAL_BLOCK{size, 0, flags};
    return block;
}

void* GlobalLock(HGLOBAL block)
{
    GlobalTable& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.blocks.find(block);
    if (found == table.blocks.end())
        return nullptr;
    ++found->second.lockCount;
    return block;
}

BOOL GlobalUnlock(HGLOBAL block)
{
    GlobalTable& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.blocks.find(block);
    if (found == table.blocks.end())
        return FALSE;
    if (found->second.lockCount > 0)
        --found->second.lockCount;
    return TRUE;
}

size_t GlobalSize(HGLOBAL block)
{
    GlobalTable& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.blocks.find(block);
    return found == table.blocks.end() ? 0 : found->second.size;
}

UINT GlobalFlags(HGLOBAL block)
{
    GlobalTable& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.blocks.find(block);
    if (found == table.blocks.end())
        return GMEM_INVALID_HANDLE;
    return (found->second.lockCount & 0xFF) | ((found->second.flags & 0xFF) << 4);
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    if (block == nullptr)
        return nullptr;
    GlobalTable& table = Table();
    {
        std::lock_guard guard(table.lock);
        // Freeing a block that was never allocated here (or was freed already)
        // would corrupt the heap.
        if (table.blocks.erase(block) == 0)
            return nullptr;
    }
    std::free(block);
    return nullptr;
}
