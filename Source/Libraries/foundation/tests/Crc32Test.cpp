/*
 * Tests CalculateCRC32 and its two inner paths, Crc32Impl::Slicing and Crc32Impl::Carryless,
 * against fixed worked values and against BitwiseCrc, a direct bit-at-a-time recurrence. The
 * public function is held to the recurrence across lengths and starting offsets. Slicing is held
 * to it on every length up to 200, and Carryless is held to Slicing, so a mismatch shows which
 * layer drifted. Tests of the folding path skip on processors without carry-less multiplication.
 */
#include "foundation/Crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// The recurrence one byte at a time, straight from its definition, to hold
// the table-driven version to.
uint32_t BitwiseCrc(const unsigned char* p, size_t n)
{
    // Starts from zero and feeds each byte into the top eight bits, most significant bit first,
    // with no final inversion, so an empty input yields zero.
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= uint32_t(p[i]) << 24;
        // Each of the eight steps shifts left and, when the bit shifted out was set, xors in the
        // generator polynomial.
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : (crc << 1);
    }
    return crc;
}

TEST(Crc32Test, WorkedValues)
{
    EXPECT_EQ(CalculateCRC32("123456789", 9), 0x89A1897Fu);
    EXPECT_EQ(CalculateCRC32("abc", 3), 0x2C17398Cu);
    // A null pointer with length zero is never read and gives the zero start value.
    EXPECT_EQ(CalculateCRC32(nullptr, 0), 0u);
}

TEST(Crc32Test, IsNotZlibsVariant)
{
    // zlib's reflected CRC-32 of "123456789" is 0xCBF43926.
    EXPECT_NE(CalculateCRC32("123456789", 9), 0xCBF43926u);
}

TEST(Crc32Test, MatchesBitwiseDefinitionForEveryLengthAndAlignment)
{
    std::mt19937 rng(7);
    std::vector<unsigned char> data(300);
    for (auto& b : data)
        b = static_cast<unsigned char>(rng());
    // Offsets 0 to 7 start the data at every position within an eight-byte word, and lengths step
    // by 13 so they land on many different remainders of the word size.
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t len = 0; len + offset <= data.size(); len += 13)
            ASSERT_EQ(CalculateCRC32(data.data() + offset, len), BitwiseCrc(data.data() + offset, len))
                << "offset " << offset << " length " << len;
}

TEST(Crc32Test, SlicingMatchesBitwiseDefinition)
{
    std::mt19937 rng(11);
    std::vector<unsigned char> data(200);
    for (auto& b : data)
        b = static_cast<unsigned char>(rng());
    for (size_t len = 0; len <= data.size(); ++len)
        ASSERT_EQ(Crc32Impl::Slicing(data.data(), len), BitwiseCrc(data.data(), len)) << "length " << len;
}

// The folding path against the table-driven one on every length up to a few
// folding steps past each boundary, at every alignment within a register.
TEST(Crc32Test, CarrylessMatchesSlicingOnEveryLengthAndAlignment)
{
    if (!Crc32Impl::HasCarrylessMultiply())
        GTEST_SKIP() << "this processor has no carry-less multiplication";
    std::mt19937 rng(5);
    std::vector<unsigned char> data(1100);
    for (auto& b : data)
        b = static_cast<unsigned char>(rng());
    // Offsets up to 15 cover every position within a 16-byte register, and every length up to 1100
    // is tried at each offset.
    for (size_t offset = 0; offset < 16; ++offset)
        for (size_t len = 0; len + offset <= data.size(); ++len)
            ASSERT_EQ(Crc32Impl::Carryless(data.data() + offset, len), Crc32Impl::Slicing(data.data() + offset, len))
                << "offset " << offset << " length " << len;
}

TEST(Crc32Test, CarrylessMatchesSlicingOnLargeRandomInputs)
{
    if (!Crc32Impl::HasCarrylessMultiply())
        GTEST_SKIP() << "this processor has no carry-less multiplication";
    std::mt19937_64 rng(99);
    // Sizes include one past 64 KiB and an uneven multi-megabyte length, so long folding runs end
    // in odd tails; the public function is checked on the same data.
    for (size_t size : {size_t(4096), size_t(65537), size_t(1) << 20, (size_t(3) << 20) + 77}) {
        std::vector<unsigned char> data(size);
        for (auto& b : data)
            b = static_cast<unsigned char>(rng());
        EXPECT_EQ(Crc32Impl::Carryless(data.data(), size), Crc32Impl::Slicing(data.data(), size)) << size;
        EXPECT_EQ(CalculateCRC32(data.data(), size), Crc32Impl::Slicing(data.data(), size)) << size;
    }
    // Runs of equal bytes, where a folding slip would cancel out unseen.
    for (unsigned char fill : {0x00, 0xFF, 0x80}) {
        const std::vector<unsigned char> data(4096 + 13, fill);
        EXPECT_EQ(Crc32Impl::Carryless(data.data(), data.size()), Crc32Impl::Slicing(data.data(), data.size()));
    }
}

TEST(Crc32Test, RebuildingTheTableChangesNothing)
{
    // Rebuilds the shared lookup table; a second build must leave results unchanged.
    gen_crc_table();
    EXPECT_EQ(CalculateCRC32("123456789", 9), 0x89A1897Fu);
}

} // namespace
