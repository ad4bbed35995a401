// The engine's one UTF-16 <-> UTF-8 conversion. Callers differ only in what
// becomes of text that is not well-formed (an unpaired surrogate, a byte that
// is not UTF-8): file paths must never turn into a different, existing name,
// the code-page functions keep the "?" and the failure their callers expect.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Utf8Text {

enum eInvalidText {
    eInvalidFails,           // the whole conversion fails
    eInvalidBecomesFFFD,     // each bad unit or byte becomes U+FFFD
    eInvalidBecomesQuestion, // each bad unit or byte becomes "?"
    eInvalidIsSkipped,       // each bad unit or byte is left out
};

// Replaces out with the converted text; false (out unspecified) when the
// input is not well-formed and eInvalidFails was asked, or is too long. What
// counts as one bad sequence (and so as one substitute) is the Unicode
// standard's "maximal subpart", as in ICU and Python: a truncated or
// overlong sequence never swallows the well-formed character after it.
bool FromUtf16(const char16_t* units, size_t count, std::string& out, eInvalidText invalid);
bool ToUtf16(const char* bytes, size_t count, std::u16string& out, eInvalidText invalid);

// The widest results: a unit never needs more than three bytes (a pair's
// four bytes stand for two units, U+FFFD takes three), and a byte never more
// than one unit (a four-byte character takes two units, a bad byte at most
// one substitute).
constexpr size_t kMaxUtf8PerUnit = 3;
constexpr size_t kMaxUnitsPerUtf8Byte = 1;

// The same into the caller's buffer of room bytes (units), which need not be
// initialised; written is what the conversion wrote (no terminator). False
// also when the result does not fit: a room of the widest result always
// does. Saves filling and copying a string on the way for long texts.
bool FromUtf16(const char16_t* units, size_t count, char* out, size_t room, size_t& written, eInvalidText invalid);
bool ToUtf16(const char* bytes, size_t count, char16_t* out, size_t room, size_t& written, eInvalidText invalid);

// True when the bytes are well-formed UTF-8.
bool IsWellFormed(std::string_view bytes);

// The length of the well-formed character that starts the text (1 to 4), or
// 0 when its first bytes are no character. Reads no further than the first
// byte that cannot continue the character, so a zero-terminated text may be
// passed with count 4 however short it is.
size_t CharacterLength(const char* text, size_t count);

} // namespace Utf8Text
