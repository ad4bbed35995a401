// The gallery's workers, its lock and its child programs.
#include "ShellCommands.h"
#include "TestSupport/ScratchFolder.h"
#include "gallery/GalleryPlatform.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/threads/GalleryThreadBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// getpriority can return -1 as a valid nice value, so errno is cleared first to let -1 be told
// apart from an error. Passing a thread id with PRIO_PROCESS gives that one thread's nice value on
// Linux.
int NiceOfThisThread()
{
    errno = 0;
    return ::getpriority(PRIO_PROCESS, id_t(::gettid()));
}

// A worker whose body is a function.
class CTestWorker : public CGalleryThreadBase
{
public:
    // The body receives the worker itself so that it can poll IsCancelled and IsRunning while it
    // runs.
    explicit CTestWorker(std::function<long(CTestWorker&)> body) : m_body(std::move(body)) {}

protected:
    long ThreadProc() override { return m_body(*this); }

private:
    std::function<long(CTestWorker&)> m_body;
};

class CRecordingObserver : public IGalleryThreadObserver
{
public:
    // This runs on whichever thread finishes the worker, so the call count is atomic. The recorded
    // IsRunning shows whether the running state was cleared before the notification.
    void NotifyThreadFinished(CGalleryThreadBase* thread) override
    {
        m_thread = std::this_thread::get_id();
        m_wasRunning = thread->IsRunning();
        m_calls.fetch_add(1);
    }
    std::thread::id m_thread;
    // Starting at true means the later expectation of false can pass only if the notification
    // actually ran.
    bool m_wasRunning = true;
    std::atomic<int> m_calls{0};
};

// A run loop that counts its turns (and sleeps through them).
class CCountingRunLoop : public IGalleryRunLoop
{
public:
    void RunFor(double seconds) override
    {
        // The turn is counted before the sleep, so the count shows how often a blocked waiter
        // handed time to its run loop.
        m_turns.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
    std::atomic<int> m_turns{0};
};

// Waits (bounded) until the condition holds.
bool Eventually(const std::function<bool()>& condition)
{
    // 2000 polls of 5 ms allow about ten seconds, and then one last check is made.
    for (int i = 0; i < 2000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

} // namespace

TEST(GalleryThreads, AsynchronousWorkersAreJoinedAndObservedOnTheirThread)
{
    std::atomic<bool> release{false};
    std::thread::id bodyThread;
    CTestWorker worker([&](CTestWorker& self) -> long {
        bodyThread = std::this_thread::get_id();
        EXPECT_TRUE(self.IsRunning());
        // release is never set in this test, so only Cancel can end the body.
        while (!release.load() && !self.IsCancelled())
            CGalleryThreadBase::Sleep(0.001);
        return 42;
    });
    CRecordingObserver observer;
    worker.SetObserver(&observer);
    EXPECT_EQ(worker.Start(false), 0);
    // The body cannot return before Cancel, so the exit code is still the initial 0 right after an
    // asynchronous Start.
    EXPECT_EQ(worker.GetExitCode(), 0);
    worker.Cancel();
    EXPECT_TRUE(worker.IsCancelled());
    worker.Join(); // right after the start: waits for the body
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.GetExitCode(), 42);
    EXPECT_NE(bodyThread, std::this_thread::get_id());
    EXPECT_EQ(observer.m_calls.load(), 1);
    EXPECT_EQ(observer.m_thread, bodyThread);
    // The observer saw the worker as no longer running, so the running state is cleared before
    // observers are told.
    EXPECT_FALSE(observer.m_wasRunning);
    EXPECT_TRUE(worker.IsCancelled()); // for good
}

TEST(GalleryThreads, SynchronousWorkersRunOnTheCallersThreadAtItsPriority)
{
    const int nice = NiceOfThisThread();
    std::thread::id bodyThread;
    int bodyNice = -100;
    CTestWorker worker([&](CTestWorker&) -> long {
        bodyThread = std::this_thread::get_id();
        bodyNice = NiceOfThisThread();
        return long(E_FAIL);
    });
    CRecordingObserver observer;
    worker.SetObserver(&observer);
    EXPECT_EQ(worker.Start(true), 0); // the failure is the exit code's
    EXPECT_EQ(worker.GetExitCode(), long(E_FAIL));
    EXPECT_EQ(bodyThread, std::this_thread::get_id());
    EXPECT_EQ(observer.m_thread, std::this_thread::get_id());
    // A synchronous body keeps the caller's nice value, and the caller's own value is unchanged
    // afterwards.
    EXPECT_EQ(bodyNice, nice);
    EXPECT_EQ(NiceOfThisThread(), nice);
    worker.Join(); // nothing to wait for

    // A worker that was never started can be joined, and its exit code stays 0.
    CTestWorker never([](CTestWorker&) -> long { return 1; });
    never.Join();
    EXPECT_EQ(never.GetExitCode(), 0);
}

TEST(GalleryThreads, AsynchronousBodiesRunFivePointsLower)
{
    const int nice = NiceOfThisThread();
    int bodyNice = -100;
    CTestWorker worker([&](CTestWorker&) -> long {
        bodyNice = NiceOfThisThread();
        return 0;
    });
    ASSERT_EQ(worker.Start(false), 0);
    worker.Join();
    // Nice values top out at 19, so a caller at 0 gives 5 while one at 17 gives 19, not 22.
    EXPECT_EQ(bodyNice, std::min(nice + 5, 19));
    EXPECT_EQ(NiceOfThisThread(), nice);
}

TEST(GalleryThreads, SleepLengths)
{
    struct SleepCase
    {
        double seconds;
        time_t wholeSeconds;
        long nanoseconds;
    };
    // Whole seconds and nanoseconds are split apart: 1.25 gives 1 s and 250000000 ns. Negative
    // input and NaN become zero, and very large values are capped at 86400 s.
    const SleepCase cases[] = {
        {1.25, 1, 250000000}, {0.0, 0, 0}, {-2.0, 0, 0}, {0.5, 0, 500000000}, {3.0, 3, 0}, {1e300, 86400, 0},
    };
    for (const SleepCase& c : cases) {
        const timespec length = CGalleryThreadBase::SleepLength(c.seconds);
        EXPECT_EQ(length.tv_sec, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(length.tv_nsec, c.nanoseconds) << c.seconds;
    }
    const timespec nan = CGalleryThreadBase::SleepLength(std::nan(""));
    EXPECT_EQ(nan.tv_sec, 0);
    EXPECT_EQ(nan.tv_nsec, 0);
    CGalleryThreadBase::Sleep(-2.0); // returns
}

TEST(GalleryLock, IsRecursiveAndWaitersTurnTheirRunLoop)
{
    // Locking twice and unlocking once leaves this thread still holding the lock, which shows it
    // is recursive and makes the waiter block.
    CocoaLock();
    CocoaLock();
    CocoaUnlock(); // still held once
    CCountingRunLoop runLoop;
    std::atomic<bool> installed{false};
    std::atomic<bool> acquired{false};
    std::thread waiter([&] {
        // The run loop is installed on the waiter's own thread, since only the thread that
        // installs it turns it (see the next test).
        SetGalleryRunLoop(&runLoop);
        installed.store(true);
        CocoaLock();
        acquired.store(true);
        CocoaUnlock();
    });
    // At least three turns show that the blocked waiter keeps turning its run loop instead of
    // making one blocking wait.
    ASSERT_TRUE(Eventually([&] { return runLoop.m_turns.load() >= 3; }));
    EXPECT_FALSE(acquired.load());
    // Releasing the last hold is what lets the waiter acquire the lock.
    CocoaUnlock();
    waiter.join();
    EXPECT_TRUE(acquired.load());
    // The run loop is a global setting and runLoop lives on this stack, so it must be uninstalled
    // before the test returns.
    SetGalleryRunLoop(nullptr);
}

TEST(GalleryLock, OnlyTheInstallingThreadTurnsTheRunLoop)
{
    CCountingRunLoop runLoop;
    SetGalleryRunLoop(&runLoop);
    TurnGalleryRunLoop(0.0);
    EXPECT_EQ(runLoop.m_turns.load(), 1);
    std::thread([] { TurnGalleryRunLoop(0.0); }).join(); // sleeps instead
    EXPECT_EQ(runLoop.m_turns.load(), 1);
    SetGalleryRunLoop(nullptr);
    TurnGalleryRunLoop(0.0);
    EXPECT_EQ(runLoop.m_turns.load(), 1);
}

TEST(GalleryLaunch, ArgumentsArriveLiterally)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsReady());
    // The stub writes each argument on a line of its own next to itself.
    ASSERT_TRUE(WriteProgram(folder, "stub",
                             "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname "
                             "\"$0\")/args.txt\"\nexit 3\n"));
    // Each argument holds quoting, command substitution or option-like text. If a shell
    // interpreted them, a "pwned" file would appear, which the check on "pwned" below rules out.
    const std::vector<std::u16string> arguments = {u"with space", u"quote\"d 'single'", u"$(touch pwned)",
                                                   u"-n",         u"`touch pwned`",      u"caf\u00E9;ls"};
    CAtlArray<CAtlString> list;
    for (const std::u16string& argument : arguments)
        list.Add(CAtlString(argument.c_str()));
    CCountingRunLoop runLoop;
    SetGalleryRunLoop(&runLoop);
    int status = -1;
    // A program that exits with 3 still gives S_OK, and status receives the raw wait status,
    // decoded with WIFEXITED and WEXITSTATUS.
    ASSERT_EQ(CocoaLaunch(CAtlString(folder.U16("stub").c_str()), list, true, &status), S_OK);
    SetGalleryRunLoop(nullptr);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    // The é arrives UTF-8 encoded, and every argument keeps its quotes and dollar signs untouched.
    EXPECT_EQ(folder.Read("args.txt"),
              "with space\nquote\"d 'single'\n$(touch pwned)\n-n\n`touch pwned`\ncaf\xC3\xA9;ls\n");
    EXPECT_FALSE(folder.Exists("pwned"));

    // Without waiting: back at once, the program runs on.
    ASSERT_TRUE(WriteProgram(folder, "slow", "#!/bin/sh\nsleep 0.2\ntouch \"$(dirname \"$0\")/done\"\n"));
    // Without waiting, the launch returns before the 0.2 s sleep ends, so the marker file is
    // polled for.
    ASSERT_EQ(CocoaLaunch(CAtlString(folder.U16("slow").c_str()), CAtlArray<CAtlString>(), false), S_OK);
    EXPECT_TRUE(Eventually([&] { return folder.Exists("done"); }));

    // A missing program gives E_FAIL, and an empty path gives E_INVALIDARG.
    EXPECT_EQ(CocoaLaunch(CAtlString(folder.U16("missing").c_str()), list, true), E_FAIL);
    EXPECT_EQ(CocoaLaunch(CAtlString(), list, true), E_INVALIDARG);
}

TEST(GalleryPlatform, ErrorAlertsAndTheBoardLanguage)
{
    struct CRecordingAlert : IGalleryErrorAlert
    {
        void ShowAlert(const CAtlString& title, const CAtlString& button, const CAtlString& message) override
        {
            m_texts = {title, button, message};
        }
        std::vector<CAtlString> m_texts;
    } alert;
    // With no alert installed, the message is dropped.
    GalleryErrorMessage(CAtlString(u"unseen")); // no alert set: nothing
    SetGalleryErrorAlert(&alert);
    // The percent signs and markup must reach the alert literally, so the message is never used as
    // a format string.
    GalleryErrorMessage(CAtlString(u"100% %s <b>"));
    SetGalleryErrorAlert(nullptr);
    ASSERT_EQ(alert.m_texts.size(), 3u);
    EXPECT_EQ(alert.m_texts[0], CAtlString(u"Error"));
    EXPECT_EQ(alert.m_texts[1], CAtlString(u"OK"));
    EXPECT_EQ(alert.m_texts[2], CAtlString(u"100% %s <b>"));

    struct LanguageCase
    {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        const char16_t* expected;
    };
    // Precedence is LANGUAGE, LC_ALL, LC_MESSAGES, LANG. An empty LANGUAGE is skipped, only the
    // first of its colon-separated entries is used, encoding and @ modifiers are stripped, C and
    // POSIX map to "en", and nothing set gives "".
    const LanguageCase cases[] = {
        {"de:en", "fr_FR.UTF-8", nullptr, nullptr, u"de"},
        {nullptr, "fr_FR.UTF-8", "it_IT", "es_ES", u"fr_FR"},
        {"", nullptr, "it_IT@euro", "es_ES", u"it_IT"},
        {nullptr, nullptr, nullptr, "pt_BR.ISO-8859-1", u"pt_BR"},
        {nullptr, nullptr, nullptr, "C", u"en"},
        {nullptr, "POSIX", nullptr, nullptr, u"en"},
        {nullptr, nullptr, nullptr, nullptr, u""},
    };
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::string> saved;
    std::vector<bool> wasSet;
    // The environment is shared by the whole process, so its four variables are saved here and
    // restored after the cases run.
    for (const char* name : names) {
        const char* value = std::getenv(name);
        wasSet.push_back(value != nullptr);
        saved.emplace_back(value != nullptr ? value : "");
    }
    for (const LanguageCase& c : cases) {
        const char* values[] = {c.language, c.all, c.messages, c.lang};
        for (size_t i = 0; i < 4; ++i) {
            if (values[i] != nullptr)
                ::setenv(names[i], values[i], 1);
            else
                ::unsetenv(names[i]);
        }
        EXPECT_EQ(GetBoardLanguage_Mac(), CAtlString(c.expected)) << CAtlStringA(c.expected).GetString();
    }
    for (size_t i = 0; i < 4; ++i) {
        if (wasSet[i])
            ::setenv(names[i], saved[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}
