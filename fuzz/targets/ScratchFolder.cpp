/*
 * Makes one scratch folder per name inside the process's private temporary folder, empties it at
 * each construction, and turns names into paths and files inside it. When no folder can be had,
 * m_root stays empty, so IsReady is false and callers stop; File, Folder and Write all build on
 * U8's "root/name" text.
 */
#include "targets/ScratchFolder.h"

#include "foundation/FilePathText.h"

#include "Base/PrivateTempFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
// Removes what the folder holds and keeps the folder.
void Empty(const std::filesystem::path& folder)
{
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable folder from throwing; an iteration
    // error ends the loop.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        std::filesystem::remove_all(it->path(), ec);
}
} // namespace

CFuzzScratch::CFuzzScratch(const char* name)
{
    const std::string& temp = PlatformFiles::PrivateTempFolder();
    if (temp.empty())
        return;
    const std::filesystem::path root = std::filesystem::path(temp) / name;
    std::error_code ec;
    // A folder left by an earlier run is emptied, not remade.
    if (std::filesystem::is_directory(root, ec))
        Empty(root);
    else if (!std::filesystem::create_directory(root, ec) || ec)
        return;
    m_root = root.string();
}

COrvelFilePath CFuzzScratch::File(const std::string& name) const
{
    return COrvelFilePath(CAtlString(FilePathText::FromUtf8(U8(name)).c_str()));
}

COrvelDirectoryPath CFuzzScratch::Folder(const std::string& name) const
{
    return COrvelDirectoryPath(CAtlString(FilePathText::FromUtf8(U8(name)).c_str()));
}

bool CFuzzScratch::Write(const std::string& name, const uint8_t* data, size_t size) const
{
    // O_TRUNC keeps a shorter input from leaving bytes of a longer earlier one behind.
    const int fd = ::open(U8(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    // A short write resumes where it stopped; zero or an error stops the loop, and done then falls
    // short of size, so Write returns false.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0 && done == size;
}

void FuzzUseMemoryTempFolder()
{
    if (::access("/dev/shm", W_OK | X_OK) == 0)
        ::setenv("TMPDIR", "/dev/shm", 1);
}
