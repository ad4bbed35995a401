// The Windows, ATL and OLE text helpers the engine's code calls: ASCII
// conversions, the OLE and TCHAR conversion macros (all text here is
// UTF-16, so most return their argument), string comparison with the
// process's case rules or a Unicode collator, and a few small Win32 calls.
#pragma once

#include "foundation/Bstr.h"
#include "foundation/WinTypes.h"

#include <cstddef>

// Empties the output, then copies ASCII text (with its terminator) into it
// when it fits count units; non-ASCII text leaves it empty.
LPWSTR AtlA2WHelper(LPWSTR output, LPCSTR text, int count);
// Empties the output, then narrows count units (up to a terminator) with a
// terminator, the output holding count + 1 bytes; text that is not pure
// ASCII leaves it empty.
LPSTR AtlW2AHelper(LPSTR output, LPCWSTR units, int count);

// Text, OLE and wide characters are all UTF-16: these give their argument.
inline LPCWSTR T2COLE(LPCWSTR text)
{
    return text;
}
inline LPCWSTR OLE2CT(LPCWSTR text)
{
    return text;
}
inline LPWSTR T2OLE(LPWSTR text)
{
    return text;
}
inline LPWSTR OLE2T(LPWSTR text)
{
    return text;
}
inline LPWSTR W2OLE(LPWSTR text)
{
    return text;
}
inline LPWSTR OLE2W(LPWSTR text)
{
    return text;
}
inline LPCWSTR W2COLE(LPCWSTR text)
{
    return text;
}
inline LPCWSTR OLE2CW(LPCWSTR text)
{
    return text;
}
inline LPWSTR T2W(LPWSTR text)
{
    return text;
}
inline LPWSTR W2T(LPWSTR text)
{
    return text;
}
inline LPCWSTR T2CW(LPCWSTR text)
{
    return text;
}
inline LPCWSTR W2CT(LPCWSTR text)
{
    return text;
}

// A block of count units from malloc holding the ASCII text widened, with
// no length prefix and no terminator; null for non-ASCII text. The caller
// frees it with free(), never with SysFreeString.
LPWSTR A2WBSTR(LPCSTR text, int count);
LPWSTR A2WBSTR(LPCSTR text);
LPWSTR A2BSTR(LPCSTR text);
// Real BSTRs (SysAllocString) of UTF-16 text.
BSTR OLE2BSTR(LPCWSTR text);
BSTR T2BSTR(LPCWSTR text);
BSTR W2BSTR(LPCWSTR text);

size_t ocslen(LPCWSTR text);
LPWSTR ocscpy(LPWSTR destination, LPCWSTR source);
LPWSTR ocscat(LPWSTR destination, LPCWSTR source);

// Compares unit by unit after lower-casing each with the process's global
// C locale; the difference of the last two lower-cased units.
int lstrcmpi(LPCWSTR a, LPCWSTR b);

// Collator results of the Windows comparison.
constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;

// 0 when flags are not 0 or no collator can be made; otherwise 1, 2 or 3
// from a case-sensitive, composition-insensitive Unicode collator. A count
// of -1 (any negative count) means the text runs to its terminator.
int CompareStringW(DWORD locale, DWORD flags, LPCWSTR a, int countA, LPCWSTR b, int countB);
int CompareStringT(DWORD locale, DWORD flags, LPCWSTR a, int countA, LPCWSTR b, int countB);

// Codes of 0 and below are kept; others become 0x8007xxxx.
[[nodiscard]] constexpr HRESULT HRESULT_FROM_WIN32(DWORD code)
{
    return static_cast<HRESULT>(code) <= 0 ? static_cast<HRESULT>(code)
                                           : static_cast<HRESULT>((code & 0x0000FFFFu) | 0x80070000u);
}
[[nodiscard]] HRESULT GetLastErrorAsHRESULT();
void ZeroMemory(void* block, size_t size);
BOOL AtlIsValidAddress(const void* pointer, UINT size, BOOL writable = TRUE);
