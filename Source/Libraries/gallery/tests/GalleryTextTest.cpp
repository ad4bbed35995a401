// The gallery's text helpers: emptiness, trimming, splitting and joining,
// prefix matching, program versions, and the file-naming hash against a
// djb2 written in Python over the same UTF-16 units.
#include "PythonRunner.h"
#include "gallery/model/Gallery.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Copies an ATL string array into standard u16strings, using each element's stored length rather
// than a terminator, so that gtest can compare whole lists and print them on failure.
std::vector<std::u16string> Parts(const CAtlArray<CAtlString>& parts)
{
    std::vector<std::u16string> out;
    for (UINT i = 0; i < parts.GetCount(); ++i)
        out.emplace_back(parts[i].GetString(), size_t(parts[i].GetLength()));
    return out;
}

} // namespace

TEST(GalleryText, EmptinessKnowsBothMarkers)
{
    EXPECT_TRUE(CGallery::IsEmptyString(nullptr));
    EXPECT_TRUE(CGallery::IsEmptyString(u""));
    EXPECT_TRUE(CGallery::IsEmptyString(CGallery::EmptyString));
    EXPECT_TRUE(CGallery::IsEmptyString(CGallery::EmptyXmlString));
    // Two byte-order marks, or a single blank, are expected to count as text: the emptiness check
    // does not trim first.
    EXPECT_FALSE(CGallery::IsEmptyString(u"\uFEFF\uFEFF"));
    EXPECT_FALSE(CGallery::IsEmptyString(u" "));
    // The sanity check is a different rule from emptiness: a null pointer fails it, while the
    // zero-length string passes.
    EXPECT_FALSE(CGallery::CheckStringSanity(nullptr));
    EXPECT_TRUE(CGallery::CheckStringSanity(u""));
}

TEST(GalleryText, FindFirstCharAndBoundedAppend)
{
    const char16_t* text = u"a:b:c";
    EXPECT_EQ(CGallery::FindFirstChar(text, u':'), text + 1);
    // A character that is absent yields the terminating zero (text + 5 for the five units of
    // "a:b:c"), not null, so callers can always read from the result.
    EXPECT_EQ(CGallery::FindFirstChar(text, u'x'), text + 5);

    struct AppendCase
    {
        const char16_t* dst;
        uint32_t n;
        std::u16string result;
    };
    // The bound is the destination's whole capacity, terminator included, so at most n - 1 units
    // remain. For example, "ab" with n = 5 leaves room for four units, so only "cd" of "cdef" is
    // appended; with n = 1 nothing fits beyond "ab".
    const AppendCase cases[] = {
        {u"ab", 0, u"ab"},   {u"ab", 1, u"ab"},          {u"ab", 5, u"abcd"},
        {u"ab", 7, u"abcdef"}, {u"ab", 100, u"abcdef"}, {u"", 3, u"cd"},
    };
    for (const AppendCase& c : cases) {
        // The buffer is zeroed because the copy below takes the units of dst without its
        // terminator, so the zeros supply the end of the string.
        char16_t buffer[16] = {};
        std::char_traits<char16_t>::copy(buffer, c.dst, std::char_traits<char16_t>::length(c.dst));
        char16_t* end = CGallery::_mytcsncat(buffer, u"cdef", c.n);
        EXPECT_EQ(std::u16string(buffer), c.result) << c.n;
        // The returned pointer is the buffer's start when n is zero; otherwise it points to the
        // terminating zero, which is buffer + 2 for the unchanged "ab" at n = 1.
        EXPECT_EQ(end, c.n == 0 ? buffer : buffer + c.result.size()) << c.n;
    }
}

TEST(GalleryText, TrimKeepsTrailingBlanks)
{
    struct TrimCase
    {
        const char16_t* text;
        HRESULT result;
        std::u16string trimmed;
    };
    // Only leading white space is removed. S_FALSE means nothing remained, so " \t\n\v\f\ra b \t"
    // gives "a b \t" with S_OK. The no-break, ideographic, em and next-line characters count as
    // white space; the yen sign does not.
    const TrimCase cases[] = {
        {nullptr, S_FALSE, u""},
        {u"", S_FALSE, u""},
        {u"  ", S_FALSE, u""},
        {u"  a", S_OK, u"a"},
        {u"a ", S_OK, u"a "},
        {u" \t\n\v\f\ra b \t", S_OK, u"a b \t"},
        {u"\u00A0\u3000\u2003\u0085x", S_OK, u"x"},
        {u"\u00A5" u"500", S_OK, u"\u00A5" u"500"},
        // No white space by Unicode's class, though keywords split there.
        {u"\u200Bx", S_OK, u"\u200Bx"},
    };
    for (const TrimCase& c : cases) {
        char16_t* out = nullptr;
        EXPECT_EQ(CGallery::Trim(c.text, &out), c.result);
        // Building a u16string from out needs a non-null pointer, so every case, even null input,
        // must leave a string in the slot.
        EXPECT_EQ(std::u16string(out), c.trimmed);
        if (c.result == S_FALSE) {
            // An empty result is the EmptyString marker itself (the same pointer), and the
            // FreeString call that follows has to accept it.
            EXPECT_EQ(out, CGallery::EmptyString);
        }
        CGallery::FreeString(&out);
        // The overload that returns a CAtlString must trim exactly as the out-parameter form does.
        const CAtlString asString = CGallery::Trim(c.text);
        EXPECT_EQ(std::u16string(asString.GetString()), c.trimmed);
    }
    EXPECT_EQ(CGallery::Trim(u"x", nullptr), E_INVALIDARG);
    // A string the slot held before is replaced, and freed (LeakSanitizer).
    char16_t* out = nullptr;
    ASSERT_EQ(CGallery::Trim(u" old", &out), S_OK);
    ASSERT_EQ(CGallery::Trim(u" new", &out), S_OK);
    EXPECT_EQ(std::u16string(out), u"new");
    // A blank-only input also resets an occupied slot to the marker, so the string held before
    // must be released here as well.
    ASSERT_EQ(CGallery::Trim(u" ", &out), S_FALSE);
    EXPECT_EQ(out, CGallery::EmptyString);
}

TEST(GalleryText, SplitWithAndWithoutLimit)
{
    struct SplitCase
    {
        const char16_t* text;
        const char16_t* separators;
        int limit;
        std::vector<std::u16string> parts;
    };
    // Limit 0 means no limit. Limit k makes k splits and keeps the rest whole, minus its outer
    // separators, so ";;a;;b;c;;" with limit 1 gives "a" and "b;c". Null separators mean white
    // space, while an empty separator set splits nothing.
    const SplitCase cases[] = {
        {u" a  b ", nullptr, 0, {u"a", u"b"}},
        {u"a;b;c;", u";", 0, {u"a", u"b", u"c"}},
        {u"a;b;c;", u";", 1, {u"a", u"b;c"}},
        {u"a;b;c", u";", 2, {u"a", u"b", u"c"}},
        {u"a;b", u";", 5, {u"a", u"b"}},
        {u";;a;;b;c;;", u";", 1, {u"a", u"b;c"}},
        {u"a", u";", 1, {u"a"}},
        {u";;;", u";", 0, {}},
        {u"", nullptr, 0, {}},
        {nullptr, nullptr, 3, {}},
        {u"a b", u"", 0, {u"a b"}},
        {u"9.5-1/2_3,4", u".-/_,", 0, {u"9", u"5", u"1", u"2", u"3", u"4"}},
        // The white space of keywords: no-break, em and zero-width spaces,
        // the byte-order mark and next line split; the yen sign does not.
        {u"x\u00A0y\u2003z\u200Bw\uFEFFv\u0085u", nullptr, 0, {u"x", u"y", u"z", u"w", u"v", u"u"}},
        {u"\u00A5" u"500 yen", nullptr, 0, {u"\u00A5" u"500", u"yen"}},
        {u"a b  c  ", nullptr, 1, {u"a", u"b  c"}},
    };
    for (const SplitCase& c : cases) {
        CAtlArray<CAtlString> parts;
        // The array is seeded with "kept" to show that Split appends to it and does not clear it
        // first.
        parts.Add(CAtlString(u"kept"));
        CGallery::Split(c.text, parts, c.separators, c.limit);
        std::vector<std::u16string> expected{u"kept"};
        expected.insert(expected.end(), c.parts.begin(), c.parts.end());
        EXPECT_EQ(Parts(parts), expected) << (c.text != nullptr ? CAtlStringA(c.text).GetString() : "(null)");
    }
}

TEST(GalleryText, Join)
{
    CAtlArray<CAtlString> parts;
    EXPECT_TRUE(CGallery::Join(parts, u", ").IsEmpty());
    parts.Add(CAtlString(u"a"));
    EXPECT_EQ(CGallery::Join(parts, u", "), CAtlString(u"a"));
    parts.Add(CAtlString(u"b"));
    parts.Add(CAtlString(u"c"));
    EXPECT_EQ(CGallery::Join(parts, u", "), CAtlString(u"a, b, c"));
    // A null separator joins the parts with nothing between them.
    EXPECT_EQ(CGallery::Join(parts, nullptr), CAtlString(u"abc"));
}

TEST(GalleryText, MatchStringsIsAPrefixTestWithoutCase)
{
    struct MatchCase
    {
        const char16_t* a;
        const char16_t* b;
        bool match;
    };
    // The test works as a case-blind prefix check in either direction: É matches é, but e does not
    // match é. Null, "" and a lone byte-order mark match each other, yet "" is not a prefix of
    // "a".
    const MatchCase cases[] = {
        {u"Tree", u"trees", true}, {u"trees", u"TREE", true},   {nullptr, u"", true},
        {u"\uFEFF", nullptr, true}, {u"", u"a", false},         {u"a", nullptr, false},
        {u"abc", u"abd", false},   {u"\u00C9COLE", u"\u00E9cole", true}, {u"ecole", u"\u00E9cole", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(CGallery::MatchStrings(c.a, c.b), c.match)
            << CAtlStringA(c.a != nullptr ? c.a : u"(null)").GetString() << " / "
            << CAtlStringA(c.b != nullptr ? c.b : u"(null)").GetString();
}

TEST(GalleryText, CompareProgramVersion)
{
    struct VersionCase
    {
        const char16_t* current;
        const char16_t* required;
        int result;
    };
    // The result is -1 when current is older than required and 1 when newer. Only the fields that
    // required names are compared, so "9.5.1" against "9.5" gives 0, and * matches any field. For
    // "9.*.3", 1 < 3 gives -1. Fields are compared as numbers, so 10 beats 9. A field that is not
    // a number acts as 0 ("beta" < 1), and trailing letters are ignored. Empty input on either
    // side gives 0. In "key:version;..." lists only the lowercase "macos" entry applies; a list
    // without it gives 0.
    const VersionCase cases[] = {
        {u"9.5.1", u"9.5", 0},
        {u"9.5.1", u"9.6", -1},
        {u"9.5.1", u"9.4.9", 1},
        {u"9.5.1", u"9.*.3", -1},
        {u"9.5.1", u"*.*.1", 0},
        {u"10.0", u"9.9", 1},
        {u"9.5", u"9.5.1", -1},
        {u"9.5", u"9.5.*", 0},
        {u"9-5_1", u"9/5,2", -1},
        {u"9.5b", u"9.5", 0},
        {u"9.beta", u"9.1", -1},
        {u"x", u"0", 0},
        {u"9.5.1", u"", 0},
        {u"", u"9.5", 0},
        {u"9.5.1", u"\uFEFF", 0},
        {u"9.5.1", u"windows:10.0;macos:9.4", 1},
        {u"9.5.1", u"macos:9.6;windows:1", -1},
        {u"9.5.1", u"MACOS:9.6", 0},
        {u"9.5.1", u"windows:10.0", 0},
        {u"9.5.1", u"windows:9.0", 0},
        {u"9.5.1", u"macos:9.5.1", 0},
        // No pair: the whole requirement counts as a version.
        {u"9.5.1", u"macos:", 1},
        {u"9.5.1", u";", 1},
    };
    for (const VersionCase& c : cases)
        EXPECT_EQ(CGallery::CompareProgramVersion(c.current, c.required), c.result)
            << CAtlStringA(c.current).GetString() << " against " << CAtlStringA(c.required).GetString();
}

TEST(GalleryText, HashIsDjb2OverUtf16UnitsAsPythonComputesIt)
{
    // djb2 starts at 5381, and a null string hashes like the empty one.
    EXPECT_EQ(CGallery::GetHashFromString(u""), 5381u);
    EXPECT_EQ(CGallery::GetHashFromString(nullptr), 5381u);
    // 5381 * 33 + 97 ('a') = 177573 + 97 = 177670.
    EXPECT_EQ(CGallery::GetHashFromString(u"a"), 177670u);

    // Random texts of every kind of unit (surrogates included, zero not),
    // long enough to wrap the 32-bit hash many times.
    std::mt19937 random(20240124);
    std::vector<std::u16string> texts;
    for (int i = 0; i < 200; ++i) {
        // Each text has 0 to 299 units, and the fixed seed makes every run use the same texts.
        std::u16string text(random() % 300, u'\0');
        for (char16_t& unit : text)
            unit = char16_t(1 + random() % 0xFFFF);
        texts.push_back(text);
    }
    texts.push_back(u"/Users/x/Gallery/My Content/imsmanifest.xml");
    const std::string input = ZeroSeparatedUtf16(texts);
    // The script prints the hash and restarts at 5381 for each zero unit. Masking with 0xFFFFFFFF
    // reproduces the 32-bit unsigned wraparound of the C++ hash.
    const std::string script = std::string(kPythonReadUtf16) + "h = 5381\n"
                                                               "for u in units:\n"
                                                               "    if u == 0:\n"
                                                               "        print(h)\n"
                                                               "        h = 5381\n"
                                                               "    else:\n"
                                                               "        h = (h * 33 + u) & 0xFFFFFFFF\n";
    const std::optional<std::string> output = RunPython(script, input);
    // Without Python the test is skipped rather than failed.
    if (!output)
        GTEST_SKIP() << kPythonMissing;
    std::istringstream lines(*output);
    for (const std::u16string& text : texts) {
        uint32_t expected = 0;
        // ASSERT stops the loop if the script printed fewer hashes than there are texts, so no
        // comparison is made against an unread value.
        ASSERT_TRUE(lines >> expected);
        EXPECT_EQ(CGallery::GetHashFromString(text.c_str()), expected);
    }
}
