/*
 * Covers the CAtlString behaviour that the byte string class does not share: widening of 8-bit and
 * uint16_t arguments, the shared empty buffer, and the places where the wide class differs in
 * buffer sizing, searching and trimming. Refs reads the count in the data header. IsSharedEmpty
 * compares that header with the one shared empty header, _afxDataNil. Several tests pin buffer
 * pointers to show that a buffer was reused rather than reallocated.
 */
#include "foundation/AtlString.h"
#include "StringText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

int Refs(const CAtlString& s)
{
    return s.GetData()->nRefs;
}

bool IsSharedEmpty(const CAtlString& s)
{
    // Every empty string built without an allocation points at this one header, so pointer
    // equality tells a shared empty string from an empty string that still owns a buffer.
    return s.GetData() == _afxDataNil;
}

} // namespace

// ---------------------------------------------------------------------------
// The shared empty buffer and collection support

TEST(AtlString, NullBytesGiveTheSharedEmptyBuffer)
{
    // The null pointer is typed as bytes to pick the 8-bit constructor rather than the 16-bit one.
    const CAtlString g(static_cast<LPCSTR>(nullptr));
    EXPECT_TRUE(IsSharedEmpty(g));
}

TEST(AtlString, ConstructElementAfterABitwiseRelocationKeepsTheCount)
{
    alignas(CAtlString) unsigned char raw[2 * sizeof(CAtlString)];
    auto* pStrings = reinterpret_cast<CAtlString*>(raw);
    const CAtlString src(u"bb");
    // Both elements start as the shared empty string; the copy into element 1 takes a share of
    // src, so src's count becomes 2.
    ConstructElements(pStrings, 2);
    CopyElements(pStrings + 1, &src, 1);
    EXPECT_EQ(Refs(src), 2);

    // Bitwise relocation keeps the count right.
    alignas(CAtlString) unsigned char moved[sizeof(CAtlString)];
    std::memcpy(moved, &pStrings[1], sizeof(CAtlString));
    // Element 1's bits move to moved and element 0's bits into element 1, all without touching any
    // count, so the byte copy hands the share to moved.
    std::memcpy(static_cast<void*>(&pStrings[1]), &pStrings[0], sizeof(CAtlString));
    // Element 0's bits now also live in element 1, so element 0 is rebuilt as an empty string
    // rather than destroyed.
    ConstructElement(&pStrings[0]);
    EXPECT_TRUE(IsSharedEmpty(pStrings[0]));
    // Destroying moved releases src's second share exactly once.
    DestructElements(reinterpret_cast<CAtlString*>(moved), 1);
    EXPECT_EQ(Refs(src), 1);
    DestructElements(pStrings, 2);
    // Both array slots hold the shared empty string, whose count is never changed, so src stays at
    // 1.
    EXPECT_EQ(Refs(src), 1);
}

// ---------------------------------------------------------------------------
// Construction

TEST(AtlString, ConstructsFromUnitsBytesAndRepeats)
{
    EXPECT_EQ(Text(CAtlString(u"h\u00e9llo")), u"h\u00e9llo");
    const uint16_t units[] = {0x41, 0x42, 0};
    EXPECT_EQ(Text(CAtlString(units)), u"AB");
    EXPECT_EQ(Text(CAtlString(units, 1)), u"A");

    EXPECT_EQ(Text(CAtlString("abc")), u"abc");
    // The repeat constructor takes a unit and a count, here 0x263A twice.
    EXPECT_EQ(Text(CAtlString(static_cast<uint16_t>(0x263A), 2)), u"\u263a\u263a");
    EXPECT_EQ(Text(CAtlString('q', 2)), u"qq");
}

TEST(AtlString, WidensBytesWithoutSignExtension)
{
    const char bytes[] = {'\xE9', '\xFF', 'a', 0};
    const CAtlString s(bytes);
    ASSERT_EQ(s.GetLength(), 3);
    // 0xE9 read as a signed char would be negative; the widening keeps it as U+00E9, not 0xFFE9.
    EXPECT_EQ(s[0], 0x00E9);
    EXPECT_EQ(s[1], 0x00FF);
    EXPECT_EQ(Text(CAtlString('\xE9', 1)), u"\u00e9");
    CAtlString t;
    t = '\xE9';
    EXPECT_EQ(Text(t), u"\u00e9");
    t += '\xA0';
    EXPECT_EQ(Text(t), u"\u00e9\u00a0");
    // Find with a char argument widens it the same way, so it matches the U+00A0 just appended.
    EXPECT_EQ(t.Find('\xA0'), 1);
}

TEST(AtlString, CountedByteConstructorStopsAtTheTerminator)
{
    // Only the first three of the six bytes are taken.
    const CAtlString first("abcdef", 3);
    EXPECT_EQ(Text(first), u"abc");
    const CAtlString whole("ab", 2);
    EXPECT_EQ(Text(whole), u"ab");
    // A null pointer with any count, or a zero count, gives the shared empty buffer instead of an
    // allocation.
    EXPECT_TRUE(IsSharedEmpty(CAtlString(static_cast<LPCSTR>(nullptr), 4)));
    EXPECT_TRUE(IsSharedEmpty(CAtlString("abc", 0)));
}

// ---------------------------------------------------------------------------
// Copy on write

TEST(AtlString, ByteAndUint16AssignmentsReuseARoomyUniqueBuffer)
{
    CAtlString s;
    // Reserves room for 20 units in a unique buffer; the later assignments fit and reuse it.
    s.GetBuffer(20);
    const LPCWSTR buffer = s.GetString();
    s = "bytes";
    EXPECT_EQ(s.GetString(), buffer);
    EXPECT_EQ(Text(s), u"bytes");
    s = static_cast<uint16_t>(0x44);
    EXPECT_EQ(Text(s), u"D");
    // Empty 8-bit text gives up the buffer for the shared empty one.
    s = "";
    EXPECT_TRUE(IsSharedEmpty(s));
}

// ---------------------------------------------------------------------------
// Buffer access

// The narrow string keeps a stored length of zero instead.
TEST(AtlString, ReleaseBufferMeasuresTheTextOfAStringThatWasEmpty)
{
    CAtlString s;
    LPWSTR p = s.GetBuffer(100);
    EXPECT_GE(s.GetAllocLength(), 100);
    EXPECT_EQ(s.GetLength(), 0);
    std::memcpy(p, u"hello", 6 * sizeof(char16_t));
    // With no argument ReleaseBuffer measures to the first zero unit here because the stored
    // length was zero; the typed test shows that a non-zero stored length is kept.
    s.ReleaseBuffer();
    EXPECT_EQ(Text(s), u"hello");
    EXPECT_EQ(s.GetString()[s.GetLength()], 0);
}

TEST(AtlString, TruncateAndFreeExtra)
{
    CAtlString s(u"abcdef");
    // Grows to exactly 8 units and sets the length to 8, so the caller fills indices 6 and 7.
    LPWSTR p = s.GetBufferSetLength(8);
    p[6] = u'g';
    p[7] = u'h';

    s.Truncate(3);
    EXPECT_EQ(Text(s), u"abc");
    // Truncate shortens the text but keeps the allocation.
    EXPECT_EQ(s.GetAllocLength(), 8);
    s.FreeExtra();
    EXPECT_EQ(s.GetAllocLength(), 3);
    EXPECT_EQ(Text(s), u"abc");

    s.Truncate(10); // never lengthens
    EXPECT_EQ(Text(s), u"abc");

    const CAtlString other(s);
    // other shares the buffer, so truncating s first gives s its own copy.
    s.Truncate(1);
    EXPECT_EQ(Text(s), u"a");
    EXPECT_EQ(Text(other), u"abc");

    s.Truncate(0);
    s.FreeExtra();
    // With zero length FreeExtra gives the buffer up for the shared empty one.
    EXPECT_TRUE(IsSharedEmpty(s));
}

// ---------------------------------------------------------------------------
// Search

TEST(AtlString, FindTakesUint16And8BitArguments)
{
    const CAtlString s(u"abcabc");
    const uint16_t bc16[] = {u'b', u'c', 0};
    struct Case
    {
        const char* name;
        int result;
        int expected;
    };
    // A uint16_t argument and an 8-bit argument each pick their own overload, and 8-bit text is
    // widened before the search.
    const Case cases[] = {
        {"uint16 unit", s.Find(static_cast<uint16_t>(u'b'), 2), 4},
        {"8-bit unit", s.Find('b'), 1},
        {"uint16 text", s.Find(bc16, 2), 4},
        {"8-bit text", s.Find("ca"), 2},
        {"8-bit text from", s.Find("ca", 3), -1},
        {"one of uint16", s.FindOneOf(bc16), 1},
        {"one of 8-bit", s.FindOneOf("cb"), 1},
        {"reverse uint16", s.ReverseFind(static_cast<uint16_t>(u'c')), 5},
        {"reverse 8-bit", s.ReverseFind('b'), 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
}

// The narrow string finds empty text at the start position instead.
TEST(AtlString, EmptySearchTextIsNeverFound)
{
    const CAtlString s(u"abcabc");
    // Empty text, an empty string and a null pointer all count as not found.
    EXPECT_EQ(s.Find(u""), -1);
    EXPECT_EQ(s.Find(CAtlString()), -1);
    EXPECT_EQ(s.Find(static_cast<LPCWSTR>(nullptr)), -1);
}

// ---------------------------------------------------------------------------
// Trimming

TEST(AtlString, TrimRightCutsAtAnEmbeddedZeroUnit)
{
    CAtlString s(u"ab\0cd", 5);
    // TrimRight scans to the first zero unit, not to the stored length, so everything from the
    // zero on is dropped even though "cd" is not white space.
    s.TrimRight();
    EXPECT_EQ(Text(s), u"ab");
}

TEST(AtlString, TrimOneUnitTakesUint16AndWidened8BitUnits)
{
    CAtlString s(u"abxx");
    s.TrimRight(static_cast<uint16_t>(u'x'));
    EXPECT_EQ(Text(s), u"ab");
    CAtlString t(u"\u00e9a\u00e9");
    // The 8-bit 0xE9 is widened to U+00E9 before comparing, so both ends are trimmed.
    t.TrimLeft('\xE9');
    t.TrimRight('\xE9');
    EXPECT_EQ(Text(t), u"a");
}

TEST(AtlString, TrimBySetTakesUint16And8BitSets)
{
    CAtlString t(u"word.");
    // An 8-bit set is widened, then each trailing unit found in it is removed.
    t.TrimRight(".");
    EXPECT_EQ(Text(t), u"word");
    const uint16_t set16[] = {u'w', 0};
    t.TrimLeft(set16);
    EXPECT_EQ(Text(t), u"ord");
}

// ---------------------------------------------------------------------------
// Delete, Insert, Remove, Replace

TEST(AtlString, InsertTakesAUint16Unit)
{
    CAtlString s(u"ab");
    // Insert returns the new length.
    EXPECT_EQ(s.Insert(1, static_cast<uint16_t>(u'-')), 3);
    EXPECT_EQ(Text(s), u"a-b");
}

TEST(AtlString, RemoveAndReplaceTakeUint16Units)
{
    CAtlString s(u"bnn");
    // Nothing matches, so the count removed is 0.
    EXPECT_EQ(s.Remove(static_cast<uint16_t>(u'z')), 0);

    CAtlString t(u"bonono");
    EXPECT_EQ(t.Replace(static_cast<uint16_t>(u'o'), static_cast<uint16_t>(u'i')), 3);
    EXPECT_EQ(Text(t), u"binini");
}

TEST(AtlString, ReplaceTextTakesUint16Text)
{
    const uint16_t o[] = {u'b', 0}, n[] = {u'B', u'B', 0};
    CAtlString s(u"abc");
    // Returns the number of replacements; the one "b" becomes "BB".
    EXPECT_EQ(s.Replace(o, n), 1);
    EXPECT_EQ(Text(s), u"aBBc");
}

// The narrow string keeps room for one more byte instead.
TEST(AtlString, ReplaceTextAllocatesExactlyTheNewLength)
{
    const CAtlString source(u"one two");
    CAtlString s(source);
    EXPECT_EQ(s.Replace(u"two", u"three"), 1);
    EXPECT_EQ(Text(s), u"one three");
    // The string was shared, so Replace builds a new buffer, and it holds exactly the nine units
    // of the result.
    EXPECT_EQ(s.GetAllocLength(), s.GetLength());
}

// ---------------------------------------------------------------------------
// Concatenation

TEST(AtlString, AppendTakesUint16And8BitForms)
{
    CAtlString s;
    const uint16_t c16[] = {u'c', 0};
    s += c16;
    s += "d";
    s += static_cast<uint16_t>(u'f');
    s += 'g';
    s.Append(c16);
    s.Append("j");
    s.Append(u'k');
    s.Append(static_cast<uint16_t>(u'l'));
    s.Append('m');
    s.Append(c16, 1);
    // The count takes all three bytes, so the zero byte and "q" are appended too.
    s.Append("p\0q", 3);
    // A null 8-bit pointer appends nothing.
    s += static_cast<LPCSTR>(nullptr);
    // 13 units, the embedded zero included.
    EXPECT_EQ(Text(s), std::u16string(u"cdfgcjklmcp\0q", 13));
}

TEST(AtlString, ConcatenationTakesUint16AndWidened8BitForms)
{
    const CAtlString s(u"mid");
    const uint16_t p16[] = {u'1', u'6', 0};
    struct Case
    {
        CAtlString result;
        const char16_t* expected;
    };
    const Case cases[] = {
        {s + p16, u"mid16"},
        {p16 + s, u"16mid"},
        {s + "\xE9", u"mid\u00e9"},
        {"\xE9" + s, u"\u00e9mid"},
        {s + static_cast<uint16_t>(u'?'), u"mid?"},
        {static_cast<uint16_t>(u'?') + s, u"?mid"},
        {s + '\xE9', u"mid\u00e9"},
        {'\xE9' + s, u"\u00e9mid"},
        {static_cast<LPCSTR>(nullptr) + s, u"mid"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.result), c.expected);
        // Every result is a new string owning its buffer, even when one side adds nothing.
        EXPECT_EQ(Refs(c.result), 1);
    }
}

// ---------------------------------------------------------------------------
// Access

TEST(AtlString, AccessAndConversions)
{
    const CAtlString s(u"xyz");
    EXPECT_EQ(s.GetAt(1), u'y');
    EXPECT_EQ(s[2], u'z');
    // Index 3 equals the length and reads the terminator.
    EXPECT_EQ(s[3], 0);
    const LPCWSTR w = s;
    // The string converts to both pointer types, and both point at the same units.
    const uint16_t* u = s;
    EXPECT_EQ(w, s.GetString());
    EXPECT_EQ(static_cast<const void*>(u), static_cast<const void*>(w));
    CAtlString t(s);
    // SetAt on a shared copy unshares it first, so s keeps "xyz".
    t.SetAt(0, static_cast<uint16_t>(u'Q'));
    EXPECT_EQ(Text(t), u"Qyz");
    EXPECT_EQ(Text(s), u"xyz");
}
