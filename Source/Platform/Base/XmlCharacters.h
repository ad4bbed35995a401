// Which characters and names an XML 1.0 document can hold at all: the one
// rule by which our writers decide what they cannot write and our readers
// refuse what those writers could not write back, so that a file read and
// saved again keeps its text.
#pragma once

#include <string_view>

// XML 1.0's Char: tab, line feed, carriage return and everything from the
// blank up, except the surrogates, U+FFFE and U+FFFF. A document cannot
// carry the others either as they stand or as character references.
constexpr bool IsXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Whether the bytes are well-formed UTF-8 whose every character is one XML
// 1.0 can carry.
bool IsXmlText(std::string_view utf8);

// Whether the UTF-8 text is an XML 1.0 Name (of an element or attribute):
// a letter, "_" or ":" and so on first, then name characters.
bool IsXmlName(std::string_view utf8);
