/*
 * Tests that the Flash header reader gets the frame size in pixels and the background colour from
 * plain (FWS) and zlib-compressed (CWS) movies. Both kinds are built here from one fixed body.
 * Damaged, truncated or missing files give a 0 x 0 size and white 0xFFFFFF instead. LittleEndian32
 * packs the stated length, Body joins the rectangle, tags and padding, and CompressedMovie
 * deflates that body behind a header whose length field can be set freely. The lower-level helpers
 * that decode a raw header buffer and walk its bits are tested directly.
 */
#include "foundation/FlashFileHeader.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// 550 x 400 pixels: n = 15, Xmin 0, Xmax 11000, Ymin 0, Ymax 8000.
const std::string kRect550x400("\x78\x00\x05\x5F\x00\x00\x0F\xA0\x00", 9);
// Frame rate 12, one frame, then SetBackgroundColor 0x33 0x66 0x99 and End.
const std::string kAfterRect("\x00\x0C\x01\x00\x43\x02\x33\x66\x99\x00\x00", 11);

// Lowest byte first: 0x01020304 becomes the bytes 04 03 02 01.
std::string LittleEndian32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = char((v >> (8 * i)) & 0xFF);
    return s;
}

std::string Body()
{
    // 9 rectangle bytes, 11 tag bytes and 40 zero bytes: 60 bytes in all.
    return kRect550x400 + kAfterRect + std::string(40, '\0');
}

std::string PlainMovie()
{
    const std::string body = Body();
    // The stated length also counts the 8-byte signature-and-length header, so a plain movie
    // states 68.
    return "FWS\x06" + LittleEndian32(uint32_t(8 + body.size())) + body;
}

std::string Deflate(const std::string& data)
{
    // compressBound gives a buffer big enough for any input. compress then lowers size to what it
    // wrote, and the string is cut to that.
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                       uLong(data.size())),
              Z_OK);
    out.resize(size);
    return out;
}

std::string CompressedMovie(uint32_t statedLength)
{
    // The stated length is taken as given, so tests can make it too short or far too large for the
    // real body.
    return "CWS\x06" + LittleEndian32(statedLength) + Deflate(Body());
}

class FlashFileHeaderTest : public ::testing::Test
{
protected:
    // Paths inside the scratch folder are handed to the code under test as UTF-16 strings.
    CAtlString Path(const std::string& name) const { return CAtlString(m_folder.U16(name).c_str()); }
    CAtlString Write(const std::string& name, const std::string& bytes) const
    {
        m_folder.Write(name, bytes);
        return Path(name);
    }

    ScratchFolder m_folder;
};

} // namespace

TEST_F(FlashFileHeaderTest, PlainMovieGivesFrameSizeAndBackground)
{
    const CAtlString path = Write("plain.swf", PlainMovie());
    const CSize size = CalculateSizeOfFlashMovie(path);
    EXPECT_EQ(size.cx, 550);
    EXPECT_EQ(size.cy, 400);
    EXPECT_EQ(findBKColorOfFlashMovie(path), 0x996633u);
}

TEST_F(FlashFileHeaderTest, CompressedMovieGivesTheSameAsPlain)
{
    const CAtlString path = Write("packed.swf", CompressedMovie(uint32_t(8 + Body().size())));
    BYTE header[kFlashHeaderSize];
    ASSERT_TRUE(ReadFlashFileHeader(path, header));
    // The signature is left as it was read.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 3), "CWS");
    const CSize size = CalculateSizeOfFlashMovie(path);
    EXPECT_EQ(size.cx, 550);
    EXPECT_EQ(size.cy, 400);
    EXPECT_EQ(findBKColorOfFlashMovie(path), 0x996633u);
}

TEST_F(FlashFileHeaderTest, CompressedMovieMadeByPythonZlib)
{
    // std::system returns nonzero when the shell cannot find python3, and the test is then skipped
    // rather than failed.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    m_folder.Write("body.bin", Body());
    // Python's zlib writes this movie at level 9 with version byte 7, so the reader is checked
    // against a compressed stream made outside this file.
    const std::string cmd =
        "python3 -c \"import sys,zlib,struct; b=open(sys.argv[1],'rb').read(); "
        "open(sys.argv[2],'wb').write(b'CWS\\x07'+struct.pack('<I',8+len(b))+zlib.compress(b,9))\" " +
        m_folder.U8("body.bin") + " " + m_folder.U8("py.swf");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const CSize size = CalculateSizeOfFlashMovie(Path("py.swf"));
    EXPECT_EQ(size.cx, 550);
    EXPECT_EQ(size.cy, 400);
    EXPECT_EQ(findBKColorOfFlashMovie(Path("py.swf")), 0x996633u);
}

TEST_F(FlashFileHeaderTest, HugeStatedLengthNeedsNoHugeBuffer)
{
    // A stated length of 0xFFFFFFFF still yields the width, so the reader must not size its buffer
    // from that field.
    const CAtlString path = Write("huge.swf", CompressedMovie(0xFFFFFFFFu));
    EXPECT_EQ(CalculateSizeOfFlashMovie(path).cx, 550);
}

struct DamagedCase
{
    const char* name;
    std::string bytes;
};

class DamagedMovieTest : public FlashFileHeaderTest, public ::testing::WithParamInterface<DamagedCase>
{};

TEST_P(DamagedMovieTest, GivesZeroSizeAndWhite)
{
    // Every damaged case must give a 0 x 0 size and white, whichever part of the file is broken.
    const CAtlString path = Write("damaged.swf", GetParam().bytes);
    const CSize size = CalculateSizeOfFlashMovie(path);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    EXPECT_EQ(findBKColorOfFlashMovie(path), 0xFFFFFFu);
}

// Each case's name field becomes its test name. A stated length of 20 leaves only 12 bytes after
// the header, too few for the test body. The truncated stream keeps just 6 bytes of compressed
// data after the 8-byte header.
INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedMovieTest,
    ::testing::Values(DamagedCase{"garbageBody", "CWS\x06" + LittleEndian32(100) + std::string(60, '\x5A')},
                      DamagedCase{"truncatedStream", CompressedMovie(200).substr(0, 14)},
                      DamagedCase{"statedLengthTooShort", CompressedMovie(20)}, DamagedCase{"signatureOnly", "CWS"},
                      DamagedCase{"headerWithoutBody", "CWS\x06" + LittleEndian32(100)},
                      DamagedCase{"shortPlainFile", std::string("FWS\x06\x10", 5)}, DamagedCase{"emptyFile", ""}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(FlashFileHeaderTest, MissingFileGivesDefaults)
{
    const CAtlString path = Path("missing.swf");
    BYTE header[kFlashHeaderSize];
    EXPECT_FALSE(ReadFlashFileHeader(path, header));
    EXPECT_EQ(CalculateSizeOfFlashMovie(path).cx, 0);
    EXPECT_EQ(CalculateSizeOfFlashMovie(path).cy, 0);
    EXPECT_EQ(findBKColorOfFlashMovie(path), 0xFFFFFFu);
}

TEST_F(FlashFileHeaderTest, VideoSizeIsFixedEvenForAMissingFile)
{
    // The video size is a fixed 300 x 225, returned even though the file does not exist.
    const CSize size = CalculateSizeOfFLV(Path("missing.flv"));
    EXPECT_EQ(size.cx, 300);
    EXPECT_EQ(size.cy, 225);
}

TEST(FlashHeaderColorTest, ColourIsTakenOnlyWhenItsBytesFitTheHeader)
{
    BYTE header[kFlashHeaderSize] = {};
    header[27] = 0x43;
    header[28] = 0x02;
    header[29] = 0x01;
    header[30] = 0x02;
    header[31] = 0x03;
    // The three colour bytes after the record are read lowest first: 01 02 03 gives 0x030201.
    EXPECT_EQ(FlashHeaderBackgroundColor(header), 0x030201u);

    BYTE late[kFlashHeaderSize] = {};
    late[28] = 0x43;
    late[29] = 0x02;
    late[30] = 0x01;
    late[31] = 0x02;
    // Moved one byte later, the record has no room left for its third colour byte in the header,
    // and white is returned instead.
    EXPECT_EQ(FlashHeaderBackgroundColor(late), 0xFFFFFFu);
}

TEST(FlashHeaderSizeTest, WidestFieldsStayInsideTheHeader)
{
    BYTE header[kFlashHeaderSize];
    std::memset(header, 0xFF, sizeof header);
    // n = 31: Xmax = Ymax = 2^31 - 1 twips.
    const CSize size = FlashHeaderFrameSize(header);
    // Twips are divided by 20 to get pixels, so 11000 x 8000 gives 550 x 400 and 0x7FFFFFFF gives
    // 107374182.
    EXPECT_EQ(size.cx, int(0x7FFFFFFFu / 20));
    EXPECT_EQ(size.cy, int(0x7FFFFFFFu / 20));
}

TEST(GetNextBitTest, WalksBitsMostSignificantFirstAcrossBytes)
{
    const BYTE bytes[] = {0xA0, 0x01};
    int bitNumber = 1;
    int byteIndex = 0;
    // 0xA0 is 10100000 and 0x01 is 00000001, so the sixteen expected bits run high to low across
    // both bytes.
    const int expected[] = {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (int want : expected)
        EXPECT_EQ(GetNextBit(bytes, bitNumber, byteIndex), want);
    // After sixteen bits the bit counter is back at 1 and the byte index has moved past both
    // bytes.
    EXPECT_EQ(bitNumber, 1);
    EXPECT_EQ(byteIndex, 2);
}
