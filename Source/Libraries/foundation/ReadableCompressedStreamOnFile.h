// A read stream on a file that may be stored compressed: it reads a
// decompressed private copy when the file was compressed, else the file
// itself, and deletes the copy when it is destroyed.
#pragma once

#include "foundation/CompressedFile.h"
#include "foundation/Stream.h"

#include <memory>

class CReadableStreamOnFile;

class CReadableCompressedStreamOnFile : public ICompressedStream {
public:
    CReadableCompressedStreamOnFile(const COrvelFilePath& path, ULONGLONG startPosition);
    ~CReadableCompressedStreamOnFile() override;
    CReadableCompressedStreamOnFile(const CReadableCompressedStreamOnFile&) = delete;
    CReadableCompressedStreamOnFile& operator=(const CReadableCompressedStreamOnFile&) = delete;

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

    bool IsCompressedFile() override;

private:
    LONG m_cRef = 1;
    bool m_bCompressed = false;
    ULONGLONG m_nStartPosition = 0;
    COrvelFilePath m_path;
    CReadableStreamOnFile* m_pInner = nullptr;
    bool m_bReady = false;
    std::unique_ptr<CDecompressedFileWrapper> m_pWrapper;
};
