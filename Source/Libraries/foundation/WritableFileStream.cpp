/*
 * Wraps a C stdio FILE opened for update in the write-only stream interface. The constructor
 * creates or empties the file, Write goes through the stdio buffer, and Read and Seek move within
 * what was written. Close or the destructor ends it; afterwards the file pointer is null, so Write
 * and Seek fail and Read returns nothing.
 */
#include "foundation/WritableFileStream.h"
#include "foundation/Check.h"

CWritableFileStream::CWritableFileStream(const std::string& path) : m_path(path)
{
    // An empty path leaves the file unopened, so IsOpened() is false and every write fails.
    if (path.empty())
        return;
    m_file = std::fopen(path.c_str(), "w+b");
    m_bOpened = m_file != nullptr;
}

CWritableFileStream::~CWritableFileStream()
{
    IgnoreResult(Close(), "a writer that must know whether its bytes arrived calls Close itself");
}

HRESULT CWritableFileStream::Close()
{
    if (m_file == nullptr)
        return E_FAIL;
    // The error flag is read before fclose because a buffered write that failed earlier leaves it
    // set, while the final flush inside fclose can still succeed.
    const bool failedBefore = std::ferror(m_file) != 0;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    return closed && !failedBefore ? S_OK : E_FAIL;
}

HRESULT CWritableFileStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    if (pv == nullptr || pcbRead == nullptr)
        return E_FAIL;
    *pcbRead = 0;
    if (m_file == nullptr)
        return S_FALSE;
    // Switching from writing to reading on an update stream needs a seek.
    std::fseek(m_file, 0, SEEK_CUR);
    *pcbRead = static_cast<ULONG>(std::fread(pv, 1, cb, m_file));
    return *pcbRead > 0 ? S_OK : S_FALSE;
}

HRESULT CWritableFileStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    if (pcbWritten != nullptr)
        *pcbWritten = 0;
    // An error met by an earlier buffered write (a full disk) stays set, so
    // every later write reports it too.
    if (m_file == nullptr || std::ferror(m_file) != 0)
        return E_FAIL;
    if (cb == 0)
        return S_OK;
    if (pv == nullptr)
        return E_FAIL;
    const size_t written = std::fwrite(pv, 1, cb, m_file);
    if (pcbWritten != nullptr)
        *pcbWritten = static_cast<ULONG>(written);
    return written == cb ? S_OK : E_FAIL;
}

HRESULT CWritableFileStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition)
{
    if (m_file == nullptr)
        return E_FAIL;
    // Any origin other than current or end is treated as the start.
    const int whence = dwOrigin == STREAM_SEEK_CUR ? SEEK_CUR : dwOrigin == STREAM_SEEK_END ? SEEK_END : SEEK_SET;
    if (::fseeko(m_file, static_cast<off_t>(dlibMove.QuadPart), whence) != 0)
        return E_FAIL;
    if (plibNewPosition != nullptr) {
        const off_t at = ::ftello(m_file);
        plibNewPosition->QuadPart = at < 0 ? 0 : static_cast<ULONGLONG>(at);
    }
    return S_OK;
}
