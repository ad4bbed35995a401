// CZRKdoc: the reader of the oldest document format (".zrk", a compound
// file of serialised page records), as the converter reaches it: whether a
// path names such a file, and its conversion into a 9.x document. The
// compound file is opened through the platform's structured storage, which
// this system does not provide: every conversion reports that the file
// could not be opened and answers E_NOTIMPL, writing nothing.
#pragma once

#include "foundation/OrvelFilePath.h"

namespace ZRK {

class CZRKdoc
{
public:
    // Whether the path's extension is ".zrk", case ignored.
    static bool IsZRK(const COrvelFilePath& path);
    // Reads the document and writes it as a 9.x document to the destination;
    // the failure of opening or writing.
    [[nodiscard]] HRESULT ConvertZRKToPWL(const COrvelFilePath& source, const COrvelFilePath& destination);
};

} // namespace ZRK
