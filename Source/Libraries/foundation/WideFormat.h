// The engine's printf-style formatter for UTF-16 formats. It never consults
// the C locale: numbers always use "." and no digit grouping, whatever LANG
// or setlocale say, so formatted text that ends up in files reads back the
// same everywhere.
//
// The format language is the platform's: the usual flags (- + space # 0),
// width and precision (digits or *), length modifiers (hh h l ll q L j z t)
// and conversions d i u o x X c C s S p f F e E g G a A @ %, where
//   %s  takes an 8-bit text, widened byte by byte (0xE9 becomes U+00E9),
//   %S  takes a zero-terminated UTF-16 unit pointer,
//   %c  takes one 8-bit character (widened), %C one UTF-16 unit,
//   %@  takes a Core Foundation-style value and prints its description
//       (a string prints itself),
//   %p  prints "0x" and the address in lower-case hexadecimal.
// A null text pointer prints "(null)". A directive the language does not
// know, including %n, is copied to the result as it stands.
#pragma once

#include "foundation/WinTypes.h"

#include <cstdarg>
#include <string>

// Appends the formatted text to result. Returns false, leaving result
// unchanged, when the format is null.
bool AppendWideFormatV(std::u16string& result, LPCWSTR pszFormat, va_list args);
bool AppendWideFormat(std::u16string& result, LPCWSTR pszFormat, ...);
// The same with the 8-bit text of %s and %c read through byteUnits, the 256
// units that the byte values stand for (null: byte for unit). The narrow
// string formats this way with the units of Mac Roman.
bool AppendWideFormatV(std::u16string& result, LPCWSTR pszFormat, va_list args, const char16_t* byteUnits);
