#include "Base/XmlCharacters.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <limits>

namespace {

// The characters of XML 1.0 (fifth edition) that may start a name.
bool IsNameStart(char32_t c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// The characters that may follow the first one.
bool IsNameCharacter(char32_t c)
{
    return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Calls accept with each character of the text and its position; false as
// soon as a byte is no UTF-8 or accept refuses.
template <typename TAccept>
bool EveryCharacter(std::string_view utf8, TAccept accept)
{
    if (utf8.size() > size_t(std::numeric_limits<int32_t>::max()))
        return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0 || !accept(static_cast<char32_t>(c), start))
            return false;
    }
    return true;
}

} // namespace

bool IsXmlText(std::string_view utf8)
{
    return EveryCharacter(utf8, [](char32_t c, int32_t) { return IsXmlCharacter(c); });
}

bool IsXmlName(std::string_view utf8)
{
    return !utf8.empty() &&
           EveryCharacter(utf8, [](char32_t c, int32_t at) { return at == 0 ? IsNameStart(c) : IsNameCharacter(c); });
}
