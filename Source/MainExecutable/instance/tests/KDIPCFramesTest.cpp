// The single-instance server's wire form: byte layout, the reader over
// arbitrary cuts of the stream, and malformed frames.
#include "instance/KDIPCFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const tagKDIPCREQUEST& request)
{
    // Copies the fixed array into a vector so streams can be joined and single bytes edited.
    const auto bytes = EncodeKDIPCRequest(request);
    return {bytes.begin(), bytes.end()};
}

// Feeds the stream in pieces of the given size; the requests read, and
// whether the stream broke.
struct ReadResult
{
    std::vector<tagKDIPCREQUEST> requests;
    bool malformed = false;
};

ReadResult ReadInPieces(const std::vector<uint8_t>& stream, size_t piece)
{
    ReadResult result;
    CKDIPCRequestReader reader;
    size_t position = 0;
    // Stops at the first Malformed, as the server closes the connection there.
    while (position < stream.size() && !result.malformed) {
        const size_t size = std::min(piece, stream.size() - position);
        size_t offset = 0;
        // Read takes at most up to the end of one request, so a piece that spans two requests
        // needs two calls.
        while (offset < size) {
            size_t used = 0;
            tagKDIPCREQUEST request{};
            const auto read = reader.Read(stream.data() + position + offset, size - offset, &used, &request);
            offset += used;
            // request is filled only on Request; other results leave it at its zero value.
            if (read == CKDIPCRequestReader::eResult::Request)
                result.requests.push_back(request);
            if (read == CKDIPCRequestReader::eResult::Malformed) {
                result.malformed = true;
                break;
            }
        }
        position += size;
    }
    return result;
}

TEST(KDIPCFrames, RequestAndAnswerAreLittleEndian)
{
    // 0x463 is written 63 04 00 00 and -1 as four FF bytes.
    const auto request = EncodeKDIPCRequest({eKDIPCCall::PostMessage, 0x463, -1, 0x01020304});
    const std::vector<uint8_t> expected = {
        'K',  'D',  'I',  'P',  // magic
        3,    0,    0,    0,    // PostMessage
        0x63, 0x04, 0,    0,    // message
        0xFF, 0xFF, 0xFF, 0xFF, // first
        0x04, 0x03, 0x02, 0x01, // second
    };
    EXPECT_EQ(std::vector<uint8_t>(request.begin(), request.end()), expected);

    const auto answer = EncodeKDIPCAnswer(-2);
    // -2 is FFFFFFFE, stored low byte first as FE FF FF FF.
    EXPECT_EQ(std::vector<uint8_t>(answer.begin(), answer.end()), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(DecodeKDIPCAnswer(answer), -2);
    EXPECT_EQ(DecodeKDIPCAnswer(EncodeKDIPCAnswer(9)), 9);
}

TEST(KDIPCFrames, RequestsSurviveEveryCutOfTheStream)
{
    const tagKDIPCREQUEST sent[] = {
        {eKDIPCCall::SendMessage, 0x463, 0, 0},
        {eKDIPCCall::SendMessageTimeout, INT32_MIN, INT32_MAX, -7},
        {eKDIPCCall::PostMessage, 50000, 1, 1},
    };
    std::vector<uint8_t> stream;
    for (const auto& request : sent) {
        const auto bytes = Bytes(request);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    // Piece sizes run from 1 to 60 bytes, so every request is cut at every position and some
    // pieces span two requests.
    for (size_t piece = 1; piece <= stream.size(); ++piece) {
        const ReadResult result = ReadInPieces(stream, piece);
        EXPECT_FALSE(result.malformed) << piece;
        ASSERT_EQ(result.requests.size(), 3u) << piece;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(result.requests[i].call, sent[i].call);
            EXPECT_EQ(result.requests[i].message, sent[i].message);
            EXPECT_EQ(result.requests[i].first, sent[i].first);
            EXPECT_EQ(result.requests[i].second, sent[i].second);
        }
    }
}

TEST(KDIPCFrames, MalformedFrameBreaksTheStreamForGood)
{
    struct Case
    {
        const char* label;
        size_t offset; // the byte changed in the second of two requests
        uint8_t value;
    };
    // Each case corrupts either the magic or the call; byte 7 is the call's most significant byte,
    // so call 1 becomes 0x01000001, which is out of range.
    const Case cases[] = {
        {"wrong magic", 0, 'X'},
        {"call 0", 4, 0},
        {"call 4", 4, 4},
        {"call in a high byte", 7, 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> stream = Bytes({eKDIPCCall::SendMessage, 1, 2, 3});
        std::vector<uint8_t> broken = Bytes({eKDIPCCall::SendMessage, 1, 2, 3});
        broken[c.offset] = c.value;
        stream.insert(stream.end(), broken.begin(), broken.end());
        // A valid request after the broken one must not be read.
        const auto good = Bytes({eKDIPCCall::PostMessage, 4, 5, 6});
        stream.insert(stream.end(), good.begin(), good.end());

        // A single piece holds all three requests, so the reader meets the bad frame in the middle
        // of its input.
        const ReadResult result = ReadInPieces(stream, stream.size());
        EXPECT_TRUE(result.malformed) << c.label;
        // Only the request before the broken one was read.
        EXPECT_EQ(result.requests.size(), 1u) << c.label;
    }
    CKDIPCRequestReader reader;
    // Twenty zero bytes do not carry kKDIPCMagic, so the very first frame is malformed.
    std::vector<uint8_t> junk(kKDIPCRequestSize, 0);
    size_t used = 0;
    tagKDIPCREQUEST request{};
    EXPECT_EQ(reader.Read(junk.data(), junk.size(), &used, &request), CKDIPCRequestReader::eResult::Malformed);
    EXPECT_TRUE(reader.IsBroken());
    const auto valid = Bytes({eKDIPCCall::SendMessage, 1, 2, 3});
    // A well-formed request after the break is still refused, and none of its bytes are consumed.
    EXPECT_EQ(reader.Read(valid.data(), valid.size(), &used, &request), CKDIPCRequestReader::eResult::Malformed);
    EXPECT_EQ(used, 0u);
}

TEST(KDIPCFrames, ReaderTakesNoMoreThanOneRequest)
{
    std::vector<uint8_t> stream = Bytes({eKDIPCCall::SendMessage, 1, 2, 3});
    // Seven filler bytes after the request check that Read stops at the frame boundary.
    stream.resize(stream.size() + 7, 0xAA);
    CKDIPCRequestReader reader;
    size_t used = 0;
    tagKDIPCREQUEST request{};
    // After 3 of 20 bytes the result is NeedMore, with 17 bytes still wanted.
    EXPECT_EQ(reader.Read(stream.data(), 3, &used, &request), CKDIPCRequestReader::eResult::NeedMore);
    EXPECT_EQ(used, 3u);
    EXPECT_EQ(reader.BytesWanted(), kKDIPCRequestSize - 3);
    // Offered 24 bytes, the reader takes only the 17 that finish the frame and leaves the 7 filler
    // bytes.
    EXPECT_EQ(reader.Read(stream.data() + 3, stream.size() - 3, &used, &request),
              CKDIPCRequestReader::eResult::Request);
    EXPECT_EQ(used, kKDIPCRequestSize - 3);
    // After a complete request the reader wants a whole new frame.
    EXPECT_EQ(reader.BytesWanted(), kKDIPCRequestSize);
}

} // namespace
