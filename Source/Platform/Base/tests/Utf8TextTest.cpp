/*
 * Checks conversion between UTF-16 and UTF-8 both ways, under each way of handling invalid input:
 * failing, U+FFFD, '?' or leaving it out. Two tables drive the tests. ExpectConversions runs a
 * table through a lambda around the string overload. IntoTheCallersBuffer runs the same tables
 * through the buffer overload, with a room sized by kMaxUtf8PerUnit or kMaxUnitsPerUtf8Byte. The
 * remaining tests cover empty input, a null pointer with a nonzero length, and IsWellFormed.
 */
#include "Base/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

using namespace Utf8Text;

namespace {

// One case of a conversion either way: the input, how bad input is
// handled, whether it converts, and the output.
template <typename TIn, typename TOut>
struct ConvertCase
{
    const char* name;
    TIn input;
    eInvalidText invalid;
    // When ok is false, output is not compared: the converted text is left unchecked.
    bool ok;
    TOut output;
};

using EncodeCase = ConvertCase<std::u16string, std::string>;
using DecodeCase = ConvertCase<std::string, std::u16string>;

// Three lone surrogates, each turned into the three-byte U+FFFD, give nine bytes from three units.
// The buffer test must therefore succeed with a room of three bytes per unit.
const EncodeCase kEncodeCases[] = {
    {"ascii", u"abc", eInvalidFails, true, "abc"},
    {"two and three bytes", u"\u00E9\u20AC", eInvalidFails, true, "\xC3\xA9\xE2\x82\xAC"},
    {"pair becomes four bytes", u"\U0001F600x", eInvalidFails, true, "\xF0\x9F\x98\x80x"},
    {"embedded zero kept", std::u16string(u"a\0b", 3), eInvalidFails, true, std::string("a\0b", 3)},
    {"lone high fails", u"a\xD800", eInvalidFails, false, ""},
    {"lone low fails", u"\xDC00z", eInvalidFails, false, ""},
    {"lone high becomes FFFD",
     u"a\xD800"
     u"b",
     eInvalidBecomesFFFD, true,
     "a\xEF\xBF\xBD"
     "b"},
    {"reversed pair becomes two FFFD", u"\xDC00\xD800", eInvalidBecomesFFFD, true, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"lone surrogates become ?",
     u"a\xD800"
     u"b\xDFFF",
     eInvalidBecomesQuestion, true, "a?b?"},
    {"all lone surrogates, widest output", u"\xD800\xD800\xD800", eInvalidBecomesFFFD, true,
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"lone surrogates left out, pairs kept",
     u"a\xD800"
     u"b\U0001F600\xDFFF",
     eInvalidIsSkipped, true,
     "ab\xF0\x9F\x98\x80"},
    {"a U+FFFD of the text itself kept", u"\uFFFD\xD800", eInvalidIsSkipped, true, "\xEF\xBF\xBD"},
    // ASCII runs are copied before the rest is converted.
    {"DEL is ASCII, U+0080 is not", u"\x7F\x80", eInvalidFails, true, "\x7F\xC2\x80"},
    {"ascii run, then a lone surrogate fails", u"plain text \xDC00", eInvalidFails, false, ""},
    {"ascii run, then a lone surrogate left out", u"plain text \xDC00 more", eInvalidIsSkipped, true,
     "plain text  more"},
};

// "every byte bad" makes one unit per input byte, three from three, so the buffer test's room per
// byte is tested at its fullest.
const DecodeCase kDecodeCases[] = {
    {"ascii", "abc", eInvalidFails, true, u"abc"},
    {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", eInvalidFails, true, u"\u00E9\u20AC"},
    {"four bytes become a pair", "\xF0\x9F\x98\x80", eInvalidFails, true, u"\U0001F600"},
    {"bad continuation fails", "\xC3\x28", eInvalidFails, false, u""},
    {"truncated fails", "ok\xE2\x82", eInvalidFails, false, u""},
    {"overlong fails", "\xC0\xAF", eInvalidFails, false, u""},
    {"encoded surrogate fails", "\xED\xA0\x80", eInvalidFails, false, u""},
    {"above U+10FFFF fails", "\xF4\x90\x80\x80", eInvalidFails, false, u""},
    {"stray byte becomes FFFD",
     "a\xFF"
     "b",
     eInvalidBecomesFFFD, true, u"a\uFFFDb"},
    {"every byte bad, widest output", "\xFF\xFE\xFD", eInvalidBecomesFFFD, true, u"\uFFFD\uFFFD\uFFFD"},
    {"stray byte becomes ?",
     "a\xFF"
     "b",
     eInvalidBecomesQuestion, true, u"a?b"},
    {"bad bytes left out, the characters after them kept",
     "a\xFF\xE2\x82"
     "b\xC0\xAF\xF0\x9F\x98\x80\xED\xA0\x80"
     "c",
     eInvalidIsSkipped, true, u"ab\U0001F600c"},
    {"a U+FFFD of the text itself kept", "\xEF\xBF\xBD\x80", eInvalidIsSkipped, true, u"\uFFFD"},
    {"DEL is ASCII, 0x80 is not", "\x7F\x80", eInvalidBecomesQuestion, true, u"\x7F?"},
    {"ascii run, then a truncated character fails", "plain text \xE2\x82", eInvalidFails, false, u""},
    {"ascii run, then bad bytes left out", "plain \xFF text \xC3\xA9", eInvalidIsSkipped, true,
     u"plain  text \u00E9"},
};

// Runs a table through one direction, each into an output that holds
// something already (a conversion replaces it).
template <typename TIn, typename TOut, size_t N, typename TConvert>
void ExpectConversions(const ConvertCase<TIn, TOut> (&cases)[N], TConvert convert)
{
    for (const auto& c : cases) {
        // The output starts as five 's' units, so a conversion that appended instead of replacing
        // would fail the comparison.
        TOut out(5, typename TOut::value_type('s'));
        // data() and size() pass the length explicitly, which keeps embedded zeros in the input.
        EXPECT_EQ(convert(c.input.data(), c.input.size(), out, c.invalid), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(out, c.output) << c.name;
        }
    }
}

} // namespace

TEST(Utf8TextTest, FromUtf16)
{
    ExpectConversions(kEncodeCases, [](const char16_t* units, size_t count, std::string& out, eInvalidText invalid) {
        return FromUtf16(units, count, out, invalid);
    });
}

TEST(Utf8TextTest, ToUtf16)
{
    ExpectConversions(kDecodeCases, [](const char* bytes, size_t count, std::u16string& out, eInvalidText invalid) {
        return ToUtf16(bytes, count, out, invalid);
    });
}

// The buffer forms run the same tables into a room of the widest size
// (never filled first), and fail when the room is one short.
TEST(Utf8TextTest, IntoTheCallersBuffer)
{
    for (const EncodeCase& c : kEncodeCases) {
        std::string room(c.input.size() * kMaxUtf8PerUnit, '\xAA');
        // written starts at 99, so a call that succeeds without setting it fails the comparison.
        size_t written = 99;
        EXPECT_EQ(FromUtf16(c.input.data(), c.input.size(), room.data(), room.size(), written, c.invalid), c.ok)
            << c.name;
        if (!c.ok)
            continue;
        EXPECT_EQ(room.substr(0, written), c.output) << c.name;
        if (written > 0) {
            // One byte short of what was written must fail. written is reused as the out-parameter
            // and is overwritten.
            EXPECT_FALSE(FromUtf16(c.input.data(), c.input.size(), room.data(), written - 1, written, c.invalid))
                << c.name;
        }
    }
    for (const DecodeCase& c : kDecodeCases) {
        std::u16string room(c.input.size() * kMaxUnitsPerUtf8Byte, u'\xAAAA');
        size_t written = 99;
        EXPECT_EQ(ToUtf16(c.input.data(), c.input.size(), room.data(), room.size(), written, c.invalid), c.ok)
            << c.name;
        if (c.ok) {
            EXPECT_EQ(room.substr(0, written), c.output) << c.name;
        }
    }
    size_t written = 99;
    // Empty input succeeds with a null buffer and no room, and sets written to 0.
    EXPECT_TRUE(FromUtf16(u"", 0, nullptr, 0, written, eInvalidFails));
    EXPECT_EQ(written, 0u);
    // A null buffer fails even when the room it claims is large enough for the input.
    EXPECT_FALSE(ToUtf16("abc", 3, nullptr, 3, written, eInvalidFails));
}

TEST(Utf8TextTest, EmptyInputIsEmptyOutput)
{
    std::string bytes = "stale";
    // A null pointer with a count of zero is accepted, and it still clears the stale output.
    EXPECT_TRUE(FromUtf16(nullptr, 0, bytes, eInvalidFails));
    EXPECT_TRUE(bytes.empty());
    std::u16string units = u"stale";
    EXPECT_TRUE(ToUtf16(nullptr, 0, units, eInvalidFails));
    EXPECT_TRUE(units.empty());
}

TEST(Utf8TextTest, MissingTextWithALengthFails)
{
    std::string bytes;
    // Even the replacing modes fail when the pointer is null and the count is positive.
    EXPECT_FALSE(FromUtf16(nullptr, 3, bytes, eInvalidBecomesFFFD));
    std::u16string units;
    EXPECT_FALSE(ToUtf16(nullptr, 3, units, eInvalidBecomesFFFD));
}

TEST(Utf8TextTest, IsWellFormed)
{
    EXPECT_TRUE(IsWellFormed(""));
    EXPECT_TRUE(IsWellFormed("plain"));
    EXPECT_TRUE(IsWellFormed("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsWellFormed("\xC3\x28"));
    EXPECT_FALSE(IsWellFormed("\xED\xA0\x80"));
    EXPECT_FALSE(IsWellFormed("\xC0\xAF"));
}
