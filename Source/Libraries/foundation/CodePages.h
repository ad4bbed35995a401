// The two Win32 code-page calls, over ICU converters. A code page number that
// has no converter here (code page 0, the "ANSI" page, among them) means
// UTF-8. Neither call writes a terminator, reads its flags or sets the
// last-error value.
#pragma once

#include "foundation/WinTypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// Bytes in the code page to UTF-16 units. nSrcLength -1 measures up to the
// zero byte (not converted). With nDestSize 0 the result is the number of
// units needed; otherwise at most nDestSize units are stored and their number
// returned. Null or empty input, and bytes not valid in the code page, give 0.
int MultiByteToWideChar(UINT nCodePage, DWORD dwFlags, LPCSTR pSrc, int nSrcLength, LPWSTR pDest, int nDestSize);

// UTF-16 units to bytes in the code page, "?" for every character the code
// page cannot hold. Only whole characters are stored. When both pDefaultChar
// and pUsedDefaultChar are given, FALSE is stored through the latter.
int WideCharToMultiByte(UINT nCodePage, DWORD dwFlags, LPCWSTR pSrc, int nSrcLength, LPSTR pDest, int nDestSize,
                        LPCSTR pDefaultChar, BOOL* pUsedDefaultChar);

// The ICU converter name that a code page number maps to; UTF-8 for numbers
// without one.
const char* CodePageConverterName(UINT nCodePage);
