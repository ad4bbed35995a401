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

int CompareUnits(const CAtlString& s1, const CAtlString& s2, bool bCaseSensitive)
{
    if (bCaseSensitive)
        return Sign(u_strCompare(s1.GetString(), s1.GetLength(), s2.GetString(), s2.GetLength(), false));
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
