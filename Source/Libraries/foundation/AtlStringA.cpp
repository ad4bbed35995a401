/*
 * Implements the out-of-line members of the one-pointer, reference-counted 8-bit string. Storage,
 * sharing and copy-on-write are handed to CAtlStringBuffer<char>, and in-place edits to
 * CAtlStringEdits<char>. UTF-16 input is narrowed unit for byte through NarrowUnit. Comparison,
 * set trimming and substring replacement instead decode bytes through the Mac Roman table, where
 * each byte yields exactly one UTF-16 unit, so decoded positions stay byte positions. Members that
 * write to m_pchData directly call CopyBeforeWrite first, so other strings sharing the buffer keep
 * their text.
 */
#include "foundation/AtlStringA.h"
#include "Base/UnitCast.h"

#include "foundation/MacRoman.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>

namespace {

using Buffer = CAtlStringBuffer<char>;

// Narrowing byte for unit: Latin-1 stays, everything else becomes "?".
char NarrowUnit(char16_t u)
{
    // Units 0–255 map to the byte of equal value, so U+00E9 becomes byte 0xE9 and U+20AC becomes
    // '?'. One unit always yields one byte, so narrowed lengths equal unit counts.
    return u < 256 ? static_cast<char>(static_cast<unsigned char>(u)) : '?';
}

// Counts units up to the first zero, and a null pointer counts as 0, so callers can pass null text
// without a separate check.
template <typename Unit>
int UnitLength(const Unit* psz)
{
    int n = 0;
    if (psz != nullptr) {
        while (psz[n] != 0)
            ++n;
    }
    return n;
}

// Narrows exactly nLength units, so zeros inside that range are kept. A negative length yields an
// empty result, because the loop does not run and the size is clamped to 0.
template <typename Unit>
std::string Narrow(const Unit* pch, int nLength)
{
    std::string out(static_cast<size_t>(std::max(nLength, 0)), '\0');
    for (int i = 0; i < nLength; ++i)
        out[static_cast<size_t>(i)] = NarrowUnit(static_cast<char16_t>(pch[i]));
    return out;
}

// Folds only A–Z. Bytes from 128 up pass through unchanged whatever they mean in Mac Roman.
char AsciiLower(char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

char AsciiUpper(char ch)
{
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// Delegates to the buffer's own overflow-checked addition, so the lengths here follow the same
// rule as buffer allocation.
int CheckedSum(int a, int b)
{
    return Buffer::CheckedSum(a, b);
}

// Reduces a comparison result of any size to -1, 0 or 1, as the Compare family promises.
int Sign(int n)
{
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

// Both sides are compared as platform text: the bytes read as Mac Roman up to
// their first zero, unit against unit, with or without case folding. Each
// byte is one unit, so the literal comparison walks the bytes through the
// table without building the decoded text.
int CompareLiteral(const char* a, const char16_t* b, int nB)
{
    // Reaching a's zero, or b's end at nB, yields unit 0. For a="A" and b=u"AB", step 1 gives 0
    // against 'B', so the result is -1: the shorter prefix sorts first.
    const char16_t* units = MacRoman::Units();
    for (int i = 0;; ++i, ++a) {
        const char16_t ua = *a ? units[static_cast<unsigned char>(*a)] : 0;
        const char16_t ub = i < nB ? b[i] : 0;
        if (ua != ub)
            return ua < ub ? -1 : 1;
        if (ua == 0)
            return 0;
    }
}

int CompareFolded(const char* a, const char16_t* b, int nB)
{
    // a is decoded only up to its first zero, so any bytes stored after an embedded zero take no
    // part in the comparison.
    const std::u16string wa = MacRoman::Decode(a, std::strlen(a));
    UErrorCode err = U_ZERO_ERROR;
    const int32_t r = u_strCaseCompare(wa.data(), static_cast<int32_t>(wa.size()), b, nB, U_FOLD_CASE_DEFAULT, &err);
    // If the case-insensitive comparison reports an error, the two sides are reported as equal.
    return U_SUCCESS(err) ? Sign(r) : 0;
}

std::u16string DecodeUpToZero(const char* psz)
{
    // A null pointer decodes as empty text, so a null set or pattern behaves like "".
    return MacRoman::Decode(psz ? psz : "", psz ? std::strlen(psz) : 0);
}

int CompareNarrow(const char* a, const char* b, bool bCaseSensitive)
{
    // A null right side compares as "", so a non-empty string sorts after null and an empty one
    // equals it.
    if (b == nullptr)
        b = "";
    if (!bCaseSensitive) {
        const std::u16string wb = DecodeUpToZero(b);
        return CompareFolded(a, wb.data(), static_cast<int>(wb.size()));
    }
    // Equal bytes are equal characters, so only the first differing byte
    // needs decoding.
    if (std::strcmp(a, b) == 0)
        return 0;
    // The strcmp above proved a difference before the first common zero, so this walk stops at the
    // first differing byte, which may be one side's terminator.
    while (*a == *b) {
        ++a;
        ++b;
    }
    const char16_t* units = MacRoman::Units();
    const char16_t ua = *a ? units[static_cast<unsigned char>(*a)] : 0;
    const char16_t ub = *b ? units[static_cast<unsigned char>(*b)] : 0;
    // The order comes from the decoded unit values, not the raw bytes. Two bytes can therefore
    // sort differently here than they would under strcmp.
    return ua < ub ? -1 : 1;
}

template <typename Unit>
int CompareWide(const char* a, const Unit* b, bool bCaseSensitive)
{
    // The reinterpretation through UnitCast is sound only because uint16_t and char16_t share a
    // size.
    static_assert(sizeof(Unit) == sizeof(char16_t));
    const char16_t* pb = b ? UnitCast::AsChar16(b) : u"";
    const int nB = UnitLength(pb);
    return bCaseSensitive ? CompareLiteral(a, pb, nB) : CompareFolded(a, pb, nB);
}

// Whether a byte, read as Mac Roman, is one of a set's characters.
class CMacRomanSet
{
public:
    // The set is decoded once at construction, so each test is one table lookup and one search. An
    // empty set never matches.
    explicit CMacRomanSet(const char* psz) : m_set(DecodeUpToZero(psz)) {}
    bool operator()(char ch) const
    {
        return m_set.find(MacRoman::Units()[static_cast<unsigned char>(ch)]) != std::u16string::npos;
    }

private:
    std::u16string m_set;
};

} // namespace

// These pointers are set during static initialization from the buffer's shared empty block. Every
// default-constructed or emptied string points at that block.
CAtlStringAData* _afxDataANil = Buffer::NilData();
char* _afxPchANil = Buffer::Nil();
const char afxChANil = 0;

const CAtlStringA& AfxGetEmptyStringA()
{
    // A function-local static is created on first use, which avoids depending on the order in
    // which other files' globals are initialized.
    static const CAtlStringA s_empty;
    return s_empty;
}

// ---------------------------------------------------------------------------
// Buffers

void CAtlStringA::FreeData(CAtlStringAData* pData)
{
    if (pData != nullptr)
        Buffer::Free(pData);
}

// ---------------------------------------------------------------------------
// Construction, destruction, assignment

CAtlStringA::CAtlStringA()
{
    Init();
}

// A null psz gives length 0 through SafeStrlen, so the result is the empty string.
CAtlStringA::CAtlStringA(const char* psz) : CAtlStringA(psz, SafeStrlen(psz))
{}

CAtlStringA::CAtlStringA(char ch, int nRepeat)
{
    Init();
    // A zero or negative repeat count leaves the string pointing at the shared empty buffer.
    if (nRepeat > 0) {
        AllocBuffer(nRepeat);
        std::memset(m_pchData, ch, static_cast<size_t>(nRepeat));
    }
}

CAtlStringA::CAtlStringA(const char16_t* psz) : CAtlStringA(psz, UnitLength(psz))
{}

CAtlStringA::CAtlStringA(const uint16_t* psz) : CAtlStringA(UnitCast::AsChar16(psz))
{}

CAtlStringA::CAtlStringA(const char16_t* pch, int nLength)
{
    Init();
    // The byte count equals the unit count, because NarrowUnit maps one unit to one byte.
    if (pch != nullptr && nLength > 0) {
        AllocBuffer(nLength);
        for (int i = 0; i < nLength; ++i)
            m_pchData[i] = NarrowUnit(pch[i]);
    }
}

CAtlStringA::CAtlStringA(const uint16_t* pch, int nLength) : CAtlStringA(UnitCast::AsChar16(pch), nLength)
{}

CAtlStringA::CAtlStringA(char16_t ch, int nRepeat) : CAtlStringA(NarrowUnit(ch), nRepeat)
{}

CAtlStringA::CAtlStringA(uint16_t ch, int nRepeat) : CAtlStringA(NarrowUnit(static_cast<char16_t>(ch)), nRepeat)
{}

CAtlStringA::~CAtlStringA()
{
    // Drops this string's reference to its buffer. The buffer is freed only when no string shares
    // it any longer.
    Release(GetData());
}

CAtlStringA& CAtlStringA::operator=(const CAtlStringA& src)
{
    // Shares src's buffer rather than copying its bytes.
    Buffer::Assign(m_pchData, src.m_pchData);
    return *this;
}

CAtlStringA& CAtlStringA::operator=(const char* psz)
{
    AssignCopy(SafeStrlen(psz), psz);
    return *this;
}

CAtlStringA& CAtlStringA::operator=(char ch)
{
    AssignCopy(1, &ch);
    return *this;
}

CAtlStringA& CAtlStringA::operator=(const char16_t* psz)
{
    const int nLen = UnitLength(psz);
    // Empty or null input releases the current buffer instead of copying zero bytes.
    if (nLen == 0) {
        Empty();
        return *this;
    }
    const std::string narrow = Narrow(psz, nLen);
    AssignCopy(nLen, narrow.data());
    return *this;
}

CAtlStringA& CAtlStringA::operator=(const uint16_t* psz)
{
    return *this = UnitCast::AsChar16(psz);
}

CAtlStringA& CAtlStringA::operator=(char16_t ch)
{
    return *this = NarrowUnit(ch);
}

CAtlStringA& CAtlStringA::operator=(uint16_t ch)
{
    return *this = NarrowUnit(static_cast<char16_t>(ch));
}

void CAtlStringA::SetAt(int nIndex, char ch)
{
    // Unshares the buffer first so that strings sharing it are left unchanged. nIndex is not
    // checked and must lie within [0, GetLength()).
    CopyBeforeWrite();
    m_pchData[nIndex] = ch;
}

// ---------------------------------------------------------------------------
// Raw buffer access

void CAtlStringA::ReleaseBuffer(int nNewLength)
{
    // A negative nNewLength measures the new length from the bytes written, as in the class
    // library's convention.
    Buffer::ReleaseBuffer(m_pchData, nNewLength, Buffer::eEmptyRelease::KeepZero);
}

// ---------------------------------------------------------------------------
// Sub-strings

CAtlStringA CAtlStringA::Mid(int nFirst) const
{
    // Takes every byte from nFirst to the stored end. Clamping of out-of-range values is left to
    // Buffer::Sub.
    return Mid(nFirst, GetLength() - nFirst);
}

CAtlStringA CAtlStringA::SpanIncluding(const char* pszCharSet) const
{
    // strspn stops at the first zero byte, so the span never runs past an embedded zero. A null
    // set gives an empty span.
    return Left(static_cast<int>(std::strspn(m_pchData, pszCharSet ? pszCharSet : "")));
}

CAtlStringA CAtlStringA::SpanExcluding(const char* pszCharSet) const
{
    return Left(static_cast<int>(std::strcspn(m_pchData, pszCharSet ? pszCharSet : "")));
}

// ---------------------------------------------------------------------------
// Search

int CAtlStringA::Find(char ch) const
{
    // Searches the whole stored length, including embedded zeros. Searching for '\0' therefore
    // finds only an embedded zero, never the terminator.
    const void* p = std::memchr(m_pchData, static_cast<unsigned char>(ch), static_cast<size_t>(GetLength()));
    return p ? static_cast<int>(static_cast<const char*>(p) - m_pchData) : -1;
}

int CAtlStringA::Find(char ch, int nStart) const
{
    // A negative start counts as 0. A start at or past the end returns -1, so an empty string
    // never matches.
    nStart = std::max(nStart, 0);
    const int nLen = GetLength();
    if (nStart >= nLen)
        return -1;
    const void* p = std::memchr(m_pchData + nStart, static_cast<unsigned char>(ch), static_cast<size_t>(nLen - nStart));
    return p ? static_cast<int>(static_cast<const char*>(p) - m_pchData) : -1;
}

int CAtlStringA::Find(const char* pszSub) const
{
    return Find(pszSub, 0);
}

int CAtlStringA::Find(const char* pszSub, int nStart) const
{
    nStart = std::max(nStart, 0);
    const int nLen = GetLength();
    if (nStart >= nLen)
        return -1;
    const char* pszFind = pszSub ? pszSub : "";
    // strstr stops at the first zero, so text after an embedded zero is never searched. An empty
    // pattern matches at nStart.
    const char* p = std::strstr(m_pchData + nStart, pszFind);
    if (p == nullptr)
        return -1;
    const int nFound = static_cast<int>(p - m_pchData);
    // Any match must end within the stored length to count.
    return nFound + SafeStrlen(pszFind) <= nLen ? nFound : -1;
}

int CAtlStringA::Find(const CAtlStringA& sub) const
{
    return Find(sub.m_pchData, 0);
}

int CAtlStringA::Find(const CAtlStringA& sub, int nStart) const
{
    return Find(sub.m_pchData, nStart);
}

int CAtlStringA::FindOneOf(const char* pszCharSet) const
{
    // A null or empty set matches nothing, so the result is -1.
    const char* p = std::strpbrk(m_pchData, pszCharSet ? pszCharSet : "");
    if (p == nullptr)
        return -1;
    const int nFound = static_cast<int>(p - m_pchData);
    return nFound < GetLength() ? nFound : -1;
}

int CAtlStringA::FindOneOf(const CAtlStringA& charSet) const
{
    return FindOneOf(charSet.m_pchData);
}

int CAtlStringA::ReverseFind(char ch) const
{
    // Scans backward over the stored length, so an embedded zero is a valid target.
    for (int i = GetLength() - 1; i >= 0; --i) {
        if (m_pchData[i] == ch)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Trimming

void CAtlStringA::Trim()
{
    TrimLeft();
    TrimRight();
}
void CAtlStringA::TrimLeft(char chTarget)
{
    // Trims a single byte value compared as a raw byte, with no Mac Roman decoding.
    Edits::TrimLeftWhile(m_pchData, Edits::Is(chTarget));
}
void CAtlStringA::TrimRight(char chTarget)
{
    Edits::TrimRightWhile(m_pchData, Edits::Is(chTarget), Edits::eTextAfterZero::Keep);
}

// The set trims read the string and the set as Mac Roman text. Each byte
// decodes to exactly one unit, so unit positions are byte positions.
void CAtlStringA::TrimLeft(const char* pszTargets)
{
    // A null or empty set is a no-op, which avoids constructing a set that could never match.
    if (pszTargets == nullptr || *pszTargets == '\0')
        return;
    Edits::TrimLeftWhile(m_pchData, CMacRomanSet(pszTargets));
}

void CAtlStringA::TrimRight(const char* pszTargets)
{
    if (pszTargets == nullptr || *pszTargets == '\0')
        return;
    // The whole stored length, embedded zeros included.
    const CMacRomanSet targets(pszTargets);
    int nEnd = GetLength();
    while (nEnd > 0 && targets(m_pchData[nEnd - 1]))
        --nEnd;
    if (nEnd == GetLength())
        return;
    // The buffer is unshared only once something is to be cut, so an untouched string stays
    // shared.
    CopyBeforeWrite();
    Buffer::SetLength(m_pchData, nEnd);
}

void CAtlStringA::TrimLeft(const CAtlStringA& targets)
{
    TrimLeft(targets.m_pchData);
}

void CAtlStringA::TrimRight(const CAtlStringA& targets)
{
    TrimRight(targets.m_pchData);
}

// ---------------------------------------------------------------------------
// Other modifications

void CAtlStringA::MakeLower()
{
    // The buffer is unshared even when no byte changes case.
    CopyBeforeWrite();
    const int nLen = GetLength();
    for (int i = 0; i < nLen; ++i)
        m_pchData[i] = AsciiLower(m_pchData[i]);
}

void CAtlStringA::MakeUpper()
{
    CopyBeforeWrite();
    const int nLen = GetLength();
    for (int i = 0; i < nLen; ++i)
        m_pchData[i] = AsciiUpper(m_pchData[i]);
}

void CAtlStringA::MakeReverse()
{
    // The reversal, and the unsharing needed for it, are left to the shared edit helpers.
    Edits::Reverse(m_pchData);
}

int CAtlStringA::Remove(char chRemove)
{
    return Edits::RemoveUnits(m_pchData, chRemove);
}

int CAtlStringA::Replace(char chOld, char chNew)
{
    return Edits::ReplaceUnits(m_pchData, chOld, chNew);
}

int CAtlStringA::Replace(const char* pszOld, const char* pszNew)
{
    // An empty pattern would match at every position, so it is rejected and the count is 0.
    if (pszOld == nullptr || *pszOld == '\0')
        return 0;
    const std::u16string oldText = DecodeUpToZero(pszOld);
    const std::u16string newText = DecodeUpToZero(pszNew);
    // The subject is decoded over its full stored length, embedded zeros included, whereas the
    // patterns stop at their first zero.
    std::u16string text = MacRoman::Decode(m_pchData, static_cast<size_t>(GetLength()));
    int nCount = 0;
    // Each search resumes after the inserted text, so replacement text is never searched again.
    // For "aa" with "a" replaced by "ab", the string goes to "aba", then to "abab", giving a count
    // of 2.
    for (size_t pos = text.find(oldText); pos != std::u16string::npos; pos = text.find(oldText, pos + newText.size())) {
        text.replace(pos, oldText.size(), newText);
        ++nCount;
    }
    if (nCount == 0)
        return 0;
    const std::string result = MacRoman::Encode(text.data(), text.size());
    // The new length must fit in an int together with the terminator, so oversized output is
    // reported as an allocation failure.
    if (result.size() >= static_cast<size_t>(INT_MAX))
        throw std::bad_alloc();
    const int nNewLen = static_cast<int>(result.size());
    // Like the platform call it stands for, the new buffer keeps room for a
    // terminator beyond the text.
    CAtlStringA fresh;
    fresh.AllocBuffer(CheckedSum(nNewLen, 1));
    std::memcpy(fresh.m_pchData, result.data(), result.size());
    fresh.GetData()->nDataLength = nNewLen;
    fresh.m_pchData[nNewLen] = '\0';
    // The swap hands the old buffer to fresh, whose destructor releases this string's former
    // reference.
    std::swap(m_pchData, fresh.m_pchData);
    return nCount;
}

int CAtlStringA::Delete(int nIndex, int nCount)
{
    return Edits::DeleteUnits(m_pchData, nIndex, nCount);
}

int CAtlStringA::Insert(int nIndex, char ch)
{
    return Edits::InsertUnits(m_pchData, nIndex, &ch, 1);
}

int CAtlStringA::Insert(int nIndex, const char* psz)
{
    const int nInsert = SafeStrlen(psz);
    // Empty or null text is not inserted, and the current length is returned unchanged.
    return nInsert > 0 ? Edits::InsertUnits(m_pchData, nIndex, psz, nInsert) : GetLength();
}

// ---------------------------------------------------------------------------
// Concatenation

void CAtlStringA::Append(const char* psz)
{
    ConcatInPlace(SafeStrlen(psz), psz);
}

void CAtlStringA::Append(const char* pch, int nLength)
{
    // nLength bytes are copied as given, so zeros inside that range become part of the string.
    ConcatInPlace(nLength, pch);
}

void CAtlStringA::Append(const CAtlStringA& str)
{
    ConcatInPlace(str.GetLength(), str.m_pchData);
}

CAtlStringA& CAtlStringA::operator+=(const CAtlStringA& str)
{
    ConcatInPlace(str.GetLength(), str.m_pchData);
    return *this;
}

CAtlStringA& CAtlStringA::operator+=(const char* psz)
{
    ConcatInPlace(SafeStrlen(psz), psz);
    return *this;
}

CAtlStringA& CAtlStringA::operator+=(char ch)
{
    ConcatInPlace(1, &ch);
    return *this;
}

CAtlStringA& CAtlStringA::operator+=(const char16_t* psz)
{
    const int nLen = UnitLength(psz);
    // Null or empty wide text leaves the string unchanged.
    if (nLen > 0) {
        const std::string narrow = Narrow(psz, nLen);
        ConcatInPlace(nLen, narrow.data());
    }
    return *this;
}

CAtlStringA& CAtlStringA::operator+=(const uint16_t* psz)
{
    return *this += UnitCast::AsChar16(psz);
}

CAtlStringA& CAtlStringA::operator+=(char16_t ch)
{
    return *this += NarrowUnit(ch);
}

CAtlStringA& CAtlStringA::operator+=(uint16_t ch)
{
    return *this += NarrowUnit(static_cast<char16_t>(ch));
}

CAtlStringA operator+(const CAtlStringA& s1, const CAtlStringA& s2)
{
    CAtlStringA s;
    // A new string is built, so neither operand's buffer is touched or unshared.
    s.ConcatCopy(s1.GetLength(), s1.GetString(), s2.GetLength(), s2.GetString());
    return s;
}

CAtlStringA operator+(const CAtlStringA& s, const char* psz)
{
    CAtlStringA r;
    r.ConcatCopy(s.GetLength(), s.GetString(), CAtlStringA::SafeStrlen(psz), psz);
    return r;
}

CAtlStringA operator+(const char* psz, const CAtlStringA& s)
{
    CAtlStringA r;
    r.ConcatCopy(CAtlStringA::SafeStrlen(psz), psz, s.GetLength(), s.GetString());
    return r;
}

CAtlStringA operator+(const CAtlStringA& s, char ch)
{
    CAtlStringA r;
    r.ConcatCopy(s.GetLength(), s.GetString(), 1, &ch);
    return r;
}

CAtlStringA operator+(char ch, const CAtlStringA& s)
{
    CAtlStringA r;
    r.ConcatCopy(1, &ch, s.GetLength(), s.GetString());
    return r;
}

CAtlStringA operator+(const CAtlStringA& s, char16_t ch)
{
    return s + NarrowUnit(ch);
}

CAtlStringA operator+(char16_t ch, const CAtlStringA& s)
{
    return NarrowUnit(ch) + s;
}

CAtlStringA operator+(const CAtlStringA& s, uint16_t ch)
{
    return s + NarrowUnit(static_cast<char16_t>(ch));
}

CAtlStringA operator+(uint16_t ch, const CAtlStringA& s)
{
    return NarrowUnit(static_cast<char16_t>(ch)) + s;
}

CAtlStringA operator+(const CAtlStringA& s, const char16_t* psz)
{
    const int nLen = UnitLength(psz);
    // Returning s shares its buffer instead of copying it.
    if (nLen == 0)
        return s;
    const std::string narrow = Narrow(psz, nLen);
    CAtlStringA r;
    r.ConcatCopy(s.GetLength(), s.GetString(), nLen, narrow.data());
    return r;
}

CAtlStringA operator+(const char16_t* psz, const CAtlStringA& s)
{
    const int nLen = UnitLength(psz);
    if (nLen == 0)
        return s;
    const std::string narrow = Narrow(psz, nLen);
    CAtlStringA r;
    r.ConcatCopy(nLen, narrow.data(), s.GetLength(), s.GetString());
    return r;
}

CAtlStringA operator+(const CAtlStringA& s, const uint16_t* psz)
{
    return s + UnitCast::AsChar16(psz);
}

CAtlStringA operator+(const uint16_t* psz, const CAtlStringA& s)
{
    return UnitCast::AsChar16(psz) + s;
}

// ---------------------------------------------------------------------------
// Comparison

int CAtlStringA::Compare(const CAtlStringA& str) const
{
    // Both sides stop at their first zero byte, so bytes stored after an embedded zero do not
    // affect equality or order.
    return CompareNarrow(m_pchData, str.m_pchData, true);
}
int CAtlStringA::Compare(const char* psz) const
{
    return CompareNarrow(m_pchData, psz, true);
}
int CAtlStringA::Compare(const char16_t* psz) const
{
    return CompareWide(m_pchData, psz, true);
}
int CAtlStringA::Compare(const uint16_t* psz) const
{
    return CompareWide(m_pchData, psz, true);
}
int CAtlStringA::CompareNoCase(const CAtlStringA& str) const
{
    return CompareNarrow(m_pchData, str.m_pchData, false);
}
int CAtlStringA::CompareNoCase(const char* psz) const
{
    return CompareNarrow(m_pchData, psz, false);
}
int CAtlStringA::CompareNoCase(const char16_t* psz) const
{
    return CompareWide(m_pchData, psz, false);
}
int CAtlStringA::CompareNoCase(const uint16_t* psz) const
{
    return CompareWide(m_pchData, psz, false);
}

int CAtlStringA::Collate(const CAtlStringA& str, bool bCaseSensitive) const
{
    // Collate is the same decoded-unit comparison as Compare and CompareNoCase. No locale-specific
    // ordering is applied.
    return CompareNarrow(m_pchData, str.m_pchData, bCaseSensitive);
}

int CAtlStringA::Collate(const char* psz, bool bCaseSensitive) const
{
    return CompareNarrow(m_pchData, psz, bCaseSensitive);
}

int CAtlStringA::Collate(const char16_t* psz, bool bCaseSensitive) const
{
    return CompareWide(m_pchData, psz, bCaseSensitive);
}

int CAtlStringA::Collate(const uint16_t* psz, bool bCaseSensitive) const
{
    return CompareWide(m_pchData, psz, bCaseSensitive);
}

int CAtlStringA::CollateNoCase(const CAtlStringA& str) const
{
    return CompareNarrow(m_pchData, str.m_pchData, false);
}
int CAtlStringA::CollateNoCase(const char* psz) const
{
    return CompareNarrow(m_pchData, psz, false);
}
int CAtlStringA::CollateNoCase(const char16_t* psz) const
{
    return CompareWide(m_pchData, psz, false);
}
int CAtlStringA::CollateNoCase(const uint16_t* psz) const
{
    return CompareWide(m_pchData, psz, false);
}

bool operator==(const CAtlStringA& s1, const CAtlStringA& s2)
{
    return s1.Compare(s2) == 0;
}
bool operator!=(const CAtlStringA& s1, const CAtlStringA& s2)
{
    return s1.Compare(s2) != 0;
}
bool operator<(const CAtlStringA& s1, const CAtlStringA& s2)
{
    return s1.Compare(s2) < 0;
}
bool operator>(const CAtlStringA& s1, const CAtlStringA& s2)
{
    return s1.Compare(s2) > 0;
}
bool operator<=(const CAtlStringA& s1, const CAtlStringA& s2)
{
    // Compare returns only -1, 0 or 1, so < 1 is the same test as <= 0.
    return s1.Compare(s2) < 1;
}
bool operator>=(const CAtlStringA& s1, const CAtlStringA& s2)
{
    return s1.Compare(s2) >= 0;
}
