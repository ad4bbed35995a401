/*
 * Implements lookups and edits on a collection of language-keyed strings held in one packed block
 * at m_pwszData. The block is walked with NextEntry until an entry starts with a terminator.
 * Helpers such as EntryAt, StringOf, KeyAt, Add, RemoveAt and Rebuild come from the
 * CGalleryStringPairCollection base. Every language test goes through
 * CGalleryLanguage::MatchLanguages, whose grades 0 to 3 line up with eGalleryLanguageMatchType.
 * IndexOf drives GetString and ReplaceStrings, and the enumerator filters the base enumerator's
 * entries by the same grades.
 */
#include "gallery/text/GalleryLanguageStringCollection.h"

#include "foundation/WideCString.h"
#include "gallery/text/GalleryText.h"

#include <algorithm>
#include <cstring>

namespace {

// The bare languages that stand for two regions: replacing the string of
// one region first splits the bare entry into both.
struct RegionPair
{
    const char16_t* language;
    const char16_t* first;
    const char16_t* second;
};

// ReplaceStrings compares this against the found entry's whole language, without case, so only a
// bare "zh" or "pt" entry is ever split; "zh-HK" never is.
constexpr RegionPair kRegionPairs[] = {
    {u"zh", u"zh-CN", u"zh-TW"},
    {u"pt", u"pt-PT", u"pt-BR"},
};

} // namespace

uint32_t CGalleryLanguageStringCollection::IndexOf(const char16_t* language, eGalleryLanguageMatchType type) const
{
    // An empty language, or a block never allocated, finds nothing.
    if (CGalleryText::IsEmptyString(language) || m_pwszData == nullptr)
        return CGalleryConstants::MaxIndex;
    // One pass per level, best first, down to the type's own level (types 0
    // and 1 both go down to 1): an exact entry wins wherever it stands.
    for (int level = eGalleryLanguageMatchExact; level >= eGalleryLanguageMatchLanguage; --level) {
        // Type 3 stops after the exact pass and type 2 after the region pass. For "en-AU" over
        // en-US, en, en-GB, the exact pass finds nothing (the grades are 1, 2, 1), so the region
        // pass returns index 1.
        if (level < int(type))
            break;
        uint32_t index = 0;
        for (const char16_t* entry = m_pwszData; *entry != 0; entry = NextEntry(entry), ++index)
            if (CGalleryLanguage::MatchLanguages(language, entry) == level)
                return index;
    }
    return CGalleryConstants::MaxIndex;
}

bool CGalleryLanguageStringCollection::Contains(const char16_t* language) const
{
    // Unlike IndexOf, an empty but non-null language goes on to the loop; MatchLanguages then
    // answers 0 for every entry, so the result is still false.
    if (language == nullptr)
        return false;
    for (const char16_t* entry = m_pwszData; *entry != 0; entry = NextEntry(entry))
        if (CGalleryLanguage::MatchLanguages(language, entry) != 0)
            return true;
    return false;
}

const char16_t* CGalleryLanguageStringCollection::GetString(const char16_t* language) const
{
    if (CGalleryText::IsEmptyString(language))
        language = CGalleryLanguage::GetCurrentLanguage();
    // The default language is tried only when the wanted one has no entry of the same language in
    // any region.
    for (const char16_t* wanted : {language, CGalleryConstants::DefaultLanguage}) {
        const uint32_t index = IndexOf(wanted, eGalleryLanguageMatchLanguage);
        if (index != CGalleryConstants::MaxIndex)
            return GetStringAt(index);
    }
    // A "_" does not count as a region here, only a "-".
    for (const char16_t* entry = m_pwszData; *entry != 0; entry = NextEntry(entry))
        if (*CGalleryText::FindFirstChar(entry, u'-') == 0)
            return StringOf(entry);
    // An empty collection falls through both loops to this point.
    return GetStringAt(0);
}

void CGalleryLanguageStringCollection::GetLanguages(CAtlArray<CAtlString>& languages) const
{
    for (const char16_t* entry = m_pwszData; *entry != 0; entry = NextEntry(entry))
        languages.Add(CAtlString(entry));
}

void CGalleryLanguageStringCollection::GetAllStringsForLanguage(const char16_t* language,
                                                                CAtlArray<CAtlString>& strings) const
{
    for (const char16_t* entry = m_pwszData; *entry != 0; entry = NextEntry(entry))
        if (CGalleryLanguage::MatchLanguages(entry, language) >= eGalleryLanguageMatchRegion)
            strings.Add(CAtlString(StringOf(entry)));
}

HRESULT CGalleryLanguageStringCollection::ReplaceStringAt(uint32_t index, const char16_t* text)
{
    // MaxIndex, IndexOf's not-found value, is refused before EntryAt is asked for it.
    if (index == CGalleryConstants::MaxIndex)
        return E_INVALIDARG;
    const char16_t* entry = EntryAt(index);
    // An entry starting with a terminator means the index is at or past the end.
    if (*entry == 0)
        return E_INVALIDARG;
    if (text == nullptr)
        text = u"";
    const char16_t* oldString = StringOf(entry);
    const char16_t* after = NextEntry(entry);
    const size_t before = size_t(oldString - m_pwszData);
    const size_t rest = BlockLength() - size_t(after - m_pwszData);
    const size_t textLength = ucalen(text);
    // The new block holds everything before the old string, then the text, one terminator slot,
    // and everything from the next entry on. For example, before 10, text 3 and rest 7 give 21
    // characters.
    return Rebuild(before + textLength + 1 + rest, [&](char16_t* block) {
        std::memcpy(block, m_pwszData, before * sizeof(char16_t));
        std::memcpy(block + before, text, textLength * sizeof(char16_t));
        std::memcpy(block + before + textLength + 1, after, rest * sizeof(char16_t));
    });
}

void CGalleryLanguageStringCollection::RemoveStringsAt(uint32_t* indexes, uint32_t count)
{
    // No list, or an empty collection, leaves everything as it is.
    if (indexes == nullptr || count == 0 || GetCount() == 0)
        return;
    // Sorting lets one forward pass move through the list alongside the entries. Repeated indexes
    // do no harm.
    std::sort(indexes, indexes + count);
    // One pass: the kept entries move down over the removed ones.
    const uint32_t* listed = indexes;
    const uint32_t* const listEnd = indexes + count;
    char16_t* write = m_pwszData;
    uint32_t index = 0;
    for (const char16_t* entry = m_pwszData; *entry != 0; ++index) {
        const char16_t* next = NextEntry(entry);
        // Skips listed indexes already passed, repeats included, so that listed points at the
        // smallest index not below the current one.
        while (listed != listEnd && *listed < index)
            ++listed;
        if (listed == listEnd || *listed != index) {
            // memmove, because write trails entry within the same block. Until the first removal,
            // write equals entry and the move changes nothing.
            std::memmove(write, entry, size_t(next - entry) * sizeof(char16_t));
            write += next - entry;
        }
        entry = next;
    }
    *write = 0;
}

HRESULT CGalleryLanguageStringCollection::ReplaceString(const char16_t* language, const CAtlString& text)
{
    CAtlArray<CAtlString> texts;
    texts.Add(text);
    return ReplaceStrings(language, texts);
}

HRESULT CGalleryLanguageStringCollection::ReplaceStrings(const char16_t* language, const CAtlArray<CAtlString>& texts)
{
    // A copy: the language may be the text of an entry that goes.
    const CAtlString wanted(language);
    // Each pass removes one entry, so IndexOf is asked again until no entry at grade 2 or 3 is
    // left. Replacing "pt-BR" over a bare "pt" adds pt-PT and pt-BR with its string and removes
    // pt. The next pass removes the new pt-BR, which is exact, and keeps pt-PT, which is grade 1.
    for (uint32_t index = IndexOf(wanted, eGalleryLanguageMatchRegion); index != CGalleryConstants::MaxIndex;
         index = IndexOf(wanted, eGalleryLanguageMatchRegion)) {
        const CAtlString found(GetLanguageAt(index));
        for (const RegionPair& pair : kRegionPairs) {
            if (found.CompareNoCase(pair.language) != 0)
                continue;
            // A copy, so that the string passed to Add does not point into the block while Add
            // changes it.
            const CAtlString string(GetStringAt(index));
            HRESULT hr = Add(pair.first, string);
            if (SUCCEEDED(hr))
                hr = Add(pair.second, string);
            if (FAILED(hr))
                return hr;
        }
        RemoveAt(index);
    }
    // The new texts are appended in their order after all removals, so they follow every remaining
    // entry.
    for (UINT i = 0; i < texts.GetCount(); ++i) {
        const HRESULT hr = Add(wanted, texts[i]);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CGalleryLanguageStringCollection::SplitAddUnique(const char16_t* language, const char16_t* text)
{
    CAtlArray<CAtlString> tokens;
    CGalleryText::Split(text, tokens, CGalleryConstants::WhitespaceChars);
    for (UINT i = 0; i < tokens.GetCount(); ++i) {
        // Lower-casing makes "Sky" and "sky" one token, both for the presence test and for the
        // entry that is added.
        CAtlString token = tokens[i];
        token.MakeLower();
        bool present = false;
        for (const char16_t* entry = m_pwszData; *entry != 0 && !present; entry = NextEntry(entry))
            present = CGalleryLanguage::MatchLanguages(language, entry) == eGalleryLanguageMatchExact &&
                      ucacmp(StringOf(entry), token.GetString()) == 0;
        if (present)
            continue;
        const HRESULT hr = Add(language, token);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

CGalleryLanguageStringEnumerator CGalleryLanguageStringCollection::GetEnumerator() const
{
    // With no filter, MoveNext accepts every entry.
    return CGalleryLanguageStringEnumerator(m_pwszData, nullptr, eGalleryLanguageMatchAny);
}

CGalleryLanguageStringEnumerator CGalleryLanguageStringCollection::GetEnumerator(const char16_t* language,
                                                                                eGalleryLanguageMatchType type) const
{
    if (CGalleryText::IsEmptyString(language))
        language = CGalleryLanguage::GetCurrentLanguage();
    return CGalleryLanguageStringEnumerator(m_pwszData, language, type);
}

bool CGalleryLanguageStringEnumerator::MoveNext()
{
    while (InternalMoveNext()) {
        // With type 0, any filter passes every entry, since every grade is at least 0.
        if (m_pFilter == nullptr || CGalleryLanguage::MatchLanguages(m_pFilter, GetCurrentKey()) >= int(m_type))
            return true;
    }
    return false;
}
