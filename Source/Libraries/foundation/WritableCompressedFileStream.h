// A write stream whose bytes are collected in a private temporary file and
// reach the target, zlib-compressed, when the stream is destroyed. Until then
// the target keeps its old content; it is replaced atomically, and only when
// every byte was collected.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "foundation/Stream.h"

#include <string>

class CWritableFileStream;

class CWritableCompressedFileStream : public IStream {
public:
    CWritableCompressedFileStream(const COrvelFilePath& target, ULONGLONG startPosition);
    ~CWritableCompressedFileStream() override;
    CWritableCompressedFileStream(const CWritableCompressedFileStream&) = delete;
    CWritableCompressedFileStream& operator=(const CWritableCompressedFileStream&) = delete;

    bool IsReady() const { return m_bReady; }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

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
    HRESULT Clone(IStream** ppstm) override;

private:
    void FinalCompression();

    LONG m_cRef = 1;
    bool m_bWritten = false;
    [[maybe_unused]] ULONGLONG m_nStartPosition = 0;
    COrvelFilePath m_targetPath;
    std::string m_rawPath;
    CWritableFileStream* m_pInner = nullptr;
    bool m_bReady = false;
    // A write of the collected data failed: the target must keep its old content.
    bool m_bWriteFailed = false;
};
