/*
 * Implements the platform glue on POSIX. The run loop pointer and its installing thread are kept
 * under a mutex, and TurnGalleryRunLoop is the single waiting step. CocoaLock polls a process-wide
 * recursive mutex with try_lock, and CocoaLaunch polls waitpid on a posix_spawn child, each taking
 * that step between tries. On the installing thread, waiting therefore serves events instead of
 * blocking. The error alert is held atomically, and the language comes from the locale environment
 * variables.
 */
#include "gallery/GalleryPlatform.h"

#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/GalleryGlobals.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the child inherits this program's environment.
extern char** environ;

namespace {

// The installed run loop and the thread that installed it.
std::mutex g_runLoopMutex;
// Both variables are read and written only under g_runLoopMutex.
IGalleryRunLoop* g_runLoop = nullptr;
std::thread::id g_runLoopThread;

// Atomic so that installing an alert and showing an error need no shared lock.
std::atomic<IGalleryErrorAlert*> g_errorAlert{nullptr};

// A function-local static, so it is constructed on first use.
std::recursive_mutex& GalleryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void SleepFor(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Waits for the child and returns its wait status; -1 when it cannot be
// waited for.
int WaitForChild(pid_t child)
{
    int status = 0;
    // Interrupted waits are retried, and any other error gives -1.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

// The first entry of a language list ("de:en"), without codeset
// ("de_DE.UTF-8") or modifier ("de_DE@euro").
std::string LanguageOf(std::string_view value)
{
    // "de_DE.UTF-8:en" becomes "de_DE.UTF-8" and then "de_DE".
    value = value.substr(0, value.find(':'));
    value = value.substr(0, value.find_first_of(".@"));
    if (value == "C" || value == "POSIX")
        return "en";
    return std::string(value);
}

} // namespace

void SetGalleryRunLoop(IGalleryRunLoop* runLoop)
{
    const std::lock_guard<std::mutex> lock(g_runLoopMutex);
    g_runLoop = runLoop;
    g_runLoopThread = std::this_thread::get_id();
}

void TurnGalleryRunLoop(double seconds)
{
    IGalleryRunLoop* runLoop = nullptr;
    {
        const std::lock_guard<std::mutex> lock(g_runLoopMutex);
        // Only the installing thread gets the loop. It is run after the mutex is released, so loop
        // handlers that call back into these functions do not block on that non-recursive mutex.
        if (g_runLoopThread == std::this_thread::get_id())
            runLoop = g_runLoop;
    }
    if (runLoop != nullptr)
        runLoop->RunFor(seconds);
    else
        SleepFor(seconds);
}

bool IsGalleryRunLoopThread()
{
    const std::lock_guard<std::mutex> lock(g_runLoopMutex);
    return g_runLoop != nullptr && g_runLoopThread == std::this_thread::get_id();
}

void CocoaLock()
{
    // try_lock succeeds again for the thread that already holds the recursive mutex, so nested
    // CocoaLock calls do not wait.
    while (!GalleryLock().try_lock())
        TurnGalleryRunLoop(kGalleryLockStepSeconds);
}

bool CocoaTryLock()
{
    return GalleryLock().try_lock();
}

void CocoaUnlock()
{
    GalleryLock().unlock();
}

HRESULT CocoaLaunch(const CAtlString& path, const CAtlArray<CAtlString>& arguments, bool wait, int* status)
{
    if (path.IsEmpty())
        return E_INVALIDARG;
    const std::string program = FilePathText::ToUtf8(path);
    std::vector<std::string> texts{program};
    for (UINT i = 0; i < arguments.GetCount(); ++i)
        texts.push_back(FilePathText::ToUtf8(arguments[i]));
    std::vector<char*> argv;
    // argv points into texts, which is not resized afterwards, so the pointers stay valid through
    // the spawn.
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    // The path is used as given, without a PATH search.
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return E_FAIL;
    if (!wait) {
        // Reaped when it ends, so that it leaves no zombie behind.
        std::thread([child] { IgnoreResult(WaitForChild(child), "nobody waits for its end"); }).detach();
        return S_OK;
    }
    // Asked again after each step, so that the run loop keeps turning.
    int result = 0;
    for (;;) {
        // WNOHANG returns 0 while the child is still running.
        const pid_t done = ::waitpid(child, &result, WNOHANG);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR) {
            result = -1;
            break;
        }
        TurnGalleryRunLoop(kGalleryLaunchStepSeconds);
    }
    if (status != nullptr)
        *status = result;
    // S_OK is returned even when waiting failed, and the status is then -1.
    return S_OK;
}

void SetGalleryErrorAlert(IGalleryErrorAlert* alert)
{
    g_errorAlert.store(alert);
}

void GalleryErrorMessage(const CAtlString& message)
{
    IGalleryErrorAlert* alert = g_errorAlert.load();
    if (alert == nullptr)
        return;
    CGalleryDisplayResources& resources = CGalleryGlobals::GetDisplayResources();
    alert->ShowAlert(resources.GetString(eGalleryStringError), resources.GetString(eGalleryStringOK), message);
}

CAtlString GetBoardLanguage_Mac()
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            const std::string language = LanguageOf(value);
            // An empty result moves on to the next variable. LANGUAGE=":en" has an empty first
            // entry and falls through to LC_ALL.
            if (!language.empty())
                return CAtlString(FilePathText::FromUtf8(language).c_str());
        }
    }
    return CAtlString();
}

CAtlString CocoaGetExecutingProgramVersion()
{
    return CAtlString(VANTRICA_BUILD_VERSION);
}
