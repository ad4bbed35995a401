// Base64 (RFC 4648 alphabet, "=" padding, no line breaks) for binary data
// kept inside XML attributes ("data:;base64,...") and files embedded in XML.
#pragma once

#include "foundation/WinTypes.h"

// Stores the needed length 4 * ((length + 2) / 3) in *needed (when given);
// returns 0 without writing when capacity is smaller, else writes the text
// (no terminator) and returns 1.
int encode64(const BYTE* bytes, DWORD length, char* text, DWORD capacity, DWORD* needed);

// Decodes length / 4 groups of four characters. A leading "+ " is skipped.
// Blanks, line breaks and other characters outside the alphabet fail the
// call (0); what was decoded before stays in the output. On success returns
// 1 and stores the number of bytes in *count. The caller supplies room for
// 3 bytes per 4 characters.
int decode64(const char* text, DWORD length, BYTE* bytes, DWORD* count);

namespace Base64Detail {
// One group of four characters into out: the number of bytes (1 to 3), or
// -1 for a character the group may not hold there.
int DecodeGroup(const char* group, BYTE* out);
// Skips a leading "+ " and gives the number of whole groups after it.
DWORD SkipPrefix(const char*& text, DWORD length);
} // namespace Base64Detail
