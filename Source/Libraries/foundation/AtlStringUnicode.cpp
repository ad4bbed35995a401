// The parts of CAtlString that need Unicode services, all from ICU: literal
// and case-folded comparison of two strings, collation of a string against a
// unit pointer, and case mapping.
//
// Two strings compare literally, by unit value; a string and a unit pointer
// compare through the root collator, so that canonically equivalent texts
// (precomposed and decomposed accents) and width variants are equal there.
#include "foundation/AtlString.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <vector>

namespace {

int Sign(int n)
{
    return (n > 0) - (n < 0);
}

// The two collators are made once and only read afterwards; ICU collators
// may be used for comparison from several threads at once.
UCollator* MakeCollator(bool bCaseSensitive)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* pCollator = ucol_open("", &status);
    if (U_FAILURE(status))
        return nullptr;
    // Punctuation stays significant (non-ignorable) in both. The
    // case-sensitive form compares letters and accents, then case, and
    // ignores the remaining third-level differences such as width; the
    // case-insensitive form stops after letters and accents.
    ucol_setAttribute(pCollator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(pCollator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(pCollator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(pCollator, UCOL_CASE_LEVEL, bCaseSensitive ? UCOL_ON : UCOL_OFF, &status);
    if (U_FAILURE(status)) {
        ucol_close(pCollator);
        return nullptr;
    }
    return pCollator;
}

const UCollator* GetCollator(bool bCaseSensitive)
{
    static UCollator* const pCaseSensitive = MakeCollator(true);
    static UCollator* const pCaseInsensitive = MakeCollator(false);
    return bCaseSensitive ? pCaseSensitive : pCaseInsensitive;
}

int CollateUnits(LPCWSTR psz1, int nLen1, LPCWSTR psz2, bool bCaseSensitive)
{
    const UCollator* pCollator = GetCollator(bCaseSensitive);
    if (!pCollator)
        return 0;
    return ucol_strcoll(pCollator, psz1, nLen1, psz2 ? psz2 : u"", -1);
}

int CompareUnits(const CAtlString& s1, const CAtlString& s2, bool bCaseSensitive)
{
    if (bCaseSensitive)
        return Sign(u_strCompare(s1.GetString(), s1.GetLength(), s2.GetString(), s2.GetLength(), false));
    UErrorCode status = U_ZERO_ERROR;
    const int n = u_strCaseCompare(s1.GetString(), s1.GetLength(), s2.GetString(), s2.GetLength(),
                                   U_FOLD_CASE_DEFAULT, &status);
    return U_FAILURE(status) ? 0 : Sign(n);
}

inline LPCWSTR AsWide(const uint16_t* p)
{
    return reinterpret_cast<LPCWSTR>(p);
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

int CAtlString::Compare(const CAtlString& str) const { return CompareUnits(*this, str, true); }
int CAtlString::CompareNoCase(const CAtlString& str) const { return CompareUnits(*this, str, false); }
int CAtlString::Collate(const CAtlString& str, bool bCaseSensitive) const
{
    return CompareUnits(*this, str, bCaseSensitive);
}
int CAtlString::CollateNoCase(const CAtlString& str) const { return CompareUnits(*this, str, false); }

int CAtlString::Compare(LPCWSTR psz) const { return CollateUnits(m_pchData, GetLength(), psz, true); }
int CAtlString::CompareNoCase(LPCWSTR psz) const { return CollateUnits(m_pchData, GetLength(), psz, false); }
int CAtlString::Collate(LPCWSTR psz, bool bCaseSensitive) const
{
    return CollateUnits(m_pchData, GetLength(), psz, bCaseSensitive);
}
int CAtlString::CollateNoCase(LPCWSTR psz) const { return CollateUnits(m_pchData, GetLength(), psz, false); }

int CAtlString::Compare(const uint16_t* psz) const { return Compare(AsWide(psz)); }
int CAtlString::CompareNoCase(const uint16_t* psz) const { return CompareNoCase(AsWide(psz)); }
int CAtlString::Collate(const uint16_t* psz, bool bCaseSensitive) const
{
    return Collate(AsWide(psz), bCaseSensitive);
}
int CAtlString::CollateNoCase(const uint16_t* psz) const { return CollateNoCase(AsWide(psz)); }

void CAtlString::MakeLower() { MapCase(*this, u_strToLower); }
void CAtlString::MakeUpper() { MapCase(*this, u_strToUpper); }
