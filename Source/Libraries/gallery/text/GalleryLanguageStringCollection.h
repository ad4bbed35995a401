// CGalleryLanguageStringCollection: a packed list of (language, string)
// pairs, such as an object's titles and keywords in several languages. It
// finds the best string for a language: the exact language and region
// first, then the language with a region on one side only, then the
// language alone, then the default language. CGalleryLanguageStringEnumerator
// walks it, optionally only the entries that match a language.
#pragma once

#include "gallery/text/GalleryKeyedStringCollection.h"
#include "gallery/text/GalleryLanguage.h"

class CGalleryLanguageStringEnumerator;

class CGalleryLanguageStringCollection : public CGalleryStringPairCollection<CGalleryLanguageStringCollection>
{
public:
    // The language of entry index: EmptyString for MaxIndex, an empty text
    // past the end.
    const char16_t* GetLanguageAt(uint32_t index) const { return KeyAt(index); }
    // The first entry that matches exactly, else (for a type below 3) the
    // first matching with a region on one side only, else (below 2) the
    // first of the same language; MaxIndex when none does or the language is
    // empty.
    uint32_t IndexOf(const char16_t* language, eGalleryLanguageMatchType type) const;
    // Whether some entry is of the same language (any region).
    bool Contains(const char16_t* language) const;
    // The best string for the language (empty: the current language), then
    // the default language's, then that of the first entry without region,
    // then the first entry's; EmptyString for an empty collection. Never
    // null.
    const char16_t* GetString(const char16_t* language) const;
    // Appends every entry's language in order, repeats included.
    void GetLanguages(CAtlArray<CAtlString>& languages) const;
    // Appends the string of every entry of the language with the same
    // region or a region on one side only.
    void GetAllStringsForLanguage(const char16_t* language, CAtlArray<CAtlString>& strings) const;
    // Replaces the string of entry index; E_INVALIDARG past the end.
    [[nodiscard]] HRESULT ReplaceStringAt(uint32_t index, const char16_t* text);
    // Removes the entries whose indexes are listed (the list is sorted in
    // place); indexes past the end are ignored.
    void RemoveStringsAt(uint32_t* indexes, uint32_t count);
    [[nodiscard]] HRESULT ReplaceString(const char16_t* language, const CAtlString& text);
    // Removes every entry of the language with the same region or a region
    // on one side only, then adds (language, text) for every text. A bare
    // "zh" or "pt" entry is first split into both regional entries, so that
    // replacing one region keeps the other's string.
    [[nodiscard]] HRESULT ReplaceStrings(const char16_t* language, const CAtlArray<CAtlString>& texts);
    // Splits the text at white space and adds each token, lower-cased, in
    // the language unless an entry of exactly that language holds it.
    [[nodiscard]] HRESULT SplitAddUnique(const char16_t* language, const char16_t* text);

    // Every entry; or those whose language matches the filter (empty: the
    // current language) at least as the type asks.
    CGalleryLanguageStringEnumerator GetEnumerator() const;
    CGalleryLanguageStringEnumerator GetEnumerator(const char16_t* language, eGalleryLanguageMatchType type) const;
};

// Walks the entries of a language collection, which must not change
// meanwhile. The filter is not owned: it must outlive the enumerator.
class CGalleryLanguageStringEnumerator : public CGalleryKeyedStringEnumerator
{
public:
    CGalleryLanguageStringEnumerator(const char16_t* block, const char16_t* filter, eGalleryLanguageMatchType type)
        : CGalleryKeyedStringEnumerator(block), m_pFilter(filter), m_type(type)
    {
    }

    bool MoveNext();
    const char16_t* GetCurrentLanguage() const { return GetCurrentKey(); }

private:
    const char16_t* m_pFilter;
    eGalleryLanguageMatchType m_type;
};
