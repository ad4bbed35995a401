// A read-only stream on bytes in memory, shared by the stream and its
// clones; it answers like the read-only stream on a file, so a reader does
// not notice which one it was given.
#pragma once

#include "foundation/RefCountedStream.h"

#include <memory>
#include <vector>

class CReadableStreamOnMemory : public TReadOnlyStream<IStream>
{
public:
    using Bytes = std::shared_ptr<const std::vector<BYTE>>;

    CReadableStreamOnMemory(Bytes bytes, ULONGLONG startPosition);
    ~CReadableStreamOnMemory() override = default;
    CReadableStreamOnMemory(const CReadableStreamOnMemory&) = delete;
    CReadableStreamOnMemory& operator=(const CReadableStreamOnMemory&) = delete;

    [[nodiscard]] HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    [[nodiscard]] HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    [[nodiscard]] HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                 ULARGE_INTEGER* pcbWritten) override;
    [[nodiscard]] HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
    [[nodiscard]] HRESULT Clone(IStream** ppstm) override;

private:
    ULONGLONG Size() const { return m_bytes ? m_bytes->size() : 0; }

    Bytes m_bytes;
    ULONGLONG m_nPosition = 0;
};
