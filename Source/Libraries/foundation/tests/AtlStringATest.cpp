/*
 * Tests the narrow string where it parts from the wide one: self-assignment, buffer release,
 * spans, search, trimming, case mapping, replacement, narrowing from UTF-16 and comparison.
 * Narrowing maps each UTF-16 unit to one byte, keeping units up to 0xFF and writing '?' for the
 * rest. Comparison and set-based operations read the bytes as Mac Roman characters. Comparison
 * results come out as -1, 0 or 1 and stop at the first zero byte.
 */
#include "foundation/AtlStringA.h"
#include "StringText.h"

#include "ComparisonCase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// ---------------------------------------------------------------------------
// Assignment

TEST(AtlStringA, AssigningAPartOfItselfWorks)
{
    CAtlStringA s("hello world");
    // The source points 6 bytes into s's own buffer, so the assignment must read it before the
    // buffer is replaced.
    s = s.GetString() + 6;
    EXPECT_EQ(Bytes(s), "world");
}

// ---------------------------------------------------------------------------
// Buffer access

// The wide string measures the written text instead.
TEST(AtlStringA, ReleaseBufferKeepsAStoredLengthOfZeroWithoutMeasuring)
{
    CAtlStringA empty;
    // The buffer has room for 50 units but the stored length stays 0, so ReleaseBuffer writes the
    // terminator at index 0 over the 'w' and the string reads empty.
    char* p = empty.GetBuffer(50);
    std::strcpy(p, "written");
    empty.ReleaseBuffer();
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_STREQ(empty.GetString(), "");
}

// ---------------------------------------------------------------------------
// Sub-strings

TEST(AtlStringA, SpanIncludingAndExcluding)
{
    const CAtlStringA s("123abc456");
    // SpanIncluding keeps the leading run of characters in the set, and SpanExcluding keeps the
    // leading run of characters outside it. A set that matches nothing gives empty text for the
    // first and the whole string for the second.
    EXPECT_EQ(Bytes(s.SpanIncluding("0123456789")), "123");
    EXPECT_EQ(Bytes(s.SpanIncluding("xyz")), "");
    EXPECT_EQ(Bytes(s.SpanExcluding("abc")), "123");
    EXPECT_EQ(Bytes(s.SpanExcluding("xyz")), "123abc456");
}

// ---------------------------------------------------------------------------
// Search

// The wide string never finds empty text instead.
TEST(AtlStringA, EmptySearchTextIsFoundAtTheStartPosition)
{
    const CAtlStringA s("hello world");
    EXPECT_EQ(s.Find("", 0), 0);
    // Searching for empty text from position 3 returns 3.
    EXPECT_EQ(s.Find("", 3), 3);
}

// ---------------------------------------------------------------------------
// Trimming

TEST(AtlStringA, TrimRightStopsAtAnEmbeddedZero)
{
    CAtlStringA s("ab \0cd", 6);
    // The trailing white space lies before the zero, so the length becomes 2 and the zero and "cd"
    // are dropped with it.
    s.TrimRight();
    EXPECT_EQ(Bytes(s), "ab");

    // With no white space before the zero the text after it stays; the wide
    // string cuts it off.
    CAtlStringA kept("ab\0cd", 5);
    kept.TrimRight();
    EXPECT_EQ(Bytes(kept), std::string("ab\0cd", 5));
}

TEST(AtlStringA, TrimBySetReadsMacRoman)
{
    // The set and the text are read as the same characters.
    CAtlStringA accented("caf\x8E\x8E");
    // Both trailing 0x8E bytes match the set and are removed, leaving "caf".
    accented.TrimRight("\x8E");
    EXPECT_EQ(Bytes(accented), "caf");
}

// ---------------------------------------------------------------------------
// Other modifications

TEST(AtlStringA, CaseMappingTouchesOnlyAsciiLetters)
{
    CAtlStringA s("Hello \xC9t\xE9 1Z");
    CAtlStringA shared(s);
    // Only a-z change; 0xC9 and 0xE9 stay as they are, and the copy that shared the buffer keeps
    // the old text.
    s.MakeUpper();
    EXPECT_EQ(Bytes(s), "HELLO \xC9T\xE9 1Z");
    EXPECT_EQ(Bytes(shared), "Hello \xC9t\xE9 1Z");
    s.MakeLower();
    EXPECT_EQ(Bytes(s), "hello \xC9t\xE9 1z");
}

// The wide string allocates exactly the new length instead.
TEST(AtlStringA, ReplaceTextKeepsRoomForATerminator)
{
    struct Case
    {
        const char* text;
        const char* oldText;
        const char* newText;
    };
    // The cases shrink, grow or empty the text. "aaa" with "a" to "aa" gives 6 characters and an
    // allocation length of 7. "abc" to "" keeps a 1-unit buffer rather than the shared empty one,
    // whose allocation length is 0.
    const Case cases[] = {
        {"one two one", "one", "1"}, {"aaa", "a", "aa"},        {"aaaa", "aa", "b"},
        {"abc", "abc", ""},          {"caf\x8E!", "\x8E", "e"},
    };
    for (const Case& c : cases) {
        CAtlStringA s(c.text);
        EXPECT_GT(s.Replace(c.oldText, c.newText), 0) << c.text;
        EXPECT_EQ(s.GetAllocLength(), s.GetLength() + 1) << c.text;
    }
}

TEST(AtlStringA, ReplaceTextReadsMacRoman)
{
    CAtlStringA s("caf\x8E!");
    CAtlStringA shared(s);
    // One replacement is counted, and the shared copy keeps 0x8E.
    EXPECT_EQ(s.Replace("\x8E", "e"), 1);
    EXPECT_EQ(Bytes(s), "cafe!");
    EXPECT_EQ(Bytes(shared), "caf\x8E!");
}

// ---------------------------------------------------------------------------
// Narrowing from UTF-16, byte for unit

TEST(AtlStringA, NarrowingKeepsLatin1AndTurnsTheRestIntoQuestionMarks)
{
    const char16_t text[] = {u'a', 0x00E9, 0x20AC, 0x00FF, 0xD83D, 0xDE00, 0};
    const CAtlStringA s(text);
    EXPECT_EQ(Bytes(s), "a\xE9?\xFF??");

    EXPECT_EQ(Bytes(CAtlStringA(u"\u00E9")), "\xE9");
    EXPECT_EQ(Bytes(CAtlStringA(u"\u20AC")), "?");
    EXPECT_EQ(Bytes(CAtlStringA(text, 3)), "a\xE9?");
    EXPECT_EQ(Bytes(CAtlStringA(char16_t(0x20AC), 2)), "??");
    EXPECT_EQ(Bytes(CAtlStringA(char16_t(0xE9), 1)), "\xE9");
    // Empty wide text gives the shared empty buffer instead of a new allocation.
    EXPECT_TRUE(CAtlStringA(u"").GetData() == _afxDataANil);
    EXPECT_TRUE(CAtlStringA(static_cast<const char16_t*>(nullptr)).IsEmpty());

    // uint16_t arrays are read as UTF-16 units, just like char16_t ones.
    const uint16_t units[] = {0x41, 0x100, 0};
    EXPECT_EQ(Bytes(CAtlStringA(units)), "A?");
    EXPECT_EQ(Bytes(CAtlStringA(units, 1)), "A");
    EXPECT_EQ(Bytes(CAtlStringA(uint16_t(0xE9), 2)), "\xE9\xE9");
}

TEST(AtlStringA, NarrowingAssignmentAndAppend)
{
    CAtlStringA s("old");
    s = u"n\u00E9w";
    EXPECT_EQ(Bytes(s), "n\xE9w");
    s += u"\u0100!";
    EXPECT_EQ(Bytes(s), "n\xE9w?!");
    s += char16_t(0x2022);
    EXPECT_EQ(Bytes(s), "n\xE9w?!?");

    CAtlStringA shared("keep");
    CAtlStringA copy(shared);
    // Appending empty wide text keeps copy sharing the buffer of shared instead of unsharing it.
    copy += u"";
    EXPECT_EQ(copy.GetString(), shared.GetString());

    s = char16_t(u'x');
    EXPECT_EQ(Bytes(s), "x");
    s = u"";
    EXPECT_TRUE(s.IsEmpty());

    const uint16_t units[] = {0x62, 0x3A9, 0};
    s = units;
    EXPECT_EQ(Bytes(s), "b?");
}

TEST(AtlStringA, NarrowingConcatenation)
{
    const CAtlStringA s("ab");
    EXPECT_EQ(Bytes(s + u"\u00E9\u4E00"), "ab\xE9?");
    EXPECT_EQ(Bytes(u"\u00E9" + s), "\xE9"
                                    "ab");
    EXPECT_EQ(Bytes(s + char16_t(0x4E00)), "ab?");
    EXPECT_EQ(Bytes(char16_t(u'x') + s), "xab");
    // An empty wide side gives a copy of the narrow string.
    EXPECT_EQ((s + u"").GetString(), s.GetString());
    EXPECT_EQ((u"" + s).GetString(), s.GetString());
}

// ---------------------------------------------------------------------------
// Comparison through Mac Roman

TEST(AtlStringA, MacRomanByte8EComparesEqualToEAcute)
{
    // Comparing with wide text reads the narrow bytes as Mac Roman characters first, so 0x8E is é.
    const CAtlStringA s("\x8E");
    EXPECT_EQ(s.Compare(u"\u00E9"), 0);
    EXPECT_TRUE(s == u"\u00E9");
    EXPECT_TRUE(u"\u00E9" == s);
    EXPECT_FALSE(s != u"\u00E9");
    // The Latin-1 byte of e acute is a different Mac Roman character.
    EXPECT_NE(CAtlStringA("\xE9").Compare(u"\u00E9"), 0);
    // CompareNoCase folds case after that reading, so 0x8E matches É.
    EXPECT_EQ(CAtlStringA("\x8E").CompareNoCase(u"\u00C9"), 0);
}

TEST(AtlStringA, CompareResultsAreMinusOneZeroOrOne)
{
    using Case = ComparisonCase<char>;
    // Each case gives a, b and the expected results with and without case. "ABC" vs "abc" is -1
    // with case, since uppercase bytes come first, and 0 without case.
    const Case cases[] = {
        {"abc", "abc", 0, 0}, {"abc", "abd", -1, -1}, {"b", "abc", 1, 1}, {"ABC", "abc", -1, 0}, {"abc", "ABD", 1, -1},
        {"", "", 0, 0},       {"", "a", -1, -1},      {"a", "", 1, 1},    {"z", "a", 1, 1},
    };
    for (const Case& c : cases) {
        const CAtlStringA a(c.a);
        EXPECT_EQ(a.Compare(CAtlStringA(c.b)), c.sensitive) << c.a << " vs " << c.b;
        EXPECT_EQ(a.Compare(c.b), c.sensitive) << c.a << " vs " << c.b;
        // Collate with true must follow Compare, and with false it must follow CompareNoCase.
        EXPECT_EQ(a.Collate(c.b, true), c.sensitive);
        EXPECT_EQ(a.Collate(CAtlStringA(c.b), true), c.sensitive);
        EXPECT_EQ(a.Collate(c.b, false), c.insensitive);
        EXPECT_EQ(a.CompareNoCase(CAtlStringA(c.b)), c.insensitive) << c.a << " vs " << c.b;
        EXPECT_EQ(a.CompareNoCase(c.b), c.insensitive);
        EXPECT_EQ(a.CollateNoCase(c.b), c.insensitive);
        EXPECT_EQ(a.CollateNoCase(CAtlStringA(c.b)), c.insensitive);
        // The ASCII cases widen unit for unit, so every wide overload must give the same results
        // as the narrow one.
        const std::u16string wide(c.b, c.b + std::strlen(c.b));
        EXPECT_EQ(a.Compare(wide.c_str()), c.sensitive);
        EXPECT_EQ(a.CompareNoCase(wide.c_str()), c.insensitive);
        EXPECT_EQ(a.Collate(wide.c_str(), false), c.insensitive);
        EXPECT_EQ(a.CollateNoCase(wide.c_str()), c.insensitive);
    }
}

TEST(AtlStringA, ComparisonReadsUpToTheFirstZeroByte)
{
    const CAtlStringA a("ab\0x", 4);
    const CAtlStringA b("ab\0y", 4);
    // Both strings compare as "ab" because reading stops at the zero byte.
    EXPECT_EQ(a.Compare(b), 0);
    EXPECT_TRUE(a == "ab");
}

TEST(AtlStringA, ComparisonFollowsMacRomanCharactersNotBytes)
{
    // 0x8E is U+00E9 and 0xDB the euro sign U+20AC in Mac Roman, so by
    // character 0x8E sorts before 0xDB, and both after 'z'.
    const CAtlStringA eAcute("\x8E");
    const CAtlStringA euro("\xDB");
    EXPECT_EQ(eAcute.Compare(euro), -1);
    EXPECT_EQ(euro.Compare(eAcute), 1);
    EXPECT_EQ(CAtlStringA("z").Compare(eAcute), -1);
}

TEST(AtlStringA, ComparisonOperators)
{
    const CAtlStringA a("apple");
    const CAtlStringA b("banana");
    EXPECT_TRUE(a == CAtlStringA("apple"));
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(a <= CAtlStringA("apple"));
    EXPECT_TRUE(b >= a);
    EXPECT_FALSE(a >= b);

    // Narrow C strings work on either side of each operator.
    EXPECT_TRUE(a == "apple");
    EXPECT_TRUE("apple" == a);
    EXPECT_TRUE(a != "apples");
    EXPECT_TRUE("apples" != a);
    EXPECT_TRUE(a < "b");
    EXPECT_TRUE("a" < a);
    EXPECT_TRUE(a <= "apple");
    EXPECT_TRUE("apple" <= a);
    EXPECT_TRUE(a >= "a");
    EXPECT_TRUE("b" >= a);
    EXPECT_FALSE("a" >= a);

    // Wide operands, on either side, must agree with Compare.
    EXPECT_TRUE(a == u"apple");
    EXPECT_TRUE(u"apple" == a);
    EXPECT_TRUE(a != u"Apple");
    EXPECT_TRUE(a < u"b");
    EXPECT_TRUE(u"b" > a);
    EXPECT_TRUE(a > u"a");
    EXPECT_TRUE(u"a" < a);
    EXPECT_TRUE(a <= u"apple");
    EXPECT_TRUE(u"apple" >= a);
    EXPECT_TRUE(a >= u"apple");
    EXPECT_TRUE(u"apple" <= a);

    // A uint16_t array takes the wide overloads too.
    const uint16_t units[] = {'a', 'p', 'p', 'l', 'e', 0};
    EXPECT_TRUE(a == units);
    EXPECT_TRUE(units == a);
    EXPECT_FALSE(a < units);
    EXPECT_TRUE(a <= units);
}
