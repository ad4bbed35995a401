// Mac Roman, the 8-bit encoding in which the narrow string's comparisons,
// set trims, replacements and formatting read its bytes. Every one of the 256
// bytes stands for exactly one BMP unit, so a decoded text has as many units
// as the bytes had, and an index into one is an index into the other.
#pragma once

#include <cstddef>
#include <string>

namespace MacRoman {

// The units of the bytes, one unit per byte.
std::u16string Decode(const char* pch, size_t nLength);

// The bytes of the units; a character Mac Roman cannot hold becomes "?"
// (a surrogate pair counts as one character).
std::string Encode(const char16_t* pch, size_t nLength);

char16_t DecodeByte(unsigned char b);

// The byte of one unit, "?" when Mac Roman has none.
char EncodeUnit(char16_t u);

// The 256 units of the byte values, in byte order.
const char16_t* Units();

} // namespace MacRoman
