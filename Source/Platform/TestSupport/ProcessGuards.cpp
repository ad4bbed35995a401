/*
 * Guards that save a piece of process-wide state when made and put it back when they go:
 * environment variables, one locale category, the file size limit together with the SIGXFSZ
 * handler, and the umask. EnvironmentGuard funnels every change through Remember, so each
 * variable's value from before the guard first touched it is saved once and restored at the end.
 * RunWithAddressSpaceLimit forks and limits only the child, so the test process keeps its own
 * limits. WaitUntil polls a condition against a steady deadline.
 */
#include "TestSupport/ProcessGuards.h"

#include "Base/SanitizerBuild.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <thread>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

EnvironmentGuard::EnvironmentGuard(std::initializer_list<std::pair<const char*, const char*>> values)
{
    // Pairs apply in order, so a later pair of the same name wins, while the saved value stays the
    // one from before the first pair.
    for (const auto& [name, value] : values) {
        if (value != nullptr)
            Set(name, value);
        else
            Unset(name);
    }
}

EnvironmentGuard::~EnvironmentGuard()
{
    // Each name appears once in m_saved, so each variable returns to its original value; an empty
    // optional means it was absent and is unset again.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second)
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
}

void EnvironmentGuard::Remember(const char* name)
{
    // This linear scan keeps repeated changes from saving the guard's own value: with FOO=a,
    // Set(FOO,b) then Set(FOO,c) still restores a.
    const bool known =
        std::any_of(m_saved.begin(), m_saved.end(), [&](const auto& saved) { return saved.first == name; });
    if (known)
        return;
    const char* value = std::getenv(name);
    // getenv's pointer can be invalidated by the setenv or unsetenv that follows, so the value is
    // copied into a string first.
    m_saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}

void EnvironmentGuard::Set(const char* name, const std::string& value)
{
    Remember(name);
    ::setenv(name, value.c_str(), 1);
}

void EnvironmentGuard::Unset(const char* name)
{
    Remember(name);
    ::unsetenv(name);
}

LocaleGuard::LocaleGuard(int category, const char* name) : m_category(category)
{
    // A null name only queries the locale, and the returned text may be overwritten by the next
    // setlocale call, so it is copied before switching.
    const char* current = std::setlocale(category, nullptr);
    m_saved = current != nullptr ? current : "C";
    // A failed setlocale leaves the category unchanged, so the destructor restoring m_saved is
    // harmless.
    m_active = std::setlocale(category, name) != nullptr;
}

LocaleGuard::~LocaleGuard()
{
    std::setlocale(m_category, m_saved.c_str());
}

FileSizeLimitGuard::FileSizeLimitGuard(unsigned long long bytes)
{
    rlimit limit{};
    // Without the current limits nothing is changed, and m_active stays false.
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_savedCurrent = limit.rlim_cur;
    // SIGXFSZ is ignored before the limit drops, so a write past it returns EFBIG instead of
    // killing the process; signal returns the previous handler for the destructor.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes; the hard limit stays, so restoring the soft limit later needs
    // no privilege.
    limit.rlim_cur = bytes;
    m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimitGuard::~FileSizeLimitGuard()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        limit.rlim_cur = m_savedCurrent;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::signal(SIGXFSZ, m_savedHandler);
}

int RunWithAddressSpaceLimit(unsigned long long extraBytes, const std::function<int()>& body)
{
#if defined(VANTRICA_SANITIZED)
    (void)extraBytes;
    (void)body;
    return -1;
#else
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // The first field of statm: the address space in pages.
        unsigned long long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%llu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        // For example, 5000 pages of 4096 bytes give 20480000 used; with extraBytes of 1048576,
        // both limits become 21528576.
        const unsigned long long used = pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
        const rlimit limit{used + extraBytes, used + extraBytes};
        // Exit code 125 reports that statm could not be read or that the limit was refused.
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(125);
        // 124 remains when body throws; _exit skips atexit handlers and stdio flushing in the
        // child.
        int code = 124;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    // A death by signal maps to 128 plus the signal, so SIGKILL gives 137; only the low 8 bits of
    // body's result survive.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
}

UmaskGuard::UmaskGuard(unsigned mask) : m_saved(::umask(static_cast<mode_t>(mask)))
{}

UmaskGuard::~UmaskGuard()
{
    ::umask(static_cast<mode_t>(m_saved));
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The condition is checked before the deadline, so with a zero limit it is still checked
        // once.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // A 2 ms poll keeps the delay after the event short.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
