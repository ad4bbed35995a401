// Text conversions of the messaging library. Wide text is UTF-16 (char16_t)
// throughout. Each converter sets *out to null first, allocates its result
// with array new (the caller frees it with array delete) and terminates it.
// The UTF conversions are strict: they stop at an unpaired surrogate or an
// ill-formed sequence and keep what came before.
//
// The engine has its own UTF-8 routine in the platform layer; this library
// keeps a conversion of its own on purpose, because it stands alone and links
// nothing of the engine (the board's service protocol is all it knows).
#pragma once

#include <cstddef>
#include <cstdint>

void MultiByteToUnicode(const char* text, char16_t** out);
void UTF8ToUnicode(const char* text, char16_t** out);
void UnicodeToMultiByte(const char16_t* text, char** out);
void UnicodeToUTF8(const char16_t* text, char** out);

// Length-bounded form used by the wire decoder: converts exactly `length`
// bytes (no terminator needed).
void UTF8ToUnicodeN(const char* text, size_t length, char16_t** out);

size_t StringLenW(const char16_t* text);
char16_t* StringCopyUTF16(char16_t* dst, const char16_t* src);
char16_t* StringCopyW(char16_t* dst, const char16_t* src);
// Copies at most n - 1 units, then zeros up to n units (n >= 1).
char16_t* StringNCopyUTF16(char16_t* dst, const char16_t* src, uint32_t n);
char16_t* StringNCopyW(char16_t* dst, const char16_t* src, uint32_t n);
