// CRC-32, MSB first, two ways giving identical results.
//
// Table-driven: the byte-at-a-time recurrence
//   crc = (crc << 8) ^ table[(crc >> 24) ^ byte]
// widened to eight bytes per step ("slicing by 8") with seven further tables
// derived from the first.
//
// Carry-less multiplication: the message is a polynomial M over GF(2) and the
// CRC is M * x^32 mod P. Sixteen bytes loaded big-endian are a 128-bit
// polynomial X whose top bit is the first message bit, so a register X
// followed by D more bits stands for X * x^D, congruent (mod P) to
// hi(X) * (x^(64+D) mod P) + lo(X) * (x^D mod P): two PCLMULQDQ per register
// fold it forward. Four registers fold 64 bytes per step; what is left in
// the end (one register and fewer than 16 bytes) goes through the tables,
// whose state after bytes B is exactly B * x^32 mod P.
#include "foundation/Crc32.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VANTRICA_CRC_CLMUL 1
#endif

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

uint32_t SlicingUpdate(uint32_t crc, const unsigned char* p, size_t length)
{
    const CrcTables& t = crcTables_G;
    while (length >= 8) {
        uint32_t hi = crc ^ LoadBigEndian32(p);
        uint32_t lo = LoadBigEndian32(p + 4);
        crc = t[7][hi >> 24] ^ t[6][(hi >> 16) & 0xFF] ^ t[5][(hi >> 8) & 0xFF] ^ t[4][hi & 0xFF] ^ t[3][lo >> 24] ^
              t[2][(lo >> 16) & 0xFF] ^ t[1][(lo >> 8) & 0xFF] ^ t[0][lo & 0xFF];
        p += 8;
        length -= 8;
    }
    while (length--)
        crc = (crc << 8) ^ t[0][(crc >> 24) ^ *p++];
    return crc;
}

#ifdef VANTRICA_CRC_CLMUL

// x^n mod P, as the 32 low coefficients.
constexpr uint64_t XPowerModP(unsigned n)
{
    uint32_t r = 1;
    for (unsigned i = 0; i < n; ++i)
        r = (r & 0x80000000u) ? (r << 1) ^ kPolynomial : (r << 1);
    return r;
}

// Folding constants for a distance of one register and of four.
constexpr uint64_t kFold128Hi = XPowerModP(128 + 64), kFold128Lo = XPowerModP(128);
constexpr uint64_t kFold512Hi = XPowerModP(512 + 64), kFold512Lo = XPowerModP(512);

#define CLMUL_TARGET __attribute__((target("pclmul,ssse3,sse4.1")))

CLMUL_TARGET inline __m128i LoadBlock(const unsigned char* p, __m128i reverse)
{
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverse);
}

CLMUL_TARGET inline __m128i Fold(__m128i x, __m128i k, __m128i next)
{
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

CLMUL_TARGET uint32_t CarrylessCrc(const unsigned char* p, size_t length)
{
    if (length < 64)
        return SlicingUpdate(0, p, length);
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i k512 = _mm_set_epi64x(static_cast<long long>(kFold512Hi), static_cast<long long>(kFold512Lo));
    const __m128i k128 = _mm_set_epi64x(static_cast<long long>(kFold128Hi), static_cast<long long>(kFold128Lo));
    __m128i x0 = LoadBlock(p, reverse), x1 = LoadBlock(p + 16, reverse);
    __m128i x2 = LoadBlock(p + 32, reverse), x3 = LoadBlock(p + 48, reverse);
    p += 64;
    length -= 64;
    while (length >= 64) {
        x0 = Fold(x0, k512, LoadBlock(p, reverse));
        x1 = Fold(x1, k512, LoadBlock(p + 16, reverse));
        x2 = Fold(x2, k512, LoadBlock(p + 32, reverse));
        x3 = Fold(x3, k512, LoadBlock(p + 48, reverse));
        p += 64;
        length -= 64;
    }
    __m128i x = Fold(Fold(Fold(x0, k128, x1), k128, x2), k128, x3);
    while (length >= 16) {
        x = Fold(x, k128, LoadBlock(p, reverse));
        p += 16;
        length -= 16;
    }
    // The last register as the 16 bytes it stands for, through the tables.
    const auto hi = static_cast<uint64_t>(_mm_extract_epi64(x, 1));
    const auto lo = static_cast<uint64_t>(_mm_extract_epi64(x, 0));
    unsigned char bytes[16];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(hi >> (56 - 8 * i));
        bytes[8 + i] = static_cast<unsigned char>(lo >> (56 - 8 * i));
    }
    return SlicingUpdate(SlicingUpdate(0, bytes, sizeof bytes), p, length);
}

bool ProcessorHasCarrylessMultiply()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1");
}

#else

uint32_t CarrylessCrc(const unsigned char* p, size_t length)
{
    return SlicingUpdate(0, p, length);
}

bool ProcessorHasCarrylessMultiply()
{
    return false;
}

#endif

// Decided once, before main: the processor does not change under us.
const bool hasCarrylessMultiply_G = ProcessorHasCarrylessMultiply();

} // namespace

void gen_crc_table()
{
    crcTables_G = MakeTables();
}

DWORD CalculateCRC32(const void* bytes, size_t length)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    return hasCarrylessMultiply_G ? CarrylessCrc(p, length) : SlicingUpdate(0, p, length);
}

namespace Crc32Impl {

DWORD Slicing(const void* bytes, size_t length)
{
    return SlicingUpdate(0, static_cast<const unsigned char*>(bytes), length);
}

bool HasCarrylessMultiply()
{
    return hasCarrylessMultiply_G;
}

DWORD Carryless(const void* bytes, size_t length)
{
    return CarrylessCrc(static_cast<const unsigned char*>(bytes), length);
}

} // namespace Crc32Impl
