/*
 * Keeps the pairs as one run of key and string texts, walked from the start for every lookup.
 * EntryAt, BlockLength and GetCount step through it with NextEntry. An addition builds a new block
 * through Rebuild, while RemoveAt shifts the tail of the block in place. A collection starts on
 * the shared EmptyString, and Finalize frees whatever block it holds.
 */
#include "gallery/text/GalleryStringPairs.h"

#include "foundation/WideCString.h"
#include "gallery/text/GalleryText.h"

#include <cstring>

HRESULT CGalleryStringPairs::Initialize()
{
    m_pwszData = CGalleryConstants::EmptyString;
    return S_OK;
}

void CGalleryStringPairs::Finalize()
{
    CGalleryAllocator::FreeString(&m_pwszData);
}

// Skips the key and then the string, one terminator each: from a 0 x 0 b c 0 0 0, starting at a,
// the result points at b.
const char16_t* CGalleryStringPairs::NextEntry(const char16_t* entry)
{
    const char16_t* string = StringOf(entry);
    return string + ucalen(string) + 1;
}

const char16_t* CGalleryStringPairs::StringOf(const char16_t* entry)
{
    return entry + ucalen(entry) + 1;
}

// Stops early at the final zero, so an index past the count yields a pointer to that zero and
// never reads beyond the block.
const char16_t* CGalleryStringPairs::EntryAt(uint32_t index) const
{
    const char16_t* entry = m_pwszData;
    for (uint32_t i = 0; i < index && *entry != 0; ++i)
        entry = NextEntry(entry);
    return entry;
}

// Counts the final zero too: a 0 x 0 0 gives 5, and EmptyString gives 1.
size_t CGalleryStringPairs::BlockLength() const
{
    const char16_t* end = m_pwszData;
    while (*end != 0)
        end = NextEntry(end);
    return size_t(end - m_pwszData) + 1;
}

bool CGalleryStringPairs::WalkBlock() const
{
    if (m_pwszData == nullptr)
        return false;
    return BlockLength() > 0;
}

uint32_t CGalleryStringPairs::GetCount() const
{
    // A null or empty block counts no entries; otherwise each NextEntry step before the final zero
    // is one entry.
    if (CGalleryText::IsEmptyString(m_pwszData))
        return 0;
    uint32_t count = 0;
    for (const char16_t* entry = m_pwszData; *entry != 0; entry = NextEntry(entry))
        ++count;
    return count;
}

const char16_t* CGalleryStringPairs::KeyAt(uint32_t index) const
{
    if (index == CGalleryConstants::MaxIndex)
        return CGalleryConstants::EmptyString;
    // An entry begins with its key, so the entry's address is also the key's.
    return EntryAt(index);
}

const char16_t* CGalleryStringPairs::GetStringAt(uint32_t index) const
{
    const char16_t* entry = EntryAt(index == CGalleryConstants::MaxIndex ? 0 : index);
    return *entry == 0 ? CGalleryConstants::EmptyString : StringOf(entry);
}

void CGalleryStringPairs::RemoveAt(uint32_t index)
{
    if (index == CGalleryConstants::MaxIndex)
        return;
    // The entry's place is written over, so it must lie in a block of its
    // own: past the end (EmptyString included) nothing is there to remove.
    char16_t* entry = const_cast<char16_t*>(EntryAt(index));
    if (*entry == 0)
        return;
    // rest runs from the next entry through the final zero. For a 0 x 0 b c 0 0 0 (9 units),
    // removing entry 0 gives next at 4 and rest 5, so b c 0 0 0 moves to the start; the allocation
    // keeps its old size.
    const char16_t* next = NextEntry(entry);
    const size_t rest = BlockLength() - size_t(next - m_pwszData);
    std::memmove(entry, next, rest * sizeof(char16_t));
}

HRESULT CGalleryStringPairs::Add(const char16_t* key, const char16_t* string)
{
    if (CGalleryText::IsEmptyString(key))
        return E_INVALIDARG;
    if (string == nullptr)
        string = u"";
    // The new length keeps the old one, final zero included, and adds the key, the string and
    // their two terminators. For a 0 x 0 0 (5) plus (bc, "") that is 5 + 2 + 0 + 2 = 9.
    const size_t oldLength = BlockLength();
    const size_t keyLength = ucalen(key);
    const size_t stringLength = ucalen(string);
    // The new entry goes where the old final zero was; the block is zeroed,
    // which terminates the key, the string and the block.
    return Rebuild(oldLength + keyLength + stringLength + 2, [&](char16_t* block) {
        char16_t* at = block;
        std::memcpy(at, m_pwszData, (oldLength - 1) * sizeof(char16_t));
        at += oldLength - 1;
        std::memcpy(at, key, keyLength * sizeof(char16_t));
        at += keyLength + 1;
        std::memcpy(at, string, stringLength * sizeof(char16_t));
    });
}

HRESULT CGalleryStringPairs::AddPairs(const std::vector<std::pair<std::u16string, std::u16string>>& pairs)
{
    // Every key is checked before anything is allocated, so a bad key leaves the block as it was.
    const size_t oldLength = BlockLength();
    size_t length = oldLength;
    for (const auto& [key, string] : pairs) {
        if (CGalleryText::IsEmptyString(key.c_str()))
            return E_INVALIDARG;
        length += ucalen(key.c_str()) + ucalen(string.c_str()) + 2;
    }
    if (pairs.empty())
        return S_OK;
    // Each pair is written from where the old final zero stood; as in Add, the units stepped over
    // stay the zero terminators, and the last unit stays the block's final zero.
    return Rebuild(length, [&](char16_t* block) {
        char16_t* at = block;
        std::memcpy(at, m_pwszData, (oldLength - 1) * sizeof(char16_t));
        at += oldLength - 1;
        for (const auto& [key, string] : pairs) {
            const size_t keyLength = ucalen(key.c_str());
            std::memcpy(at, key.c_str(), keyLength * sizeof(char16_t));
            at += keyLength + 1;
            const size_t stringLength = ucalen(string.c_str());
            std::memcpy(at, string.c_str(), stringLength * sizeof(char16_t));
            at += stringLength + 1;
        }
    });
}
