/*
 * Keeps the process-wide current language in three atomics: the code text, its Windows id and its
 * collator. Setting a language derives the id and the collator from the code. Codes are interned
 * in a pool that is never freed, so a pointer from GetCurrentLanguage stays valid after another
 * thread sets a new code. DecodeGalleryLanguageId and MatchLanguages both split a code at "-" or
 * "_": the first looks the language part up in a fixed table, and the second grades two codes from
 * 0 to 3. CompareStrings sorts with whichever collator was stored last, which is null before any
 * set and after a reset.
 */
#include "gallery/text/GalleryLanguage.h"

#include "foundation/Collation.h"
#include "foundation/FilePathText.h"
#include "foundation/WideCString.h"
#include "gallery/GalleryConstants.h"
#include "gallery/text/GalleryText.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <set>
#include <string>

namespace {

// The languages whose Windows id the gallery knows, tried in this order: a
// row without region matches its language with any region.
struct LanguageRow
{
    uint32_t id;
    const char16_t* language;
    const char16_t* region;
};

// Row order matters, because DecodeGalleryLanguageId returns at the first matching row: a regional
// row must come before the bare row of its language. For example, "zh-TW" hits {0x0404, zh, TW}
// first, while "zh-CN" fails that row and falls through to the bare zh row, 0x0804.
constexpr LanguageRow theLanguagesWeSupport[] = {
    {0x0401, u"ar", nullptr}, {0x042D, u"eu", nullptr},   {0x0403, u"ca", nullptr}, {0x0404, u"zh", u"TW"},
    {0x0804, u"zh", nullptr}, {0x0405, u"cs", nullptr},   {0x0406, u"da", nullptr}, {0x0413, u"nl", nullptr},
    {0x0407, u"de", nullptr}, {0x0409, u"en", u"US"},     {0x0809, u"en", nullptr}, {0x0425, u"et", nullptr},
    {0x040B, u"fi", nullptr}, {0x040C, u"fr", nullptr},   {0x0456, u"gl", nullptr}, {0x040E, u"hu", nullptr},
    {0x083C, u"ga", nullptr}, {0x0410, u"it", nullptr},   {0x0411, u"ja", nullptr}, {0x0412, u"ko", nullptr},
    {0x0427, u"lt", nullptr}, {0x0414, u"no", nullptr},   {0x0816, u"pt", u"PT"},   {0x0416, u"pt", nullptr},
    {0x0418, u"ro", nullptr}, {0x0C0A, u"es", u"ES"},     {0x080A, u"es", nullptr}, {0x041D, u"sv", nullptr},
    {0x041F, u"tr", nullptr}, {0x0419, u"ru", nullptr},   {0x0422, u"uk", nullptr}, {0x0452, u"cy", nullptr},
    {0x043C, u"gd", nullptr}, {0x0408, u"el", nullptr},   {0x0415, u"pl", nullptr},
};
// Pins the row count, so that a row added or dropped is noticed at compile time.
static_assert(std::size(theLanguagesWeSupport) == 35);

// Used by DecodeGalleryLanguageId's Split. IsLanguageSeparator below tests the same two characters
// by hand.
constexpr const char16_t* kLanguageSeparators = u"-_";

bool IsLanguageSeparator(char16_t c)
{
    return c == u'-' || c == u'_';
}

// Counts the characters up to the first separator or the terminator: "en-GB" and "en" both give 2,
// and "" gives 0.
size_t LanguagePartLength(const char16_t* code)
{
    size_t length = 0;
    while (code[length] != 0 && !IsLanguageSeparator(code[length]))
        ++length;
    return length;
}

// Calls visit(start, length) for every subtag after the language part (the
// text between one separator and the next or the end) until it answers true.
template <typename Visit>
bool AnySubtag(const char16_t* code, Visit&& visit)
{
    // at starts on the separator or terminator that ends the language part, and each step skips
    // one separator. For "en-GB_x" the visits are ("GB", 2) then ("x", 1). A trailing separator
    // gives a last visit of length 0.
    const char16_t* at = code + LanguagePartLength(code);
    while (*at != 0) {
        const char16_t* start = at + 1;
        const size_t length = LanguagePartLength(start);
        if (visit(start, length))
            return true;
        at = start + length;
    }
    return false;
}

// The process's language state. The text pointer is null while no language
// was ever set; every text ever set stays in the pool (a handful of codes).
std::atomic<const char16_t*> g_currentLanguage{nullptr};
std::atomic<uint32_t> g_currentLanguageId{CGalleryConstants::DefaultLanguageCode};
// Null until SetCurrentLanguage stores a collator. CompareStrings passes whatever is held here
// straight to Collation::Compare.
std::atomic<const Collation::LanguageCollator*> g_collator{nullptr};

const char16_t* PooledLanguage(const char16_t* language)
{
    static std::mutex mutex;
    // Allocated once and never deleted, so the pool stays usable during static destruction. Nodes
    // of a std::set do not move on later inserts, so each returned c_str stays valid.
    static std::set<std::u16string>* const pool = new std::set<std::u16string>();
    const std::lock_guard<std::mutex> lock(mutex);
    // For a duplicate, insert returns the element already there, so setting the same code twice
    // yields the same pointer.
    return pool->insert(language).first->c_str();
}

} // namespace

const char16_t* CGalleryLanguage::GetCurrentLanguage()
{
    // Null means no language was set, or the state was reset. ClearCurrentLanguage stores
    // EmptyString instead, and that is returned as it is.
    const char16_t* language = g_currentLanguage.load();
    return language != nullptr ? language : CGalleryConstants::DefaultLanguage;
}

uint32_t CGalleryLanguage::GetCurrentLanguageId()
{
    return g_currentLanguageId.load();
}

HRESULT CGalleryLanguage::SetCurrentLanguage(const char16_t* language)
{
    // Null becomes the empty code, which DecodeGalleryLanguageId maps to DefaultLanguageCode.
    const char16_t* pooled = PooledLanguage(language != nullptr ? language : u"");
    g_currentLanguageId.store(DecodeGalleryLanguageId(pooled));
    // Collation::ForLanguage takes UTF-8, so the pooled UTF-16 code is converted first.
    g_collator.store(Collation::ForLanguage(FilePathText::ToUtf8(pooled)));
    g_currentLanguage.store(pooled);
    return S_OK;
}

void CGalleryLanguage::ClearCurrentLanguage()
{
    // Only the text changes here: the id and collator of the last language set stay in place.
    g_currentLanguage.store(CGalleryConstants::EmptyString);
}

void CGalleryLanguage::ResetCurrentLanguage()
{
    g_currentLanguage.store(nullptr);
    g_currentLanguageId.store(CGalleryConstants::DefaultLanguageCode);
    g_collator.store(nullptr);
}

uint32_t CGalleryLanguage::DecodeGalleryLanguageId(const char16_t* code)
{
    if (CGalleryText::IsEmptyString(code))
        return CGalleryConstants::DefaultLanguageCode;
    CAtlArray<CAtlString> parts;
    CGalleryText::Split(code, parts, kLanguageSeparators);
    if (parts.IsEmpty())
        return CGalleryConstants::DefaultLanguageCode;
    // Only parts[0] is compared with a row's language. A regional row accepts its region in any
    // later part, so "zh-Hant-TW" matches TW at part 2 and gives 0x0404.
    for (const LanguageRow& row : theLanguagesWeSupport) {
        if (ucaicmp(row.language, parts[0].GetString()) != 0)
            continue;
        if (row.region == nullptr)
            return row.id;
        for (UINT i = 1; i < parts.GetCount(); ++i)
            if (ucaicmp(row.region, parts[i].GetString()) == 0)
                return row.id;
    }
    return CGalleryConstants::DefaultLanguageCode;
}

int CGalleryLanguage::MatchLanguages(const char16_t* a, const char16_t* b)
{
    if (CGalleryText::IsEmptyString(a) || CGalleryText::IsEmptyString(b))
        return 0;
    const size_t languageA = LanguagePartLength(a);
    const size_t languageB = LanguagePartLength(b);
    // Only the shorter language part's length is compared, so "e" and "en" count as the same
    // language.
    if (ucanicmp(a, b, std::min(languageA, languageB)) != 0)
        return 0;
    // Any character after the language part is a separator, so this tells whether the code has
    // subtags.
    const bool regionA = a[languageA] != 0;
    const bool regionB = b[languageB] != 0;
    // "en" against "en" gives 3, and "en" against "en-GB" gives 2 in either order.
    if (!regionA)
        return regionB ? 2 : 3;
    if (!regionB)
        return 2;
    // One subtag of a equal to one subtag of b, compared over the shorter length and without case,
    // counts as the same region. So "en-GB" and "en_gb" give 3, and "en-GB" and "en-US" give 1.
    const bool sharedSubtag = AnySubtag(a, [b](const char16_t* subtagA, size_t lengthA) {
        return AnySubtag(b, [subtagA, lengthA](const char16_t* subtagB, size_t lengthB) {
            return ucanicmp(subtagA, subtagB, std::min(lengthA, lengthB)) == 0;
        });
    });
    return sharedSubtag ? 3 : 1;
}

int CGalleryLanguage::CompareStrings(const char16_t* a, const char16_t* b)
{
    const bool emptyA = CGalleryText::IsEmptyString(a);
    const bool emptyB = CGalleryText::IsEmptyString(b);
    if (emptyA || emptyB)
        return emptyA == emptyB ? 0 : (emptyA ? 1 : -1);
    // The collator is loaded on each call, and it is null before any SetCurrentLanguage and after
    // ResetCurrentLanguage.
    return Collation::Compare(g_collator.load(), a, -1, b, -1);
}
