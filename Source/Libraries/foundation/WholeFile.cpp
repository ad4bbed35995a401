#include "foundation/WholeFile.h"

#include "foundation/WinFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using WinFileHost::WriteAll;

namespace {

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// mkostemps in the folder, closed on exec; the descriptor, or -1.
int MakeTemp(const std::string& folder, const std::string& stem, const char* extension, std::string& path)
{
    const std::string suffix = extension != nullptr ? extension : "";
    path = folder + "/" + stem + "-XXXXXX" + suffix;
    const int fd = ::mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        path.clear();
    return fd;
}

} // namespace

namespace WholeFile {

bool Read(const std::string& path, std::vector<BYTE>& bytes)
{
    bytes.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    BYTE chunk[65536];
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    return ok;
}

bool Replace(const std::string& target, const void* bytes, size_t count)
{
    Replacement replacement(target);
    return replacement.IsOpen() && replacement.Write(bytes, count) && replacement.Commit();
}

Replacement::Replacement(const std::string& target) : m_target(target)
{
    if (target.empty())
        return;
    m_folder = WinFileHost::ParentOf(target);
    const int fd = MakeTemp(m_folder, ".vantrica-save", ".tmp", m_temp);
    if (fd < 0)
        return;
    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones rather than mkstemp's private 0600.
    struct stat st;
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
        ::close(fd);
        ::unlink(m_temp.c_str());
        return;
    }
    m_fd = fd;
}

Replacement::~Replacement()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_temp.c_str());
    }
}

bool Replacement::Write(const void* bytes, size_t count)
{
    return m_fd >= 0 && WriteAll(m_fd, bytes, count);
}

bool Replacement::Commit()
{
    if (m_fd < 0)
        return false;
    const int fd = m_fd;
    m_fd = -1;
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(m_temp.c_str(), m_target.c_str()) == 0;
    if (!ok) {
        ::unlink(m_temp.c_str());
        return false;
    }
    SyncFolder(m_folder);
    return true;
}

std::string CreatePrivateTempFile(const char* prefix, const char* extension)
{
    const std::string& folder = WinFileHost::ProcessTempFolder();
    if (folder.empty())
        return std::string();
    std::string path;
    const int fd = MakeTemp(folder, prefix != nullptr && *prefix ? prefix : "ZRKTemp", extension, path);
    if (fd < 0)
        return std::string();
    ::close(fd);
    return path;
}

bool CanCreateBeside(const std::string& path)
{
    if (path.empty())
        return false;
    std::string probe;
    const int fd = MakeTemp(WinFileHost::ParentOf(path), ".vantrica-probe", nullptr, probe);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

} // namespace WholeFile
