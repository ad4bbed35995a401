// CVoteTable: the table of votes that a page object of the older binary
// document may carry: integer keys, each with a CVoteItem. The converter
// reads it only to step over it.
//
// Persisted form: WORD entry count n; n entries, each DWORD key and the
// item (CVoteItem), so 2 + 14 bytes an entry as written.
#pragma once

#include "converter/VoteItem.h"
#include "foundation/Map.h"

namespace ZRK {

class CVoteTable
{
public:
    using CVoteMap = CMap<int, int, CVoteItem, CVoteItem&>;

    CVoteTable();
    CVoteTable(const CVoteTable&) = delete;
    CVoteTable& operator=(const CVoteTable&) = delete;

    CVoteMap& GetMap() { return m_map; }
    const CVoteMap& GetMap() const { return m_map; }

    // Writes the low 16 bits of the entry count, then every entry in the
    // map's order. Stream failures are thrown (see CVoteItem); else S_OK.
    HRESULT Save(IStream* pStream, bool bClearDirty);
    // Adds the entries read; a key read twice keeps the later item. A table
    // that passes 1,000 entries is given more hash bins as it grows.
    HRESULT Load(IStream* pStream);
    // Both give the size Save writes.
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) const;
    HRESULT GetSizeExact(ULARGE_INTEGER* pcbSize) const;

private:
    void GrowBinsForCount();

    CVoteMap m_map;
};

} // namespace ZRK
