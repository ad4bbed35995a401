// Formatting of CAtlString: the "%s" rewrite, buffer sizing and appending.
#include "StringText.h"
#include "TestSupport/DecimalCommaLocale.h"
#include "foundation/AtlString.h"

#include "CoreFoundation/CFString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Forwards its variable arguments to FormatV, so the va_list form is tested on its own; va_end
// must run after FormatV has consumed the list.
void FormatThroughList(CAtlString& s, const uint16_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    s.FormatV(pszFormat, args);
    va_end(args);
}

} // namespace

TEST(AtlStringFormat, PercentSTakesAUnitPointer)
{
    const CAtlString name(u"W\u00f6rld");
    CAtlString s;
    // Both %s and %S take a pointer to UTF-16 units here, not a byte string.
    s.Format(u"Hello %s, %S!", name.GetString(), u"again");
    EXPECT_EQ(Text(s), u"Hello W\u00f6rld, again!");

    s.Format(u"%%s and %%");
    // The expected "%S" shows that the s after an escaped percent is rewritten as well, while "%%"
    // alone becomes "%".
    EXPECT_EQ(Text(s), u"%S and %");
}

TEST(AtlStringFormat, ListedConversions)
{
    struct Case
    {
        CAtlString result;
        const char16_t* expected;
    };
    auto format = [](const char16_t* f, auto... args) {
        CAtlString s;
        s.Format(f, args...);
        return s;
    };
    // 1.25 and 2.75 are exact in binary, so %0.1f meets true ties and rounds each to the even
    // digit, 1.2 and 2.8; %p prints the pointer in hex with a 0x prefix.
    const Case cases[] = {
        {format(u"%d %i %u", -3, 4, 5u), u"-3 4 5"},
        {format(u"%x %08x", 255, 0xbeef), u"ff 0000beef"},
        {format(u"%02d:%.2d:%.3d:%01d", 5, 6, 7, 8), u"05:06:007:8"},
        {format(u"%0.1f %0.1lf %.5f", 1.25, 2.75, 1.0 / 3), u"1.2 2.8 0.33333"},
        {format(u"%c", 'A'), u"A"},
        {format(u"%p", reinterpret_cast<void*>(0x10)), u"0x10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.result), c.expected);
}

TEST(AtlStringFormat, CFStringObject)
{
    const CAtlString text(u"object");
    // The test owns the returned reference and releases it once Format is done with it.
    CFStringRef cf = text.CreateCFStringRef(kCFAllocatorDefault);
    CAtlString s;
    // %@ takes a CoreFoundation object and prints its description, which for a string is its text.
    s.Format(u"[%@]", cf);
    CFRelease(cf);
    EXPECT_EQ(Text(s), u"[object]");
}

TEST(AtlStringFormat, ReplacesTheContentsWithOneSpareUnit)
{
    const CAtlString source(u"shared");
    CAtlString s(source);
    s.Format(u"%d", 12345);
    EXPECT_EQ(Text(s), u"12345");
    // Five digits plus one spare unit: Format keeps room for one unit more than the text.
    EXPECT_EQ(s.GetAllocLength(), 6);
    EXPECT_EQ(s.GetData()->nRefs, 1);
    EXPECT_EQ(Text(source), u"shared");
    // Format wrote into a new buffer, so the source keeps its text and its buffer is no longer
    // shared.
    EXPECT_EQ(source.GetData()->nRefs, 1);

    s.Format(u"");
    EXPECT_TRUE(s.IsEmpty());
    // Even the empty result keeps a buffer of one unit instead of going back to the shared empty
    // one.
    EXPECT_EQ(s.GetAllocLength(), 1);
}

TEST(AtlStringFormat, NullFormatLeavesTheString)
{
    CAtlString s(u"kept");
    // A null format returns before the string is touched.
    s.Format(static_cast<LPCWSTR>(nullptr));
    s.AppendFormat(static_cast<LPCWSTR>(nullptr));
    EXPECT_EQ(Text(s), u"kept");
}

TEST(AtlStringFormat, AppendFormatForms)
{
    CAtlString s(u"n=");
    s.AppendFormat(u"%d", 0); // a literal 0 is an argument, never an argument list
    EXPECT_EQ(Text(s), u"n=0");
    AppendThroughList(s, u", %s=%d", u"m", 7);
    EXPECT_EQ(Text(s), u"n=0, m=7");
    const uint16_t format16[] = {u'%', u's', 0};
    // A uint16_t format picks the overload for 16-bit units and works like the char16_t one.
    s.AppendFormat(format16, u"!");
    EXPECT_EQ(Text(s), u"n=0, m=7!");

    FormatThroughList(s, format16, u"replaced");
    EXPECT_EQ(Text(s), u"replaced");
    s.Format(format16, u"again");
    EXPECT_EQ(Text(s), u"again");
}

TEST(AtlStringFormat, NumbersIgnoreTheCLocale)
{
    const DecimalCommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << kDecimalCommaLocaleMissing;
    CAtlString s;
    s.Format(u"%.2f", 1.5);
    // 1234.25 is exact in binary, so %0.1f rounds the tie to the even digit, 1234.2, with a point
    // even under the comma locale.
    s.AppendFormat(u" %0.1f", 1234.25);
    EXPECT_EQ(Text(s), u"1.50 1234.2");
}

// Results and formats longer than the formatter's stack buffers move to the
// heap and come out whole; the exact size of the result's buffer stays.
TEST(AtlStringFormat, LongResultsAndFormatsSpillPastTheStackBuffers)
{
    const std::u16string longText(3000, u'\u00e9');
    // %2000d pads the ten digits of 1234567890 to 2000 units, so 1990 spaces come first.
    std::u16string expected = u"[" + longText + u"] " + std::u16string(1990, u' ') + u"1234567890 ";
    CAtlString s;
    s.Format(u"[%s] %2000d %s", CAtlString(longText.c_str()).GetString(), 1234567890, u"");
    EXPECT_EQ(Text(s), expected);
    // The buffer holds the text plus the one spare unit.
    EXPECT_EQ(s.GetAllocLength(), static_cast<int>(expected.size()) + 1);

    // A format longer than the stack copy, with "%s" on either side of it.
    const std::u16string filler(40, u'-');
    std::u16string format = u"%s";
    std::u16string expectedLong = u"head";
    for (int i = 0; i < 10; ++i) {
        format += u"<%d> %%s " + filler;
        // Each "%%s" comes out as "%S", as in PercentSTakesAUnitPointer, and each "%d" takes one
        // of the ten 7s.
        expectedLong += u"<7> %S " + filler;
    }
    format += u"%s";
    expectedLong += u"tail";
    CAtlString t;
    t.Format(format.c_str(), u"head", 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, u"tail");
    EXPECT_EQ(Text(t), expectedLong);

    CAtlString appended(u"x");
    // Both conversions get 3000 units, more than the stack buffers hold.
    appended.AppendFormat(u"%s|%S", CAtlString(longText.c_str()).GetString(), longText.c_str());
    EXPECT_EQ(Text(appended), u"x" + longText + u"|" + longText);
}
