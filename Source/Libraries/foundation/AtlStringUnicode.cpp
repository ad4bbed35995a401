// The parts of CAtlString that need Unicode services, all from ICU: literal
// and case-folded comparison of two strings, collation of a string against a
// unit pointer, and case mapping.
//
// Two strings compare literally, by unit value; a string and a unit pointer
// compare through the root collator, so that canonically equivalent texts
// (precomposed and decomposed accents) and width variants are equal there.
#include "foundation/AtlString.h"
#include "foundation/Collation.h"

#include "Base/UnitCast.h"

#include <unicode/stringoptions.h>
#include <unicode/ustring.h>

#include <string_view>
#include <vector>

namespace {

int Sign(int n)
{
    return (n > 0) - (n < 0);
}

int CollateUnits(LPCWSTR psz1, int nLen1, LPCWSTR psz2, bool bCaseSensitive)
{
    return Collation::Compare(psz1, nLen1, psz2, -1,
                              bCaseSensitive ? Collation::eCase::Sensitive : Collation::eCase::Insensitive);
}

char16_t FoldAscii(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

int CompareUnits(const CAtlString& s1, const CAtlString& s2, bool bCaseSensitive)
{
    // By unit value, as ICU compares without code point order.
    if (bCaseSensitive)
        return Sign(std::u16string_view(s1.GetString(), size_t(s1.GetLength()))
                        .compare(std::u16string_view(s2.GetString(), size_t(s2.GetLength()))));
    // Names and keys are nearly always ASCII, which folds to itself or its
    // small letter alone. Where both sides are ASCII up to the first
    // difference that difference decides; a unit above ASCII may fold into
    // ASCII letters (the Kelvin sign into "k"), so from there ICU compares.
    const LPCWSTR p1 = s1.GetString();
    const LPCWSTR p2 = s2.GetString();
    const int nLen1 = s1.GetLength();
    const int nLen2 = s2.GetLength();
    int i = 0;
    for (; i < nLen1 && i < nLen2 && p1[i] < 0x80 && p2[i] < 0x80; ++i) {
        const char16_t c1 = FoldAscii(p1[i]);
        const char16_t c2 = FoldAscii(p2[i]);
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
    }
    if (i == nLen1 || i == nLen2)
        return Sign(nLen1 - nLen2);
    UErrorCode status = U_ZERO_ERROR;
    const int n =
        u_strCaseCompare(s1.GetString(), s1.GetLength(), s2.GetString(), s2.GetLength(), U_FOLD_CASE_DEFAULT, &status);
    return U_FAILURE(status) ? 0 : Sign(n);
}

inline LPCWSTR AsWide(const uint16_t* p)
{
    return UnitCast::AsChar16(p);
}

using CaseMapper = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// Full default mapping in the root locale; the result is cut at the old
// length, so a mapping that lengthens the text loses its tail.
void MapCase(CAtlString& str, CaseMapper mapper)
{
    str.CopyBeforeWrite();
    const int nLen = str.GetLength();
    if (nLen == 0)
        return;
    LPWSTR pch = str.GetBuffer();
    std::vector<UChar> mapped(static_cast<size_t>(nLen) * 3 + 1);
    UErrorCode status = U_ZERO_ERROR;
    int32_t nMapped = mapper(mapped.data(), static_cast<int32_t>(mapped.size()), pch, nLen, "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        mapped.resize(static_cast<size_t>(nMapped) + 1);
        status = U_ZERO_ERROR;
        nMapped = mapper(mapped.data(), static_cast<int32_t>(mapped.size()), pch, nLen, "", &status);
    }
    if (U_FAILURE(status))
        return;
    const int nCopy = nMapped < nLen ? nMapped : nLen;
    std::copy(mapped.begin(), mapped.begin() + nCopy, pch);
    if (nCopy < nLen)
        str.ReleaseBuffer(nCopy);
}

} // namespace

int CAtlString::Compare(const CAtlString& str) const
{
    return CompareUnits(*this, str, true);
}
int CAtlString::CompareNoCase(const CAtlString& str) const
{
    return CompareUnits(*this, str, false);
}
int CAtlString::Collate(const CAtlString& str, bool bCaseSensitive) const
{
    return CompareUnits(*this, str, bCaseSensitive);
}
int CAtlString::CollateNoCase(const CAtlString& str) const
{
    return CompareUnits(*this, str, false);
}

int CAtlString::Compare(LPCWSTR psz) const
{
    return CollateUnits(m_pchData, GetLength(), psz, true);
}
int CAtlString::CompareNoCase(LPCWSTR psz) const
{
    return CollateUnits(m_pchData, GetLength(), psz, false);
}
int CAtlString::Collate(LPCWSTR psz, bool bCaseSensitive) const
{
    return CollateUnits(m_pchData, GetLength(), psz, bCaseSensitive);
}
int CAtlString::CollateNoCase(LPCWSTR psz) const
{
    return CollateUnits(m_pchData, GetLength(), psz, false);
}

int CAtlString::Compare(const uint16_t* psz) const
{
    return Compare(AsWide(psz));
}
int CAtlString::CompareNoCase(const uint16_t* psz) const
{
    return CompareNoCase(AsWide(psz));
}
int CAtlString::Collate(const uint16_t* psz, bool bCaseSensitive) const
{
    return Collate(AsWide(psz), bCaseSensitive);
}
int CAtlString::CollateNoCase(const uint16_t* psz) const
{
    return CollateNoCase(AsWide(psz));
}

void CAtlString::MakeLower()
{
    MapCase(*this, u_strToLower);
}
void CAtlString::MakeUpper()
{
    MapCase(*this, u_strToUpper);
}
