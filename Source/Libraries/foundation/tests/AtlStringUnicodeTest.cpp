// Comparison, collation and case mapping of CAtlString.
#include "StringText.h"
#include "foundation/AtlString.h"

#include "ComparisonCase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The two spellings of "café" differ in units: four units with one precomposed é, against five
// units with a plain e followed by a combining acute accent. They are canonically equivalent,
// which lets tests tell unit comparison from collation.
const char16_t kPrecomposed[] = u"caf\u00e9";
const char16_t kDecomposed[] = u"cafe\u0301";

} // namespace

// Between two CAtlString objects, Compare, Collate(b, true) and every operator follow raw
// code-unit order. CompareNoCase, Collate(b, false) and CollateNoCase compare after folding
// letters to small ones. So no call in this group sees canonical equivalence or width.
TEST(AtlStringCompare, TwoStringsCompareLiterallyByUnitValue)
{
    using Case = ComparisonCase<char16_t>;
    // Each row holds a, b, the exact case-sensitive result and the exact case-insensitive result;
    // the values are -1, 0 or 1. In the Straße row the insensitive result is 0, so ß must fold to
    // "ss" and match STRASSE. In the first "[" row the sensitive result is 1 because 0x5B is above
    // 'A' (0x41). The insensitive result is -1 because 'A' folds to 'a' (0x61).
    const Case cases[] = {
        {u"abc", u"abc", 0, 0},
        {u"abc", u"abd", -1, -1},
        {u"abd", u"abc", 1, 1},
        {u"abc", u"ABC", 1, 0},
        {u"a", u"B", 1, -1}, // 'a' (0x61) is above 'B' (0x42) by unit value
        {u"ab", u"abc", -1, -1},
        {u"", u"a", -1, -1},
        {kPrecomposed, kDecomposed, 1, 1}, // canonically equivalent, but not equal units
        {u"\uff21", u"A", 1, 1},           // width differs
        {u"Stra\u00dfe", u"STRASSE", 1, 0},
        // Letters fold to small ones: '[' lies between 'Z' and 'a'.
        {u"[", u"A", 1, -1},
        {u"[", u"a", -1, -1},
        // Signs above ASCII that fold into ASCII letters.
        {u"K", u"\u212a", -1, 0},
        {u"abk", u"AB\u212a", 1, 0},
        {u"a\u00e9", u"A\u00c9", 1, 0},
        // ASCII decides before what follows it is read.
        {u"b\u00e9", u"a\u00e9", 1, 1},
        {u"ab\u00e9", u"AB", 1, 1},
        {u"AB", u"ab\u212a", -1, -1},
    };
    for (const Case& c : cases) {
        const CAtlString a(c.a), b(c.b);
        // The streamed size names the failing row's length in the failure message.
        EXPECT_EQ(a.Compare(b), c.sensitive) << Text(a).size();
        EXPECT_EQ(a.CompareNoCase(b), c.insensitive);
        EXPECT_EQ(a.Collate(b, true), c.sensitive);
        EXPECT_EQ(a.Collate(b, false), c.insensitive);
        EXPECT_EQ(a.CollateNoCase(b), c.insensitive);
        EXPECT_EQ(a == b, c.sensitive == 0);
        EXPECT_EQ(a != b, c.sensitive != 0);
        EXPECT_EQ(a < b, c.sensitive < 0);
        EXPECT_EQ(a > b, c.sensitive > 0);
        EXPECT_EQ(a <= b, c.sensitive <= 0);
        EXPECT_EQ(a >= b, c.sensitive >= 0);
    }
}

// When the other side is a raw pointer, the same calls and operators go through collation instead.
// So canonically equivalent forms and full-width letters compare equal, and 'a' sorts before 'B'.
// The results are not fixed at ±1, so only their sign is checked.
TEST(AtlStringCompare, StringAgainstPointerGoesThroughCollation)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        int sign;       // case-sensitive collation
        int signNoCase; // case-insensitive collation
    };
    const Case cases[] = {
        {u"abc", u"abc", 0, 0},  {kPrecomposed, kDecomposed, 0, 0},
        {u"a", u"B", -1, -1},                             // collation orders letters, not unit values
        {u"abc", u"ABC", -1, 0}, {u"\uff21", u"A", 0, 0}, // width-insensitive
        {u"a-b", u"ab", -1, -1},                          // punctuation is significant: it sorts before letters
        {u"", u"a", -1, -1},     {u"b", u"a\u00e9", 1, 1},
    };
    // The lambda maps any result to -1, 0 or 1. For example, sign(-37) is 0 - 1 = -1.
    auto sign = [](int n) { return (n > 0) - (n < 0); };
    for (const Case& c : cases) {
        const CAtlString a(c.a);
        // The same units are reread as uint16_t so that the uint16_t overloads are exercised on
        // identical text.
        const uint16_t* b16 = reinterpret_cast<const uint16_t*>(c.b);
        EXPECT_EQ(sign(a.Compare(c.b)), c.sign) << Text(a).size();
        EXPECT_EQ(sign(a.Compare(b16)), c.sign);
        EXPECT_EQ(sign(a.Collate(c.b, true)), c.sign);
        EXPECT_EQ(sign(a.CompareNoCase(c.b)), c.signNoCase);
        EXPECT_EQ(sign(a.CompareNoCase(b16)), c.signNoCase);
        EXPECT_EQ(sign(a.Collate(c.b, false)), c.signNoCase);
        EXPECT_EQ(sign(a.CollateNoCase(c.b)), c.signNoCase);
        EXPECT_EQ(sign(a.CollateNoCase(b16)), c.signNoCase);
        EXPECT_EQ(a == c.b, c.sign == 0);
        EXPECT_EQ(c.b == a, c.sign == 0);
        EXPECT_EQ(a != b16, c.sign != 0);
        EXPECT_EQ(a < c.b, c.sign < 0);
        // With the pointer on the left the relation flips: c.b > a holds exactly when a sorts
        // below c.b.
        EXPECT_EQ(c.b > a, c.sign < 0);
        EXPECT_EQ(a >= c.b, c.sign >= 0);
        EXPECT_EQ(c.b <= a, c.sign >= 0);
        EXPECT_EQ(b16<a, c.sign> 0);
    }
}

// The same pair compares equal against a pointer, where collation applies. It compares unequal
// between two CAtlStrings, where units decide.
TEST(AtlStringCompare, PrecomposedAndDecomposedAccents)
{
    const CAtlString precomposed(u"\u00e9");
    const CAtlString decomposed(u"e\u0301");
    EXPECT_EQ(precomposed.Compare(u"e\u0301"), 0);
    EXPECT_TRUE(precomposed == u"e\u0301");
    EXPECT_NE(precomposed.Compare(decomposed), 0);
    EXPECT_FALSE(precomposed == decomposed);
}

// A null pointer counts as empty text. An empty string against it gives 0, and "a" against it
// gives a positive result.
TEST(AtlStringCompare, NullPointerIsEmptyText)
{
    EXPECT_EQ(CAtlString().Compare(static_cast<LPCWSTR>(nullptr)), 0);
    EXPECT_GT(CAtlString(u"a").Compare(static_cast<LPCWSTR>(nullptr)), 0);
}

// MakeUpper and MakeLower are expected to keep the unit count, cutting any mapping that would grow
// the text. "Straße" has 6 units and its full uppercase "STRASSE" has 7, so the result is cut to
// "STRASS". A lone ß becomes "S". İ lowers to i plus a combining dot, cut to "i".
TEST(AtlStringCase, MappingKeepsTheLength)
{
    struct Case
    {
        const char16_t* input;
        const char16_t* upper;
        const char16_t* lower;
    };
    const Case cases[] = {
        {u"Hello World", u"HELLO WORLD", u"hello world"},
        {u"Stra\u00dfe", u"STRASS", u"stra\u00dfe"}, // seven mapped units cut to six
        {u"\u00df", u"S", u"\u00df"},
        {u"\u00e9t\u00c9", u"\u00c9T\u00c9", u"\u00e9t\u00e9"},
        {u"\u0130", u"\u0130", u"i"}, // root locale: dotted capital I lowers to i + dot, cut
        {u"i", u"I", u"i"},           // no Turkish dotless mapping
        {u"123 ;", u"123 ;", u"123 ;"},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        CAtlString upper(c.input), lower(c.input);
        upper.MakeUpper();
        lower.MakeLower();
        EXPECT_EQ(Text(upper), c.upper);
        EXPECT_EQ(Text(lower), c.lower);
    }
}

// s starts out sharing source's buffer, so MakeUpper must copy before writing. Afterwards source
// is unchanged and its reference count is back to 1.
TEST(AtlStringCase, MappingUnsharesFirst)
{
    const CAtlString source(u"abc");
    CAtlString s(source);
    s.MakeUpper();
    EXPECT_EQ(Text(s), u"ABC");
    EXPECT_EQ(Text(source), u"abc");
    EXPECT_EQ(source.GetData()->nRefs, 1);
}
