// The packed block of string pairs that the keyed and the language string
// collections share: one field, the block, so that a whole list can live in
// one piece of memory (and a record tree read in one piece uses it where it
// lies). Each entry is its key (or language) and its string, both
// zero-terminated UTF-16, and one more zero ends the block:
//
//     (a, x), (bc, "")  ->  a 0 x 0 b c 0 0 0
//
// An empty collection points to EmptyString. Keys are never empty, strings
// may be; entries keep the order they were added in and keys may repeat.
// Lookups walk the block; every addition reallocates it.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "gallery/text/GalleryAllocator.h"
#include "gallery/GalleryConstants.h"

#include <string>
#include <utility>
#include <vector>

class CGalleryStringPairs
{
public:
    // Block = EmptyString.
    HRESULT Initialize();
    // Frees the block and leaves EmptyString.
    void Finalize();
    void Dispose() { Finalize(); }
    void RemoveAll() { Finalize(); }

    uint32_t GetCount() const;
    // The string of entry index (MaxIndex counts as 0); EmptyString past the
    // end.
    const char16_t* GetStringAt(uint32_t index) const;
    // Removes the entry; nothing for MaxIndex or an index past the end.
    void RemoveAt(uint32_t index);
    // Appends (key, string); E_INVALIDARG for an empty key, a null string is
    // stored empty. Either text may lie in this collection's own block.
    [[nodiscard]] HRESULT Add(const char16_t* key, const char16_t* string);
    // Appends every (key, string) in order with one reallocation, so that a
    // long list read from outside costs no more than its length; each text
    // ends at its first zero. E_INVALIDARG, and nothing added, when a key is
    // empty.
    [[nodiscard]] HRESULT AddPairs(const std::vector<std::pair<std::u16string, std::u16string>>& pairs);
    // The block itself (never null once initialised).
    const char16_t* GetData() const { return m_pwszData; }

    // The entry after the one at entry (which must not be the end), and
    // the string of an entry.
    static const char16_t* NextEntry(const char16_t* entry);
    static const char16_t* StringOf(const char16_t* entry);

    char16_t* m_pwszData;

protected:
    // The key of entry index; EmptyString for MaxIndex, the block's final
    // zero past the end.
    const char16_t* KeyAt(uint32_t index) const;
    // Entry index, or the block's final zero.
    const char16_t* EntryAt(uint32_t index) const;
    // The units of the block with its final zero.
    size_t BlockLength() const;
    // Replaces the block by a new one of length units holding what fill
    // writes into it; the old one is freed after fill ran.
    template <typename Fill>
    HRESULT Rebuild(size_t length, Fill&& fill);
    // Walks the block to its final zero: false for a null block.
    bool WalkBlock() const;
};

template <typename Fill>
inline HRESULT CGalleryStringPairs::Rebuild(size_t length, Fill&& fill)
{
    if (length > UINT32_MAX)
        return E_OUTOFMEMORY;
    char16_t* block = nullptr;
    const HRESULT hr = CGalleryAllocator::Allocate(uint32_t(length), &block);
    if (FAILED(hr))
        return hr;
    fill(block);
    CGalleryAllocator::FreeString(&m_pwszData);
    m_pwszData = block;
    return S_OK;
}

// What the two collections have in common beyond the block: their life
// cycle, copying from one another and the sanity check, typed by collection.
template <typename T>
class CGalleryStringPairCollection : public CGalleryStringPairs, public CGalleryRecordFactory<T>
{
public:
    // CreateInstance makes an empty collection; DeleteInstance frees the
    // block, and the collection unless it lies in managed memory.
    // Adds every entry of other in order: E_INVALIDARG for null, S_FALSE when
    // other is empty, else S_OK or the first failure of Add.
    [[nodiscard]] HRESULT AddRange(const T* other)
    {
        if (other == nullptr)
            return E_INVALIDARG;
        const uint32_t count = other->GetCount();
        if (count == 0)
            return S_FALSE;
        for (uint32_t i = 0; i < count; ++i) {
            const HRESULT hr = Add(other->KeyAt(i), other->GetStringAt(i));
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }
    // False for a null collection or block; otherwise walks the block.
    static bool PerformSanityChecks(const T* collection, bool /*deep*/)
    {
        return collection != nullptr && collection->WalkBlock();
    }
};
