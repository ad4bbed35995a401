// A read stream on a file (or on bytes in memory) that may be stored
// compressed: it reads the decompressed bytes from memory when the data was
// compressed, else the file (or the bytes) as it stands.
#pragma once

#include "foundation/CompressedFile.h"
#include "foundation/ReadableStreamOnMemory.h"
#include "foundation/RefCountedStream.h"

#include <memory>
#include <vector>

class CReadableCompressedStreamOnFile : public TReadOnlyStream<ICompressedStream>
{
public:
    CReadableCompressedStreamOnFile(const COrvelFilePath& path, ULONGLONG startPosition);
    // Bytes in memory, shared with the clones.
    CReadableCompressedStreamOnFile(CReadableStreamOnMemory::Bytes bytes, ULONGLONG startPosition);
    ~CReadableCompressedStreamOnFile() override;
    CReadableCompressedStreamOnFile(const CReadableCompressedStreamOnFile&) = delete;
    CReadableCompressedStreamOnFile& operator=(const CReadableCompressedStreamOnFile&) = delete;

    bool IsReady() const { return m_bReady; }

    [[nodiscard]] HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    [[nodiscard]] HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    [[nodiscard]] HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                 ULARGE_INTEGER* pcbWritten) override;
    [[nodiscard]] HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
    [[nodiscard]] HRESULT Clone(IStream** ppstm) override;

    bool IsCompressedFile() override;

private:
    // The inner stream over the decompressed bytes, when the data inflates.
    bool OpenDecompressed(const std::vector<BYTE>& packed);

    bool m_bCompressed = false;
    ULONGLONG m_nStartPosition = 0;
    COrvelFilePath m_path;
    CReadableStreamOnMemory::Bytes m_source; // the memory form's bytes
    IStream* m_pInner = nullptr;
    bool m_bReady = false;
};
