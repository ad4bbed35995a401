/*
 * Reads and writes bytes at a position within a fixed buffer, either owned or borrowed. Room, the
 * size less the position, bounds both directions.
 */
#include "converter/BufferSerializer.h"

#include "foundation/Exception.h"
#include "foundation/ResultCodes.h"

#include <algorithm>
#include <cstring>

namespace ZRK {

// A negative size gives an empty buffer; the bytes are zero-filled and freed by the destructor
// unless TakeBuffer hands them over.
CBufferSerializer::CBufferSerializer(LONG nSize)
    : m_pBuffer(new BYTE[static_cast<size_t>(std::max<LONG>(nSize, 0))]()), m_nSize(std::max<LONG>(nSize, 0)),
      m_bOwnsBuffer(true)
{}

// A null buffer gets size zero, so every read and write finds no room.
CBufferSerializer::CBufferSerializer(BYTE* pBuffer, LONG nSize)
    : m_pBuffer(pBuffer), m_nSize(pBuffer ? std::max<LONG>(nSize, 0) : 0)
{}

CBufferSerializer::~CBufferSerializer()
{
    if (m_bOwnsBuffer)
        delete[] m_pBuffer;
}

HRESULT CBufferSerializer::Write(const BYTE* pData, LONG nCount)
{
    if (nCount <= 0)
        return S_OK;
    if (nCount > Room())
        AfxThrowOleException(STG_E_MEDIUMFULL);
    std::memcpy(m_pBuffer + m_nPosition, pData, static_cast<size_t>(nCount));
    m_nPosition += nCount;
    return S_OK;
}

HRESULT CBufferSerializer::Read(BYTE* pData, LONG nCount)
{
    if (nCount <= 0)
        return S_OK;
    const LONG nCopied = std::min(nCount, Room());
    if (nCopied > 0)
        std::memcpy(pData, m_pBuffer + m_nPosition, static_cast<size_t>(nCopied));
    // Example: 10 bytes asked with 4 left copies 4, zeroes the other 6, leaves the position at the
    // end and answers S_FALSE.
    std::memset(pData + nCopied, 0, static_cast<size_t>(nCount - nCopied));
    m_nPosition += nCopied;
    return nCopied == nCount ? S_OK : S_FALSE;
}

BYTE* CBufferSerializer::TakeBuffer()
{
    BYTE* pBuffer = m_pBuffer;
    m_pBuffer = nullptr;
    m_nSize = 0;
    m_nPosition = 0;
    m_bOwnsBuffer = false;
    return pBuffer;
}

} // namespace ZRK
