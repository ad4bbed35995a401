/*
 * Finds the running program's executable through the kernel's link for the current process and
 * derives its folder by cutting at the last slash.
 */
#include "foundation/ExecutablePath.h"

#include <unistd.h>

std::string GetExecutablePath()
{
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    // A result that fills the whole 4096-byte buffer may be cut short, so it counts as unreadable.
    if (n <= 0 || static_cast<size_t>(n) >= path.size())
        return {};
    path.resize(static_cast<size_t>(n));
    return path;
}

std::string GetExecutableFolder()
{
    const std::string path = GetExecutablePath();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
