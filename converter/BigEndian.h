// 32-bit values in big-endian byte order, as the LZW block header and its
// code words store them.
#pragma once

#include "foundation/WinTypes.h"

namespace ZRK {

inline DWORD ReadBigEndian32(const BYTE* p)
{
    return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | DWORD(p[3]);
}

inline void WriteBigEndian32(BYTE* p, DWORD value)
{
    p[0] = static_cast<BYTE>(value >> 24);
    p[1] = static_cast<BYTE>(value >> 16);
    p[2] = static_cast<BYTE>(value >> 8);
    p[3] = static_cast<BYTE>(value);
}

} // namespace ZRK
