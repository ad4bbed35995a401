// The text operations the gallery needs everywhere: emptiness tests that
// know the gallery's two empty markers, trimming, splitting and joining
// (keywords, search texts, version numbers), the hash that names cache and
// thumbnail files, prefix matching and the comparison of program versions.
// Gallery strings are zero-terminated UTF-16; a null text counts as empty.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"

class CGalleryText
{
public:
    // True for null, the empty string and EmptyXmlString.
    static bool IsEmptyString(const char16_t* text);
    // False for null; true for any zero-terminated text.
    static bool CheckStringSanity(const char16_t* text);
    // The first c of the text, or its terminator.
    static const char16_t* FindFirstChar(const char16_t* text, char16_t c);
    // Appends src to dst while the result stays below n units, terminates
    // it and returns the address of the terminator; n of 0 does nothing and
    // returns dst.
    static char16_t* _mytcsncat(char16_t* dst, const char16_t* src, uint32_t n);

    // The white space of Trim and of file names made from titles: the C
    // library's class on ASCII, Unicode's White_Space above it.
    static bool IsWhiteSpace(char16_t c);
    // *out becomes a new copy of the text from its first non-blank unit on
    // (trailing blanks stay), S_OK; a blank or empty text frees *out and
    // leaves EmptyString in it, S_FALSE. E_INVALIDARG for a null out.
    [[nodiscard]] static HRESULT Trim(const char16_t* text, char16_t** out);
    static CAtlString Trim(const char16_t* text);
    // Appends to parts every run of units that are not separators (null
    // separators: WhitespaceChars). With a limit above 0, after limit parts
    // the rest of the text, without its leading and trailing separators,
    // becomes one last part.
    static void Split(const char16_t* text, CAtlArray<CAtlString>& parts, const char16_t* separators = nullptr,
                      int limit = 0);
    static CAtlString Join(const CAtlArray<CAtlString>& parts, const char16_t* separator);

    // djb2 over the UTF-16 units, 32-bit: h = 5381, then h = h * 33 + unit.
    // Names cache, uninstall and thumbnail files, so it never changes.
    static uint32_t GetHashFromString(const char16_t* text);
    // Both empty: true; one empty: false; else whether the shorter text is a
    // prefix of the longer, without regard to case.
    static bool MatchStrings(const char16_t* a, const char16_t* b);
    // -1 when the current version is below the required one, 1 when above,
    // 0 when equal as far as the requirement goes (or either is empty). The
    // requirement may be "platform:version;..." pairs, of which only this
    // platform's counts.
    static int CompareProgramVersion(const char16_t* current, const char16_t* required);

    // The key of this platform in "platform:version" requirements.
    static constexpr const char16_t* ProgramVersionPlatform = u"macos";
};
