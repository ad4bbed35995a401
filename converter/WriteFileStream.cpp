#include "converter/WriteFileStream.h"

#include "foundation/ResultCodes.h"

namespace ZRK {

namespace {
// Disposition 0: create the file when it is missing (a write-only open
// empties an existing one).
constexpr DWORD kCreateWhenMissing = 0;
} // namespace

CWriteFileStream::CWriteFileStream(LPCWSTR path)
    : CFileStreamBase(
          CreateFile(path, FILE_ACCESS_WRITE, 0, nullptr, kCreateWhenMissing, FILE_ATTRIBUTE_NORMAL, nullptr))
{}

HRESULT CWriteFileStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    DWORD nWritten = 0;
    const bool ok = cb == 0 || WriteFile(m_hFile, pv, cb, &nWritten, nullptr);
    if (pcbWritten)
        *pcbWritten = ok ? cb : 0;
    return ok ? S_OK : STG_E_WRITEFAULT;
}

} // namespace ZRK
