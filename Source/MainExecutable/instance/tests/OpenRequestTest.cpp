// The wire form of the open request a second start sends to the running
// copy.
#include "instance/OpenRequest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Gives the four bytes of value, most significant first, which is how the request's counts are
// laid out. For example, 2 gives the bytes 0, 0, 0, 2.
std::string BigEndian(uint32_t value)
{
    std::string data;
    for (int shift = 24; shift >= 0; shift -= 8)
        data.push_back(static_cast<char>((value >> shift) & 0xFF));
    return data;
}

TEST(OpenRequest, RoundTripsAbsolutePaths)
{
    // One path holds a space and the other holds bytes above 0x7F, and both must come back
    // unchanged byte for byte.
    const std::vector<std::string> paths{"/home/t/Lesson one.vantrica", "/tmp/\xc3\xa9t\xc3\xa9.vantrica"};
    std::vector<std::string> decoded;
    EXPECT_EQ(DecodeOpenRequest(EncodeOpenRequest(paths), &decoded), eOpenRequest::Complete);
    EXPECT_EQ(decoded, paths);
    // An empty list still encodes to a complete request. Decoding it must replace the two paths
    // left in decoded by the first check.
    EXPECT_EQ(DecodeOpenRequest(EncodeOpenRequest({}), &decoded), eOpenRequest::Complete);
    EXPECT_TRUE(decoded.empty());
}

TEST(OpenRequest, IsTheDocumentedLayout)
{
    // Pins the layout: the magic "VOP1", the path count, then each path's byte length and its
    // bytes. For "/a" that is 4 + 4 + 4 + 2 = 14 bytes.
    EXPECT_EQ(EncodeOpenRequest({"/a"}), std::string("VOP1") + BigEndian(1) + BigEndian(2) + "/a");
}

TEST(OpenRequest, EveryShortPrefixAsksForMore)
{
    const std::string whole = EncodeOpenRequest({"/a/b.vantrica"});
    // Each cut-off request, from zero bytes up to one short of the whole, must be reported as
    // incomplete and not invalid. The output here is null, so the decoder must also accept having
    // no list while answering this.
    for (size_t length = 0; length < whole.size(); length++)
        EXPECT_EQ(DecodeOpenRequest(whole.substr(0, length), nullptr), eOpenRequest::Incomplete) << length;
}

// One refused input. Name becomes the test's suffix through the lambda at the end of the
// instantiation, and data holds the bytes handed to the decoder.
struct tagBADREQUEST
{
    const char* name;
    std::string data;
};

class BadOpenRequest : public testing::TestWithParam<tagBADREQUEST>
{};

TEST_P(BadOpenRequest, IsRefusedWhole)
{
    // The list is seeded so the check below can see that a refused request leaves the caller's
    // list exactly as it was, neither cleared nor partly filled.
    std::vector<std::string> paths{"untouched"};
    EXPECT_EQ(DecodeOpenRequest(GetParam().data, &paths), eOpenRequest::Invalid);
    EXPECT_EQ(paths, std::vector<std::string>{"untouched"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadOpenRequest,
    testing::Values(tagBADREQUEST{"WrongMagic", "XOP1" + BigEndian(0)},
                    tagBADREQUEST{"TooManyPaths", "VOP1" + BigEndian(kOpenRequestMaxPaths + 1)},
                    tagBADREQUEST{"EmptyPath", "VOP1" + BigEndian(1) + BigEndian(0)},
                    tagBADREQUEST{"LongPath", "VOP1" + BigEndian(1) + BigEndian(kOpenRequestMaxPathBytes + 1)},
                    tagBADREQUEST{"RelativePath", "VOP1" + BigEndian(1) + BigEndian(3) + "a/b"},
                    // Qt counted ":x" as absolute (a resource path); no file
                    // on disk is named by it.
                    tagBADREQUEST{"ResourcePath", "VOP1" + BigEndian(1) + BigEndian(3) + ":/b"},
                    tagBADREQUEST{"NulInPath", "VOP1" + BigEndian(1) + BigEndian(3) + std::string("/a\0", 3)},
                    tagBADREQUEST{"NotUtf8", "VOP1" + BigEndian(1) + BigEndian(3) + "/\xff\xfe"},
                    tagBADREQUEST{"Surrogate", "VOP1" + BigEndian(1) + BigEndian(4) + "/\xed\xa0\x80"},
                    tagBADREQUEST{"TrailingBytes", "VOP1" + BigEndian(0) + "x"}),
    [](const testing::TestParamInfo<tagBADREQUEST>& info) { return info.param.name; });

} // namespace
