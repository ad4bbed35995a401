/*
 * Tests the printf family for UTF-16 text: snucaprintf into a bounded buffer, sucaprintf into an
 * unbounded one, fucaprintf to a stream and ucaprintf to standard output. Both char16_t and
 * uint16_t buffers and formats are used. The bounded form is checked unit by unit against
 * prefilled buffers to show where it stops, what count it returns and where its terminator goes. A
 * null format gives -1 from each form tried.
 */
#include "TestSupport/DecimalCommaLocale.h"
#include "foundation/WideCString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

TEST(WidePrintf, BoundedFormattingCutsWithATerminator)
{
    char16_t buffer[8];
    // Room 4 holds three units plus a terminator. The result 4 is the smaller of the full length 6
    // and the room. buffer[4] keeps its fill, so nothing is written past the room.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(snucaprintf(buffer, 4, u"%S", u"abcdef"), 4);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(buffer[4], u'#');

    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // The text fits, so the full length 2 is returned and three units, "42" plus a terminator, are
    // written. Index 3 is untouched.
    EXPECT_EQ(snucaprintf(buffer, 4, u"%d", 42), 2);
    EXPECT_EQ(std::u16string(buffer), u"42");
    EXPECT_EQ(buffer[3], u'#');

    // A result exactly as long as the room still needs the terminator.
    EXPECT_EQ(snucaprintf(buffer, 4, u"%S", u"abcd"), 4);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(snucaprintf(buffer, 4, u"%S", u"abc"), 3);
    EXPECT_EQ(std::u16string(buffer), u"abc");

    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // Room 0 writes nothing and returns 0. Room 1 holds only a terminator and returns 1.
    EXPECT_EQ(snucaprintf(buffer, 0, u"%d", 1), 0);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(snucaprintf(buffer, 1, u"%d", 1), 1);
    EXPECT_EQ(buffer[0], 0);

    uint16_t units[4];
    const uint16_t format[] = {'%', 'x', 0};
    // 0xABCDEF formats as six units, "abcdef", which are cut to "abc" plus a terminator in the
    // four-unit array.
    EXPECT_EQ(snucaprintf(units, 4, format, 0xABCDEF), 4);
    EXPECT_EQ(units[0], 'a');
    EXPECT_EQ(units[3], 0);
}

TEST(WidePrintf, NullFormatLeavesTheBufferAlone)
{
    char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
    // A null format returns -1 without touching the buffer.
    EXPECT_EQ(snucaprintf(buffer, 4, static_cast<const char16_t*>(nullptr)), -1);
    EXPECT_EQ(sucaprintf(buffer, static_cast<const char16_t*>(nullptr)), -1);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(fucaprintf(stderr, static_cast<const char16_t*>(nullptr)), -1);
}

TEST(WidePrintf, UnboundedFormattingAndTheFormatLanguage)
{
    char16_t buffer[64];
    // 13 = 4 + 1 + 6 + 1 + 1 units; the terminator is not counted.
    EXPECT_EQ(sucaprintf(buffer, u"%S-%s-%d", u"wide", "narrow", 7), 13);
    EXPECT_EQ(std::u16string(buffer), u"wide-narrow-7");
    // "%s" is an 8-bit text here: the format is not rewritten.
    sucaprintf(buffer, u"%s", "caf\xE9");
    EXPECT_EQ(std::u16string(buffer), u"caf\u00E9");
    sucaprintf(buffer, u"%S", u"\U0001F600");
    EXPECT_EQ(std::u16string(buffer), u"\U0001F600");
    sucaprintf(buffer, u"%02d:%.2d %08x %%", 5, 7, 0xBEEF);
    EXPECT_EQ(std::u16string(buffer), u"05:07 0000beef %");

    const uint16_t format[] = {'n', '=', '%', 'd', 0};
    uint16_t units[16];
    // "n=-3" is four units, with the terminator at units[4].
    EXPECT_EQ(sucaprintf(units, format, -3), 4);
    EXPECT_EQ(units[2], '-');
    EXPECT_EQ(units[4], 0);
}

TEST(WidePrintf, NumbersIgnoreTheLocale)
{
    const DecimalCommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << kDecimalCommaLocaleMissing;
    char16_t buffer[32];
    sucaprintf(buffer, u"%.2f %0.1f", 1.5, 2.25);
    // 2.25 is an exact tie, and "%0.1f" gives "2.2", rounding to even as C does. The decimal point
    // is kept whatever the locale.
    EXPECT_EQ(std::u16string(buffer), u"1.50 2.2");
}

TEST(WidePrintf, StreamsReceiveRawUnits)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // fucaprintf writes raw UTF-16 units with no terminator: four for "éx12", then one for "!", so
    // five char16_t units are read back.
    EXPECT_EQ(fucaprintf(file, u"%S%d", u"\u00E9x", 12), 4);
    const uint16_t format[] = {'!', 0};
    EXPECT_EQ(fucaprintf(file, format), 1);
    std::rewind(file);
    char16_t units[8] = {};
    EXPECT_EQ(std::fread(units, sizeof(char16_t), 8, file), 5u);
    EXPECT_EQ(std::u16string(units, 5), u"\u00E9x12!");
    std::fclose(file);
}

TEST(WidePrintf, StandardOutputForm)
{
    testing::internal::CaptureStdout();
    const int written = ucaprintf(u"%S", u"ok");
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(written, 2);
    // Two units written to stdout are four bytes in native order, copied back into char16_t for
    // comparison.
    ASSERT_EQ(out.size(), 4u);
    char16_t units[2];
    std::memcpy(units, out.data(), 4);
    EXPECT_EQ(units[0], u'o');
    EXPECT_EQ(units[1], u'k');
}

TEST(WidePrintf, LongResultsSpillPastTheStackBuffer)
{
    const std::u16string longText(5000, u'k');
    std::vector<char16_t> buffer(6000);
    // 5006 = 5000 units + "=" + the five digits of "00042". With room 4000, the result is 4000,
    // and the buffer holds 3999 units plus a terminator.
    EXPECT_EQ(sucaprintf(buffer.data(), u"%S=%05d", longText.c_str(), 42), 5006);
    EXPECT_EQ(std::u16string(buffer.data()), longText + u"=00042");
    EXPECT_EQ(snucaprintf(buffer.data(), 4000, u"%S", longText.c_str()), 4000);
    EXPECT_EQ(std::u16string(buffer.data()), longText.substr(0, 3999));
}
