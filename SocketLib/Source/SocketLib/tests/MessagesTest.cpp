/*
 * Tests the message classes by checking that each one's serialized body reads back into an empty
 * receiver of the same class, appends as a frame, and rejects bodies that are cut short or
 * malformed, using hex dumps to compare bytes. RoundTripCases supplies pairs of factories, one for
 * a filled message and one for a zeroed receiver, that several tests loop over. Hand-built bodies,
 * made from hex through FromHex and CMessageBuffer::Create, probe edge cases such as negative
 * lengths, long names and oversized counts. The CVariableData tests check its type bytes, copy,
 * parse and clearing on their own.
 */
#include "SocketLib/Messages.h"
#include "SocketLib/TextConversion.h"

#include "AllocationProbe.h"
#include "SocketLib/TestSupport/SocketLibTestSupport.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using SocketLibTest::BodyOf;
using SocketLibTest::ToHex;

namespace {
// Returns the body's bytes as hex text, so tests can compare two bodies or a body and a literal
// with one string comparison.
std::string BodyHex(MessageBufferIntf* body)
{
    char* data = nullptr;
    uint32_t size = 0;
    body->GetInternalBuffer(&data, &size);
    return ToHex(data, size);
}

// A copy of the first `size` bytes of a body, in storage of exactly that
// size, so that a read past it is caught by the sanitizers.
COrvelPointer<MessageBufferIntf> Prefix(MessageBufferIntf* body, uint32_t size)
{
    char* data = nullptr;
    body->GetInternalBuffer(&data, nullptr);
    // A zero size gives a null data pointer rather than a zero-length allocation, so even the
    // empty prefix has no bytes a reader could touch.
    char* copy = size ? new char[size] : nullptr;
    if (size)
        std::memcpy(copy, data, size);
    COrvelPointer<MessageBufferIntf> prefix;
    // The new array is handed to CMessageBuffer::Create and not freed here.
    CMessageBuffer::Create(&prefix, size, copy);
    return prefix;
}

// Fills every field from the seed so that each differs from its neighbours and a field read into
// the wrong place shows up after a round trip.
tagKDSDK_BOARD_SETTINGS MakeRecord(int seed, int x, int y, const char16_t* name)
{
    tagKDSDK_BOARD_SETTINGS r{};
    r.value1 = seed;
    r.value2 = seed + 1;
    r.value3 = static_cast<uint8_t>(seed + 2);
    r.value4 = 0;
    r.flag5 = 1;
    r.gridCountX = x;
    r.gridCountY = y;
    // Each grid slot gets seed*1000 + i*4 + k, so seed 1, entry 79, slot 3 gives 1000 + 316 + 3 =
    // 1319.
    for (int i = 0; i < tagKDSDK_BOARD_SETTINGS::MAX_GRID_ENTRIES; ++i)
        for (int k = 0; k < 4; ++k)
            r.grid[i][k] = seed * 1000 + i * 4 + k;
    for (int i = 0; i < 4; ++i)
        r.values9[i] = seed + 10 + i;
    // The copy is bounded by NAME_UNITS, the room in the record's name array.
    StringNCopyW(r.name, name, tagKDSDK_BOARD_SETTINGS::NAME_UNITS);
    for (int i = 0; i < 18; ++i)
        r.values11[i] = seed + 20 + i;
    r.flag12 = 1;
    for (int i = 0; i < 3; ++i)
        r.values13[i] = seed + 40 + i;
    r.flags14[0] = 1;
    r.flags14[2] = 1;
    r.value15 = seed + 50;
    r.flag16 = 0;
    return r;
}

// A message and an empty receiver of the same class.
struct RoundTripCase
{
    const char* name;
    std::function<void(MessagePtr*)> make;
    // Built with the same id as make but zero or null contents, so a passing round trip means
    // Deserialize replaced every value.
    std::function<void(MessagePtr*)> makeReceiver;
};

// The data the lambdas point at (bytes, variable, boards) is static, so the captured pointers stay
// valid after this function returns and on every later call.
std::vector<RoundTripCase> RoundTripCases()
{
    static const unsigned char bytes[5] = {9, 8, 7, 6, 5};
    // Four parameters: int32 77, wide string "x", double 2.5 and the 3-byte memory buffer "abc".
    static CVariableData variable(4, CVariableData::DATA_TYPE_INT32, 77, CVariableData::DATA_TYPE_STRING_W, u"x",
                                  CVariableData::DATA_TYPE_DOUBLE, 2.5, CVariableData::DATA_TYPE_MEMORY_BUFFER, "abc",
                                  3);
    // The second record asks for a 10 by 10 grid, more entries than a record carries, so the round
    // trip also covers the capped case.
    static BoardSettingsList boards = {MakeRecord(1, 2, 3, u"Board"), MakeRecord(5, 10, 10, u"Second")};
    return {
        {"int", [](MessagePtr* m) { CIntMessage::Create(m, 6, -9); },
         [](MessagePtr* m) { CIntMessage::Create(m, 6, 0); }},
        {"bool", [](MessagePtr* m) { CBooleanMessage::Create(m, 7, true); },
         [](MessagePtr* m) { CBooleanMessage::Create(m, 7, false); }},
        {"string", [](MessagePtr* m) { CStringMessage::CreateW(m, 8, u"caf\u00E9 \U0001F600"); },
         [](MessagePtr* m) { CStringMessage::CreateW(m, 8, nullptr); }},
        {"2int", [](MessagePtr* m) { C2IntMessage::Create(m, 9, 1, 2); },
         [](MessagePtr* m) { C2IntMessage::Create(m, 9, 0, 0); }},
        {"3int", [](MessagePtr* m) { C3IntMessage::Create(m, 10, 1, 2, 3); },
         [](MessagePtr* m) { C3IntMessage::Create(m, 10, 0, 0, 0); }},
        {"5d", [](MessagePtr* m) { C5DMessage::Create(m, 11, 1.5, -2, 3e10, 0, 0.25); },
         [](MessagePtr* m) { C5DMessage::Create(m, 11, 0, 0, 0, 0, 0); }},
        {"1i1b", [](MessagePtr* m) { C1i1bMessage::Create(m, 12, 4, true); },
         [](MessagePtr* m) { C1i1bMessage::Create(m, 12, 0, false); }},
        {"1i1string", [](MessagePtr* m) { C1i1StringMessage::CreateW(m, 13, 4, u"pen"); },
         [](MessagePtr* m) { C1i1StringMessage::CreateW(m, 13, 0, nullptr); }},
        {"2i1bstring", [](MessagePtr* m) { C2i1bStringMessage::CreateW(m, 14, 1, 2, 3, true, u"tool"); },
         [](MessagePtr* m) { C2i1bStringMessage::CreateW(m, 14, 0, 0, 0, false, nullptr); }},
        {"buf2uc", [](MessagePtr* m) { CBuf2UCMessage::Create(m, 15, bytes, 5, 3, 4); },
         [](MessagePtr* m) { CBuf2UCMessage::Create(m, 15, nullptr, 0, 0, 0); }},
        {"2ibuf", [](MessagePtr* m) { C2IBufMessage::Create(m, 16, 1, 2, bytes, 5); },
         [](MessagePtr* m) { C2IBufMessage::Create(m, 16, 0, 0, nullptr, 0); }},
        {"tool", [](MessagePtr* m) { CToolMessage::Create(m, 17, 1, 2, 3, 4.5f, 5, 6.5f, 7); },
         [](MessagePtr* m) { CToolMessage::Create(m, 17, 0, 0, 0, 0, 0, 0, 0); }},
        {"varint", [](MessagePtr* m) { CVariableIntMessage::Create(m, 18, 3, 10, 20, 30); },
         [](MessagePtr* m) { CVariableIntMessage::Create(m, 18, 3, 0, 0, 0); }},
        {"boards", [](MessagePtr* m) { CBoardSettingsMessage::Create(m, 19, &boards); },
         [](MessagePtr* m) { CBoardSettingsMessage::Create(m, 19, nullptr); }},
        {"variabledata", [](MessagePtr* m) { CVariableDataAsyncMessage::Create(m, 20, &variable); },
         [](MessagePtr* m) { CVariableDataAsyncMessage::Create(m, 20, nullptr); }},
        {"registration", [](MessagePtr* m) { CRegistrationMessage::Create(m, 3); },
         [](MessagePtr* m) { CRegistrationMessage::Create(m, 0); }},
        {"varintresponse", [](MessagePtr* m) { CVariableIntResponseMessage::Create(m, 21, 99, 2, 5, 6); },
         [](MessagePtr* m) { CVariableIntResponseMessage::Create(m, 21, 0, 2, 0, 0); }},
        {"boardsresponse", [](MessagePtr* m) { CBoardSettingsResponseMessage::Create(m, 22, 98, &boards); },
         [](MessagePtr* m) { CBoardSettingsResponseMessage::Create(m, 22, 0, nullptr); }},
    };
}
} // namespace

// For each class, the body's size must match GetMessageSize, and a receiver that reads the body
// must write it back byte for byte.
TEST(MessagesTest, EveryClassRoundTripsThroughItsBody)
{
    for (const RoundTripCase& c : RoundTripCases()) {
        MessagePtr sent, received;
        c.make(&sent);
        c.makeReceiver(&received);
        COrvelPointer<MessageBufferIntf> body = BodyOf(sent);
        // A mismatch here would mean the size reported for framing differs from the bytes actually
        // written.
        EXPECT_EQ(body->GetBufferSize(), sent->GetMessageSize()) << c.name;
        ASSERT_TRUE(received->Deserialize(body)) << c.name;
        // The receiver now writes the same bytes.
        EXPECT_EQ(BodyHex(BodyOf(received)), BodyHex(body)) << c.name;
    }
}

// Appends every case's frame to one vector and checks that it equals the concatenation of FrameOf
// applied to each body, in order.
TEST(MessagesTest, EveryClassAppendsTheFrameOfItsBody)
{
    std::vector<char> frames;
    std::string expected;
    for (const RoundTripCase& c : RoundTripCases()) {
        MessagePtr sent;
        c.make(&sent);
        ASSERT_TRUE(sent->AppendFrame(&frames)) << c.name;
        COrvelPointer<MessageBufferIntf> body = BodyOf(sent);
        char* data = nullptr;
        uint32_t size = 0;
        body->GetInternalBuffer(&data, &size);
        expected += SocketLibTest::FrameOf(std::string(data, size));
        // Each frame lands behind those appended before it.
        ASSERT_EQ(frames.size(), expected.size()) << c.name;
    }
    // The whole buffer is compared at the end, so a frame that overwrote an earlier one fails even
    // when the running sizes match.
    EXPECT_TRUE(std::string(frames.begin(), frames.end()) == expected);
}

// Feeds each receiver every strict prefix of a valid body, from 0 bytes to one short, and each
// must fail; Prefix's exact-size storage makes any read beyond the cut visible to the sanitizers.
TEST(MessagesTest, EveryShortenedBodyIsRejectedWithoutReadingPastIt)
{
    for (const RoundTripCase& c : RoundTripCases()) {
        MessagePtr sent;
        c.make(&sent);
        COrvelPointer<MessageBufferIntf> body = BodyOf(sent);
        // A fresh receiver per size keeps one failed parse from affecting the next.
        for (uint32_t size = 0; size < body->GetBufferSize(); ++size) {
            MessagePtr received;
            c.makeReceiver(&received);
            EXPECT_FALSE(received->Deserialize(Prefix(body, size))) << c.name << " cut to " << size;
        }
    }
}

// A body of the wrong kind or the wrong id must fail to parse and leave the receiver's value
// unchanged.
TEST(MessagesTest, BodyOfAnotherKindIsRejectedAndChangesNothing)
{
    MessagePtr response;
    // Same id 6 as the CIntMessage below, so only the message kind differs.
    CEmptyResponseMessage::Create(&response, 6, 5);
    MessagePtr oneWay;
    CIntMessage::Create(&oneWay, 6, 123);
    EXPECT_FALSE(oneWay->Deserialize(BodyOf(response)));
    // Still 123 after the failed parse, so the receiver was not partly overwritten.
    EXPECT_EQ(dynamic_cast<CIntMessage*>(oneWay.get())->GetInt(), 123);

    MessagePtr otherId;
    CIntMessage::Create(&otherId, 7, 1);
    // Same class with id 7 instead of 6 is also refused.
    EXPECT_FALSE(oneWay->Deserialize(BodyOf(otherId)));
    EXPECT_EQ(dynamic_cast<CIntMessage*>(oneWay.get())->GetInt(), 123);
    EXPECT_FALSE(oneWay->Deserialize(nullptr));
}

// An empty wide string is written with a count of zero and, once read back, replaces the
// receiver's old text with null.
TEST(MessagesTest, StringMessageEmptyTextReadsBackAsNull)
{
    MessagePtr sent, received;
    CStringMessage::CreateW(&sent, 8, u"");
    CStringMessage::CreateW(&received, 8, u"old");
    // The 5-byte header starts with id 8 as a little-endian int; the last two bytes, 0000, are the
    // zero count and no text follows.
    EXPECT_EQ(BodyHex(BodyOf(sent)), "08000000010000");
    ASSERT_TRUE(received->Deserialize(BodyOf(sent)));
    EXPECT_EQ(dynamic_cast<CStringMessage*>(received.get())->GetStringW(), nullptr);
}

// A message created from narrow text answers both wide and narrow reads.
TEST(MessagesTest, StringMessageKeepsItsNarrowCopy)
{
    MessagePtr message;
    CStringMessage::CreateA(&message, 8, "abc");
    auto* text = dynamic_cast<CStringMessage*>(message.get());
    EXPECT_EQ(std::u16string(text->GetStringW()), u"abc");
    const char* first = text->GetStringA();
    EXPECT_STREQ(first, "abc");
    // A second call returns the same pointer as the first, so the narrow copy is kept inside the
    // message and not rebuilt on each call.
    EXPECT_EQ(text->GetStringA(), first);
}

// Null data with a claimed length of 5 writes a leading length of 0 and no bytes, but the trailing
// length keeps the 5; a receiver must refuse this body.
TEST(MessagesTest, Buf2UCWithNullDataSendsLengthZeroAndIsRejected)
{
    MessagePtr sent, received;
    CBuf2UCMessage::Create(&sent, 15, nullptr, 5, 1, 2);
    // Header, leading length 0, trailing length 5, then the two bytes 1 and 2.
    EXPECT_EQ(BodyHex(BodyOf(sent)), "0f00000001"
                                     "00000000"
                                     "05000000"
                                     "0102");
    CBuf2UCMessage::Create(&received, 15, nullptr, 0, 0, 0);
    EXPECT_FALSE(received->Deserialize(BodyOf(sent)));
}

TEST(MessagesTest, NegativeBufferLengthIsRejectedEvenWhenRepeated)
{
    // A length of -2 on both sides of an empty buffer: the size query would
    // hand -2 to a caller as the room to allocate.
    const std::string bodies[] = {
        "1000000001"
        "01000000"
        "02000000"
        "feffffff"
        "feffffff", // two ints and a buffer
        "0f00000001"
        "feffffff"
        "feffffff"
        "0304", // buffer and two bytes
    };
    // Both receivers start empty with the ids used in the bodies, 16 and 15.
    MessagePtr twoInt, buf2uc;
    C2IBufMessage::Create(&twoInt, 16, 0, 0, nullptr, 0);
    CBuf2UCMessage::Create(&buf2uc, 15, nullptr, 0, 0, 0);
    MessagePtr receivers[] = {twoInt, buf2uc};
    for (int i = 0; i < 2; ++i) {
        // Each body is copied into a new array of exactly its size so that no parse can read
        // beyond it unnoticed.
        std::vector<unsigned char> bytes = SocketLibTest::FromHex(bodies[i]);
        char* data = new char[bytes.size()];
        std::memcpy(data, bytes.data(), bytes.size());
        COrvelPointer<MessageBufferIntf> body;
        CMessageBuffer::Create(&body, static_cast<uint32_t>(bytes.size()), data);
        EXPECT_FALSE(receivers[i]->Deserialize(body)) << bodies[i];
    }
}

// GetBuf2UCData works in three stages: a zero length asks for the size, too small a length copies
// nothing, and enough room copies the bytes and both extra values.
TEST(MessagesTest, Buf2UCAccessorAnswersSizeQueryThenCopies)
{
    const unsigned char bytes[3] = {1, 2, 3};
    MessagePtr message;
    CBuf2UCMessage::Create(&message, 15, bytes, 3, 8, 9);
    auto* m = dynamic_cast<CBuf2UCMessage*>(message.get());
    int32_t length = 0;
    unsigned char out[3] = {0, 0, 0};
    uint8_t x = 0, y = 0;
    // With length 0 the call only reports 3 and leaves x untouched at 0.
    m->GetBuf2UCData(out, &length, &x, &y);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(x, 0);
    length = 2;
    // Length 2 is less than the stored 3, so out stays all zeros.
    m->GetBuf2UCData(out, &length, &x, &y);
    EXPECT_EQ(out[0], 0);
    length = 3;
    // With room for all 3 bytes the buffer, x and y are all written.
    m->GetBuf2UCData(out, &length, &x, &y);
    EXPECT_EQ(ToHex(out, 3), "010203");
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 9);
}

// Get2IBufData writes the first int and the length even though the second int and buffer pointers
// are null.
TEST(MessagesTest, TwoIntBufferAccessorWritesIntsToWhicheverPointerIsGiven)
{
    const unsigned char bytes[2] = {4, 5};
    MessagePtr message;
    C2IBufMessage::Create(&message, 16, 7, 8, bytes, 2);
    auto* m = dynamic_cast<C2IBufMessage*>(message.get());
    int32_t a = 0, length = 0;
    m->Get2IBufData(&a, nullptr, nullptr, &length);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(length, 2);
}

// The first record asks for 100 grid entries and keeps only 80; the second has none because its X
// count is 0, and its later fields must still land in place.
TEST(MessagesTest, BoardSettingsCarryAtMostEightyGridEntries)
{
    BoardSettingsList boards = {MakeRecord(1, 10, 10, u"Big"), MakeRecord(2, 0, 7, u"None")};
    MessagePtr sent, received;
    CBoardSettingsMessage::Create(&sent, 19, &boards);
    CBoardSettingsMessage::Create(&received, 19, nullptr);
    COrvelPointer<MessageBufferIntf> body = BodyOf(sent);
    // Header 5, count 4, then records: (9+5+8 + grid + 16 + name + 72) and 22.
    uint32_t expected = 5 + 4 + (22 + 80 * 16 + 16 + 5 + 72) + (22 + 0 + 16 + 6 + 72) + 2 * 22;
    EXPECT_EQ(body->GetBufferSize(), expected);
    ASSERT_TRUE(received->Deserialize(body));
    BoardSettingsList got = dynamic_cast<CBoardSettingsMessage*>(received.get())->GetData();
    ASSERT_EQ(got.size(), 2u);
    // 1319 at entry 79, the last one carried, shows the capped grid kept its order; 39 and 52
    // follow from seed 2.
    EXPECT_EQ(got.front().grid[79][3], 1000 + 79 * 4 + 3);
    EXPECT_EQ(std::u16string(got.back().name), u"None");
    EXPECT_EQ(got.back().values11[17], 2 + 20 + 17);
    EXPECT_EQ(got.back().value15, 52);
}

// A body with a 40-unit name must still parse, and the name must be stored as its first 31 units.
TEST(MessagesTest, BoardNameLongerThanThirtyOneUnitsIsCut)
{
    // A service may send a longer name: build the body by hand.
    BoardSettingsList boards = {MakeRecord(1, 0, 0, u"")};
    MessagePtr shortName;
    CBoardSettingsMessage::Create(&shortName, 19, &boards);
    std::string hex = BodyHex(BodyOf(shortName));
    std::string longName(40, 'n');
    // The name's count sits after header, count, and 4+4+1+4+1+4+4+16 bytes.
    size_t at = 2 * (5 + 4 + 38);
    ASSERT_EQ(hex.substr(at, 4), "0000");
    // Replaces the zero count with 0x0028 = 40 little-endian and inserts 40 'n' bytes after it.
    hex.replace(at, 4, "2800" + ToHex(longName.data(), longName.size()));
    std::vector<unsigned char> bytes = SocketLibTest::FromHex(hex);
    char* data = new char[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    COrvelPointer<MessageBufferIntf> body;
    CMessageBuffer::Create(&body, static_cast<uint32_t>(bytes.size()), data);
    MessagePtr received;
    CBoardSettingsMessage::Create(&received, 19, nullptr);
    ASSERT_TRUE(received->Deserialize(body));
    BoardSettingsList got = dynamic_cast<CBoardSettingsMessage*>(received.get())->GetData();
    EXPECT_EQ(std::u16string(got.front().name), std::u16string(31, u'n'));
}

// The body claims 0x7FFFFFFF records but holds none, and Deserialize must fail without ever
// requesting a large block.
TEST(MessagesTest, BoardCountBeyondTheBodyIsRejectedBeforeAllocating)
{
    // Id 19, the byte 1, then the count 2147483647 as little-endian.
    std::vector<unsigned char> bytes = {19, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0x7F};
    char* data = new char[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    COrvelPointer<MessageBufferIntf> body;
    CMessageBuffer::Create(&body, static_cast<uint32_t>(bytes.size()), data);
    MessagePtr received;
    CBoardSettingsMessage::Create(&received, 19, nullptr);
    size_t largest = 0;
    {
        // The probe tracks allocation sizes only while it is in scope, so only Deserialize is
        // measured.
        SocketLibTest::CAllocationProbe probe;
        EXPECT_FALSE(received->Deserialize(body));
        largest = probe.LargestRequest();
    }
    // Any allocation sized from the count would be far above 4096 bytes.
    EXPECT_LT(largest, 4096u);
}

// Every documented constructor, called directly with literal zeros where a
// caller would write them, builds the body its factory builds.
TEST(MessagesTest, ConstructorsWithLiteralZerosBuildWhatTheFactoriesBuild)
{
    const unsigned char bytes[] = {1, 2, 3};
    struct Case
    {
        const char* name;
        std::function<MessageIntf*()> construct;
        std::function<void(MessagePtr*)> create;
    };
    // Covers the empty and response classes as well as the round-trip classes, along with the
    // variable-int forms with one, three and zero values.
    const std::vector<Case> cases = {
        {"empty", [] { return new CEmptyMessage(0); }, [](MessagePtr* m) { CEmptyMessage::Create(m, 0); }},
        {"int", [] { return new CIntMessage(5, 0); }, [](MessagePtr* m) { CIntMessage::Create(m, 5, 0); }},
        {"boolean", [] { return new CBooleanMessage(6, false); },
         [](MessagePtr* m) { CBooleanMessage::Create(m, 6, false); }},
        {"string", [] { return new CStringMessage(7, nullptr); },
         [](MessagePtr* m) { CStringMessage::Create(m, 7, nullptr); }},
        {"2int", [] { return new C2IntMessage(9, 0, 0); }, [](MessagePtr* m) { C2IntMessage::Create(m, 9, 0, 0); }},
        {"3int", [] { return new C3IntMessage(10, 0, 0, 0); },
         [](MessagePtr* m) { C3IntMessage::Create(m, 10, 0, 0, 0); }},
        {"5d", [] { return new C5DMessage(11, 0, 0, 0, 0, 0); },
         [](MessagePtr* m) { C5DMessage::Create(m, 11, 0, 0, 0, 0, 0); }},
        {"1i1b", [] { return new C1i1bMessage(12, 0, false); },
         [](MessagePtr* m) { C1i1bMessage::Create(m, 12, 0, false); }},
        {"1i1string", [] { return new C1i1StringMessage(13, 0, u"pen"); },
         [](MessagePtr* m) { C1i1StringMessage::Create(m, 13, 0, u"pen"); }},
        {"2i1bstring", [] { return new C2i1bStringMessage(14, 0, 0, 0, false, nullptr); },
         [](MessagePtr* m) { C2i1bStringMessage::Create(m, 14, 0, 0, 0, false, nullptr); }},
        {"buf2uc", [&] { return new CBuf2UCMessage(15, bytes, 3, 0, 0); },
         [&](MessagePtr* m) { CBuf2UCMessage::Create(m, 15, bytes, 3, 0, 0); }},
        {"2ibuf", [] { return new C2IBufMessage(16, 0, 0, nullptr, 0); },
         [](MessagePtr* m) { C2IBufMessage::Create(m, 16, 0, 0, nullptr, 0); }},
        {"tool", [] { return new CToolMessage(17, 0, 0, 0, 0, 0, 0, 0); },
         [](MessagePtr* m) { CToolMessage::Create(m, 17, 0, 0, 0, 0, 0, 0, 0); }},
        {"varint zero", [] { return new CVariableIntMessage(18, 1, 0); },
         [](MessagePtr* m) { CVariableIntMessage::Create(m, 18, 1, 0); }},
        {"varint", [] { return new CVariableIntMessage(18, 3, 0, 7, 0); },
         [](MessagePtr* m) { CVariableIntMessage::Create(m, 18, 3, 0, 7, 0); }},
        {"varint none", [] { return new CVariableIntMessage(18, 0); },
         [](MessagePtr* m) { CVariableIntMessage::Create(m, 18, 0); }},
        {"boards", [] { return new CBoardSettingsMessage(19, nullptr); },
         [](MessagePtr* m) { CBoardSettingsMessage::Create(m, 19, nullptr); }},
        {"variabledata", [] { return new CVariableDataAsyncMessage(20, nullptr); },
         [](MessagePtr* m) { CVariableDataAsyncMessage::Create(m, 20, nullptr); }},
        {"registration", [] { return new CRegistrationMessage(0); },
         [](MessagePtr* m) { CRegistrationMessage::Create(m, 0); }},
        {"emptyresponse", [] { return new CEmptyResponseMessage(21, 0); },
         [](MessagePtr* m) { CEmptyResponseMessage::Create(m, 21, 0); }},
        {"varintresponse zero", [] { return new CVariableIntResponseMessage(21, 0, 1, 0); },
         [](MessagePtr* m) { CVariableIntResponseMessage::Create(m, 21, 0, 1, 0); }},
        {"varintresponse", [] { return new CVariableIntResponseMessage(21, 9, 2, 0, 0); },
         [](MessagePtr* m) { CVariableIntResponseMessage::Create(m, 21, 9, 2, 0, 0); }},
        {"boardsresponse", [] { return new CBoardSettingsResponseMessage(22, 0, nullptr); },
         [](MessagePtr* m) { CBoardSettingsResponseMessage::Create(m, 22, 0, nullptr); }},
    };
    for (const Case& c : cases) {
        // MessagePtr takes the raw pointer from new, so each constructed message is released at
        // the end of the loop body.
        MessagePtr constructed(c.construct());
        MessagePtr created;
        c.create(&created);
        ASSERT_NE(created.get(), nullptr) << c.name;
        EXPECT_EQ(BodyHex(BodyOf(constructed)), BodyHex(BodyOf(created))) << c.name;
    }

    // A request takes a fresh blocking id, so only its response id is compared.
    CEmptyRequestMessage request(23, 0);
    EXPECT_EQ(request.GetResponseID(), 0);
    // The response id is the 0 passed in, while the blocking id is only required to be nonzero.
    EXPECT_NE(request.GetBlockingID(), 0u);
}

// GetVariableIntData writes nothing unless the count passed matches the stored count.
TEST(MessagesTest, VariableIntAccessorNeedsTheStoredCount)
{
    MessagePtr message;
    CVariableIntMessage::Create(&message, 18, 2, 11, 22);
    auto* m = dynamic_cast<CVariableIntMessage*>(message.get());
    int32_t a = -1, b = -1, c = -1;
    // Count 3 against a stored 2, so a keeps its -1.
    m->GetVariableIntData(3, &a, &b, &c);
    EXPECT_EQ(a, -1);
    m->GetVariableIntData(2, &a, &b);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 22);
}

// Each text accessor copies at most the room given and writes the ints and flag only when every
// pointer is non-null.
TEST(MessagesTest, TextAccessorsCopyWithinTheGivenRoom)
{
    MessagePtr message;
    C2i1bStringMessage::CreateW(&message, 14, 1, 2, 3, true, u"abcdef");
    auto* m = dynamic_cast<C2i1bStringMessage*>(message.get());
    int32_t a = 0, b = 0, c = 0;
    bool flag = false;
    char16_t wide[4];
    // Room 4 holds "abc" and a terminator.
    m->Get2i1bStringDataW(&a, &b, &c, &flag, wide, 4);
    EXPECT_EQ(std::u16string(wide), u"abc");
    EXPECT_EQ(c, 3);
    EXPECT_TRUE(flag);
    char narrow[5] = {'#', '#', '#', '#', '#'};
    // For the narrow copy the four bytes of room all hold text, "abcd", and the fifth byte keeps
    // its '#'.
    m->Get2i1bStringDataA(&a, &b, &c, &flag, narrow, 4);
    EXPECT_EQ(std::string(narrow, 5), "abcd#");
    // All pointers or nothing.
    a = 0;
    // A null pointer for c means nothing is written, so a stays 0.
    m->Get2i1bStringDataW(&a, &b, nullptr, &flag, wide, 4);
    EXPECT_EQ(a, 0);
}

// Each parameter's body is its type byte followed by the value in little-endian form.
TEST(VariableDataTest, TypeBytesGiveTheirWireForms)
{
    CVariableData data(5, CVariableData::DATA_TYPE_BOOLEAN, true, CVariableData::DATA_TYPE_CHAR, 'A',
                       CVariableData::DATA_TYPE_UNSIGNED_SHORT, 0x1234, CVariableData::DATA_TYPE_FLOAT, 1.0,
                       CVariableData::DATA_TYPE_CHAR_W, u'\u20AC');
    ASSERT_EQ(data.GetParameterCount(), 5);
    // 0x1234 becomes 3412, float 1.0 becomes 0000803f and the wide char 0x20AC becomes ac20.
    std::vector<std::string> expected = {"0201", "034100", "043412", "060000803f", "0bac20"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(BodyHex(data.GetParameter(i)), expected[static_cast<size_t>(i)]);
    // A 4-byte count, 4 bytes for each of the 5 parameters, then the bodies of 2, 3, 3, 5 and 3
    // bytes: 4 + 20 + 16 = 40.
    EXPECT_EQ(data.GetSerializedSize(), 4u + 5 * 4 + 2 + 3 + 3 + 5 + 3);
}

// A type byte of 12, which the constructor does not accept, leaves no parameters at all, not even
// the int before it.
TEST(VariableDataTest, UnknownTypeByteEmptiesTheList)
{
    CVariableData data(2, CVariableData::DATA_TYPE_INT32, 1, 12, 5);
    EXPECT_EQ(data.GetParameterCount(), 0);
    CVariableData none(0);
    EXPECT_EQ(none.GetParameterCount(), 0);
}

// Assignment makes new parameter buffers holding the same bytes, so the copy shares no pointer
// with the original.
TEST(VariableDataTest, CopyIsDeep)
{
    CVariableData data(1, CVariableData::DATA_TYPE_INT32, 5);
    CVariableData copy;
    copy = data;
    EXPECT_NE(copy.GetParameter(0), data.GetParameter(0));
    EXPECT_EQ(BodyHex(copy.GetParameter(0)), BodyHex(data.GetParameter(0)));
}

// The leading count of 16 needs far more bytes than the 4 that follow, so the parse fails and the
// list is left empty.
TEST(VariableDataTest, CountBeyondTheBodyIsRejected)
{
    const char bytes[8] = {'\x10', 0, 0, 0, 1, 0, 0, 0};
    CReadCursor cursor(bytes, sizeof(bytes));
    CVariableData data;
    EXPECT_FALSE(data.Deserialize(cursor));
    EXPECT_EQ(data.GetParameterCount(), 0);
}

// CreateParameterArray with 3 makes three slots, and a negative count clears the list to zero.
TEST(VariableDataTest, ParameterArrayCanBeMadeAndCleared)
{
    CVariableData data;
    data.CreateParameterArray(3);
    EXPECT_EQ(data.GetParameterCount(), 3);
    data.CreateParameterArray(-1);
    EXPECT_EQ(data.GetParameterCount(), 0);
}
