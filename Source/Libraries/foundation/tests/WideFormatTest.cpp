// The printf-style formatter for UTF-16 formats, checked against the C
// library's own printf in the "C" locale where the two languages agree.
#include "foundation/WideFormat.h"
#include "TestSupport/DecimalCommaLocale.h"

#include "CoreFoundation/CFString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Each char becomes one UTF-16 unit of the same value. This is right only for ASCII, which every
// format and C-library result passed through here is.
std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

template <typename... Args>
std::u16string Format(const char16_t* format, Args... args)
{
    std::u16string out;
    EXPECT_TRUE(AppendWideFormat(out, format, args...));
    return out;
}

template <typename T>
void ExpectLikeC(const char* format, T value)
{
    char expected[512];
    std::snprintf(expected, sizeof(expected), format, value);
    EXPECT_EQ(Format(Widen(format).c_str(), value), Widen(expected)) << format;
}

} // namespace

TEST(WideFormat, IntegersLikeC)
{
    // Every format meets every value, 23×8 = 184 comparisons. This covers C rules such as "%.0d"
    // of 0 printing nothing, "%#x" of 0 printing "0" without a prefix, and "%+d" of INT_MIN.
    const char* formats[] = {"%d",   "%i",   "%5d",  "%-5d|", "%05d",  "%+d",    "% d",   "%02d",
                             "%.2d", "%.3d", "%01d", "%.0d",  "%+.3d", "%-+6d|", "%x",    "%X",
                             "%08x", "%#x",  "%#o",  "%o",    "%u",    "%#X",    "%10.4x"};
    const int values[] = {0, 7, -7, 42, -1234, 65535, 2147483647, -2147483647 - 1};
    for (const char* f : formats)
        for (int v : values)
            ExpectLikeC(f, v);
}

TEST(WideFormat, LengthModifiersLikeC)
{
    // "%hd" must narrow the promoted 70000 to short, giving 70000-65536 = 4464. "%hhu" gives
    // 300-256 = 44. "%qd" is checked against a literal instead of snprintf.
    ExpectLikeC("%ld", -1234567890123L);
    ExpectLikeC("%lld", -9223372036854775807LL - 1);
    ExpectLikeC("%llu", 18446744073709551615ULL);
    ExpectLikeC("%lx", 0xDEADBEEFCAFEUL);
    ExpectLikeC("%zu", static_cast<size_t>(123456789));
    ExpectLikeC("%hd", 70000);
    ExpectLikeC("%hhu", 300);
    ExpectLikeC("%jd", static_cast<intmax_t>(-5));
    ExpectLikeC("%td", static_cast<ptrdiff_t>(-9));
    EXPECT_EQ(Format(u"%qd", -3LL), u"-3");
}

TEST(WideFormat, FloatsLikeC)
{
    const char* formats[] = {"%f",    "%.2f",   "%0.1f", "%0.1lf", "%.5f", "%10.3f", "%-10.3f|",
                             "%+.1f", "%08.2f", "%.0f",  "%#.0f",  "%e",   "%.3E",   "%g",
                             "%G",    "%.3g",   "%10g",  "% f",    "%F"};
    // 19×10 = 190 comparisons. -0.0 keeps its sign, and 2.5 under "%.0f" is an exact binary tie.
    const double values[] = {0.0, 1.5, -1.5, 0.05, 2.5, 123456.789, 1e-7, 1e21, -0.0, 3.14159265358979};
    for (const char* f : formats)
        for (double v : values)
            ExpectLikeC(f, v);
    ExpectLikeC("%Lf", 2.25L);
    ExpectLikeC("%a", 1.0);
    ExpectLikeC("%.2a", 3.0);
}

// Fixed digits however many a value or precision asks for, and "#" keeping
// the zeros that %g drops, as the C library prints them.
TEST(WideFormat, LongFixedDigitsAndAlternateGeneralLikeC)
{
    // Sizes first with snprintf(nullptr, 0) because outputs such as "%.1074f" exceed 512 chars.
    // The string is given one extra char for the terminator, then cut back to the real length.
    auto expectLikeC = [](const char* format, auto value) {
        const int size = std::snprintf(nullptr, 0, format, value);
        std::string expected(static_cast<size_t>(size) + 1, '\0');
        std::snprintf(expected.data(), expected.size(), format, value);
        expected.resize(static_cast<size_t>(size));
        EXPECT_EQ(Format(Widen(format).c_str(), value), Widen(expected)) << format;
    };
    expectLikeC("%.600f", 1.0);
    expectLikeC("%.300f", 1e300);
    // This is 2^-1074, the smallest subnormal, which has exactly 1074 fraction digits, so every
    // digit is compared.
    expectLikeC("%.1074f", 4.9406564584124654e-324);
    expectLikeC("%.2f", std::numeric_limits<double>::max());
    expectLikeC("%.3Lf", std::numeric_limits<long double>::max());
    expectLikeC("%#.600f", -1.0);

    // '#' keeps trailing zeros and the point: "%#g" of 1.0 must give "1.00000" where "%g" gives
    // "1". 9×12 = 108 comparisons.
    const char* formats[] = {"%#g", "%#G", "%#.3g", "%#.0g", "%#.1g", "%#12.4g", "%#-12.2g|", "%#+g", "%#.10g"};
    const double values[] = {0.0,    1.0,        -1.0,   1.5,   100000.0,  1234567.0,
                             0.0001, 0.00001234, 1e-300, 1e300, 9.9999999, 0.5};
    for (const char* f : formats)
        for (double v : values)
            expectLikeC(f, v);
    expectLikeC("%#Lg", 2.25L);
    // Rounding that raises the exponent keeps the zeros too; the C library
    // here prints "1.e+06", which drops the digits the precision asks for.
    EXPECT_EQ(Format(u"%#g", 999999.5), u"1.00000e+06");
    EXPECT_EQ(Format(u"%#.3g", 99.96), u"100.");
}

TEST(WideFormat, InfinityAndNan)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Format(u"%f", inf), u"inf");
    EXPECT_EQ(Format(u"%F", -inf), u"-INF");
    // The zero flag does not apply to infinity, so width 5 is padded with spaces.
    EXPECT_EQ(Format(u"%05f", inf), u"  inf");
    EXPECT_EQ(Format(u"%f", std::numeric_limits<double>::quiet_NaN()), u"nan");
}

TEST(WideFormat, TextArguments)
{
    struct Case
    {
        std::u16string result;
        const char16_t* expected;
    };
    // %S takes UTF-16 text and passes the astral character through. %s takes 8-bit text read byte
    // by byte, so 0xE9 becomes é. Precision cuts either kind, and null pointers print "(null)". %c
    // takes a byte, and %C takes a 16-bit unit passed as an int.
    const char16_t wide[] = u"w\u00e9de\U0001F600";
    const char narrow[] = "n\xE9";
    const Case cases[] = {
        {Format(u"[%S]", wide), u"[w\u00e9de\U0001F600]"},
        {Format(u"[%8S]", u"ab"), u"[      ab]"},
        {Format(u"[%-4S]", u"ab"), u"[ab  ]"},
        {Format(u"[%.2S]", wide), u"[w\u00e9]"},
        {Format(u"[%s]", narrow), u"[n\u00e9]"},
        {Format(u"[%.1s]", narrow), u"[n]"},
        {Format(u"[%S|%s]", static_cast<LPCWSTR>(nullptr), static_cast<const char*>(nullptr)), u"[(null)|(null)]"},
        {Format(u"%c%c", 'a', '\xE9'), u"a\u00e9"},
        {Format(u"%3c|", 'z'), u"  z|"},
        {Format(u"%C", static_cast<int>(u'\u263a')), u"\u263a"},
        {Format(u"100%% sure"), u"100% sure"},
        {Format(u"%%s"), u"%s"},
        {Format(u"%d%%", 50), u"50%"},
        {Format(u"no directives \u00e9"), u"no directives \u00e9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected);
}

TEST(WideFormat, PointersPrintInHexadecimal)
{
    // Prints a "0x" prefix with lowercase digits. Null prints "0x0", and width pads on the left.
    EXPECT_EQ(Format(u"%p", reinterpret_cast<void*>(0x1234abcd)), u"0x1234abcd");
    EXPECT_EQ(Format(u"%p", static_cast<void*>(nullptr)), u"0x0");
    EXPECT_EQ(Format(u"[%12p]", reinterpret_cast<void*>(0xff)), u"[        0xff]");
}

TEST(WideFormat, ObjectsPrintTheirDescription)
{
    const char16_t text[] = u"described";
    // 9 is the length of "described" without its terminator.
    CFStringRef str = CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text), 9);
    EXPECT_EQ(Format(u"<%@>", str), u"<described>");
    EXPECT_EQ(Format(u"<%.4@>", str), u"<desc>");
    // The count is still 1 after two formats, so formatting leaves no extra retain behind.
    EXPECT_EQ(CFGetRetainCount(str), 1);
    CFRelease(str);
    EXPECT_EQ(Format(u"<%@>", static_cast<CFTypeRef>(nullptr)), u"<(null)>");
}

TEST(WideFormat, StarWidthAndPrecision)
{
    EXPECT_EQ(Format(u"[%*d]", 5, 42), u"[   42]");
    // A negative star width left-justifies. A negative star precision counts as none, which gives
    // the default six digits. In "%*.*S", width 4 and precision 1 are taken in that order.
    EXPECT_EQ(Format(u"[%*d]", -5, 42), u"[42   ]");
    EXPECT_EQ(Format(u"[%.*f]", 3, 1.0), u"[1.000]");
    EXPECT_EQ(Format(u"[%.*f]", -1, 1.0), u"[1.000000]");
    EXPECT_EQ(Format(u"[%*.*S]", 4, 1, u"xyz"), u"[   x]");
}

TEST(WideFormat, UnknownDirectivesStandAsTheyAre)
{
    int count = 0;
    // %n is not carried out: it stays in the output and count stays 0. "%y" stays literal, and the
    // following "%d" still takes 3. A trailing "%" or "%5" with no conversion letter stays as
    // text.
    EXPECT_EQ(Format(u"a%nb", &count), u"a%nb");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Format(u"%y%d", 3), u"%y3");
    EXPECT_EQ(Format(u"end%"), u"end%");
    EXPECT_EQ(Format(u"end%5"), u"end%5");
}

TEST(WideFormat, NullFormatIsNotMade)
{
    std::u16string out = u"kept";
    // A null format returns false and leaves the output untouched.
    EXPECT_FALSE(AppendWideFormat(out, nullptr));
    EXPECT_EQ(out, u"kept");
}

TEST(WideFormat, AppendsToTheResult)
{
    std::u16string out = u"x=";
    // Appends after the existing text rather than replacing it.
    EXPECT_TRUE(AppendWideFormat(out, u"%d", 5));
    EXPECT_EQ(out, u"x=5");
}

TEST(WideFormat, NumbersIgnoreTheCLocale)
{
    const DecimalCommaLocale locale;
    // Skipped when the locale cannot be set. snprintf giving "1,50" shows the locale is active,
    // yet the wide formatter keeps the point and the "'" flag adds no group separators.
    if (!locale.IsActive())
        GTEST_SKIP() << kDecimalCommaLocaleMissing;
    char probe[32];
    std::snprintf(probe, sizeof(probe), "%.2f", 1.5);
    const std::u16string wide = Format(u"%.2f %'d %g", 1.5, 1234567, 0.25);
    EXPECT_STREQ(probe, "1,50"); // the C library does follow the locale
    EXPECT_EQ(wide, u"1.50 1234567 0.25");
}
