// Connections to the fake board service on loopback: handshake, frames in
// both directions, disconnection and blocking requests.
#include "SocketLib/ConnectionManager.h"
#include "SocketLib/ErrorLog.h"
#include "SocketLib/IncomingMessageQueue.h"
#include "SocketLib/Messages.h"
#include "SocketLib/MessagingSocket.h"
#include "SocketLib/SocketLibSettings.h"

#include "SocketLib/TestSupport/SocketLibTestSupport.h"
#include "TestConnectedObject.h"

#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

using namespace SocketLibTest;

namespace {
// The same bytes go to the fake service and to each connect call; the fake's --handshake option
// decides what greeting it sends back.
const unsigned char kIdentifier[16] = {0x5A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                       0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x01};

// The lock and the lines are function-local statics, so the logger callback and the test bodies
// share one list under one mutex, whatever thread logs.
std::mutex& LogLock()
{
    static std::mutex lock;
    return lock;
}
std::vector<std::string>& Logged()
{
    static std::vector<std::string> lines;
    return lines;
}
void Collect(const char* text)
{
    std::lock_guard<std::mutex> guard(LogLock());
    Logged().push_back(text);
}
// Matches whole lines only, so the expected text must equal the logged line exactly.
bool WasLogged(const std::string& text)
{
    std::lock_guard<std::mutex> guard(LogLock());
    for (const std::string& line : Logged())
        if (line == text)
            return true;
    return false;
}

std::string Hex(const std::string& bytes)
{
    return ToHex(bytes.data(), bytes.size());
}

// The hex field of a fake log line.
std::string LoggedHex(const std::string& line)
{
    // The offset is 5 because " hex=" is five characters; a line without the field gives an empty
    // string, which fails every hex comparison.
    size_t at = line.find(" hex=");
    return at == std::string::npos ? std::string() : line.substr(at + 5);
}

class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP ends SetUp and the test body is not run.
        if (FindPython().empty())
            GTEST_SKIP() << "python3 not found: the fake board service cannot run";
        // A short timeout keeps the silent-service test fast; its 280 ms lower bound leaves 20 ms
        // of slack under these 300 ms.
        SocketLibSettings::SetHandshakeTimeoutMs(300);
        {
            std::lock_guard<std::mutex> guard(LogLock());
            // Cleared so that lines logged by an earlier test cannot satisfy WasLogged here.
            Logged().clear();
        }
        SetErrorLogger(&Collect);
        m_manager = std::make_unique<CConnectionManager>();
    }

    void TearDown() override
    {
        // The connection is removed while the manager still exists, then the logger and settings
        // are restored so later tests start from the defaults.
        if (m_manager && m_object)
            m_manager->RemoveConnection(m_object);
        m_manager.reset();
        SetErrorLogger(nullptr);
        SocketLibSettings::ResetToDefaults();
    }

    bool StartFake(const std::vector<std::string>& script, const std::vector<std::string>& options = {})
    {
        return m_fake.Start(kIdentifier, script, options);
    }

    bool Connect(int registrationValue = -1)
    {
        // The object is kept in the fixture even when the connect fails, so TearDown can still
        // remove it.
        m_object = new CTestConnectedObject(registrationValue);
        return m_manager->ConnectClientObject(m_object, "127.0.0.1", m_fake.Port(), kIdentifier, true);
    }

    CFakeBoardService m_fake;
    std::unique_ptr<CConnectionManager> m_manager;
    COrvelPointer<CTestConnectedObject> m_object;
};
} // namespace

TEST_F(ConnectionTest, SilentServiceTimesOutWithTheHandshakeText)
{
    ASSERT_TRUE(StartFake({}, {"--handshake", "none"}));
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Connect());
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(280));
    EXPECT_LT(elapsed, std::chrono::seconds(5));
    EXPECT_TRUE(
        WasLogged("CConnectionManager::ConnectClientObject: Client timed out waiting for server handshake string."));
    // A failed handshake leaves no I/O thread running.
    EXPECT_EQ(m_manager->GetNumberOfIOThreads(), 0);
    // The socket was closed: the service sees its peer go.
    EXPECT_TRUE(m_fake.WaitForLog("PEER-CLOSED", 1, std::chrono::seconds(5)));
}

TEST_F(ConnectionTest, WrongIdentifierClosesAtOnce)
{
    // With a 5 s timeout, failing in under 2 s shows that a mismatch ends the attempt at once
    // rather than when the timeout runs out.
    SocketLibSettings::SetHandshakeTimeoutMs(5000);
    ASSERT_TRUE(StartFake({"send 0700000001"}, {"--handshake", "wrong"}));
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Connect());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(WasLogged("CConnectionManager::ConnectClientObject: Handshake strings do not match."));
    EXPECT_FALSE(m_object->IsConnected());
    EXPECT_EQ(m_object->m_connections.load(), 0);
    EXPECT_EQ(m_object->FrameCount(), 0u);
    EXPECT_TRUE(m_fake.WaitForLog("PEER-CLOSED", 1, std::chrono::seconds(5)));
}

TEST_F(ConnectionTest, ServiceClosingDuringHandshakeFails)
{
    // A greeting that breaks off logs the same timeout text through ConnectClientObject; only
    // ConnectClientObjectWithin tells the two apart, as the table test further down checks.
    ASSERT_TRUE(StartFake({}, {"--handshake", "partial"}));
    EXPECT_FALSE(Connect());
    EXPECT_TRUE(
        WasLogged("CConnectionManager::ConnectClientObject: Client timed out waiting for server handshake string."));
}

TEST_F(ConnectionTest, RegistrationSentOnConnectReachesTheServiceByteForByte)
{
    // "await 1" keeps the service open until it has read one frame.
    ASSERT_TRUE(StartFake({"await 1"}));
    ASSERT_TRUE(Connect(7));
    EXPECT_EQ(m_object->m_connections.load(), 1);
    EXPECT_EQ(m_manager->GetNumberOfIOThreads(), 1);
    ASSERT_TRUE(m_fake.WaitForLog("FRAME", 1, std::chrono::seconds(5)));
    std::string line = m_fake.LogLinesWithPrefix("FRAME")[0];
    EXPECT_NE(line.find("id=1 kind=1 blocking=0"), std::string::npos) << line;
    // After the header shown in the log as id=1 kind=1, the last four bytes carry the 7 passed to
    // Connect as a little-endian int.
    EXPECT_EQ(LoggedHex(line), "010000000107000000");
    // Once its output is written, an idle connection stops waiting for
    // writability, so the I/O thread sleeps instead of spinning.
    COrvelPointer<MessagingSocketIntf> socket;
    m_object->GetSocket(&socket);
    ASSERT_NE(socket.get(), nullptr);
    // Reads the interest bits straight off the socket's native handle, the same bits the I/O
    // thread's wait is built from.
    EXPECT_TRUE(WaitUntil([&] { return (socket->GetSocketEvent()->GetNativeEvent()->interest & POLLOUT) == 0; },
                          std::chrono::seconds(5)));
}

TEST_F(ConnectionTest, SeveralFramesInOneReadArriveInOrder)
{
    // The four frames go out together, so the client has to split one read into separate frames
    // and deliver them in order.
    ASSERT_TRUE(StartFake({"batch 0a0000000101000000 0b00000001 0c000000010300000004000000 0d0000000100"}));
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(WaitUntil([&] { return m_object->FrameCount() >= 4; }, std::chrono::seconds(5)));
    std::vector<std::string> frames = m_object->Frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(Hex(frames[0]), "0a0000000101000000");
    EXPECT_EQ(Hex(frames[1]), "0b00000001");
    EXPECT_EQ(Hex(frames[2]), "0c000000010300000004000000");
    EXPECT_EQ(Hex(frames[3]), "0d0000000100");
}

TEST_F(ConnectionTest, FramesFromTheServiceDecodeIntoMessages)
{
    // Encoded by the fake's own codec: C1i1StringMessage id 9 with U+1F600.
    std::string frame = RunCodec({"encode", "--id", "9", "--kind", "1", "i:-3", "s:\xF0\x9F\x98\x80"});
    ASSERT_FALSE(frame.empty());
    // substr(8) drops the first 8 hex digits (4 bytes) of the codec's output before the fake sends
    // the rest.
    ASSERT_TRUE(StartFake({"send " + frame.substr(8)}));
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(WaitUntil([&] { return m_object->FrameCount() >= 1; }, std::chrono::seconds(5)));
    std::string bytes = m_object->Frames()[0];
    char* copy = new char[bytes.size()];
    std::memcpy(copy, bytes.data(), bytes.size());
    COrvelPointer<MessageBufferIntf> body;
    CMessageBuffer::Create(&body, static_cast<uint32_t>(bytes.size()), copy);
    MessagePtr message;
    // An empty message of id 9, created only so that the received body can be deserialized into
    // it.
    C1i1StringMessage::CreateW(&message, 9, 0, nullptr);
    ASSERT_TRUE(message->Deserialize(body));
    auto* text = dynamic_cast<C1i1StringMessage*>(message.get());
    EXPECT_EQ(text->GetInt1(), -3);
    // The 4-byte UTF-8 character has to come back as one UTF-16 surrogate pair, two char16_t
    // units.
    EXPECT_EQ(std::u16string(text->GetStringW()), u"\U0001F600");
}

TEST_F(ConnectionTest, LargeFrameFromTheServiceArrivesWholeBeforeLaterFrames)
{
    // A 3,000,000-byte frame with id 40 (hex 28) goes first, and the small frame after it must not
    // overtake it.
    ASSERT_TRUE(StartFake({"sendbig 40 3000000", "send 2a00000001"}));
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(WaitUntil([&] { return m_object->FrameCount() >= 2; }, std::chrono::seconds(10)));
    std::vector<std::string> frames = m_object->Frames();
    ASSERT_EQ(frames[0].size(), 3000000u);
    EXPECT_EQ(Hex(frames[0].substr(0, 5)), "2800000001");
    bool patternHolds = true;
    // Each body byte after the 5-byte header must equal (i - 5) % 251: bytes 5 and 256 are both 0,
    // and byte 6 is 1. The loop stops at the first mismatch.
    for (size_t i = 5; i < frames[0].size() && patternHolds; ++i)
        patternHolds = static_cast<unsigned char>(frames[0][i]) == (i - 5) % 251;
    EXPECT_TRUE(patternHolds);
    EXPECT_EQ(Hex(frames[1]), "2a00000001");
}

TEST_F(ConnectionTest, LargeFrameToTheServiceLeavesWholeBeforeFramesQueuedAfterIt)
{
    // The service reads nothing for a while, so the socket buffer fills and
    // the big frame is written over several wake-ups.
    ASSERT_TRUE(StartFake({"await 3"}, {"--read-delay", "300"}));
    ASSERT_TRUE(Connect());
    // A 4,000,000-byte payload is far larger than a socket buffer, so the paused reader forces
    // partial writes.
    std::vector<unsigned char> big(4000000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<unsigned char>(i % 253);
    MessagePtr first, second, third;
    C2IBufMessage::Create(&first, 50, 1, 2, big.data(), static_cast<int32_t>(big.size()));
    CIntMessage::Create(&second, 51, 5);
    CEmptyMessage::Create(&third, 52);
    m_object->TransmitMessage(first);
    m_object->TransmitMessage(second);
    m_object->TransmitMessage(third);
    // Twenty seconds allows for the 300 ms read delay and for the size of the payload.
    ASSERT_TRUE(m_fake.WaitForLog("FRAME", 3, std::chrono::seconds(20)));
    std::vector<std::string> lines = m_fake.LogLinesWithPrefix("FRAME");
    COrvelPointer<MessageBufferIntf> firstBody;
    first->Serialize(&firstBody);
    char* data = nullptr;
    uint32_t size = 0;
    firstBody->GetInternalBuffer(&data, &size);
    char expected[64];
    // For the big frame the service logs its length and CRC-32 instead of its hex, so the
    // expectation is built from the same serialized body.
    std::snprintf(expected, sizeof(expected), "FRAME len=%u crc=%08x id=50 kind=1", size, Crc32(data, size));
    // rfind with position 0 returns 0 only when the line starts with the expected prefix.
    EXPECT_EQ(lines[0].rfind(expected, 0), 0u) << lines[0];
    EXPECT_EQ(LoggedHex(lines[1]), Hex(SerializedBody(second)));
    EXPECT_EQ(LoggedHex(lines[2]), Hex(SerializedBody(third)));
}

TEST_F(ConnectionTest, PeerCloseGivesExactlyOneDisconnection)
{
    ASSERT_TRUE(StartFake({"send 0a00000001", "close"}));
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(WaitUntil([&] { return m_object->m_disconnections.load() >= 1; }, std::chrono::seconds(5)));
    // Nothing more arrives later.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(m_object->m_disconnections.load(), 1);
    EXPECT_EQ(m_object->FrameCount(), 1u);
    EXPECT_FALSE(m_object->IsConnected());
    // Losing the peer also ends the I/O thread, with no call to RemoveConnection.
    EXPECT_TRUE(WaitUntil([&] { return m_manager->GetNumberOfIOThreads() == 0; }, std::chrono::seconds(5)));
    // Removing it again changes nothing.
    m_manager->RemoveConnection(m_object);
    EXPECT_EQ(m_object->m_disconnections.load(), 1);
}

TEST_F(ConnectionTest, PeerClosingMidFrameEndsTheConnection)
{
    // The service sends only part of a frame and then closes, so nothing may be delivered.
    ASSERT_TRUE(StartFake({"sendraw 0a000000010203", "close"}));
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(WaitUntil([&] { return m_object->m_disconnections.load() >= 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(m_object->FrameCount(), 0u);
    // The exact line logged for the cut-off read: error code 0 and an empty message.
    EXPECT_TRUE(WasLogged("Exception (Error code = 0) : \n"));
}

TEST_F(ConnectionTest, HugeFrameLengthEndsTheConnection)
{
    // The service sleeps instead of closing, so the disconnection and PEER-CLOSED can only come
    // from the client ending the connection itself.
    ASSERT_TRUE(StartFake({"sendraw ffffff7f0102030405", "sleep 2000"}));
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(WaitUntil([&] { return m_object->m_disconnections.load() >= 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(m_object->FrameCount(), 0u);
    EXPECT_TRUE(m_fake.WaitForLog("PEER-CLOSED", 1, std::chrono::seconds(5)));
}

TEST_F(ConnectionTest, BadBodyIsDeliveredButNotDecoded)
{
    // A string message whose count claims more bytes than the body holds.
    ASSERT_TRUE(StartFake({"send 08000000012000616263"}));
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(WaitUntil([&] { return m_object->FrameCount() >= 1; }, std::chrono::seconds(5)));
    std::string bytes = m_object->Frames()[0];
    char* copy = new char[bytes.size()];
    std::memcpy(copy, bytes.data(), bytes.size());
    COrvelPointer<MessageBufferIntf> body;
    CMessageBuffer::Create(&body, static_cast<uint32_t>(bytes.size()), copy);
    MessagePtr message;
    CStringMessage::CreateW(&message, 8, nullptr);
    // Decoding fails because the declared count runs past the body's end.
    EXPECT_FALSE(message->Deserialize(body));
    // A body that cannot be decoded is still delivered and leaves the connection up; only the
    // receiver rejects it.
    EXPECT_TRUE(m_object->IsConnected());
}

TEST_F(ConnectionTest, MatchingResponseCompletesBlockingRequest)
{
    // The service answers the request with message 31, and its frame has to carry the request's
    // blocking ID, which is checked after decoding.
    ASSERT_TRUE(StartFake({"reply 31 0700000008000000"}));
    ASSERT_TRUE(Connect());
    MessagePtr request;
    CEmptyRequestMessage::Create(&request, 30, 31);
    COrvelPointer<MessageBufferIntf> response;
    m_object->TransmitBlockingMessage(request, &response, 5000);
    ASSERT_NE(response.get(), nullptr);
    uint32_t blocking = dynamic_cast<CBlockingRequestMessageBase*>(request.get())->GetBlockingID();
    MessagePtr decoded;
    // A template message with room for two ints, created only to decode the response into.
    CVariableIntResponseMessage::Create(&decoded, 31, 0, 2, 0, 0);
    ASSERT_TRUE(decoded->Deserialize(response));
    auto* ints = dynamic_cast<CVariableIntResponseMessage*>(decoded.get());
    EXPECT_EQ(ints->GetBlockingID(), blocking);
    int32_t a = 0, b = 0;
    ints->GetVariableIntData(2, &a, &b);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    // Responses never reach the object's own handler.
    EXPECT_EQ(m_object->FrameCount(), 0u);
}

TEST_F(ConnectionTest, MismatchedResponseLeavesTheRequestToTimeOut)
{
    // The reply carries id 99 instead of the expected 31, so it completes nothing and is not
    // delivered either.
    ASSERT_TRUE(StartFake({"reply 99"}));
    ASSERT_TRUE(Connect());
    MessagePtr request;
    CEmptyRequestMessage::Create(&request, 30, 31);
    COrvelPointer<MessageBufferIntf> response;
    auto start = std::chrono::steady_clock::now();
    m_object->TransmitBlockingMessage(request, &response, 400);
    // 380 ms leaves 20 ms of slack under the 400 ms wait, which shows the call waited out its full
    // time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(380));
    EXPECT_EQ(response.get(), nullptr);
    EXPECT_TRUE(m_fake.WaitForLog("REPLIED", 1, std::chrono::seconds(5)));
    EXPECT_EQ(m_object->FrameCount(), 0u);
}

TEST_F(ConnectionTest, LateReplyAfterTheWaitEndedIsDropped)
{
    // The reply comes 500 ms after the request, about 350 ms after the 150 ms wait has ended; the
    // marker frame shows the reply has been read by the time the checks run.
    ASSERT_TRUE(StartFake({"replyafter 500 31", "send 4400000001"}));
    ASSERT_TRUE(Connect());
    MessagePtr request;
    CEmptyRequestMessage::Create(&request, 30, 31);
    COrvelPointer<MessageBufferIntf> response;
    m_object->TransmitBlockingMessage(request, &response, 150);
    EXPECT_EQ(response.get(), nullptr);
    // The marker frame sent after the late reply arrives; the reply itself
    // reached nobody.
    ASSERT_TRUE(WaitUntil([&] { return m_object->FrameCount() >= 1; }, std::chrono::seconds(5)));
    std::vector<std::string> frames = m_object->Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Hex(frames[0]), "4400000001");
    COrvelPointer<MessageBufferIntf> late;
    // A zero-timeout GetResponse after the wait shows the late reply was not stored on the request
    // either.
    dynamic_cast<CBlockingRequestMessageBase*>(request.get())->GetResponse(&late, 0);
    EXPECT_EQ(late.get(), nullptr);
}

TEST_F(ConnectionTest, BlockingRequestWithoutConnectionLeavesTheOutputAlone)
{
    COrvelPointer<CTestConnectedObject> object(new CTestConnectedObject());
    MessagePtr request;
    CEmptyRequestMessage::Create(&request, 30, 31);
    COrvelPointer<MessageBufferIntf> response;
    // The pre-filled buffer is the probe: an object that was never connected must leave the output
    // pointer exactly as it was.
    CMessageBuffer::Create(&response, 1, nullptr);
    MessageBufferIntf* before = response;
    object->TransmitBlockingMessage(request, &response, 100);
    EXPECT_EQ(response.get(), before);
}

TEST_F(ConnectionTest, CloseDuringABlockingWaitIsReportedAfterTheWait)
{
    ASSERT_TRUE(StartFake({"await 1", "close"}));
    ASSERT_TRUE(Connect());
    MessagePtr request;
    CEmptyRequestMessage::Create(&request, 30, 31);
    COrvelPointer<MessageBufferIntf> response;
    // The service closes after reading the request, during the 400 ms wait.
    m_object->TransmitBlockingMessage(request, &response, 400);
    // The wait holds the object's lock, so the disconnection waits for it.
    EXPECT_EQ(response.get(), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return m_object->m_disconnections.load() == 1; }, std::chrono::seconds(5)));
}

TEST_F(ConnectionTest, EachConnectionRunsItsOwnScriptAndIsNamedInTheLog)
{
    // Each accepted connection runs its own script, in the order the connections arrive.
    ASSERT_TRUE(m_fake.StartWithScripts(kIdentifier, {{"send 0a00000001", "await 1"}, {"send 0b00000001", "await 1"}}));
    ASSERT_TRUE(Connect(1));
    COrvelPointer<CTestConnectedObject> second(new CTestConnectedObject(2));
    ASSERT_TRUE(m_manager->ConnectClientObject(second, "127.0.0.1", m_fake.Port(), kIdentifier, true));
    ASSERT_TRUE(
        WaitUntil([&] { return m_object->FrameCount() >= 1 && second->FrameCount() >= 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(Hex(m_object->Frames()[0]), "0a00000001");
    EXPECT_EQ(Hex(second->Frames()[0]), "0b00000001");
    ASSERT_TRUE(m_fake.WaitForLog("FRAME", 2, std::chrono::seconds(5)));
    ASSERT_EQ(m_fake.ConnectionLines(1, "FRAME").size(), 1u);
    ASSERT_EQ(m_fake.ConnectionLines(2, "FRAME").size(), 1u);
    // The registration values 1 and 2 given to the two objects show up as the last four bytes of
    // each service-side frame.
    EXPECT_EQ(LoggedHex(m_fake.ConnectionLines(1, "FRAME")[0]), "010000000101000000");
    EXPECT_EQ(LoggedHex(m_fake.ConnectionLines(2, "FRAME")[0]), "010000000102000000");
    // The second object is not held by the fixture, so it has to be removed here.
    m_manager->RemoveConnection(second);
}

// How a connection attempt ends, by what the service does with it.
TEST_F(ConnectionTest, AttemptsTellATimedOutGreetingFromAFailedOne)
{
    struct Case
    {
        const char* handshake;
        eConnectResult result;
    };
    const Case cases[] = {
        {"ok", eConnectResult::Connected},
        {"none", eConnectResult::HandshakeTimedOut},
        {"wrong", eConnectResult::HandshakeFailed},
        {"partial", eConnectResult::HandshakeFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handshake);
        CFakeBoardService fake;
        ASSERT_TRUE(fake.Start(kIdentifier, {}, {"--handshake", c.handshake}));
        COrvelPointer<CTestConnectedObject> object(new CTestConnectedObject());
        // Each attempt gets 200 ms. "none" runs out the time, while "wrong" and "partial" count as
        // failures. The object is removed after each case so no I/O thread is left behind.
        EXPECT_EQ(m_manager->ConnectClientObjectWithin(object, "127.0.0.1", fake.Port(), kIdentifier, true, 200, nullptr),
                  c.result);
        m_manager->RemoveConnection(object);
    }
    // Nothing listens: no connection.
    COrvelPointer<CTestConnectedObject> object(new CTestConnectedObject());
    CLoopbackListener listener;
    const uint16_t port = listener.Port();
    {
        CLoopbackListener closed;
    }
    // Only requires that the attempt is not reported as Connected; which failure it gets is not
    // fixed.
    EXPECT_NE(m_manager->ConnectClientObjectWithin(object, "127.0.0.1", port, kIdentifier, true, 200, nullptr),
              eConnectResult::Connected);
}

// The abort event ends the wait for the greeting however long it could
// still last.
TEST_F(ConnectionTest, AbortEndsTheWaitForTheGreeting)
{
    ASSERT_TRUE(StartFake({}, {"--handshake", "none"}));
    CWaitEvent abort(false);
    std::thread stopper([&] {
        // The abort is set only after the service has accepted, so it lands during the wait for
        // the greeting and not during the TCP connect.
        if (m_fake.WaitForLog("ACCEPTED", 1, std::chrono::seconds(10)))
            abort.Set();
    });
    m_object = new CTestConnectedObject();
    // With a 600,000 ms limit, only the abort can end the wait within the test's time.
    EXPECT_EQ(m_manager->ConnectClientObjectWithin(m_object, "127.0.0.1", m_fake.Port(), kIdentifier, true, 600000,
                                                   &abort),
              eConnectResult::Aborted);
    stopper.join();
    // No I/O thread is left running after the abort, and PEER-CLOSED shows the socket was closed.
    EXPECT_EQ(m_manager->GetNumberOfIOThreads(), 0);
    EXPECT_TRUE(m_fake.WaitForLog("PEER-CLOSED", 1, std::chrono::seconds(5)));
}

namespace {
// An object whose queue is full once it has received `capacity` frames,
// until the test empties it.
class CFillingObject : public CTestConnectedObject
{
public:
    explicit CFillingObject(size_t capacity) : m_capacity(capacity) {}
    void OnMessageReceived(MessageBufferIntf* body) override
    {
        CTestConnectedObject::OnMessageReceived(body);
        // With a capacity of 1000, the 1000th frame sets the backlog. The counter is atomic
        // because delivery and Empty run on different threads.
        if (++m_held >= m_capacity)
            SetReceiveBacklogged(true);
    }
    void Empty()
    {
        // The counter is reset before the backlog is cleared.
        m_held = 0;
        SetReceiveBacklogged(false);
    }

private:
    size_t m_capacity;
    std::atomic<size_t> m_held{0};
};
} // namespace

// An object that cannot take more stops its socket's reading: the frames
// wait with the kernel (which holds the service back), not in memory, and
// all of them follow in order once it has room again.
TEST_F(ConnectionTest, FullObjectHoldsTheServiceBackUntilItHasRoom)
{
    constexpr size_t kCapacity = 1000;
    constexpr int kMoves = 100000;
    ASSERT_TRUE(StartFake({"await 1", "strokes 1 " + std::to_string(kMoves) + " 7"}));
    COrvelPointer<CFillingObject> object(new CFillingObject(kCapacity));
    // The fixture also holds the object, so TearDown removes the connection.
    m_object = object.get();
    ASSERT_TRUE(m_manager->ConnectClientObject(object, "127.0.0.1", m_fake.Port(), kIdentifier, true));
    MessagePtr registration;
    CRegistrationMessage::Create(&registration, 1);
    // The registration is what the script's "await 1" waits for before the frames start.
    object->TransmitMessage(registration);
    ASSERT_TRUE(WaitUntil([&] { return object->FrameCount() >= kCapacity; }, std::chrono::seconds(30)));
    // What was read before the reader stopped still arrives: no more than
    // the incoming queue's backlog and one read-ahead buffer.
    const size_t bound = kCapacity + CIncomingMessageQueue::BACKLOG_EVENTS + CReadAheadSocket::READ_AHEAD_SIZE / 49;
    // The count must stay at or below the bound for the whole half second; WaitUntil returning
    // true would mean reading had not stopped.
    EXPECT_FALSE(WaitUntil([&] { return object->FrameCount() > bound; }, std::chrono::milliseconds(500)))
        << object->FrameCount();

    object->Empty();
    m_manager->ResumeReading();
    // The test expects two frames beyond the moves.
    const size_t all = static_cast<size_t>(kMoves) + 2;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The object fills up again after every 1000 frames, so each poll empties it and
            // resumes reading; without this, reading would stop again for good.
            object->Empty();
            m_manager->ResumeReading();
            return object->FrameCount() >= all;
        },
        std::chrono::seconds(60)))
        << object->FrameCount();
    EXPECT_TRUE(m_fake.WaitForLog("SENT", 1, std::chrono::seconds(10)));
    const std::vector<std::string> frames = object->Frames();
    ASSERT_EQ(frames.size(), all);
    // Each frame's y (its place in the stroke) follows the one before.
    for (size_t i = 0; i < frames.size(); i += 997) {
        int32_t y = 0;
        ASSERT_GE(frames[i].size(), 5u + 8u);
        // Skips the 5-byte header and the first 4-byte field to read y, which the size check above
        // makes sure is present.
        std::memcpy(&y, frames[i].data() + 5 + 4, 4);
        EXPECT_EQ(y, static_cast<int32_t>(i)) << i;
    }
}
