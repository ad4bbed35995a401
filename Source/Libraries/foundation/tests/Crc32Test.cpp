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
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= uint32_t(p[i]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : (crc << 1);
    }
    return crc;
}

TEST(Crc32Test, WorkedValues)
{
    EXPECT_EQ(CalculateCRC32("123456789", 9), 0x89A1897Fu);
    EXPECT_EQ(CalculateCRC32("abc", 3), 0x2C17398Cu);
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
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t len = 0; len + offset <= data.size(); len += 13)
            ASSERT_EQ(CalculateCRC32(data.data() + offset, len), BitwiseCrc(data.data() + offset, len))
                << "offset " << offset << " length " << len;
}

TEST(Crc32Test, RebuildingTheTableChangesNothing)
{
    gen_crc_table();
    EXPECT_EQ(CalculateCRC32("123456789", 9), 0x89A1897Fu);
}

} // namespace
