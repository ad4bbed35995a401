// CGalleryKeyedStringCollection: a packed list of (key, string) pairs, such
// as the program versions an item requires ("macos" -> "9.5"). Keys are
// compared with the engine's collation (case counts, composition and width
// do not). CGalleryKeyedStringEnumerator walks it in place.
#pragma once

#include "gallery/text/GalleryStringPairs.h"

class CGalleryKeyedStringEnumerator;

class CGalleryKeyedStringCollection : public CGalleryStringPairCollection<CGalleryKeyedStringCollection>
{
public:
    // The key of entry index: EmptyString for MaxIndex, an empty text past
    // the end.
    const char16_t* GetKeyAt(uint32_t index) const { return KeyAt(index); }
    // The first entry with the key, or MaxIndex (also for an empty key).
    uint32_t IndexOf(const char16_t* key) const;
    bool Contains(const char16_t* key) const;
    // The string of the first entry with the key, or EmptyString.
    const char16_t* GetString(const char16_t* key) const;
    // Removes the first entry with the key, then appends (key, string): the
    // entry moves to the end.
    [[nodiscard]] HRESULT ReplaceString(const char16_t* key, const CAtlString& string);
    // Appends every key in order.
    void GetKeys(CAtlArray<CAtlString>& keys) const;
    // Splits the text at any separator into t0, t1, t2... and adds (t0, t1),
    // (t2, t3)...; an odd last token is ignored. S_FALSE when no pair was
    // added, else S_OK or the first failure. Keys are not checked for
    // repeats.
    [[nodiscard]] HRESULT SplitAddUnique(const char16_t* text, const char16_t* separators);

    CGalleryKeyedStringEnumerator GetEnumerator() const;
};

// Walks the entries of a keyed collection, which must not change meanwhile.
class CGalleryKeyedStringEnumerator
{
public:
    explicit CGalleryKeyedStringEnumerator(const char16_t* block) : m_pBlock(block) {}

    void Reset();
    // Whether there is a current entry after the step.
    bool MoveNext() { return InternalMoveNext(); }
    bool InternalMoveNext();
    // EmptyString when there is no current entry.
    const char16_t* GetCurrentKey() const;
    const char16_t* GetCurrentString() const;

protected:
    const char16_t* m_pBlock;
    // The current entry; null before the first step and after the last.
    const char16_t* m_pCurrent = nullptr;
    bool m_bFinished = false;
};
