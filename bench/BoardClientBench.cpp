// 20 000 window-relative pen contacts from a loopback sender through the
// board client to a handler that takes the hand-off: the delivery thread
// queues each message and posts one turn to a main-thread stand-in, whose
// turns (this program's main thread) each process one message, decode it
// and call the handler. Reference in the same run: the messaging library's
// bare receive of the same frames by a connected object that only counts
// them. The sender writes each frame with its own send(), stamped with the
// clock, as a service writes contacts as they happen.
//
// Counters: client_ns and bare_ns, the median wall time per contact over
// the rounds; client_rate_per_bare, the median of the rounds' bare time
// over the client's (the client's rate as a share of the bare receive's;
// the goal is 0.5 or more); latency_median_us and latency_p99_us, from a
// contact's send() to its handler call, over every contact of every round
// that reached the handler; merged_share, the median share of the contacts
// that a later move took the place of in the client's queue (the main-thread
// stand-in fell behind by the queue's merge length).
#include "BenchMain.h"
#include "LoopbackPeer.h"
#include "SocketLib/ConnectedObjectBase.h"
#include "SocketLib/ConnectionManager.h"
#include "SocketLib/Messages.h"
#include "SocketLib/SocketLibSettings.h"
#include "SocketLib/TestSupport/SocketLibTestSupport.h"
#include "board/KDSDK2.h"
#include "board/KDSDKInternal.h"
#include "board/TestSupport/BoardTestSupport.h"

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using LoopbackPeer::FrameOf;
using LoopbackPeer::Median;
using LoopbackPeer::WriteAll;

constexpr int kContacts = 20000;
constexpr int kRounds = 15;

using Clock = std::chrono::steady_clock;

double NsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// The frame of contact i: a move at (i, 0) of pointer 1 on window 1, whose
// origin is (0, 0), so that the handler sees i as x.
std::vector<char> ContactFrame(int32_t i)
{
    MessagePtr message;
    CVariableIntMessage::Create(&message, 118, 10, i, 0, 0, 1, 2, 1, 0, 0, 1920, 1080);
    return FrameOf(message);
}

// Every connection is greeted with the board service's identifier.
class CListener : public LoopbackPeer::CListener
{
public:
    CListener() : LoopbackPeer::CListener(KDSDKGUID) {}
};

// Sends every frame with its own send(), noting when each went.
void SendContacts(int fd, const std::vector<std::vector<char>>& frames, std::vector<Clock::time_point>* sentAt)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        (*sentAt)[i] = Clock::now();
        WriteAll(fd, frames[i].data(), frames[i].size());
    }
}

// The application's handler: hands each message to the main thread and
// notes when each contact reaches it.
class CTimingHandler : public CKDSDK2EventHandler
{
public:
    explicit CTimingHandler(BoardTest::CMainThreadQueue* mainThread) : m_pMainThread(mainThread) {}
    int OnMessageReceived() override { return m_pMainThread->OnMessageReceived() ? 1 : 0; }
    void OnXYMove(int32_t x, int32_t, int32_t, int32_t) override
    {
        if (x >= 0 && x < kContacts)
            m_calledAt[static_cast<size_t>(x)] = Clock::now();
        m_bSawLast = m_bSawLast || x == kContacts - 1;
        ++m_calls;
    }
    void Reset()
    {
        m_calls = 0;
        m_bSawLast = false;
        std::fill(m_calledAt.begin(), m_calledAt.end(), Clock::time_point());
    }
    int Calls() const { return m_calls; }
    // The last contact always arrives: a move the queue merged away was
    // taken over by a later one.
    bool SawLast() const { return m_bSawLast; }
    const std::vector<Clock::time_point>& CalledAt() const { return m_calledAt; }

private:
    BoardTest::CMainThreadQueue* m_pMainThread;
    std::vector<Clock::time_point> m_calledAt = std::vector<Clock::time_point>(kContacts);
    int m_calls = 0;
    bool m_bSawLast = false;
};

// The reference: counts what it receives and wakes the waiting thread at
// the last message.
class CCountingObject : public CConnectedObjectBase
{
public:
    void OnMessageReceived(MessageBufferIntf*) override
    {
        if (++m_received == kContacts) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_done = true;
            m_all.notify_all();
        }
    }
    void Reset()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_received = 0;
        m_done = false;
    }
    void WaitForAll()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_all.wait(guard, [&] { return m_done; });
    }

private:
    std::atomic<int> m_received{0};
    std::mutex m_lock;
    std::condition_variable m_all;
    bool m_done = false;
};

// The board client connected to a peer of this program, as the application
// holds it: a private facade, its advanced facade and the handler.
struct ClientConnection
{
    BoardTest::CMainThreadQueue mainThread;
    CTimingHandler handler{&mainThread};
    std::unique_ptr<CKDSDK2> facade;
    std::unique_ptr<CKDSDK2Advanced> advanced;
    int peer = -1;

    explicit ClientConnection(const CListener& listener)
    {
        // Discovery on a private port: the finder's queries go unanswered,
        // then the service announces itself to it.
        const uint16_t discovery = SocketLibTest::FreeUdpPort();
        SocketLibSettings::SetDiscoveryPort(discovery);
        SocketLibSettings::SetFindServerTimeoutMs(0);
        SocketLibSettings::SetBlockingRequestTimeoutMs(50);
        facade = std::make_unique<CKDSDK2>(true);
        advanced = std::make_unique<CKDSDK2Advanced>(facade.get());
        facade->SetEventHandler(&handler);
        facade->KDSDKStartSearch();
        auto accepted = std::async(std::launch::async, [&] { return listener.Accept(); });
        while (accepted.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            SocketLibTest::SendToDiscoveryGroup(discovery,
                                                SocketLibTest::DiscoveryReply(101, KDSDKGUID, listener.Port()));
        peer = accepted.get();
        // Nothing was told to the service before: no re-registration
        // follows the connection.
        while (!facade->GetKDSDKInternal()->IsConnected())
            std::this_thread::yield();
    }
    ~ClientConnection()
    {
        advanced.reset();
        facade.reset();
        ::close(peer);
        SocketLibSettings::ResetToDefaults();
    }

    // One round: the contacts from the peer to the handler, on this thread.
    double Receive(const std::vector<std::vector<char>>& frames, std::vector<Clock::time_point>* sentAt)
    {
        handler.Reset();
        const auto start = Clock::now();
        std::thread writer([&] { SendContacts(peer, frames, sentAt); });
        while (!handler.SawLast()) {
            mainThread.WaitForPending(1, std::chrono::seconds(5));
            mainThread.Drain(facade->GetKDSDKInternal());
        }
        const double ns = NsSince(start);
        writer.join();
        return ns;
    }
};

// The reference: the messaging library's own object on a connection of
// its own.
struct BareConnection : LoopbackPeer::CLibraryConnection<CCountingObject>
{
    using CLibraryConnection::CLibraryConnection;

    double Receive(const std::vector<std::vector<char>>& frames)
    {
        object->Reset();
        std::vector<Clock::time_point> unused(frames.size());
        const auto start = Clock::now();
        std::thread writer([&] { SendContacts(peer, frames, &unused); });
        object->WaitForAll();
        const double ns = NsSince(start);
        writer.join();
        return ns;
    }
};

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[at];
}

void BM_BoardClientAgainstBareReceive(benchmark::State& state)
{
    std::vector<std::vector<char>> frames;
    for (int i = 0; i < kContacts; ++i)
        frames.push_back(ContactFrame(i));
    CListener listener;
    ClientConnection client(listener);
    BareConnection bare(listener);
    std::vector<double> clientNs, bareNs, ratios, latenciesUs, mergedShares;
    std::vector<Clock::time_point> sentAt(kContacts);
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            double clientTime = 0, bareTime = 0;
            // Alternating which side goes first cancels what the first run
            // leaves to the second.
            if (round % 2 == 0) {
                clientTime = client.Receive(frames, &sentAt);
                bareTime = bare.Receive(frames);
            } else {
                bareTime = bare.Receive(frames);
                clientTime = client.Receive(frames, &sentAt);
            }
            clientNs.push_back(clientTime);
            bareNs.push_back(bareTime);
            ratios.push_back(clientTime > 0 ? bareTime / clientTime : 0);
            mergedShares.push_back(1.0 - static_cast<double>(client.handler.Calls()) / kContacts);
            // Over the contacts that reached the handler themselves.
            const std::vector<Clock::time_point>& calledAt = client.handler.CalledAt();
            for (int i = 0; i < kContacts; ++i)
                if (calledAt[static_cast<size_t>(i)] != Clock::time_point())
                    latenciesUs.push_back(std::chrono::duration<double, std::micro>(calledAt[static_cast<size_t>(i)] -
                                                                                    sentAt[static_cast<size_t>(i)])
                                              .count());
        }
    }
    state.counters["client_ns"] = Median(clientNs) / kContacts;
    state.counters["bare_ns"] = Median(bareNs) / kContacts;
    state.counters["client_rate_per_bare"] = Median(ratios);
    state.counters["latency_median_us"] = Median(latenciesUs);
    state.counters["latency_p99_us"] = Percentile(latenciesUs, 0.99);
    state.counters["merged_share"] = Median(mergedShares);
}

} // namespace

BENCHMARK(BM_BoardClientAgainstBareReceive)->Unit(benchmark::kMillisecond)->Iterations(1);

VANTRICA_BENCHMARK_MAIN();
