// The board client's connection life against the fake service: start-up,
// reconnection with its re-registration, loss, destruction and a service
// that keeps dropping the connection.
#include "BoardClientFixture.h"

#include "SocketLib/ConnectionManager.h"

#include <chrono>
#include <functional>
#include <thread>
#include <unistd.h>

using namespace BoardTest;
using namespace std::chrono_literals;

namespace {
// The registration body: message 1, one-way, client kind 2.
const std::string kRegistrationHex = "010000000102000000";

// An owner that is neither this user nor root.
uint32_t StrangerUid()
{
    return geteuid() == 4242 ? 4343 : 4242;
}

// The body of a window registration, parameter by parameter.
std::string RegisterWindowHex(int32_t id, int32_t top, int32_t left, int32_t width, int32_t height, bool attach)
{
    std::string hex = IntHex(14) + "01" + IntHex(6);
    for (int32_t value : {id, top, left, width, height})
        hex += IntHex(5) + "05" + IntHex(value);
    return hex + IntHex(2) + "02" + (attach ? "01" : "00");
}

std::vector<int> IdsOf(const std::vector<LoggedFrame>& frames)
{
    std::vector<int> ids;
    for (const LoggedFrame& frame : frames)
        ids.push_back(frame.id);
    return ids;
}

int ConnectionsSeen(const SocketLibTest::CFakeBoardService& fake)
{
    return static_cast<int>(fake.LogLinesWithPrefix("ACCEPTED").size() + fake.LogLinesWithPrefix("CLOSED").size());
}
} // namespace

// How each behaviour of the service leaves a client that has started its
// search: the search and the connection run on the client's own thread, so
// the test's thread (the program's main thread) goes on at once whatever
// the service does.
TEST_F(BoardClientTest, SearchFollowsTheServiceBehaviour)
{
    enum class Outcome { Connected, GivenUp, Waiting };
    struct Case
    {
        const char* name;
        std::vector<std::string> options;
        bool stranger; // the listener belongs to another user
        Outcome outcome;
        // Connections the service sees before the outcome is settled.
        int connections;
    };
    const Case cases[] = {
        {"answering", {}, false, Outcome::Connected, 1},
        {"greeting only a second connection", {"--handshake", "none,ok"}, false, Outcome::Connected, 2},
        {"greeting only a third connection", {"--handshake", "none,none,ok"}, false, Outcome::Connected, 3},
        {"silent on discovery", {"--discovery-reply", "silent"}, false, Outcome::Waiting, 0},
        {"wrong handshake", {"--handshake", "wrong"}, false, Outcome::GivenUp, 1},
        {"partial handshake", {"--handshake", "partial"}, false, Outcome::GivenUp, 1},
        {"another user's listener", {}, true, Outcome::Waiting, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SocketLibTest::CFakeBoardService fake;
        std::vector<std::string> options = ServiceOptions();
        options.insert(options.end(), c.options.begin(), c.options.end());
        ASSERT_TRUE(fake.Start(KDSDKGUID, {}, options));
        CFixedOwnerLookup owners(c.stranger ? StrangerUid() : geteuid());
        CMainThreadQueue mainThread;
        CRecordingEventHandler handler(&mainThread);
        const int threadsBefore = ThreadCount();

        auto client = std::make_unique<CKDSDKInternal>(CKDSDKInternal::APPLICATION_CLIENT_KIND);
        client->SetKDSDK2EventHandler(&handler);
        // Made, the client has asked nothing yet: only the delivery thread
        // runs.
        EXPECT_EQ(ThreadCount(), threadsBefore + 1);
        client->StartSearch();

        switch (c.outcome) {
        case Outcome::Connected:
            ASSERT_TRUE(WaitUntil([&] { return client->IsConnected(); }, kPatience));
            // The service logs the connection it accepted a moment after the
            // client has it.
            EXPECT_TRUE(
                WaitUntil([&] { return static_cast<int>(fake.LogLinesWithPrefix("ACCEPTED").size()) >= c.connections; },
                          kPatience));
            EXPECT_EQ(static_cast<int>(fake.LogLinesWithPrefix("ACCEPTED").size()), c.connections);
            ASSERT_TRUE(WaitUntil([&] { return !fake.ConnectionLines(c.connections, "FRAME").empty(); }, kPatience));
            EXPECT_EQ(ParseFrames(fake.ConnectionLines(c.connections, "FRAME")).front().hex, kRegistrationHex);
            // The finder's thread ends with its report; the connection's
            // I/O thread runs.
            EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threadsBefore + 2; }, kPatience)) << ThreadCount();
            break;
        case Outcome::GivenUp:
            // The connection is closed and no search goes on.
            ASSERT_TRUE(WaitUntil(
                [&] {
                    return fake.LogLinesWithPrefix("CLOSED").size() + fake.LogLinesWithPrefix("PEER-CLOSED").size() > 0;
                },
                kPatience));
            EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threadsBefore + 1; }, kPatience)) << ThreadCount();
            EXPECT_FALSE(client->IsConnected());
            break;
        case Outcome::Waiting:
            // The finder asked (or was answered by a stranger) and listens on.
            if (c.stranger)
                EXPECT_TRUE(WaitUntil([&] { return owners.Lookups() >= 1; }, kPatience));
            else
                EXPECT_TRUE(fake.WaitForLog("QUERY", SocketLibSettings::FIND_SERVER_ATTEMPTS, kPatience));
            EXPECT_FALSE(client->IsConnected());
            EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threadsBefore + 2; }, kPatience)) << ThreadCount();
            break;
        }
        // A connection made by the search queues no re-registration while
        // nothing was told to the service.
        EXPECT_EQ(mainThread.HandOffs(), 0);

        // A later announcement of the service.
        const int connectionsBefore = ConnectionsSeen(fake);
        auto announce = [&] {
            return SocketLibTest::SendToDiscoveryGroup(m_discoveryPort,
                                                       SocketLibTest::DiscoveryReply(101, KDSDKGUID, fake.Port()));
        };
        // A waiting client listens again after each answer it turned down, a
        // moment later on a busy machine, and a datagram sent before then is
        // lost: the service announces until the client has heard it, as the
        // real one announces again and again.
        auto announceUntil = [&](const std::function<bool()>& heard) {
            const auto deadline = std::chrono::steady_clock::now() + kPatience;
            do {
                if (!announce())
                    return false;
                if (WaitUntil(heard, 250ms))
                    return true;
            } while (std::chrono::steady_clock::now() < deadline);
            return false;
        };
        if (c.stranger) {
            // A stranger's answer again: the client goes on waiting.
            const int lookups = owners.Lookups();
            EXPECT_TRUE(announceUntil([&] { return owners.Lookups() > lookups; }));
            std::this_thread::sleep_for(100ms);
            EXPECT_FALSE(client->IsConnected());
            EXPECT_EQ(ConnectionsSeen(fake), 0);
            owners.SetOwner(geteuid());
        }
        if (c.outcome == Outcome::Waiting) {
            EXPECT_TRUE(announceUntil([&] { return client->IsConnected(); }));
            EXPECT_TRUE(WaitUntil([&] { return !fake.ConnectionLines(1, "FRAME").empty(); }, kPatience));
            EXPECT_EQ(ParseFrames(fake.ConnectionLines(1, "FRAME")).front().hex, kRegistrationHex);
        } else {
            ASSERT_TRUE(announce());
            std::this_thread::sleep_for(300ms);
            EXPECT_EQ(ConnectionsSeen(fake), connectionsBefore);
            EXPECT_EQ(client->IsConnected(), c.outcome == Outcome::Connected);
        }
        client.reset();
        EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threadsBefore; }, kPatience)) << ThreadCount();
    }
}

// A service that answers the search but keeps a new connection silent:
// each attempt waits longer for the greeting, the thread that started the
// search never waits for it, and the client's end stops an attempt at once.
TEST_F(BoardClientTest, SilentConnectionsAreTriedAgainWithoutHoldingTheCaller)
{
    SocketLibSettings::SetHandshakeTimeoutMs(60000);
    ASSERT_TRUE(StartService({}, {"--handshake", "none"}));
    const int threadsBefore = ThreadCount();
    MakeClient();
    // The caller goes on while the client waits for the greeting, and the
    // client tries again once its first, short wait has run out.
    ASSERT_TRUE(m_fake.WaitForLog("ACCEPTED", 2, kPatience));
    ASSERT_TRUE(WaitUntil([&] { return m_fake.ConnectionLines(1, "PEER-CLOSED").size() == 1; }, kPatience));
    EXPECT_FALSE(m_client->IsConnected());
    EXPECT_EQ(m_client->GetConnectedBoardCount(), 0);
    // The end stops the attempt under way: every connection is closed and
    // no thread is left.
    m_client.reset();
    const size_t attempts = m_fake.LogLinesWithPrefix("ACCEPTED").size();
    EXPECT_TRUE(WaitUntil([&] { return m_fake.LogLinesWithPrefix("PEER-CLOSED").size() == attempts; }, kPatience));
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threadsBefore; }, kPatience)) << ThreadCount();
}

TEST_F(BoardClientTest, ReconnectionRegistersTheWindowsAgainOnce)
{
    // The first two connections answer the status request, wait for the
    // registration, the request and what the test sends, then drop and
    // announce the service again.
    ASSERT_TRUE(StartService({{"replyboards 17 v4=0", "await 5", "close", "announce"},
                              {"replyboards 17 v4=0", "await 6", "close", "announce"},
                              {"replyboards 17 v4=0"}}));
    ASSERT_TRUE(MakeConnectedClient());
    m_client->SetKDSDK2EventHandler(&m_handler);

    CKDSDKWnd first, second;
    first.SetWindowRect(10.5f, 20.25f, 300.0f, 200.75f);
    second.SetWindowRect(-5.0f, 7.0f, 64.0f, 48.0f);
    m_client->AttachHWND(first, false);
    m_client->AttachHWND(second, true);
    m_client->SendXMLToolChanges(true);
    ASSERT_TRUE(WaitForFrames(1, 5));
    EXPECT_EQ(IdsOf(FramesOf(1)), (std::vector<int>{1, 16, 14, 14, 27}));
    // The service drops the connection as soon as the fifth frame is in, so
    // the re-registration may already be on its way here: that the
    // search's first connection, made before anything was told to the
    // service, handed nothing to the main thread shows in the single
    // hand-off counted after the reconnection.

    // The message reaches the main thread once; nothing is sent before the
    // main thread takes it.
    ASSERT_TRUE(m_mainThread.WaitForPending(1, kPatience));
    ASSERT_TRUE(WaitForFrames(2, 1));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(FramesOf(2).size(), 1u);
    EXPECT_EQ(m_mainThread.Drain(m_client.get()), 1);

    ASSERT_TRUE(WaitForFrames(2, 5));
    const std::vector<LoggedFrame> frames = FramesOf(2);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0].hex, kRegistrationHex);
    EXPECT_EQ(frames[1].id, 16);
    EXPECT_EQ(frames[1].kind, 2);
    EXPECT_EQ(frames[2].hex, IntHex(27) + "01" + IntHex(1));
    EXPECT_EQ(frames[3].hex, RegisterWindowHex(first.GetId(), 10, 20, 300, 200, false));
    EXPECT_EQ(frames[4].hex, RegisterWindowHex(second.GetId(), -5, 7, 64, 48, true));
    EXPECT_TRUE(m_client->IsBoardStatusKnown());
    EXPECT_EQ(m_handler.CountOf("OnKDSDKBoardStatusChange"), 2u);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(m_mainThread.HandOffs(), 1) << "the first connection handed something over too";

    // With the tool descriptions turned off, the next re-registration
    // leaves their request out.
    m_client->SendXMLToolChanges(false);
    ASSERT_TRUE(m_mainThread.WaitForPending(1, kPatience));
    EXPECT_EQ(m_mainThread.Drain(m_client.get()), 1);
    ASSERT_TRUE(WaitForFrames(3, 4));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(FramesOf(2).back().hex, IntHex(27) + "01" + IntHex(0));
    EXPECT_EQ(IdsOf(FramesOf(3)), (std::vector<int>{1, 16, 14, 14}));
    EXPECT_EQ(m_mainThread.HandOffs(), 2);
}

TEST_F(BoardClientTest, LossForgetsTheBoardsAndKeepsTheWindows)
{
    ASSERT_TRUE(StartService({{"replyboards 17 v4=0 v4=1", "await 4", "close"}}));
    ASSERT_TRUE(MakeConnectedClient());
    m_client->SetKDSDK2EventHandler(&m_handler);
    CKDSDKWnd wnd;
    wnd.SetWindowRect(1.0f, 2.0f, 3.0f, 4.0f);
    m_client->AttachHWND(wnd, true);
    m_client->SendXMLToolChanges(true);
    EXPECT_TRUE(m_client->IsBoardStatusKnown());
    EXPECT_EQ(m_client->GetConnectedBoardCount(), 1);

    ASSERT_TRUE(WaitUntil([&] { return !m_client->IsConnected(); }, kPatience));
    ASSERT_TRUE(WaitUntil([&] { return !m_client->IsBoardStatusKnown(); }, kPatience));
    EXPECT_TRUE(m_client->GetBoardSettings().empty());
    const std::vector<_REG_WND> windows = m_client->GetRegisteredWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(windows[0].wnd == wnd);
    EXPECT_TRUE(windows[0].bAttach);
    EXPECT_TRUE(m_client->GetPrimaryWindow() == wnd);
    EXPECT_TRUE(m_client->GetToolXMLFlag());

    // Unconnected, the board count asks and gets no answer at once.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_client->GetConnectedBoardCount(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kBlockingMs / 2));
    EXPECT_FALSE(m_client->IsBoardStatusKnown());
}

TEST_F(BoardClientTest, DestructionFlushesAndLeavesNoThreadOrDescriptor)
{
    SocketLibSettings::SetBlockingRequestTimeoutMs(5000);
    ASSERT_TRUE(StartService({{"replyafter 300 9"}}, {}, false));
    const int threadsBefore = ThreadCount();
    const int descriptorsBefore = DescriptorCount();
    ASSERT_TRUE(MakeConnectedClient());
    ASSERT_TRUE(WaitForFrames(1, 1));

    const auto start = std::chrono::steady_clock::now();
    m_client.reset();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 290ms);
    EXPECT_LT(elapsed, 4s);
    const std::vector<LoggedFrame> frames = FramesOf(1);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].id, 8);
    EXPECT_EQ(frames[1].kind, 2);
    // The service notes its reply once it has sent it.
    EXPECT_TRUE(m_fake.WaitForLog("REPLIED", 1, kPatience));
    EXPECT_EQ(m_fake.LogLinesWithPrefix("REPLIED").size(), 1u);
    EXPECT_TRUE(m_fake.WaitForLog("PEER-CLOSED", 1, kPatience));

    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threadsBefore; }, 2s)) << ThreadCount();
    EXPECT_EQ(DescriptorCount(), descriptorsBefore);
    EXPECT_EQ(pConnManager_G, nullptr);
    // No search started: nothing answers an announcement.
    ASSERT_TRUE(Announce());
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(ConnectionsSeen(m_fake), 1);
}

TEST_F(BoardClientTest, DestructionWhileWaitingEndsTheFinderAtOnce)
{
    const int threadsBefore = ThreadCount();
    const int descriptorsBefore = DescriptorCount();
    MakeClient();
    EXPECT_FALSE(m_client->IsConnected());
    EXPECT_EQ(ThreadCount(), threadsBefore + 2);
    const auto start = std::chrono::steady_clock::now();
    m_client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kBlockingMs / 2));
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threadsBefore; }, 2s)) << ThreadCount();
    EXPECT_EQ(DescriptorCount(), descriptorsBefore);
}

TEST_F(BoardClientTest, ClientsShareOneConnectionManagerWhileAnyLives)
{
    auto first = std::make_unique<CKDSDKInternal>(CKDSDKInternal::APPLICATION_CLIENT_KIND);
    CConnectionManager* manager = pConnManager_G;
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(iCMRefCount_G, 1);
    auto second = std::make_unique<CKDSDKInternal>(CKDSDKInternal::APPLICATION_CLIENT_KIND);
    EXPECT_EQ(pConnManager_G, manager);
    EXPECT_EQ(iCMRefCount_G, 2);
    first.reset();
    EXPECT_EQ(pConnManager_G, manager);
    EXPECT_EQ(iCMRefCount_G, 1);
    second.reset();
    EXPECT_EQ(pConnManager_G, nullptr);
    EXPECT_EQ(iCMRefCount_G, 0);
    // A later client makes a new one.
    auto third = std::make_unique<CKDSDKInternal>(CKDSDKInternal::APPLICATION_CLIENT_KIND);
    EXPECT_NE(pConnManager_G, nullptr);
    third.reset();
    EXPECT_EQ(pConnManager_G, nullptr);
}

TEST_F(BoardClientTest, SharedInstanceIsMadeOnceAndFreedAtTheLastRelease)
{
    CKDSDKInternal::ReleaseSingleInstance(); // none yet: nothing happens
    CKDSDKInternal* first = CKDSDKInternal::CreateSingleInstance(2);
    CKDSDKInternal* second = CKDSDKInternal::CreateSingleInstance(7);
    EXPECT_EQ(first, second);
    CKDSDKInternal::ReleaseSingleInstance();
    EXPECT_NE(pConnManager_G, nullptr);
    CKDSDKInternal::ReleaseSingleInstance();
    EXPECT_EQ(pConnManager_G, nullptr);
    CKDSDKInternal::ReleaseSingleInstance();
}

TEST_F(BoardClientTest, ServiceThatDropsEveryConnectionStaysBounded)
{
    constexpr int kCycles = 20;
    SocketLibSettings::SetBlockingRequestTimeoutMs(200);
    ASSERT_TRUE(StartService({{"close", "announce"}}));
    const int threadsBefore = ThreadCount();
    const int descriptorsBefore = DescriptorCount();
    MakeClient();
    m_client->SetKDSDK2EventHandler(&m_handler);

    int mostThreads = 0;
    size_t mostQueued = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (static_cast<int>(m_fake.LogLinesWithPrefix("ACCEPTED").size()) <= kCycles &&
           std::chrono::steady_clock::now() < deadline) {
        mostThreads = std::max(mostThreads, ThreadCount());
        mostQueued = std::max(mostQueued, m_client->GetQueuedMessageCount());
        m_mainThread.Drain(m_client.get());
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_GT(static_cast<int>(m_fake.LogLinesWithPrefix("ACCEPTED").size()), kCycles);
    // Every reconnection made by a finder handed off one re-registration.
    EXPECT_TRUE(WaitUntil([&] { return m_mainThread.HandOffs() >= kCycles; }, kPatience)) << m_mainThread.HandOffs();
    m_fake.StopProcess();
    m_mainThread.Drain(m_client.get());
    // The delivery thread; while one connection ends and the next begins,
    // the I/O threads and finders of both: no more, however many cycles.
    EXPECT_LE(mostThreads, threadsBefore + 5);
    // Re-registrations wait only for the main thread's next turn.
    EXPECT_LT(mostQueued, static_cast<size_t>(kCycles / 2));
    EXPECT_EQ(m_client->GetQueuedMessageCount(), 0u);

    const auto start = std::chrono::steady_clock::now();
    m_client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threadsBefore; }, 2s)) << ThreadCount();
    EXPECT_EQ(DescriptorCount(), descriptorsBefore);
}
