/*
 * Checks CTinySAXParser, a streaming reader that needs an XML declaration and calls its notifier
 * for each start tag, text run, CDATA section and end tag. It can also stream "data:;base64,"
 * attribute values into a file the notifier names. ParseText feeds a document through a chunked
 * stream, and CRecordingNotifier records each call as a line, so tests compare lists of calls.
 * Parameterized Documents cases give either the expected calls or the expected failure code. Other
 * tests cover base64 decoding, limits on names and nesting, notifier failures and the edges of the
 * read window.
 */
#include "ParseText.h"
#include "RecordingNotifier.h"

#include "TestSupport/ScratchFolder.h"
#include "foundation/TestSupport/ScratchPaths.h"
#include "converter/TinySAXParser.h"
#include "foundation/Base64.h"
#include "foundation/FilePathText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace ZRK;

namespace {

// The declaration every accepted document needs; without it, or with it in capitals, the reader
// refuses the document.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

using Events = std::vector<std::string>;

std::string Repeat(const std::string& text, size_t count)
{
    std::string repeated;
    for (size_t i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

// ------------------------------------------------------------------ events

// A document and what the reader makes of it: its result and, for a
// document it takes, the calls in order.
struct DocumentCase
{
    const char* name;
    std::string document;
    HRESULT result;
    Events events;
};

DocumentCase Read(const char* name, std::string document, Events events)
{
    return {name, std::move(document), S_OK, std::move(events)};
}

DocumentCase Refused(const char* name, std::string document, HRESULT result)
{
    return {name, std::move(document), result, {}};
}

class Documents : public testing::TestWithParam<DocumentCase>
{};

TEST_P(Documents, GiveTheirResultAndCalls)
{
    CRecordingNotifier notifier;
    EXPECT_EQ(ParseText(GetParam().document, notifier), GetParam().result);
    // Calls are compared only for accepted documents, because a refused one can have made some
    // calls before failing.
    if (GetParam().result == S_OK) {
        EXPECT_EQ(notifier.events, GetParam().events);
    }
}

std::string CaseName(const testing::TestParamInfo<DocumentCase>& info)
{
    // The case name becomes the test's name, so a failure names its document.
    return info.param.name;
}

// In the recorded lines, the path is the parent elements joined with '/' and is empty for the
// root, hence the double space in "Start  pwl". Text between elements is reported as a body. Only
// the five named entities are decoded; numeric and unknown ones, and a bare '&', stay as written.
// CDATA goes out as three raw pieces, the declaration's attributes are not reported, and nothing
// after the root's end tag is read. Only the exact "data:;base64," prefix asks the notifier, and a
// declined value stays an attribute.
INSTANTIATE_TEST_SUITE_P(
    Read, Documents,
    testing::Values(
        Read("EmptyElementWithBothQuotes", kHeader + "<a x='1' y=\"2\"/>", {"Start  a x=1 y=2", "End  a"}),
        Read("WhiteSpaceBetweenElementsIsText", kHeader + "\n<pwl>\n  <a/>\n</pwl>",
             {"Start  pwl", "Body /pwl [\n  ]", "Start /pwl a", "End /pwl a", "Body /pwl [\n]", "End  pwl"}),
        Read("PathsOfNestedElements", kHeader + "<pwl><Whiteboard><svg><g>x</g></svg></Whiteboard></pwl>",
             {"Start  pwl", "Start /pwl Whiteboard", "Start /pwl/Whiteboard svg", "Start /pwl/Whiteboard/svg g",
              "Body /pwl/Whiteboard/svg/g [x]", "End /pwl/Whiteboard/svg g", "End /pwl/Whiteboard svg",
              "End /pwl Whiteboard", "End  pwl"}),
        Read("EntitiesInTextAndOthersKept",
             kHeader + "<t>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#65; &#x26; &nbsp; &</t>",
             {"Start  t", "Body /t [a <b> & \"c\" 'd' &#65; &#x26; &nbsp; &]", "End  t"}),
        Read("EntitiesInValues", kHeader + "<a v=\"&lt;&gt;&amp;&quot;&apos;\" w='&#x26;&copy;&amp' q='&apos;'/>",
             {"Start  a v=<>&\"' w=&#x26;&copy;&amp q='", "End  a"}),
        Read("CDATAGoesOutRaw", kHeader + "<c><![CDATA[x < y & z]]></c>",
             {"Start  c", "Raw [<![CDATA[]", "Raw [x < y & z]", "Raw []]>]", "End  c"}),
        Read("SlashRightAfterTheName", kHeader + "<a><b/><c x=\"1\"/><d /></a>",
             {"Start  a", "Start /a b", "End /a b", "Start /a c x=1", "End /a c", "Start /a d", "End /a d", "End  a"}),
        Read("HeaderAttributesUnheardAndTheRestUnread",
             " \r\n\t<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<a></a >trailing <junk",
             {"Start  a", "End  a"}),
        Read("BlanksAroundTheEqualsSign", kHeader + "<a x = \"1\"\n\ty\t=\t'2'></a>", {"Start  a x=1 y=2", "End  a"}),
        Read("AQuestionMarkInATagIsDropped", kHeader + "<a ?x=\"1\"/>", {"Start  a x=1", "End  a"}),
        Read("ValuesWithoutTheExactPrefixStay",
             kHeader + "<a href=\"data:image/png;base64,QUJD\" b=\"data:;base64\" c=\"Data:;base64,QQ==\"/>",
             {"Start  a href=data:image/png;base64,QUJD b=data:;base64 c=Data:;base64,QQ==", "End  a"}),
        Read("ADeclinedBase64ValueStays", kHeader + "<a href=\"data:;base64,QUJD\"/>",
             {"Should  a href", "Start  a href=data:;base64,QUJD", "End  a"})),
    CaseName);

TEST(TinySAXParserTest, StreamsTheBase64OfTheExampleIntoTheNamedFile)
{
    ScratchFolder folder;
    CRecordingNotifier notifier;
    notifier.base64File = PathIn(folder, "image1");
    const std::string document = kHeader + "<pwl><defs><image id=\"1\" xlink:href=\"data:;base64,QUJD\"/></defs></pwl>";
    // The notifier is asked before the start tag is reported. The streamed attribute is left out
    // of Start, and Have comes first with the attributes that remain.
    ASSERT_EQ(ParseText(document, notifier), S_OK);
    EXPECT_EQ(notifier.events, (Events{"Start  pwl", "Start /pwl defs", "Should /pwl/defs image xlink:href",
                                       "Have file /pwl/defs image xlink:href id=1", "Start /pwl/defs image id=1",
                                       "End /pwl/defs image", "End /pwl defs", "End  pwl"}));
    EXPECT_EQ(folder.Read("image1"), "ABC");
}

TEST(TinySAXParserTest, ReportsTheLastStreamedValueOfATag)
{
    ScratchFolder folder;
    CRecordingNotifier notifier;
    notifier.base64File = PathIn(folder, "data");
    // Both values are streamed into the same file, so it ends with the last one's bytes, and only
    // the last is reported through Have.
    ASSERT_EQ(ParseText(kHeader + "<a p=\"data:;base64,QQ==\" id=\"7\" q=\"data:;base64,QUI=\"></a>", notifier), S_OK);
    EXPECT_EQ(notifier.events,
              (Events{"Should  a p", "Should  a q", "Have file  a q id=7", "Start  a id=7", "End  a"}));
    EXPECT_EQ(folder.Read("data"), "AB");
}

TEST(TinySAXParserTest, ADeclinedValueAfterAStreamedOneKeepsTheStreamedFile)
{
    ScratchFolder folder;
    CRecordingNotifier notifier;
    notifier.base64File = PathIn(folder, "data");
    // The first value is accepted and the second declined.
    notifier.mostYes = 1;
    ASSERT_EQ(ParseText(kHeader + "<a p=\"data:;base64,QUJD\" q=\"data:;base64,QQ==\"/>", notifier), S_OK);
    // The declined value stays an attribute, Have names the streamed one, and the file keeps its
    // bytes.
    EXPECT_EQ(notifier.events, (Events{"Should  a p", "Should  a q", "Have file  a p q=data:;base64,QQ==",
                                       "Start  a q=data:;base64,QQ==", "End  a"}));
    EXPECT_EQ(folder.Read("data"), "ABC");
}

// ------------------------------------------------------------------ base64 values

struct Base64Case
{
    const char* value;
    std::string bytes;
};

class StreamedValues : public testing::TestWithParam<Base64Case>
{};

TEST_P(StreamedValues, DecodeIntoTheFile)
{
    ScratchFolder folder;
    CRecordingNotifier notifier;
    notifier.base64File = PathIn(folder, "out.bin");
    // Each value gets a document of its own and is decoded into out.bin.
    const std::string document = kHeader + "<a v=\"data:;base64," + GetParam().value + "\"/>";
    ASSERT_EQ(ParseText(document, notifier), S_OK) << GetParam().value;
    EXPECT_TRUE(folder.Exists("out.bin"));
    EXPECT_EQ(folder.Read("out.bin"), GetParam().bytes) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Values, StreamedValues,
                         testing::Values(Base64Case{"QUJD", "ABC"}, Base64Case{"QUJDREVG", "ABCDEF"},
                                         Base64Case{"QQ==", "A"}, Base64Case{"QUI=", "AB"},
                                         Base64Case{"QUJDRA==", "ABCD"}, Base64Case{"+ QUJD", "ABC"},
                                         Base64Case{"=", ""}, Base64Case{"", ""}, Base64Case{"QUJDRE", "ABC"},
                                         Base64Case{"+QUJD", "\xf9\x05\x09"}));

class BrokenValues : public testing::TestWithParam<const char*>
{};

// A value that is no base64 fails the document and leaves no file, also
// when the bad character is the last one before the closing quote.
TEST_P(BrokenValues, FailAndDeleteTheirFile)
{
    ScratchFolder folder;
    CRecordingNotifier notifier;
    notifier.base64File = PathIn(folder, "out.bin");
    const std::string document = kHeader + "<a v=\"data:;base64," + GetParam() + "\"/>";
    // The only call is the question: neither Have nor Start follows, and the file is deleted.
    EXPECT_EQ(ParseText(document, notifier), E_INVALIDARG) << GetParam();
    EXPECT_FALSE(folder.Exists("out.bin")) << GetParam();
    EXPECT_EQ(notifier.events, Events{"Should  a v"});
}

INSTANTIATE_TEST_SUITE_P(Values, BrokenValues,
                         testing::Values("QUJD\nREVG", "QUJ\n", "QUJD\r\n", "QU JD", "Q!JD", "QUJD=", "QUJD&amp;",
                                         "QUJD\xc3\xa9QQ"));

TEST(TinySAXParserTest, DataAfterThePaddingFailsTheValue)
{
    ScratchFolder folder;
    CRecordingNotifier notifier;
    notifier.base64File = PathIn(folder, "out.bin");
    // Characters after the padding make the value fail.
    EXPECT_EQ(ParseText(kHeader + "<a v=\"data:;base64,QQ==QUJD\"/>", notifier), E_INVALIDARG);
}

TEST(TinySAXParserTest, AFileThatCannotBeOpenedFailsTheValue)
{
    ScratchFolder folder;
    CRecordingNotifier notifier;
    notifier.base64File = PathIn(folder, "missing/out.bin");
    // The folder of the named file does not exist, so the value fails and the folder is not
    // created.
    EXPECT_EQ(ParseText(kHeader + "<a v=\"data:;base64,QUJD\"/>", notifier), E_INVALIDARG);
    EXPECT_FALSE(folder.Exists("missing"));
}

// Says yes to the first value with a file, and yes to the others without one.
class CForgetfulNotifier : public CRecordingNotifier
{
public:
    bool ShouldPutBase64IntoFile(const CAtlStringA& path, const CAtlStringA& element, const CAtlStringA& attribute,
                                 COrvelFilePath* file) override
    {
        // Only the first call names a file; later calls say yes and leave the path argument as the
        // parser passed it.
        if (m_answered++ == 0)
            return CRecordingNotifier::ShouldPutBase64IntoFile(path, element, attribute, file);
        return true;
    }

private:
    int m_answered = 0;
};

TEST(TinySAXParserTest, AYesWithoutAFileOverwritesNoEarlierFile)
{
    ScratchFolder folder;
    CForgetfulNotifier notifier;
    notifier.base64File = PathIn(folder, "first");
    // The second value is accepted without a file, which fails the document.
    EXPECT_EQ(ParseText(kHeader + "<a><b v=\"data:;base64,QUJD\"/><c v=\"data:;base64,REVG\"/></a>", notifier),
              E_INVALIDARG);
    // The first file keeps its bytes, so the second value was not written into it.
    EXPECT_EQ(folder.Read("first"), "ABC");
}

TEST(TinySAXParserTest, StreamsValuesLargerThanItsBuffersWhateverTheStreamHandsOut)
{
    // The seed is fixed, so every run streams the same 200,001 bytes, whose base64 is far longer
    // than the reader's window.
    std::mt19937 random(72);
    std::vector<BYTE> bytes(200001);
    for (BYTE& b : bytes)
        b = static_cast<BYTE>(random());
    DWORD needed = 0;
    // The first call, with no buffer, only reports the size the text needs; the second fills the
    // text and returns 1 on success.
    encode64(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, 0, &needed);
    std::string text(needed, '\0');
    ASSERT_EQ(encode64(bytes.data(), static_cast<DWORD>(bytes.size()), text.data(), needed, nullptr), 1);
    const std::string document =
        kHeader + "<pwl><defs><image id=\"9\" xlink:href=\"data:;base64," + text + "\"/></defs></pwl>";
    // Chunk 0 reads as much as asked, while 1, 7 and 4999 cut the value at many different points.
    for (const ULONG chunk : {0u, 1u, 7u, 4999u}) {
        ScratchFolder folder;
        CRecordingNotifier notifier;
        notifier.base64File = PathIn(folder, "image");
        ASSERT_EQ(ParseText(document, notifier, chunk), S_OK) << chunk;
        EXPECT_EQ(folder.Read("image"), std::string(bytes.begin(), bytes.end())) << chunk;
    }
}

// ------------------------------------------------------------------ malformed input

INSTANTIATE_TEST_SUITE_P(
    Refused, Documents,
    testing::Values(Refused("Empty", "", E_INVALIDARG), Refused("WithoutDeclaration", "<a/>", E_INVALIDARG),
                    Refused("Utf8ByteOrderMark", "\xEF\xBB\xBF" + kHeader + "<a/>", E_INVALIDARG),
                    Refused("DeclarationInCapitals", "<?XML version=\"1.0\"?><a/>", E_INVALIDARG),
                    Refused("DeclarationCut", "<?xml version=\"1.0\"", E_INVALIDARG),
                    Refused("DeclarationUnclosed", "<?xml version=\"1.0\"><a/>", E_INVALIDARG),
                    Refused("NoRoot", kHeader, E_INVALIDARG),
                    Refused("CommentInsideRoot", kHeader + "<pwl><!-- note --></pwl>", E_INVALIDARG),
                    Refused("ProcessingInstructionInsideRoot", kHeader + "<pwl><?pi?></pwl>", E_INVALIDARG),
                    Refused("ProcessingInstructionWithDataInsideRoot", kHeader + "<pwl><?pi data?></pwl>",
                            E_INVALIDARG),
                    Refused("DeclarationInsideRoot", kHeader + "<pwl><!DOCTYPE pwl></pwl>", E_INVALIDARG),
                    Refused("CutInsideContent", kHeader + "<pwl><a>text", E_UNEXPECTED),
                    Refused("CutAfterStartTag", kHeader + "<pwl>", E_UNEXPECTED),
                    Refused("CutByAZeroByte", kHeader + std::string("<a>x\0</a>", 9), E_UNEXPECTED),
                    Refused("CutInsideAName", kHeader + "<pwl><def", E_INVALIDARG),
                    Refused("CutInsideAnAttribute", kHeader + "<pwl a=\"abc", E_INVALIDARG),
                    Refused("CutInsideAnEntity", kHeader + "<pwl a=\"&am", E_INVALIDARG),
                    Refused("CutInsideCDATA", kHeader + "<pwl><![CDATA[abc", E_INVALIDARG),
                    Refused("CutInsideAnEndTag", kHeader + "<pwl></pw", E_INVALIDARG),
                    Refused("BracketInsideCDATA", kHeader + "<pwl><![CDATA[a]b]]></pwl>", E_INVALIDARG),
                    Refused("OtherEndTag", kHeader + "<a></b>", E_INVALIDARG),
                    Refused("EndTagInOtherCase", kHeader + "<a></A>", E_INVALIDARG),
                    Refused("UnquotedValue", kHeader + "<a x=1/>", E_INVALIDARG),
                    Refused("AttributeWithoutValue", kHeader + "<a x/>", E_INVALIDARG),
                    Refused("SlashNotClosingTheTag", kHeader + "<a / >", E_INVALIDARG),
                    Refused("UnclosedQuote", kHeader + "<a x='1\"/>", E_INVALIDARG)),
    CaseName);

// Names as every namespace-aware reader of the written pages takes them.
INSTANTIATE_TEST_SUITE_P(
    Names, Documents,
    testing::Values(Read("PrefixedNames", kHeader + "<svg:g xlink:href=\"a\" xml:space=\"keep\"/>",
                         {"Start  svg:g xlink:href=a xml:space=keep", "End  svg:g"}),
                    Read("NameCharactersAfterTheFirst", kHeader + "<_a-1.b c_2=\"1\"/>",
                         {"Start  _a-1.b c_2=1", "End  _a-1.b"}),
                    Read("LettersBeyondAscii", kHeader + "<\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD=\"1\"/>",
                         {"Start  \xC3\xA9t\xC3\xA9 \xE4\xB8\xAD=1", "End  \xC3\xA9t\xC3\xA9"}),
                    Refused("AttributeStartingWithAColon", kHeader + "<rect :y=\"1\"/>", E_INVALIDARG),
                    Refused("ElementStartingWithAColon", kHeader + "<:rect/>", E_INVALIDARG),
                    Refused("AttributeEndingWithAColon", kHeader + "<rect y:=\"1\"/>", E_INVALIDARG),
                    Refused("TwoColons", kHeader + "<rect a:b:c=\"1\"/>", E_INVALIDARG),
                    Refused("LocalNameStartingWithADigit", kHeader + "<rect a:1b=\"1\"/>", E_INVALIDARG),
                    Refused("NameStartingWithADigit", kHeader + "<rect 1b=\"1\"/>", E_INVALIDARG),
                    Refused("NameStartingWithAHyphen", kHeader + "<-rect/>", E_INVALIDARG),
                    Refused("NonCharacterBeyondAscii", kHeader + "<a\xC2\xA0" "b/>", E_INVALIDARG),
                    Refused("BytesThatAreNoUtf8", kHeader + "<a\xFF" "b/>", E_INVALIDARG)),
    CaseName);

TEST(TinySAXParserTest, NamesMustBeShorterThanTwoHundredCharacters)
{
    // Names of 199 characters are read in start tags, empty tags and attributes; 200 characters
    // are refused there and in an end tag.
    const std::string longest(199, 'n');
    const std::string tooLong(200, 'n');
    CRecordingNotifier notifier;
    EXPECT_EQ(ParseText(kHeader + "<" + longest + "></" + longest + ">", notifier), S_OK);
    EXPECT_EQ(ParseText(kHeader + "<" + longest + "/>", notifier), S_OK);
    EXPECT_EQ(ParseText(kHeader + "<a " + longest + "=\"1\"/>", notifier), S_OK);
    EXPECT_EQ(ParseText(kHeader + "<" + tooLong + "/>", notifier), E_INVALIDARG);
    EXPECT_EQ(ParseText(kHeader + "<a " + tooLong + "=\"1\"/>", notifier), E_INVALIDARG);
    EXPECT_EQ(ParseText(kHeader + "<a></a" + tooLong + ">", notifier), E_INVALIDARG);
    // A 100,000-character name with nothing after it is refused as well.
    EXPECT_EQ(ParseText(kHeader + "<" + std::string(100000, 'n'), notifier), E_INVALIDARG);
}

TEST(TinySAXParserTest, NestingIsBounded)
{
    const auto nested = [](size_t depth) { return kHeader + Repeat("<g>", depth) + Repeat("</g>", depth); };
    CRecordingNotifier notifier;
    // Exactly kMaxElementDepth nested elements are read; one more is refused.
    EXPECT_EQ(ParseText(nested(CTinySAXParser::kMaxElementDepth), notifier), S_OK);
    EXPECT_EQ(ParseText(nested(CTinySAXParser::kMaxElementDepth + 1), notifier), E_INVALIDARG);
    // 200,000 open tags with no end fail with E_INVALIDARG, not with the E_UNEXPECTED that a
    // document cut after a start tag gives.
    EXPECT_EQ(ParseText(kHeader + Repeat("<g>", 200000), notifier), E_INVALIDARG);
}

TEST(TinySAXParserTest, ANotifierFailureStopsTheReading)
{
    // Each case fails one kind of call. Reading stops at once, the notifier's code is returned,
    // and the failed call is the last one recorded; with "End" the first end tag is that of a, so
    // b is never started.
    const std::string document = kHeader + "<pwl>text<a/><b/></pwl>";
    const struct
    {
        const char* call;
        Events events;
    } cases[] = {
        {"Start", {"Start  pwl"}},
        {"Body", {"Start  pwl", "Body /pwl [text]"}},
        {"End", {"Start  pwl", "Body /pwl [text]", "Start /pwl a", "End /pwl a"}},
    };
    for (const auto& c : cases) {
        CRecordingNotifier notifier;
        notifier.failOn = c.call;
        EXPECT_EQ(ParseText(document, notifier), E_ABORT) << c.call;
        EXPECT_EQ(notifier.events, c.events) << c.call;
    }
    CRecordingNotifier positive;
    positive.failOn = "Start";
    positive.failResult = S_FALSE;
    // Only a failing code stops the reading; S_FALSE from Start lets the document finish with
    // S_OK.
    EXPECT_EQ(ParseText(document, positive), S_OK);
}

TEST(TinySAXParserTest, RefusesMissingStreamOrNotifier)
{
    CTinySAXParser parser;
    CRecordingNotifier notifier;
    CComPtr<IStream> stream;
    stream.Attach(new ZRKTest::CChunkedStream(kHeader + "<a/>", 0));
    // A missing stream or notifier is refused before any notifier call.
    EXPECT_EQ(parser.ParseFile(nullptr, &notifier), E_INVALIDARG);
    EXPECT_EQ(parser.ParseFile(stream, nullptr), E_INVALIDARG);
    EXPECT_TRUE(notifier.events.empty());
}

TEST(TinySAXParserTest, RecognisesOnlyTheExactBase64Prefix)
{
    // The first argument is the length of the text, and 12 is one short of the 13-character
    // prefix. The match is case-sensitive, and null text is no block.
    EXPECT_TRUE(CTinySAXParser::IsBase64Block(13, "data:;base64,"));
    EXPECT_FALSE(CTinySAXParser::IsBase64Block(12, "data:;base64,"));
    EXPECT_FALSE(CTinySAXParser::IsBase64Block(13, "data:;BASE64,"));
    EXPECT_FALSE(CTinySAXParser::IsBase64Block(13, nullptr));
}

// ------------------------------------------------------------------ the read window

// Entities, names and CDATA land on every offset around the window's edges
// (5,000 bytes, stepping back over up to 10): the events are the same
// whatever the stream hands out per read.
TEST(TinySAXParserTest, TheWindowsEdgesChangeNothing)
{
    // Each of the 1,500 repeats pads its names and text by i % 7 characters, from 0 to 6.
    // Entities, names and CDATA therefore shift against the window's edges as the document grows,
    // and the expected calls are built alongside.
    std::string document = kHeader + "<pwl>";
    Events expected{"Start  pwl"};
    for (int i = 0; i < 1500; ++i) {
        const std::string pad(static_cast<size_t>(i % 7), 'p');
        // An attribute with two decoded entities and a numeric one kept as written, then text with
        // three decoded entities and an unknown one kept as written.
        document += "<t" + pad + " v=\"&lt;" + pad + "&apos;&#9;\">&amp;" + pad + "&gt;&quot;&bogus;</t" + pad + ">";
        document += "<![CDATA[" + pad + "<>]]>";
        expected.push_back("Start /pwl t" + pad + " v=<" + pad + "'&#9;");
        expected.push_back("Body /pwl/t" + pad + " [&" + pad + ">\"&bogus;]");
        expected.push_back("End /pwl t" + pad);
        expected.insert(expected.end(), {"Raw [<![CDATA[]", "Raw [" + pad + "<>]", "Raw []]>]"});
    }
    document += "</pwl>";
    expected.push_back("End  pwl");
    // Chunks of 1, 3, 10 and 11 cut every construct, while 4990 and 5001 fall just short of and
    // just past the 5,000-byte window.
    for (const ULONG chunk : {0u, 1u, 3u, 10u, 11u, 4990u, 5001u}) {
        CRecordingNotifier notifier;
        ASSERT_EQ(ParseText(document, notifier, chunk), S_OK) << chunk;
        EXPECT_EQ(notifier.events, expected) << chunk;
    }
}

} // namespace
