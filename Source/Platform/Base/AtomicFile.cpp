#include "Base/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace PlatformFiles {

namespace {

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string NameOf(const std::string& target)
{
    const size_t slash = target.find_last_of('/');
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

// A hidden name beside the target that no other writer in this or another
// process picks: the process id, a per-process counter and a retry on EEXIST.
std::string TemporaryName(const std::string& target, unsigned attempt)
{
    static std::atomic<unsigned> counter_G{0};
    const std::string folder = ParentOf(target);
    const std::string name = NameOf(target);
    return (folder == "/" ? std::string() : folder) + "/." + name + "." + std::to_string(::getpid()) + "-" +
           std::to_string(counter_G.fetch_add(1) + attempt) + ".tmp";
}

// The process id in a temporary name of the target's (".<name>.<pid>-<n>.tmp"),
// or 0 for any other name.
pid_t WriterOf(const std::string& entry, const std::string& prefix)
{
    if (entry.size() <= prefix.size() + 4 || entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - 4, 4, ".tmp") != 0)
        return 0;
    const std::string rest = entry.substr(prefix.size(), entry.size() - prefix.size() - 4);
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 9 || dash + 1 == rest.size() ||
        rest.find_first_not_of("0123456789-") != std::string::npos || rest.find('-', dash + 1) != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

// A writer killed before it committed leaves its temporary file behind, a
// full copy of what it wrote. The next writer of the same target removes
// those of processes that no longer run; a running writer's file stays.
void RemoveStaleTemporaries(const std::string& target)
{
    const std::string folder = ParentOf(target);
    const std::string prefix = "." + NameOf(target) + ".";
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing)
        return;
    const int folderFd = ::dirfd(listing.get());
    while (const dirent* entry = ::readdir(listing.get())) {
        const pid_t writer = WriterOf(entry->d_name, prefix);
        if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st;
        if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(folderFd, entry->d_name, 0);
    }
}

// A file without a name in the target's folder, which vanishes by itself
// when the writer dies; -1 where the file system (or a missing /proc, through
// which it is named at the end) does not allow one.
int OpenUnnamed(const std::string& target)
{
    if (::access("/proc/self/fd", X_OK) != 0)
        return -1;
    return ::open(ParentOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Gives the unnamed file the name; EEXIST when the name is taken.
int LinkUnnamed(int fd, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// A new file of a free temporary name beside the target, named in
// temporary; -errno when none could be made (-EEXIST when every name tried
// was taken).
int OpenNamedTemporary(const std::string& target, std::string& temporary)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryName(target, attempt);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            return -errno;
    }
    return -EEXIST;
}

} // namespace

std::string ParentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const void* data, size_t count)
{
    const char* bytes = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

CAtomicFileWriter::~CAtomicFileWriter()
{
    Discard();
}

int CAtomicFileWriter::Open(const std::string& target)
{
    struct stat st;
    if (::stat(target.c_str(), &st) == 0)
        return Start(target, true, st.st_mode & 07777);
    return Start(target, false, 0);
}

int CAtomicFileWriter::Open(const std::string& target, mode_t mode)
{
    return Start(target, true, mode & 07777);
}

int CAtomicFileWriter::Start(const std::string& target, bool haveMode, mode_t mode)
{
    Discard();
    if (target.empty() || target.back() == '/')
        return m_error = EINVAL;
    RemoveStaleTemporaries(target);
    std::string temporary;
    int fd = OpenUnnamed(target);
    if (fd < 0) {
        fd = OpenNamedTemporary(target, temporary);
        if (fd < 0)
            return m_error = -fd;
    }
    m_fd = fd;
    m_unnamed = temporary.empty();
    m_target = target;
    m_temporary = std::move(temporary);
    m_error = 0;
    if (haveMode && ::fchmod(m_fd, mode) != 0) {
        const int error = errno;
        Discard();
        return m_error = error;
    }
    return 0;
}

int CAtomicFileWriter::Write(const void* bytes, size_t count)
{
    if (m_fd < 0)
        return m_error != 0 ? m_error : EBADF;
    if (m_error == 0 && !WriteAll(m_fd, bytes, count))
        m_error = errno != 0 ? errno : EIO;
    return m_error;
}

int CAtomicFileWriter::Commit(eCommit how)
{
    if (m_fd < 0)
        return m_error != 0 ? m_error : EBADF;
    int error = m_error;
    if (error == 0 && ::fsync(m_fd) != 0)
        error = errno;
    if (m_unnamed)
        return CommitUnnamed(how, error);
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    m_fd = -1;
    if (error == 0) {
        if (how == eCommit::Replace) {
            if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
                error = errno;
        } else if (::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE) != 0) {
            error = errno;
            // A file system without the flag: a hard link refuses an existing
            // name just as well.
            if (error == EINVAL || error == ENOSYS)
                error = ::link(m_temporary.c_str(), m_target.c_str()) == 0 ? 0 : errno;
            if (error == 0)
                ::unlink(m_temporary.c_str());
        }
    }
    if (error != 0) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return m_error = error;
    }
    m_temporary.clear();
    SyncFolder(ParentOf(m_target));
    return 0;
}

int CAtomicFileWriter::CommitUnnamed(eCommit how, int error)
{
    if (error == 0 && how == eCommit::NoReplace) {
        error = LinkUnnamed(m_fd, m_target);
    } else if (error == 0) {
        // A name can only be given to a new entry: the file is named beside
        // the target, for as long as the rename takes, and renamed over it.
        error = EEXIST;
        for (unsigned attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            m_temporary = TemporaryName(m_target, attempt);
            error = LinkUnnamed(m_fd, m_temporary);
        }
        if (error == 0 && ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            error = errno;
            ::unlink(m_temporary.c_str());
        }
        m_temporary.clear();
    }
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    m_fd = -1;
    m_unnamed = false;
    if (error != 0)
        return m_error = error;
    SyncFolder(ParentOf(m_target));
    return 0;
}

void CAtomicFileWriter::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_unnamed = false;
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

int ReplaceWholeFile(const std::string& target, const void* bytes, size_t count)
{
    CAtomicFileWriter writer;
    if (const int error = writer.Open(target))
        return error;
    if (const int error = writer.Write(bytes, count))
        return error;
    return writer.Commit();
}

} // namespace PlatformFiles
