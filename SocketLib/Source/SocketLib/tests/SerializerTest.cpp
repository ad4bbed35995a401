/*
 * Checks the binary encoding of scalars, text and memory buffers against exact hex, and how read
 * and write cursors behave at their ends. Written runs one write into a buffer sized to fit
 * exactly and demands that the cursor ends neither failed nor with spare room, so each expected
 * hex string is also a size check. Read cases feed short or malformed bytes and expect a failed
 * cursor, null outputs and no large allocations. The last case drives a message whose content
 * disagrees with the size it announces through both Serialize and AppendFrame.
 */
#include "SocketLib/Serializer.h"
#include "SocketLib/MessageBase.h"

#include "AllocationProbe.h"
#include "SocketLib/TestSupport/SocketLibTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using SocketLibTest::ToHex;

namespace {
// Size must equal what the write needs: a shorter buffer fails the cursor, a longer one leaves
// Remaining above zero, and either breaks the expectations below.
template <class Write>
std::string Written(uint32_t size, Write write)
{
    std::vector<char> buffer(size);
    CWriteCursor cursor(buffer.data(), buffer.size());
    write(cursor);
    EXPECT_FALSE(cursor.Failed());
    EXPECT_EQ(cursor.Remaining(), 0u);
    return ToHex(buffer.data(), buffer.size());
}
} // namespace

TEST(SerializerTest, ScalarsAreLittleEndianWithFixedWidths)
{
    using S = CSerializer;
    // Little-endian: 0x01020304 is stored lowest byte first, giving 04 03 02 01; -2 is 0xFFFFFFFE,
    // giving fe ff ff ff.
    EXPECT_EQ(Written(4, [](CWriteCursor& c) { S::SerializeInt(c, 0x01020304); }), "04030201");
    EXPECT_EQ(Written(4, [](CWriteCursor& c) { S::SerializeInt(c, -2); }), "feffffff");
    EXPECT_EQ(Written(4, [](CWriteCursor& c) { S::SerializeLong(c, 7); }), "07000000");
    EXPECT_EQ(Written(4, [](CWriteCursor& c) { S::SerializeUnsignedLong(c, 0xA1B2C3D4u); }), "d4c3b2a1");
    EXPECT_EQ(Written(4, [](CWriteCursor& c) { S::SerializeFloat(c, 1.0f); }), "0000803f");
    EXPECT_EQ(Written(8, [](CWriteCursor& c) { S::SerializeDouble(c, 1.0); }), "000000000000f03f");
    EXPECT_EQ(Written(2, [](CWriteCursor& c) { S::SerializeUnsignedShort(c, 0x1234); }), "3412");
    // A narrow character still takes two bytes, matching GetCharSize; 0xE9 goes out as e9 00.
    EXPECT_EQ(Written(2, [](CWriteCursor& c) { S::SerializeCharA(c, '\xE9'); }), "e900");
    EXPECT_EQ(Written(2, [](CWriteCursor& c) { S::SerializeCharW(c, u'\u20AC'); }), "ac20");
    EXPECT_EQ(Written(1, [](CWriteCursor& c) { S::SerializeUnsignedByte(c, 0xFE); }), "fe");
    EXPECT_EQ(Written(1, [](CWriteCursor& c) { S::SerializeBoolean(c, true); }), "01");
    EXPECT_EQ(S::GetLongSize(), 4u);
    EXPECT_EQ(S::GetCharSize(), 2u);
}

TEST(SerializerTest, NullAndEmptyTextGoOutAsCountZeroAndReadBackAsNull)
{
    for (const char16_t* text : {static_cast<const char16_t*>(nullptr), u""}) {
        // Both need only the 2-byte count, since neither has characters to send.
        EXPECT_EQ(CSerializer::GetStringSizeW(text), 2u);
        std::string hex = Written(2, [&](CWriteCursor& c) { CSerializer::SerializeStringW(c, text); });
        EXPECT_EQ(hex, "0000");
        char bytes[2] = {0, 0};
        CReadCursor cursor(bytes, 2);
        // Preset to a non-null value so the check below proves the read wrote null rather than
        // leaving the pointer unchanged.
        char16_t* out = reinterpret_cast<char16_t*>(1);
        CSerializer::DeserializeStringW(cursor, &out);
        EXPECT_EQ(out, nullptr);
        EXPECT_FALSE(cursor.Failed());
    }
}

TEST(SerializerTest, TextOutsideTheBasicPlaneRoundTripsAsSurrogatePair)
{
    const char16_t text[] = u"\U0001F600";
    // 2 bytes of count plus the 4 UTF-8 bytes of one character outside the basic plane; the count
    // is in bytes, not UTF-16 units.
    EXPECT_EQ(CSerializer::GetStringSizeW(text), 6u);
    std::vector<char> buffer(6);
    CWriteCursor cursor(buffer.data(), buffer.size());
    CSerializer::SerializeStringW(cursor, text);
    // The count 0400 is 4 in little-endian, followed by the four-byte UTF-8 form of the character.
    EXPECT_EQ(ToHex(buffer.data(), 6), "0400f09f9880");
    CReadCursor reader(buffer.data(), buffer.size());
    char16_t* out = nullptr;
    CSerializer::DeserializeStringW(reader, &out);
    std::unique_ptr<char16_t[]> owner(out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::u16string(out), std::u16string(text));
    // Decoding yields the two UTF-16 units of the pair, high unit first.
    EXPECT_EQ(out[0], 0xD83D);
    EXPECT_EQ(out[1], 0xDE00);
}

TEST(SerializerTest, OverlongTextIsCutAtACharacterBoundary)
{
    // 3-byte characters: 65535 / 3 = 21845 fit exactly; make it one more.
    std::u16string text(21846, u'\u20AC');
    // 21846 three-byte characters need 65538 bytes, more than a 2-byte count can hold; the size
    // stops at 65535, the last whole character that fits, plus the count.
    uint32_t size = CSerializer::GetStringSizeW(text.c_str());
    EXPECT_EQ(size, 2u + 65535u);
    std::vector<char> buffer(size);
    CWriteCursor cursor(buffer.data(), buffer.size());
    CSerializer::SerializeStringW(cursor, text.c_str());
    // The write fills the buffer exactly, so nothing past the last whole character is written.
    EXPECT_EQ(cursor.Position(), buffer.data() + size);
    EXPECT_EQ(ToHex(buffer.data(), 2), "ffff");
}

TEST(SerializerTest, MemoryBufferWithNullDataGoesOutAsLengthZero)
{
    // Null data with a non-zero length is sized and written as a lone 4-byte length of zero; the 5
    // is ignored.
    EXPECT_EQ(CSerializer::GetMemoryBufferSize(nullptr, 5), 4u);
    EXPECT_EQ(Written(4, [](CWriteCursor& c) { CSerializer::SerializeMemoryBuffer(c, nullptr, 5); }), "00000000");
    const char data[3] = {1, 2, 3};
    // With data present, the 4-byte length 3 is followed by the raw bytes.
    EXPECT_EQ(Written(7, [&](CWriteCursor& c) { CSerializer::SerializeMemoryBuffer(c, data, 3); }), "03000000010203");
}

TEST(SerializerTest, ReadsPastTheEndFailWithoutReading)
{
    const char bytes[3] = {1, 2, 3};
    CReadCursor cursor(bytes, 3);
    // Three bytes cannot supply a 4-byte int, so the read returns 0 and marks the cursor failed.
    EXPECT_EQ(CSerializer::DeserializeInt(cursor), 0);
    EXPECT_TRUE(cursor.Failed());
    // Once failed, even a byte that is there is not handed out.
    EXPECT_EQ(CSerializer::DeserializeUnsignedByte(cursor), 0);
}

TEST(SerializerTest, TextCountBeyondTheBodyIsRejected)
{
    // The count announces 10 bytes of text but only 3 follow.
    const char bytes[5] = {10, 0, 'a', 'b', 'c'};
    CReadCursor cursor(bytes, sizeof(bytes));
    char16_t* out = nullptr;
    CSerializer::DeserializeStringW(cursor, &out);
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(cursor.Failed());
}

TEST(SerializerTest, HugeMemoryBufferLengthAllocatesNothing)
{
    // Length 0x7FFFFFFF in little-endian, followed by just two bytes; the probe records the
    // largest allocation made during the read, which must stay below 1024, so the announced length
    // may not drive an allocation.
    const char bytes[6] = {'\xff', '\xff', '\xff', '\x7f', 1, 2};
    CReadCursor cursor(bytes, sizeof(bytes));
    char* out = nullptr;
    size_t largest = 0;
    {
        SocketLibTest::CAllocationProbe probe;
        // The announced length is still returned even though no data is handed out.
        EXPECT_EQ(CSerializer::DeserializeMemoryBuffer(cursor, &out), 0x7FFFFFFF);
        largest = probe.LargestRequest();
    }
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(cursor.Failed());
    EXPECT_LT(largest, 1024u);
}

TEST(SerializerTest, NonPositiveMemoryBufferLengthConsumesNothingAfterIt)
{
    // Length -2 in little-endian, then one more byte.
    const char bytes[5] = {'\xfe', '\xff', '\xff', '\xff', 9};
    CReadCursor cursor(bytes, sizeof(bytes));
    char* out = reinterpret_cast<char*>(1);
    EXPECT_EQ(CSerializer::DeserializeMemoryBuffer(cursor, &out), -2);
    EXPECT_EQ(out, nullptr);
    // The byte after a non-positive length is left for the next read.
    EXPECT_EQ(CSerializer::DeserializeUnsignedByte(cursor), 9);
}

TEST(SerializerTest, AnyNonZeroByteReadsAsTrue)
{
    const char bytes[3] = {0, 1, 0x40};
    CReadCursor cursor(bytes, 3);
    EXPECT_FALSE(CSerializer::DeserializeBoolean(cursor));
    EXPECT_TRUE(CSerializer::DeserializeBoolean(cursor));
    EXPECT_TRUE(CSerializer::DeserializeBoolean(cursor));
}

TEST(SerializerTest, AWriteCursorNeverGoesPastItsEnd)
{
    std::vector<char> buffer(6, 'x');
    // The cursor sees only 4 of the 6 bytes, so the last two act as a guard.
    CWriteCursor cursor(buffer.data(), 4);
    CSerializer::SerializeUnsignedShort(cursor, 0x0102);
    CSerializer::SerializeInt(cursor, 0x7F7F7F7F); // needs 4, 2 remain
    EXPECT_TRUE(cursor.Failed());
    CSerializer::SerializeUnsignedByte(cursor, 9); // stays failed
    EXPECT_TRUE(cursor.Failed());
    // 0x78 is 'x': the guard bytes and the two bytes the failed int would have taken stay as
    // filled, so a write that does not fit writes nothing at all.
    EXPECT_EQ(ToHex(buffer.data(), buffer.size()), "0201"
                                                   "78787878");
    // After the failure the cursor reports no room left, though two bytes were never written.
    EXPECT_EQ(cursor.Remaining(), 0u);
}

namespace {
// A message whose content does not match the size it announces.
class CMismatchedMessage : public CAsyncMessageBase
{
public:
    // Announced is what GetContentSize reports; written is how many 4-byte ints SerializeContent
    // actually writes.
    CMismatchedMessage(uint32_t announced, int written)
        : CAsyncMessageBase(9), m_announced(announced), m_written(written)
    {}

protected:
    uint32_t GetContentSize() override { return m_announced; }
    void SerializeContent(CWriteCursor& cursor) override
    {
        for (int i = 0; i < m_written; ++i)
            CSerializer::SerializeInt(cursor, i);
    }
    bool DeserializeContent(CReadCursor&) override { return true; }

private:
    uint32_t m_announced;
    int m_written;
};
} // namespace

TEST(SerializerTest, AContentOfTheWrongSizeGivesNoBody)
{
    const struct
    {
        uint32_t announced;
        int written;
        bool sent;
    } cases[] = {{8, 2, true}, {4, 2, false}, {12, 2, false}, {0, 0, true}};
    for (const auto& c : cases) {
        COrvelPointer<CMismatchedMessage> message(new CMismatchedMessage(c.announced, c.written));
        COrvelPointer<MessageBufferIntf> body;
        message->Serialize(&body);
        // A body is made only when the written content fills exactly the announced size.
        EXPECT_EQ(body != nullptr, c.sent) << c.announced << " " << c.written;
        // Appended behind queued frames, a wrong content leaves them as they
        // were.
        std::vector<char> frames = {'q', 'u', 'e', 'u', 'e', 'd'};
        EXPECT_EQ(message->AppendFrame(&frames), c.sent) << c.announced << " " << c.written;
        // A sent frame adds 4 length bytes, 5 header bytes and the content, so 6 + 4 + 5 + 8 = 23
        // in the first case; a refused one adds nothing.
        EXPECT_EQ(frames.size(), c.sent ? 6 + 4 + 5 + c.announced : 6u) << c.announced << " " << c.written;
        EXPECT_EQ(std::string(frames.data(), 6), "queued");
    }
}
