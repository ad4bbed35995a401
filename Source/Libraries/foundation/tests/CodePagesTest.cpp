/*
 * Tests MultiByteToWideChar and WideCharToMultiByte, the mapping from page numbers to ICU
 * converter names, and the Mac Roman table. Two helpers use the usual two calls: measure with a
 * null buffer, then convert into a buffer of that size. Cases cover zero and negative lengths, -1
 * as a terminated input whose zero is not counted, invalid bytes failing the whole call, partial
 * output that keeps only whole characters, and '?' for what a page cannot hold. When python3 runs,
 * single-byte pages are checked byte by byte against Python's codecs.
 */
#include "foundation/CodePages.h"
#include "foundation/MacRoman.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A failed measure returns 0, which leaves the string empty. So an empty result stands for a
// refused conversion.
std::u16string ToWide(UINT nCodePage, const std::string& bytes)
{
    const int n = MultiByteToWideChar(nCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n), u'\0');
    if (n > 0)
        MultiByteToWideChar(nCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

// No default character or flag is passed, so unencodable characters take the converter's own
// replacement.
std::string ToBytes(UINT nCodePage, const std::u16string& units)
{
    const int n =
        WideCharToMultiByte(nCodePage, 0, units.data(), static_cast<int>(units.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0)
        WideCharToMultiByte(nCodePage, 0, units.data(), static_cast<int>(units.size()), out.data(), n, nullptr,
                            nullptr);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// MultiByteToWideChar

TEST(MultiByteToWideChar, NothingToConvertGivesZero)
{
    char16_t out[8] = {};
    // Null input, zero length, lengths below -1 and an empty terminated text each return 0.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, out, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 0, out, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -2, out, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "", -1, out, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "", -1, nullptr, 0), 0);
}

TEST(MultiByteToWideChar, MinusOneMeasuresWithoutConvertingTheZero)
{
    char16_t out[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
    // -1 counts up to the terminator, but the terminator itself is neither counted nor written, so
    // out[3] keeps its '#'.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, out, 8), 3);
    EXPECT_EQ(std::u16string(out, 4), u"abc#");
}

TEST(MultiByteToWideChar, Utf8IncludingCharactersOutsideTheBmp)
{
    // Ten bytes (1 + 2 + 3 + 4) give five units, because U+1F600 needs a surrogate pair.
    const std::string bytes = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(ToWide(CP_UTF8, bytes), u"a\u00E9\u20AC\U0001F600");
}

TEST(MultiByteToWideChar, ASmallDestinationReceivesTheFirstUnits)
{
    char16_t out[4] = {u'#', u'#', u'#', u'#'};
    // A short destination is not an error here: the call returns the 2 units written and leaves
    // the rest untouched.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcdef", 6, out, 2), 2);
    EXPECT_EQ(std::u16string(out, 4), u"ab##");
}

TEST(MultiByteToWideChar, InvalidBytesGiveZero)
{
    const std::string cases[] = {
        "\xC3\x28",     // a lead byte without its continuation
        "abc\xE2\x82",  // cut short at the end
        "\xC0\xAF",     // an overlong form
        "\xED\xA0\x80", // an encoded surrogate
        "\xFF",
        "\xF4\x90\x80\x80", // beyond U+10FFFF
    };
    // A single bad sequence fails the whole text, both when measuring and when converting.
    for (const std::string& bytes : cases) {
        char16_t out[16];
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), out, 16), 0);
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0), 0);
    }
}

TEST(MultiByteToWideChar, CodePagesWithoutAMappingMeanUtf8)
{
    // Each of these numbers, 0 included, gets the converter name "UTF-8".
    for (UINT cp : {0u, 1u, 42u, 65535u, 99999u}) {
        EXPECT_EQ(ToWide(cp, "\xC3\xA9"), u"\u00E9") << cp;
        EXPECT_STREQ(CodePageConverterName(cp), "UTF-8");
    }
}

TEST(MultiByteToWideChar, SingleByteCodePages)
{
    struct Case
    {
        UINT nCodePage;
        std::string bytes;
        std::u16string units;
    };
    // Each row pairs a page with bytes and their units. For example, 0x80 is the euro in 1252 but
    // the control U+0080 in 28591.
    const Case cases[] = {
        {1252, "\x80\xE9", u"\u20AC\u00E9"},
        {10000, "\x8E\xDB", u"\u00E9\u20AC"},
        {28591, "\x80\xE9", u"\u0080\u00E9"},
        {1251, "\xC0", u"\u0410"},
        {437, "\x82", u"\u00E9"},
        {20866, "\xC1", u"\u0430"},
        {28605, "\xA4", u"\u20AC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToWide(c.nCodePage, c.bytes), c.units) << c.nCodePage;
}

namespace {

struct PythonPage
{
    UINT nCodePage;
    const char* codec;
};

// Every single-byte page the conversions know, with the name of Python's
// codec that holds the same table as Windows.
constexpr PythonPage kSingleBytePages[] = {
    {437, "cp437"},       {737, "cp737"},       {775, "cp775"},          {850, "cp850"},        {852, "cp852"},
    {855, "cp855"},       {857, "cp857"},       {860, "cp860"},          {861, "cp861"},        {862, "cp862"},
    {863, "cp863"},       {864, "cp864"},       {865, "cp865"},          {866, "cp866"},        {869, "cp869"},
    {874, "cp874"},       {1250, "cp1250"},     {1251, "cp1251"},        {1252, "cp1252"},      {1253, "cp1253"},
    {1254, "cp1254"},     {1255, "cp1255"},     {1256, "cp1256"},        {1257, "cp1257"},      {1258, "cp1258"},
    {10000, "mac_roman"}, {10006, "mac_greek"}, {10007, "mac_cyrillic"}, {10029, "mac_latin2"}, {10081, "mac_turkish"},
    {20127, "ascii"},     {20866, "koi8_r"},    {21866, "koi8_u"},       {28591, "latin_1"},    {28592, "iso8859_2"},
    {28593, "iso8859_3"}, {28594, "iso8859_4"}, {28595, "iso8859_5"},    {28596, "iso8859_6"},  {28597, "iso8859_7"},
    {28598, "iso8859_8"}, {28599, "iso8859_9"}, {28603, "iso8859_13"},   {28605, "iso8859_15"},
};

// Python's table of each codec: 256 units per codec, -1 where the codec has
// no character for the byte; empty when python3 cannot be run.
std::vector<std::vector<int>> PythonTables()
{
    // The program arrives through -c and the codec names as arguments. It prints one line of 256
    // numbers per codec, and its error output is discarded.
    std::string command =
        "python3 -c 'import sys\nfor name in sys.argv[1:]:\n"
        "    out = []\n    for b in range(256):\n        try: out.append(str(ord(bytes([b]).decode(name))))\n"
        "        except UnicodeDecodeError: out.append(\"-1\")\n    print(\" \".join(out))'";
    for (const PythonPage& page : kSingleBytePages)
        command += std::string(" ") + page.codec;
    command += " 2>/dev/null";
    std::vector<std::vector<int>> tables;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return tables;
    std::string text;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    // A nonzero exit, as when python3 is missing, gives no tables, so the test skips.
    if (::pclose(pipe) != 0)
        return {};
    std::istringstream lines(text);
    std::string line;
    // Lines come out in the order of kSingleBytePages, so tables[p] belongs to
    // kSingleBytePages[p].
    while (std::getline(lines, line)) {
        std::istringstream values(line);
        std::vector<int> table;
        int value = 0;
        while (values >> value)
            table.push_back(value);
        tables.push_back(table);
    }
    return tables;
}

} // namespace

// Python's codecs of these names agree with Windows' tables: every byte the
// codec defines decodes to its character and that character encodes back to
// the byte; a byte it leaves open is refused or gives a character that no
// other byte of the page has.
TEST(MultiByteToWideChar, EveryByteOfEverySingleBytePageMatchesPythonsCodecs)
{
    const std::vector<std::vector<int>> tables = PythonTables();
    if (tables.empty())
        GTEST_SKIP() << "python3 not found: no outside code-page tables";
    // Equal counts keep the pairing by position from drifting if a line is lost.
    ASSERT_EQ(tables.size(), std::size(kSingleBytePages));
    for (size_t p = 0; p < tables.size(); ++p) {
        const UINT page = kSingleBytePages[p].nCodePage;
        const std::vector<int>& table = tables[p];
        ASSERT_EQ(table.size(), 256u) << page;
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const std::u16string decoded = ToWide(page, byte);
            // A byte Python leaves undefined may decode to nothing or to something. It only must
            // not give a character some defined byte of the page has.
            if (table[static_cast<size_t>(b)] < 0) {
                if (!decoded.empty()) {
                    EXPECT_EQ(std::count(table.begin(), table.end(), decoded[0]), 0)
                        << page << " byte " << b << " gives another byte's character " << int(decoded[0]);
                }
                continue;
            }
            const std::u16string expected(1, static_cast<char16_t>(table[static_cast<size_t>(b)]));
            EXPECT_EQ(decoded, expected) << page << " byte " << b;
            // Each defined character must encode back to its one original byte.
            EXPECT_EQ(ToBytes(page, expected), byte) << page << " character " << table[static_cast<size_t>(b)];
        }
    }
}

TEST(MultiByteToWideChar, DosPagesUseWindowsControlsAndMicroSign)
{
    EXPECT_EQ(ToWide(437, "a\x1A\x1C\x7F\xE6"), u"a\u001A\u001C\u007F\u00B5");
    EXPECT_EQ(ToBytes(437, u"\u00B5\u001A\u007F"), "\xE6\x1A\x7F");
    // A byte 0xAA in a page 852 text no longer loses the whole text.
    EXPECT_EQ(ToWide(852, "x\xAAy"), u"x\u00ACy");
    EXPECT_EQ(ToBytes(852, u"\u00AC"), "\xAA");
    // What a page cannot hold is one "?" per character, pairs included.
    EXPECT_EQ(ToBytes(850, u"a\u4E00\U0001F600b"), "a??b");
}

TEST(MultiByteToWideChar, BytesThatACodePageDoesNotDefineGiveZero)
{
    // One byte outside the 7-bit range fails the whole page-20127 text.
    EXPECT_EQ(ToWide(20127, "ok\x80"), u"");
    EXPECT_EQ(ToWide(20127, "ok"), u"ok");
}

TEST(MultiByteToWideChar, MultiByteAndUnicodeCodePages)
{
    EXPECT_EQ(ToWide(932, "\x82\xA0"), u"\u3042");
    // Pages 1200 and 1201 read UTF-16 in opposite byte orders. Page 12000 reads 00 F6 01 00 as the
    // little-endian value 0x0001F600.
    EXPECT_EQ(ToWide(1200, std::string("a\0\xAC\x20", 4)), u"a\u20AC");
    EXPECT_EQ(ToWide(1201, std::string("\0a\x20\xAC", 4)), u"a\u20AC");
    EXPECT_EQ(ToWide(12000, std::string("\x00\xF6\x01\x00", 4)), u"\U0001F600");
}

// ---------------------------------------------------------------------------
// WideCharToMultiByte

TEST(WideCharToMultiByte, NothingToConvertGivesZero)
{
    char out[8];
    // The same zero rules hold in this direction, including a length of -5.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, nullptr, 3, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"abc", 0, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"abc", -5, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"", -1, out, 8, nullptr, nullptr), 0);
}

TEST(WideCharToMultiByte, Utf8AndNoTerminator)
{
    char out[16];
    std::fill(std::begin(out), std::end(out), '#');
    const char16_t text[] = u"\u00E9\u20AC";
    // Two characters give 2 + 3 = 5 bytes, and out[5] stays '#', so no terminator is written.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), 5);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, out, 16, nullptr, nullptr), 5);
    EXPECT_EQ(std::string(out, 6), "\xC3\xA9\xE2\x82\xAC#");
    EXPECT_EQ(ToBytes(CP_UTF8, u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(WideCharToMultiByte, OnlyWholeCharactersAreWritten)
{
    struct Case
    {
        std::u16string units;
        int nDestSize;
        std::string expected;
    };
    // A character that doesn't fit whole is dropped along with all that follows. With "€€" and 5
    // bytes, the first € takes 3 and the second needs 3 of the 2 left, so 3 bytes come back.
    const Case cases[] = {
        {u"\u00E9", 1, ""},
        {u"a\u00E9", 2, "a"},
        {u"a\u00E9", 3, "a\xC3\xA9"},
        {u"\u20AC\u20AC", 5, "\xE2\x82\xAC"},
        {u"\U0001F600", 3, ""},
        {u"x\U0001F600", 4, "x"},
        {u"abc", 2, "ab"},
    };
    for (const Case& c : cases) {
        char out[16];
        std::fill(std::begin(out), std::end(out), '#');
        const int n = WideCharToMultiByte(CP_UTF8, 0, c.units.data(), static_cast<int>(c.units.size()), out,
                                          c.nDestSize, nullptr, nullptr);
        EXPECT_EQ(n, static_cast<int>(c.expected.size()));
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.expected);
        // The '#' just past the count shows nothing is written beyond it.
        EXPECT_EQ(out[n], '#');
    }
}

TEST(WideCharToMultiByte, UnencodableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(ToBytes(1252, u"a\u20AC\u4E00"), "a\x80?");
    EXPECT_EQ(ToBytes(20127, u"caf\u00E9"), "caf?");
    EXPECT_EQ(ToBytes(10000, u"\u00E9\u0100"), "\x8E?");
    // A character outside the BMP is one character, so one "?".
    EXPECT_EQ(ToBytes(1252, u"\U0001F600!"), "?!");
    // Unpaired surrogates cannot be encoded either.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    // Unpaired surrogates become '?' in UTF-8 too, one per unit.
    EXPECT_EQ(ToBytes(CP_UTF8, lone), "a?b?");
}

TEST(WideCharToMultiByte, TheUsedDefaultFlagIsAlwaysFalse)
{
    char out[8];
    BOOL used = TRUE;
    // The given "*" is not used: a '?' is written and the flag comes back FALSE.
    WideCharToMultiByte(1252, 0, u"\u4E00", 1, out, 8, "*", &used);
    EXPECT_EQ(used, FALSE);
    EXPECT_EQ(out[0], '?');

    // Without a default character the flag is left alone.
    used = TRUE;
    WideCharToMultiByte(1252, 0, u"\u4E00", 1, out, 8, nullptr, &used);
    EXPECT_EQ(used, TRUE);
}

TEST(WideCharToMultiByte, RoundTripsThroughUtf16CodePages)
{
    const std::u16string text = u"a\u00E9\U0001F600";
    for (UINT cp : {1200u, 1201u, 12000u, 12001u, 65001u, 54936u})
        EXPECT_EQ(ToWide(cp, ToBytes(cp, text)), text) << cp;
    // Page 1200 writes 'A' as the little-endian pair 'A', 0.
    EXPECT_EQ(ToBytes(1200, u"A"), std::string("A\0", 2));
}

TEST(CodePages, EveryMappedConverterExists)
{
    const UINT pages[] = {437,   737,   775,   850,   852,   855,   857,   860,   861,   862,   863,   864,   865,
                          866,   869,   874,   932,   936,   949,   950,   1200,  1201,  1250,  1251,  1252,  1253,
                          1254,  1255,  1256,  1257,  1258,  10000, 10006, 10007, 10029, 10081, 12000, 12001, 20127,
                          20866, 21866, 28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599, 28603, 28605,
                          50220, 50225, 51932, 51936, 51949, 52936, 54936, 65000, 65001};
    // Every name must open in ICU, and each converter that opens is closed again.
    for (UINT cp : pages) {
        const char* name = CodePageConverterName(cp);
        UErrorCode err = U_ZERO_ERROR;
        UConverter* cnv = ucnv_open(name, &err);
        EXPECT_TRUE(U_SUCCESS(err) && cnv != nullptr) << cp << " " << name;
        if (cnv)
            ucnv_close(cnv);
    }
}

// ---------------------------------------------------------------------------
// Mac Roman

TEST(MacRoman, EveryByteIsOneDistinctCharacterAndRoundTrips)
{
    // Bytes 0 to 255 must decode to 256 units, the low 128 must equal their byte values, and
    // encoding must give back every byte. That can only hold if no two bytes share a character.
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[static_cast<size_t>(b)] = static_cast<char>(b);
    const std::u16string units = MacRoman::Decode(all.data(), all.size());
    ASSERT_EQ(units.size(), 256u);
    for (int b = 0; b < 128; ++b)
        EXPECT_EQ(units[static_cast<size_t>(b)], static_cast<char16_t>(b));
    EXPECT_EQ(MacRoman::Encode(units.data(), units.size()), all);
    EXPECT_EQ(MacRoman::DecodeByte(0x8E), u'\u00E9');
    EXPECT_EQ(MacRoman::DecodeByte(0xDB), u'\u20AC');
    EXPECT_EQ(MacRoman::DecodeByte(0xA5), u'\u2022');
}

TEST(MacRoman, EncodeReplacesWhatItCannotHold)
{
    const std::u16string text = u"\u00E9\u0100\U0001F600z";
    // Both the unit U+0100 and the pair U+1F600 become one '?' each.
    EXPECT_EQ(MacRoman::Encode(text.data(), text.size()), "\x8E??z");
}

TEST(WideCharToMultiByte, RoundTripsThroughEastAsianCodePages)
{
    struct Case
    {
        UINT nCodePage;
        std::u16string text;
    };
    const Case cases[] = {
        {932, u"a\u3042\u4E00"}, {51932, u"a\u3042\u4E00"}, {50220, u"a\u3042\u4E00b"},
        {936, u"x\u4E2D\u6587"}, {54936, u"x\u4E2D\u6587"}, {950, u"\u4E2D\u6587"},
        {949, u"\uD55C\uAE00"},  {51949, u"\uD55C\uAE00"},  {65000, u"a+\u00E9"},
    };
    // Each text must encode without any '?' and decode back unchanged. The '+' row checks that
    // UTF-7 escapes its own shift character.
    for (const Case& c : cases) {
        const std::string bytes = ToBytes(c.nCodePage, c.text);
        EXPECT_FALSE(bytes.empty()) << c.nCodePage;
        EXPECT_EQ(bytes.find('?'), std::string::npos) << c.nCodePage;
        EXPECT_EQ(ToWide(c.nCodePage, bytes), c.text) << c.nCodePage;
    }
}
