/*
 * Serves reads and copies from a byte vector that the stream and its clones share, each clone with
 * a position of its own. Read copies from the position and moves it on; Seek sets it through
 * SeekWithin against Size(); CopyTo writes from it without moving it. A null buffer acts as an
 * empty one, because Size() is then 0.
 */
#include "foundation/ReadableStreamOnMemory.h"

#include "foundation/ResultCodes.h"

#include <algorithm>
#include <cstring>

CReadableStreamOnMemory::CReadableStreamOnMemory(Bytes bytes, ULONGLONG startPosition)
    : m_bytes(std::move(bytes)), m_nPosition(startPosition)
{}

HRESULT CReadableStreamOnMemory::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    if (pv == nullptr || pcbRead == nullptr)
        return E_FAIL;
    *pcbRead = 0;
    if (m_nPosition >= Size())
        return S_FALSE;
    // With 100 bytes and the position at 95, cb 20 gives got 5 and leaves the position at 100.
    const ULONG got = static_cast<ULONG>(std::min<ULONGLONG>(cb, Size() - m_nPosition));
    if (got > 0)
        std::memcpy(pv, m_bytes->data() + m_nPosition, got);
    *pcbRead = got;
    m_nPosition += got;
    return got > 0 ? S_OK : S_FALSE;
}

HRESULT CReadableStreamOnMemory::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition)
{
    const HRESULT hr = SeekWithin(dlibMove, dwOrigin, Size(), m_nPosition);
    if (FAILED(hr))
        return hr;
    if (plibNewPosition != nullptr)
        plibNewPosition->QuadPart = m_nPosition;
    return S_OK;
}

HRESULT CReadableStreamOnMemory::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER*, ULARGE_INTEGER* pcbWritten)
{
    if (pstm == nullptr)
        return E_INVALIDARG;
    // As the file stream: asking for more than is left fails, and the
    // position stays where it was.
    if (m_nPosition > Size() || cb.QuadPart > Size() - m_nPosition)
        return E_FAIL;
    ULONGLONG totalWritten = 0;
    ULONGLONG remaining = cb.QuadPart;
    while (remaining > 0) {
        // Each write takes at most 0x40000000 bytes, so its count fits a ULONG. The source is the
        // position plus what is already done, cb.QuadPart - remaining.
        const ULONG step = static_cast<ULONG>(std::min<ULONGLONG>(remaining, 0x40000000u));
        const HRESULT hr =
            WriteAllToStream(pstm, m_bytes->data() + m_nPosition + (cb.QuadPart - remaining), step, totalWritten);
        if (FAILED(hr)) {
            if (pcbWritten != nullptr)
                pcbWritten->QuadPart = totalWritten;
            return hr;
        }
        remaining -= step;
    }
    if (pcbWritten != nullptr)
        pcbWritten->QuadPart = totalWritten;
    return S_OK;
}

HRESULT CReadableStreamOnMemory::Stat(STATSTG* pstatstg, DWORD grfStatFlag)
{
    return StatOfStream(pstatstg, grfStatFlag, Size());
}

HRESULT CReadableStreamOnMemory::Clone(IStream** ppstm)
{
    if (ppstm == nullptr)
        return E_POINTER;
    *ppstm = new CReadableStreamOnMemory(m_bytes, m_nPosition);
    return S_OK;
}
