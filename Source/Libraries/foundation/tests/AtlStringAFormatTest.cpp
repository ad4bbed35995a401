/*
 * Tests CAtlStringA's printf-style Format and AppendFormat and its bridge to Core Foundation
 * strings. Formatting must give the same bytes whatever the process locale, pass 8-bit text
 * through, and write wide arguments as Mac Roman bytes, with '?' for characters that have none.
 * The CF bridge reads and writes the bytes as Mac Roman, so every non-zero byte survives a round
 * trip.
 */
#include "StringText.h"
#include "TestSupport/DecimalCommaLocale.h"
#include "foundation/AtlStringA.h"

#include "CoreFoundation/CFString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdarg>
#include <string>

TEST(AtlStringAFormat, NumbersAndText)
{
    struct Case
    {
        std::string expected;
        CAtlStringA actual;
    };
    // Formats into a fresh string for each case, so no case sees another case's buffer.
    auto format = [](const char* pszFormat, auto... args) {
        CAtlStringA s;
        s.Format(pszFormat, args...);
        return s;
    };
    const Case cases[] = {
        {"7 -3 42 ff", format("%d %i %u %x", 7, -3, 42u, 255u)},
        {"rotate(0.00,60.00,45.00)", format("rotate(%.2f,%.2f,%.2f)", 0.0, 60.0, 45.0)},
        {"scale(-1,1)translate(-120,0)", format("scale(%i,%i)translate(%i,%i)", -1, 1, -120, 0)},
        {"L1.50 2.00 ", format("%c%.2f %.2f ", 'L', 1.5, 2.0)},
        {"0.1235", format("%.4f", 0.123456)},
        {"[  ab]", format("[%4s]", "ab")},
        {"%s", format("%%s")},
        {"007", format("%03d", 7)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(c.actual), c.expected);
}

TEST(AtlStringAFormat, NumbersIgnoreTheProcessLocale)
{
    // Under de_DE.UTF-8, printf would write 1,50; Format must still give 1.50.
    DecimalCommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install-deps generates it)";
    CAtlStringA s;
    s.Format("%.2f", 1.5);
    EXPECT_EQ(Bytes(s), "1.50");
}

TEST(AtlStringAFormat, EightBitTextPassesThroughUnchanged)
{
    CAtlStringA s;
    // UTF-8 bytes, a Mac Roman e acute and a Latin-1 e acute: all kept.
    s.Format("<%s|%c|\x8E>", "\xC3\xA9\xE9", '\x8E');
    EXPECT_EQ(Bytes(s), "<\xC3\xA9\xE9|\x8E|\x8E>");
}

TEST(AtlStringAFormat, WideArgumentsComeOutInMacRoman)
{
    CAtlStringA s;
    // %S takes a UTF-16 argument; é and the euro sign have Mac Roman bytes, while U+0100 has none
    // and becomes '?'.
    s.Format("%S", u"\u00E9\u20AC\u0100");
    EXPECT_EQ(Bytes(s), "\x8E\xDB?");
}

TEST(AtlStringAFormat, FormatReplacesTheTextInANewBuffer)
{
    CAtlStringA s("old text");
    const CAtlStringA shared(s);
    // Formatting a string that shares its buffer gives it a buffer of its own, sized to the
    // result: 5 characters and an allocation length of 6.
    s.Format("%d", 12345);
    EXPECT_EQ(Bytes(s), "12345");
    EXPECT_EQ(s.GetAllocLength(), 6);
    EXPECT_EQ(Bytes(shared), "old text");
    // The old buffer stays with the copy, whose count falls from 2 to 1.
    EXPECT_EQ(shared.GetData()->nRefs, 1);
}

TEST(AtlStringAFormat, ANullFormatLeavesTheStringUnchanged)
{
    CAtlStringA s("keep");
    // A null format keeps the text, both for Format and for AppendFormat.
    s.Format(static_cast<const char*>(nullptr));
    EXPECT_EQ(Bytes(s), "keep");
    s.AppendFormat(static_cast<const char*>(nullptr));
    EXPECT_EQ(Bytes(s), "keep");
}

TEST(AtlStringAFormat, AppendFormat)
{
    CAtlStringA s("M");
    s.AppendFormat("%.2f %.2f ", 3.0, 4.25);
    EXPECT_EQ(Bytes(s), "M3.00 4.25 ");
    // The same append reached through AppendThroughList must agree with AppendFormat.
    AppendThroughList(s, "Z%s", " ");
    EXPECT_EQ(Bytes(s), "M3.00 4.25 Z ");
}

TEST(AtlStringACF, CreateCFStringRefReadsMacRoman)
{
    const CAtlStringA s("caf\x8E \xDB");
    CFStringRef str = s.CreateCFStringRef(kCFAllocatorDefault);
    ASSERT_NE(str, nullptr);
    // 0x8E reads as é and 0xDB as the euro sign.
    EXPECT_EQ(Text(str), u"caf\u00E9 \u20AC");
    CFRelease(str);
}

TEST(AtlStringACF, FromACFStringWritesMacRoman)
{
    const char16_t text[] = u"\u00E9\u20AC\u0100";
    CFStringRef str = CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text), 3);
    const CAtlStringA s(str);
    // U+0100 has no Mac Roman byte and becomes '?', both on construction and on assignment.
    EXPECT_EQ(Bytes(s), "\x8E\xDB?");

    CAtlStringA assigned("previous");
    assigned = str;
    EXPECT_EQ(Bytes(assigned), "\x8E\xDB?");
    CFRelease(str);

    // The length is always the CF string's length.
    const char16_t pair[] = u"\U0001F600";
    CFStringRef astral = CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(pair), 2);
    // A surrogate pair is two UTF-16 units, so the narrow string is two bytes long.
    EXPECT_EQ(CAtlStringA(astral).GetLength(), 2);
    CFRelease(astral);
}

TEST(AtlStringACF, NullOrEmptyCFStringsGiveTheEmptyString)
{
    EXPECT_TRUE(CAtlStringA(static_cast<CFStringRef>(nullptr)).IsEmpty());
    CFStringRef empty = CFStringCreateWithCharacters(kCFAllocatorDefault, nullptr, 0);
    CAtlStringA s("text");
    s = empty;
    EXPECT_TRUE(s.IsEmpty());
    s = static_cast<CFStringRef>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    CFRelease(empty);
}

TEST(AtlStringACF, RoundTripOfEveryByte)
{
    std::string all;
    // Byte 0 is left out because the string is built from c_str, which stops at the first zero.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const CAtlStringA s(all.c_str());
    CFStringRef str = s.CreateCFStringRef(kCFAllocatorDefault);
    EXPECT_EQ(Bytes(CAtlStringA(str)), all);
    CFRelease(str);
}

TEST(AtlStringAFormat, LongResultsSpillPastTheStackBuffer)
{
    const std::string longText(4000, 'q');
    CAtlStringA s;
    s.Format("%s:%6.2f", longText.c_str(), 2.5);
    // The length comes from GetLength, so all 4000 characters must arrive, followed by ':' and
    // 2.50 padded to width 6 as "  2.50".
    EXPECT_EQ(std::string(s.GetString(), static_cast<size_t>(s.GetLength())), longText + ":  2.50");
}
