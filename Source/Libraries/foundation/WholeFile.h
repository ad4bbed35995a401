// Whole-file reading and replacing on UTF-8 paths, as the stream and archive
// classes need them: a file the program relies on is replaced by writing a
// temporary file in the same folder, flushing it to disk and renaming it over
// the target, so a failure at any step leaves the old file as it was.
#pragma once

#include "foundation/ResultCodes.h"
#include "foundation/WinTypes.h"

#include "Base/AtomicFile.h"

#include <string>
#include <vector>

namespace WholeFile {

// The whole file into bytes; the code of the failure (HResultFromErrno) when
// it cannot be opened or read.
[[nodiscard]] HRESULT Read(const std::string& path, std::vector<BYTE>& bytes);
// The same for a file of outside origin: false (a yes-or-no answer, as its
// callers only leave the file out), with bytes empty, as soon as
// the file turns out longer than limit, before more than limit bytes are
// held.
[[nodiscard]] bool ReadAtMost(const std::string& path, std::vector<BYTE>& bytes, size_t limit);

// Replaces (or creates) target with the bytes, atomically; the code of the
// step that failed (E_DISK_FULL for a full medium), with the old file
// untouched, when any step fails.
[[nodiscard]] HRESULT Replace(const std::string& target, const void* bytes, size_t count);

// The same for content written piece by piece: the pieces go to a temporary
// file beside the target, and Commit flushes it and renames it over the
// target. Destroyed uncommitted, the temporary file is removed and the target
// keeps its old content.
class Replacement
{
public:
    explicit Replacement(const std::string& target);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    bool IsOpen() const { return m_open; }
    // Why the replacement could not be started (S_OK when open).
    [[nodiscard]] HRESULT OpenResult() const { return m_openResult; }
    [[nodiscard]] HRESULT Write(const void* bytes, size_t count);
    [[nodiscard]] HRESULT Commit();

private:
    PlatformFiles::CAtomicFileWriter m_writer;
    HRESULT m_openResult = E_UNEXPECTED;
    bool m_open = false;
};

// Creates a new empty file, exclusively, in the process's private temporary
// folder, named from prefix, a unique part and extension; its path, or an
// empty string on failure.
std::string CreatePrivateTempFile(const char* prefix, const char* extension);

// Whether a new file can be created in the folder that holds path.
bool CanCreateBeside(const std::string& path);

} // namespace WholeFile
