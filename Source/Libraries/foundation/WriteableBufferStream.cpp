#include "foundation/WriteableBufferStream.h"

#include "foundation/AtlStringA.h"

#include <cstring>
#include <limits>
#include <new>

CWriteableBufferStream::~CWriteableBufferStream() { delete[] m_pBuffer; }

HRESULT CWriteableBufferStream::QueryInterface(REFIID riid, void** ppvObject)
{
    return StreamQueryInterface(this, riid, ppvObject);
}

ULONG CWriteableBufferStream::AddRef() { return static_cast<ULONG>(++m_cRef); }

ULONG CWriteableBufferStream::Release()
{
    const LONG count = --m_cRef;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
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
        BYTE* grown = new (std::nothrow) BYTE[capacity];
        if (grown == nullptr)
            return E_OUTOFMEMORY;
        if (m_nSize > 0)
            std::memcpy(grown, m_pBuffer, m_nSize);
        delete[] m_pBuffer;
        m_pBuffer = grown;
        m_nCapacity = capacity;
    }
    std::memcpy(m_pBuffer + m_nSize, pv, cb);
    m_nSize += cb;
    if (pcbWritten != nullptr)
        *pcbWritten = cb;
    return S_OK;
}

ULONG CWriteableBufferStream::GetSize() { return m_nSize; }

BYTE* CWriteableBufferStream::DetachBufferPointer()
{
    BYTE* buffer = m_pBuffer;
    m_pBuffer = nullptr;
    m_nCapacity = 0;
    m_nSize = 0;
    return buffer;
}

CAtlStringA CWriteableBufferStream::DetachBufferAsString()
{
    const char zero = 0;
    if (FAILED(Write(&zero, 1, nullptr)))
        return CAtlStringA();
    BYTE* buffer = DetachBufferPointer();
    CAtlStringA text(reinterpret_cast<const char*>(buffer));
    delete[] buffer;
    return text;
}

HRESULT CWriteableBufferStream::Read(void*, ULONG, ULONG*) { return E_NOTIMPL; }
HRESULT CWriteableBufferStream::Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) { return E_NOTIMPL; }
HRESULT CWriteableBufferStream::SetSize(ULARGE_INTEGER) { return E_NOTIMPL; }
HRESULT CWriteableBufferStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) { return E_NOTIMPL; }
HRESULT CWriteableBufferStream::Commit(DWORD) { return E_NOTIMPL; }
HRESULT CWriteableBufferStream::Revert() { return E_NOTIMPL; }
HRESULT CWriteableBufferStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT CWriteableBufferStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT CWriteableBufferStream::Stat(STATSTG*, DWORD) { return E_NOTIMPL; }
HRESULT CWriteableBufferStream::Clone(IStream**) { return E_NOTIMPL; }
