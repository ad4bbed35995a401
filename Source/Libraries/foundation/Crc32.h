// The CRC-32 that the engine stores as a file checksum: polynomial 0x04C11DB7
// taken most significant bit first, initial register 0 and no final XOR
// (CRC-32/POSIX without its final inversion). This is not zlib's crc32(),
// and checksums already recorded by documents depend on this exact variant.
#pragma once

#include "foundation/WinTypes.h"

#include <cstddef>

// CRC of the bytes; 0 for no bytes. Uses carry-less multiplication when the
// processor has it, else the table-driven form; both give the same value.
DWORD CalculateCRC32(const void* bytes, size_t length);

// Fills the lookup table again. The table is complete before main runs, so
// callers never need this; it is kept for code that calls it.
void gen_crc_table();

// The two implementations behind CalculateCRC32, for tests and benchmarks
// that hold one to the other.
namespace Crc32Impl {
// Table-driven, eight bytes per step: runs everywhere.
DWORD Slicing(const void* bytes, size_t length);
// Whether this processor can run Carryless.
bool HasCarrylessMultiply();
// PCLMULQDQ folding; only to be called when HasCarrylessMultiply().
DWORD Carryless(const void* bytes, size_t length);
} // namespace Crc32Impl
