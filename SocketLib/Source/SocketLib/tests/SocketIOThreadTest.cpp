#include "SocketLib/SocketIOThread.h"
#include "SocketLib/ConnectionManager.h"
#include "SocketLib/ErrorLog.h"
#include "SocketLib/IncomingMessageQueue.h"
#include "SocketLib/MessageConstants.h"
#include "SocketLib/MessagingSocket.h"

#include "SocketLib/TestSupport/SocketLibTestSupport.h"
#include "TestConnectedObject.h"

#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace SocketLibTest;

namespace {
// Returns a null pointer when the client could not connect; the peer is recorded only if the
// listener accepted within 5 seconds, so callers check both.
COrvelPointer<MessagingSocketIntf> Connect(CLoopbackListener& listener, std::vector<int>* accepted)
{
    COrvelPointer<MessagingSocketIntf> socket;
    CMessagingSocket::CreateClient(&socket, "127.0.0.1", listener.Port(), AF_INET, SOCK_STREAM, IPPROTO_TCP, true);
    int peer = listener.Accept(std::chrono::seconds(5));
    if (peer >= 0)
        accepted->push_back(peer);
    return socket;
}

void CloseAll(std::vector<int>& fds)
{
    for (int fd : fds)
        close(fd);
    fds.clear();
}

// Counts only disconnections; received messages and blocking-request bookkeeping are ignored.
// Atomic because the I/O thread reports while the test thread reads.
class CRecordingQueue : public CIncomingMessageQueueIntf
{
public:
    void OnReceivedMessage(ConnectedObjectIntf*, MessageBufferIntf*) override {}
    void OnDisconnected(ConnectedObjectIntf*) override { ++m_disconnections; }
    void MonitorBlockingRequest(MessageIntf*) override {}
    void ClearBlockingRequest(MessageIntf*) override {}
    std::atomic<int> m_disconnections{0};
};
} // namespace

TEST(MessagingSocketTest, ConnectingElsewhereThanThisMachineGivesNoSocket)
{
    COrvelPointer<MessagingSocketIntf> socket;
    CMessagingSocket::CreateClient(&socket, "192.0.2.1", 9, AF_INET, SOCK_STREAM, IPPROTO_TCP, true);
    EXPECT_EQ(socket.get(), nullptr);
    CMessagingSocket::CreateClient(&socket, "name.that.does.not.resolve.invalid", 9, AF_INET, SOCK_STREAM, IPPROTO_TCP,
                                   true);
    EXPECT_EQ(socket.get(), nullptr);
}

TEST(MessagingSocketTest, RefusedConnectGivesNoSocket)
{
    // Opening and destroying a listener yields a port with nothing listening on it, so the connect
    // below is refused.
    uint16_t port = 0;
    {
        CLoopbackListener listener;
        port = listener.Port();
    }
    COrvelPointer<MessagingSocketIntf> socket;
    CMessagingSocket::CreateClient(&socket, "127.0.0.1", port, AF_INET, SOCK_STREAM, IPPROTO_TCP, true);
    EXPECT_EQ(socket.get(), nullptr);
}

TEST(MessagingSocketTest, ReadFullyCollectsBytesArrivingInTwoParts)
{
    CLoopbackListener listener;
    std::vector<int> peers;
    COrvelPointer<MessagingSocketIntf> socket = Connect(listener, &peers);
    ASSERT_NE(socket.get(), nullptr);
    ASSERT_EQ(peers.size(), 1u);
    // Sends 7 bytes, pauses 30 ms, then sends 9, so ReadFully must keep reading across two
    // arrivals to fill 16.
    std::thread sender([&] {
        send(peers[0], "0123456", 7, MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        send(peers[0], "789abcdef", 9, MSG_NOSIGNAL);
    });
    char buffer[16];
    EXPECT_TRUE(socket->ReadFully(buffer, 16, 2000));
    sender.join();
    EXPECT_EQ(std::string(buffer, 16), "0123456789abcdef");
    CloseAll(peers);
}

TEST(MessagingSocketTest, ReadFullyFailsAtOnceWhenPeerClosesEarly)
{
    CLoopbackListener listener;
    std::vector<int> peers;
    COrvelPointer<MessagingSocketIntf> socket = Connect(listener, &peers);
    ASSERT_NE(socket.get(), nullptr);
    // 15 of the 16 bytes arrive and then the peer closes; ReadFully must fail on the close rather
    // than wait out its 5 second timeout.
    send(peers[0], "012345678901234", 15, MSG_NOSIGNAL);
    CloseAll(peers);
    char buffer[16];
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(socket->ReadFully(buffer, 16, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(MessagingSocketTest, ReadFullyTimesOutOnSilentPeer)
{
    CLoopbackListener listener;
    std::vector<int> peers;
    COrvelPointer<MessagingSocketIntf> socket = Connect(listener, &peers);
    ASSERT_NE(socket.get(), nullptr);
    char buffer[16];
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(socket->ReadFully(buffer, 16, 100));
    auto elapsed = std::chrono::steady_clock::now() - start;
    // The 100 ms timeout is checked with a 10 ms allowance below and a 2 second ceiling above.
    EXPECT_GE(elapsed, std::chrono::milliseconds(90));
    EXPECT_LT(elapsed, std::chrono::seconds(2));
    CloseAll(peers);
}

TEST(MessagingSocketTest, WriteFullyDeliversEveryByte)
{
    CLoopbackListener listener;
    std::vector<int> peers;
    COrvelPointer<MessagingSocketIntf> socket = Connect(listener, &peers);
    ASSERT_NE(socket.get(), nullptr);
    // 1 MiB is far more than a socket buffer holds, so WriteFully can only finish while the reader
    // thread drains the peer.
    std::string payload(1 << 20, 'x');
    std::string received;
    std::thread reader([&] {
        char chunk[65536];
        while (received.size() < payload.size()) {
            ssize_t n = recv(peers[0], chunk, sizeof(chunk), 0);
            if (n <= 0)
                break;
            received.append(chunk, static_cast<size_t>(n));
        }
    });
    EXPECT_TRUE(socket->WriteFully(payload.data(), static_cast<uint32_t>(payload.size()), 5000));
    reader.join();
    EXPECT_EQ(received.size(), payload.size());
    CloseAll(peers);
}

TEST(SocketIOThreadTest, SixtySecondSocketIsRefusedByOneThread)
{
    CLoopbackListener listener;
    std::vector<int> peers;
    std::vector<COrvelPointer<MessagingSocketIntf>> sockets;
    CSocketIOThread thread(nullptr);
    thread.Start();
    // Fills one thread to exactly MAX_SOCKETS; the next socket must be refused and the count must
    // not grow.
    for (int i = 0; i < CSocketIOThread::MAX_SOCKETS; ++i) {
        sockets.push_back(Connect(listener, &peers));
        ASSERT_NE(sockets.back().get(), nullptr);
        EXPECT_TRUE(thread.AddSocket(sockets.back()));
    }
    sockets.push_back(Connect(listener, &peers));
    EXPECT_FALSE(thread.AddSocket(sockets.back()));
    EXPECT_EQ(thread.GetNumberOfSockets(), CSocketIOThread::MAX_SOCKETS);
    // Removing a socket that was never added fails; removing a listed one succeeds and drops it
    // from the list.
    EXPECT_FALSE(thread.RemoveSocket(sockets.back()));
    EXPECT_TRUE(thread.RemoveSocket(sockets.front()));
    EXPECT_FALSE(thread.IsContained(sockets.front()));
    CloseAll(peers);
}

TEST(SocketIOThreadTest, DestroyingTheThreadClosesEverySocketItServes)
{
    CLoopbackListener listener;
    std::vector<int> peers;
    CRecordingQueue queue;
    COrvelPointer<CTestConnectedObject> object(new CTestConnectedObject());
    {
        // The thread's destructor runs at the end of this block with all three sockets still
        // registered.
        CSocketIOThread thread(nullptr);
        thread.Start();
        for (int i = 0; i < 3; ++i) {
            COrvelPointer<MessagingSocketIntf> socket = Connect(listener, &peers);
            ASSERT_NE(socket.get(), nullptr);
            socket->SetEventQueue(&queue);
            socket->SetConnectedObject(object);
            ASSERT_TRUE(thread.AddSocket(socket));
        }
    }
    // Each of the three sockets must have reported its disconnection to the queue by the time the
    // destructor returned.
    EXPECT_EQ(queue.m_disconnections.load(), 3);
    CloseAll(peers);
}

TEST(ConnectionManagerTest, SixtySecondConnectionGetsASecondIOThread)
{
    CLoopbackListener listener;
    std::vector<int> peers;
    CConnectionManager manager;
    std::vector<COrvelPointer<CTestConnectedObject>> objects;
    // One more than MAX_SOCKETS connections: the first MAX_SOCKETS share one I/O thread and the
    // last forces a second.
    for (int i = 0; i <= CSocketIOThread::MAX_SOCKETS; ++i) {
        COrvelPointer<MessagingSocketIntf> socket = Connect(listener, &peers);
        ASSERT_NE(socket.get(), nullptr);
        objects.emplace_back(new CTestConnectedObject());
        ASSERT_TRUE(manager.AddConnection(objects.back(), socket));
        EXPECT_EQ(manager.GetNumberOfIOThreads(), i < CSocketIOThread::MAX_SOCKETS ? 1 : 2);
        EXPECT_TRUE(objects.back()->IsConnected());
    }
    // Removing the only connection of the second thread deletes that thread.
    manager.RemoveConnection(objects.back());
    EXPECT_EQ(manager.GetNumberOfIOThreads(), 1);
    EXPECT_EQ(objects.back()->m_disconnections.load(), 1);
    EXPECT_FALSE(objects.back()->IsConnected());
    // The already-removed last object is removed again here; the thread count must still end at
    // zero.
    for (auto& object : objects)
        manager.RemoveConnection(object);
    EXPECT_EQ(manager.GetNumberOfIOThreads(), 0);
    CloseAll(peers);
}

TEST(ConnectionManagerTest, SocketAlreadyAddedIsRefusedAndFirstRegistrationKept)
{
    CLoopbackListener listener;
    std::vector<int> peers;
    CConnectionManager manager;
    COrvelPointer<MessagingSocketIntf> socket = Connect(listener, &peers);
    ASSERT_NE(socket.get(), nullptr);
    COrvelPointer<CTestConnectedObject> first(new CTestConnectedObject());
    COrvelPointer<CTestConnectedObject> second(new CTestConnectedObject());
    ASSERT_TRUE(manager.AddConnection(first, socket));
    // The same socket with another object is refused and leaves the first pairing untouched; the
    // second object never sees a connection.
    EXPECT_FALSE(manager.AddConnection(second, socket));
    EXPECT_TRUE(first->IsConnected());
    EXPECT_FALSE(second->IsConnected());
    EXPECT_EQ(second->m_connections.load(), 0);
    // A null object or a null socket is refused as well.
    EXPECT_FALSE(manager.AddConnection(nullptr, socket));
    EXPECT_FALSE(manager.AddConnection(first, nullptr));
    manager.RemoveConnection(first);
    CloseAll(peers);
}

TEST(ConnectionManagerTest, RemovingObjectWithoutSocketChangesNothing)
{
    CConnectionManager manager;
    COrvelPointer<CTestConnectedObject> object(new CTestConnectedObject());
    manager.RemoveConnection(object);
    manager.RemoveConnection(nullptr);
    EXPECT_EQ(object->m_disconnections.load(), 0);
    EXPECT_EQ(manager.GetNumberOfIOThreads(), 0);
}

TEST(ConnectionManagerTest, HandshakeStringComparison)
{
    // Only the first three bytes are set; the other 13 are zero in both arrays.
    const unsigned char a[16] = {1, 2, 3};
    unsigned char b[16] = {1, 2, 3};
    // Two nulls count as matching; a null against a non-null never does.
    EXPECT_TRUE(CConnectionManager::DoHandshakeStringsMatch(nullptr, nullptr));
    EXPECT_FALSE(CConnectionManager::DoHandshakeStringsMatch(a, nullptr));
    EXPECT_FALSE(CConnectionManager::DoHandshakeStringsMatch(nullptr, a));
    EXPECT_TRUE(CConnectionManager::DoHandshakeStringsMatch(a, b));
    // A difference in the final byte must be caught, so all 16 bytes take part in the comparison.
    b[15] = 9;
    EXPECT_FALSE(CConnectionManager::DoHandshakeStringsMatch(a, b));
}

TEST(ConnectionManagerTest, ConnectWithoutIdentifierIsRefused)
{
    CLoopbackListener listener;
    CConnectionManager manager;
    COrvelPointer<CTestConnectedObject> object(new CTestConnectedObject());
    // A null identifier fails before any I/O thread is created.
    EXPECT_FALSE(manager.ConnectClientObject(object, "127.0.0.1", listener.Port(), nullptr, true));
    EXPECT_EQ(manager.GetNumberOfIOThreads(), 0);
}

TEST(ConnectionManagerTest, ObjectModelIsStartedForTheManagersLife)
{
    {
        CConnectionManager manager;
        EXPECT_NE(pCSObjectModel_G, nullptr);
        // The manager holds at least one startup; once it is destroyed the count must be back at
        // zero.
        EXPECT_GE(iObjectModelRefCnt_G, 1);
    }
    EXPECT_EQ(iObjectModelRefCnt_G, 0);
}

TEST(ConnectionManagerTest, DestroyingTheManagerDisconnectsLiveObjects)
{
    CLoopbackListener listener;
    std::vector<int> peers;
    std::vector<COrvelPointer<CTestConnectedObject>> objects;
    {
        CConnectionManager manager;
        for (int i = 0; i < 2; ++i) {
            COrvelPointer<MessagingSocketIntf> socket = Connect(listener, &peers);
            ASSERT_NE(socket.get(), nullptr);
            objects.emplace_back(new CTestConnectedObject());
            ASSERT_TRUE(manager.AddConnection(objects.back(), socket));
        }
    }
    for (auto& object : objects) {
        EXPECT_FALSE(object->IsConnected());
        EXPECT_EQ(object->m_disconnections.load(), 1);
        COrvelPointer<MessagingSocketIntf> socket;
        object->GetSocket(&socket);
        // Destroying the manager detached each object from its socket.
        EXPECT_EQ(socket.get(), nullptr);
        // Nothing is left to send through: the message goes nowhere.
        MessagePtr message;
        CIntMessage::Create(&message, 5, 1);
        object->TransmitMessage(message);
    }
    CloseAll(peers);
}

namespace {
// Reads one whole frame from a plain peer; false when none came in time.
bool ReadOneFrame(int peer, std::chrono::milliseconds timeout)
{
    // Collects the frame byte by byte until the 4-byte little-endian length and that many more
    // bytes have arrived.
    std::vector<unsigned char> bytes;
    const auto frameSize = [&] {
        // Frame size is the prefix value plus the 4 prefix bytes: a prefix of 13 gives 17.
        return 4 + (size_t{bytes[0]} | size_t{bytes[1]} << 8 | size_t{bytes[2]} << 16 | size_t{bytes[3]} << 24);
    };
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The first test short-circuits, so frameSize never reads the prefix before its 4 bytes exist.
    while (bytes.size() < 4 || bytes.size() < frameSize()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{peer, POLLIN, 0};
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) != 1)
            return false;
        unsigned char byte;
        // Reading one byte at a time never takes bytes beyond this frame.
        if (recv(peer, &byte, 1, 0) != 1)
            return false;
        bytes.push_back(byte);
    }
    return true;
}
} // namespace

TEST(ConnectionManagerTest, DestroyingTheManagerWhileARequestWaitsEndsWithTheWait)
{
    // The requester holds its object's lock while it waits and takes the
    // queue's lock when the wait ends; the queue going away takes the
    // object's lock to tell it that its connection is gone. Neither may wait
    // for the other.
    CLoopbackListener listener;
    std::vector<int> peers;
    // Created with new so it can be deleted on a separate thread while the request waits.
    auto* manager = new CConnectionManager();
    COrvelPointer<CTestConnectedObject> object(new CTestConnectedObject());
    {
        COrvelPointer<MessagingSocketIntf> socket = Connect(listener, &peers);
        ASSERT_NE(socket.get(), nullptr);
        ASSERT_TRUE(manager->AddConnection(object, socket));
    }
    MessagePtr request;
    CEmptyRequestMessage::Create(&request, 30, 31);
    auto requested = std::make_shared<std::promise<void>>();
    std::future<void> requestEnded = requested->get_future();
    // Captures by value, so the object, request and promise outlive the test if this thread stays
    // blocked; detached for the same reason.
    std::thread([object, request, requested] {
        COrvelPointer<MessageBufferIntf> response;
        // Waits up to 400 ms for a response that the peer never sends.
        object->TransmitBlockingMessage(request, &response, 400);
        requested->set_value();
    }).detach();
    // Once the peer holds the request, the requester is waiting with the
    // object's lock held; nothing can answer it any more once the manager
    // stops its queue.
    ASSERT_TRUE(ReadOneFrame(peers[0], std::chrono::seconds(5)));
    auto destroyed = std::make_shared<std::promise<void>>();
    std::future<void> destructionEnded = destroyed->get_future();
    std::thread([manager, destroyed] {
        delete manager;
        destroyed->set_value();
    }).detach();
    // On failure both threads stay blocked; they hold what they use.
    ASSERT_EQ(destructionEnded.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_EQ(requestEnded.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(object->IsConnected());
    EXPECT_EQ(object->m_disconnections.load(), 1);
    CloseAll(peers);
}

namespace {
// A body that counts the references taken to it: moving a queued message
// along costs references, sending it costs a fixed few.
class CCountingBuffer : public MessageBufferIntf
{
public:
    // Counts every reference taken before passing it on to the base count.
    void AddReference() override
    {
        ++m_references;
        MessageBufferIntf::AddReference();
    }
    uint32_t GetBufferSize() override { return 1; }
    void SetInternalBuffer(char*, uint32_t) override {}
    void GetInternalBuffer(char** data, uint32_t* size) override
    {
        if (data)
            *data = m_byte;
        if (size)
            *size = 1;
    }
    std::atomic<uint64_t> m_references{0};

private:
    char m_byte[1] = {0};
};

// A message whose body is one shared buffer, queued through the frame
// copy every message class has.
class CSharedBodyMessage : public MessageIntf
{
public:
    explicit CSharedBodyMessage(MessageBufferIntf* body) : m_body(body) {}
    int32_t GetMessageID() override { return 1; }
    uint8_t GetMessageType() override { return CMessageConstants::MESSAGE_TYPE_ASYNC; }
    uint32_t GetMessageSize() override { return m_body->GetBufferSize(); }
    // Every serialization hands out the same shared body, so references taken by queuing and
    // sending all land on one counter.
    void Serialize(COrvelPointer<MessageBufferIntf>* out) override { *out = m_body; }
    bool Deserialize(MessageBufferIntf*) override { return false; }

private:
    COrvelPointer<MessageBufferIntf> m_body;
};

// A socket that only counts what it is asked to send.
class CCountingSocket : public MessagingSocketIntf
{
public:
    void SetConnectedObject(ConnectedObjectIntf*) override {}
    void SetEventQueue(CIncomingMessageQueueIntf*) override {}
    CSocketEvent* GetSocketEvent() override { return nullptr; }
    int GetNativeSocket() override { return -1; }
    void ReadMoreData() override {}
    void ResumeReading() override {}
    void QueueOutput(MessageBufferIntf* body) override
    {
        if (body)
            ++m_queued;
    }
    // Counts the frames by their lengths.
    void QueueFrames(const char* frames, size_t size) override
    {
        // Walks the little-endian 4-byte lengths: a frame with length 13 advances at by 17, and a
        // trailing fragment shorter than 4 bytes is not counted.
        for (size_t at = 0; at + 4 <= size; ++m_queued) {
            uint32_t length = 0;
            for (int i = 0; i < 4; ++i)
                length |= static_cast<uint32_t>(static_cast<unsigned char>(frames[at + static_cast<size_t>(i)]))
                          << (8 * i);
            at += 4 + length;
        }
    }
    void SendMoreData(MessageBufferIntf* body) override
    {
        QueueOutput(body);
        // Records how many bodies had been queued when a send was requested, so the test can wait
        // for all of them.
        m_sent = m_queued.load();
    }
    void OnClosed() override {}
    bool ReadFully(char*, uint32_t, uint32_t) override { return false; }
    eReadResult ReadFullyUnless(char*, uint32_t, uint32_t, CWaitEvent*) override { return eReadResult::Failed; }
    bool WriteFully(const char*, uint32_t, uint32_t) override { return false; }
    std::atomic<int> m_queued{0};
    std::atomic<int> m_sent{0};
};
} // namespace

TEST(SocketIOThreadTest, QueuedBurstCostsTheSameForEveryMessage)
{
    constexpr int kMessages = 5000;
    COrvelPointer<CCountingBuffer> body(new CCountingBuffer());
    COrvelPointer<CCountingSocket> socket(new CCountingSocket());
    COrvelPointer<MessageIntf> message(new CSharedBodyMessage(body));
    CSocketIOThread thread(nullptr);
    ASSERT_TRUE(thread.AddSocket(socket));
    // The thread is not running yet, so the whole burst waits in the queue.
    for (int i = 0; i < kMessages; ++i)
        thread.OnSendMessage(socket, message);
    // References taken while queuing are the baseline; only those taken while the thread drains
    // the queue are measured.
    const uint64_t queuedReferences = body->m_references.load();
    thread.Start();
    ASSERT_TRUE(WaitUntil([&] { return socket->m_sent.load() == kMessages; }, std::chrono::seconds(30)));
    const uint64_t drainReferences = body->m_references.load() - queuedReferences;
    // At most 4 references per message whatever the burst length, so draining must not cost more
    // per message as the queue grows.
    EXPECT_LE(drainReferences, 4u * kMessages);
}

TEST(SocketIOThreadTest, MessageQueuedBeforeItsSocketIsListedIsStillSent)
{
    // A new connection's registration is queued while the connection is
    // made, so the thread may serve it before the socket joins its list.
    COrvelPointer<CCountingBuffer> body(new CCountingBuffer());
    COrvelPointer<CCountingSocket> socket(new CCountingSocket());
    COrvelPointer<MessageIntf> message(new CSharedBodyMessage(body));
    CSocketIOThread thread(nullptr);
    thread.Start();
    // The socket has not been added yet; the message must still reach it, and adding it afterwards
    // still succeeds.
    thread.OnSendMessage(socket, message);
    EXPECT_TRUE(WaitUntil([&] { return socket->m_sent.load() == 1; }, std::chrono::seconds(5)));
    EXPECT_TRUE(thread.AddSocket(socket));
}

namespace {
// One end of a socket pair that counts the sends made through it.
class CCountingWritesSocket : public CAdoptedSocket
{
public:
    explicit CCountingWritesSocket(int descriptor) : CAdoptedSocket(descriptor) {}
    // Counts one write per call, single or gathered, then forwards to the adopted socket.
    int Write(const char* data, int length) override
    {
        ++m_writes;
        return CAdoptedSocket::Write(data, length);
    }
    int WriteGathered(const iovec* pieces, int count) override
    {
        ++m_writes;
        return CAdoptedSocket::WriteGathered(pieces, count);
    }
    std::atomic<int> m_writes{0};
};

// Reads until count bytes arrive, waiting at most 5 seconds per wait; on timeout or close it
// returns what it has, possibly shorter.
std::string ReadBytes(int fd, size_t count)
{
    std::string bytes;
    char chunk[4096];
    while (bytes.size() < count) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 5000) != 1)
            break;
        // Never asks for more than is still missing, so bytes beyond count stay in the socket.
        const ssize_t n = recv(fd, chunk, std::min(sizeof(chunk), count - bytes.size()), 0);
        if (n <= 0)
            break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    return bytes;
}
} // namespace

TEST(SocketIOThreadTest, FramesQueuedForOneWakeUpLeaveInOneSendInOrder)
{
    int near = -1, far = -1;
    ASSERT_TRUE(MakeSocketPair(&near, &far));
    auto* counting = new CCountingWritesSocket(near);
    COrvelPointer<MessagingSocketIntf> socket(new CMessagingSocket(counting));
    CSocketIOThread thread(nullptr);
    ASSERT_TRUE(thread.AddSocket(socket));
    std::string expected;
    // Queued before the thread runs, so that one wake-up finds them all.
    for (int i = 0; i < 200; ++i) {
        MessagePtr message;
        CIntMessage::Create(&message, 42, i);
        // The expected stream is each message's frame in send order.
        expected += FrameOf(SerializedBody(message));
        thread.OnSendMessage(socket, message);
    }
    thread.Start();
    EXPECT_TRUE(ReadBytes(far, expected.size()) == expected);
    // All 200 frames queued before Start must leave in a single write.
    EXPECT_EQ(counting->m_writes.load(), 1);
    thread.Stop();
    thread.Join();
    close(far);
}

TEST(SocketIOThreadTest, RemovingASocketDropsItsQueuedFramesAndKeepsTheOthersInOrder)
{
    int nearA = -1, farA = -1, nearB = -1, farB = -1;
    ASSERT_TRUE(MakeSocketPair(&nearA, &farA));
    ASSERT_TRUE(MakeSocketPair(&nearB, &farB));
    COrvelPointer<MessagingSocketIntf> a(new CMessagingSocket(new CAdoptedSocket(nearA)));
    COrvelPointer<MessagingSocketIntf> b(new CMessagingSocket(new CAdoptedSocket(nearB)));
    CSocketIOThread thread(nullptr);
    ASSERT_TRUE(thread.AddSocket(a));
    ASSERT_TRUE(thread.AddSocket(b));
    // Runs of frames for the two sockets, interleaved, queued before the
    // thread runs.
    std::string expectedB;
    for (int i = 0; i < 30; ++i) {
        MessagePtr message;
        CIntMessage::Create(&message, 42, i);
        // Runs of four: i 0 to 3 go to a, 4 to 7 to b, 8 to 11 to a, and so on.
        const bool toB = (i / 4) % 2 == 1;
        if (toB)
            expectedB += FrameOf(SerializedBody(message));
        thread.OnSendMessage(toB ? b.get() : a.get(), message);
    }
    // a's queued frames must be dropped when it is removed, while b's keep their order.
    ASSERT_TRUE(thread.RemoveSocket(a));
    a = nullptr; // the last reference: its descriptor closes
    thread.Start();
    EXPECT_TRUE(ReadBytes(farB, expectedB.size()) == expectedB);
    // With a's descriptor closed, the far end sees end of stream at once, so not even one byte
    // arrives.
    EXPECT_EQ(ReadBytes(farA, 1), "");
    thread.Stop();
    thread.Join();
    close(farA);
    close(farB);
}

namespace {
// A running I/O thread serving one end of a socket pair; the test reads the
// other end (far).
struct CSendingThreadOnPair
{
    int far = -1;
    COrvelPointer<MessagingSocketIntf> socket;
    CSocketIOThread thread{nullptr};

    // Connects a socket pair, adds the near end to the thread and starts it; false when either
    // step fails.
    bool Start()
    {
        int near = -1;
        if (!MakeSocketPair(&near, &far))
            return false;
        socket = new CMessagingSocket(new CAdoptedSocket(near));
        if (!thread.AddSocket(socket))
            return false;
        thread.Start();
        return true;
    }
    ~CSendingThreadOnPair()
    {
        // The thread is stopped and joined before the far end is closed.
        thread.Stop();
        thread.Join();
        if (far >= 0)
            close(far);
    }
};
} // namespace

TEST(SocketIOThreadTest, AMessageSentAfterTheQueueRanDryWakesTheThreadAgain)
{
    // Each message is sent only after the one before arrived, so the thread
    // has emptied the queue and gone back to its wait each time.
    CSendingThreadOnPair pair;
    ASSERT_TRUE(pair.Start());
    for (int i = 0; i < 50; ++i) {
        MessagePtr message;
        CIntMessage::Create(&message, 42, i);
        const std::string expected = FrameOf(SerializedBody(message));
        pair.thread.OnSendMessage(pair.socket, message);
        // Each message is read back before the next is sent.
        ASSERT_EQ(ReadBytes(pair.far, expected.size()), expected) << "message " << i;
    }
}

TEST(SocketIOThreadTest, TheSendQueueLockLetsOneThreadInAtATime)
{
    CSpinLock lock;
    long counter = 0;
    constexpr int kThreads = 4;
    constexpr int kEach = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                std::lock_guard<CSpinLock> guard(lock);
                // A read then a write rather than one increment, so two threads inside at once
                // would lose updates and the total would fall short.
                counter = counter + 1;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // 4 threads times 20000 gives 80000.
    EXPECT_EQ(counter, long{kThreads} * kEach);
}

TEST(SocketIOThreadTest, FramesFromManySendersAllLeaveEachSendersInOrder)
{
    // Senders race the thread's taking of the queue: a wake-up lost there
    // would leave the last frames unsent.
    constexpr int kSenders = 4;
    constexpr int kEach = 3000;
    CSendingThreadOnPair pair;
    ASSERT_TRUE(pair.Start());
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([&, s] {
            for (int i = 0; i < kEach; ++i) {
                MessagePtr message;
                C2IntMessage::Create(&message, 42, s, i);
                pair.thread.OnSendMessage(pair.socket, message);
            }
        });
    // Each frame: length 13, then id, kind and the two ints.
    const std::string bytes = ReadBytes(pair.far, size_t{kSenders} * kEach * 17);
    for (std::thread& sender : senders)
        sender.join();
    ASSERT_EQ(bytes.size(), size_t{kSenders} * kEach * 17);
    // Every frame is the next one of some sender.
    auto frame = [](int sender, int index) {
        MessagePtr message;
        C2IntMessage::Create(&message, 42, sender, index);
        return FrameOf(SerializedBody(message));
    };
    // Index of the next frame expected from each sender.
    int next[kSenders] = {};
    for (size_t at = 0; at < bytes.size(); at += 17) {
        int sender = 0;
        // Finds the first sender with frames left whose next frame matches the bytes here; no
        // match means a frame was lost, repeated or out of order.
        while (sender < kSenders && (next[sender] == kEach || bytes.compare(at, 17, frame(sender, next[sender])) != 0))
            ++sender;
        ASSERT_LT(sender, kSenders) << "at byte " << at;
        ++next[sender];
    }
}
