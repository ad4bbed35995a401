// The temporary files of loading: named "ZRKTemp" with an extension
// (numbered when the name is taken) in the process's private temporary
// folder, removed when the step that made them ends or, for the copy an
// engine document works from, with that document.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "shell/NonCopyable.h"

#include <QByteArray>

namespace DocumentTempFiles {

// A free name with the extension (".vantrica"); no file is made.
COrvelFilePath NewPath(const char16_t* extension);
// True for a path of this family (the text "ZRKTemp" occurs in it).
bool IsTemporaryCopy(const COrvelFilePath& path);
// Writes the bytes to the file, replacing it whole; on failure the code of
// the step that failed (E_DISK_FULL for a full disk, as every writer
// reports it), with the file as it was.
[[nodiscard]] HRESULT Write(const COrvelFilePath& path, const QByteArray& data);

} // namespace DocumentTempFiles

// Deletes its file when it goes, whatever the outcome of the step.
class CTempFileGuard : private CNonCopyable
{
public:
    explicit CTempFileGuard(COrvelFilePath path) : m_path(std::move(path)) {}
    ~CTempFileGuard();

private:
    COrvelFilePath m_path;
};
