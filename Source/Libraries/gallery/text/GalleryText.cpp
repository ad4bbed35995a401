/*
 * Gallery-wide helpers on zero-terminated UTF-16 text; each one takes null as empty, through
 * OrEmpty or IsEmptyString. Split underlies both kinds of version comparison.
 * CompareProgramVersion splits the current version once. It then either compares it with the whole
 * requirement, or first picks this platform's part out of "platform:version" pairs, using a keyed
 * string collection held on the stack.
 */
#include "gallery/text/GalleryText.h"

#include "foundation/WideCString.h"
#include "gallery/text/GalleryAllocator.h"
#include "gallery/GalleryConstants.h"
#include "gallery/text/GalleryKeyedStringCollection.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace {

// The separators of version numbers: "9.5.1", "9-5", "9_5", "9/5", "9,5".
constexpr const char16_t* kVersionSeparators = u".-/_,";
// The separators of "platform:version;platform:version" requirements.
constexpr const char16_t* kRequirementSeparators = u":;";

bool IsSeparator(char16_t c, const char16_t* separators)
{
    for (const char16_t* s = separators; *s != 0; ++s)
        if (*s == c)
            return true;
    return false;
}

const char16_t* OrEmpty(const char16_t* text)
{
    return text != nullptr ? text : u"";
}

// The comparison of a version split into parts with a requirement: "*"
// accepts any part, a part the version lacks is below any requirement, and
// each part counts by its leading decimal digits.
int CompareWithRequirement(const CAtlArray<CAtlString>& current, const char16_t* required)
{
    CAtlArray<CAtlString> parts;
    CGalleryText::Split(required, parts, kVersionSeparators);
    // Example: current 9.5 against 9.*.2. Part 0 is equal, part 1 is *, and part 2 lies beyond the
    // two current parts, so the result is -1. Against a bare 9 only the first part is compared,
    // giving 0.
    for (UINT i = 0; i < parts.GetCount(); ++i) {
        if (parts[i] == CAtlString(u"*"))
            continue;
        if (i >= current.GetCount())
            return -1;
        const int have = ucatoi(current[i].GetString());
        const int need = ucatoi(parts[i].GetString());
        if (need > have)
            return -1;
        if (need < have)
            return 1;
    }
    return 0;
}

} // namespace

bool CGalleryText::IsEmptyString(const char16_t* text)
{
    // EmptyXmlString counts as empty only when it is the text's single unit.
    return text == nullptr || text[0] == 0 || (text[0] == CGalleryConstants::EmptyXmlString[0] && text[1] == 0);
}

bool CGalleryText::CheckStringSanity(const char16_t* text)
{
    if (text == nullptr)
        return false;
    // Reads the text to its terminator, so that a string without one shows
    // up here (under AddressSanitizer) rather than later in a caller.
    return ucalen(text) < SIZE_MAX;
}

const char16_t* CGalleryText::FindFirstChar(const char16_t* text, char16_t c)
{
    while (*text != 0 && *text != c)
        ++text;
    return text;
}

char16_t* CGalleryText::_mytcsncat(char16_t* dst, const char16_t* src, uint32_t n)
{
    if (n == 0)
        return dst;
    // Example with dst "ab", src "cde" and n 4. end starts at 2; c is copied since 2 + 1 < 4; then
    // 3 + 1 < 4 fails. dst becomes "abc", using 4 units with its terminator. A dst already n - 1
    // or more units long only has its terminator written again.
    char16_t* end = dst + ucalen(dst);
    while (*src != 0 && uint32_t(end - dst) + 1 < n)
        *end++ = *src++;
    *end = 0;
    return end;
}

bool CGalleryText::IsWhiteSpace(char16_t c)
{
    // Tab through carriage return covers tab, line feed, vertical tab, form feed and carriage
    // return.
    if (c < 0x80)
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    return u_isUWhiteSpace(c) != 0;
}

HRESULT CGalleryText::Trim(const char16_t* text, char16_t** out)
{
    if (out == nullptr)
        return E_INVALIDARG;
    const char16_t* start = OrEmpty(text);
    while (*start != 0 && IsWhiteSpace(*start))
        ++start;
    // Only leading blanks are skipped; the copy keeps every unit after them.
    if (*start == 0) {
        CGalleryAllocator::FreeString(out);
        return S_FALSE;
    }
    return CGalleryAllocator::AllocateString(start, out);
}

CAtlString CGalleryText::Trim(const char16_t* text)
{
    const char16_t* start = OrEmpty(text);
    while (*start != 0 && IsWhiteSpace(*start))
        ++start;
    return CAtlString(start);
}

void CGalleryText::Split(const char16_t* text, CAtlArray<CAtlString>& parts, const char16_t* separators, int limit)
{
    const char16_t* at = OrEmpty(text);
    if (separators == nullptr)
        separators = CGalleryConstants::WhitespaceChars;
    // Runs of separators are skipped before each part, so no part is ever empty, and a text of
    // separators only adds nothing.
    int added = 0;
    for (;;) {
        while (*at != 0 && IsSeparator(*at, separators))
            ++at;
        if (*at == 0)
            return;
        // Example: "a b  c d " with limit 2 gives a, then b, then "c d" with its trailing blank
        // cut. end never moves back past the first unit, which is not a separator.
        if (limit > 0 && added == limit) {
            const char16_t* end = at + ucalen(at);
            while (end - at > 1 && IsSeparator(end[-1], separators))
                --end;
            parts.Add(CAtlString(at, int(end - at)));
            return;
        }
        const char16_t* start = at;
        while (*at != 0 && !IsSeparator(*at, separators))
            ++at;
        parts.Add(CAtlString(start, int(at - start)));
        ++added;
    }
}

CAtlString CGalleryText::Join(const CAtlArray<CAtlString>& parts, const char16_t* separator)
{
    CAtlString joined;
    for (UINT i = 0; i < parts.GetCount(); ++i) {
        // A null separator joins the parts with nothing between them.
        if (i > 0)
            joined += OrEmpty(separator);
        joined += parts[i];
    }
    return joined;
}

uint32_t CGalleryText::GetHashFromString(const char16_t* text)
{
    // The arithmetic wraps modulo 2^32: "a" (unit 97) gives 5381 × 33 + 97 = 177670.
    uint32_t hash = 5381;
    for (const char16_t* at = OrEmpty(text); *at != 0; ++at)
        hash = hash * 33 + *at;
    return hash;
}

bool CGalleryText::MatchStrings(const char16_t* a, const char16_t* b)
{
    const bool aEmpty = IsEmptyString(a);
    const bool bEmpty = IsEmptyString(b);
    if (aEmpty || bEmpty)
        return aEmpty && bEmpty;
    // Compares only as many units as the shorter text has, so "Abc" and "ab" match while "abc" and
    // "abd" do not.
    return ucanicmp(a, b, std::min(ucalen(a), ucalen(b))) == 0;
}

int CGalleryText::CompareProgramVersion(const char16_t* current, const char16_t* required)
{
    if (IsEmptyString(current) || IsEmptyString(required))
        return 0;
    CAtlArray<CAtlString> currentParts;
    Split(current, currentParts, kVersionSeparators);
    // Without a colon or a semicolon, the requirement is read as a plain version.
    if (*FindFirstChar(required, u':') == 0 && *FindFirstChar(required, u';') == 0)
        return CompareWithRequirement(currentParts, required);

    CGalleryKeyedStringCollection pairs;
    if (FAILED(pairs.Initialize()))
        return 0;
    // Any result of SplitAddUnique other than S_OK falls back to reading the whole requirement as
    // a plain version.
    const HRESULT hr = pairs.SplitAddUnique(required, kRequirementSeparators);
    int result = 0;
    if (hr == S_OK) {
        // A requirement that names other platforms only asks nothing of us.
        if (pairs.Contains(ProgramVersionPlatform))
            result = CompareWithRequirement(currentParts, pairs.GetString(ProgramVersionPlatform));
    } else {
        result = CompareWithRequirement(currentParts, required);
    }
    // Frees the pairs' block, after the string looked up in it has been used.
    pairs.Finalize();
    return result;
}
