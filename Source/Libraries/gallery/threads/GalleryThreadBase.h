// CGalleryThreadBase: what every gallery worker derives from (the start-up
// build, browsing a folder, searching, installing...). A worker is started
// once, on a thread of its own or on the caller's; its body polls
// IsCancelled and reports through its exit code. The owner of an
// asynchronous worker ends it with Cancel, Join and then deletes it; deleting
// a worker whose body still runs is not allowed.
#pragma once

#include "foundation/WinTypes.h"

#include <atomic>
#include <ctime>

class CGalleryThreadBase;
struct CGalleryThreadHandle;

// Told on the worker's own thread when its body has returned.
class IGalleryThreadObserver
{
public:
    virtual ~IGalleryThreadObserver() = default;
    virtual void NotifyThreadFinished(CGalleryThreadBase* thread) = 0;
};

class CGalleryThreadBase
{
public:
    CGalleryThreadBase();
    // Releases the thread object; it neither cancels nor joins.
    virtual ~CGalleryThreadBase();
    CGalleryThreadBase(const CGalleryThreadBase&) = delete;
    CGalleryThreadBase& operator=(const CGalleryThreadBase&) = delete;

    void SetObserver(IGalleryThreadObserver* observer) { m_pObserver = observer; }
    // synchronous: runs the body on the calling thread, at the caller's
    // priority, and returns when it has returned; else starts a thread for
    // it and returns at once. 0 either way (the body's result is
    // GetExitCode), or E_FAIL when no thread could be made: the body then
    // never runs. A worker may be started again once its body has ended
    // (a search is); the thread of an earlier start is let go then, or, while
    // it still runs, kept for Join.
    long Start(bool synchronous);
    // Sets the cancelled flag for good; it does not wait.
    void Cancel() { m_bCancelled.store(true); }
    bool IsCancelled() const { return m_bCancelled.load(); }
    bool IsRunning() const { return m_bRunning.load(); }
    long GetExitCode() const { return m_nExitCode.load(); }
    // Returns when the bodies of every asynchronous start have ended,
    // turning the run loop meanwhile; at once for a worker never started so.
    void Join();
    // Sleeps the calling thread; a negative time counts as 0.
    static void Sleep(double seconds);
    // The whole seconds and nanoseconds (truncated) Sleep sleeps for.
    static timespec SleepLength(double seconds);
    // Lowers the calling thread's priority by one step.
    static void SetLowPriority();

    // How many thread records are alive in the process: each asynchronous
    // start makes one, freed once both its thread and its owner let go.
    static long LiveThreadHandlesForTests();
    // Makes every later asynchronous start fail as if the system refused
    // the thread.
    static void FailThreadStartsForTests(bool fail);

protected:
    // The worker's body; its result becomes the exit code.
    virtual long ThreadProc() = 0;
    // Lets a worker that starts again (a new search) run after an earlier
    // cancel; only its owner calls it, and never while the body runs.
    void ResetCancelled() { m_bCancelled.store(false); }

private:
    // A day: longer sleeps are cut to it.
    static constexpr double kLongestSleepSeconds = 86400.0;

    // The body wrapper: the running flag around ThreadProc, then the
    // observer. An asynchronous body first lowers its thread's priority.
    void Run(bool lowerPriority);
    friend CGalleryThreadHandle* StartThread_Mac(CGalleryThreadBase* thread, CGalleryThreadHandle* previous);

    std::atomic<bool> m_bCancelled{false};
    IGalleryThreadObserver* m_pObserver = nullptr;
    std::atomic<bool> m_bRunning{false};
    std::atomic<long> m_nExitCode{0};
    CGalleryThreadHandle* m_pThreadHandle = nullptr;
};

// The platform half: a thread that runs a worker's body, released by its
// owner (the thread keeps what it needs until the body ends), joined by
// turning the run loop, and the priority of the calling thread. A new
// thread of a worker takes over the record of its previous one while that
// still runs (previous; null for none), so that one Join waits for both.
// Null when no thread could be made; previous then stays as it was.
CGalleryThreadHandle* StartThread_Mac(CGalleryThreadBase* thread, CGalleryThreadHandle* previous = nullptr);
void EndThread_Mac(CGalleryThreadHandle* handle);
void JoinThread_Mac(CGalleryThreadHandle* handle);
// 5 more nice points for the calling thread, at most 19.
void SetThreadLowPriority_Mac();
