// CBufferSerializer: the byte forms of the older binary document written to
// and read from a byte buffer, from its start onwards.
//
// The buffer's end is kept: a read past it delivers what is left and zero
// bytes for the rest (S_FALSE), as a stream does at its end, and a write
// past it throws a COleException* with STG_E_MEDIUMFULL, as a full stream's
// write does, so that no caller can overrun the buffer.
#pragma once

#include "converter/LegacySerializer.h"

namespace ZRK {

class CBufferSerializer : public CSerializer
{
public:
    // A buffer of its own, zero-filled, owned until TakeBuffer hands it over.
    explicit CBufferSerializer(LONG nSize);
    // The caller's buffer, which stays the caller's.
    CBufferSerializer(BYTE* pBuffer, LONG nSize);
    ~CBufferSerializer() override;
    CBufferSerializer(const CBufferSerializer&) = delete;
    CBufferSerializer& operator=(const CBufferSerializer&) = delete;

    HRESULT Write(const BYTE* pData, LONG nCount) override;
    HRESULT Read(BYTE* pData, LONG nCount) override;
    LONG IsA() const override { return 1; }

    // Returns the buffer and forgets it; a buffer the serializer made is then
    // the caller's, freed with delete[]. Later reads and writes find no room.
    BYTE* TakeBuffer();

private:
    LONG Room() const { return m_nSize - m_nPosition; }

    BYTE* m_pBuffer = nullptr;
    LONG m_nSize = 0;
    LONG m_nPosition = 0;
    bool m_bOwnsBuffer = false;
};

} // namespace ZRK
