// The LZW codec: a block worked out by hand, round trips that recycle the
// dictionary, stored and refused blocks, damaged blocks, and the answers of
// the compressor.
#include "converter/LZWCodec.h"
#include "converter/LZWDecoder.h"
#include "converter/LZWEncoder.h"

#include "LZWTestData.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace ZRK;
using namespace ZRKTest;

namespace {

// The fields start at values no test expects, so a field the codec never set shows up as a
// mismatch.
struct Decoded
{
    LONG result = -1;
    ULONG length = 0xFFFFFFFF;
    Bytes output;
};

// Decodes from a copy of exactly the input's size into exactly the
// capacity, so that the address checker sees any step outside either.
Decoded Decompress(const Bytes& input, ULONG capacity)
{
    // At least one byte is always allocated, so a real buffer is passed even for empty input or a
    // capacity of zero.
    const std::unique_ptr<BYTE[]> in(new BYTE[input.size() + (input.empty() ? 1 : 0)]);
    std::copy(input.begin(), input.end(), in.get());
    const std::unique_ptr<BYTE[]> out(new BYTE[capacity + (capacity == 0 ? 1 : 0)]);
    Decoded d;
    d.result = decompression(&d.length, out.get(), capacity, in.get(), static_cast<ULONG>(input.size()), 0);
    // The output is copied only on kLZWDone. On any other result it stays empty and just the
    // length is kept.
    if (d.result == kLZWDone)
        d.output.assign(out.get(), out.get() + d.length);
    return d;
}

struct Compressed
{
    LONG result = -1;
    ULONG left = 0xFFFFFFFF;
    Bytes block;
};

Compressed Compress(const Bytes& input, ULONG capacity)
{
    Bytes out(capacity);
    Compressed c;
    ULONG length = 0;
    // The compressor may not report more bytes than the capacity, and the block is cut back to the
    // reported length.
    c.result = compression(&length, &c.left, out.data(), capacity, input.data(), static_cast<ULONG>(input.size()), 0);
    EXPECT_LE(length, capacity);
    out.resize(length);
    c.block = out;
    return c;
}

// The 13-bit codes of ABABABAC by the growth rules: A, B, then AB (256),
// which teaches BA and BAB, AB again, which teaches ABA and ABAB, then A,
// which teaches nothing new (AB + A exists), and C.
const std::vector<int> kHandWorkedCodes = {65, 66, 256, 256, 65, 67};

// The block is a 16-byte header followed by the codes. The header holds four magic bytes, the
// length 8 most significant byte first in bytes 4 to 7, and eight zero bytes. Six 13-bit codes
// take 78 bits, rounded up to three 32-bit words, or 12 bytes, so the block is 28 bytes.
TEST(LZWCodecTest, AHandWorkedBlockDecodesAndTeachesItsPhrases)
{
    const Bytes block = Block(8, kHandWorkedCodes);
    EXPECT_EQ(block, (Bytes{0x02, 0x53, 0x50, 0xA8, 0,    0,    0,    8,    0,    0,    0,    0,    0,    0,
                            0,    0,    0x02, 0x08, 0x10, 0x82, 0x00, 0x10, 0x00, 0x20, 0x81, 0x0C, 0x00, 0x00}));
    auto decoder = std::make_unique<CLZWDecoder>();
    BYTE out[8];
    ULONG length = 0;
    ASSERT_EQ(decoder->Decode(&length, out, 8, block.data(), static_cast<ULONG>(block.size())), kLZWDone);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), "ABABABAC");

    // The decoder keeps its dictionary after decoding: 256 single bytes plus the five phrases
    // learnt give a size of 261.
    const CLZWDictionary& d = decoder->GetDictionary();
    EXPECT_EQ(Phrase(d, 256), "AB");
    EXPECT_EQ(Phrase(d, 257), "BA");
    EXPECT_EQ(Phrase(d, 258), "BAB");
    EXPECT_EQ(Phrase(d, 259), "ABA");
    EXPECT_EQ(Phrase(d, 260), "ABAB");
    EXPECT_EQ(d.GetSize(), 261);
}

TEST(LZWCodecTest, TheEncoderWritesTheHandWorkedCodes)
{
    // D through K are new bytes, so each is written as its own code after the six hand-worked
    // codes, which makes 14 codes. At 13 bits each that is 182 bits, or six words, so the block is
    // 16 + 24 = 40 bytes.
    const Bytes input = FromText("ABABABACDEFGHIJK");
    auto encoder = std::make_unique<CLZWEncoder>();
    Bytes out(64);
    ULONG length = 0;
    ULONG left = 0;
    ASSERT_EQ(encoder->Encode(&length, &left, out.data(), 64, input.data(), 16), kLZWDone);
    out.resize(length);
    // Header, then 6 + 8 codes of 13 bits in whole words.
    EXPECT_EQ(length, 16u + 4 * ((14 * 13 + 31) / 32));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(UnpackCodes(out, 14),
              (std::vector<int>{65, 66, 256, 256, 65, 67, 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K'}));
    EXPECT_EQ(Phrase(encoder->GetDictionary(), 260), "ABAB");
    EXPECT_EQ(Decompress(out, 16).output, input);
}

// The flag fillsTheDictionary marks inputs varied and long enough to take all 8191 codes.
struct RoundTripCase
{
    const char* name;
    Bytes input;
    bool fillsTheDictionary;
};

class LZWRoundTripTest : public testing::TestWithParam<RoundTripCase>
{};

TEST_P(LZWRoundTripTest, DecodesToTheInput)
{
    const Bytes& input = GetParam().input;
    // Room for data that grows: 13 bits for a byte at worst.
    const Compressed c = Compress(input, static_cast<ULONG>(input.size() * 2 + 64));
    ASSERT_EQ(c.result, kLZWDone);
    EXPECT_EQ(c.left, 0u);
    // Decoding into exactly the input's size checks that the block needs no spare room.
    const Decoded d = Decompress(c.block, static_cast<ULONG>(input.size()));
    ASSERT_EQ(d.result, kLZWDone);
    EXPECT_EQ(d.length, input.size());
    EXPECT_TRUE(d.output == input);

    // The block is decoded a second time with a decoder of its own, so its dictionary can be
    // looked at afterwards. A full dictionary holds codes 0 to 8190.
    auto decoder = std::make_unique<CLZWDecoder>();
    Bytes out(input.size());
    ULONG length = 0;
    ASSERT_EQ(decoder->Decode(&length, out.data(), static_cast<ULONG>(out.size()), c.block.data(),
                              static_cast<ULONG>(c.block.size())),
              kLZWDone);
    if (GetParam().fillsTheDictionary) {
        EXPECT_EQ(decoder->GetDictionary().GetSize(), 8191);
    }
}

// Run lengths go 1 to 500 and byte values go 0 to 6, each starting over, until there are at least
// 300000 bytes. The last run may go past that size.
Bytes Runs()
{
    Bytes bytes;
    for (int run = 0; bytes.size() < 300000; ++run)
        bytes.insert(bytes.end(), static_cast<size_t>(run % 500 + 1), static_cast<BYTE>(run % 7));
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Inputs, LZWRoundTripTest,
                         testing::Values(RoundTripCase{"Random", RandomBytes(200000, 7), true},
                                         RoundTripCase{"RepetitiveText", RepetitiveText(400000), true},
                                         RoundTripCase{"LongRunsOfOneByte", Runs(), false},
                                         RoundTripCase{"OneByteRepeated", Bytes(100000, 0xFF), false},
                                         RoundTripCase{"SixteenBytes", FromText("0123456789abcdef"), false},
                                         RoundTripCase{"OneKilobyteOfNoise", RandomBytes(1024, 1), false}),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                             return std::string(info.param.name);
                         });

// 60000 random bytes fill the dictionary, so the encoder has to take back leaves. Decoding only
// gives back the input if the decoder takes back the same codes in the same order.
TEST(LZWCodecTest, RecycledLeavesDecodeTheSameOnBothSides)
{
    const Bytes input = RandomBytes(60000, 11);
    auto encoder = std::make_unique<CLZWEncoder>();
    Bytes block(input.size() * 2);
    ULONG length = 0;
    ULONG left = 0;
    ASSERT_EQ(encoder->Encode(&length, &left, block.data(), static_cast<ULONG>(block.size()), input.data(),
                              static_cast<ULONG>(input.size())),
              kLZWDone);
    block.resize(length);
    // The first phrase learnt was the first two bytes; code 256 now stands
    // for something else, so leaves were recycled.
    EXPECT_EQ(encoder->GetDictionary().GetSize(), 8191);
    EXPECT_NE(Phrase(encoder->GetDictionary(), 256), std::string(input.begin(), input.begin() + 2));
    EXPECT_TRUE(Decompress(block, static_cast<ULONG>(input.size())).output == input);
}

struct BlockCase
{
    const char* name;
    Bytes input;
    ULONG capacity;
    LONG result;
    ULONG length;
    // The flag copied marks cases whose output is also checked against the input byte for byte.
    bool copied; // the output is the input as it stands
};

// The given magic bytes come first, and each later byte holds its own position, so bytes 4 to 7
// are 04 05 06 07 when the magic is four bytes long.
Bytes WithMagic(std::initializer_list<BYTE> magic, size_t size)
{
    Bytes bytes(magic);
    for (size_t i = bytes.size(); i < size; ++i)
        bytes.push_back(static_cast<BYTE>(i));
    return bytes;
}

Bytes Append(Bytes bytes, std::initializer_list<BYTE> more)
{
    bytes.insert(bytes.end(), more);
    return bytes;
}

Bytes WithoutLast(Bytes bytes, size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

// Inputs shorter than the 16-byte header are copied as they stand, even when they begin with the
// magic. StoredBeyondTheCapacity needs 10 bytes but has 9, so it reports kLZWOutputFull with the
// length it needed. RefusedMagic reports the length read from bytes 4 to 7, which is 0x04050607. A
// declared length of 100 with a capacity of 99 fails before any code is read.
const BlockCase kBlockCases[] = {
    {"TenBytesStored", FromText("0123456789"), 10, kLZWDone, 10, true},
    {"FifteenBytesWithTheMagicStored", WithMagic({0x02, 0x53, 0x50, 0xA8}, 15), 15, kLZWDone, 15, true},
    {"OtherMagicStored", WithMagic({0xDE, 0xAD, 0xBE, 0xEF}, 40), 40, kLZWDone, 40, true},
    {"NothingStored", Bytes{}, 0, kLZWDone, 0, true},
    {"StoredBeyondTheCapacity", FromText("0123456789"), 9, kLZWOutputFull, 10, false},
    {"RefusedMagic", WithMagic({0xA8, 0x50, 0x4D, 0xA8}, 24), 100, kLZWRefused, 0x04050607, false},
    // Refused before a code is read, though these codes are damaged too.
    {"LengthBeyondTheCapacity", Append(Block(100, {300}), {1}), 99, kLZWOutputFull, 100, false},
    {"EmptyData", Block(0, {}), 0, kLZWDone, 0, false},
};

class LZWBlockTest : public testing::TestWithParam<BlockCase>
{};

TEST_P(LZWBlockTest, Decompresses)
{
    const BlockCase& c = GetParam();
    const Decoded d = Decompress(c.input, c.capacity);
    EXPECT_EQ(d.result, c.result);
    EXPECT_EQ(d.length, c.length);
    if (c.copied) {
        EXPECT_TRUE(d.output == c.input);
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, LZWBlockTest, testing::ValuesIn(kBlockCases),
                         [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// Damaged blocks: the decoder stops at the end of its input, reports the
// damage and a length of 0.
struct DamagedCase
{
    const char* name;
    Bytes input;
};

// CodeNeverHandedOut uses 8191, one past the last code 8190. NotWholeWords adds one byte to the
// codes, and CutInsideAWord drops two.
const DamagedCase kDamagedCases[] = {
    {"CodesNotWholeWords", Append(Block(8, kHandWorkedCodes), {0})},
    {"CodesCutInsideAWord", WithoutLast(Block(8, kHandWorkedCodes), 2)},
    // The padding yields one more code (0); a tenth byte finds no code.
    {"CodesEndBeforeTheData", Block(10, kHandWorkedCodes)},
    {"HeaderWithoutCodes", Block(5, {})},
    {"CodeNotYetInTheDictionary", Block(8, {256})},
    {"CodeOneBeyondTheDictionary", Block(8, {65, 66, 257})},
    {"CodeNeverHandedOut", Block(8, {8191})},
};

class LZWDamagedTest : public testing::TestWithParam<DamagedCase>
{};

TEST_P(LZWDamagedTest, IsRefusedWithoutReadingPastTheInput)
{
    // A capacity of 64 covers every declared length here, so only the damage can cause the
    // failure.
    const Decoded d = Decompress(GetParam().input, 64);
    EXPECT_EQ(d.result, kLZWDamaged);
    EXPECT_EQ(d.length, 0u);
}

INSTANTIATE_TEST_SUITE_P(Blocks, LZWDamagedTest, testing::ValuesIn(kDamagedCases),
                         [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// Every cut from a whole 16-byte header up to one byte short of the full block must count as
// damaged, while the header still declares 800 bytes.
TEST(LZWCodecTest, EveryCutOfABlockIsRefused)
{
    const Bytes input = RepetitiveText(800);
    const Compressed c = Compress(input, 1000);
    ASSERT_EQ(c.result, kLZWDone);
    for (size_t size = 16; size < c.block.size(); ++size) {
        const Decoded d = Decompress(Bytes(c.block.begin(), c.block.begin() + static_cast<long>(size)), 800);
        EXPECT_EQ(d.result, kLZWDamaged) << size;
    }
}

// Ten bytes with a capacity of 20 come back as they stand with kLZWDone. Thirty bytes with the
// same capacity fill the output with their first 20 bytes, leaving 10.
TEST(LZWCodecTest, ASmallCapacityGetsTheInputAsItStands)
{
    const Bytes input = FromText("0123456789");
    Compressed c = Compress(input, 20);
    EXPECT_EQ(c.result, kLZWDone);
    EXPECT_EQ(c.block, input);
    EXPECT_EQ(c.left, 0u);

    const Bytes longer = RepetitiveText(30);
    c = Compress(longer, 20);
    EXPECT_EQ(c.result, kLZWOutputFull);
    EXPECT_EQ(c.block, Bytes(longer.begin(), longer.begin() + 20));
    EXPECT_EQ(c.left, 10u);
}

// Fifteen bytes cannot hold a 16-byte header, so the input is stored whole even with a capacity of
// 100.
TEST(LZWCodecTest, InputShorterThanTheHeaderIsStored)
{
    const Bytes input = FromText("fifteen bytes!!");
    const Compressed c = Compress(input, 100);
    EXPECT_EQ(c.result, kLZWStoredWhole);
    EXPECT_EQ(c.block, input);
}

// Random bytes do not shrink. At full capacity they are stored whole. With half the capacity the
// first 1000 bytes are stored and 1000 are counted as left.
TEST(LZWCodecTest, InputThatDoesNotShrinkIsStored)
{
    const Bytes input = RandomBytes(2000, 3);
    Compressed c = Compress(input, 2000);
    EXPECT_EQ(c.result, kLZWStoredWhole);
    EXPECT_EQ(c.block, input);
    EXPECT_EQ(c.left, 0u);

    c = Compress(input, 1000);
    EXPECT_EQ(c.result, kLZWStoredCut);
    EXPECT_EQ(c.block, Bytes(input.begin(), input.begin() + 1000));
    EXPECT_EQ(c.left, 1000u);
}

// Only codes in whole 32-bit words after the header are kept. The block plus three bytes is
// smaller than the input it consumed, so the part that was written did compress.
TEST(LZWCodecTest, AFullOutputKeepsTheCodesThatFitAndCountsTheRest)
{
    const Bytes input = RepetitiveText(100000);
    const Compressed c = Compress(input, 400);
    ASSERT_EQ(c.result, kLZWOutputFull);
    EXPECT_LE(c.block.size(), 400u);
    EXPECT_EQ((c.block.size() - 16) % 4, 0u);
    ASSERT_GT(c.left, 0u);
    EXPECT_LT(c.block.size() + 3, input.size() - c.left);

    // The codes written stand for exactly the input consumed.
    Bytes block = c.block;
    const ULONG consumed = static_cast<ULONG>(input.size() - c.left);
    // The header's length field, bytes 4 to 7 with the most significant byte first, is set to the
    // consumed count so that the decoder expects exactly that many bytes.
    block[4] = BYTE(consumed >> 24);
    block[5] = BYTE(consumed >> 16);
    block[6] = BYTE(consumed >> 8);
    block[7] = BYTE(consumed);
    const Decoded d = Decompress(block, consumed);
    ASSERT_EQ(d.result, kLZWDone);
    EXPECT_TRUE(d.output == Bytes(input.begin(), input.begin() + consumed));
}

TEST(LZWCodecTest, TheWrappersAnswerWithLengths)
{
    // compressLZW returns 0 for 1000 bytes of text and for 4096 bytes of noise, and returns a
    // block length for 1024 bytes of text. decompressLZW returns 0 when the capacity is one byte
    // short of the 1024 declared.
    std::vector<char> out(10000);
    const Bytes small = RepetitiveText(1000);
    EXPECT_EQ(compressLZW(out.data(), 10000, reinterpret_cast<const char*>(small.data()), 1000), 0u);

    const Bytes text = RepetitiveText(1024);
    const ULONG length = compressLZW(out.data(), 10000, reinterpret_cast<const char*>(text.data()), 1024);
    ASSERT_GT(length, 16u);
    EXPECT_LT(length, 1024u);
    std::vector<char> back(1024);
    EXPECT_EQ(decompressLZW(back.data(), 1024, out.data(), length), 1024u);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), text.begin()));
    EXPECT_EQ(decompressLZW(back.data(), 1023, out.data(), length), 0u);

    const Bytes noise = RandomBytes(4096, 5);
    EXPECT_EQ(compressLZW(out.data(), 4096, reinterpret_cast<const char*>(noise.data()), 4096), 0u);
}

// Four threads alternate between random and text inputs and run five rounds each. Each thread
// counts its successes only in its own slot of good, and all 20 rounds must succeed.
TEST(LZWCodecTest, ConversionsOnSeveralThreadsDoNotDisturbOneAnother)
{
    std::vector<std::thread> threads;
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &good] {
            const Bytes input = t % 2 ? RandomBytes(20000, static_cast<uint32_t>(t)) : RepetitiveText(40000 + t);
            for (int round = 0; round < 5; ++round) {
                Bytes block(input.size() * 2);
                ULONG length = 0;
                ULONG left = 0;
                if (compression(&length, &left, block.data(), static_cast<ULONG>(block.size()), input.data(),
                                static_cast<ULONG>(input.size()), 0) != kLZWDone)
                    continue;
                Bytes out(input.size());
                ULONG outLength = 0;
                if (decompression(&outLength, out.data(), static_cast<ULONG>(out.size()), block.data(), length, 0) ==
                        kLZWDone &&
                    out == input)
                    ++good[static_cast<size_t>(t)];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(good, std::vector<int>(4, 5));
}

} // namespace
