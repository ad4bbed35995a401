/*
 * Gives each document file at most one advisory flock per process, kept in a table keyed by device
 * and inode number. The first CMACFileLock to open a file takes the flock on its own descriptor
 * and stores it there. Later ones for the same file close their descriptor and only raise the user
 * count. Close lowers the count, and the last user closes the stored descriptor, which releases
 * the flock. The mutex guards every access to the table.
 */
#include "foundation/FileLock.h"

#include "foundation/FilePathText.h"
#include "foundation/PathText.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One descriptor, holding the flock, per locked file of this process, with
// the number of CMACFileLock objects that use it.
struct HeldLock
{
    int fd = -1;
    int users = 0;
};

std::mutex heldLocksLock_G;
std::map<std::pair<uint64_t, uint64_t>, HeldLock> heldLocks_G;

} // namespace

CMACFileLock::~CMACFileLock()
{
    Close();
}

bool CMACFileLock::Open(const COrvelFilePath& path, int)
{
    if (m_bOpen || !path.FileExists())
        return false;
    const std::string p = FilePathText::ToUtf8(PathText::View(path.GetFilePathString()));
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const std::pair<uint64_t, uint64_t> key(uint64_t(st.st_dev), uint64_t(st.st_ino));
    {
        std::lock_guard<std::mutex> guard(heldLocksLock_G);
        // operator[] makes an entry with no users when the key is new; the failure path erases it
        // again, so no entry is left with zero users.
        HeldLock& held = heldLocks_G[key];
        if (held.users > 0) {
            ::close(fd);
        } else {
            int r;
            // LOCK_NB makes a lock held by another process fail at once instead of blocking; only
            // a signal interruption is retried.
            do
                r = ::flock(fd, LOCK_EX | LOCK_NB);
            while (r != 0 && errno == EINTR);
            if (r != 0) {
                ::close(fd);
                heldLocks_G.erase(key);
                return false;
            }
            held.fd = fd;
        }
        ++held.users;
    }
    m_device = key.first;
    m_inode = key.second;
    // The length is cut to 32 bits here, although GetLength returns a 64-bit value.
    m_nLength = DWORD(uint64_t(st.st_size));
    m_bOpen = true;
    return true;
}

void CMACFileLock::Close()
{
    // The length is reset even when the lock was not open, so GetLength reads 0 after any Close.
    m_nLength = 0;
    if (!m_bOpen)
        return;
    m_bOpen = false;
    std::lock_guard<std::mutex> guard(heldLocksLock_G);
    const auto it = heldLocks_G.find({m_device, m_inode});
    if (it != heldLocks_G.end() && --it->second.users == 0) {
        ::close(it->second.fd); // releases the flock
        heldLocks_G.erase(it);
    }
}

IFileLock* CreateFileLock()
{
    return new CMACFileLock;
}
