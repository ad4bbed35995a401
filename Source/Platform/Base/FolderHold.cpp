#include "Base/FolderHold.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PlatformFiles {

namespace {

int OpenFolder(const std::string& folder)
{
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int Lock(int fd, CFolderHold::eWait wait)
{
    const int operation = wait == CFolderHold::eWait::Wait ? LOCK_EX : LOCK_EX | LOCK_NB;
    int result;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

bool IsMarked(int fd)
{
    struct stat mark
    {};
    return ::fstatat(fd, kFolderHeldMark, &mark, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(mark.st_mode);
}

} // namespace

CFolderHold::~CFolderHold()
{
    Release();
}

CFolderHold::CFolderHold(CFolderHold&& other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

CFolderHold& CFolderHold::operator=(CFolderHold&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

int CFolderHold::Take(const std::string& folder, eWait wait)
{
    Release();
    const int fd = OpenFolder(folder);
    if (fd < 0)
        return errno;
    const int error = Lock(fd, wait);
    if (error != 0) {
        ::close(fd);
        return error;
    }
    // The mark comes only after the lock: whoever sees it sees a lock too,
    // until the holder ends.
    if (!IsMarked(fd)) {
        const int mark = ::openat(fd, kFolderHeldMark, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (mark >= 0)
            ::close(mark);
    }
    m_fd = fd;
    return 0;
}

void CFolderHold::Release()
{
    // Closing, not unlocking: a process forked meanwhile shares the lock,
    // and only the last close lets it go.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool WithAbandonedFolder(const std::string& folder, const std::function<void()>& action)
{
    struct stat about
    {};
    // Only real folders of this user; a link is never followed.
    if (::lstat(folder.c_str(), &about) != 0 || !S_ISDIR(about.st_mode) || about.st_uid != ::geteuid())
        return false;
    const int fd = OpenFolder(folder);
    if (fd < 0)
        return false;
    const bool abandoned = Lock(fd, CFolderHold::eWait::DontWait) == 0 && IsMarked(fd);
    if (abandoned && action)
        action();
    ::close(fd);
    return abandoned;
}

} // namespace PlatformFiles
