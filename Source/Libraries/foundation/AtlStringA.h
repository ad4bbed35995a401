// CAtlStringA: the engine's 8-bit string, the byte-holding twin of the wide
// CAtlString. One pointer wide, reference-counted and copied on write; the
// header (count, length, allocated length) stands in front of the bytes in the
// same heap block, and every empty string points at one shared static buffer.
//
// Two readings of the bytes meet here. Narrowing from and widening to UTF-16
// is byte for unit (Latin-1 in effect, units above 255 become "?"). Comparison,
// set trimming, text replacement and formatting read the bytes as Mac Roman,
// the platform encoding the engine's 8-bit text was written against.
//
// Strings that share a buffer must stay on one thread: counts are plain ints.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringBuffer.h"
#include "foundation/AtlStringEdits.h"
#include "foundation/WinTypes.h"

#include <cstdarg>
#include <type_traits>

using CAtlStringAData = CAtlStringDataT<char>;

// The shared empty buffer: its header, its zero byte, and a static empty text.
extern CAtlStringAData* _afxDataANil;
extern char* _afxPchANil;
extern const char afxChANil;

class CAtlStringA
{
    // The copy-on-write core shared with CAtlString.
    using Buffer = CAtlStringBuffer<char>;
    using Edits = CAtlStringEdits<char>;

public:
    CAtlStringA();
    CAtlStringA(const CAtlStringA& src) { Buffer::Share(m_pchData, src.m_pchData); }
    CAtlStringA(const char* psz);
    CAtlStringA(const char* pch, int nLength) { Buffer::MakeCopy(m_pchData, pch, nLength); }
    CAtlStringA(char ch, int nRepeat = 1);

    // Narrowing: each unit below 256 becomes that byte, every other unit "?".
    CAtlStringA(const char16_t* psz);
    CAtlStringA(const uint16_t* psz);
    CAtlStringA(const char16_t* pch, int nLength);
    CAtlStringA(const uint16_t* pch, int nLength);
    CAtlStringA(char16_t ch, int nRepeat = 1);
    CAtlStringA(uint16_t ch, int nRepeat = 1);
    CAtlStringA(const CAtlString& str);

    // The CF string's text in Mac Roman; null or empty gives the empty string.
    CAtlStringA(CFStringRef str);

    ~CAtlStringA();

    CAtlStringA& operator=(const CAtlStringA& src);
    CAtlStringA& operator=(const char* psz);
    CAtlStringA& operator=(char ch);
    CAtlStringA& operator=(const char16_t* psz);
    CAtlStringA& operator=(const uint16_t* psz);
    CAtlStringA& operator=(char16_t ch);
    CAtlStringA& operator=(uint16_t ch);
    CAtlStringA& operator=(const CAtlString& str);
    CAtlStringA& operator=(CFStringRef str);

    // Each byte widened to the unit of the same value.
    operator CAtlString() const;

    // Access.
    int GetLength() const { return GetData()->nDataLength; }
    int GetAllocLength() const { return GetData()->nAllocLength; }
    bool IsEmpty() const { return GetData()->nDataLength == 0; }
    const char* GetString() const { return m_pchData; }
    operator const char*() const { return m_pchData; }
    char GetAt(int nIndex) const { return m_pchData[nIndex]; }
    char operator[](int nIndex) const { return m_pchData[nIndex]; }
    void SetAt(int nIndex, char ch);
    void Empty() { Buffer::Empty(m_pchData); }
    void Release() { Buffer::Release(m_pchData); }
    static void Release(CAtlStringAData* pData) { Buffer::Release(pData); }

    // Raw buffer access.
    char* GetBuffer() { return m_pchData; }
    char* GetBuffer(int nMinBufLength) { return Buffer::GetBuffer(m_pchData, nMinBufLength); }
    void ReleaseBuffer(int nNewLength = -1);
    char* GetBufferSetLength(int nNewLength) { return Buffer::GetBufferSetLength(m_pchData, nNewLength); }
    char* LockBuffer() { return Buffer::LockBuffer(m_pchData); }
    void UnlockBuffer() { Buffer::UnlockBuffer(m_pchData); }
    void FreeExtra() { Buffer::FreeExtra(m_pchData); }

    // Sub-strings.
    CAtlStringA Left(int nCount) const { return Buffer::Sub(*this, 0, nCount); }
    CAtlStringA Right(int nCount) const { return Buffer::Right(*this, nCount); }
    CAtlStringA Mid(int nFirst, int nCount) const { return Buffer::Sub(*this, nFirst, nCount); }
    CAtlStringA Mid(int nFirst) const;
    CAtlStringA SpanIncluding(const char* pszCharSet) const;
    CAtlStringA SpanExcluding(const char* pszCharSet) const;

    // Search; every form returns a byte index or -1.
    int Find(char ch) const;
    int Find(char ch, int nStart) const;
    int Find(const char* pszSub) const;
    int Find(const char* pszSub, int nStart) const;
    int Find(const CAtlStringA& sub) const;
    int Find(const CAtlStringA& sub, int nStart) const;
    int FindOneOf(const char* pszCharSet) const;
    int FindOneOf(const CAtlStringA& charSet) const;
    int ReverseFind(char ch) const;

    // Modification.
    void TrimLeft() { Edits::TrimLeftWhile(m_pchData, Edits::IsSpace); }
    void TrimRight() { Edits::TrimRightWhile(m_pchData, Edits::IsSpace, Edits::eTextAfterZero::Keep); }
    void Trim();
    void TrimLeft(char chTarget);
    void TrimRight(char chTarget);
    void TrimLeft(const char* pszTargets);
    void TrimRight(const char* pszTargets);
    void TrimLeft(const CAtlStringA& targets);
    void TrimRight(const CAtlStringA& targets);
    void MakeLower();
    void MakeUpper();
    void MakeReverse();
    int Remove(char chRemove);
    int Replace(char chOld, char chNew);
    int Replace(const char* pszOld, const char* pszNew);
    int Delete(int nIndex, int nCount = 1);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, const char* psz);

    // Concatenation.
    void Append(const char* psz);
    void Append(const char* pch, int nLength);
    void Append(const CAtlStringA& str);
    CAtlStringA& operator+=(const CAtlStringA& str);
    CAtlStringA& operator+=(const char* psz);
    CAtlStringA& operator+=(char ch);
    CAtlStringA& operator+=(const char16_t* psz);
    CAtlStringA& operator+=(const uint16_t* psz);
    CAtlStringA& operator+=(char16_t ch);
    CAtlStringA& operator+=(uint16_t ch);

    // Comparison: both sides read as Mac Roman (a unit pointer as UTF-16) up
    // to their first zero, compared by unit value; -1, 0 or 1.
    int Compare(const CAtlStringA& str) const;
    int Compare(const char* psz) const;
    int Compare(const char16_t* psz) const;
    int Compare(const uint16_t* psz) const;
    int CompareNoCase(const CAtlStringA& str) const;
    int CompareNoCase(const char* psz) const;
    int CompareNoCase(const char16_t* psz) const;
    int CompareNoCase(const uint16_t* psz) const;
    int Collate(const CAtlStringA& str, bool bCaseSensitive) const;
    int Collate(const char* psz, bool bCaseSensitive) const;
    int Collate(const char16_t* psz, bool bCaseSensitive) const;
    int Collate(const uint16_t* psz, bool bCaseSensitive) const;
    int CollateNoCase(const CAtlStringA& str) const;
    int CollateNoCase(const char* psz) const;
    int CollateNoCase(const char16_t* psz) const;
    int CollateNoCase(const uint16_t* psz) const;

    // Formatting, printf-style (see WideFormat.h) with the format and the
    // 8-bit arguments read as Mac Roman: "%s" takes an 8-bit text and stays
    // "%s". The string is left unchanged when the format is null.
    void Format(const char* pszFormat, ...);
    void FormatV(const char* pszFormat, va_list args);
    void AppendFormat(const char* pszFormat, ...);
    // Only a real va_list selects this form, never a literal 0 meant for the
    // variadic one.
    template <typename VaList, std::enable_if_t<IsVaList<VaList>::value, int> = 0>
    void AppendFormat(const char* pszFormat, VaList args)
    {
        AppendFormatList(pszFormat, args);
    }

    // A new CF string of the bytes read as Mac Roman up to the first zero
    // byte; the caller releases it.
    CFStringRef CreateCFStringRef(CFAllocatorRef allocator) const;

    // Internal operations, kept public as the class library has them.
    void Init() { m_pchData = Buffer::Nil(); }
    CAtlStringAData* GetData() const { return Buffer::DataOf(m_pchData); }
    void AllocBuffer(int nLen) { Buffer::Allocate(m_pchData, nLen); }
    static void FreeData(CAtlStringAData* pData);
    static int SafeStrlen(const char* psz) { return Buffer::SafeStrlen(psz); }
    void AllocCopy(CAtlStringA& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const
    {
        Buffer::AllocCopy(dest.m_pchData, m_pchData, nCopyLen, nCopyIndex, nExtraLen);
    }
    void AssignCopy(int nSrcLen, const char* pszSrcData) { Buffer::AssignCopy(m_pchData, nSrcLen, pszSrcData); }
    void AllocBeforeWrite(int nLen) { Buffer::AllocBeforeWrite(m_pchData, nLen); }
    void CopyBeforeWrite() { Buffer::CopyBeforeWrite(m_pchData); }
    void ConcatCopy(int nSrc1Len, const char* pszSrc1Data, int nSrc2Len, const char* pszSrc2Data)
    {
        Buffer::ConcatCopy(m_pchData, nSrc1Len, pszSrc1Data, nSrc2Len, pszSrc2Data);
    }
    void ConcatInPlace(int nSrcLen, const char* pszSrcData) { Buffer::ConcatInPlace(m_pchData, nSrcLen, pszSrcData); }

private:
    void AppendFormatList(const char* pszFormat, va_list args);

    char* m_pchData;
};

static_assert(sizeof(CAtlStringA) == sizeof(char*), "a narrow string is exactly one pointer");

const CAtlStringA& AfxGetEmptyStringA();

// Concatenation into a new string.
CAtlStringA operator+(const CAtlStringA& s1, const CAtlStringA& s2);
CAtlStringA operator+(const CAtlStringA& s, const char* psz);
CAtlStringA operator+(const char* psz, const CAtlStringA& s);
CAtlStringA operator+(const CAtlStringA& s, char ch);
CAtlStringA operator+(char ch, const CAtlStringA& s);
CAtlStringA operator+(const CAtlStringA& s, char16_t ch);
CAtlStringA operator+(char16_t ch, const CAtlStringA& s);
CAtlStringA operator+(const CAtlStringA& s, uint16_t ch);
CAtlStringA operator+(uint16_t ch, const CAtlStringA& s);
CAtlStringA operator+(const CAtlStringA& s, const char16_t* psz);
CAtlStringA operator+(const char16_t* psz, const CAtlStringA& s);
CAtlStringA operator+(const CAtlStringA& s, const uint16_t* psz);
CAtlStringA operator+(const uint16_t* psz, const CAtlStringA& s);
CAtlStringA operator+(const CAtlStringA& s, const CAtlString& w);
CAtlStringA operator+(const CAtlString& w, const CAtlStringA& s);

// Case-sensitive comparison operators. Between a narrow string and an 8-bit
// text there is deliberately no ">": it would be ambiguous with the built-in
// pointer comparison, so such code does not compile.
bool operator==(const CAtlStringA& s1, const CAtlStringA& s2);
bool operator!=(const CAtlStringA& s1, const CAtlStringA& s2);
bool operator<(const CAtlStringA& s1, const CAtlStringA& s2);
bool operator>(const CAtlStringA& s1, const CAtlStringA& s2);
bool operator<=(const CAtlStringA& s1, const CAtlStringA& s2);
bool operator>=(const CAtlStringA& s1, const CAtlStringA& s2);

// A narrow string against a text pointer: the operator, its test of the
// comparison, and the reversed test for the pointer standing first.
#define VANTRICA_ATLSTRINGA_POINTER_OP(op, TUnit, test, reversed)                                                      \
    inline bool operator op(const CAtlStringA& s, const TUnit* psz)                                                    \
    {                                                                                                                  \
        return s.Compare(psz) test;                                                                                    \
    }                                                                                                                  \
    inline bool operator op(const TUnit* psz, const CAtlStringA& s)                                                    \
    {                                                                                                                  \
        return s.Compare(psz) reversed;                                                                                \
    }

// Every operator but ">", which 8-bit text does not have (see above).
#define VANTRICA_ATLSTRINGA_POINTER_OPS(TUnit)                                                                         \
    VANTRICA_ATLSTRINGA_POINTER_OP(==, TUnit, == 0, == 0)                                                              \
    VANTRICA_ATLSTRINGA_POINTER_OP(!=, TUnit, != 0, != 0)                                                              \
    VANTRICA_ATLSTRINGA_POINTER_OP(<, TUnit, <0, > 0)                                                                  \
    VANTRICA_ATLSTRINGA_POINTER_OP(<=, TUnit, <1, > - 1)                                                               \
    VANTRICA_ATLSTRINGA_POINTER_OP(>=, TUnit, >= 0, <= 0)

VANTRICA_ATLSTRINGA_POINTER_OPS(char)
VANTRICA_ATLSTRINGA_POINTER_OPS(char16_t)
VANTRICA_ATLSTRINGA_POINTER_OP(>, char16_t, > 0, < 0)
VANTRICA_ATLSTRINGA_POINTER_OPS(uint16_t)
VANTRICA_ATLSTRINGA_POINTER_OP(>, uint16_t, > 0, < 0)

#undef VANTRICA_ATLSTRINGA_POINTER_OPS
#undef VANTRICA_ATLSTRINGA_POINTER_OP

// UTF-8 conversions used by the XML and file code. Text that is not valid
// UTF-8 gives an empty string; so does empty input.
CAtlStringA MakeUTF8StringFromUnicodeString(const CAtlString& str);
CAtlString MakeWideStringFromUTF8String(const CAtlStringA& str);
// The same from nLength bytes, which need not end in a zero.
CAtlString MakeWideStringFromUTF8(const char* bytes, int nLength);
// The same through code page 0, which means UTF-8 as well.
CAtlString MakeWideStringFromASCIIString(const CAtlStringA& str);
