// Movable global memory blocks of the Win32 model. A block's handle is its
// address; a process-wide table remembers each block's size, lock count and
// allocation flags. Locking only counts: the memory is never pinned.
#pragma once

#include "foundation/WinTypes.h"

#include <cstddef>

using HGLOBAL = void*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;

// A block of size bytes, zero-filled with GMEM_ZEROINIT; null on failure.
HGLOBAL GlobalAlloc(UINT flags, size_t size);
// The block with its lock count raised; null for a block not allocated here.
void* GlobalLock(HGLOBAL block);
// Lowers the lock count (never below 0); false for an unknown block.
BOOL GlobalUnlock(HGLOBAL block);
// The allocated size; 0 for an unknown block.
size_t GlobalSize(HGLOBAL block);
// (lock count & 0xFF) | ((flags & 0xFF) << 4); GMEM_INVALID_HANDLE when unknown.
UINT GlobalFlags(HGLOBAL block);
// Frees a block allocated here; anything else is left alone. Returns null.
HGLOBAL GlobalFree(HGLOBAL block);
