#include "foundation/WriteableBufferStream.h"

#include "foundation/AtlStringA.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

CWriteableBufferStream::~CWriteableBufferStream()
{
    std::free(m_pBuffer);
}

HRESULT CWriteableBufferStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    if (pcbWritten != nullptr)
        *pcbWritten = 0;
    if (cb == 0)
        return S_OK;
    if (pv == nullptr)
        return E_INVALIDARG;
    constexpr ULONG kMax = std::numeric_limits<ULONG>::max();
    if (cb > kMax - m_nSize)
        return E_OUTOFMEMORY;
    if (m_nSize + cb > m_nCapacity) {
        // At least the step beyond the need, and at least double the old room,
        // so that a large document costs linear, not quadratic, copying.
        const ULONG need = m_nSize + cb;
        ULONG capacity = need <= kMax - kGrowthStep ? need + kGrowthStep : kMax;
        if (m_nCapacity <= kMax / 2 && capacity < m_nCapacity * 2)
            capacity = m_nCapacity * 2;
        auto* grown = static_cast<BYTE*>(std::realloc(m_pBuffer, capacity));
        if (grown == nullptr)
            return E_OUTOFMEMORY;
        m_pBuffer = grown;
        m_nCapacity = capacity;
    }
    std::memcpy(m_pBuffer + m_nSize, pv, cb);
    m_nSize += cb;
    if (pcbWritten != nullptr)
        *pcbWritten = cb;
    return S_OK;
}

ULONG CWriteableBufferStream::GetSize()
{
    return m_nSize;
}

// The caller frees the buffer as an array, so it gets one of its own; only
// the tests take this path, the writers take the text.
BYTE* CWriteableBufferStream::DetachBufferPointer()
{
    BYTE* buffer = nullptr;
    if (m_pBuffer != nullptr) {
        buffer = new (std::nothrow) BYTE[m_nCapacity];
        if (buffer == nullptr)
            return nullptr;
        std::memcpy(buffer, m_pBuffer, m_nSize);
        std::free(m_pBuffer);
    }
    m_pBuffer = nullptr;
    m_nCapacity = 0;
    m_nSize = 0;
    return buffer;
}

CAtlStringA CWriteableBufferStream::DetachBufferAsString()
{
    // The text ends at the first zero byte, as a C string would.
    if (m_pBuffer != nullptr) {
        if (const void* zero = std::memchr(m_pBuffer, 0, m_nSize))
            m_nSize = static_cast<ULONG>(static_cast<const BYTE*>(zero) - m_pBuffer);
    }
    return DetachText();
}

CAtlStringA CWriteableBufferStream::DetachText()
{
    if (m_nSize >= static_cast<ULONG>(INT_MAX)) {
        std::free(m_pBuffer);
        m_pBuffer = nullptr;
        m_nCapacity = m_nSize = 0;
        throw std::bad_alloc();
    }
    CAtlStringA text(reinterpret_cast<const char*>(m_pBuffer), static_cast<int>(m_nSize));
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
    m_nCapacity = 0;
    m_nSize = 0;
    return text;
}
