#include "gallery/threads/GalleryThreadBase.h"

#include "foundation/Check.h"
#include "gallery/GalleryPlatform.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {

std::atomic<long> g_liveThreadHandles{0};
std::atomic<bool> g_failThreadStarts{false};

} // namespace

// The thread of an asynchronous start. Its running flag is set before the
// thread exists, so that a Join right after Start waits for the body. The
// thread and its owner share the record: whichever lets go last frees it.
// m_previous is the record of the same worker's earlier thread while that
// may still run.
struct CGalleryThreadHandle
{
    CGalleryThreadHandle() { g_liveThreadHandles.fetch_add(1); }
    ~CGalleryThreadHandle() { g_liveThreadHandles.fetch_sub(1); }
    CGalleryThreadHandle(const CGalleryThreadHandle&) = delete;
    CGalleryThreadHandle& operator=(const CGalleryThreadHandle&) = delete;

    std::atomic<bool> m_bRunning{true};
    std::shared_ptr<CGalleryThreadHandle> m_self;
    std::shared_ptr<CGalleryThreadHandle> m_previous;
};

namespace {

// How many nice points one lowering adds, and the lowest priority there is.
constexpr int kLowerPriorityStep = 5;
constexpr int kLowestPriority = 19;

} // namespace

CGalleryThreadBase::CGalleryThreadBase() = default;

CGalleryThreadBase::~CGalleryThreadBase()
{
    if (m_pThreadHandle != nullptr) {
        EndThread_Mac(m_pThreadHandle);
        m_pThreadHandle = nullptr;
    }
}

long CGalleryThreadBase::Start(bool synchronous)
{
    if (synchronous) {
        Run(false);
        return 0;
    }
    // The earlier record passes to the new one (or is released), so that a
    // worker started again holds one record and loses none.
    CGalleryThreadHandle* handle = StartThread_Mac(this, m_pThreadHandle);
    if (handle == nullptr)
        return E_FAIL;
    m_pThreadHandle = handle;
    return 0;
}

long CGalleryThreadBase::LiveThreadHandlesForTests()
{
    return g_liveThreadHandles.load();
}

void CGalleryThreadBase::FailThreadStartsForTests(bool fail)
{
    g_failThreadStarts.store(fail);
}

void CGalleryThreadBase::Run(bool lowerPriority)
{
    if (lowerPriority)
        SetLowPriority();
    m_bRunning.store(true);
    m_nExitCode.store(ThreadProc());
    m_bRunning.store(false);
    if (m_pObserver != nullptr)
        m_pObserver->NotifyThreadFinished(this);
}

void CGalleryThreadBase::Join()
{
    if (m_pThreadHandle != nullptr)
        JoinThread_Mac(m_pThreadHandle);
}

timespec CGalleryThreadBase::SleepLength(double seconds)
{
    // Also bounded above, so that no time overflows the whole seconds.
    const double time = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, kLongestSleepSeconds);
    timespec length = {};
    length.tv_sec = time_t(time);
    length.tv_nsec = long((time - std::floor(time)) * 1e9);
    return length;
}

void CGalleryThreadBase::Sleep(double seconds)
{
    const timespec length = SleepLength(seconds);
    IgnoreResult(::nanosleep(&length, nullptr), "a signal only cuts the pause short");
}

void CGalleryThreadBase::SetLowPriority()
{
    SetThreadLowPriority_Mac();
}

CGalleryThreadHandle* StartThread_Mac(CGalleryThreadBase* thread, CGalleryThreadHandle* previous)
{
    std::shared_ptr<CGalleryThreadHandle> handle;
    try {
        if (g_failThreadStarts.load())
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        handle = std::make_shared<CGalleryThreadHandle>();
        std::thread([thread, handle] {
            thread->Run(true);
            handle->m_bRunning.store(false);
        }).detach();
    } catch (const std::exception&) {
        // No thread: nothing runs the body, and the earlier record stays
        // with its owner.
        return nullptr;
    }
    if (previous != nullptr) {
        // Only the earlier threads that may still run are kept for Join;
        // the new thread itself never looks at them.
        std::shared_ptr<CGalleryThreadHandle> earlier = std::move(previous->m_self);
        while (earlier != nullptr && !earlier->m_bRunning.load())
            earlier = std::shared_ptr<CGalleryThreadHandle>(earlier->m_previous);
        handle->m_previous = std::move(earlier);
    }
    handle->m_self = handle;
    return handle.get();
}

void EndThread_Mac(CGalleryThreadHandle* handle)
{
    if (handle == nullptr)
        return;
    // Moved out first: the record may go with this reference, and must not
    // go while its own field is being reset. The thread's reference may
    // outlive this one.
    const std::shared_ptr<CGalleryThreadHandle> owner = std::move(handle->m_self);
}

void JoinThread_Mac(CGalleryThreadHandle* handle)
{
    for (const CGalleryThreadHandle* record = handle; record != nullptr; record = record->m_previous.get())
        while (record->m_bRunning.load())
            TurnGalleryRunLoop(kGalleryJoinStepSeconds);
}

void SetThreadLowPriority_Mac()
{
    const id_t thread = id_t(::gettid());
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (current == -1 && errno != 0)
        return;
    IgnoreResult(::setpriority(PRIO_PROCESS, thread, std::min(current + kLowerPriorityStep, kLowestPriority)),
                 "a refusal leaves the thread at its own priority");
}
