/*
 * Adapts a COM sequential stream to the serializer's byte reads and writes while holding one
 * reference to it. Every result passes through Keep, which records it and throws it as an OLE
 * exception when it is a failure.
 */
#include "converter/IStreamSerializer.h"

#include "foundation/Exception.h"

#include <algorithm>
#include <cstring>

namespace ZRK {

CIStreamSerializer::CIStreamSerializer(ISequentialStream* pStream)
{
    SetStream(pStream);
}

CIStreamSerializer::~CIStreamSerializer()
{
    SetStream(nullptr);
}

void CIStreamSerializer::SetStream(ISequentialStream* pStream)
{
    // AddRef comes before Release, so setting the stream already held never drops its last
    // reference in between.
    if (pStream)
        pStream->AddRef();
    if (m_pStream)
        m_pStream->Release();
    m_pStream = pStream;
}

HRESULT CIStreamSerializer::Write(const BYTE* pData, LONG nCount)
{
    if (!m_pStream)
        return Keep(E_POINTER);
    ULONG nWritten = 0;
    return Keep(m_pStream->Write(pData, static_cast<ULONG>(std::max<LONG>(nCount, 0)), &nWritten));
}

HRESULT CIStreamSerializer::Read(BYTE* pData, LONG nCount)
{
    if (!m_pStream)
        return Keep(E_POINTER);
    const ULONG nWanted = static_cast<ULONG>(std::max<LONG>(nCount, 0));
    // The engine's streams want somewhere to put the count, and it tells how
    // much of the value the stream left unread.
    ULONG nRead = 0;
    const HRESULT hr = m_pStream->Read(pData, nWanted, &nRead);
    // A short successful read zeroes the rest of the buffer: asking for 8 bytes and getting 5
    // clears bytes 5 to 7.
    if (SUCCEEDED(hr) && nRead < nWanted)
        std::memset(pData + nRead, 0, nWanted - nRead);
    return Keep(hr);
}

HRESULT CIStreamSerializer::Keep(HRESULT hr)
{
    m_hrLast = hr;
    if (FAILED(hr))
        AfxThrowOleException(hr);
    return hr;
}

} // namespace ZRK
