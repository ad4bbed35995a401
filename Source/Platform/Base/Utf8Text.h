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
};

// Replaces out with the converted text; false (out unspecified) when the
// input is not well-formed and eInvalidFails was asked, or is too long.
bool FromUtf16(const char16_t* units, size_t count, std::string& out, eInvalidText invalid);
bool ToUtf16(const char* bytes, size_t count, std::u16string& out, eInvalidText invalid);

// True when the bytes are well-formed UTF-8.
bool IsWellFormed(std::string_view bytes);

// The length of the well-formed character that starts the text (1 to 4), or
// 0 when its first bytes are no character. Reads no further than the first
// byte that cannot continue the character, so a zero-terminated text may be
// passed with count 4 however short it is.
size_t CharacterLength(const char* text, size_t count);

} // namespace Utf8Text
