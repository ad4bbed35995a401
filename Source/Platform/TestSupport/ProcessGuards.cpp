#include "TestSupport/ProcessGuards.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <thread>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

EnvironmentGuard::EnvironmentGuard(std::initializer_list<std::pair<const char*, const char*>> values)
{
    for (const auto& [name, value] : values) {
        if (value != nullptr)
            Set(name, value);
        else
            Unset(name);
    }
}

EnvironmentGuard::~EnvironmentGuard()
{
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second)
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
}

void EnvironmentGuard::Remember(const char* name)
{
    const bool known =
        std::any_of(m_saved.begin(), m_saved.end(), [&](const auto& saved) { return saved.first == name; });
    if (known)
        return;
    const char* value = std::getenv(name);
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
    const char* current = std::setlocale(category, nullptr);
    m_saved = current != nullptr ? current : "C";
    m_active = std::setlocale(category, name) != nullptr;
}

LocaleGuard::~LocaleGuard()
{
    std::setlocale(m_category, m_saved.c_str());
}

FileSizeLimitGuard::FileSizeLimitGuard(unsigned long long bytes)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_savedCurrent = limit.rlim_cur;
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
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
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
