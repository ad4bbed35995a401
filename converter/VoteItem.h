// CVoteItem: one entry of a page object's vote table in the older binary
// document: a 32-bit value (0 until one is read), persisted as a small
// record of fields of which only field 0, the value, is known.
//
// Persisted form (WORD and DWORD as CSerializer writes them):
//   WORD field count f; f fields, each WORD id, WORD length, then the field.
//   Field 0 is the DWORD value; fields with other ids are stepped over.
// As written it is always 10 bytes: 1 field, id 0, length 4, the value.
#pragma once

#include "foundation/Stream.h"

namespace ZRK {

class CVoteItem
{
public:
    // The size of the item as Save writes it.
    static constexpr ULONGLONG kSavedSize = 10;

    CVoteItem() = default;
    explicit CVoteItem(DWORD value) : m_value(value) {}

    DWORD GetValue() const { return m_value; }

    // Stream failures are thrown as COleException* (see CIStreamSerializer),
    // as is a failed step over an unknown field; otherwise S_OK. The flag
    // is not used.
    HRESULT Save(IStream* pStream, bool bClearDirty);
    // Keeps the value of the last field 0 read.
    HRESULT Load(IStream* pStream);
    // Both give kSavedSize.
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) const;
    HRESULT GetSizeExact(ULARGE_INTEGER* pcbSize) const;

private:
    DWORD m_value = 0;
};

} // namespace ZRK
