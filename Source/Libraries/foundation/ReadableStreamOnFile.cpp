/*
 * Reads a file through a stored path and position instead of a handle that stays open. The
 * constructor opens the file once, only to learn whether it opens and how large it is. Read, Seek
 * and CopyTo each reopen it through OpenAt at m_nPosition and close it when the handle leaves
 * scope. Read moves the position on, Seek sets it through SeekWithin against the size found at
 * construction, and CopyTo reads from it without moving it.
 */
#include "foundation/ReadableStreamOnFile.h"

#include "foundation/ResultCodes.h"

#include <cstdio>
#include <memory>

namespace {

// Deleter for unique_ptr, so each handle opened here is closed when it leaves scope; unique_ptr
// calls it only for a non-null handle.
struct FileCloser
{
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Returns null when fopen fails; in that case positioned is left untouched, so the caller must set
// it beforehand.
FilePtr OpenAt(const std::string& path, ULONGLONG position, bool* positioned = nullptr)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (file) {
        const bool ok = ::fseeko(file.get(), static_cast<off_t>(position), SEEK_SET) == 0;
        if (positioned != nullptr)
            *positioned = ok;
    }
    return file;
}

} // namespace

CReadableStreamOnFile::CReadableStreamOnFile(const std::string& path, ULONGLONG startPosition)
    : m_nPosition(startPosition), m_path(path)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return;
    // m_bOpened only records that the path opened now. m_nFileSize stays 0 if the seek to the end
    // fails or ftello reports a non-positive offset.
    m_bOpened = true;
    if (::fseeko(file.get(), 0, SEEK_END) == 0) {
        const off_t end = ::ftello(file.get());
        if (end > 0)
            m_nFileSize = static_cast<ULONGLONG>(end);
    }
}

HRESULT CReadableStreamOnFile::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    if (pv == nullptr || pcbRead == nullptr)
        return E_FAIL;
    *pcbRead = 0;
    // A position past the end (after a failed Seek) reads nothing.
    if (m_nPosition > m_nFileSize)
        return S_FALSE;
    FilePtr file = OpenAt(m_path, m_nPosition);
    if (!file)
        return S_FALSE;
    const size_t got = std::fread(pv, 1, cb, file.get());
    *pcbRead = static_cast<ULONG>(got);
    // At position 90 of a 100-byte file, cb 20 gives got 10 and position 100. The next Read opens
    // at 100, gets 0 and returns S_FALSE.
    m_nPosition += got;
    return got > 0 ? S_OK : S_FALSE;
}

HRESULT CReadableStreamOnFile::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition)
{
    // SeekWithin stores the new position before the file is checked, so m_nPosition keeps it even
    // when E_UNEXPECTED or E_INVALIDARG follows.
    const HRESULT hr = SeekWithin(dlibMove, dwOrigin, m_nFileSize, m_nPosition);
    if (FAILED(hr))
        return hr;
    if (plibNewPosition != nullptr)
        plibNewPosition->QuadPart = m_nPosition;
    bool positioned = false;
    FilePtr file = OpenAt(m_path, m_nPosition, &positioned);
    if (!file)
        return E_UNEXPECTED;
    if (!positioned)
        return E_INVALIDARG;
    if (plibNewPosition != nullptr)
        plibNewPosition->QuadPart = static_cast<ULONGLONG>(::ftello(file.get()));
    return S_OK;
}

HRESULT CReadableStreamOnFile::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER*, ULARGE_INTEGER* pcbWritten)
{
    if (pstm == nullptr)
        return E_INVALIDARG;
    FilePtr file = OpenAt(m_path, m_nPosition);
    if (!file)
        return E_FAIL;
    std::unique_ptr<BYTE[]> buffer(new BYTE[kCopyChunkSize]);
    ULONGLONG remaining = cb.QuadPart;
    ULONGLONG totalWritten = 0;
    while (remaining > 0) {
        // Steps take at most kCopyChunkSize bytes: cb 50000 gives 20000, 20000 and 10000. Running
        // out of file before cb is met returns E_FAIL.
        const size_t want = remaining < kCopyChunkSize ? static_cast<size_t>(remaining) : kCopyChunkSize;
        const size_t got = std::fread(buffer.get(), 1, want, file.get());
        if (got == 0)
            return E_FAIL;
        const HRESULT hr = WriteAllToStream(pstm, buffer.get(), static_cast<ULONG>(got), totalWritten);
        // pcbWritten is refreshed after every step, so a failed write still reports what went out
        // before it; pcbRead is never filled.
        if (pcbWritten != nullptr)
            pcbWritten->QuadPart = totalWritten;
        if (FAILED(hr))
            return hr;
        remaining -= got;
    }
    if (pcbWritten != nullptr)
        pcbWritten->QuadPart = totalWritten;
    return S_OK;
}

HRESULT CReadableStreamOnFile::Stat(STATSTG* pstatstg, DWORD grfStatFlag)
{
    return StatOfStream(pstatstg, grfStatFlag, m_nFileSize);
}

HRESULT CReadableStreamOnFile::Clone(IStream** ppstm)
{
    if (ppstm == nullptr)
        return E_POINTER;
    *ppstm = new CReadableStreamOnFile(m_path, m_nPosition);
    return S_OK;
}
