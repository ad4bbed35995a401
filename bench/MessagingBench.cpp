// 50 000 small messages through the board messaging library against the same
// bytes over raw loopback TCP, both ways:
//   sending:   the library's TransmitMessage per message against a plain
//              socket that batches as the library did in its latest run:
//              the library's gathered writes are counted (the program's own
//              sendmsg below), and each of the reference's send() calls
//              carries as many frames as one of those writes did on average,
//              so the two differ in what each message costs, not in how
//              many system calls carry it; a plain peer reads both;
//   receiving: a plain peer writes each frame with its own send(); the
//              library delivers each to its connected object against a
//              plain recv() loop that splits the same frames.
// The allocator is set up as in the program (BenchMain.h). Each round times
// the library and the reference back to back, in alternating order, so that
// both see the same load; a loaded machine moves single rounds a lot (the
// library's sending takes a few tens of milliseconds, so one preemption
// counts), so the figures are medians over many rounds. Counters per way:
// <way>_library_ns and <way>_raw_ns, the median wall time per message;
// <way>_raw_per_library, the median of the rounds' raw time over the
// library's (1: as fast as raw TCP; the goal is 0.8 or more each way);
// <way>_ratio_spread, the width of the 95 % confidence interval of that
// median (from the rounds' order statistics) over the median, which says
// how far another run may move it; <way>_cpu_raw_per_library, the same
// median for the processor time of the whole process (both ends of the
// connection), which a loaded machine disturbs less than the wall clock;
// and send_frames_per_write, the median of the frames each of the library's
// writes carried.
#include "BenchMain.h"
#include "LoopbackPeer.h"
#include "SocketLib/ConnectedObjectBase.h"
#include "SocketLib/ConnectionManager.h"
#include "SocketLib/Messages.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {
// The gathered writes of the library's sockets since it was last reset.
std::atomic<long> librarySendmsgCalls_G{0};
} // namespace

// The library writes through sendmsg (and nothing else of the program
// does): this definition takes the place of the C library's for the
// program's own code and counts each call.
extern "C" ssize_t sendmsg(int fd, const struct msghdr* message, int flags)
{
    librarySendmsgCalls_G.fetch_add(1, std::memory_order_relaxed);
    return ::syscall(SYS_sendmsg, fd, message, flags);
}

namespace {

using LoopbackPeer::FrameOf;
using LoopbackPeer::Median;
using LoopbackPeer::WriteAll;

constexpr int kMessages = 50000;
// Rounds per run: on a machine loaded with twice as many runnable threads
// as processors, 41 rounds keep the ratios' confidence intervals within
// about a fifth of the ratios.
constexpr int kRounds = 41;
const unsigned char kIdentifier[CConnectionManager::HANDSHAKE_SIZE] = {'b', 'e', 'n', 'c', 'h'};

using Clock = std::chrono::steady_clock;

double NsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Processor time of every thread of the process, in nanoseconds.
double ProcessCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return 1e9 * static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec);
}

// The frame of one CIntMessage, as the library writes it.
std::vector<char> Frame(int32_t value)
{
    MessagePtr message;
    CIntMessage::Create(&message, 42, value);
    return FrameOf(message);
}

bool ReadBytes(int fd, size_t count)
{
    std::vector<char> buffer(1 << 16);
    while (count > 0) {
        const ssize_t n = ::recv(fd, buffer.data(), std::min(buffer.size(), count), 0);
        if (n <= 0)
            return false;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Every connection is greeted with the benchmark's identifier.
class CListener : public LoopbackPeer::CListener
{
public:
    CListener() : LoopbackPeer::CListener(kIdentifier) {}
};

int ConnectRaw(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The identifier the listener sends first.
    ReadBytes(fd, sizeof kIdentifier);
    return fd;
}

// Counts what it receives and wakes the waiting thread at the last message.
class CCountingObject : public CConnectedObjectBase
{
public:
    void OnMessageReceived(MessageBufferIntf*) override
    {
        if (++m_received == kMessages)
            m_all.set_value();
    }
    void WaitForAll() { m_all.get_future().wait(); }

private:
    int m_received = 0;
    std::promise<void> m_all;
};

// The library's object connected to a plain peer; the peer's descriptor.
using LibraryConnection = LoopbackPeer::CLibraryConnection<CCountingObject>;

// The library's send of every message; its gathered writes are counted
// into *writes.
double LibrarySend(const CListener& listener, size_t frameSize, long* writes)
{
    LibraryConnection connection(listener);
    std::vector<MessagePtr> messages(kMessages);
    for (int i = 0; i < kMessages; ++i)
        CIntMessage::Create(&messages[static_cast<size_t>(i)], 42, i);
    librarySendmsgCalls_G.store(0);
    const auto start = Clock::now();
    auto read = std::async(std::launch::async, [&] { return ReadBytes(connection.peer, frameSize * kMessages); });
    for (const MessagePtr& message : messages)
        connection.object->TransmitMessage(message);
    read.get();
    const double ns = NsSince(start);
    *writes = std::max(1L, librarySendmsgCalls_G.load());
    return ns;
}

// The frames each of the library's writes carried on average, at least one.
int FramesPerWrite(long libraryWrites)
{
    return static_cast<int>(std::max(1L, (kMessages + libraryWrites - 1) / libraryWrites));
}

double RawSend(const CListener& listener, const std::vector<char>& frame, int perWrite)
{
    auto accepted = std::async(std::launch::async, [&] { return listener.Accept(); });
    const int fd = ConnectRaw(listener.Port());
    const int peer = accepted.get();
    // A whole write's frames side by side, as a batching sender holds them.
    std::vector<char> frames;
    for (int i = 0; i < perWrite; ++i)
        frames.insert(frames.end(), frame.begin(), frame.end());
    const auto start = Clock::now();
    auto read = std::async(std::launch::async, [&] { return ReadBytes(peer, frame.size() * kMessages); });
    for (int sent = 0; sent < kMessages; sent += perWrite) {
        const int count = std::min(perWrite, kMessages - sent);
        WriteAll(fd, frames.data(), frame.size() * static_cast<size_t>(count));
    }
    read.get();
    const double ns = NsSince(start);
    ::close(fd);
    ::close(peer);
    return ns;
}

// The peer's side of receiving: one send() per frame, as a service writes
// messages as they happen.
void SendFrames(int fd, const std::vector<char>& frame)
{
    for (int i = 0; i < kMessages; ++i)
        WriteAll(fd, frame.data(), frame.size());
}

double LibraryReceive(const CListener& listener, const std::vector<char>& frame)
{
    LibraryConnection connection(listener);
    const auto start = Clock::now();
    std::thread writer([&] { SendFrames(connection.peer, frame); });
    connection.object->WaitForAll();
    const double ns = NsSince(start);
    writer.join();
    return ns;
}

double RawReceive(const CListener& listener, const std::vector<char>& frame)
{
    auto accepted = std::async(std::launch::async, [&] { return listener.Accept(); });
    const int fd = ConnectRaw(listener.Port());
    const int peer = accepted.get();
    const auto start = Clock::now();
    std::thread writer([&] { SendFrames(peer, frame); });
    // Splits the stream into frames, each copied out as the library does.
    std::vector<char> buffer(1 << 16);
    std::vector<char> pending;
    int frames = 0;
    while (frames < kMessages) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            break;
        pending.insert(pending.end(), buffer.data(), buffer.data() + n);
        size_t at = 0;
        while (pending.size() - at >= 4) {
            uint32_t length = 0;
            for (int i = 0; i < 4; ++i)
                length |= static_cast<uint32_t>(static_cast<unsigned char>(pending[at + static_cast<size_t>(i)]))
                          << (8 * i);
            if (pending.size() - at - 4 < length)
                break;
            std::vector<char> body(pending.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                   pending.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
            benchmark::DoNotOptimize(body.data());
            at += 4 + length;
            ++frames;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    }
    const double ns = NsSince(start);
    writer.join();
    ::close(fd);
    ::close(peer);
    return ns;
}

// The width of the 95 % confidence interval of the median, over the median:
// the interval between the order statistics n/2 -+ 0.98 sqrt(n), which holds
// whatever the distribution.
double MedianSpread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const double n = static_cast<double>(values.size());
    const double half = 0.98 * std::sqrt(n);
    const size_t low = static_cast<size_t>(std::max(0.0, std::floor(n / 2 - half)));
    const size_t high = static_cast<size_t>(std::min(n - 1, std::ceil(n / 2 + half) - 1));
    const double median = Median(values);
    return median > 0 ? (values[high] - values[low]) / median : 0;
}

std::vector<double> Ratios(const std::vector<double>& numerators, const std::vector<double>& denominators)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < numerators.size(); ++i)
        ratios.push_back(denominators[i] > 0 ? numerators[i] / denominators[i] : 0);
    return ratios;
}

// Wall and processor times of every round of one way, library and raw.
struct Rounds
{
    std::vector<double> library, raw, libraryCpu, rawCpu;

    // Alternating which side goes first cancels what the first run leaves
    // to the second (warm caches, a woken peer).
    template <typename Library, typename Raw>
    void Run(int round, Library&& library, Raw&& raw)
    {
        if (round % 2 == 0) {
            Time(library, &this->library, &libraryCpu);
            Time(raw, &this->raw, &rawCpu);
        } else {
            Time(raw, &this->raw, &rawCpu);
            Time(library, &this->library, &libraryCpu);
        }
    }

    void Report(benchmark::State& state, const std::string& way) const
    {
        const std::vector<double> ratios = Ratios(raw, library);
        state.counters[way + "_library_ns"] = Median(library) / kMessages;
        state.counters[way + "_raw_ns"] = Median(raw) / kMessages;
        state.counters[way + "_raw_per_library"] = Median(ratios);
        state.counters[way + "_ratio_spread"] = MedianSpread(ratios);
        state.counters[way + "_cpu_raw_per_library"] = Median(Ratios(rawCpu, libraryCpu));
    }

private:
    // The run returns its own wall time; the processor time is taken around
    // it, set-up included on both sides.
    template <typename Run>
    static void Time(Run&& run, std::vector<double>* wall, std::vector<double>* cpu)
    {
        const double start = ProcessCpuNs();
        wall->push_back(run());
        cpu->push_back(ProcessCpuNs() - start);
    }
};

void BM_MessagingAgainstRawTcp(benchmark::State& state)
{
    CListener listener;
    const std::vector<char> frame = Frame(7);
    Rounds send, receive;
    std::vector<double> framesPerWrite;
    for (auto _ : state) {
        // The library's writes of a round before the first, so that the
        // reference's first round has a batch size to follow.
        long libraryWrites = 0;
        LibrarySend(listener, frame.size(), &libraryWrites);
        for (int round = 0; round < kRounds; ++round) {
            send.Run(
                round, [&] { return LibrarySend(listener, frame.size(), &libraryWrites); },
                [&] { return RawSend(listener, frame, FramesPerWrite(libraryWrites)); });
            framesPerWrite.push_back(static_cast<double>(kMessages) / static_cast<double>(libraryWrites));
            receive.Run(
                round, [&] { return LibraryReceive(listener, frame); }, [&] { return RawReceive(listener, frame); });
        }
    }
    send.Report(state, "send");
    receive.Report(state, "receive");
    state.counters["send_frames_per_write"] = Median(framesPerWrite);
}

} // namespace

BENCHMARK(BM_MessagingAgainstRawTcp)->Unit(benchmark::kMillisecond)->Iterations(1);

VANTRICA_BENCHMARK_MAIN();
