/*
 * Tests CWaitEvent, CThreadBase::WaitForEvents, CSocketEvent and thread start and stop.
 * WaitForEvents returns the index of one ready handle per call. Other handles found ready in the
 * same test get a pending flag and are reported on later calls before the descriptors are tested
 * again; otherwise it returns WAIT_TIMEOUT or WAIT_FAILED. CCountingThread counts how often Run
 * executes and blocks in Run until its stop event is set, so tests can check the order of Start,
 * Stop and Join. The socket tests adopt both ends of a socket pair from the test support.
 */
#include "SocketLib/WaitEvent.h"
#include "SocketLib/ThreadBase.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>

#include "SocketLib/TestSupport/SocketLibTestSupport.h"

namespace {
class CCountingThread : public CThreadBase
{
public:
    // Stopping and joining here keeps a thread still blocked in Run from touching m_runs after the
    // object is gone.
    ~CCountingThread() override
    {
        Stop();
        Join();
    }
    void* Run() override
    {
        ++m_runs;
        // Waiting on its own stop event makes Run return soon after Stop; the 5000 ms only caps
        // the wait.
        tagLINUX_EVENT_HANDLE* handles[1] = {GetStopEvent()->GetNativeEvent()};
        WaitForEvents(handles, 1, 5000);
        return nullptr;
    }
    std::atomic<int> m_runs{0};
};
} // namespace

TEST(WaitEventTest, SetTwiceThenResetOnceIsNotSet)
{
    CWaitEvent event(false);
    EXPECT_FALSE(event.IsSet());
    event.Set();
    // Setting twice does not count up: a single Reset clears the event.
    event.Set();
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.IsSet());
}

TEST(WaitEventTest, InitiallySetEventIsSet)
{
    CWaitEvent event(true);
    EXPECT_TRUE(event.IsSet());
}

TEST(WaitEventTest, SeveralSetEventsAreReportedOneByOneInIndexOrder)
{
    CWaitEvent a, b, c;
    a.Set();
    b.Set();
    c.Set();
    tagLINUX_EVENT_HANDLE* handles[3] = {a.GetNativeEvent(), b.GetNativeEvent(), c.GetNativeEvent()};
    // With all three set, the first call reports the lowest index, 0, and leaves 1 and 2 marked
    // pending.
    EXPECT_EQ(CThreadBase::WaitForEvents(handles, 3, 0), 0);
    // The next two come from the pending flags of the first test.
    EXPECT_EQ(handles[1]->pending & POLLIN, POLLIN);
    EXPECT_EQ(CThreadBase::WaitForEvents(handles, 3, 0), 1);
    EXPECT_EQ(CThreadBase::WaitForEvents(handles, 3, 0), 2);
    // Once index 2 has been reported, its pending flag is cleared.
    EXPECT_EQ(handles[2]->pending, 0);
    // A fresh test again finds the lowest set event.
    EXPECT_EQ(CThreadBase::WaitForEvents(handles, 3, 0), 0);
}

TEST(WaitEventTest, PendingHandleIsReportedWithoutTestingDescriptors)
{
    CWaitEvent a, b;
    a.Set();
    b.Set();
    tagLINUX_EVENT_HANDLE* handles[2] = {a.GetNativeEvent(), b.GetNativeEvent()};
    ASSERT_EQ(CThreadBase::WaitForEvents(handles, 2, 0), 0);
    b.Reset();
    // b was found ready by the first test, so it is still reported once.
    EXPECT_EQ(CThreadBase::WaitForEvents(handles, 2, 0), 1);
}

TEST(WaitEventTest, ZeroTimeoutOverResetEventsReturnsAtOnce)
{
    CWaitEvent a, b;
    tagLINUX_EVENT_HANDLE* handles[2] = {a.GetNativeEvent(), b.GetNativeEvent()};
    auto start = std::chrono::steady_clock::now();
    // A zero timeout tests without blocking; the 500 ms bound only leaves room for a slow machine.
    EXPECT_EQ(CThreadBase::WaitForEvents(handles, 2, 0), CThreadBase::WAIT_TIMEOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(WaitEventTest, WaitWithTimeoutEndsAfterTimeout)
{
    CWaitEvent a;
    tagLINUX_EVENT_HANDLE* handles[1] = {a.GetNativeEvent()};
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CThreadBase::WaitForEvents(handles, 1, 50), CThreadBase::WAIT_TIMEOUT);
    // The 5 ms of slack still catches a wait that returns clearly before its 50 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
}

TEST(WaitEventTest, EventSetByAnotherThreadWakesTheWaiter)
{
    CWaitEvent a;
    std::thread setter([&] {
        // The 20 ms delay makes it likely the waiter is already blocked when Set runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        a.Set();
    });
    tagLINUX_EVENT_HANDLE* handles[1] = {a.GetNativeEvent()};
    EXPECT_EQ(CThreadBase::WaitForEvents(handles, 1, 5000), 0);
    setter.join();
}

TEST(WaitEventTest, ClosedDescriptorFailsTheWait)
{
    // No descriptor is expected to be open at 1 << 20 (1048576), so testing it fails the whole
    // wait.
    tagLINUX_EVENT_HANDLE handle{1 << 20, POLLIN, 0, 0};
    tagLINUX_EVENT_HANDLE* handles[1] = {&handle};
    EXPECT_EQ(CThreadBase::WaitForEvents(handles, 1, 0), CThreadBase::WAIT_FAILED);
}

TEST(SocketEventTest, ErrorConditionIsReportedAloneAndCleared)
{
    int a = -1, b = -1;
    ASSERT_TRUE(SocketLibTest::MakeSocketPair(&a, &b));
    SocketLibTest::CAdoptedSocket socket(a);
    SocketLibTest::CAdoptedSocket peer(b);
    CSocketEvent event(&socket, CSocketEvent::READ_EVENT | CSocketEvent::CLOSE_EVENT);
    ASSERT_NE(event.GetNativeEvent(), nullptr);
    // Writing the signalled flags by hand simulates an error together with readable data: only
    // ERROR_EVENT is reported, and the next call returns 0, so the condition is consumed once.
    event.GetNativeEvent()->signalled = POLLERR | POLLIN;
    EXPECT_EQ(event.GetEventMask(), CSocketEvent::ERROR_EVENT);
    EXPECT_EQ(event.GetEventMask(), 0);
}

TEST(SocketEventTest, InterestFollowsTheEnableMask)
{
    int a = -1, b = -1;
    ASSERT_TRUE(SocketLibTest::MakeSocketPair(&a, &b));
    SocketLibTest::CAdoptedSocket socket(a);
    SocketLibTest::CAdoptedSocket peer(b);
    CSocketEvent readOnly(&socket, CSocketEvent::READ_EVENT);
    EXPECT_EQ(readOnly.GetNativeEvent()->interest, static_cast<uint32_t>(POLLIN | POLLPRI));
    CSocketEvent all(&peer, CSocketEvent::READ_EVENT | CSocketEvent::WRITE_EVENT | CSocketEvent::CLOSE_EVENT);
    // Adding write and close interest adds POLLOUT, POLLERR and POLLHUP to the read bits.
    EXPECT_EQ(all.GetNativeEvent()->interest, static_cast<uint32_t>(POLLIN | POLLPRI | POLLOUT | POLLERR | POLLHUP));
}

TEST(SocketEventTest, ClosedPeerShowsAsReadable)
{
    int a = -1, b = -1;
    ASSERT_TRUE(SocketLibTest::MakeSocketPair(&a, &b));
    SocketLibTest::CAdoptedSocket socket(a);
    {
        // The peer end is closed when this scope ends, before the event exists, so the socket sees
        // end of stream.
        SocketLibTest::CAdoptedSocket peer(b);
    }
    CSocketEvent event(&socket, CSocketEvent::READ_EVENT | CSocketEvent::CLOSE_EVENT);
    tagLINUX_EVENT_HANDLE* handles[1] = {event.GetNativeEvent()};
    ASSERT_EQ(CThreadBase::WaitForEvents(handles, 1, 1000), 0);
    EXPECT_EQ(event.GetEventMask() & CSocketEvent::READ_EVENT, CSocketEvent::READ_EVENT);
    char byte;
    // A read of 0 bytes confirms that the readable state is end of stream, not data.
    EXPECT_EQ(socket.Read(&byte, 1), 0);
}

TEST(ThreadBaseTest, StartTwiceRunsOnce)
{
    CCountingThread thread;
    thread.Start();
    // The second Start, while Run is still blocked, must not start another run.
    thread.Start();
    thread.Stop();
    thread.Join();
    EXPECT_EQ(thread.m_runs.load(), 1);
    // A thread object runs once: a later start does nothing.
    thread.Start();
    EXPECT_EQ(thread.m_runs.load(), 1);
}

TEST(ThreadBaseTest, StopBeforeStartDoesNothing)
{
    CCountingThread thread;
    // Stop and Join before any Start return without effect and do not keep the later Start from
    // running.
    thread.Stop();
    thread.Join();
    thread.Start();
    // Run executes on the new thread, so the count is polled for up to 5 s instead of read at
    // once.
    ASSERT_TRUE(WaitUntil([&] { return thread.m_runs.load() == 1; }, std::chrono::seconds(5)));
    thread.Stop();
    thread.Join();
}
