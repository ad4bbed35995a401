// CFileStreamBase: what the older format's two small file streams share: a
// file handle closed with the stream, a reference count that starts at 1
// and deletes the stream at 0, no other interface (QueryInterface answers
// E_NOINTERFACE for every identifier), and stream operations that do
// nothing and answer S_OK. Each stream carries out only its own direction.
#pragma once

#include "foundation/Stream.h"
#include "foundation/WinFile.h"

namespace ZRK {

class CFileStreamBase : public TRefCounted<IStream>
{
public:
    CFileStreamBase(const CFileStreamBase&) = delete;
    CFileStreamBase& operator=(const CFileStreamBase&) = delete;

    // False when the file could not be opened; the stream then reads
    // nothing and every write fails.
    bool IsOpened() const { return m_hFile != INVALID_HANDLE_VALUE; }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
    HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override;
    HRESULT Commit(DWORD grfCommitFlags) override;
    HRESULT Revert() override;
    HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
    HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
    // Makes no clone: the out pointer is set to null.
    HRESULT Clone(IStream** ppstm) override;

protected:
    explicit CFileStreamBase(HANDLE hFile) : m_hFile(hFile) {}
    ~CFileStreamBase() override;

    HANDLE m_hFile;
};

} // namespace ZRK
