// CGalleryMemory: one block of memory that a whole gallery record tree may
// live in (a collection's tree read back in one piece). Every block is
// registered while it exists; the gallery allocator never frees an address
// inside a registered block, so records, arrays and strings in it are
// released only with the block.
//
// A file is read into a heap block in one read rather than mapped: a mapped
// file that another process truncates (a team collection saved on a share
// while it is read) would end the reader with SIGBUS.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

struct CGalleryMemory
{
    // A file larger than this is no gallery data of ours: it is refused
    // before anything is allocated.
    static constexpr uint32_t MaxFileBytes = 256u << 20;

    // An empty heap block.
    [[nodiscard]] static HRESULT CreateInstance(CGalleryMemory** pp);
    // A zero-filled heap block of size bytes (empty for 0); E_OUTOFMEMORY
    // when it cannot be had.
    [[nodiscard]] static HRESULT CreateInstance(uint32_t size, CGalleryMemory** pp);
    // The same without the zero fill, for a caller that writes every byte
    // before it reads it: filling a large block costs more than the work
    // done in it.
    [[nodiscard]] static HRESULT CreateUnfilled(uint32_t size, CGalleryMemory** pp);
    // The whole file in a heap block: E_FAIL for a file that cannot be read
    // whole or is empty, E_OUTOFMEMORY for one above MaxFileBytes.
    [[nodiscard]] static HRESULT CreateInstance(const COrvelFilePath& path, CGalleryMemory** pp);
    // Unregisters and frees the block.
    static void DeleteInstance(CGalleryMemory** pp);

    unsigned char* GetBase() const { return m_pBase; }
    uint32_t GetLength() const { return m_cbLength; }
    // Whether the address lies in the block (false for null).
    bool Contains(const void* address) const;
    // True for null, for EmptyString and for an address inside a
    // registered block.
    static bool IsManagedMemory(const void* address);

    int m_hFile; // -1: every block is a heap block
    unsigned char* m_pBase;
    uint32_t m_cbLength;
};
