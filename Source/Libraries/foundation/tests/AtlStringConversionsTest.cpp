/*
 * Checks how CAtlString and CAtlStringA convert into each other and to and from UTF-8. Widening
 * maps each byte to the unit of the same value and keeps the stored length. Narrowing stops at the
 * first zero unit, and a unit with no byte of the same value, such as U+20AC, becomes '?'. The
 * UTF-8 helpers give an empty string for malformed input, and the round-trip test feeds the
 * encoder's output back to the decoder for text with surrogate pairs and embedded zeros.
 */
#include "StringText.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"

#include <gtest/gtest.h>

#include <string>

TEST(AtlStringConversions, WideningIsByteForUnit)
{
    const CAtlStringA narrow("caf\xE9\x80\xFF");
    // Widening is a byte-to-unit copy with no decoding: 0xE9 becomes U+00E9 and 0x80 becomes
    // U+0080, and no byte is read as part of a multi-byte sequence.
    const CAtlString wide(narrow);
    EXPECT_EQ(Text(wide), u"caf\u00E9\u0080\u00FF");

    CAtlString assigned(u"old text");
    assigned = narrow;
    EXPECT_EQ(Text(assigned), u"caf\u00E9\u0080\u00FF");

    const CAtlString converted = static_cast<CAtlString>(CAtlStringA("\xE9"));
    ASSERT_EQ(converted.GetLength(), 1);
    EXPECT_EQ(static_cast<char16_t>(converted.GetAt(0)), u'\u00E9');
}

TEST(AtlStringConversions, WideningUsesTheStoredLength)
{
    // The counted constructor keeps the zero byte, and the widened copy keeps all three units
    // because it copies the stored length rather than reading to a terminator.
    const CAtlStringA narrow("a\0b", 3);
    EXPECT_EQ(Text(CAtlString(narrow)), std::u16string(u"a\0b", 3));
    EXPECT_TRUE(CAtlString(CAtlStringA()).IsEmpty());
}

TEST(AtlStringConversions, NarrowingAWideStringStopsAtItsFirstZeroUnit)
{
    CAtlString wide(u"\u00E9\u20AC!");
    // U+00E9 fits in one byte and comes out as 0xE9; U+20AC has no byte of the same value and
    // becomes '?'.
    EXPECT_EQ(Bytes(CAtlStringA(wide)), "\xE9?!");

    CAtlStringA assigned("x");
    assigned = wide;
    EXPECT_EQ(Bytes(assigned), "\xE9?!");

    const char16_t withZero[] = {u'a', 0, u'b'};
    // The wide string stores three units, but the narrow copy reads only up to the zero unit and
    // keeps "a".
    EXPECT_EQ(Bytes(CAtlStringA(CAtlString(withZero, 3))), "a");
}

TEST(AtlStringConversions, ConcatenationWithAWideString)
{
    const CAtlStringA narrow("ab");
    const CAtlString wide(u"\u00E9\u4E00");
    // Both orders give a narrow string: the wide side is narrowed first, so U+4E00 turns into '?'.
    EXPECT_EQ(Bytes(narrow + wide), "ab\xE9?");
    EXPECT_EQ(Bytes(wide + narrow), "\xE9?ab");
    // EXPECT_EQ on two char pointers compares the pointers, so this checks that the result shares
    // narrow's buffer when the wide side is empty.
    EXPECT_EQ((narrow + CAtlString()).GetString(), narrow.GetString());
}

TEST(AtlStringConversions, Utf8FromUnicode)
{
    EXPECT_EQ(Bytes(MakeUTF8StringFromUnicodeString(CAtlString(u"\u00E9\u20AC"))), "\xC3\xA9\xE2\x82\xAC");
    // U+1F600 is a surrogate pair in the wide string and must come out as one four-byte sequence,
    // not two three-byte ones.
    EXPECT_EQ(Bytes(MakeUTF8StringFromUnicodeString(CAtlString(u"\U0001F600x"))), "\xF0\x9F\x98\x80x");
    EXPECT_TRUE(MakeUTF8StringFromUnicodeString(CAtlString()).IsEmpty());
}

TEST(AtlStringConversions, Utf8ToUnicode)
{
    EXPECT_EQ(Text(MakeWideStringFromUTF8String(CAtlStringA("\xC3\xA9\xE2\x82\xAC"))), u"\u00E9\u20AC");
    EXPECT_EQ(Text(MakeWideStringFromUTF8String(CAtlStringA("\xF0\x9F\x98\x80"))), u"\U0001F600");
    // A lead byte followed by a non-continuation byte, and a sequence cut short at the end, both
    // give an empty result rather than a partial one.
    EXPECT_TRUE(MakeWideStringFromUTF8String(CAtlStringA("\xC3\x28")).IsEmpty());
    EXPECT_TRUE(MakeWideStringFromUTF8String(CAtlStringA("ok\xE2\x82")).IsEmpty());
    EXPECT_TRUE(MakeWideStringFromUTF8String(CAtlStringA()).IsEmpty());
    // ASCII first, then other characters, then ASCII again; a bad byte
    // anywhere behind a long ASCII run still empties the whole text.
    EXPECT_EQ(Text(MakeWideStringFromUTF8String(CAtlStringA("an answer: caf\xC3\xA9 and \xE4\xB8\x80 more"))),
              u"an answer: caf\u00E9 and \u4E00 more");
    EXPECT_TRUE(MakeWideStringFromUTF8String(CAtlStringA("a long ASCII run \xC3\xA9 then \xFF")).IsEmpty());
    EXPECT_TRUE(MakeWideStringFromUTF8String(CAtlStringA("a long ASCII run then \x80")).IsEmpty());
    // This helper decodes the two bytes as UTF-8 and yields the one unit U+00E9; it does not widen
    // them byte by byte.
    EXPECT_EQ(Text(MakeWideStringFromASCIIString(CAtlStringA("plain \xC3\xA9"))), u"plain \u00E9");
}

TEST(AtlStringConversions, Utf8ToUnicodeFromBytesTakesTheGivenLength)
{
    const char bytes[] = {'a', '\0', '\xC3', '\xA9', 'b', 'X'};
    // The count of 5 keeps the zero byte as a unit, giving a, 0, U+00E9, b; the trailing 'X' lies
    // past the count and is ignored.
    EXPECT_EQ(Text(MakeWideStringFromUTF8(bytes, 5)), std::u16string(u"a\0\u00E9b", 4));
    // Three bytes end on a lone lead byte 0xC3, so the whole input counts as malformed and nothing
    // is returned.
    EXPECT_EQ(Text(MakeWideStringFromUTF8(bytes, 3)), u"");
    EXPECT_TRUE(MakeWideStringFromUTF8(bytes, 0).IsEmpty());
    EXPECT_TRUE(MakeWideStringFromUTF8(nullptr, 4).IsEmpty());
}

TEST(AtlStringConversions, Utf8RoundTrips)
{
    const std::u16string texts[] = {
        u"plain ASCII",
        u"\u00E9t\u00E9 \u20AC \u4E2D\u6587",
        u"\U0001F600\U00010000\U0010FFFF",
        std::u16string(u"zero\0inside", 11),
    };
    for (const std::u16string& text : texts) {
        // The counted constructor lets the embedded zero in the fourth text survive into the wide
        // string.
        const CAtlString wide(reinterpret_cast<const WCHAR*>(text.data()), static_cast<int>(text.size()));
        const CAtlStringA utf8 = MakeUTF8StringFromUnicodeString(wide);
        EXPECT_EQ(Text(MakeWideStringFromUTF8String(utf8)), text);
    }
}
