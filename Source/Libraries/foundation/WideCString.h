// C-library operations on zero-terminated UTF-16 unit arrays (the "uca"
// family) and their Windows-style "lstr" names. Every function exists for
// both 16-bit unit types of the engine's code (char16_t and uint16_t), with
// one behaviour. The C library's own wide functions are never used on engine
// text: its wchar_t is 32 bits here. "WCA32" text is that 32-bit wide text,
// one UTF-32 code point per element.
#pragma once

#include "foundation/WinTypes.h"

#include <cstdarg>
#include <cstdio>

static_assert(sizeof(wchar_t) == 4, "32-bit wide text is UTF-32 in wchar_t");

// ---- Length, copy and character tests ------------------------------------

size_t ucalen(const char16_t* p);
size_t ucalen(const uint16_t* p);
int lstrlen(const char16_t* p);
int lstrlen(const uint16_t* p);

char16_t* ucacpy(char16_t* dst, const char16_t* src);
uint16_t* ucacpy(uint16_t* dst, const uint16_t* src);
// Copies exactly n units (no zero test) and a terminator after them.
char16_t* ucancpy(char16_t* dst, const char16_t* src, size_t n);
uint16_t* ucancpy(uint16_t* dst, const uint16_t* src, size_t n);

char16_t* lstrcpy(char16_t* dst, const char16_t* src);
uint16_t* lstrcpy(uint16_t* dst, const uint16_t* src);
// Copies at most n - 1 units and always a terminator (n is the room at dst);
// nothing is written when n is 0 or less.
char16_t* lstrcpyn(char16_t* dst, const char16_t* src, int n);
uint16_t* lstrcpyn(uint16_t* dst, const uint16_t* src, int n);
char16_t* lstrcat(char16_t* dst, const char16_t* src);
uint16_t* lstrcat(uint16_t* dst, const uint16_t* src);

char16_t* ucareverse(char16_t* p);
uint16_t* ucareverse(uint16_t* p);
bool isucdigit(uint32_t u); // "0" to "9" only

// ---- Comparison by Unicode collation -------------------------------------
// Case-sensitive forms ignore differences of composition and character
// width; the "i" forms also ignore case. Results: negative, 0 or positive;
// 0 also when the collation cannot be made. The n forms compare exactly n
// units of each text.

int ucacmp(const char16_t* a, const char16_t* b);
int ucacmp(const uint16_t* a, const uint16_t* b);
int ucacoll(const char16_t* a, const char16_t* b);
int ucacoll(const uint16_t* a, const uint16_t* b);
int ucaicmp(const char16_t* a, const char16_t* b);
int ucaicmp(const uint16_t* a, const uint16_t* b);
int ucaicoll(const char16_t* a, const char16_t* b);
int ucaicoll(const uint16_t* a, const uint16_t* b);
int ucancmp(const char16_t* a, const char16_t* b, size_t n);
int ucancmp(const uint16_t* a, const uint16_t* b, size_t n);
int ucancoll(const char16_t* a, const char16_t* b, size_t n);
int ucancoll(const uint16_t* a, const uint16_t* b, size_t n);
int ucanicmp(const char16_t* a, const char16_t* b, size_t n);
int ucanicmp(const uint16_t* a, const uint16_t* b, size_t n);
int ucanicoll(const char16_t* a, const char16_t* b, size_t n);
int ucanicoll(const uint16_t* a, const uint16_t* b, size_t n);

// ---- Search and numbers ---------------------------------------------------

// The first literal occurrence of sub in text, or null; a null or empty sub
// gives text itself.
const char16_t* ucastr(const char16_t* text, const char16_t* sub);
char16_t* ucastr(char16_t* text, const char16_t* sub);
const uint16_t* ucastr(const uint16_t* text, const uint16_t* sub);
uint16_t* ucastr(uint16_t* text, const uint16_t* sub);

// Optional white space and sign, then decimal digits; 0 when there is no
// number. Values beyond the 32-bit range saturate. Never locale-dependent.
int ucatoi(const char16_t* p);
int ucatoi(const uint16_t* p);
// Optional white space, then a decimal real number with "." as the decimal
// point; 0 when there is none.
double ucatof(const char16_t* p);
double ucatof(const uint16_t* p);
// Radix 10, 16 or 8 ("%d", "%x", "%o") into buffer (room for 12 units);
// null for any other radix.
char16_t* itouca(int value, char16_t* buffer, int radix);
uint16_t* itouca(int value, uint16_t* buffer, int radix);

// ---- 8-bit and 32-bit text ------------------------------------------------
// 8-bit text is widened byte for unit (ISO-8859-1); narrowing turns units of
// 256 and above into "?". Arrays returned by the make functions are made
// with new[] and freed by the caller with delete[] (freeWCA32Str for WCA32).

char16_t makeUCHFromCH(char c);
void CAtoUCA(const char* src, char16_t* dst, int n);
void CAtoUCA(const char* src, uint16_t* dst, int n);
void UCAtoCA(const char16_t* src, char* dst, int n);
void UCAtoCA(const uint16_t* src, char* dst, int n);
char16_t* makeUCAFromCA(const char* src);
char* makeCAFromUCA(const char16_t* src);
char* makeCAFromUCA(const uint16_t* src);

// Conversion status of the UTF-16 / UTF-32 conversions.
enum eConversionResult {
    eConversionOK = 0,
    eSourceExhausted = 1, // the source ended inside a character
    eTargetExhausted = 2, // no room for the next character
    eSourceIllegal = 3,   // unpaired surrogate or a value beyond U+10FFFF
};

// New zero-terminated arrays; a conversion that stops at an illegal source
// character is terminated where it stopped. Null for a null source.
wchar_t* makeWCA32FromUCA(const char16_t* src);
wchar_t* makeWCA32FromUCA(const uint16_t* src);
char16_t* makeUCAFromWCA32(const wchar_t* src);
// Convert n units (n elements) into room for n elements (n units); no
// terminator. Returns the status, or n itself when n is 0 or less.
int UCAtoWCA32(const char16_t* src, wchar_t* dst, int n);
int UCAtoWCA32(const uint16_t* src, wchar_t* dst, int n);
int WCA32toUCA(const wchar_t* src, char16_t* dst, int n);
int WCA32toUCA(const wchar_t* src, uint16_t* dst, int n);
void freeWCA32Str(wchar_t* p);

// ---- Formatting ---------------------------------------------------------------
// printf-style formatting with the engine's wide formatter: "%S" takes a
// unit pointer and "%s" an 8-bit text (the format is not rewritten); numbers
// never depend on the C locale. Each returns -1, touching nothing, when the
// format is null.

// Writes the result to the stream as raw 16-bit units in host byte order (no
// byte-order mark); returns the number of units written.
int vfucaprintf(FILE* file, const char16_t* format, va_list arguments);
int vfucaprintf(FILE* file, const uint16_t* format, va_list arguments);
int fucaprintf(FILE* file, const char16_t* format, ...);
int fucaprintf(FILE* file, const uint16_t* format, ...);
int vucaprintf(const char16_t* format, va_list arguments);
int vucaprintf(const uint16_t* format, va_list arguments);
int ucaprintf(const char16_t* format, ...);
int ucaprintf(const uint16_t* format, ...);
// Copies the result and a terminator; returns its length.
int vsucaprintf(char16_t* buffer, const char16_t* format, va_list arguments);
int vsucaprintf(uint16_t* buffer, const uint16_t* format, va_list arguments);
int sucaprintf(char16_t* buffer, const char16_t* format, ...);
int sucaprintf(uint16_t* buffer, const uint16_t* format, ...);
// A result shorter than size is copied with a terminator and its length is
// returned; a longer one is cut to size - 1 units and a terminator, and size
// is returned. A size of 0 writes nothing.
int vsnucaprintf(char16_t* buffer, size_t size, const char16_t* format, va_list arguments);
int vsnucaprintf(uint16_t* buffer, size_t size, const uint16_t* format, va_list arguments);
int snucaprintf(char16_t* buffer, size_t size, const char16_t* format, ...);
int snucaprintf(uint16_t* buffer, size_t size, const uint16_t* format, ...);

// ---- Scanning ---------------------------------------------------------------
// scanf-style reading of a unit array with the C conversions (d i u o x X f e
// g a c s [ n %, with *, widths and the hh h l ll j z t L modifiers). Numbers
// are read in the "C" form under any locale. "%s", "%c" and "%[...]" store
// 8-bit text, one byte per unit ("?" for units of 256 and above); "%S",
// "%ls", "%C", "%lc" and "%l[...]" store UTF-16 units. Returns the number of assigned fields, or -1 when the text ended
// before the first conversion.

int vsucascanf(const char16_t* text, const char16_t* format, va_list arguments);
int vsucascanf(const uint16_t* text, const uint16_t* format, va_list arguments);
int sucascanf(const char16_t* text, const char16_t* format, ...);
int sucascanf(const uint16_t* text, const uint16_t* format, ...);

// ---- Pascal strings ---------------------------------------------------------
// A length byte followed by the bytes; texts longer than 255 are cut to 255.
int CToPStr(unsigned char* dst, const char* src);
int WideToPStr(unsigned char* dst, const char16_t* src);
int WideToPStr(unsigned char* dst, const uint16_t* src);
