/*
 * Reads and writes a CVoteItem's field record through CIStreamSerializer. Save always writes one
 * field, Load accepts any field count, and both size queries report kSavedSize.
 */
#include "converter/VoteItem.h"

#include "converter/IStreamSerializer.h"
#include "foundation/Exception.h"

namespace ZRK {

namespace {
constexpr WORD kValueField = 0;
constexpr WORD kValueFieldLength = 4;
} // namespace

HRESULT CVoteItem::Save(IStream* pStream, bool)
{
    CIStreamSerializer serializer(pStream);
    serializer.PutWord(1);
    serializer.PutWord(kValueField);
    serializer.PutWord(kValueFieldLength);
    serializer.PutDWord(m_value);
    return S_OK;
}

HRESULT CVoteItem::Load(IStream* pStream)
{
    CIStreamSerializer serializer(pStream);
    const WORD nFields = serializer.GetWord();
    for (WORD i = 0; i < nFields; ++i) {
        const WORD id = serializer.GetWord();
        const WORD nLength = serializer.GetWord();
        if (id == kValueField) {
            m_value = serializer.GetDWord();
            continue;
        }
        LARGE_INTEGER move;
        // An unknown field's length is its byte count, skipped from the current position; for
        // example, a field with id 7 and length 6 moves the stream 6 bytes on, to the next field's
        // id.
        move.QuadPart = nLength;
        const HRESULT hr = pStream->Seek(move, STREAM_SEEK_CUR, nullptr);
        if (FAILED(hr))
            AfxThrowOleException(hr);
    }
    return S_OK;
}

HRESULT CVoteItem::GetSizeMax(ULARGE_INTEGER* pcbSize) const
{
    return GetSizeExact(pcbSize);
}

HRESULT CVoteItem::GetSizeExact(ULARGE_INTEGER* pcbSize) const
{
    pcbSize->QuadPart = kSavedSize;
    return S_OK;
}

} // namespace ZRK
