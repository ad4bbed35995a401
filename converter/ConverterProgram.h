// The ZRKFileConverter program: turns one older file (a 9.x document, a
// legacy binary document, an older gallery item, template or collection)
// into the current format, or every such file of a folder tree with "-r".
// Messages go to standard output as UTF-16 units in the processor's byte
// order without a byte-order mark, after one 8-bit line that says whether
// assertions are on; the exit status is the low 8 bits of the result.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

namespace ZRK {

// The file whose presence switches assertions off for the run.
inline constexpr const char* kNoAssertMarkerPath = "/buildmachine-noassert";

// The whole run: the first line, the headless host services, the
// conversion; answers the process's exit status.
int RunConverter(int argc, char** argv);
// The run after the first line: the conversion the words ask for, or the
// argument error.
[[nodiscard]] HRESULT DoConversion(int argc, char** argv);
// Converts one file; the source becomes the intermediate document when
// there is one. 0 when converted or when the source is of no supported
// kind, 1 when an older gallery file cannot be turned into 9.x documents,
// else the failure of the step that failed.
[[nodiscard]] HRESULT Convert(COrvelFilePath& source, const CAtlString& destination);
// Converts every supported file of the folder tree into the same tree below
// the destination; single failures do not stop it.
void ConvertRecursive(const COrvelDirectoryPath& source, COrvelDirectoryPath destination);

// The text from the last "." after the last "/" (the dot included), or
// empty: the extension every test of the program compares, case ignored.
CAtlString ConverterExtension(const CAtlString& path);

} // namespace ZRK
