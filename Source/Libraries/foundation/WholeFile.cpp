/*
 * Reads whole files through stdio and replaces them through the platform's atomic writer, turning
 * errno values into HRESULTs. Read takes the file in 64 KiB chunks until a short read. ReadAtMost
 * does the same, but stops and empties the vector once the limit would be passed. Replacement
 * opens the writer in its constructor and keeps the result, so Write and Commit report that open
 * error; after a Commit, further calls give E_UNEXPECTED. The temp-file helpers name files through
 * mkostemps and close the descriptor at once, keeping only the path.
 */
#include "foundation/WholeFile.h"

#include "foundation/WinFile.h"

#include "Base/AtomicFile.h"
#include "Base/PrivateTempFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// mkostemps in the folder, closed on exec; the descriptor, or -1.
int MakeTemp(const std::string& folder, const std::string& stem, const char* extension, std::string& path)
{
    const std::string suffix = extension != nullptr ? extension : "";
    // mkostemps replaces the six X characters, and the suffix length tells it to leave the
    // extension after them. E.g. stem "ZRKTemp" with ".tmp" gives folder/ZRKTemp-XXXXXX.tmp.
    path = folder + "/" + stem + "-XXXXXX" + suffix;
    const int fd = ::mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        path.clear();
    return fd;
}

} // namespace

namespace WholeFile {

HRESULT Read(const std::string& path, std::vector<BYTE>& bytes)
{
    bytes.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return HResultFromErrno(errno);
    BYTE chunk[65536];
    HRESULT hr = S_OK;
    // errno is reset so that only an error raised during the reads is reported.
    errno = 0;
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short read means either end of file or an error; ferror tells the two apart.
        if (got < sizeof chunk) {
            // A read error without an errno value still fails.
            if (std::ferror(file) != 0)
                hr = errno != 0 ? HResultFromErrno(errno) : E_FAIL;
            break;
        }
    }
    std::fclose(file);
    return hr;
}

bool ReadAtMost(const std::string& path, std::vector<BYTE>& bytes, size_t limit)
{
    bytes.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    struct stat st;
    // Files that are not regular, such as pipes or devices, have no size to check here and are let
    // through; the chunk loop alone keeps them within the limit.
    bool ok = ::fstat(::fileno(file), &st) == 0 && (!S_ISREG(st.st_mode) || uint64_t(st.st_size) <= limit);
    // Room for the whole of a file of known size at once: a large page
    // file would otherwise be copied again at every growth.
    if (ok && S_ISREG(st.st_mode))
        bytes.reserve(static_cast<size_t>(st.st_size));
    BYTE chunk[65536];
    while (ok) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        // The size told above may grow while the file is read.
        if (got > limit - bytes.size()) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    if (!ok)
        std::vector<BYTE>().swap(bytes);
    return ok;
}

HRESULT Replace(const std::string& target, const void* bytes, size_t count)
{
    return HResultFromErrno(PlatformFiles::ReplaceWholeFile(target, bytes, count));
}

Replacement::Replacement(const std::string& target)
{
    m_openResult = HResultFromErrno(m_writer.Open(target));
    m_open = SUCCEEDED(m_openResult);
}

Replacement::~Replacement() = default;

HRESULT Replacement::Write(const void* bytes, size_t count)
{
    // A failed open reports its own code; a replacement already committed reports E_UNEXPECTED.
    if (!m_open)
        return FAILED(m_openResult) ? m_openResult : E_UNEXPECTED;
    return HResultFromErrno(m_writer.Write(bytes, count));
}

HRESULT Replacement::Commit()
{
    if (!m_open)
        return FAILED(m_openResult) ? m_openResult : E_UNEXPECTED;
    // The flag is cleared before the commit, so a failed commit cannot be retried either.
    m_open = false;
    return HResultFromErrno(m_writer.Commit());
}

std::string CreatePrivateTempFile(const char* prefix, const char* extension)
{
    const std::string folder = PlatformFiles::PrivateTempFolder();
    if (folder.empty())
        return std::string();
    std::string path;
    // A null or empty prefix falls back to "ZRKTemp".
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
    // The probe file is created and removed at once; only whether creation succeeded matters.
    const int fd = MakeTemp(PlatformFiles::ParentOf(path), ".vantrica-probe", nullptr, probe);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

} // namespace WholeFile
