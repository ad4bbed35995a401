// The buffer serializer: its own buffer and the caller's, and its end.
#include "converter/BufferSerializer.h"

#include "ByteStreams.h"
#include "ThrownCode.h"
#include "foundation/ResultCodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace ZRK;
using ZRKTest::Hex;
using ZRKTest::ToHex;

namespace {

// A DWORD is stored as two words, the high word first and each word low byte first: 0x11223344
// gives 22 11 44 33. Taking the buffer gives it up, so a second take returns null.
TEST(BufferSerializerTest, ItsOwnBufferIsHandedOverOnce)
{
    CBufferSerializer serializer(6);
    EXPECT_EQ(serializer.IsA(), 1);
    EXPECT_EQ(serializer.PutDWord(0x11223344) + serializer.PutWord(0xBEEF), 6);
    std::unique_ptr<BYTE[]> buffer(serializer.TakeBuffer());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(ToHex(std::string(reinterpret_cast<char*>(buffer.get()), 6)), "22 11 44 33 EF BE");
    EXPECT_EQ(serializer.TakeBuffer(), nullptr);
}

// Reads and writes share one position: the read takes bytes 0–1, the write fills 2–3 and the next
// read gets bytes 4–5.
TEST(BufferSerializerTest, ReadsAndWritesFollowOnePosition)
{
    std::string bytes = Hex("01 00 02 00 00 00");
    CBufferSerializer serializer(reinterpret_cast<BYTE*>(bytes.data()), 6);
    EXPECT_EQ(serializer.GetWord(), 1);
    EXPECT_EQ(serializer.PutWord(0xFFFF), 2);
    EXPECT_EQ(serializer.GetWord(), 0);
    EXPECT_EQ(ToHex(bytes), "01 00 FF FF 00 00");
}

// A read that runs out returns S_FALSE, and the bytes it could not fill become zero; later reads
// give 0.
TEST(BufferSerializerTest, AReadPastTheEndReadsZeroBytes)
{
    std::string bytes = Hex("AA BB CC");
    CBufferSerializer serializer(reinterpret_cast<BYTE*>(bytes.data()), 3);
    BYTE out[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(serializer.Read(out, 5), S_FALSE);
    const BYTE expected[5] = {0xAA, 0xBB, 0xCC, 0, 0};
    EXPECT_EQ(0, std::memcmp(out, expected, 5));
    EXPECT_EQ(serializer.GetWord(), 0);
}

// The second word would need bytes 2–3 of three, so it throws before writing and the last byte
// keeps 0x55.
TEST(BufferSerializerTest, AWritePastTheEndThrowsMediumFullAndWritesNothing)
{
    std::string bytes(3, '\x55');
    CBufferSerializer serializer(reinterpret_cast<BYTE*>(bytes.data()), 3);
    EXPECT_EQ(serializer.PutWord(0x0101), 2);
    EXPECT_EQ(ZRKTest::ThrownCode([&] { serializer.PutWord(0x0202); }), STG_E_MEDIUMFULL);
    EXPECT_EQ(ToHex(bytes), "01 01 55");
}

} // namespace
