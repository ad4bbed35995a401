// Table-driven CRC-32, MSB first. The byte-at-a-time recurrence is
//   crc = (crc << 8) ^ table[(crc >> 24) ^ byte]
// and is widened here to eight bytes per step ("slicing by 8") with seven
// further tables derived from the first; the result is identical.
#include "foundation/Crc32.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7u;

using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables MakeTables()
{
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ kPolynomial : (crc << 1);
        t[0][i] = crc;
    }
    // t[k][i] is the CRC of byte i followed by k zero bytes.
    for (int k = 1; k < 8; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
    return t;
}

// Built at compile time, so there is no first-use race between threads.
constinit CrcTables crcTables_G = MakeTables();

inline uint32_t LoadBigEndian32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

} // namespace

void gen_crc_table()
{
    crcTables_G = MakeTables();
}

DWORD CalculateCRC32(const void* bytes, size_t length)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    const CrcTables& t = crcTables_G;
    uint32_t crc = 0;
    while (length >= 8) {
        uint32_t hi = crc ^ LoadBigEndian32(p);
        uint32_t lo = LoadBigEndian32(p + 4);
        crc = t[7][hi >> 24] ^ t[6][(hi >> 16) & 0xFF] ^ t[5][(hi >> 8) & 0xFF] ^ t[4][hi & 0xFF]
            ^ t[3][lo >> 24] ^ t[2][(lo >> 16) & 0xFF] ^ t[1][(lo >> 8) & 0xFF] ^ t[0][lo & 0xFF];
        p += 8;
        length -= 8;
    }
    while (length--)
        crc = (crc << 8) ^ t[0][(crc >> 24) ^ *p++];
    return crc;
}
