#include "converter/VoteTable.h"

#include "converter/IStreamSerializer.h"

namespace ZRK {

namespace {
constexpr UINT kHashBins = 17;
constexpr INT kBlockSize = 10;
// A count, then per entry a DWORD key and the item.
constexpr ULONGLONG kCountSize = 2;
constexpr ULONGLONG kEntrySize = 4 + CVoteItem::kSavedSize;
// The map hashes a key to its value shifted right by 4, so a table can be
// made whose keys all share one bin, and each entry loaded then walks all
// the entries before it. Tables of votes are small; once a table being
// loaded passes this many entries it gets more bins as it grows, so that
// even the worst table of 65,535 entries loads in a fraction of a second.
constexpr INT kEntriesForSeventeenBins = 1000;
constexpr UINT kBinsPerEntry = 8;
} // namespace

CVoteTable::CVoteTable() : m_map(kBlockSize)
{
    m_map.InitHashTable(kHashBins);
}

HRESULT CVoteTable::Save(IStream* pStream, bool bClearDirty)
{
    CIStreamSerializer serializer(pStream);
    serializer.PutWord(static_cast<WORD>(m_map.GetCount()));
    POSITION position = m_map.GetStartPosition();
    while (position) {
        int key = 0;
        CVoteItem item;
        m_map.GetNextAssoc(position, key, item);
        serializer.PutDWord(static_cast<DWORD>(key));
        const HRESULT hr = item.Save(pStream, bClearDirty);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CVoteTable::Load(IStream* pStream)
{
    CIStreamSerializer serializer(pStream);
    const WORD nEntries = serializer.GetWord();
    for (WORD i = 0; i < nEntries; ++i) {
        const int key = static_cast<int>(serializer.GetDWord());
        CVoteItem item;
        const HRESULT hr = item.Load(pStream);
        if (FAILED(hr))
            return hr;
        m_map.SetAt(key, item);
        GrowBinsForCount();
    }
    return S_OK;
}

void CVoteTable::GrowBinsForCount()
{
    const UINT nCount = static_cast<UINT>(m_map.GetCount());
    // Doubling keeps the moves into new bins linear in the entries loaded.
    if (nCount > kEntriesForSeventeenBins && m_map.GetHashTableSize() < nCount * kBinsPerEntry / 2)
        m_map.InitHashTable(nCount * kBinsPerEntry * 2 + 1);
}

HRESULT CVoteTable::GetSizeMax(ULARGE_INTEGER* pcbSize) const
{
    return GetSizeExact(pcbSize);
}

HRESULT CVoteTable::GetSizeExact(ULARGE_INTEGER* pcbSize) const
{
    pcbSize->QuadPart = kCountSize + kEntrySize * static_cast<ULONGLONG>(m_map.GetCount());
    return S_OK;
}

} // namespace ZRK
