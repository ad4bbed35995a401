#include "Base/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

// A hidden name beside the target that no other writer in this or another
// process picks: the process id, a per-process counter and a retry on EEXIST.
std::string TemporaryName(const std::string& target, unsigned attempt)
{
    static std::atomic<unsigned> counter_G{0};
    const std::string folder = ParentOf(target);
    const size_t slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return (folder == "/" ? std::string() : folder) + "/." + name + "." + std::to_string(::getpid()) + "-" +
           std::to_string(counter_G.fetch_add(1) + attempt) + ".tmp";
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
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = TemporaryName(target, attempt);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return m_error = errno;
        m_fd = fd;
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
    return m_error = EEXIST;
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

void CAtomicFileWriter::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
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
