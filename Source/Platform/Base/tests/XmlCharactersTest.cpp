// The characters and names XML 1.0 allows, at the edges of their ranges.
#include "Base/XmlCharacters.h"

#include <gtest/gtest.h>

#include <string>

// Each range is tested on both sides of its edge: 0x8 is refused and 0x9 allowed, 0xD7FF allowed
// and 0xD800 refused, 0xFFFD allowed and 0xFFFE refused, 0x10FFFF allowed and 0x110000 refused.
TEST(XmlCharacters, CharactersAtTheEdgesOfTheRanges)
{
    struct Case
    {
        char32_t c;
        bool allowed;
    };
    const Case cases[] = {
        {0x0, false},    {0x8, false},     {0x9, true},       {0xA, true},    {0xB, false},    {0xC, false},
        {0xD, true},     {0xE, false},     {0x1F, false},     {0x20, true},   {0x7F, true},    {0xD7FF, true},
        {0xD800, false}, {0xDFFF, false},  {0xE000, true},    {0xFFFD, true}, {0xFFFE, false}, {0xFFFF, false},
        {0x10000, true}, {0x10FFFF, true}, {0x110000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsXmlCharacter(c.c), c.allowed) << std::hex << static_cast<uint32_t>(c.c);
}

TEST(XmlCharacters, TextIsUtf8OfXmlCharacters)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool allowed;
    };
    // IsXmlText must decode the UTF-8 and also check each character. Malformed sequences fail
    // (lone bytes, overlong forms, encoded surrogates), as do well-formed characters outside the
    // allowed set. The zero byte counts because the std::string carries all three bytes.
    const Case cases[] = {
        {"empty", "", true},
        {"tab, line ends", "a\tb\r\nc", true},
        {"accents and emoji", "caf\xC3\xA9 \xF0\x9F\x98\x80", true},
        {"U+FFFD", "\xEF\xBF\xBD", true},
        {"a control character", "a\x0E", false},
        {"a zero byte", std::string("a\0b", 3), false},
        {"U+FFFE", "\xEF\xBF\xBE", false},
        {"U+FFFF", "\xEF\xBF\xBF", false},
        {"an encoded surrogate", "\xED\xA0\x80", false},
        {"a lone lead byte", "a\xC3", false},
        {"a lone continuation byte", "\x80", false},
        {"an overlong blank", "\xC0\xA0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsXmlText(c.text), c.allowed) << c.name;
}

TEST(XmlCharacters, NamesStartAndGoOnWithTheirOwnCharacters)
{
    struct Case
    {
        const char* name;
        bool allowed;
    };
    // A name's first character excludes digits, '-', '.' and the middle dot, which are allowed
    // after it; an empty name fails, and so does a truncated trailing sequence.
    const Case cases[] = {
        {"dict", true},
        {"_a", true},
        {"ns:key", true},
        {"a-b.c9", true},
        {"\xC3\xA9t\xC3\xA9", true}, // été
        {"a\xC2\xB7"
         "b",
         true}, // a middle dot inside
        {"\xE6\xBC\xA2\xE5\xAD\x97", true},
        {"", false},
        {"9a", false},
        {"-a", false},
        {".a", false},
        {"\xC2\xB7"
         "a",
         false}, // a middle dot first
        {"a b", false},
        {"a\xC2\xA0"
         "b",
         false}, // a no-break space
        {"a\xC3\x97"
         "b",
         false}, // a multiplication sign
        {"a\xEF\xBF\xBE", false},
        {"a\xC3", false},
    };
    // On failure the name is printed as its raw bytes.
    for (const Case& c : cases)
        EXPECT_EQ(IsXmlName(c.name), c.allowed) << c.name;
}
