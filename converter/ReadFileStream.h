// CReadFileStream: a stream that reads a file from its start, for the older
// format's readers. The file is opened when the stream is made (an existing
// file only, shared with no writer) and closed when the last reference goes.
#pragma once

#include "converter/FileStreamBase.h"

namespace ZRK {

class CReadFileStream : public CFileStreamBase
{
public:
    // path: a zero-terminated UTF-16 path; check IsOpened() afterwards.
    explicit CReadFileStream(LPCWSTR path);

    // S_OK when all cb bytes were read, S_FALSE when fewer (the end of the
    // file, a read error or a file that is not open); *pcbRead, when asked
    // for, is the number read.
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;

private:
    ~CReadFileStream() override = default;
};

} // namespace ZRK
