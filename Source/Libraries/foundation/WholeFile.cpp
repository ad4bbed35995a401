#include "foundation/WholeFile.h"

#include "foundation/WinFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const void* bytes, size_t count)
{
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t n = ::write(fd, at, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// mkstemps in the folder; the descriptor, or -1.
int MakeTemp(const std::string& folder, const std::string& stem, const char* extension, std::string& path)
{
    const std::string suffix = extension != nullptr ? extension : "";
    path = folder + "/" + stem + "-XXXXXX" + suffix;
    const int fd = ::mkstemps(path.data(), static_cast<int>(suffix.size()));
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
    if (target.empty())
        return false;
    const std::string folder = FolderOf(target);
    std::string temp;
    const int fd = MakeTemp(folder, ".vantrica-save", ".tmp", temp);
    if (fd < 0)
        return false;
    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones rather than mkstemp's private 0600.
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    bool ok = WriteAll(fd, bytes, count) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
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
    const int fd = MakeTemp(FolderOf(path), ".vantrica-probe", nullptr, probe);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

} // namespace WholeFile
