// CWriteFileStream: a stream that writes a file from its start. The file is
// created when missing and emptied when it exists, shared with no one, and
// closed when the last reference goes.
#pragma once

#include "converter/FileStreamBase.h"

namespace ZRK {

class CWriteFileStream : public CFileStreamBase
{
public:
    // path: a zero-terminated UTF-16 path; check IsOpened() afterwards.
    explicit CWriteFileStream(LPCWSTR path);

    // S_OK with *pcbWritten = cb when every byte was written; otherwise
    // STG_E_WRITEFAULT with *pcbWritten = 0 (a full disk, a file that is not
    // open), so that no lost byte goes unnoticed.
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;

private:
    ~CWriteFileStream() override = default;
};

} // namespace ZRK
