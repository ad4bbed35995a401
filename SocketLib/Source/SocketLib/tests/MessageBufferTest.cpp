/*
 * These tests pin down the wire format: a 4-byte little-endian length, then a body made of a
 * 4-byte message id, a kind byte (1 for one-way, 2 for blocking requests), a 4-byte blocking id
 * for requests, and the content. The frames are compared byte for byte with the Python fake
 * service's codec. CMessageBufferReader is driven over a connected socket pair, one byte at a
 * time, over a closed peer and with large or oversized lengths, while an allocation probe watches
 * what it reserves. CMessageBufferWriter is run against real buffers and against CThrottledSocket,
 * which takes at most a set number of bytes per write and refuses some writes. This shows that
 * queued frames leave whole, in order, and within MAX_WRITE_SPAN bytes and MAX_WRITE_PIECES pieces
 * per write.
 */
#include "SocketLib/MessageBuffer.h"
#include "SocketLib/Exceptions.h"
#include "SocketLib/Messages.h"
#include "SocketLib/TextConversion.h"

#include "AllocationProbe.h"
#include "SocketLib/TestSupport/SocketLibTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <vector>

using SocketLibTest::CAdoptedSocket;
using SocketLibTest::FrameOf;
using SocketLibTest::SerializedBody;
using SocketLibTest::ToHex;

namespace {
std::string FrameHex(MessageIntf* message)
{
    // Serializes the message, adds the length prefix with FrameOf and returns lowercase hex, for
    // example "2a000000" for id 42.
    const std::string frame = FrameOf(SerializedBody(message));
    return ToHex(frame.data(), frame.size());
}

std::string BlockingIdHex(uint32_t id)
{
    // The id's bytes lowest first, as the frame carries them; for example 0x0D gives "0d000000".
    unsigned char bytes[4] = {static_cast<unsigned char>(id), static_cast<unsigned char>(id >> 8),
                              static_cast<unsigned char>(id >> 16), static_cast<unsigned char>(id >> 24)};
    return ToHex(bytes, 4);
}

class SocketPairTest : public ::testing::Test
{
protected:
    // Only the near end is made non-blocking, so Process on it returns PROCESS_WOULD_BLOCK instead
    // of waiting. The test's own sends and receives use the far end.
    void SetUp() override
    {
        int a = -1, b = -1;
        ASSERT_TRUE(SocketLibTest::MakeSocketPair(&a, &b));
        m_near = std::make_unique<CAdoptedSocket>(a);
        m_far = std::make_unique<CAdoptedSocket>(b);
        ASSERT_TRUE(m_near->SetNonBlockingMode());
    }

    void SendFar(const std::vector<unsigned char>& bytes)
    {
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
        // SIGPIPE.
        ASSERT_EQ(send(m_far->GetDescriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }

    std::unique_ptr<CAdoptedSocket> m_near;
    std::unique_ptr<CAdoptedSocket> m_far;
};

std::vector<unsigned char> Frame(const std::vector<unsigned char>& body)
{
    // Prepends the body's size, lowest byte first; a 7-byte body gets 07 00 00 00.
    uint32_t n = static_cast<uint32_t>(body.size());
    std::vector<unsigned char> frame = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                        static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}
} // namespace

TEST(FrameLayoutTest, RegistrationMessageIsThirteenBytes)
{
    MessagePtr message;
    CRegistrationMessage::Create(&message, 7);
    // Body: 4 bytes of id (1), 1 kind byte and 4 bytes for the integer 7, so 9 bytes; the length
    // prefix makes 13.
    EXPECT_EQ(message->GetMessageSize(), 9u);
    EXPECT_EQ(FrameHex(message), "09000000"
                                 "01000000"
                                 "01"
                                 "07000000");
}

TEST(FrameLayoutTest, EmptyOneWayMessageIsNineBytes)
{
    MessagePtr message;
    CEmptyMessage::Create(&message, 42);
    // With no content the body is only the id and the kind byte: 5 bytes.
    EXPECT_EQ(FrameHex(message), "05000000"
                                 "2a000000"
                                 "01");
}

TEST(FrameLayoutTest, EmptyBlockingRequestIsThirteenBytes)
{
    MessagePtr message;
    CEmptyRequestMessage::Create(&message, 12, 13);
    auto* request = dynamic_cast<CBlockingRequestMessageBase*>(message.get());
    ASSERT_NE(request, nullptr);
    // The blocking id follows kind 02, and zero is never handed out.
    EXPECT_NE(request->GetBlockingID(), 0u);
    EXPECT_EQ(FrameHex(message), "09000000"
                                 "0c000000"
                                 "02" +
                                     BlockingIdHex(request->GetBlockingID()));
}

TEST(FrameLayoutTest, OutstandingRequestsNeverShareABlockingId)
{
    MessagePtr a, b;
    // Two requests created one after the other, with the same ids, must still differ in blocking
    // id.
    CEmptyRequestMessage::Create(&a, 12, 13);
    CEmptyRequestMessage::Create(&b, 12, 13);
    EXPECT_NE(dynamic_cast<CBlockingRequestMessageBase*>(a.get())->GetBlockingID(),
              dynamic_cast<CBlockingRequestMessageBase*>(b.get())->GetBlockingID());
}

// The fake service's codec is a second implementation of the layout.
TEST(FrameLayoutTest, FramesMatchTheFakeServiceCodec)
{
    if (SocketLibTest::FindPython().empty())
        GTEST_SKIP() << "python3 not found: the fake board service cannot run";
    MessagePtr registration, empty, request, text, mixed, tool;
    CRegistrationMessage::Create(&registration, 7);
    CEmptyMessage::Create(&empty, 42);
    CEmptyRequestMessage::Create(&request, 12, 13);
    // UTF-16 text with a two-byte and a four-byte UTF-8 character; the codec argument below is the
    // same text in UTF-8.
    C1i1StringMessage::Create(&text, 9, -3, u"h\u00E9\U0001F600");
    // A null string is expected to encode like the empty string "s:".
    C2i1bStringMessage::Create(&mixed, 10, 1, 2, 3, true, nullptr);
    // 0xFFFFFFF0u is 4294967280, the value passed to the codec as ul.
    CToolMessage::Create(&tool, 11, 4, 5, 0xFFFFFFF0u, 1.5f, 6, -2.25f, 7);
    uint32_t blocking = dynamic_cast<CBlockingRequestMessageBase*>(request.get())->GetBlockingID();

    struct Case
    {
        MessageIntf* message;
        std::vector<std::string> arguments;
    } cases[] = {
        {registration, {"encode", "--id", "1", "--kind", "1", "i:7"}},
        {empty, {"encode", "--id", "42", "--kind", "1"}},
        {request, {"encode", "--id", "12", "--kind", "2", "--blocking", std::to_string(blocking)}},
        {text, {"encode", "--id", "9", "--kind", "1", "i:-3", "s:h\xC3\xA9\xF0\x9F\x98\x80"}},
        {mixed, {"encode", "--id", "10", "--kind", "1", "i:1", "i:2", "i:3", "b:1", "s:"}},
        {tool,
         {"encode", "--id", "11", "--kind", "1", "i:4", "i:5", "ul:4294967280", "f:1.5", "ul:6", "f:-2.25", "i:7"}},
    };
    std::vector<std::vector<std::string>> commands;
    for (const Case& c : cases)
        commands.push_back(c.arguments);
    // The last command decodes the request's own frame back; its line shows the id, the kind, the
    // blocking id and empty content.
    commands.push_back({"decode", FrameHex(request)});
    std::vector<std::string> lines = SocketLibTest::RunCodecBatch(commands);
    ASSERT_EQ(lines.size(), commands.size());
    // Line i answers case i; arguments[2] is the message id, which names the failing case.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FrameHex(cases[i].message), lines[i]) << cases[i].arguments[2];
    EXPECT_EQ(lines.back(), "id=12 kind=2 blocking=" + std::to_string(blocking) + " content=");
}

namespace {
// The record the fake service builds from a spec: the fields it names, and
// the others counted up from value 1 as its encoder does.
tagKDSDK_BOARD_SETTINGS FakeServiceRecord(int32_t v1, int32_t v4, int32_t gx, int32_t gy, const char16_t* name)
{
    // r{} zeroes every field the spec leaves unset, including grid entries beyond GridEntryCount.
    tagKDSDK_BOARD_SETTINGS r{};
    r.value1 = v1;
    r.value2 = -4;
    r.value3 = 200;
    r.value4 = v4;
    r.flag5 = 1;
    r.gridCountX = gx;
    r.gridCountY = gy;
    for (int i = 0; i < CBoardSettingsSerializer::GridEntryCount(r); ++i)
        for (int k = 0; k < 4; ++k)
            r.grid[i][k] = i + k;
    // With v1 = 3: values9 is 3 to 6, values11 is 13 to 30, values13 is 33 to 35 and flags14 is
    // 1,0,1,0.
    for (int k = 0; k < 4; ++k)
        r.values9[k] = v1 + k;
    // The copy is bounded by NAME_UNITS, so a longer name is cut off rather than overrunning the
    // field.
    StringNCopyW(r.name, name, tagKDSDK_BOARD_SETTINGS::NAME_UNITS);
    for (int k = 0; k < 18; ++k)
        r.values11[k] = v1 + 10 + k;
    r.flag12 = 1;
    for (int k = 0; k < 3; ++k)
        r.values13[k] = v1 + 30 + k;
    for (int k = 0; k < 4; ++k)
        r.flags14[k] = (v1 + k) & 1;
    r.value15 = -7;
    r.flag16 = 1;
    return r;
}
} // namespace

TEST(FrameLayoutTest, BoardSettingsMatchTheFakeServiceCodec)
{
    if (SocketLibTest::FindPython().empty())
        GTEST_SKIP() << "python3 not found: the fake board service cannot run";
    BoardSettingsList boards = {FakeServiceRecord(3, 0, 2, 3, u"Left board"),
                                FakeServiceRecord(8, 2, 9, 10, u"Zw\u00E9ite \U0001F600")};
    MessagePtr report, empty;
    CBoardSettingsMessage::Create(&report, 15, &boards);
    // A null list is expected to encode like an empty list, "boards:".
    CBoardSettingsMessage::Create(&empty, 15, nullptr);
    // The fields both records share, added to each record's spec below.
    const std::string common = "v2=-4,v3=200,f5=1,f12=1,v15=-7,f16=1,";
    std::vector<std::string> lines = SocketLibTest::RunCodecBatch({
        {"encode", "--id", "15", "--kind", "1",
         "boards:v1=3,v4=0,gx=2,gy=3," + common + "name=Left board;v1=8,v4=2,gx=9,gy=10," + common +
             "name=Zw\xC3\xA9ite \xF0\x9F\x98\x80"},
        {"encode", "--id", "15", "--kind", "1", "boards:"},
    });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], FrameHex(report));
    EXPECT_EQ(lines[1], FrameHex(empty));
}

TEST(MessageUtilsTest, DecodersReadHeaderOrGiveZero)
{
    MessagePtr request, response, oneWay;
    CEmptyRequestMessage::Create(&request, 20, 21);
    CEmptyResponseMessage::Create(&response, 21, 0xABCD);
    CIntMessage::Create(&oneWay, 22, 5);
    COrvelPointer<MessageBufferIntf> requestBody, responseBody, oneWayBody, shortBody, emptyBody;
    request->Serialize(&requestBody);
    response->Serialize(&responseBody);
    oneWay->Serialize(&oneWayBody);
    CMessageBuffer::Create(&shortBody, 8, nullptr);
    // The lambda yields the writable storage of the new 8-byte buffer for memcpy.
    std::memcpy(
        [&] {
            char* d;
            shortBody->GetInternalBuffer(&d, nullptr);
            return d;
        }(),
        "\x15\0\0\0\x03\x01\x02\x03", 8);
    CMessageBuffer::Create(&emptyBody, 0, nullptr);

    // DecodeBlockingID reads an id only from the response frame: the request, with its own nonzero
    // blocking id, and the one-way message both give 0.
    EXPECT_EQ(CMessageUtils::DecodeMessageID(requestBody), 20);
    EXPECT_EQ(CMessageUtils::DecodeBlockingID(requestBody), 0u);
    EXPECT_EQ(CMessageUtils::DecodeMessageID(responseBody), 21);
    EXPECT_EQ(CMessageUtils::DecodeBlockingID(responseBody), 0xABCDu);
    EXPECT_EQ(CMessageUtils::DecodeBlockingID(oneWayBody), 0u);
    // Id 0x15, kind 3, then three bytes, too few for a blocking id, so the id decodes and the
    // blocking id gives 0.
    EXPECT_EQ(CMessageUtils::DecodeMessageID(shortBody), 0x15);
    EXPECT_EQ(CMessageUtils::DecodeBlockingID(shortBody), 0u);
    // Empty and null bodies give id 0 instead of reading past the end.
    EXPECT_EQ(CMessageUtils::DecodeMessageID(emptyBody), 0);
    EXPECT_EQ(CMessageUtils::DecodeMessageID(nullptr), 0);
}

TEST_F(SocketPairTest, ReaderFedOneByteAtATimeCompletesEachFrameOnce)
{
    COrvelPointer<MessageBufferProcessorIntf> reader;
    CMessageBufferReader::Create(&reader);
    // Bodies of 7, 0 and 5 bytes; the empty one checks that a frame ending right after its length
    // is still reported.
    std::vector<std::vector<unsigned char>> bodies = {{1, 0, 0, 0, 1, 7, 7}, {}, {9, 0, 0, 0, 1}};
    std::vector<unsigned char> stream;
    for (const auto& body : bodies) {
        auto frame = Frame(body);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    std::vector<std::vector<unsigned char>> completed;
    for (unsigned char byte : stream) {
        SendFar({byte});
        // Each byte is processed until the reader would block; after every completed body, Reset
        // starts the next frame.
        while (reader->Process(m_near.get()) == MessageBufferProcessorIntf::PROCESS_CONTINUE) {
            if (reader->HasMessageBeenProcessed()) {
                COrvelPointer<MessageBufferIntf> body;
                reader->GetMessageBuffer(&body);
                char* data = nullptr;
                uint32_t size = 0;
                body->GetInternalBuffer(&data, &size);
                completed.emplace_back(data, data + size);
                reader->Reset();
            }
        }
    }
    EXPECT_EQ(completed, bodies);
}

TEST_F(SocketPairTest, ZeroLengthFrameIsCompleteAfterItsLength)
{
    COrvelPointer<MessageBufferProcessorIntf> reader;
    CMessageBufferReader::Create(&reader);
    SendFar({0, 0, 0, 0});
    // A zero length completes the frame once the four length bytes are read, with a body of size
    // 0.
    EXPECT_EQ(reader->Process(m_near.get()), MessageBufferProcessorIntf::PROCESS_CONTINUE);
    EXPECT_TRUE(reader->HasMessageBeenProcessed());
    COrvelPointer<MessageBufferIntf> body;
    reader->GetMessageBuffer(&body);
    ASSERT_NE(body.get(), nullptr);
    EXPECT_EQ(body->GetBufferSize(), 0u);
    EXPECT_EQ(CMessageUtils::DecodeMessageID(body), 0);
}

TEST_F(SocketPairTest, ReaderWithNothingToReadWouldBlock)
{
    COrvelPointer<MessageBufferProcessorIntf> reader;
    CMessageBufferReader::Create(&reader);
    EXPECT_EQ(reader->Process(m_near.get()), MessageBufferProcessorIntf::PROCESS_WOULD_BLOCK);
}

TEST_F(SocketPairTest, PeerClosingMidFrameRaisesLibraryException)
{
    COrvelPointer<MessageBufferProcessorIntf> reader;
    CMessageBufferReader::Create(&reader);
    // The length says 10 bytes but only 3 follow before the peer closes.
    SendFar({10, 0, 0, 0, 1, 2, 3});
    m_far.reset();
    bool thrown = false;
    try {
        while (reader->Process(m_near.get()) == MessageBufferProcessorIntf::PROCESS_CONTINUE) {
        }
    } catch (CSocketLibException& error) {
        thrown = true;
        // A peer closing mid-frame gives the default code, and no partial body is reported.
        EXPECT_EQ(error.GetErrorCode(), CExceptionBase::DEFAULT_ERROR_CODE);
    }
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(reader->HasMessageBeenProcessed());
}

TEST_F(SocketPairTest, HugeLengthEndsTheFrameWithoutAllocating)
{
    COrvelPointer<MessageBufferProcessorIntf> reader;
    CMessageBufferReader::Create(&reader);
    // A length of 0xFFFFFFFF is above the accepted maximum.
    SendFar({0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3});
    size_t largest = 0;
    bool thrown = false;
    {
        SocketLibTest::CAllocationProbe probe;
        try {
            reader->Process(m_near.get());
        } catch (CSocketLibException& error) {
            thrown = true;
            EXPECT_EQ(error.GetErrorCode(), SOCKETLIB_ERROR_FRAME_TOO_LARGE);
        }
        largest = probe.LargestRequest();
    }
    EXPECT_TRUE(thrown);
    // The length is refused with SOCKETLIB_ERROR_FRAME_TOO_LARGE before anything near its size is
    // allocated; no request reached 1 MiB.
    EXPECT_LT(largest, 1024u * 1024u);
}

TEST_F(SocketPairTest, DeclaredLengthIsNotAllocatedBeforeItsBytesArrive)
{
    // A peer that announces the largest accepted frame and sends only a few
    // bytes of it holds the reader to the little it sent.
    COrvelPointer<MessageBufferProcessorIntf> reader;
    CMessageBufferReader::Create(&reader);
    const uint32_t n = CMessageBufferReader::MAX_FRAME_BODY_SIZE;
    SendFar({static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n >> 16),
             static_cast<unsigned char>(n >> 24), 1, 2, 3});
    size_t largest = 0;
    {
        SocketLibTest::CAllocationProbe probe;
        // The loop stops at would-block, since the rest of the body never comes.
        while (reader->Process(m_near.get()) == MessageBufferProcessorIntf::PROCESS_CONTINUE) {
        }
        largest = probe.LargestRequest();
    }
    EXPECT_FALSE(reader->HasMessageBeenProcessed());
    COrvelPointer<MessageBufferIntf> body;
    reader->GetMessageBuffer(&body);
    EXPECT_EQ(body.get(), nullptr);
    // Storage grows only with the bytes that arrived, so the largest request stays at most
    // INITIAL_BODY_CAPACITY.
    EXPECT_LE(largest, size_t(CMessageBufferReader::INITIAL_BODY_CAPACITY));
}

TEST_F(SocketPairTest, BodyLargerThanTheFirstStorageArrivesWhole)
{
    // Several times the first storage, fed in pieces, so that the storage
    // grows while bytes are pending and the result holds every byte once.
    const uint32_t size = 5 * CMessageBufferReader::INITIAL_BODY_CAPACITY + 123;
    std::vector<unsigned char> stream(4 + size);
    for (int i = 0; i < 4; ++i)
        stream[i] = static_cast<unsigned char>(size >> (8 * i));
    for (uint32_t i = 0; i < size; ++i)
        stream[4 + i] = static_cast<unsigned char>(i % 251);
    const std::vector<unsigned char> expected(stream.begin() + 4, stream.end());

    COrvelPointer<MessageBufferProcessorIntf> reader;
    CMessageBufferReader::Create(&reader);
    const size_t piece = 20000;
    for (size_t sent = 0; sent < stream.size(); sent += piece) {
        SendFar(std::vector<unsigned char>(stream.begin() + static_cast<std::ptrdiff_t>(sent),
                                           stream.begin() +
                                               static_cast<std::ptrdiff_t>(std::min(stream.size(), sent + piece))));
        // Stops at would-block, waiting for the next piece, or once the body is complete.
        while (reader->Process(m_near.get()) == MessageBufferProcessorIntf::PROCESS_CONTINUE &&
               !reader->HasMessageBeenProcessed()) {
        }
    }
    ASSERT_TRUE(reader->HasMessageBeenProcessed());
    COrvelPointer<MessageBufferIntf> body;
    reader->GetMessageBuffer(&body);
    ASSERT_NE(body.get(), nullptr);
    char* data = nullptr;
    uint32_t got = 0;
    body->GetInternalBuffer(&data, &got);
    ASSERT_EQ(got, size);
    EXPECT_EQ(std::memcmp(data, expected.data(), size), 0);
}

TEST_F(SocketPairTest, LargeBodyWrittenInPiecesResumesAfterWouldBlock)
{
    int small = 4096;
    // With 4096-byte buffers, a 300000-byte frame cannot leave in one write, so the writer must
    // hit would-block and resume.
    setsockopt(m_near->GetDescriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    setsockopt(m_far->GetDescriptor(), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));

    const uint32_t size = 300000;
    COrvelPointer<MessageBufferIntf> body;
    CMessageBuffer::Create(&body, size, nullptr);
    char* data = nullptr;
    body->GetInternalBuffer(&data, nullptr);
    for (uint32_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(i % 251);

    COrvelPointer<MessageBufferProcessorIntf> writer;
    CMessageBufferWriter::Create(&writer);
    writer->SetMessageBuffer(body);

    std::vector<unsigned char> received;
    int wouldBlock = 0;
    for (int round = 0; round < 100000 && !writer->HasMessageBeenProcessed(); ++round) {
        int status = writer->Process(m_near.get());
        if (status == MessageBufferProcessorIntf::PROCESS_WOULD_BLOCK) {
            ++wouldBlock;
            // While output is held up the socket waits for writability.
            EXPECT_NE(m_near->GetSocketEvent()->GetNativeEvent()->interest & POLLOUT, 0u);
            unsigned char chunk[8192];
            // Draining up to 8192 bytes from the far end makes room for the writer's next attempt.
            ssize_t n = recv(m_far->GetDescriptor(), chunk, sizeof(chunk), 0);
            if (n > 0)
                received.insert(received.end(), chunk, chunk + n);
        }
    }
    ASSERT_TRUE(writer->HasMessageBeenProcessed());
    EXPECT_GT(wouldBlock, 0);
    while (received.size() < size + 4) {
        unsigned char chunk[8192];
        ssize_t n = recv(m_far->GetDescriptor(), chunk, sizeof(chunk), 0);
        ASSERT_GT(n, 0);
        received.insert(received.end(), chunk, chunk + n);
    }
    ASSERT_EQ(received.size(), size + 4);
    // 300000 is 0x000493E0, so its length prefix is e0 93 04 00.
    EXPECT_EQ(ToHex(received.data(), 4), "e0930400");
    EXPECT_EQ(std::memcmp(received.data() + 4, data, size), 0);
}

TEST_F(SocketPairTest, WriterWithEmptyBufferSendsNothing)
{
    COrvelPointer<MessageBufferProcessorIntf> writer;
    CMessageBufferWriter::Create(&writer);
    // A new writer with nothing set counts as done.
    EXPECT_TRUE(writer->HasMessageBeenProcessed());
    COrvelPointer<MessageBufferIntf> empty;
    CMessageBuffer::Create(&empty, 0, nullptr);
    writer->SetMessageBuffer(empty);
    // An empty body sends nothing, not even a length, so recv finds no byte and returns -1.
    EXPECT_TRUE(writer->HasMessageBeenProcessed());
    EXPECT_EQ(writer->Process(m_near.get()), MessageBufferProcessorIntf::PROCESS_CONTINUE);
    char byte;
    EXPECT_EQ(recv(m_far->GetDescriptor(), &byte, 1, MSG_DONTWAIT), -1);
}

TEST_F(SocketPairTest, WriterToClosedPeerRaisesSystemException)
{
    COrvelPointer<MessageBufferIntf> body;
    CMessageBuffer::Create(&body, 16, nullptr);
    // The lambda yields the buffer's storage, which is filled with 16 bytes of 1.
    std::memset(
        [&] {
            char* d;
            body->GetInternalBuffer(&d, nullptr);
            return d;
        }(),
        1, 16);
    COrvelPointer<MessageBufferProcessorIntf> writer;
    CMessageBufferWriter::Create(&writer);
    writer->SetMessageBuffer(body);
    m_far.reset();
    // No SIGPIPE: the write reports EPIPE as a system error.
    EXPECT_THROW(writer->Process(m_near.get()), CSystemException);
}

namespace {
// A socket that takes at most `limit` bytes per write and refuses every
// `blockEvery`-th write as full (0: never), recording what it took and what
// each write was offered.
class CThrottledSocket : public CSocketBase
{
public:
    CThrottledSocket(size_t limit, int blockEvery) : m_limit(limit), m_blockEvery(blockEvery) {}

    // Counts each call and records the bytes and pieces offered. Every blockEvery-th call fails
    // with EAGAIN and takes nothing. Otherwise it takes min(offered, limit) bytes from the pieces
    // in order: with limit 3 and pieces of 4 and 5 bytes, 3 bytes of the first.
    int WriteGathered(const iovec* pieces, int count) override
    {
        ++m_writes;
        size_t offered = 0;
        for (int i = 0; i < count; ++i)
            offered += pieces[i].iov_len;
        m_largestOffer = std::max(m_largestOffer, offered);
        m_mostPieces = std::max(m_mostPieces, count);
        if (m_blockEvery > 0 && m_writes % m_blockEvery == 0) {
            errno = EAGAIN;
            return -1;
        }
        size_t left = std::min(offered, m_limit);
        const size_t taken = left;
        for (int i = 0; i < count && left > 0; ++i) {
            const size_t n = std::min(left, pieces[i].iov_len);
            m_taken.append(static_cast<const char*>(pieces[i].iov_base), n);
            left -= n;
        }
        return static_cast<int>(taken);
    }

    // Public, so the tests can compare what was taken and check the per-write limits.
    std::string m_taken;
    int m_writes = 0;
    size_t m_largestOffer = 0;
    int m_mostPieces = 0;

private:
    size_t m_limit;
    int m_blockEvery;
};

// An empty string gives null data and size 0.
COrvelPointer<MessageBufferIntf> Body(const std::string& bytes)
{
    COrvelPointer<MessageBufferIntf> body;
    char* data = bytes.empty() ? nullptr : new char[bytes.size()];
    if (data)
        std::memcpy(data, bytes.data(), bytes.size());
    CMessageBuffer::Create(&body, static_cast<uint32_t>(bytes.size()), data);
    return body;
}

// Bodies of many sizes, empty ones among them, with or without a few longer
// than one write may carry, and their wire bytes (an empty body sends
// nothing).
struct FrameRun
{
    std::vector<std::string> bodies;
    std::string wire;
};

FrameRun MixedFrames(bool withLong)
{
    FrameRun run;
    for (int i = 0; i < 300; ++i) {
        // With long bodies, i = 7, 57, ... 257 get 70000 bytes each. Otherwise every i with i % 9
        // == 4 is empty, and the rest have 5 to 27 bytes. For example, i = 157 is 70000 bytes with
        // long bodies and empty without.
        const size_t size = (withLong && i % 50 == 7) ? 70000 : (i % 9 == 4 ? 0 : 5 + i % 23);
        std::string body(size, '\0');
        for (size_t b = 0; b < size; ++b)
            body[b] = static_cast<char>((i * 31 + b) % 251);
        run.bodies.push_back(body);
        if (!body.empty())
            run.wire += FrameOf(body);
    }
    return run;
}

struct ThrottleCase
{
    size_t limit;
    int blockEvery;
    bool withLong;
    // Every other group of frames joins as bytes that are frames already,
    // as the I/O thread hands them over.
    bool someFramed = false;
};

class WriterThrottleTest : public ::testing::TestWithParam<ThrottleCase>
{};
} // namespace

TEST_P(WriterThrottleTest, QueuedFramesLeaveWholeAndInOrderWhateverTheSocketTakes)
{
    const FrameRun run = MixedFrames(GetParam().withLong);
    CThrottledSocket socket(GetParam().limit, GetParam().blockEvery);
    COrvelPointer<CMessageBufferWriter> writer;
    CMessageBufferWriter::Create(&writer);
    size_t next = 0;
    // Frames keep joining while earlier ones are partly written.
    for (int round = 0; round < 1000000 && !(next == run.bodies.size() && writer->HasMessageBeenProcessed()); ++round) {
        // On odd rounds the next three bodies join as one run of already-framed bytes, in which
        // empty bodies add nothing.
        if (GetParam().someFramed && round % 2 == 1) {
            std::string frames;
            for (int i = 0; i < 3 && next < run.bodies.size(); ++i) {
                const std::string& body = run.bodies[next++];
                if (!body.empty())
                    frames += FrameOf(body);
            }
            writer->AppendFrames(frames.data(), frames.size());
        } else {
            for (int i = 0; i < 3 && next < run.bodies.size(); ++i)
                writer->AppendMessageBuffer(Body(run.bodies[next++]));
        }
        writer->Process(&socket);
    }
    ASSERT_TRUE(writer->HasMessageBeenProcessed());
    // The size is checked first, so a mismatch fails with a short message instead of dumping two
    // long strings.
    ASSERT_EQ(socket.m_taken.size(), run.wire.size());
    EXPECT_TRUE(socket.m_taken == run.wire);
    EXPECT_LE(socket.m_largestOffer, CMessageBufferWriter::MAX_WRITE_SPAN);
    EXPECT_LE(socket.m_mostPieces, CMessageBufferWriter::MAX_WRITE_PIECES);
}

// The cases include a write limit of 1 byte, refusals on every 2nd or 3rd write, limits that split
// bodies unevenly, and a limit above any offer, each with or without long bodies and pre-framed
// runs.
INSTANTIATE_TEST_SUITE_P(Limits, WriterThrottleTest,
                         ::testing::Values(ThrottleCase{1, 0, false}, ThrottleCase{3, 2, false},
                                           ThrottleCase{4, 0, false}, ThrottleCase{17, 3, false},
                                           ThrottleCase{4099, 0, true}, ThrottleCase{1u << 20, 0, true},
                                           ThrottleCase{1u << 20, 2, true}, ThrottleCase{1, 0, false, true},
                                           ThrottleCase{17, 3, true, true}, ThrottleCase{1u << 20, 2, true, true}));

TEST(WriterTest, FramedBytesGoOutInPiecesNoLargerThanOneWrite)
{
    CThrottledSocket socket(SIZE_MAX, 0);
    COrvelPointer<CMessageBufferWriter> writer;
    CMessageBufferWriter::Create(&writer);
    // Thousands of small frames, more bytes than one write is offered, as
    // one run: fewer writes than frames, none above the limit.
    std::string wire;
    // 6000 frames of 13 bytes each, 78000 bytes in one run, between two separate frames.
    for (int i = 0; i < 6000; ++i)
        wire += FrameOf(std::string(9, static_cast<char>(i)));
    writer->AppendMessageBuffer(Body("before"));
    writer->AppendFrames(wire.data(), wire.size());
    writer->AppendMessageBuffer(Body("after"));
    while (!writer->HasMessageBeenProcessed())
        ASSERT_EQ(writer->Process(&socket), MessageBufferProcessorIntf::PROCESS_CONTINUE);
    EXPECT_TRUE(socket.m_taken == FrameOf("before") + wire + FrameOf("after"));
    EXPECT_EQ(socket.m_largestOffer, CMessageBufferWriter::MAX_WRITE_SPAN);
    // At most 3 writes, and the largest offer equals MAX_WRITE_SPAN: the run was split at that
    // span, not sent frame by frame.
    EXPECT_LE(socket.m_writes, 3);
    // Nothing, or no frames at all, queues nothing.
    writer->AppendFrames(nullptr, 10);
    writer->AppendFrames(wire.data(), 0);
    EXPECT_TRUE(writer->HasMessageBeenProcessed());
}

TEST(WriterTest, SmallFramesGoOutInOneWriteAndTheWriteLimitsHold)
{
    CThrottledSocket socket(SIZE_MAX, 0);
    COrvelPointer<CMessageBufferWriter> writer;
    CMessageBufferWriter::Create(&writer);
    std::string wire;
    // 100 frames of 17 bytes, 1700 in all, fit in one write and one Process.
    for (int i = 0; i < 100; ++i) {
        const std::string body(13, static_cast<char>(i));
        writer->AppendMessageBuffer(Body(body));
        wire += FrameOf(body);
    }
    EXPECT_EQ(writer->Process(&socket), MessageBufferProcessorIntf::PROCESS_CONTINUE);
    EXPECT_TRUE(writer->HasMessageBeenProcessed());
    EXPECT_EQ(socket.m_writes, 1);
    EXPECT_TRUE(socket.m_taken == wire);

    // More small frames than one write may carry pieces for, and more bytes
    // than one write may be offered.
    for (int i = 0; i < 2000; ++i)
        writer->AppendMessageBuffer(Body("x"));
    writer->AppendMessageBuffer(Body(std::string(200000, 'y')));
    while (!writer->HasMessageBeenProcessed())
        ASSERT_EQ(writer->Process(&socket), MessageBufferProcessorIntf::PROCESS_CONTINUE);
    EXPECT_EQ(socket.m_mostPieces, CMessageBufferWriter::MAX_WRITE_PIECES);
    EXPECT_EQ(socket.m_largestOffer, CMessageBufferWriter::MAX_WRITE_SPAN);
    // 2000 frames of 5 bytes, plus a 200000-byte body with its 4-byte prefix, after the earlier
    // 1700 bytes.
    EXPECT_EQ(socket.m_taken.size(), wire.size() + 2000 * 5 + 200004);
}

TEST(WriterTest, SettingAFrameDropsWhatWasQueued)
{
    CThrottledSocket socket(SIZE_MAX, 0);
    COrvelPointer<CMessageBufferWriter> writer;
    CMessageBufferWriter::Create(&writer);
    writer->AppendMessageBuffer(Body("first"));
    writer->AppendMessageBuffer(Body("second"));
    // SetMessageBuffer replaces the queued "first" and "second", so only "third" is current and
    // only its frame is written.
    writer->SetMessageBuffer(Body("third"));
    COrvelPointer<MessageBufferIntf> current;
    writer->GetMessageBuffer(&current);
    ASSERT_NE(current.get(), nullptr);
    EXPECT_EQ(current->GetBufferSize(), 5u);
    writer->Process(&socket);
    EXPECT_TRUE(writer->HasMessageBeenProcessed());
    EXPECT_TRUE(socket.m_taken == FrameOf("third"));
}
