// Windows-style date and time formatting from a picture string such as
// "MMM d": runs of one repeated letter stand for fields, every other
// character is copied. Formatting goes through ICU's date formatter; the
// strftime form is kept for systems without one. Neither writes a
// terminator.
#pragma once

#include "foundation/VariantTime.h"
#include "foundation/WinTypes.h"

#include <string>

// Locale arguments: the system's neutral locale, or the user's (LC_ALL,
// LC_TIME, LANG); any other value uses the neutral one too.
constexpr DWORD kDateFormatSystemLocale = 0;
constexpr DWORD kDateFormatUserLocale = 1;

// The flags are not used: the picture (or the default "MMM d", "h:mm a")
// decides the output. A null time means now. With an output size below 1
// the result is the length of the text and nothing is written; otherwise
// the first min(size, length) units are written and the result is the size.
int GetDateFormat(DWORD locale, DWORD flags, const _SYSTEMTIME* time, LPCWSTR picture, LPWSTR output, int size);
int GetTimeFormat(DWORD locale, DWORD flags, const _SYSTEMTIME* time, LPCWSTR picture, LPWSTR output, int size);

// Formats through ICU in a named locale ("de_DE"); an empty name is the
// user's locale. A null time means now.
std::u16string FormatDateTimeInLocale(const std::string& localeName, const _SYSTEMTIME* time, LPCWSTR picture,
                                      bool isTime);

// The formatter form: the picture's "tt" and "t" become "a", the rest is a
// date pattern as it stands.
int _GetDateTimeFormat_10_3(DWORD locale, DWORD flags, const _SYSTEMTIME* time, LPCWSTR picture, LPWSTR output,
                            int size, bool isTime);
std::u16string _ConvertFormatString_10_3(const std::u16string& picture);

// The strftime form: the picture becomes a strftime format (so "MMM d" is
// "%b %e"), formatted in the C library's current locale. The result is the
// text's length when it fits the output, else the output size.
int _GetDateTimeFormat_10_2(DWORD locale, DWORD flags, const _SYSTEMTIME* time, LPCWSTR picture, LPWSTR output,
                            int size, bool isTime);
std::string _ConvertFormatString_10_2(const std::u16string& picture);
