/*
 * Tests the UTF-16 C-string helpers: length, copy, concatenation, reversal, comparison with and
 * without collation, search, number parsing and formatting, and conversions to 8-bit, UTF-32 and
 * length-prefixed strings. Many helpers are called with both char16_t and uint16_t arrays, which
 * reaches both overloads. Copies into prefilled buffers show exactly which units a helper writes
 * and whether it adds a terminator. Made arrays are released by type: delete[] or array unique_ptr
 * for UTF-16 and 8-bit results, and freeWCA32Str for UTF-32 ones.
 */
#include "foundation/WideCString.h"

#include "TestSupport/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

namespace {

// Reads a uint16_t array up to its zero unit, so results written into uint16_t buffers can be
// compared with u"" literals.
std::u16string U16(const uint16_t* p)
{
    std::u16string s;
    for (; *p != 0; ++p)
        s.push_back(static_cast<char16_t>(*p));
    return s;
}

using WideCStringUnderDecimalComma = DecimalCommaLocaleTest;

} // namespace

TEST(WideCString, LengthAndCopies)
{
    EXPECT_EQ(ucalen(u"hello"), 5u);
    EXPECT_EQ(ucalen(u""), 0u);
    EXPECT_EQ(lstrlen(u"abc"), 3);
    const uint16_t units[] = {'a', 'b', 0};
    EXPECT_EQ(ucalen(units), 2u);
    EXPECT_EQ(lstrlen(units), 2);

    char16_t buffer[16];
    EXPECT_EQ(ucacpy(buffer, u"copy"), buffer);
    EXPECT_EQ(std::u16string(buffer), u"copy");

    // The fill leaves no zero unit, so getting "abc" proves ucancpy wrote a terminator at index 3
    // after its three units.
    std::fill(std::begin(buffer), std::end(buffer), u'x');
    ucancpy(buffer, u"abcdef", 3);
    EXPECT_EQ(std::u16string(buffer), u"abc");

    uint16_t wide[8];
    ucacpy(wide, units);
    EXPECT_EQ(U16(wide), u"ab");
}

TEST(WideCString, LstrcpyAlwaysTerminates)
{
    // The buffer holds "old" first, so copying "" must put a terminator at index 0.
    char16_t buffer[8] = {u'o', u'l', u'd', 0};
    EXPECT_EQ(lstrcpy(buffer, u""), buffer);
    EXPECT_EQ(std::u16string(buffer), u"");
    lstrcpy(buffer, u"new");
    EXPECT_EQ(std::u16string(buffer), u"new");
}

TEST(WideCString, LstrcpynStaysWithinTheGivenRoom)
{
    struct Case
    {
        const char16_t* src;
        int n;
        const char16_t* expected;
    };
    // n is the room including the terminator. "abcdef" with 4 gives three units plus a terminator,
    // and n of 1 leaves room only for the terminator.
    const Case cases[] = {
        {u"abcdef", 4, u"abc"}, {u"ab", 4, u"ab"}, {u"abc", 4, u"abc"}, {u"", 4, u""}, {u"abc", 1, u""},
    };
    for (const Case& c : cases) {
        char16_t buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), u'x');
        lstrcpyn(buffer, c.src, c.n);
        EXPECT_EQ(std::u16string(buffer), c.expected);
        // buffer[n] still holds the fill, so nothing is written at index n or beyond.
        EXPECT_EQ(buffer[c.n], u'x') << "wrote beyond n units";
    }
    char16_t untouched[2] = {u'x', u'x'};
    // With n of 0, not even a terminator is written.
    lstrcpyn(untouched, u"abc", 0);
    EXPECT_EQ(untouched[0], u'x');
}

TEST(WideCString, CatReverseDigits)
{
    char16_t buffer[16] = u"foo";
    EXPECT_EQ(lstrcat(buffer, u"bar"), buffer);
    EXPECT_EQ(std::u16string(buffer), u"foobar");
    // ucareverse works in place and returns its argument. An empty string stays empty.
    EXPECT_EQ(std::u16string(ucareverse(buffer)), u"raboof");
    char16_t empty[1] = {0};
    EXPECT_EQ(std::u16string(ucareverse(empty)), u"");

    for (char16_t u = u'0'; u <= u'9'; ++u)
        EXPECT_TRUE(isucdigit(u));
    EXPECT_FALSE(isucdigit(u'a'));
    EXPECT_FALSE(isucdigit(u'/'));
    // Only the ASCII digits 0 to 9 count; digits from other scripts do not.
    EXPECT_FALSE(isucdigit(u'\u0661')); // ARABIC-INDIC DIGIT ONE
    EXPECT_FALSE(isucdigit(u'\uFF11')); // FULLWIDTH DIGIT ONE
}

TEST(WideCString, CollationIgnoresCompositionAndWidth)
{
    // Precomposed é equals e plus a combining acute, and fullwidth A equals A. Case still
    // separates strings under ucacmp, but not under ucaicmp or ucaicoll.
    EXPECT_EQ(ucacmp(u"\u00E9", u"e\u0301"), 0);
    EXPECT_EQ(ucacmp(u"\uFF21BC", u"ABC"), 0);
    EXPECT_NE(ucacmp(u"ABC", u"abc"), 0);
    EXPECT_EQ(ucaicmp(u"ABC", u"abc"), 0);
    EXPECT_EQ(ucaicoll(u"ABC", u"abc"), 0);
    EXPECT_NE(ucaicmp(u"abc", u"ab\u00E7"), 0); // accents still count
    EXPECT_LT(ucacmp(u"apple", u"banana"), 0);
    EXPECT_GT(ucacoll(u"banana", u"apple"), 0);
    EXPECT_LT(ucaicmp(u"Apple", u"banana"), 0);
    EXPECT_EQ(ucacmp(u"", u""), 0);
    EXPECT_NE(ucacmp(u"a-b", u"ab"), 0); // punctuation is significant

    const uint16_t upper[] = {'A', 'B', 'C', 0};
    const uint16_t lower[] = {'a', 'b', 'c', 0};
    EXPECT_EQ(ucaicmp(upper, lower), 0);
    EXPECT_NE(ucacmp(upper, lower), 0);
}

TEST(WideCString, CountedCollation)
{
    // A count of 0 compares nothing, so the strings are equal. A count of 3 compares only "abc",
    // and a count of 4 reaches d against x.
    EXPECT_EQ(ucancmp(u"abc", u"xyz", 0), 0);
    EXPECT_EQ(ucancmp(u"abcdef", u"abcxyz", 3), 0);
    EXPECT_NE(ucancoll(u"abcdef", u"abcxyz", 4), 0);
    EXPECT_EQ(ucanicmp(u"ABCdef", u"abcXYZ", 3), 0);
    // Only the first two units, "en" and "EN", are compared; the differing "-" and "_" lie past
    // the count.
    EXPECT_EQ(ucanicoll(u"en-GB", u"EN_us", 2), 0);
    const uint16_t a[] = {'E', 'n', 0};
    const uint16_t b[] = {'e', 'N', 0};
    EXPECT_EQ(ucanicmp(a, b, 2), 0);
    EXPECT_NE(ucancmp(a, b, 2), 0);
}

TEST(WideCString, Search)
{
    const char16_t* text = u"one two three";
    // An empty or null needle returns the start of the text.
    EXPECT_EQ(ucastr(text, u""), text);
    EXPECT_EQ(ucastr(text, static_cast<const char16_t*>(nullptr)), text);
    EXPECT_EQ(ucastr(text, u"two"), text + 4);
    EXPECT_EQ(ucastr(text, u"four"), nullptr);
    EXPECT_EQ(ucastr(text, u"Two"), nullptr); // literal, case-sensitive
    // "e t" starts at index 2 of "one two three", spanning the space.
    EXPECT_EQ(ucastr(text, u"e t"), text + 2);
    char16_t writable[] = u"aab";
    // The non-const overload returns a writable pointer. In "aab" the match at index 0 fails on
    // its second unit, so the result is index 1.
    char16_t* found = ucastr(writable, u"ab");
    EXPECT_EQ(found, writable + 1);
    const uint16_t units[] = {'x', 'y', 'z', 0};
    const uint16_t sub[] = {'y', 0};
    EXPECT_EQ(ucastr(units, sub), units + 1);
}

TEST(WideCString, IntegerParsing)
{
    struct Case
    {
        const char16_t* text;
        int value;
    };
    // Works like atoi: skips leading whitespace including tab and newline, takes one sign directly
    // before the digits, and stops at the first non-digit, so "1.9" gives 1. "- 5" gives 0 because
    // a space follows the sign. Values beyond int clamp: eleven nines give 2147483647, their
    // negative gives INT_MIN, and "-2147483648" reaches INT_MIN exactly.
    const Case cases[] = {
        {u"  -42", -42},
        {u"42", 42},
        {u"+7", 7},
        {u"12abc", 12},
        {u"abc", 0},
        {u"", 0},
        {u"\t\n 5", 5},
        {u"- 5", 0},
        {u"99999999999", 2147483647},
        {u"-99999999999", -2147483647 - 1},
        {u"-2147483648", -2147483647 - 1},
        {u"1.9", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ucatoi(c.text), c.value) << std::u16string(c.text).size();
    const uint16_t units[] = {' ', '1', '7', 0};
    EXPECT_EQ(ucatoi(units), 17);
}

TEST_F(WideCStringUnderDecimalComma, RealParsingIgnoresTheLocale)
{
    struct Case
    {
        const char16_t* text;
        double value;
    };
    // "2,5" stops at the comma and gives 2.0 under the fixture's locale, so the comma is never
    // read as a decimal point. "--1" has two signs and gives 0. ".5" needs no leading digit, and
    // trailing "px" is ignored.
    const Case cases[] = {
        {u"3.25", 3.25}, {u"  -1.5e2", -150.0}, {u"+0.5", 0.5}, {u".5", 0.5},    {u"7", 7.0},
        {u"2,5", 2.0},   {u"abc", 0.0},         {u"", 0.0},     {u"1.5px", 1.5}, {u"--1", 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ucatof(c.text), c.value);
}

TEST(WideCString, IntegerFormatting)
{
    char16_t buffer[16];
    // Base 10 writes a minus sign. Bases 16 and 8 show negatives as 32-bit unsigned, so -1 becomes
    // ffffffff and 37777777777. Hex digits are lowercase. Base 2 gives nullptr.
    EXPECT_EQ(std::u16string(itouca(-123, buffer, 10)), u"-123");
    EXPECT_EQ(std::u16string(itouca(255, buffer, 16)), u"ff");
    EXPECT_EQ(std::u16string(itouca(8, buffer, 8)), u"10");
    EXPECT_EQ(std::u16string(itouca(-1, buffer, 16)), u"ffffffff");
    EXPECT_EQ(std::u16string(itouca(-1, buffer, 8)), u"37777777777");
    EXPECT_EQ(itouca(5, buffer, 2), nullptr);
    uint16_t units[16];
    EXPECT_EQ(U16(itouca(2147483647, units, 10)), u"2147483647");
}

TEST(WideCString, EightBitText)
{
    // The byte 0xE9 must become U+00E9 even where char is signed, so each byte is read as its
    // Latin-1 code point.
    EXPECT_EQ(makeUCHFromCH(static_cast<char>(0xE9)), u'\u00E9');

    char narrow[4] = {'x', 'x', 'x', 'x'};
    // Copies two units and puts a terminator at index 2, leaving index 3 alone. U+0100 does not
    // fit in 8 bits and becomes '?'. A count of 0 writes nothing.
    UCAtoCA(u"A\u0100", narrow, 2);
    EXPECT_EQ(narrow[0], 'A');
    EXPECT_EQ(narrow[1], '?');
    EXPECT_EQ(narrow[2], 0);
    EXPECT_EQ(narrow[3], 'x');
    UCAtoCA(u"Z", narrow, 0);
    EXPECT_EQ(narrow[0], 'A');

    char16_t wide[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
    // The room of 10 exceeds the source, yet the copy stops after its three units without a
    // terminator. A count of 1 copies one unit and leaves the earlier 'b'.
    CAtoUCA("ab\xE9", wide, 10);
    EXPECT_EQ(wide[0], u'a');
    EXPECT_EQ(wide[2], u'\u00E9');
    EXPECT_EQ(wide[3], u'x'); // no terminator
    CAtoUCA("cd", wide, 1);
    EXPECT_EQ(wide[0], u'c');
    EXPECT_EQ(wide[1], u'b');

    std::unique_ptr<char16_t[]> widened(makeUCAFromCA("caf\xE9"));
    EXPECT_EQ(std::u16string(widened.get()), u"caf\u00E9");
    // The euro sign has no 8-bit form and becomes '?'. Empty input gives nullptr rather than an
    // empty string.
    std::unique_ptr<char[]> narrowed(makeCAFromUCA(u"caf\u00E9 \u20AC"));
    EXPECT_EQ(std::string(narrowed.get()), "caf\xE9 ?");
    EXPECT_EQ(makeCAFromUCA(u""), nullptr);
    // A character beyond the Basic Multilingual Plane is two units, two "?".
    std::unique_ptr<char[]> astral(makeCAFromUCA(u"\U0001F600"));
    EXPECT_EQ(std::string(astral.get()), "??");
}

TEST(WideCString, Utf32RoundTripBeyondTheBasicPlane)
{
    const char16_t* text = u"a\u00E9\u4E2D\U0001F600z\U00010348";
    wchar_t* utf32 = makeWCA32FromUCA(text);
    ASSERT_NE(utf32, nullptr);
    const wchar_t expected[] = {L'a', 0xE9, 0x4E2D, 0x1F600, L'z', 0x10348, 0};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(static_cast<uint32_t>(utf32[i]), static_cast<uint32_t>(expected[i])) << i;

    char16_t* back = makeUCAFromWCA32(utf32);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::u16string(back), text);
    delete[] back;
    freeWCA32Str(utf32);
    // freeWCA32Str accepts a null pointer.
    freeWCA32Str(nullptr);

    const wchar_t onlyAstral[] = {0x1F600, 0x1F601, 0};
    // Each astral code point is split back into a surrogate pair.
    char16_t* pairs = makeUCAFromWCA32(onlyAstral);
    EXPECT_EQ(std::u16string(pairs), u"\U0001F600\U0001F601");
    delete[] pairs;

    // The pair is joined: ((0xD83D-0xD800)<<10) + (0xDE00-0xDC00) + 0x10000 = 0xF400 + 0x200 +
    // 0x10000 = 0x1F600.
    const uint16_t units[] = {0xD83D, 0xDE00, 0};
    wchar_t* fromUnits = makeWCA32FromUCA(units);
    EXPECT_EQ(static_cast<uint32_t>(fromUnits[0]), 0x1F600u);
    EXPECT_EQ(fromUnits[1], 0);
    freeWCA32Str(fromUnits);
}

TEST(WideCString, StrictConversionStatus)
{
    wchar_t out32[8];
    std::fill(std::begin(out32), std::end(out32), L'#');
    // A count of 2 converts exactly "ab" and writes no terminator.
    EXPECT_EQ(UCAtoWCA32(u"ab", out32, 2), eConversionOK);
    EXPECT_EQ(out32[1], L'b');
    EXPECT_EQ(out32[2], L'#'); // no terminator

    const char16_t highAtEnd[] = {u'a', 0xD83D, 0};
    // A high surrogate as the last unit in the count leaves its partner out of reach, giving
    // source exhausted. A lone low surrogate is illegal, and conversion stops after 'a' with the
    // rest unwritten. A high surrogate followed by a letter is also illegal.
    EXPECT_EQ(UCAtoWCA32(highAtEnd, out32, 2), eSourceExhausted);
    const char16_t loneLow[] = {u'a', 0xDE00, u'b', 0};
    std::fill(std::begin(out32), std::end(out32), L'#');
    EXPECT_EQ(UCAtoWCA32(loneLow, out32, 3), eSourceIllegal);
    EXPECT_EQ(out32[0], L'a');
    EXPECT_EQ(out32[1], L'#'); // the rest is left unwritten
    const char16_t highThenLetter[] = {0xD800, u'x', 0};
    EXPECT_EQ(UCAtoWCA32(highThenLetter, out32, 2), eSourceIllegal);
    // Counts of 0 and -3 are returned as the result in place of a status.
    EXPECT_EQ(UCAtoWCA32(u"a", out32, 0), 0);
    EXPECT_EQ(UCAtoWCA32(u"a", out32, -3), -3);

    char16_t out16[4];
    const wchar_t astral[] = {0x1F600, 0};
    // Room 1 cannot hold a pair, so the result is target exhausted. With room 2, 'x' is written
    // and then the pair for U+10348 no longer fits.
    EXPECT_EQ(WCA32toUCA(astral, out16, 1), eTargetExhausted);
    const wchar_t two[] = {L'x', 0x10348, 0};
    EXPECT_EQ(WCA32toUCA(two, out16, 2), eTargetExhausted);
    EXPECT_EQ(out16[0], u'x');
    const wchar_t tooBig[] = {0x110000, 0};
    // Code points above 0x10FFFF, and those in the surrogate range, are illegal.
    EXPECT_EQ(WCA32toUCA(tooBig, out16, 1), eSourceIllegal);
    const wchar_t surrogate[] = {0xD800, 0};
    EXPECT_EQ(WCA32toUCA(surrogate, out16, 1), eSourceIllegal);
    uint16_t outUnits[2];
    const wchar_t bmp[] = {0x4E2D, L'q', 0};
    EXPECT_EQ(WCA32toUCA(bmp, outUnits, 2), eConversionOK);
    EXPECT_EQ(outUnits[0], 0x4E2D);

    // The made arrays stop cleanly at an illegal character.
    const char16_t broken[] = {u'o', u'k', 0xDC00, u'x', 0};
    wchar_t* cut = makeWCA32FromUCA(broken);
    EXPECT_EQ(cut[0], L'o');
    EXPECT_EQ(cut[1], L'k');
    EXPECT_EQ(cut[2], 0);
    freeWCA32Str(cut);
    const wchar_t brokenWide[] = {L'o', 0x110000, L'x', 0};
    char16_t* cut16 = makeUCAFromWCA32(brokenWide);
    EXPECT_EQ(std::u16string(cut16), u"o");
    delete[] cut16;
}

TEST(WideCString, PascalStrings)
{
    unsigned char out[256];
    // The first byte holds the length and the text follows it without a terminator. The return
    // value is the length.
    EXPECT_EQ(CToPStr(out, "hello"), 5);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), 5), "hello");
    EXPECT_EQ(WideToPStr(out, u"A\u0142"), 2); // U+0142 keeps its low byte 0x42
    EXPECT_EQ(out[1], 'A');
    EXPECT_EQ(out[2], 0x42);

    const std::string longText(300, 'x');
    // 300 characters are capped at 255, so the length fits in one byte.
    EXPECT_EQ(CToPStr(out, longText.c_str()), 255);
    EXPECT_EQ(out[0], 255);
    const std::u16string longWide(300, u'y');
    EXPECT_EQ(WideToPStr(out, longWide.c_str()), 255);
    const uint16_t units[] = {'o', 'k', 0};
    EXPECT_EQ(WideToPStr(out, units), 2);
}
