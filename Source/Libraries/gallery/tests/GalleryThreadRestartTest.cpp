// A worker started more than once (as the search is) and a start that
// finds no thread: no thread record may be lost, and Join waits for every
// body that may still run.
#include "TestSupport/ProcessGuards.h"
#include "gallery/threads/GalleryThreadBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

class CRestartWorker : public CGalleryThreadBase
{
public:
    explicit CRestartWorker(std::function<long()> body) : m_body(std::move(body)) {}

protected:
    long ThreadProc() override { return m_body(); }

private:
    std::function<long()> m_body;
};

// The live records once the ended threads have let go of theirs (a thread
// drops its reference just after Join sees its body end).
long SettledThreadHandles(long expected)
{
    for (int i = 0; i < 2000 && CGalleryThreadBase::LiveThreadHandlesForTests() != expected; ++i)
        CGalleryThreadBase::Sleep(0.005);
    return CGalleryThreadBase::LiveThreadHandlesForTests();
}

} // namespace

TEST(GalleryThreadsRestart, EveryStartKeepsOneRecordAndJoinWaitsForAllBodies)
{
    const long before = CGalleryThreadBase::LiveThreadHandlesForTests();
    std::atomic<int> bodies{0};
    std::atomic<bool> holdFirst{true};
    std::atomic<int> started{0};
    {
        CRestartWorker worker([&] {
            const int number = ++started;
            // The first body stays until released, so that the second start
            // finds it still running.
            while (number == 1 && holdFirst.load())
                CGalleryThreadBase::Sleep(0.001);
            bodies.fetch_add(1);
            return long(number);
        });
        ASSERT_EQ(worker.Start(false), 0);
        // Wait until the first body has begun before starting the second.
        while (started == 0)
            CGalleryThreadBase::Sleep(0.001);
        ASSERT_EQ(worker.Start(false), 0);
        holdFirst.store(false);
        worker.Join();
        EXPECT_EQ(bodies.load(), 2) << "Join returned while a body still ran";
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(worker.Start(false), 0);
            worker.Join();
        }
        EXPECT_EQ(bodies.load(), 7);
        // Ended threads hand back their records; only the owner's last stays.
        EXPECT_EQ(SettledThreadHandles(before + 1), before + 1);
    }
    EXPECT_EQ(SettledThreadHandles(before), before);
}

TEST(GalleryThreadsRestart, AStartWithoutAThreadFailsAndKeepsNothing)
{
    ProcessStateGuard failing([] { CGalleryThreadBase::FailThreadStartsForTests(false); });
    const long before = CGalleryThreadBase::LiveThreadHandlesForTests();
    std::atomic<int> bodies{0};
    {
        CRestartWorker worker([&] {
            bodies.fetch_add(1);
            return 7L;
        });
        CGalleryThreadBase::FailThreadStartsForTests(true);
        EXPECT_EQ(worker.Start(false), E_FAIL);
        worker.Join(); // nothing to wait for
        EXPECT_EQ(bodies.load(), 0);
        EXPECT_EQ(worker.GetExitCode(), 0);
        EXPECT_EQ(CGalleryThreadBase::LiveThreadHandlesForTests(), before);

        // The same worker starts once threads can be made again, and a
        // failed start after that keeps the earlier record for Join.
        CGalleryThreadBase::FailThreadStartsForTests(false);
        ASSERT_EQ(worker.Start(false), 0);
        CGalleryThreadBase::FailThreadStartsForTests(true);
        EXPECT_EQ(worker.Start(false), E_FAIL);
        worker.Join();
        EXPECT_EQ(bodies.load(), 1);
        EXPECT_EQ(worker.GetExitCode(), 7);
        EXPECT_EQ(SettledThreadHandles(before + 1), before + 1);
    }
    EXPECT_EQ(SettledThreadHandles(before), before);
}
