/*
 * Tests the conversions between UTF-16 and UTF-8 or multibyte text, and the UTF-16 length and copy
 * helpers. ToUtf8 and FromUtf8 take ownership of the converter's output and turn a null result
 * into the text "<null>", so a failed conversion shows up as a plain mismatch. The cases cover
 * null input, a character outside the basic plane, ill-formed input of both kinds and the bounds
 * of the copy helpers.
 */
#include "SocketLib/TextConversion.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {
std::string ToUtf8(const char16_t* text)
{
    char* out = nullptr;
    UnicodeToUTF8(text, &out);
    std::unique_ptr<char[]> owner(out);
    return out ? std::string(out) : std::string("<null>");
}

std::u16string FromUtf8(const char* text)
{
    char16_t* out = nullptr;
    UTF8ToUnicode(text, &out);
    std::unique_ptr<char16_t[]> owner(out);
    return out ? std::u16string(out) : std::u16string(u"<null>");
}
} // namespace

TEST(TextConversionTest, NullInputGivesNull)
{
    // The output starts as a non-null value, so the check proves the function writes null rather
    // than leaving the pointer alone.
    char* narrow = reinterpret_cast<char*>(1);
    UnicodeToUTF8(nullptr, &narrow);
    EXPECT_EQ(narrow, nullptr);
    char16_t* wide = reinterpret_cast<char16_t*>(1);
    UTF8ToUnicode(nullptr, &wide);
    EXPECT_EQ(wide, nullptr);
    MultiByteToUnicode(nullptr, &wide);
    EXPECT_EQ(wide, nullptr);
}

TEST(TextConversionTest, CharacterOutsideTheBasicPlaneRoundTrips)
{
    const char16_t smile[] = u"a\U0001F600b";
    // The emoji takes a surrogate pair, so 'a', two units and 'b' give 4 units.
    ASSERT_EQ(StringLenW(smile), 4u);
    // The literal is split because "\x80b" would read 'b' as part of the hex escape.
    EXPECT_EQ(ToUtf8(smile), "a\xF0\x9F\x98\x80"
                             "b");
    EXPECT_EQ(FromUtf8("a\xF0\x9F\x98\x80"
                       "b"),
              std::u16string(smile));
}

TEST(TextConversionTest, UnpairedSurrogateEndsTheConversion)
{
    // 0xD800 is followed by 'c' instead of a low surrogate, so only the units before it are
    // converted.
    const char16_t lone[] = {u'a', u'b', 0xD800, u'c', 0};
    EXPECT_EQ(ToUtf8(lone), "ab");
    const char16_t loneLow[] = {u'x', 0xDC00, u'y', 0};
    EXPECT_EQ(ToUtf8(loneLow), "x");
}

TEST(TextConversionTest, IllFormedUtf8EndsTheConversion)
{
    struct Case
    {
        const char* input;
        std::u16string expected;
    } cases[] = {
        {"ab\xC0\xAF"
         "cd",
         u"ab"}, // overlong
        {"ab\xED\xA0\x80"
         "cd",
         u"ab"},               // encoded surrogate
        {"ab\xE2\x82", u"ab"}, // cut off
        {"ab\xF4\x90\x80\x80"
         "c",
         u"ab"}, // beyond U+10FFFF
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
    };
    // Each ill-formed case keeps only the units before the bad sequence; the last case shows that
    // well-formed two-byte sequences convert in full.
    for (const Case& c : cases)
        EXPECT_EQ(FromUtf8(c.input), c.expected) << c.input;
}

TEST(TextConversionTest, NCopyKeepsAtMostNMinusOneUnitsAndTerminates)
{
    char16_t buffer[6];
    for (char16_t& unit : buffer)
        unit = u'#';
    // With n = 4, three units and a terminator at index 3 are written, and index 4 keeps its '#',
    // so nothing is written past n.
    StringNCopyW(buffer, u"abcdefgh", 4);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(buffer[4], u'#');

    // Index 4 is zero as well, so the units after the copied text up to n are cleared rather than
    // left as '#'.
    StringNCopyW(buffer, u"ab", 5);
    EXPECT_EQ(std::u16string(buffer), u"ab");
    EXPECT_EQ(buffer[4], 0);
}

TEST(TextConversionTest, LengthAndCopy)
{
    EXPECT_EQ(StringLenW(nullptr), 0u);
    EXPECT_EQ(StringLenW(u"hello"), 5u);
    char16_t buffer[8];
    StringCopyW(buffer, u"hi");
    EXPECT_EQ(std::u16string(buffer), u"hi");
}

TEST(TextConversionTest, MultiByteUsesTheCLocaleForAscii)
{
    char16_t* wide = nullptr;
    MultiByteToUnicode("plain", &wide);
    std::unique_ptr<char16_t[]> owner(wide);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), u"plain");
}
