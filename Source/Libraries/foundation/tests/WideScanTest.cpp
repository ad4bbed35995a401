/*
 * Checks sucascanf, a scanf that reads UTF-16 text with a UTF-16 format, against the C rules.
 * Numbers are read in the C form even under a decimal-comma locale. Length modifiers size each
 * target, and widths, %n, %* and literal text steer the scan. Return counts match C, with -1 when
 * input ends before any conversion. %s and %c write narrow targets, while %S, %ls and %C write
 * char16_t targets, and scansets take ranges, negation and a leading ]. The last case passes text
 * and format as uint16_t arrays.
 */
#include "foundation/WideCString.h"

#include "TestSupport/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

using WideScanUnderDecimalComma = DecimalCommaLocaleTest;

} // namespace

TEST_F(WideScanUnderDecimalComma, ReadsNumbersInTheCForm)
{
    float f = 0;
    double d = 0;
    int i = 0;
    // 2.25e1 is 22.5; all three conversions succeed, so the count is 3.
    EXPECT_EQ(sucascanf(u"1.5 2.25e1 7", u"%f %lf %d", &f, &d, &i), 3);
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_DOUBLE_EQ(d, 22.5);
    EXPECT_EQ(i, 7);

    // A decimal comma is not a decimal point: the number ends before it.
    EXPECT_EQ(sucascanf(u"2,5", u"%lf", &d), 1);
    EXPECT_DOUBLE_EQ(d, 2.0);

    long double ld = 0;
    EXPECT_EQ(sucascanf(u"-0.125", u"%Lf", &ld), 1);
    // %Lf stores into a long double, and the sign is part of the number.
    EXPECT_EQ(ld, -0.125L);
}

TEST(WideScan, IntegerConversions)
{
    int d = 0, i1 = 0, i2 = 0, i3 = 0;
    unsigned u = 0, o = 0, x = 0;
    // %i picks the base from the prefix: 0x1F is hex 31, 017 is octal 15 and 9 stays decimal. %o
    // reads 17 as octal 15, and %x reads ff as 255.
    EXPECT_EQ(sucascanf(u"-12 0x1F 017 9 42 17 ff", u"%d %i %i %i %u %o %x", &d, &i1, &i2, &i3, &u, &o, &x), 7);
    EXPECT_EQ(d, -12);
    EXPECT_EQ(i1, 31);
    EXPECT_EQ(i2, 15);
    EXPECT_EQ(i3, 9);
    EXPECT_EQ(u, 42u);
    EXPECT_EQ(o, 15u);
    EXPECT_EQ(x, 255u);

    short h = 0;
    long l = 0;
    long long ll = 0;
    signed char hh = 0;
    size_t z = 0;
    // Each length modifier sets the size of the target it stores into. The %ld and %lld values lie
    // outside int range, and %hhd writes a single signed char.
    EXPECT_EQ(sucascanf(u"-3 4000000000 -9000000000 -7 123", u"%hd %ld %lld %hhd %zu", &h, &l, &ll, &hh, &z), 5);
    EXPECT_EQ(h, -3);
    EXPECT_EQ(l, 4000000000L);
    EXPECT_EQ(ll, -9000000000LL);
    EXPECT_EQ(hh, -7);
    EXPECT_EQ(z, 123u);
}

TEST(WideScan, WidthsSuppressionAndCounts)
{
    int a = 0, b = 0, n = 0;
    // %2d takes 12 and %3d takes 345. %n stores the 5 units consumed so far and does not add to
    // the return count of 2.
    EXPECT_EQ(sucascanf(u"12345", u"%2d%3d%n", &a, &b, &n), 2);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 345);
    EXPECT_EQ(n, 5);

    // %*d reads and discards 10, so only one pointer is passed and the count is 1.
    EXPECT_EQ(sucascanf(u"10 20", u"%*d %d", &a), 1);
    EXPECT_EQ(a, 20);

    EXPECT_EQ(sucascanf(u"x=5;y=6", u"x=%d;y=%d", &a, &b), 2);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
    // %% must match a literal percent sign after the number, and it is not counted as a
    // conversion.
    EXPECT_EQ(sucascanf(u"100%", u"%d%%", &a), 1);
}

TEST(WideScan, FailuresReportAsCDoes)
{
    int a = 0, b = 0;
    // Empty or all-blank input ends before the first conversion, so the result is -1, not 0.
    EXPECT_EQ(sucascanf(u"", u"%d", &a), -1);
    EXPECT_EQ(sucascanf(u"   ", u"%d", &a), -1);
    EXPECT_EQ(sucascanf(u"abc", u"%d", &a), 0);
    EXPECT_EQ(sucascanf(u"7 abc", u"%d %d", &a, &b), 1);
    // Input that runs out after one success returns that count, 1, rather than -1.
    EXPECT_EQ(sucascanf(u"7", u"%d %d", &a, &b), 1);
    EXPECT_EQ(sucascanf(u"x", u"y%d", &a), 0);
    // A lone sign or a lone point is not a number, so each is a matching failure returning 0.
    EXPECT_EQ(sucascanf(u"-", u"%d", &a), 0);
    double d = 1;
    EXPECT_EQ(sucascanf(u".", u"%lf", &d), 0);
}

TEST(WideScan, StringsAndCharacters)
{
    char narrow[16] = {};
    char16_t wide[16] = {};
    // %s skips the leading blanks and stops at the next blank. Each UTF-16 unit goes into one
    // char, so U+00E9 lands as the byte 0xE9.
    EXPECT_EQ(sucascanf(u"  caf\u00E9 \u4E2D\u6587 rest", u"%s %S", narrow, wide), 2);
    EXPECT_EQ(std::string(narrow), "caf\xE9");
    EXPECT_EQ(std::u16string(wide), u"\u4E2D\u6587");

    // A width of 3 ends %s inside the word, and %ls carries on from there with no blank in
    // between.
    EXPECT_EQ(sucascanf(u"abcdef", u"%3s%ls", narrow, wide), 2);
    EXPECT_EQ(std::string(narrow), "abc");
    EXPECT_EQ(std::u16string(wide), u"def");

    char c[3] = {'#', '#', '#'};
    char16_t wc = 0;
    // %2c reads exactly two units and writes no terminator, so c[2] keeps its '#'. %C then takes y
    // and leaves the euro sign unread.
    EXPECT_EQ(sucascanf(u" xy\u20AC", u"%2c%C", c, &wc), 2);
    EXPECT_EQ(c[0], ' '); // %c does not skip white space
    EXPECT_EQ(c[1], 'x');
    EXPECT_EQ(c[2], '#');
    EXPECT_EQ(wc, u'y');

    // The trailing - in [0-9-] is literal, so the dash joins the digits and x ends the set.
    EXPECT_EQ(sucascanf(u"abc123-x", u"%[a-z]%l[0-9-]", narrow, wide), 2);
    EXPECT_EQ(std::string(narrow), "abc");
    EXPECT_EQ(std::u16string(wide), u"123-");
    // Both fields share one buffer: key goes at offset 0 and value at offset 8.
    EXPECT_EQ(sucascanf(u"key=value;", u"%[^=]=%[^;]", narrow, narrow + 8), 2);
    EXPECT_EQ(std::string(narrow), "key");
    EXPECT_EQ(std::string(narrow + 8), "value");
    // A ] placed right after [ belongs to the set instead of closing it.
    EXPECT_EQ(sucascanf(u"]x", u"%[]]", narrow), 1);
    EXPECT_EQ(std::string(narrow), "]");
}

TEST(WideScan, RealSpecialsAndHex)
{
    double d = 0;
    EXPECT_EQ(sucascanf(u"inf", u"%lf", &d), 1);
    EXPECT_TRUE(std::isinf(d));
    // Infinity and NaN are read by name, and nan may carry a sign.
    EXPECT_EQ(sucascanf(u"-nan", u"%lf", &d), 1);
    EXPECT_TRUE(std::isnan(d));
    // 0x1p4 is 1 × 2^4 = 16.
    EXPECT_EQ(sucascanf(u"0x1p4", u"%la", &d), 1);
    EXPECT_DOUBLE_EQ(d, 16.0);
    // 1e999 overflows double; it is stored as infinity and still counts as a conversion.
    EXPECT_EQ(sucascanf(u"1e999", u"%lf", &d), 1);
    EXPECT_TRUE(std::isinf(d));
    float f = 0;
    int rest = 0;
    // %g reads 3.5e+2 as 350, %*c consumes the x, and %d skips the blank before 9.
    EXPECT_EQ(sucascanf(u"3.5e+2x 9", u"%g%*c%d", &f, &rest), 2);
    EXPECT_FLOAT_EQ(f, 350.0f);
    EXPECT_EQ(rest, 9);
    // A width of 3 cuts the text to 12. before conversion, giving 12.0.
    EXPECT_EQ(sucascanf(u"12.75", u"%3lf", &d), 1);
    EXPECT_DOUBLE_EQ(d, 12.0);
}

TEST(WideScan, UnsignedUnitForm)
{
    // Plain uint16_t arrays must scan exactly like char16_t literals.
    const uint16_t text[] = {'4', '2', ' ', 'o', 'k', 0};
    const uint16_t format[] = {'%', 'd', ' ', '%', 'S', 0};
    int value = 0;
    char16_t word[4] = {};
    EXPECT_EQ(sucascanf(text, format, &value, word), 2);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(std::u16string(word), u"ok");
}
