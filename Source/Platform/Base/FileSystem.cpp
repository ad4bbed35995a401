#include "Base/FileSystem.h"

#include "Base/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PlatformFiles {

namespace {

constexpr size_t kCopyChunk = 262144;

std::string LastComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool RemoveTreeAt(int parentFd, const char* name, LockedFolders locked);

// Removes everything inside the open folder fd (which it takes over): each
// folder of the tree is listed once, a sub-folder is emptied and then
// removed, anything else (a link too, never what it points to) is removed
// as it is. Works on descriptors, so nothing outside the tree is touched.
// Goes on past an item it cannot remove and reports whether all went.
bool EmptyTreeAt(int fd, LockedFolders locked)
{
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool all = true;
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            all = all && errno == 0;
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        all = RemoveTreeAt(::dirfd(dir), entry->d_name, locked) && all;
    }
    ::closedir(dir);
    return all;
}

// Removes the item that name names inside parentFd, a folder with everything
// in it, never following a symbolic link. With LockedFolders::Unlock a
// folder without write permission is given it first (its "locked" state).
bool RemoveTreeAt(int parentFd, const char* name, LockedFolders locked)
{
    struct stat st;
    if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(parentFd, name, 0) == 0;
    if (locked == LockedFolders::Unlock && (st.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmodat(parentFd, name, (st.st_mode & 07777) | S_IRWXU, 0);
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool emptied = EmptyTreeAt(fd, locked);
    return emptied && ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

} // namespace

ssize_t ReadUpTo(int fd, void* data, size_t n)
{
    auto* p = static_cast<char*>(data);
    size_t total = 0;
    while (total < n) {
        const ssize_t r = ::read(fd, p + total, n - total);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        total += size_t(r);
    }
    return ssize_t(total);
}

bool ItemExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteItem(const std::string& path)
{
    if (path.empty())
        return false;
    return RemoveTreeAt(AT_FDCWD, path.c_str(), LockedFolders::Unlock);
}

bool EmptyFolder(const std::string& path, LockedFolders locked)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 && EmptyTreeAt(fd, locked);
}

bool CopyRegularFile(const std::string& from, const std::string& to, bool failIfExists)
{
    if (from.empty() || to.empty() || from == to)
        return false;
    const int src = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (src < 0)
        return false;
    struct stat st;
    // Only plain files are copied: a fifo or device would never end.
    if (::fstat(src, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(src);
        return false;
    }
    ::fcntl(src, F_SETFL, ::fcntl(src, F_GETFL) & ~O_NONBLOCK);
    struct stat dst;
    const bool replacing = ::stat(to.c_str(), &dst) == 0;
    if (replacing && (failIfExists || S_ISDIR(dst.st_mode) || (dst.st_dev == st.st_dev && dst.st_ino == st.st_ino))) {
        ::close(src);
        return false;
    }
    // The copy is written beside the destination under a private name and
    // renamed into place only when complete, so a failed copy never leaves a
    // partial or emptied destination behind.
    PlatformFiles::CAtomicFileWriter out;
    bool ok = out.Open(to, st.st_mode & 07777) == 0;
    // A small file needs no more room than itself (and a byte to see its
    // end); the buffer is not cleared, as it is only ever read into.
    const size_t room = std::min(kCopyChunk, static_cast<size_t>(std::max<off_t>(st.st_size, 0)) + 1);
    const std::unique_ptr<char[]> buf(new char[room]);
    while (ok) {
        const ssize_t n = ReadUpTo(src, buf.get(), room);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = out.Write(buf.get(), size_t(n)) == 0;
    }
    ::close(src);
    // Refuse an existing name even when it appeared meanwhile.
    using eCommit = PlatformFiles::CAtomicFileWriter::eCommit;
    return ok && out.Commit(failIfExists ? eCommit::NoReplace : eCommit::Replace) == 0;
}

bool MoveItem(const std::string& from, const std::string& toGiven)
{
    if (from.empty() || toGiven.empty())
        return false;
    if (from == toGiven)
        return true;
    std::string to = toGiven;
    struct stat st;
    if (::stat(to.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            return false;
        to += "/" + LastComponent(from);
    } else if (to.back() == '/') {
        return false;
    }
    struct stat src;
    if (::lstat(from.c_str(), &src) != 0)
        return false;
    // Never replace: renameat2 with RENAME_NOREPLACE where the file system
    // offers it, else a check just before the rename.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS) {
        if (ItemExists(to))
            return false;
        if (::rename(from.c_str(), to.c_str()) == 0)
            return true;
    }
    if (errno != EXDEV || !S_ISREG(src.st_mode))
        return false;
    // Another volume: copy, then delete the source. When the source cannot
    // be deleted, the copy goes again and the source keeps the data.
    if (!CopyRegularFile(from, to, true))
        return false;
    if (!DeleteItem(from)) {
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

} // namespace PlatformFiles
