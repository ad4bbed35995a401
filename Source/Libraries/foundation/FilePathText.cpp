/*
 * Converts file-system path text between the engine's UTF-16 units and UTF-8 bytes by handing it
 * to Utf8Text with ill-formed input replaced by U+FFFD. The pointer, string and path overloads all
 * funnel into the counted UTF-16 form, and FromUtf8 is the reverse direction. A conversion that
 * Utf8Text reports as failed yields an empty string rather than a partial one.
 */
#include "foundation/FilePathText.h"

#include "Base/Utf8Text.h"
#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

namespace FilePathText {

std::string ToUtf8(const char16_t* units, size_t count)
{
    std::string out;
    if (!Utf8Text::FromUtf16(units, count, out, Utf8Text::eInvalidBecomesFFFD))
        return {};
    return out;
}

std::string ToUtf8(const char16_t* zeroTerminated)
{
    // A null pointer gives an empty string instead of being measured.
    if (!zeroTerminated)
        return {};
    return ToUtf8(zeroTerminated, std::char_traits<char16_t>::length(zeroTerminated));
}

std::string ToUtf8(const CAtlString& text)
{
    // Converting the ATL length to size_t is fine because a string's length is never negative.
    return ToUtf8(text.GetString(), static_cast<size_t>(text.GetLength()));
}

std::string ToUtf8(const COrvelFilePath& path)
{
    return ToUtf8(path.GetFilePathString());
}

std::u16string ToU16(const CAtlString& text)
{
    return std::u16string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

std::u16string FromUtf8(std::string_view bytes)
{
    std::u16string out;
    if (!Utf8Text::ToUtf16(bytes.data(), bytes.size(), out, Utf8Text::eInvalidBecomesFFFD))
        return {};
    return out;
}

bool IsUtf8(std::string_view bytes)
{
    return Utf8Text::IsWellFormed(bytes);
}

} // namespace FilePathText
