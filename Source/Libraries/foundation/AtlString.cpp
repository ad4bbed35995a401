// The buffer management, construction, assignment, buffer access, search,
// modification and concatenation of CAtlString. Comparison, collation and
// case mapping live in AtlStringUnicode.cpp, formatting in
// AtlStringFormat.cpp, the Core Foundation bridge in AtlStringCF.cpp.
#include "foundation/AtlString.h"
#include "Base/UnitCast.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

namespace {

using Buffer = CAtlStringBuffer<WCHAR>;

// Converts through unsigned char first so bytes above 0x7F keep their value instead of
// sign-extending: a char holding 0xE9 becomes U+00E9, not U+FFE9.
inline WCHAR Widen(char ch)
{
    return static_cast<WCHAR>(static_cast<unsigned char>(ch));
}

inline void CopyUnits(WCHAR* pDest, LPCWSTR pSrc, int nCount)
{
    Buffer::CopyUnits(pDest, pSrc, nCount);
}

inline int SafeStrlenA(LPCSTR psz)
{
    return CAtlStringBuffer<char>::SafeStrlen(psz);
}

inline LPCWSTR AsWide(const uint16_t* p)
{
    return UnitCast::AsChar16(p);
}

// A widened copy of 8-bit text, for the operations that take 8-bit text but
// work on units.
class CWidened
{
public:
    // Holds the widened copy for as long as the wrapper lives, so the pointer from GetString stays
    // valid through the search or trim that uses it; the length is that of the widened copy.
    explicit CWidened(LPCSTR psz) : m_str(psz) {}
    LPCWSTR GetString() const { return m_str.GetString(); }
    int GetLength() const { return m_str.GetLength(); }

private:
    CAtlString m_str;
};

} // namespace

// These globals expose the shared empty buffer: its header, its first unit and a lone zero unit.
CAtlStringData* _afxDataNil = Buffer::NilData();
LPCWSTR _afxPchNil = Buffer::Nil();
const WCHAR afxChNil = 0;

// The function-local static is built on the first call, so callers get one shared instance however
// early they ask.
const CAtlString& AfxGetEmptyString()
{
    // A real string object over the shared empty buffer; it owns nothing, so
    // its destruction at exit frees nothing.
    static const CAtlString s_empty;
    return s_empty;
}

// ---------------------------------------------------------------------------
// Internal operations

// ---------------------------------------------------------------------------
// Construction and destruction

CAtlString::CAtlString()
{
    Init();
}

// Measures the text with SafeStrlen and hands off to the counted constructor, which copies that
// many units.
CAtlString::CAtlString(LPCWSTR psz) : CAtlString(psz, SafeStrlen(psz))
{}

CAtlString::CAtlString(const uint16_t* psz) : CAtlString(AsWide(psz))
{}

CAtlString::CAtlString(const uint16_t* pch, int nLength) : CAtlString(AsWide(pch), nLength)
{}

// Starts from the shared empty buffer, so a null pointer or a count of zero or less yields an
// empty string without allocating.
CAtlString::CAtlString(LPCSTR psz, int nLength)
{
    Init();
    if (psz && nLength > 0) {
        AllocBuffer(nLength);
        // Bytes up to the count or the text's terminator; the rest of the
        // units are zero so the buffer never exposes uninitialised memory.
        int i = 0;
        // The count sets the length; the text may be shorter. "ab" with a count of 4 gives 'a',
        // 'b', 0, 0.
        for (; i < nLength && psz[i] != 0; ++i)
            m_pchData[i] = Widen(psz[i]);
        std::fill(m_pchData + i, m_pchData + nLength, WCHAR(0));
    }
}

// A repeat count of zero or less leaves the string empty; otherwise the buffer of nRepeat units is
// filled with ch.
CAtlString::CAtlString(WCHAR ch, int nRepeat)
{
    Init();
    if (nRepeat > 0) {
        AllocBuffer(nRepeat);
        std::fill(m_pchData, m_pchData + nRepeat, ch);
    }
}

CAtlString::CAtlString(uint16_t ch, int nRepeat) : CAtlString(static_cast<WCHAR>(ch), nRepeat)
{}

CAtlString::CAtlString(char ch, int nRepeat) : CAtlString(Widen(ch), nRepeat)
{}

// Hands the header in front of m_pchData to the static Release, which gives up this string's share
// of the buffer.
CAtlString::~CAtlString()
{
    Release(GetData());
}

// ---------------------------------------------------------------------------
// Assignment

const CAtlString& CAtlString::operator=(const CAtlString& src)
{
    Buffer::Assign(m_pchData, src.m_pchData);
    return *this;
}

const CAtlString& CAtlString::operator=(LPCWSTR psz)
{
    AssignCopy(SafeStrlen(psz), psz);
    return *this;
}

const CAtlString& CAtlString::operator=(const uint16_t* psz)
{
    return *this = AsWide(psz);
}

const CAtlString& CAtlString::operator=(WCHAR ch)
{
    // Copies one unit from the parameter's own storage, so a single unit is assigned through the
    // same path as a text.
    AssignCopy(1, &ch);
    return *this;
}

const CAtlString& CAtlString::operator=(uint16_t ch)
{
    return *this = static_cast<WCHAR>(ch);
}

const CAtlString& CAtlString::operator=(char ch)
{
    return *this = Widen(ch);
}

const CAtlString& CAtlString::operator=(LPCSTR psz)
{
    // The 8-bit text is measured first; an empty source goes through Empty, anything else is
    // widened byte for byte by the 8-bit AssignCopy.
    const int nLen = SafeStrlenA(psz);
    if (nLen == 0)
        Empty();
    else
        AssignCopy(nLen, psz);
    return *this;
}

// ---------------------------------------------------------------------------
// Access and buffer access

void CAtlString::SetAt(int nIndex, WCHAR ch)
{
    // Unshares the buffer before the write, so other strings that share it keep their text. nIndex
    // must lie inside the current length; it is not checked here.
    CopyBeforeWrite();
    m_pchData[nIndex] = ch;
}

void CAtlString::ReleaseBuffer(int nNewLength)
{
    Buffer::ReleaseBuffer(m_pchData, nNewLength, Buffer::eEmptyRelease::Measure);
}

// ---------------------------------------------------------------------------
// Sub-strings

CAtlString CAtlString::Mid(int nFirst) const
{
    // The count is everything from nFirst to the end: for a length of 10, Mid(3) is Mid(3, 7).
    return Mid(nFirst, GetData()->nDataLength - nFirst);
}

// ---------------------------------------------------------------------------
// Search: literal, unit by unit, over the stored length.

int CAtlString::FindText(LPCWSTR pszSub, int nSubLen, int nStart) const
{
    const int nLen = GetData()->nDataLength;
    // A negative start is treated as 0. A start past the end, or an empty pattern, yields -1
    // before any search.
    nStart = std::max(nStart, 0);
    if (nSubLen <= 0 || nStart > nLen)
        return -1;
    // The view spans the stored length, not the first zero, so embedded zero units in this string
    // are searched too.
    const std::u16string_view text(m_pchData, static_cast<size_t>(nLen));
    const size_t pos =
        text.find(std::u16string_view(pszSub, static_cast<size_t>(nSubLen)), static_cast<size_t>(nStart));
    return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}

int CAtlString::Find(WCHAR ch, int nStart) const
{
    // A start at or past the end finds nothing: in "abc", Find('c', 3) is -1.
    if (nStart >= GetData()->nDataLength)
        return -1;
    return FindText(&ch, 1, nStart);
}

int CAtlString::Find(WCHAR ch) const
{
    return Find(ch, 0);
}
int CAtlString::Find(uint16_t ch) const
{
    return Find(static_cast<WCHAR>(ch), 0);
}
int CAtlString::Find(char ch) const
{
    return Find(Widen(ch), 0);
}
int CAtlString::Find(uint16_t ch, int nStart) const
{
    return Find(static_cast<WCHAR>(ch), nStart);
}
int CAtlString::Find(char ch, int nStart) const
{
    return Find(Widen(ch), nStart);
}

int CAtlString::Find(LPCWSTR pszSub, int nStart) const
{
    return FindText(pszSub, SafeStrlen(pszSub), nStart);
}

int CAtlString::Find(LPCWSTR pszSub) const
{
    return Find(pszSub, 0);
}
int CAtlString::Find(const uint16_t* pszSub) const
{
    return Find(AsWide(pszSub), 0);
}
int CAtlString::Find(const uint16_t* pszSub, int nStart) const
{
    return Find(AsWide(pszSub), nStart);
}

int CAtlString::Find(LPCSTR pszSub, int nStart) const
{
    // The 8-bit pattern is widened into a temporary first, so it is matched unit by unit against
    // the UTF-16 text.
    const CWidened sub(pszSub);
    return FindText(sub.GetString(), sub.GetLength(), nStart);
}

int CAtlString::Find(LPCSTR pszSub) const
{
    return Find(pszSub, 0);
}

// The pattern is measured by SafeStrlen, so any units of strSub after an embedded zero are not
// part of the search.
int CAtlString::Find(const CAtlString& strSub, int nStart) const
{
    // The same text as the string's unit pointer.
    return Find(strSub.GetString(), nStart);
}

int CAtlString::Find(const CAtlString& strSub) const
{
    return Find(strSub, 0);
}

// Returns the first position whose unit is any member of the set; an empty set matches nothing and
// gives -1.
int CAtlString::FindOneOfSet(LPCWSTR pszSet, int nSetLen) const
{
    if (nSetLen <= 0)
        return -1;
    const std::u16string_view text(m_pchData, static_cast<size_t>(GetData()->nDataLength));
    const size_t pos = text.find_first_of(std::u16string_view(pszSet, static_cast<size_t>(nSetLen)));
    return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}

int CAtlString::FindOneOf(LPCWSTR pszCharSet) const
{
    return FindOneOfSet(pszCharSet, SafeStrlen(pszCharSet));
}

int CAtlString::FindOneOf(const uint16_t* pszCharSet) const
{
    return FindOneOf(AsWide(pszCharSet));
}
int CAtlString::FindOneOf(const CAtlString& strCharSet) const
{
    return FindOneOf(strCharSet.GetString());
}

int CAtlString::FindOneOf(LPCSTR pszCharSet) const
{
    const CWidened set(pszCharSet);
    return FindOneOfSet(set.GetString(), set.GetLength());
}

// Searches backwards over the stored length: in "a.b.c", ReverseFind('.') is 3; no match gives -1.
int CAtlString::ReverseFind(WCHAR ch) const
{
    const std::u16string_view text(m_pchData, static_cast<size_t>(GetData()->nDataLength));
    const size_t pos = text.rfind(ch);
    return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}

int CAtlString::ReverseFind(uint16_t ch) const
{
    return ReverseFind(static_cast<WCHAR>(ch));
}
int CAtlString::ReverseFind(char ch) const
{
    return ReverseFind(Widen(ch));
}

// ---------------------------------------------------------------------------
// Trimming

void CAtlString::Trim()
{
    // Whitespace is cut from the front first, then from the back.
    TrimLeft();
    TrimRight();
}
void CAtlString::TrimLeft(WCHAR chTarget)
{
    Edits::TrimLeftWhile(m_pchData, Edits::Is(chTarget));
}
void CAtlString::TrimRight(WCHAR chTarget)
{
    Edits::TrimRightWhile(m_pchData, Edits::Is(chTarget), Edits::eTextAfterZero::Cut);
}

void CAtlString::TrimLeft(uint16_t chTarget)
{
    TrimLeft(static_cast<WCHAR>(chTarget));
}
void CAtlString::TrimLeft(char chTarget)
{
    TrimLeft(Widen(chTarget));
}
void CAtlString::TrimRight(uint16_t chTarget)
{
    TrimRight(static_cast<WCHAR>(chTarget));
}
void CAtlString::TrimRight(char chTarget)
{
    TrimRight(Widen(chTarget));
}

// A set of zero or less units leaves the string as it is.
void CAtlString::TrimLeftSet(LPCWSTR pszSet, int nSetLen)
{
    if (nSetLen <= 0)
        return;
    const std::u16string_view set(pszSet, static_cast<size_t>(nSetLen));
    const int nLen = GetData()->nDataLength;
    int nStart = 0;
    // Counts the leading units that are members of the set: with the set " \t" and the text "
    // \tab", nStart ends at 3.
    while (nStart < nLen && set.find(m_pchData[nStart]) != std::u16string_view::npos)
        ++nStart;
    // Returns without unsharing when nothing is to be cut, so a shared buffer stays shared.
    if (nStart == 0)
        return;
    // Unsharing leaves the same text at the same offsets, so nStart and nLen stay valid for the
    // new buffer.
    CopyBeforeWrite();
    // Moves the kept units to the front together with the terminator, which is why the count is
    // one more than the new length.
    CopyUnits(m_pchData, m_pchData + nStart, nLen - nStart + 1);
    GetData()->nDataLength = nLen - nStart;
}

void CAtlString::TrimRightSet(LPCWSTR pszSet, int nSetLen)
{
    if (nSetLen <= 0)
        return;
    const std::u16string_view set(pszSet, static_cast<size_t>(nSetLen));
    const int nLen = GetData()->nDataLength;
    int nEnd = nLen;
    // Walks back from the end while the last kept unit is in the set; "ab  " with the set " "
    // stops at 2.
    while (nEnd > 0 && set.find(m_pchData[nEnd - 1]) != std::u16string_view::npos)
        --nEnd;
    if (nEnd == nLen)
        return;
    CopyBeforeWrite();
    // Only the terminator is moved; the units after it stay in the buffer beyond the new length.
    m_pchData[nEnd] = 0;
    GetData()->nDataLength = nEnd;
}

void CAtlString::TrimLeft(LPCWSTR pszTargets)
{
    TrimLeftSet(pszTargets, SafeStrlen(pszTargets));
}
void CAtlString::TrimLeft(const uint16_t* pszTargets)
{
    TrimLeft(AsWide(pszTargets));
}
void CAtlString::TrimLeft(const CAtlString& strTargets)
{
    TrimLeft(strTargets.GetString());
}
void CAtlString::TrimRight(LPCWSTR pszTargets)
{
    TrimRightSet(pszTargets, SafeStrlen(pszTargets));
}
void CAtlString::TrimRight(const uint16_t* pszTargets)
{
    TrimRight(AsWide(pszTargets));
}
void CAtlString::TrimRight(const CAtlString& strTargets)
{
    TrimRight(strTargets.GetString());
}

void CAtlString::TrimLeft(LPCSTR pszTargets)
{
    const CWidened set(pszTargets);
    TrimLeftSet(set.GetString(), set.GetLength());
}

void CAtlString::TrimRight(LPCSTR pszTargets)
{
    const CWidened set(pszTargets);
    TrimRightSet(set.GetString(), set.GetLength());
}

// ---------------------------------------------------------------------------
// Modification

int CAtlString::Remove(WCHAR chRemove)
{
    return Edits::RemoveUnits(m_pchData, chRemove);
}

int CAtlString::Remove(uint16_t chRemove)
{
    return Remove(static_cast<WCHAR>(chRemove));
}

int CAtlString::Replace(WCHAR chOld, WCHAR chNew)
{
    return Edits::ReplaceUnits(m_pchData, chOld, chNew);
}

int CAtlString::Replace(uint16_t chOld, uint16_t chNew)
{
    return Replace(static_cast<WCHAR>(chOld), static_cast<WCHAR>(chNew));
}

int CAtlString::ReplaceText(LPCWSTR pszOld, LPCWSTR pszNew)
{
    const int nOldLen = SafeStrlen(pszOld);
    const int nNewLen = SafeStrlen(pszNew);
    // An empty old text would match everywhere, so it replaces nothing and returns 0.
    if (nOldLen == 0)
        return 0;
    const std::u16string_view text(m_pchData, static_cast<size_t>(GetData()->nDataLength));
    const std::u16string_view oldText(pszOld, static_cast<size_t>(nOldLen));

    // The first pass only counts matches, skipping past each one so they never overlap: "aaaa"
    // with "aa" counts 2, not 3.
    int nCount = 0;
    for (size_t pos = text.find(oldText); pos != std::u16string_view::npos;
         pos = text.find(oldText, pos + oldText.size()))
        ++nCount;
    if (nCount == 0)
        return 0;

    // The result length is computed in 64 bits so a large count times the growth cannot wrap:
    // "aXbXc" with "X" replaced by "YY" gives 5 + 2 × (2 − 1) = 7. A result beyond INT_MAX throws
    // std::bad_alloc.
    const long long nResultLen =
        static_cast<long long>(text.size()) + static_cast<long long>(nCount) * (nNewLen - nOldLen);
    if (nResultLen > INT_MAX)
        throw std::bad_alloc();
    // The new text is built in a separate buffer while this string is only read, so pszOld and
    // pszNew may point into this string's own text.
    CAtlString result;
    result.AllocBuffer(static_cast<int>(nResultLen));
    LPWSTR pOut = result.m_pchData;
    size_t from = 0;
    // Each step copies the unmatched units before a match, then the replacement, and resumes after
    // the match; for "aXbXc" this writes "a", "YY", "b", "YY".
    for (size_t pos = text.find(oldText); pos != std::u16string_view::npos; pos = text.find(oldText, from)) {
        CopyUnits(pOut, m_pchData + from, static_cast<int>(pos - from));
        pOut += pos - from;
        CopyUnits(pOut, pszNew, nNewLen);
        pOut += nNewLen;
        from = pos + oldText.size();
    }
    // Copies the units after the last match, "c" in the example above.
    CopyUnits(pOut, m_pchData + from, static_cast<int>(text.size() - from));

    // The finished buffer takes the place of this string's old one by a pointer swap, with no
    // further copy of its units.
    Release();
    std::swap(m_pchData, result.m_pchData);
    return nCount;
}

int CAtlString::Replace(LPCWSTR pszOld, LPCWSTR pszNew)
{
    return ReplaceText(pszOld, pszNew);
}

int CAtlString::Replace(const uint16_t* pszOld, const uint16_t* pszNew)
{
    return ReplaceText(AsWide(pszOld), AsWide(pszNew));
}

int CAtlString::Delete(int nIndex, int nCount)
{
    return Edits::DeleteUnits(m_pchData, nIndex, nCount);
}

int CAtlString::Insert(int nIndex, WCHAR ch)
{
    return Edits::InsertUnits(m_pchData, nIndex, &ch, 1);
}

int CAtlString::Insert(int nIndex, uint16_t ch)
{
    return Insert(nIndex, static_cast<WCHAR>(ch));
}

int CAtlString::Insert(int nIndex, LPCWSTR psz)
{
    const int nInsertLen = SafeStrlen(psz);
    // An empty insertion leaves the buffer untouched and returns the current length.
    return nInsertLen > 0 ? Edits::InsertUnits(m_pchData, nIndex, psz, nInsertLen) : GetData()->nDataLength;
}

int CAtlString::Insert(int nIndex, const uint16_t* psz)
{
    return Insert(nIndex, AsWide(psz));
}

void CAtlString::MakeReverse()
{
    Edits::Reverse(m_pchData);
}

// ---------------------------------------------------------------------------
// Concatenation

const CAtlString& CAtlString::operator+=(const CAtlString& str)
{
    // Uses the source's stored length, so units after an embedded zero in str are appended as
    // well.
    ConcatInPlace(str.GetData()->nDataLength, str.m_pchData);
    return *this;
}

const CAtlString& CAtlString::operator+=(LPCWSTR psz)
{
    ConcatInPlace(SafeStrlen(psz), psz);
    return *this;
}

const CAtlString& CAtlString::operator+=(const uint16_t* psz)
{
    return *this += AsWide(psz);
}

const CAtlString& CAtlString::operator+=(LPCSTR psz)
{
    // The 8-bit text goes straight to the templated ConcatInPlace, which widens each byte as it
    // copies.
    ConcatInPlace(SafeStrlenA(psz), psz);
    return *this;
}

const CAtlString& CAtlString::operator+=(WCHAR ch)
{
    ConcatInPlace(1, &ch);
    return *this;
}

const CAtlString& CAtlString::operator+=(uint16_t ch)
{
    return *this += static_cast<WCHAR>(ch);
}
const CAtlString& CAtlString::operator+=(char ch)
{
    return *this += Widen(ch);
}

void CAtlString::Append(const CAtlString& str)
{
    *this += str;
}
void CAtlString::Append(LPCWSTR psz)
{
    *this += psz;
}
void CAtlString::Append(const uint16_t* psz)
{
    *this += psz;
}
void CAtlString::Append(LPCSTR psz)
{
    *this += psz;
}
void CAtlString::Append(WCHAR ch)
{
    *this += ch;
}
void CAtlString::Append(uint16_t ch)
{
    *this += ch;
}
void CAtlString::Append(char ch)
{
    *this += ch;
}
void CAtlString::Append(LPCWSTR pch, int nLength)
{
    // The count is taken as given, not measured, so the text need not end with a zero unit.
    ConcatInPlace(nLength, pch);
}
void CAtlString::Append(const uint16_t* pch, int nLength)
{
    ConcatInPlace(nLength, AsWide(pch));
}
void CAtlString::Append(LPCSTR pch, int nLength)
{
    ConcatInPlace(nLength, pch);
}

// Builds the joined text in a fresh string; both inputs are only read, so either may be this
// string's own buffer.
CAtlString CAtlString::Concat(int nLen1, LPCWSTR psz1, int nLen2, LPCWSTR psz2)
{
    CAtlString s;
    s.ConcatCopy(nLen1, psz1, nLen2, psz2);
    return s;
}

CAtlString operator+(const CAtlString& s1, const CAtlString& s2)
{
    return CAtlString::Concat(s1.GetLength(), s1.m_pchData, s2.GetLength(), s2.m_pchData);
}

CAtlString operator+(const CAtlString& s, LPCWSTR psz)
{
    return CAtlString::Concat(s.GetLength(), s.m_pchData, CAtlString::SafeStrlen(psz), psz);
}

CAtlString operator+(LPCWSTR psz, const CAtlString& s)
{
    return CAtlString::Concat(CAtlString::SafeStrlen(psz), psz, s.GetLength(), s.m_pchData);
}

CAtlString operator+(const CAtlString& s, const uint16_t* psz)
{
    return s + AsWide(psz);
}
CAtlString operator+(const uint16_t* psz, const CAtlString& s)
{
    return AsWide(psz) + s;
}

// Concat only takes UTF-16 text, so the 8-bit forms call the templated ConcatCopy, which widens
// each byte as it copies, with no temporary wide string.
CAtlString operator+(const CAtlString& s, LPCSTR psz)
{
    CAtlString result;
    result.ConcatCopy(s.GetLength(), s.m_pchData, SafeStrlenA(psz), psz);
    return result;
}

CAtlString operator+(LPCSTR psz, const CAtlString& s)
{
    CAtlString result;
    result.ConcatCopy(SafeStrlenA(psz), psz, s.GetLength(), s.m_pchData);
    return result;
}

CAtlString operator+(const CAtlString& s, WCHAR ch)
{
    return CAtlString::Concat(s.GetLength(), s.m_pchData, 1, &ch);
}

CAtlString operator+(WCHAR ch, const CAtlString& s)
{
    return CAtlString::Concat(1, &ch, s.GetLength(), s.m_pchData);
}

CAtlString operator+(const CAtlString& s, uint16_t ch)
{
    return s + static_cast<WCHAR>(ch);
}
CAtlString operator+(uint16_t ch, const CAtlString& s)
{
    return static_cast<WCHAR>(ch) + s;
}
CAtlString operator+(const CAtlString& s, char ch)
{
    return s + Widen(ch);
}
CAtlString operator+(char ch, const CAtlString& s)
{
    return Widen(ch) + s;
}

// ---------------------------------------------------------------------------
// Support for the collection templates

void ConstructElement(CAtlString* pNewData)
{
    // Builds a default string in raw memory, so the slot starts out pointing at the shared empty
    // buffer and can later be destroyed like any other string.
    new (pNewData) CAtlString;
}
