// The gallery's encodings against outside references: UTF-8 both ways
// against Python's codec (pairs as four-byte characters, unpaired
// surrogates as U+FFFD, bad bytes left out the way Python's "ignore" leaves
// them out), the XML form read back by xmllint and Python's parser, and file
// URIs against urllib.parse.quote with the same safe set.
#include "PythonRunner.h"
#include "foundation/FilePathText.h"
#include "gallery/model/Gallery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Hex(const std::string& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        hex += kDigits[static_cast<unsigned char>(byte) >> 4];
        hex += kDigits[static_cast<unsigned char>(byte) & 0x0F];
    }
    return hex;
}

std::string Hex(const std::u16string& units)
{
    return Hex(Utf16LeBytes(units));
}

std::u16string Units(const CAtlString& text)
{
    return std::u16string(text.GetString(), size_t(text.GetLength()));
}

std::string Bytes(const CAtlStringA& text)
{
    return std::string(text.GetString(), size_t(text.GetLength()));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

// Python's UTF-8 of each text, with every unpaired surrogate as U+FFFD.
const std::string kPythonEncode =
    std::string(kPythonReadUtf16) +
    "import re\n"
    "lone = re.compile('[\\ud800-\\udfff]')\n"
    "text = []\n"
    "for u in units:\n"
    "    if u:\n"
    "        text.append(u)\n"
    "        continue\n"
    "    s = struct.pack('<%dH' % len(text), *text).decode('utf-16-le', 'surrogatepass')\n"
    "    print(lone.sub('\\ufffd', s).encode('utf-8').hex())\n"
    "    text = []\n";

// Python's decoding of each hex line, bad bytes ignored, as UTF-16 hex.
constexpr const char* kPythonDecode =
    "import sys\n"
    "for line in open(sys.argv[1]).read().split('\\n')[:-1]:\n"
    "    print(bytes.fromhex(line).decode('utf-8', 'ignore').encode('utf-16-le').hex())\n";

std::u16string RandomMixedScript(std::mt19937& random, size_t characters)
{
    // Latin, Greek, Cyrillic, Arabic, Devanagari, CJK, Hangul and, for a
    // quarter of the characters, emoji and historic scripts beyond the BMP.
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x20, 0x7E},     {0xC0, 0x17F},     {0x391, 0x3C9},     {0x410, 0x44F},
        {0x627, 0x64A},   {0x905, 0x939},    {0x4E00, 0x9FFF},   {0xAC00, 0xD7A3},
        {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x10330, 0x1034A}, {0x20000, 0x2A6DF},
    };
    std::u16string text;
    for (size_t i = 0; i < characters; ++i) {
        const bool astral = random() % 4 == 0;
        const auto& range = kRanges[astral ? 8 + random() % 4 : random() % 8];
        const char32_t c = range.first + char32_t(random() % (range.second - range.first + 1));
        if (c >= 0x10000) {
            text += char16_t(0xD800 + ((c - 0x10000) >> 10));
            text += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text += char16_t(c);
        }
    }
    return text;
}

} // namespace

TEST(GalleryEncoding, Utf8OfTextMatchesPythonByteForByte)
{
    std::mt19937 random(124);
    std::vector<std::u16string> texts = {
        u"plain ASCII",
        u"Gr\u00FC\u00DFe, \u4F60\u597D, \u041F\u0440\u0438\u0432\u0435\u0442, \u0639\u0631\u0628\u064A",
        u"\U0001F600 title \U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467",
        u"lone high \xD800 here",
        u"lone low \xDC00",
        u"reversed \xDC00\xD800 pair",
        u"high at the end \xD83D",
        u"\xD83D\xD83D\xDE00",
        u"\uFFFD\uFEFF\uFFFF",
    };
    for (int i = 0; i < 40; ++i)
        texts.push_back(RandomMixedScript(random, 1 + random() % 200));
    const std::optional<std::string> output = RunPython(kPythonEncode, ZeroSeparatedUtf16(texts));
    if (!output)
        GTEST_SKIP() << kPythonMissing;
    const std::vector<std::string> expected = Lines(*output);
    ASSERT_EQ(expected.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const CAtlString text(texts[i].data(), int(texts[i].size()));
        const CAtlStringA encoded = CGallery::UTF8(text);
        EXPECT_EQ(Hex(Bytes(encoded)), expected[i]) << i;
        EXPECT_EQ(Bytes(CGallery::UTF8(texts[i].c_str())), Bytes(encoded)) << i;

        // The counting pass agrees with the writing pass, and a buffer of
        // exactly that size takes the whole text.
        const uint32_t needed = CGallery::utf8(texts[i].c_str(), uint32_t(texts[i].size()), nullptr, 0);
        EXPECT_EQ(needed, uint32_t(encoded.GetLength() + 1)) << i;
        std::vector<unsigned char> buffer(needed);
        EXPECT_EQ(CGallery::utf8(texts[i].c_str(), uint32_t(texts[i].size()), buffer.data(), needed), needed) << i;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())), Bytes(encoded)) << i;

        // Read back: the same text, with U+FFFD for each unpaired surrogate.
        const CAtlString decoded = CGallery::UTF8(encoded);
        EXPECT_EQ(decoded.GetLength(), text.GetLength()) << i;
        EXPECT_EQ(Hex(Bytes(CGallery::UTF8(decoded))), expected[i]) << i;
    }
}

TEST(GalleryEncoding, SmallBuffersTakeWholeCharactersOnly)
{
    const char16_t* text = u"a\u00E9\U0001F600z";
    struct BufferCase
    {
        uint32_t size;
        uint32_t result;
        std::string bytes;
    };
    const BufferCase cases[] = {
        {1, 1, ""}, {2, 2, "a"}, {3, 2, "a"}, {4, 4, "a\xC3\xA9"}, {7, 4, "a\xC3\xA9"},
        {8, 8, "a\xC3\xA9\xF0\x9F\x98\x80"}, {9, 9, "a\xC3\xA9\xF0\x9F\x98\x80z"}, {50, 9, "a\xC3\xA9\xF0\x9F\x98\x80z"},
    };
    for (const BufferCase& c : cases) {
        std::vector<unsigned char> buffer(c.size, 0xAA);
        EXPECT_EQ(CGallery::utf8(text, 100, buffer.data(), c.size), c.result) << c.size;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())), c.bytes) << c.size;
    }
    // Up to the length or the first zero unit, whichever comes first.
    EXPECT_EQ(CGallery::utf8(text, 2, nullptr, 0), 4u);
    EXPECT_EQ(CGallery::utf8(u"ab\0cd", 5, nullptr, 0), 3u);

    const unsigned char* bytes = reinterpret_cast<const unsigned char*>("a\xF0\x9F\x98\x80z");
    char16_t units[8] = {};
    EXPECT_EQ(CGallery::utf8(bytes, 6, nullptr, 0), 5u);
    EXPECT_EQ(CGallery::utf8(bytes, 6, units, 3), 2u); // the pair does not fit
    EXPECT_EQ(std::u16string(units), u"a");
    EXPECT_EQ(CGallery::utf8(bytes, 6, units, 4), 4u);
    EXPECT_EQ(std::u16string(units), u"a\U0001F600");
    EXPECT_EQ(CGallery::utf8(bytes, 3, units, 8), 2u); // a truncated character is left out

    unsigned char one[4];
    EXPECT_EQ(CGallery::utf8(u'\u20AC', one), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(one)), "\xE2\x82\xAC");
    EXPECT_EQ(CGallery::utf8(u'\xD800', one), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(one)), "\xEF\xBF\xBD");
    EXPECT_EQ(CGallery::utf8(u'A', one), 1u);
}

TEST(GalleryEncoding, DecodingLeavesBadBytesOutAsPythonDoes)
{
    const std::vector<std::string> inputs = {
        "\xE2\x82\xAC",                         // U+20AC
        "\xF0\x9F\x98\x80",                     // a four-byte character is a pair
        "\xC3",                                 // truncated at the end
        "a\xE2\x82" "b",                        // truncated in the middle
        "\xF0\x9F\x98" "z\xF0\x9F",             // truncated four-byte sequences
        "\xC0\xAF\xC1\xBF",                     // overlong two-byte forms
        "\xE0\x80\xAF x \xF0\x80\x80\xAF",      // overlong three- and four-byte forms
        "\xED\xA0\x80\xED\xBF\xBF",             // encoded surrogates
        "\xF4\x90\x80\x80\xF8\x88\x80\x80\x80", // above U+10FFFF, five bytes
        "\x80\xBF lone continuations \xFE\xFF",
        "\xC3" "A\xE2\x82" "B",                 // a lead byte never takes the next character
        "Gr\xC3\xBC\xC3\x9F" "e \xE4\xBD\xA0\xE5\xA5\xBD",
    };
    std::string input;
    for (const std::string& bytes : inputs)
        input += Hex(bytes) + "\n";
    const std::optional<std::string> output = RunPython(kPythonDecode, input);
    if (!output)
        GTEST_SKIP() << kPythonMissing;
    const std::vector<std::string> expected = Lines(*output);
    ASSERT_EQ(expected.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(Hex(Units(CGallery::UTF8(CAtlStringA(inputs[i].data(), int(inputs[i].size()))))), expected[i])
            << i;
        EXPECT_EQ(Hex(Units(CGallery::UTF8(inputs[i].c_str()))), expected[i]) << i;
    }
    EXPECT_EQ(Units(CGallery::UTF8("\xE2\x82\xAC")), u"\u20AC");
    EXPECT_EQ(Units(CGallery::UTF8("\xF0\x9F\x98\x80")), u"\U0001F600");
    EXPECT_TRUE(CGallery::UTF8("\xC3").IsEmpty());
    EXPECT_TRUE(CGallery::UTF8(static_cast<const char*>(nullptr)).IsEmpty());
}

// A megabyte of random bytes, in blocks of exactly their size so that
// AddressSanitizer sees any read past the end; the result as Python's.
TEST(GalleryEncoding, RandomBytesDecodeWithinTheirBufferAsPythonDecodesThem)
{
    std::mt19937 random(1024);
    std::vector<unsigned char> bytes(1u << 20);
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(1 + random() % 255); // no zero: the whole buffer is text
    const std::optional<std::string> output =
        RunPython(kPythonDecode, Hex(std::string(bytes.begin(), bytes.end())) + "\n");
    if (!output)
        GTEST_SKIP() << kPythonMissing;
    const std::vector<std::string> expected = Lines(*output);
    ASSERT_EQ(expected.size(), 1u);

    const uint32_t needed = CGallery::utf8(bytes.data(), uint32_t(bytes.size()), nullptr, 0);
    std::vector<char16_t> units(needed);
    EXPECT_EQ(CGallery::utf8(bytes.data(), uint32_t(bytes.size()), units.data(), needed), needed);
    EXPECT_EQ(Hex(std::u16string(units.data(), needed - 1)), expected[0]);

    const CAtlStringA text(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
    EXPECT_EQ(Hex(Units(CGallery::UTF8(text))), expected[0]);
    // Cut anywhere, even inside a character, the rest decodes within bounds.
    for (uint32_t cut : {1u, 2u, 3u, 1000u, 4095u}) {
        std::vector<unsigned char> head(bytes.begin(), bytes.begin() + cut);
        EXPECT_LE(CGallery::utf8(head.data(), cut, nullptr, 0), cut + 1);
    }
}

TEST(GalleryEncoding, XmlEntitiesBothWays)
{
    EXPECT_EQ(Bytes(CGallery::UTF8XML(u"a<b & \"c\"")), "a&lt;b &amp; &quot;c&quot;");
    EXPECT_EQ(Bytes(CGallery::UTF8XML(CAtlString(u"it's > \u00E9"))), "it&apos;s &gt; \xC3\xA9");
    EXPECT_EQ(Bytes(CGallery::UTF8XML(u"")), "");
    EXPECT_EQ(Bytes(CGallery::UTF8XML(static_cast<const char16_t*>(nullptr))), "");

    struct ReadCase
    {
        const char* xml;
        std::u16string text;
    };
    const ReadCase cases[] = {
        {"a&lt;b &amp; &quot;c&quot; &apos;&gt;", u"a<b & \"c\" '>"},
        {"&amp;lt;", u"&lt;"}, // one pass: an escaped entity stays an entity's text
        {"AT&T", u"AT&T"},
        {"&unknown; &#65; &am &", u"&unknown; &#65; &am &"},
        {"\xC3\xA9&amp;\xF0\x9F\x98\x80", u"\u00E9&\U0001F600"},
        {"", u""},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(Units(CGallery::UTF8XML(c.xml)), c.text) << c.xml;
    EXPECT_TRUE(CGallery::UTF8XML(static_cast<const char*>(nullptr)).IsEmpty());

    std::mt19937 random(5);
    for (int i = 0; i < 50; ++i) {
        std::u16string text = RandomMixedScript(random, 30);
        for (int k = 0; k < 10; ++k) {
            size_t at = random() % text.size();
            if (at > 0 && text[at - 1] >= 0xD800 && text[at - 1] <= 0xDBFF)
                --at; // never between the halves of a pair
            text.insert(at, 1, u"&<>\"';"[random() % 6]);
        }
        const CAtlString original(text.data(), int(text.size()));
        EXPECT_EQ(Units(CGallery::UTF8XML(CGallery::UTF8XML(original).GetString())), text) << i;
    }
}

// What the gallery writes into its XML files, read by outside parsers: an
// emoji stays one character and an unpaired surrogate becomes U+FFFD, so the
// file is well-formed UTF-8.
TEST(GalleryEncoding, XmlTextIsWellFormedForXmllintAndPython)
{
    const std::u16string text = u"\U0001F600 <b>\"&'\xD800 caf\u00E9 \u4E2D";
    const CAtlString original(text.data(), int(text.size()));
    const std::string escaped = Bytes(CGallery::UTF8XML(original));
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a t=\"" + escaped + "\">" + escaped + "</a>\n";
    ScratchFolder folder;
    ASSERT_TRUE(folder.Write("text.xml", xml));
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(std::system(("xmllint --noout '" + folder.File("text.xml") + "'").c_str()), 0);

    const std::optional<std::string> output =
        RunPython("import sys, xml.etree.ElementTree as ET\n"
                  "root = ET.parse(sys.argv[1]).getroot()\n"
                  "print(root.get('t').encode('utf-16-le').hex())\n"
                  "print(root.text.encode('utf-16-le').hex())\n",
                  xml);
    if (!output)
        GTEST_SKIP() << kPythonMissing;
    const std::u16string expected = u"\U0001F600 <b>\"&'\uFFFD caf\u00E9 \u4E2D";
    EXPECT_EQ(Lines(*output), (std::vector<std::string>{Hex(expected), Hex(expected)}));
}

TEST(GalleryEncoding, FileUrisMatchPythonsQuoteInEverySpaceMode)
{
    EXPECT_EQ(CGallery::EncodeFileURI(u"C:\\dir\\\u00E9.png"), CAtlString(u"file://C:/dir/%C3%A9.png"));
    EXPECT_EQ(CGallery::EncodeFileURI(u"a b", nullptr, u'+'), CAtlString(u"file://a+b"));
    EXPECT_EQ(CGallery::EncodeFileURI(u"a b", u"x:", u'_'), CAtlString(u"x:a%20b"));

    // Random paths of spaces, backslashes, punctuation and non-ASCII text.
    const std::u16string pool = u"abcXYZ019 \\/._-~!*'():+%#?&=;,@$[]{}\u00E9\u00DF\u4E2D\u0416\U0001F600";
    std::vector<std::u16string> pieces;
    for (size_t i = 0; i < pool.size(); ++i) {
        const bool pair = pool[i] >= 0xD800 && pool[i] <= 0xDBFF;
        pieces.push_back(pool.substr(i, pair ? 2 : 1));
        i += pair ? 1 : 0;
    }
    std::mt19937 random(200);
    std::vector<std::u16string> paths;
    std::string input;
    for (int i = 0; i < 200; ++i) {
        std::u16string path = u"/";
        for (size_t n = 1 + random() % 40; n > 0; --n)
            path += pieces[random() % pieces.size()];
        paths.push_back(path);
        input += FilePathText::ToUtf8(path) + "\n";
    }
    const char* script = "import sys, urllib.parse as p\n"
                         "safe = \"!*'():/\"\n"
                         "for line in open(sys.argv[1], encoding='utf-8').read().split('\\n')[:-1]:\n"
                         "    s = line.replace('\\\\', '/')\n"
                         "    print('file://' + p.quote(s, safe=safe + ' '))\n"
                         "    print('file://' + p.quote_plus(s, safe=safe))\n"
                         "    print('file://' + p.quote(s, safe=safe))\n";
    const std::optional<std::string> output = RunPython(script, input);
    if (!output)
        GTEST_SKIP() << kPythonMissing;
    const std::vector<std::string> expected = Lines(*output);
    ASSERT_EQ(expected.size(), 3 * paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        const char16_t modes[] = {u' ', u'+', u'%'};
        for (size_t m = 0; m < 3; ++m)
            EXPECT_EQ(Bytes(CGallery::UTF8(CGallery::EncodeFileURI(paths[i].c_str(), nullptr, modes[m]))),
                      expected[3 * i + m])
                << i << " mode " << m;
    }
}
