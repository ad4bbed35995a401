// File icons, path standardisation, the assertion switch and product names.
#include "foundation/PlatformShims.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

// Long and short product names, empty until they are assigned.
CAtlString szProductNameLong_G;
CAtlString szProductNameShort_G;

// No icons are offered: hIcon is cleared when info is given, and every call returns 0.
DWORD SHGetFileInfo(LPCWSTR, DWORD, _SHFILEINFO* info, UINT, UINT)
{
    if (info != nullptr)
        info->hIcon = nullptr;
    return 0;
}

namespace {

// For the current user, HOME is used when it is set and not empty, else the password database; a
// named user is always looked up in the database. Any lookup failure, including an entry larger
// than the 16384-byte buffer, gives the empty string.
std::string HomeOf(const std::string& user)
{
    if (user.empty()) {
        if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
            return home;
    }
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    const int result = user.empty() ? ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)
                                    : ::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found);
    if (result != 0 || found == nullptr || found->pw_dir == nullptr)
        return std::string();
    return found->pw_dir;
}

// "~" and "~/x" use the current user and "~name/x" the named one. With a home of "/home/name",
// "~name/x" becomes "/home/name/x".
std::string ExpandTilde(const std::string& path)
{
    if (path.empty() || path[0] != '~')
        return path;
    const size_t slash = path.find('/');
    const std::string user = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::string home = HomeOf(user);
    if (home.empty())
        return path; // an unknown user: left as it is
    return home + (slash == std::string::npos ? std::string() : path.substr(slash));
}

// Drops empty and "." components. ".." removes the previous component only in an absolute path and
// is kept in a relative one. So "/a/./b/../c" gives "/a/c", "/.." gives "/", and "a/../b" stays
// "a/../b". A relative path that collapses to nothing becomes ".".
std::string Standardize(const std::string& input)
{
    const std::string path = ExpandTilde(input);
    if (path.empty())
        return path;
    const bool absolute = path[0] == '/';
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        if (component == ".." && absolute) {
            if (!components.empty())
                components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < components.size(); ++i) {
        if (i > 0)
            result += '/';
        result += components[i];
    }
    if (result.empty() && !absolute)
        result = ".";
    return result;
}

// Function-local statics, made on first use, so the lock and the table exist before any caller
// reaches them.
std::mutex& SwitchMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<uint32_t, long>& Switches()
{
    static std::map<uint32_t, long> switches;
    return switches;
}

[[noreturn]] void AssertionFailure(unsigned line, const char* condition)
{
    std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", "../../../Shared Libraries/Public Headers/libwinapimacros",
                 line, condition);
    std::abort();
}

} // namespace

char* CocoaStandardizePathUTF8(const char* path, char* output, size_t size)
{
    // Null pointers return output untouched. Otherwise the standardised path is copied with
    // strncpy, at most size bytes.
    if (path == nullptr || output == nullptr)
        return output;
    const std::string standardized = Standardize(path);
    std::strncpy(output, standardized.c_str(), size);
    return output;
}

std::string StandardizePathUTF8(const std::string& path)
{
    return Standardize(path);
}

void DisableAssertions()
{
    {
        // The switch is set inside its own block so the lock is released before
        // GetProcessSwitchValue, which takes the same non-recursive mutex.
        std::lock_guard<std::mutex> guard(SwitchMutex());
        Switches()[kMyType] = 1;
    }
    long value = 0;
    if (!GetProcessSwitchValue(kMyType, &value) && value != 1)
        AssertionFailure(68, "false");
}

bool GetProcessSwitchValue(uint32_t selector, long* value)
{
    // value may be null, to test only whether the selector has been set.
    std::lock_guard<std::mutex> guard(SwitchMutex());
    const auto found = Switches().find(selector);
    if (found == Switches().end())
        return false;
    if (value != nullptr)
        *value = found->second;
    return true;
}

void ResetProcessSwitches()
{
    std::lock_guard<std::mutex> guard(SwitchMutex());
    // Clears every switch, the one DisableAssertions sets included.
    Switches().clear();
}
