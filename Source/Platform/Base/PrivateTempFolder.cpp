#include "Base/PrivateTempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PlatformFiles {

namespace {

constexpr char kFolderPrefix[] = "vantrica-";
constexpr size_t kFolderPrefixLength = sizeof kFolderPrefix - 1;
// mkdtemp's six letters.
constexpr size_t kUniqueLength = 6;
// Made inside a folder once its process holds the folder's lock: a folder
// without it may be one that another process is making right now.
constexpr char kHeldMark[] = ".vantrica-held";

std::mutex tempFolderLock_G;
std::string tempFolder_G;
pid_t tempFolderOwner_G = 0;
// The open folder whose lock says that this process holds it; -1 when none.
int tempFolderHold_G = -1;
std::string unusableRoot_G;

void RemoveFolderLocked()
{
    // A forked child that exits must not take its parent's folder with it;
    // its copy of the hold goes with it and the parent's stays.
    if (!tempFolder_G.empty() && tempFolderOwner_G == ::getpid()) {
        std::error_code ignored;
        std::filesystem::remove_all(tempFolder_G, ignored);
        if (tempFolderHold_G >= 0)
            ::close(tempFolderHold_G);
    }
    tempFolderHold_G = -1;
    tempFolder_G.clear();
}

void RemoveAtExit()
{
    std::lock_guard<std::mutex> guard(tempFolderLock_G);
    RemoveFolderLocked();
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsFolderName(const char* name)
{
    return std::strncmp(name, kFolderPrefix, kFolderPrefixLength) == 0 &&
           std::strlen(name) == kFolderPrefixLength + kUniqueLength;
}

int LockWaiting(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result;
}

// Locks the new folder for this process's life and marks it as held; -1
// when the file system cannot lock, and the folder then carries no mark and
// is never taken for abandoned.
int HoldFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (LockWaiting(fd) != 0) {
        ::close(fd);
        return -1;
    }
    const int mark = ::openat(fd, kHeldMark, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (mark >= 0)
        ::close(mark);
    return fd;
}

// A private folder under the root, held; empty when none can be made there.
std::string MakeFolderUnder(const std::string& root)
{
    if (root.empty() || root.front() != '/')
        return {};
    RemoveAbandonedTempFolders(root);
    std::string pattern = root + "/" + kFolderPrefix + std::string(kUniqueLength, 'X');
    if (!::mkdtemp(pattern.data()))
        return {};
    tempFolderHold_G = HoldFolder(pattern);
    return pattern;
}

} // namespace

std::string PrivateTempFolder()
{
    std::lock_guard<std::mutex> guard(tempFolderLock_G);
    if (!tempFolder_G.empty() && ::access(tempFolder_G.c_str(), F_OK) == 0)
        return tempFolder_G;
    // A folder that went from under us is made anew; its hold goes first.
    if (tempFolderHold_G >= 0 && tempFolderOwner_G == ::getpid())
        ::close(tempFolderHold_G);
    tempFolderHold_G = -1;
    const char* base = std::getenv("TMPDIR");
    const std::string asked = base != nullptr ? WithoutTrailingSlashes(base) : std::string();
    std::string folder = MakeFolderUnder(asked);
    // As other programs do, a $TMPDIR that cannot be used gives way to the
    // system's folder; the caller may say so.
    unusableRoot_G = folder.empty() ? asked : std::string();
    if (folder.empty() && asked != kSystemTempRoot)
        folder = MakeFolderUnder(kSystemTempRoot);
    if (!folder.empty()) {
        static const bool registered = (std::atexit(RemoveAtExit), true);
        (void)registered;
        tempFolder_G = folder;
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

std::string UnusableTempRoot()
{
    std::lock_guard<std::mutex> guard(tempFolderLock_G);
    return unusableRoot_G;
}

void RemoveAbandonedTempFolders(const std::string& root)
{
    DIR* listing = ::opendir(root.c_str());
    if (listing == nullptr)
        return;
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsFolderName(entry->d_name))
            continue;
        const std::string path = root + "/" + entry->d_name;
        struct stat about
        {};
        // Only real folders of this user; a link is never followed.
        if (::lstat(path.c_str(), &about) != 0 || !S_ISDIR(about.st_mode) || about.st_uid != user)
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat mark
        {};
        // Free and marked: its process held it and is gone. The lock is
        // kept while the folder is removed, so nobody takes it meanwhile.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(fd, kHeldMark, &mark, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(mark.st_mode)) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        ::close(fd);
    }
    ::closedir(listing);
}

} // namespace PlatformFiles
