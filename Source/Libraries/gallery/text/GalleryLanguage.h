// The gallery's languages: the language the gallery shows its texts in, with
// its Windows language id and the collator its lists sort by; the matching
// of two language codes ("en" and "en-GB", "en_gb"); and the comparison of
// gallery texts, which puts empty texts last.
//
// The current language is process-wide. Its text stays valid for the life
// of the process once set (every language ever set is kept), so that a
// pointer read on one thread never dangles when another thread sets a new
// one; the collators are kept likewise.
#pragma once

#include "foundation/WinTypes.h"

// How closely an entry's language must match a wanted one: the lowest result
// of CGalleryLanguage::MatchLanguages an entry must reach.
enum eGalleryLanguageMatchType : int32_t {
    eGalleryLanguageMatchAny = 0,
    eGalleryLanguageMatchLanguage = 1, // the same language
    eGalleryLanguageMatchRegion = 2,   // and the same region, or a region on only one side
    eGalleryLanguageMatchExact = 3,    // exactly the same language and region
};

class CGalleryLanguage
{
public:
    // The current language code; DefaultLanguage while none was ever set,
    // the empty string once cleared.
    static const char16_t* GetCurrentLanguage();
    // The Windows language id of the current language (0x0809 at start).
    static uint32_t GetCurrentLanguageId();
    // Makes language (null: the empty code) the current language, with its
    // id and a collator for it.
    [[nodiscard]] static HRESULT SetCurrentLanguage(const char16_t* language);
    // The state after the gallery's last release: the empty code.
    static void ClearCurrentLanguage();
    // The state at process start (for tests): no language set.
    static void ResetCurrentLanguage();

    // The Windows language id of a code ("zh-TW" 0x0404, "pt_PT" 0x0816);
    // DefaultLanguageCode for an empty or unknown code.
    static uint32_t DecodeGalleryLanguageId(const char16_t* code);
    // 0 different languages (or an empty code), 1 the same language with
    // different regions, 2 a region on only one side, 3 the same language
    // and region. Language parts are compared over the shorter one's length,
    // without regard to case; "-" and "_" both separate.
    static int MatchLanguages(const char16_t* a, const char16_t* b);
    // -1, 0 or 1 by the current language's collator, blind to case, accents,
    // width and composition; an empty text (null, "" or EmptyXmlString)
    // equals another and sorts after every other text.
    static int CompareStrings(const char16_t* a, const char16_t* b);
};
