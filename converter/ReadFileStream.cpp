#include "converter/ReadFileStream.h"

namespace ZRK {

CReadFileStream::CReadFileStream(LPCWSTR path)
    : CFileStreamBase(CreateFile(path, FILE_ACCESS_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
{}

HRESULT CReadFileStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    DWORD nRead = 0;
    // ReadFile answers FALSE for a short read as for an error; the count
    // tells the two answers this stream gives apart.
    ReadFile(m_hFile, pv, cb, &nRead, nullptr);
    if (pcbRead)
        *pcbRead = nRead;
    return nRead == cb ? S_OK : S_FALSE;
}

} // namespace ZRK
