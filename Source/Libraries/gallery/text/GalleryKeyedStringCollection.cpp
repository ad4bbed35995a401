/*
 * Implements lookup, replacement and enumeration over the packed block m_pwszData. Each loop steps
 * from entry to entry with NextEntry and stops where an entry would begin with a zero unit; entry
 * indexes count from 0. Replacement and splitting build on the base class's RemoveAt and Add. The
 * enumerator holds raw pointers into the same block.
 */
#include "gallery/text/GalleryKeyedStringCollection.h"

#include "foundation/WideCString.h"
#include "gallery/text/GalleryText.h"

uint32_t CGalleryKeyedStringCollection::IndexOf(const char16_t* key) const
{
    // An empty key returns MaxIndex without scanning.
    if (CGalleryText::IsEmptyString(key))
        return CGalleryConstants::MaxIndex;
    uint32_t index = 0;
    for (const char16_t* entry = m_pwszData; *entry != 0; entry = NextEntry(entry), ++index)
        if (ucacmp(key, entry) == 0)
            return index;
    return CGalleryConstants::MaxIndex;
}

bool CGalleryKeyedStringCollection::Contains(const char16_t* key) const
{
    // A null key gives false without a lookup.
    return key != nullptr && IndexOf(key) != CGalleryConstants::MaxIndex;
}

const char16_t* CGalleryKeyedStringCollection::GetString(const char16_t* key) const
{
    const uint32_t index = IndexOf(key);
    // A missing key returns EmptyString, which looks the same as a present key whose string is
    // empty.
    return index == CGalleryConstants::MaxIndex ? CGalleryConstants::EmptyString : GetStringAt(index);
}

HRESULT CGalleryKeyedStringCollection::ReplaceString(const char16_t* key, const CAtlString& string)
{
    // A copy: the key may be the text of the entry that goes.
    const CAtlString keyCopy(key);
    RemoveAt(IndexOf(keyCopy));
    return Add(keyCopy, string);
}

void CGalleryKeyedStringCollection::GetKeys(CAtlArray<CAtlString>& keys) const
{
    for (const char16_t* entry = m_pwszData; *entry != 0; entry = NextEntry(entry))
        keys.Add(CAtlString(entry));
}

HRESULT CGalleryKeyedStringCollection::SplitAddUnique(const char16_t* text, const char16_t* separators)
{
    CAtlArray<CAtlString> tokens;
    CGalleryText::Split(text, tokens, separators);
    HRESULT result = S_FALSE;
    // Tokens are taken in pairs, and an odd last one is dropped. If Split yields "macos", "9.5",
    // "win", only ("macos", "9.5") is added and the result is S_OK.
    for (UINT i = 0; i + 1 < tokens.GetCount(); i += 2) {
        const HRESULT hr = Add(tokens[i], tokens[i + 1]);
        if (FAILED(hr))
            return hr;
        result = S_OK;
    }
    return result;
}

CGalleryKeyedStringEnumerator CGalleryKeyedStringCollection::GetEnumerator() const
{
    return CGalleryKeyedStringEnumerator(m_pwszData);
}

void CGalleryKeyedStringEnumerator::Reset()
{
    m_pCurrent = nullptr;
    m_bFinished = false;
}

bool CGalleryKeyedStringEnumerator::InternalMoveNext()
{
    // Once the end is reached, MoveNext stays false until Reset; a null block never yields an
    // entry.
    if (m_bFinished || m_pBlock == nullptr)
        return false;
    const char16_t* next = m_pBlock;
    // The first step starts at the block, and later steps skip past the current entry.
    if (m_pCurrent != nullptr)
        next = CGalleryStringPairs::NextEntry(m_pCurrent);
    // A zero unit where an entry would begin marks the end of the block.
    if (*next == 0) {
        m_pCurrent = nullptr;
        m_bFinished = true;
        return false;
    }
    m_pCurrent = next;
    return true;
}

const char16_t* CGalleryKeyedStringEnumerator::GetCurrentKey() const
{
    return m_pCurrent != nullptr ? m_pCurrent : CGalleryConstants::EmptyString;
}

const char16_t* CGalleryKeyedStringEnumerator::GetCurrentString() const
{
    return m_pCurrent != nullptr ? CGalleryStringPairs::StringOf(m_pCurrent) : CGalleryConstants::EmptyString;
}
