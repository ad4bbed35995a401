// The one way a whole file is replaced: the bytes go to a new temporary file
// beside the target, are flushed to disk and renamed over it, and the folder
// is flushed, so that a failure at any step leaves the old file as it was and
// a crash leaves either the old or the new file, never a mix.
//
// The temporary file is opened with mode 0666 and O_EXCL, so the process
// umask applies to a new file as it would to any other; a replaced file keeps
// its mode. Nothing here changes the umask, which is process-wide and would
// race with files created on other threads.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace PlatformFiles {

// The folder part of a UTF-8 path: "." for a bare name, "/" for an item in
// the root.
std::string ParentOf(const std::string& path);

// Writes every byte, resuming after signals and short writes; false on any
// write error.
[[nodiscard]] bool WriteAll(int fd, const void* data, size_t count);

// A file being written beside its target; nothing is visible under the
// target's name until Commit succeeds, and a writer destroyed before that
// removes its temporary file. Where the file system allows, the file has no
// name at all until Commit, so that a killed writer leaves nothing behind;
// elsewhere it is a hidden ".<name>.<pid>-<n>.tmp", and the next writer of
// the same target removes those left by processes that no longer run. Every
// call answers 0 or an errno value.
class CAtomicFileWriter
{
public:
    enum class eCommit { Replace, NoReplace };

    CAtomicFileWriter() = default;
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    // Starts the file: a replaced target keeps its mode, a new one gets
    // 0666 less the umask.
    [[nodiscard]] int Open(const std::string& target);
    // Starts the file with the given mode whatever the target has (a copy
    // takes its source's mode).
    [[nodiscard]] int Open(const std::string& target, mode_t mode);
    [[nodiscard]] int Write(const void* bytes, size_t count);
    // Flushes, renames into place (refusing an existing target with
    // NoReplace, EEXIST) and flushes the folder.
    [[nodiscard]] int Commit(eCommit how = eCommit::Replace);
    // Drops the temporary file; the target stays as it was.
    void Discard();

private:
    int Start(const std::string& target, bool haveMode, mode_t mode);
    int CommitUnnamed(eCommit how, int error);

    int m_fd = -1;
    // The file has no name until Commit (O_TMPFILE): a killed writer leaves
    // nothing behind.
    bool m_unnamed = false;
    int m_error = 0;
    std::string m_target;
    std::string m_temporary;
};

// Replaces (or creates) target with the bytes through CAtomicFileWriter; 0,
// or the errno value of the step that failed with the old file untouched.
[[nodiscard]] int ReplaceWholeFile(const std::string& target, const void* bytes, size_t count);

} // namespace PlatformFiles
