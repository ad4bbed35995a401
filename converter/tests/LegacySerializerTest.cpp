// The byte forms of the older binary document: every Put call as bytes,
// every Get call from bytes, through both serializers, and the big-endian
// buffer helpers.
#include "converter/BufferSerializer.h"
#include "converter/IStreamSerializer.h"

#include "ByteStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace ZRK;
using ZRKTest::Hex;
using ZRKTest::ToHex;

namespace {

// Argument order follows tagRECT: left, top, right, bottom.
tagRECT Rect(LONG left, LONG top, LONG right, LONG bottom)
{
    return tagRECT{left, top, right, bottom};
}

// What a Put call writes; the same through a stream and into a buffer.
struct PutCase
{
    const char* name;
    std::function<LONG(CSerializer&)> put;
    const char* bytes;
};

// Words are written low byte first. A DWord is written as two words, high word first: 0x11223344
// gives 22 11, then 44 33. A colour writes red, green and blue, then a zero byte in place of its
// high byte. A float is written as two words: the integer part, then the fraction in steps of
// 1/32000, both carrying the value's sign. For example, 2.5 gives 0002 and 0x3E80 = 16000, and
// -1.5 gives FFFF (-1) and 0xC180 (-16000). 0.1 gives 3200 steps. 40000 is held at 0x7FFF, and NaN
// gives 0.
const PutCase kPutCases[] = {
    {"Byte", [](CSerializer& s) { return s.PutByte(0xAB); }, "AB"},
    {"WordLowByteFirst", [](CSerializer& s) { return s.PutWord(0x1234); }, "34 12"},
    {"DWordHighWordFirst", [](CSerializer& s) { return s.PutDWord(0x11223344); }, "22 11 44 33"},
    {"ColourRedGreenBlueZero", [](CSerializer& s) { return s.PutColor(0x00302010); }, "10 20 30 00"},
    {"ColourDropsItsHighByte", [](CSerializer& s) { return s.PutColor(0xFFFFFFFE); }, "FE FF FF 00"},
    {"DateLittleEndianDouble", [](CSerializer& s) { return s.PutDate(1.5); }, "00 00 00 00 00 00 F8 3F"},
    {"PointTwoWords",
     [](CSerializer& s) {
         return s.PutPoint(tagPOINT{-1, 2});
     },
     "FF FF 02 00"},
    {"RectFourWords", [](CSerializer& s) { return s.PutRect(Rect(1, -2, 3, -4)); }, "01 00 FE FF 03 00 FC FF"},
    {"FloatPositive", [](CSerializer& s) { return s.PutFloat(2.5f); }, "02 00 80 3E"},
    {"FloatNegative", [](CSerializer& s) { return s.PutFloat(-1.5f); }, "FF FF 80 C1"},
    {"FloatNegativeBelowOne", [](CSerializer& s) { return s.PutFloat(-0.25f); }, "00 00 C0 E0"},
    {"FloatFractionTruncated", [](CSerializer& s) { return s.PutFloat(0.1f); }, "00 00 80 0C"},
    {"FloatBeyondWordHeldAtLimit", [](CSerializer& s) { return s.PutFloat(40000.0f); }, "FF 7F 00 00"},
    {"FloatNotANumberIsZero", [](CSerializer& s) { return s.PutFloat(std::numeric_limits<float>::quiet_NaN()); },
     "00 00 00 00"},
    {"FloatPoint",
     [](CSerializer& s) {
         return s.PutFloatPoint(CFloatPoint{2.5f, -1.5f});
     },
     "02 00 80 3E FF FF 80 C1"},
    {"String", [](CSerializer& s) { return s.PutString("AB"); }, "02 00 41 42"},
    {"EmptyString", [](CSerializer& s) { return s.PutString(""); }, "00 00"},
    {"NullString", [](CSerializer& s) { return s.PutString(nullptr); }, "00 00"},
    {"RawBytes", [](CSerializer& s) { return s.PutBytes(reinterpret_cast<const BYTE*>("xyz"), 3); }, "78 79 7A"},
    {"Send", [](CSerializer& s) { return s.Send(reinterpret_cast<const BYTE*>("xy"), 2); }, "78 79"},
};

// The same cases go through CIStreamSerializer and CBufferSerializer, and both must write
// identical bytes and return the same count.
class SerializerPutTest : public testing::TestWithParam<PutCase>
{};

TEST_P(SerializerPutTest, WritesTheFormThroughAStream)
{
    ZRKTest::CollectingStream out;
    CIStreamSerializer serializer(out.Get());
    const std::string expected = Hex(GetParam().bytes);
    EXPECT_EQ(GetParam().put(serializer), static_cast<LONG>(expected.size()));
    EXPECT_EQ(ToHex(out.Bytes()), GetParam().bytes);
}

TEST_P(SerializerPutTest, WritesTheSameFormIntoABuffer)
{
    const std::string expected = Hex(GetParam().bytes);
    // The buffer is exactly the expected size and filled with 0x55, so a byte the call leaves
    // unwritten shows as 55 in the compared hex.
    std::string buffer(expected.size(), '\x55');
    CBufferSerializer serializer(reinterpret_cast<BYTE*>(buffer.data()), static_cast<LONG>(buffer.size()));
    EXPECT_EQ(GetParam().put(serializer), static_cast<LONG>(expected.size()));
    EXPECT_EQ(ToHex(buffer), GetParam().bytes);
}

// The case names become the gtest parameter names, which must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, SerializerPutTest, testing::ValuesIn(kPutCases),
                         [](const testing::TestParamInfo<PutCase>& info) { return std::string(info.param.name); });

// What a Get call reads, given as the text of the value read.
struct GetCase
{
    const char* name;
    const char* bytes;
    std::function<std::string(CSerializer&)> get;
    std::string value;
};

// Joins the UTF-16 code units as decimal numbers with spaces, for example "AB" as "65 66". This
// lets wide characters be compared as plain text.
std::string Text(const CAtlString& text)
{
    std::string units;
    for (int i = 0; i < text.GetLength(); ++i)
        units += (i ? " " : "") + std::to_string(static_cast<unsigned>(text[i]));
    return units;
}

// A DWord reads as high word then low word: 3F 3A E0 85 is 0x3A3F, 0x85E0. Point and rect words
// are signed, so FF FF is -1 and FF 7F is 32767. For an 8-bit string, each byte widens to one
// unit, so E9 becomes 233. A zero byte followed by FF FE starts a UTF-16 tail. That tail replaces
// the 8-bit text before it, so AC 20 reads as 0x20AC = 8364.
const GetCase kGetCases[] = {
    {"Byte", "FE", [](CSerializer& s) { return std::to_string(s.GetByte()); }, "254"},
    {"WordLowByteFirst", "34 12", [](CSerializer& s) { return std::to_string(s.GetWord()); }, "4660"},
    {"DWordHighWordFirst", "3F 3A E0 85", [](CSerializer& s) { return std::to_string(s.GetDWord()); },
     std::to_string(0x3A3F85E0u)},
    {"ColourIgnoresFourthByte", "10 20 30 FF", [](CSerializer& s) { return std::to_string(s.GetColor()); },
     std::to_string(0x302010u)},
    {"Date", "00 00 00 00 00 00 F8 3F", [](CSerializer& s) { return std::to_string(s.GetDate()); },
     std::to_string(1.5)},
    {"PointSigned", "FF FF 02 00",
     [](CSerializer& s) {
         const tagPOINT p = s.GetPoint();
         return std::to_string(p.x) + "," + std::to_string(p.y);
     },
     "-1,2"},
    {"RectSigned", "FF FF FE FF 03 00 FF 7F",
     [](CSerializer& s) {
         const tagRECT r = s.GetRect();
         return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                std::to_string(r.bottom);
     },
     "-1,-2,3,32767"},
    {"FloatPositive", "02 00 80 3E", [](CSerializer& s) { return std::to_string(s.GetFloat()); }, std::to_string(2.5f)},
    {"FloatNegative", "FF FF 80 C1", [](CSerializer& s) { return std::to_string(s.GetFloat()); },
     std::to_string(-1.5f)},
    {"FloatPoint", "00 00 C0 E0 02 00 80 3E",
     [](CSerializer& s) {
         const CFloatPoint p = s.GetFloatPoint();
         return std::to_string(p.x) + "," + std::to_string(p.y);
     },
     std::to_string(-0.25f) + "," + std::to_string(2.5f)},
    {"StringEightBit", "02 00 41 42",
     [](CSerializer& s) {
         CAtlString text;
         s.GetString(text);
         return Text(text);
     },
     "65 66"},
    {"StringEightBitWidensEachByte", "02 00 E9 41",
     [](CSerializer& s) {
         CAtlString text;
         s.GetString(text);
         return Text(text);
     },
     "233 65"},
    {"StringUtf16TailWins", "0A 00 41 42 00 FF FE 41 00 42 00 00",
     [](CSerializer& s) {
         CAtlString text;
         s.GetString(text);
         return Text(text);
     },
     "65 66"},
    {"StringUtf16TailBeyondLatin", "09 00 78 00 FF FE AC 20 41 00 00",
     [](CSerializer& s) {
         CAtlString text;
         s.GetString(text);
         return Text(text);
     },
     "8364 65"},
    // An odd last byte pairs with the terminating zero.
    {"StringUtf16OddTail", "07 00 78 00 FF FE 41 00 42",
     [](CSerializer& s) {
         CAtlString text;
         s.GetString(text);
         return Text(text);
     },
     "65 66"},
    // The mark must start before the last byte: FF alone at the end is text.
    {"StringZeroAndFFAtTheEndIsEightBit", "03 00 41 00 FF",
     [](CSerializer& s) {
         CAtlString text;
         s.GetString(text);
         return Text(text);
     },
     "65"},
    {"StringEightBitEndsAtZero", "03 00 41 00 42",
     [](CSerializer& s) {
         CAtlString text;
         s.GetString(text);
         return Text(text);
     },
     "65"},
    {"StringAsBytes", "03 00 41 00 42",
     [](CSerializer& s) {
         char* text = nullptr;
         s.GetString(text);
         // The char* form holds the count's bytes plus a terminating zero: 3 + 1 = 4, with the
         // inner zero kept.
         const std::string bytes(text, 4);
         // The caller owns the array and frees it with delete[].
         delete[] text;
         return ToHex(bytes);
     },
     "41 00 42 00"},
    // A value that runs past the end of the data reads zero bytes there.
    {"DWordPastTheEnd", "34 12", [](CSerializer& s) { return std::to_string(s.GetDWord()); },
     std::to_string(0x12340000u)},
    {"StringPastTheEnd", "05 00 41 42",
     [](CSerializer& s) {
         CAtlString text;
         s.GetString(text);
         return Text(text);
     },
     "65 66"},
};

class SerializerGetTest : public testing::TestWithParam<GetCase>
{};

TEST_P(SerializerGetTest, ReadsTheFormFromAStream)
{
    // ReadingStream presents the hex bytes as an IStream for the serializer to read.
    const CComPtr<IStream> in = ZRKTest::ReadingStream(Hex(GetParam().bytes));
    CIStreamSerializer serializer(in);
    EXPECT_EQ(GetParam().get(serializer), GetParam().value);
}

TEST_P(SerializerGetTest, ReadsTheSameFormFromABuffer)
{
    std::string bytes = Hex(GetParam().bytes);
    // The buffer serializer reads the string's own bytes in place, so bytes must outlive it.
    CBufferSerializer serializer(reinterpret_cast<BYTE*>(bytes.data()), static_cast<LONG>(bytes.size()));
    EXPECT_EQ(GetParam().get(serializer), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Forms, SerializerGetTest, testing::ValuesIn(kGetCases),
                         [](const testing::TestParamInfo<GetCase>& info) { return std::string(info.param.name); });

// 70000 bytes do not fit a word count. The count is written as 0xFFFF, then the first 65535 bytes,
// for a total of 2 + 65535 = 65537.
TEST(SerializerTest, StringLongerThanAWordCanCountIsCutAtTheMaximum)
{
    const std::string text(70000, 'x');
    ZRKTest::CollectingStream out;
    CIStreamSerializer serializer(out.Get());
    EXPECT_EQ(serializer.PutString(text.c_str()), 65537);
    const std::string bytes = out.Bytes();
    ASSERT_EQ(bytes.size(), 65537u);
    EXPECT_EQ(ToHex(bytes.substr(0, 2)), "FF FF");
    EXPECT_EQ(bytes.substr(2), std::string(65535, 'x'));

    std::string buffer(65537, '\0');
    // The buffer helper cuts at the same maximum. FF FF reads the same in either byte order.
    EXPECT_EQ(CSerializer::PutString_ToBuffer(reinterpret_cast<BYTE*>(buffer.data()), text.c_str()), 65537);
    EXPECT_EQ(ToHex(buffer.substr(0, 2)), "FF FF");
}

// Write, then read back through a 4-byte buffer. The tolerance is one fraction step (1/32000) plus
// a relative term for float precision at large values such as 32767.99.
TEST(SerializerTest, FloatsWithinTheRangeComeBackToTheUnit)
{
    for (const float value : {0.0f, 1.0f, -1.0f, 12.75f, -300.125f, 799.5f, -0.001f, 32767.99f, -32768.0f}) {
        std::string buffer(4, '\0');
        CBufferSerializer writer(reinterpret_cast<BYTE*>(buffer.data()), 4);
        writer.PutFloat(value);
        CBufferSerializer reader(reinterpret_cast<BYTE*>(buffer.data()), 4);
        EXPECT_NEAR(reader.GetFloat(), value, 1.0 / 32000 + 1e-6 * std::fabs(value)) << value;
    }
}

// The static _ToBuffer helpers, unlike the serializers' Put calls, write words high byte first.
struct BufferHelperCase
{
    const char* name;
    std::function<LONG(BYTE*)> put;
    const char* bytes;
};

// 0x1234 gives 12 34, and -2 gives FF FE. A string's count is big-endian too, so "AB" gives 00 02
// 41 42.
const BufferHelperCase kBufferHelperCases[] = {
    {"Byte", [](BYTE* p) { return CSerializer::PutByte_ToBuffer(p, 0x7F); }, "7F"},
    {"WordHighByteFirst", [](BYTE* p) { return CSerializer::PutWord_ToBuffer(p, 0x1234); }, "12 34"},
    {"DWordBigEndian", [](BYTE* p) { return CSerializer::PutDWord_ToBuffer(p, 0x11223344); }, "11 22 33 44"},
    {"RectBigEndianWords", [](BYTE* p) { return CSerializer::PutRect_ToBuffer(p, Rect(1, -2, 0x1234, 0)); },
     "00 01 FF FE 12 34 00 00"},
    {"String", [](BYTE* p) { return CSerializer::PutString_ToBuffer(p, "AB"); }, "00 02 41 42"},
    {"NullString", [](BYTE* p) { return CSerializer::PutString_ToBuffer(p, nullptr); }, "00 00"},
};

class SerializerBufferHelperTest : public testing::TestWithParam<BufferHelperCase>
{};

TEST_P(SerializerBufferHelperTest, WritesBigEndian)
{
    const std::string expected = Hex(GetParam().bytes);
    // The buffer is sized exactly and filled with 0x55, so unwritten bytes show in the hex.
    std::string buffer(expected.size(), '\x55');
    EXPECT_EQ(GetParam().put(reinterpret_cast<BYTE*>(buffer.data())), static_cast<LONG>(expected.size()));
    EXPECT_EQ(ToHex(buffer), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Forms, SerializerBufferHelperTest, testing::ValuesIn(kBufferHelperCases),
                         [](const testing::TestParamInfo<BufferHelperCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
