// A read-only stream on a file that does not keep the file open: every call
// opens it, works at the stream's position and closes it again, so a stream
// can live long without holding a descriptor and always sees the file as it
// is now.
#pragma once

#include "foundation/RefCountedStream.h"

#include <string>

class CReadableStreamOnFile : public TReadOnlyStream<IStream>
{
public:
    // path is the file's UTF-8 path.
    CReadableStreamOnFile(const std::string& path, ULONGLONG startPosition);
    ~CReadableStreamOnFile() override = default;

    bool IsOpened() const { return m_bOpened; }

    [[nodiscard]] HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    [[nodiscard]] HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    [[nodiscard]] HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                 ULARGE_INTEGER* pcbWritten) override;
    [[nodiscard]] HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
    [[nodiscard]] HRESULT Clone(IStream** ppstm) override;

    // Bytes moved per step of CopyTo.
    static constexpr ULONG kCopyChunkSize = 20000;

private:
    ULONGLONG m_nFileSize = 0;
    ULONGLONG m_nPosition = 0;
    std::string m_path;
    bool m_bOpened = false;
};
