#include "Base/PrivateTempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace PlatformFiles {

namespace {

std::mutex tempFolderLock_G;
std::string tempFolder_G;
pid_t tempFolderOwner_G = 0;

void RemoveFolderLocked()
{
    // A forked child that exits must not take its parent's folder with it.
    if (!tempFolder_G.empty() && tempFolderOwner_G == ::getpid()) {
        std::error_code ignored;
        std::filesystem::remove_all(tempFolder_G, ignored);
    }
    tempFolder_G.clear();
}

void RemoveAtExit()
{
    std::lock_guard<std::mutex> guard(tempFolderLock_G);
    RemoveFolderLocked();
}

} // namespace

std::string PrivateTempFolder()
{
    std::lock_guard<std::mutex> guard(tempFolderLock_G);
    if (!tempFolder_G.empty() && ::access(tempFolder_G.c_str(), F_OK) == 0)
        return tempFolder_G;
    const char* base = std::getenv("TMPDIR");
    std::string root = base && *base == '/' ? base : "/tmp";
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    std::string pattern = root + "/vantrica-XXXXXX";
    if (::mkdtemp(pattern.data())) {
        static const bool registered = (std::atexit(RemoveAtExit), true);
        (void)registered;
        tempFolder_G = pattern;
        tempFolderOwner_G = ::getpid();
    } else {
        tempFolder_G.clear();
    }
    return tempFolder_G;
}

void ResetPrivateTempFolder()
{
    std::lock_guard<std::mutex> guard(tempFolderLock_G);
    RemoveFolderLocked();
}

} // namespace PlatformFiles
