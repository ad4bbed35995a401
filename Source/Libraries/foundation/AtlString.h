// CAtlString: the engine's one text type. A reference-counted, copy-on-write
// string of UTF-16 units that is exactly one pointer wide, so the container
// templates may relocate it with a plain memory move. The pointer addresses
// the first unit; the CAtlStringData header sits immediately in front of it
// in the same heap block. Empty strings share one static buffer that is never
// counted or freed.
//
// Every operation that takes a unit pointer or one unit has a char16_t and a
// uint16_t form (the latter is the unit type of the Core Foundation-style
// layer); both behave the same. 8-bit text is widened byte by byte (0x00..0xFF
// become U+0000..U+00FF); no code page is consulted.
//
// Reference counts are plain integers: strings that share a buffer must be
// used on one thread at a time.
#pragma once

#include "Base/UnitCast.h"
#include "foundation/AtlStringBuffer.h"
#include "foundation/AtlStringEdits.h"
#include "foundation/WinTypes.h"

#include <algorithm>
#include <cstdarg>
#include <memory>
#include <type_traits>
#include <utility>

// Core Foundation-style string handles (Source/Platform/CoreFoundation).
typedef const struct __CFString* CFStringRef;
typedef const struct __CFAllocator* CFAllocatorRef;

class CAtlStringA;

using CAtlStringData = CAtlStringDataT<WCHAR>;

extern CAtlStringData* _afxDataNil;
extern LPCWSTR _afxPchNil;
extern const WCHAR afxChNil;

class CAtlString;
const CAtlString& AfxGetEmptyString();

struct CAtlStringVaListProbe
{
    static std::true_type Accepts(va_list);
    static std::false_type Accepts(...);
};

// True for the type a va_list argument arrives as (not for a literal 0).
template <typename T>
using IsVaList = decltype(CAtlStringVaListProbe::Accepts(std::declval<T>()));

class CAtlString
{
    // The copy-on-write core shared with CAtlStringA.
    using Buffer = CAtlStringBuffer<WCHAR>;
    using Edits = CAtlStringEdits<WCHAR>;

public:
    // Construction and destruction
    CAtlString();
    CAtlString(const CAtlString& src) { Buffer::Share(m_pchData, src.m_pchData); }
    CAtlString(LPCWSTR psz);
    CAtlString(const uint16_t* psz);
    CAtlString(LPCWSTR pch, int nLength) { Buffer::MakeCopy(m_pchData, pch, nLength); }
    CAtlString(const uint16_t* pch, int nLength);
    CAtlString(LPCSTR psz) { Buffer::MakeCopy(m_pchData, psz, CAtlStringBuffer<char>::SafeStrlen(psz)); }
    CAtlString(LPCSTR psz, int nLength);
    CAtlString(WCHAR ch, int nRepeat);
    CAtlString(uint16_t ch, int nRepeat);
    CAtlString(char ch, int nRepeat);
    CAtlString(CFStringRef str);
    // Defined with CAtlStringA. Explicit because CAtlStringA also converts
    // itself to CAtlString; with both implicit, passing a narrow string where
    // a wide one is expected would be ambiguous.
    explicit CAtlString(const CAtlStringA& src);
    ~CAtlString();

    void Release() { Buffer::Release(m_pchData); }
    static void Release(CAtlStringData* pData) { Buffer::Release(pData); }

    // Assignment
    const CAtlString& operator=(const CAtlString& src);
    const CAtlString& operator=(LPCWSTR psz);
    const CAtlString& operator=(const uint16_t* psz);
    const CAtlString& operator=(WCHAR ch);
    const CAtlString& operator=(uint16_t ch);
    const CAtlString& operator=(char ch);
    const CAtlString& operator=(LPCSTR psz);
    const CAtlString& operator=(CFStringRef str);
    const CAtlString& operator=(const CAtlStringA& src); // defined with CAtlStringA

    void Empty() { Buffer::Empty(m_pchData); }

    // Access
    int GetLength() const { return GetData()->nDataLength; }
    int GetAllocLength() const { return GetData()->nAllocLength; }
    bool IsEmpty() const { return GetData()->nDataLength == 0; }
    LPCWSTR GetString() const { return m_pchData; }
    operator LPCWSTR() const { return m_pchData; }
    operator const uint16_t*() const { return UnitCast::AsUInt16(m_pchData); }
    WCHAR GetAt(int nIndex) const { return m_pchData[nIndex]; }
    WCHAR operator[](int nIndex) const { return m_pchData[nIndex]; }
    void SetAt(int nIndex, WCHAR ch);
    void SetAt(int nIndex, uint16_t ch) { SetAt(nIndex, static_cast<WCHAR>(ch)); }

    // Buffer access
    LPWSTR GetBuffer() { return m_pchData; }
    LPWSTR GetBuffer(int nMinBufLength) { return Buffer::GetBuffer(m_pchData, nMinBufLength); }
    void ReleaseBuffer(int nNewLength = -1);
    LPWSTR GetBufferSetLength(int nNewLength) { return Buffer::GetBufferSetLength(m_pchData, nNewLength); }
    void Truncate(int nNewLength) { Buffer::Truncate(m_pchData, nNewLength); }
    LPWSTR LockBuffer() { return Buffer::LockBuffer(m_pchData); }
    void UnlockBuffer() { Buffer::UnlockBuffer(m_pchData); }
    void FreeExtra() { Buffer::FreeExtra(m_pchData); }

    // Comparison: with another string literally by unit value; with a unit
    // pointer through Unicode collation (see AtlStringCollation.cpp).
    int Compare(const CAtlString& str) const;
    int Compare(LPCWSTR psz) const;
    int Compare(const uint16_t* psz) const;
    int CompareNoCase(const CAtlString& str) const;
    int CompareNoCase(LPCWSTR psz) const;
    int CompareNoCase(const uint16_t* psz) const;
    int Collate(const CAtlString& str, bool bCaseSensitive) const;
    int Collate(LPCWSTR psz, bool bCaseSensitive) const;
    int Collate(const uint16_t* psz, bool bCaseSensitive) const;
    int CollateNoCase(const CAtlString& str) const;
    int CollateNoCase(LPCWSTR psz) const;
    int CollateNoCase(const uint16_t* psz) const;

    // Sub-strings
    CAtlString Mid(int nFirst, int nCount) const { return Buffer::Sub(*this, nFirst, nCount); }
    CAtlString Mid(int nFirst) const;
    CAtlString Left(int nCount) const { return Buffer::Sub(*this, 0, nCount); }
    CAtlString Right(int nCount) const { return Buffer::Right(*this, nCount); }

    // Search
    int Find(WCHAR ch) const;
    int Find(uint16_t ch) const;
    int Find(char ch) const;
    int Find(WCHAR ch, int nStart) const;
    int Find(uint16_t ch, int nStart) const;
    int Find(char ch, int nStart) const;
    int Find(LPCWSTR pszSub) const;
    int Find(const uint16_t* pszSub) const;
    int Find(LPCSTR pszSub) const;
    int Find(const CAtlString& strSub) const;
    int Find(LPCWSTR pszSub, int nStart) const;
    int Find(const uint16_t* pszSub, int nStart) const;
    int Find(LPCSTR pszSub, int nStart) const;
    int Find(const CAtlString& strSub, int nStart) const;
    int FindOneOf(LPCWSTR pszCharSet) const;
    int FindOneOf(const uint16_t* pszCharSet) const;
    int FindOneOf(const CAtlString& strCharSet) const;
    int FindOneOf(LPCSTR pszCharSet) const;
    int ReverseFind(WCHAR ch) const;
    int ReverseFind(uint16_t ch) const;
    int ReverseFind(char ch) const;

    // Modification
    void TrimLeft() { Edits::TrimLeftWhile(m_pchData, Edits::IsSpace); }
    void TrimRight() { Edits::TrimRightWhile(m_pchData, Edits::IsSpace, Edits::eTextAfterZero::Cut); }
    void Trim();
    void TrimLeft(WCHAR chTarget);
    void TrimLeft(uint16_t chTarget);
    void TrimLeft(char chTarget);
    void TrimRight(WCHAR chTarget);
    void TrimRight(uint16_t chTarget);
    void TrimRight(char chTarget);
    void TrimLeft(LPCWSTR pszTargets);
    void TrimLeft(const uint16_t* pszTargets);
    void TrimLeft(const CAtlString& strTargets);
    void TrimLeft(LPCSTR pszTargets);
    void TrimRight(LPCWSTR pszTargets);
    void TrimRight(const uint16_t* pszTargets);
    void TrimRight(const CAtlString& strTargets);
    void TrimRight(LPCSTR pszTargets);

    int Remove(WCHAR chRemove);
    int Remove(uint16_t chRemove);
    int Replace(WCHAR chOld, WCHAR chNew);
    int Replace(uint16_t chOld, uint16_t chNew);
    int Replace(LPCWSTR pszOld, LPCWSTR pszNew);
    int Replace(const uint16_t* pszOld, const uint16_t* pszNew);
    int Delete(int nIndex, int nCount = 1);
    int Insert(int nIndex, WCHAR ch);
    int Insert(int nIndex, uint16_t ch);
    int Insert(int nIndex, LPCWSTR psz);
    int Insert(int nIndex, const uint16_t* psz);

    void MakeReverse();
    void MakeLower();
    void MakeUpper();

    // Concatenation
    const CAtlString& operator+=(const CAtlString& str);
    const CAtlString& operator+=(LPCWSTR psz);
    const CAtlString& operator+=(const uint16_t* psz);
    const CAtlString& operator+=(LPCSTR psz);
    const CAtlString& operator+=(WCHAR ch);
    const CAtlString& operator+=(uint16_t ch);
    const CAtlString& operator+=(char ch);
    void Append(const CAtlString& str);
    void Append(LPCWSTR psz);
    void Append(const uint16_t* psz);
    void Append(LPCSTR psz);
    void Append(WCHAR ch);
    void Append(uint16_t ch);
    void Append(char ch);
    void Append(LPCWSTR pch, int nLength);
    void Append(const uint16_t* pch, int nLength);
    void Append(LPCSTR pch, int nLength);

    friend CAtlString operator+(const CAtlString& s1, const CAtlString& s2);
    friend CAtlString operator+(const CAtlString& s, LPCWSTR psz);
    friend CAtlString operator+(LPCWSTR psz, const CAtlString& s);
    friend CAtlString operator+(const CAtlString& s, const uint16_t* psz);
    friend CAtlString operator+(const uint16_t* psz, const CAtlString& s);
    friend CAtlString operator+(const CAtlString& s, LPCSTR psz);
    friend CAtlString operator+(LPCSTR psz, const CAtlString& s);
    friend CAtlString operator+(const CAtlString& s, WCHAR ch);
    friend CAtlString operator+(WCHAR ch, const CAtlString& s);
    friend CAtlString operator+(const CAtlString& s, uint16_t ch);
    friend CAtlString operator+(uint16_t ch, const CAtlString& s);
    friend CAtlString operator+(const CAtlString& s, char ch);
    friend CAtlString operator+(char ch, const CAtlString& s);

    // Formatting (printf-style, see WideFormat.h). Every "%s" of the format
    // is read as "%S", which takes a UTF-16 unit pointer.
    void Format(LPCWSTR pszFormat, ...);
    void Format(const uint16_t* pszFormat, ...);
    void FormatV(LPCWSTR pszFormat, va_list args);
    void FormatV(const uint16_t* pszFormat, va_list args);
    void AppendFormat(LPCWSTR pszFormat, ...);
    void AppendFormat(const uint16_t* pszFormat, ...);
    // The argument-list forms only accept a real va_list, so that a literal 0
    // passed to the variadic form can never be taken for one.
    template <typename VaList, std::enable_if_t<IsVaList<VaList>::value, int> = 0>
    void AppendFormat(LPCWSTR pszFormat, VaList args)
    {
        AppendFormatList(pszFormat, args);
    }
    template <typename VaList, std::enable_if_t<IsVaList<VaList>::value, int> = 0>
    void AppendFormat(const uint16_t* pszFormat, VaList args)
    {
        AppendFormatList(UnitCast::AsChar16(pszFormat), args);
    }

    // Core Foundation bridging
    CFStringRef CreateCFStringRef(CFAllocatorRef allocator) const;
    // A CF string that reads this string's units in place: valid only while
    // this string lives unchanged. The caller releases it.
    operator CFStringRef() const;

    // Internal operations
    void Init() { m_pchData = Buffer::Nil(); }
    CAtlStringData* GetData() const { return Buffer::DataOf(m_pchData); }
    void AllocBuffer(int nLen) { Buffer::Allocate(m_pchData, nLen); }
    static void FreeData(CAtlStringData* pData) { Buffer::Free(pData); }
    static int SafeStrlen(LPCWSTR psz) { return Buffer::SafeStrlen(psz); }
    static int SafeStrlen(const uint16_t* psz) { return SafeStrlen(UnitCast::AsChar16(psz)); }
    void AllocCopy(CAtlString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const
    {
        Buffer::AllocCopy(dest.m_pchData, m_pchData, nCopyLen, nCopyIndex, nExtraLen);
    }
    // Each text is UTF-16 (LPCWSTR) or 8-bit (LPCSTR), widened byte for byte.
    template <typename TSrc1, typename TSrc2>
    void ConcatCopy(int nSrc1Len, const TSrc1* pszSrc1, int nSrc2Len, const TSrc2* pszSrc2)
    {
        Buffer::ConcatCopy(m_pchData, nSrc1Len, pszSrc1, nSrc2Len, pszSrc2);
    }
    template <typename TSrc>
    void ConcatInPlace(int nSrcLen, const TSrc* pszSrc)
    {
        Buffer::ConcatInPlace(m_pchData, nSrcLen, pszSrc);
    }
    void CopyBeforeWrite() { Buffer::CopyBeforeWrite(m_pchData); }
    void AllocBeforeWrite(int nLen) { Buffer::AllocBeforeWrite(m_pchData, nLen); }
    void AssignCopy(int nSrcLen, LPCWSTR pszSrc) { Buffer::AssignCopy(m_pchData, nSrcLen, pszSrc); }
    void AssignCopy(int nSrcLen, const uint16_t* pszSrc) { AssignCopy(nSrcLen, UnitCast::AsChar16(pszSrc)); }
    void AssignCopy(int nSrcLen, LPCSTR pszSrc) { Buffer::AssignCopy(m_pchData, nSrcLen, pszSrc); }

private:
    void SetLengthAndTerminator(int nLen) { Buffer::SetLength(m_pchData, nLen); }
    void AppendFormatList(LPCWSTR pszFormat, va_list args);
    int FindText(LPCWSTR pszSub, int nSubLen, int nStart) const;
    int FindOneOfSet(LPCWSTR pszSet, int nSetLen) const;
    void TrimLeftSet(LPCWSTR pszSet, int nSetLen);
    void TrimRightSet(LPCWSTR pszSet, int nSetLen);
    int ReplaceText(LPCWSTR pszOld, LPCWSTR pszNew);
    static CAtlString Concat(int nLen1, LPCWSTR psz1, int nLen2, LPCWSTR psz2);

    LPWSTR m_pchData;
};

static_assert(sizeof(CAtlString) == sizeof(void*), "strings are relocated bitwise");

// Comparison operators: string against string literally, string against a
// unit pointer through collation, always evaluated as the string against the
// pointer (sign reversed when the pointer stands first).
#define VANTRICA_ATLSTRING_COMPARE_OPS(op, test)                                                                       \
    inline bool operator op(const CAtlString& s1, const CAtlString& s2)                                                \
    {                                                                                                                  \
        return s1.Compare(s2) test;                                                                                    \
    }                                                                                                                  \
    inline bool operator op(const CAtlString& s1, LPCWSTR s2)                                                          \
    {                                                                                                                  \
        return s1.Compare(s2) test;                                                                                    \
    }                                                                                                                  \
    inline bool operator op(LPCWSTR s1, const CAtlString& s2)                                                          \
    {                                                                                                                  \
        return -s2.Compare(s1) test;                                                                                   \
    }                                                                                                                  \
    inline bool operator op(const CAtlString& s1, const uint16_t* s2)                                                  \
    {                                                                                                                  \
        return s1.Compare(s2) test;                                                                                    \
    }                                                                                                                  \
    inline bool operator op(const uint16_t* s1, const CAtlString& s2)                                                  \
    {                                                                                                                  \
        return -s2.Compare(s1) test;                                                                                   \
    }

VANTRICA_ATLSTRING_COMPARE_OPS(==, == 0)
VANTRICA_ATLSTRING_COMPARE_OPS(!=, != 0)
VANTRICA_ATLSTRING_COMPARE_OPS(<, < 0)
VANTRICA_ATLSTRING_COMPARE_OPS(>, > 0)
VANTRICA_ATLSTRING_COMPARE_OPS(<=, < 1)
VANTRICA_ATLSTRING_COMPARE_OPS(>=, >= 0)
#undef VANTRICA_ATLSTRING_COMPARE_OPS

// Support for the collection templates, written once for both string
// classes (CAtlStringA need only be complete where they are used).
template <typename TString>
concept AtlStringClass = std::is_same_v<TString, CAtlString> || std::is_same_v<TString, CAtlStringA>;

template <AtlStringClass TString>
void ConstructElements(TString* pElements, INT_PTR nCount)
{
    std::uninitialized_default_construct_n(pElements, std::max<INT_PTR>(nCount, 0));
}

template <AtlStringClass TString>
void DestructElements(TString* pElements, INT_PTR nCount)
{
    std::destroy_n(pElements, std::max<INT_PTR>(nCount, 0));
}

template <AtlStringClass TString>
void CopyElements(TString* pDest, const TString* pSrc, INT_PTR nCount)
{
    std::copy_n(pSrc, std::max<INT_PTR>(nCount, 0), pDest);
}

void ConstructElement(CAtlString* pNewData);
