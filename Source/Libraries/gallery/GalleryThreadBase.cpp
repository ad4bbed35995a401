#include "gallery/GalleryThreadBase.h"

#include "foundation/Check.h"
#include "gallery/GalleryPlatform.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <thread>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

// The thread of an asynchronous start. Its running flag is set before the
// thread exists, so that a Join right after Start waits for the body. The
// thread and its owner share the record: whichever lets go last frees it.
struct CGalleryThreadHandle
{
    std::atomic<bool> m_bRunning{true};
    std::shared_ptr<CGalleryThreadHandle> m_self;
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
    if (synchronous)
        Run(false);
    else
        m_pThreadHandle = StartThread_Mac(this);
    return 0;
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

CGalleryThreadHandle* StartThread_Mac(CGalleryThreadBase* thread)
{
    auto handle = std::make_shared<CGalleryThreadHandle>();
    handle->m_self = handle;
    std::thread([thread, handle] {
        thread->Run(true);
        handle->m_bRunning.store(false);
    }).detach();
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
    while (handle->m_bRunning.load())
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
