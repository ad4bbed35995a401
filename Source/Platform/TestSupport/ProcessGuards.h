// Guards that tests put around process-wide state, so that each test starts
// from and leaves behind the state every other test expects: environment
// variables, the C locale, and the engine's resettable process-wide values.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets or unsets environment variables for the guard's life; each variable
// gets back the value (or absence) it had before the first change.
class EnvironmentGuard
{
public:
    EnvironmentGuard() = default;
    // Sets the variables in order; a null value unsets one.
    EnvironmentGuard(std::initializer_list<std::pair<const char*, const char*>> values);
    ~EnvironmentGuard();
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    void Set(const char* name, const std::string& value);
    void Unset(const char* name);

private:
    void Remember(const char* name);

    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Switches one locale category of the C library for the guard's life.
class LocaleGuard
{
public:
    LocaleGuard(int category, const char* name);
    ~LocaleGuard();
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

    // False when the locale is not installed (the category was left alone).
    bool IsActive() const { return m_active; }

private:
    int m_category;
    std::string m_saved;
    bool m_active = false;
};

// Limits the size of files this process may write (RLIMIT_FSIZE) for the
// guard's life, with SIGXFSZ ignored: a write past the limit then fails with
// EFBIG, which makes a failed save happen even for root.
class FileSizeLimitGuard
{
public:
    explicit FileSizeLimitGuard(unsigned long long bytes);
    ~FileSizeLimitGuard();
    FileSizeLimitGuard(const FileSizeLimitGuard&) = delete;
    FileSizeLimitGuard& operator=(const FileSizeLimitGuard&) = delete;

    bool IsActive() const { return m_active; }

private:
    unsigned long long m_savedCurrent = 0;
    void (*m_savedHandler)(int) = nullptr;
    bool m_active = false;
};

// Sets the process umask for the guard's life (tests only: the program never
// changes it).
class UmaskGuard
{
public:
    explicit UmaskGuard(unsigned mask);
    ~UmaskGuard();
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    unsigned m_saved;
};

// Runs a reset of process-wide state when made and again when it goes, so a
// test neither sees nor leaves behind another test's values.
class ProcessStateGuard
{
public:
    explicit ProcessStateGuard(std::function<void()> reset) : m_reset(std::move(reset)) { m_reset(); }
    ~ProcessStateGuard() { m_reset(); }
    ProcessStateGuard(const ProcessStateGuard&) = delete;
    ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;

private:
    std::function<void()> m_reset;
};

// Runs body in a child process whose address space may grow by at most
// extraBytes beyond what it has when it starts, and answers the child's exit
// code: body's result, 124 when body threw (std::bad_alloc), or 128 + the
// signal that ended it. -1 when the limit cannot be set, as in a sanitizer
// build, whose allocator reserves far more address space than it uses.
int RunWithAddressSpaceLimit(unsigned long long extraBytes, const std::function<int()>& body);

// Waits for an observable event instead of sleeping a fixed time: polls the
// condition every few milliseconds until it holds (true) or the limit passes
// (false). The limit is generous because a loaded machine is slow, not wrong.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10));
