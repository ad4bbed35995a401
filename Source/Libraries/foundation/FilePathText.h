// UTF-16 <-> UTF-8 for file-system paths. The file system sees every path as
// UTF-8 bytes; the engine keeps paths as UTF-16 units. Unpaired surrogates
// and bytes that are not UTF-8 become U+FFFD rather than "?" or nothing, so a
// name never silently turns into a different, existing one.
#pragma once

#include "foundation/WinTypes.h"

#include <string>
#include <string_view>

class CAtlString;
class COrvelFilePath;

namespace FilePathText {

std::string ToUtf8(const char16_t* units, size_t count);
std::string ToUtf8(const char16_t* zeroTerminated);
inline std::string ToUtf8(std::u16string_view units)
{
    return ToUtf8(units.data(), units.size());
}
// The string's own length counts, so a unit of zero inside stays.
std::string ToUtf8(const CAtlString& text);
// The path as the file system takes it.
std::string ToUtf8(const COrvelFilePath& path);
std::u16string FromUtf8(std::string_view bytes);
// The string's units as they stand, for comparing and for the standard
// library's algorithms.
std::u16string ToU16(const CAtlString& text);
// True when the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

} // namespace FilePathText
