/*
 * Tests the base64 conversions between raw bytes or files and text. The encoder prepends whatever
 * prefix it is given, and decode64ToFile writes the decoded bytes to a path. A scratch folder
 * holds every file. The round trip encodes a file with a prefix, strips the prefix, decodes into a
 * second file and compares the bytes.
 */
#include "foundation/Base64Conversions.h"
#include "foundation/TestSupport/ScratchPaths.h"
#include "StringText.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Base64ConversionsTest, RawBytesWithPrefix)
{
    const BYTE a[] = {0x61};
    EXPECT_EQ(Bytes(ConvertRawBytesIntoBase64String(a, 1, "data:;base64,")), "data:;base64,YQ==");
    EXPECT_EQ(Bytes(ConvertRawBytesIntoBase64String(reinterpret_cast<const BYTE*>("abc"), 3, "")), "YWJj");
    // With no bytes the result is the prefix alone.
    EXPECT_EQ(Bytes(ConvertRawBytesIntoBase64String(nullptr, 0, "p")), "p");
}

TEST(Base64ConversionsTest, FileToBase64AndBack)
{
    ScratchFolder dir;
    std::string raw(10000, '\0');
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = char(i * 31 + 7);
    dir.Write("in.bin", raw);
    CAtlStringA text;
    EXPECT_EQ(ConvertBinaryFileToBase64String(PathIn(dir, "in.bin"), text, "data:;base64,"), S_OK);
    const std::string all = Bytes(text);
    ASSERT_EQ(all.rfind("data:;base64,", 0), 0u);
    // 13 is the length of "data:;base64,", so body holds only the base64 text.
    const std::string body = all.substr(13);
    EXPECT_EQ(decode64ToFile(PathIn(dir, "out.bin"), body.c_str(), DWORD(body.size())), S_OK);
    EXPECT_EQ(dir.Read("out.bin"), raw);
    EXPECT_EQ(ConvertBinaryFileToBase64String(PathIn(dir, "missing"), text, ""), E_INVALIDARG);
}

// Bad text makes the call fail with E_FAIL and leave no file behind. Empty text still creates an
// empty file. A path inside a folder that doesn't exist gives E_INVALIDARG.
TEST(Base64ConversionsTest, DecodeToFileLeavesNothingOnBadInput)
{
    ScratchFolder dir;
    const std::string bad = std::string(8000, 'A') + "!!!!";
    EXPECT_EQ(decode64ToFile(PathIn(dir, "bad"), bad.c_str(), DWORD(bad.size())), E_FAIL);
    EXPECT_FALSE(dir.Exists("bad"));
    EXPECT_EQ(decode64ToFile(PathIn(dir, "empty"), "", 0), S_OK);
    EXPECT_EQ(dir.Read("empty"), "");
    EXPECT_TRUE(dir.Exists("empty"));
    EXPECT_EQ(decode64ToFile(PathIn(dir, "plus"), "+ YWJj", 6), S_OK);
    EXPECT_EQ(dir.Read("plus"), "abc");
    EXPECT_EQ(decode64ToFile(PathIn(dir, "no/folder/x"), "YWJj", 4), E_INVALIDARG);
}

} // namespace
