// The LZW codec of the older binary document's pictures: the compressed
// block format, the C-style entry points with their result numbers, and the
// small wrappers.
//
// A compressed block:
//   offset 0   4 bytes  magic 0x025350A8, big-endian
//   offset 4   4 bytes  length of the data when expanded, big-endian
//   offset 8   8 bytes  zero
//   offset 16  13-bit codes, most significant bit first, packed into 32-bit
//              big-endian words; the last word is filled up with zero bits
// A block of 15 bytes or less, or one with another magic, is the data
// itself, stored as it is; a block with the magic 0xA8504DA8 is refused.
//
// Every call works on a dictionary of its own, so calls on several threads
// or in several conversions do not disturb one another.
#pragma once

#include "foundation/WinTypes.h"

namespace ZRK {

constexpr DWORD kLZWMagic = 0x025350A8;
constexpr DWORD kLZWRefusedMagic = 0xA8504DA8;
constexpr ULONG kLZWHeaderSize = 16;
constexpr int kLZWCodeBits = 13;

// Results of decompression and compression.
constexpr LONG kLZWDone = 0;
// decompression: the data do not fit; compression: the output filled up.
constexpr LONG kLZWOutputFull = 1;
// compression: the input was stored as it is, whole or cut to the capacity.
constexpr LONG kLZWStoredWhole = 2;
constexpr LONG kLZWStoredCut = 3;
// decompression: the codes end before the data do, are not whole 32-bit
// words, or name a code the dictionary does not hold.
constexpr LONG kLZWDamaged = 4;
// decompression: a block with the refused magic.
constexpr LONG kLZWRefused = 16;

// Expands a block into pOutput (room for nCapacity bytes). *pnDataLength is
// the data's length: the header's for a compressed block (0 when damaged),
// the input's for stored data. Never reads outside the input nor writes
// outside the output. The last argument is not used.
LONG decompression(ULONG* pnDataLength, BYTE* pOutput, ULONG nCapacity, const BYTE* pInput, ULONG nInputLength,
                   USHORT nUnused);

// Compresses pInput into pOutput (room for nCapacity bytes). *pnOutputLength
// is the number of bytes written, *pnInputLeft the input not consumed. With
// a capacity of 20 bytes or less the input is stored (kLZWDone when all of
// it fit, else kLZWOutputFull). When the output fills up, a partial result
// (kLZWOutputFull) is kept only when it is more than 3 bytes shorter than the
// input it covers; otherwise the input is stored (kLZWStoredWhole or
// kLZWStoredCut). The last argument is not used.
LONG compression(ULONG* pnOutputLength, ULONG* pnInputLeft, BYTE* pOutput, ULONG nCapacity, const BYTE* pInput,
                 ULONG nInputLength, USHORT nUnused);

// The data's length, or 0 when decompression did not answer kLZWDone.
ULONG decompressLZW(char* pOutput, ULONG nCapacity, const char* pInput, ULONG nInputLength);

// The compressed length; 0 for input shorter than 1,024 bytes and whenever
// compression did not answer kLZWDone.
ULONG compressLZW(char* pOutput, ULONG nCapacity, const char* pInput, ULONG nInputLength);

} // namespace ZRK
