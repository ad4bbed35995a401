/*
 * Tests IORVELXMLWriter, which writes XML to a string, a plain file or a zlib-compressed file. A
 * start tag is left open so attributes can follow it. endElement then closes it with "/>", or
 * content or a child closes it with ">". Text is escaped for the five special characters, and
 * bytes that are not UTF-8 are replaced. Expected bytes are checked with xmllint, TinyXML and
 * python3's zlib. A call-by-call ReferenceWriter, driven by random documents, must match the
 * output of all three writer kinds. get_output hands over, and empties, what the string writer
 * holds.
 */
#include "foundation/ORVELXMLWriter.h"
#include "TestSupport/DecimalCommaLocale.h"
#include "foundation/Stream.h"
#include "foundation/StreamFactory.h"
#include "foundation/XMLElementReader.h"

#include "TestSupport/CommandOutput.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/TestSupport/ScratchPaths.h"
#include "foundation/TestSupport/TestStream.h"
#include "foundation/WinFile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A string writer released when the test ends.
class StringWriter
{
public:
    // Creates a string writer and releases it when the object goes out of scope. Output calls
    // get_output, which empties the writer, so each call returns only the text written since the
    // previous call.
    StringWriter() { EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&m_writer), S_OK); }
    ~StringWriter() { m_writer->Release(); }
    IORVELXMLWriter* operator->() const { return m_writer; }
    IORVELXMLWriter* get() const { return m_writer; }
    std::string Output() const { return std::string(m_writer->get_output()); }

private:
    IORVELXMLWriter* m_writer = nullptr;
};

// Writes a small fixed document that has an attribute, a float, a colour, escaped content, and an
// element that stays empty.
void WriteWorkedExample(IORVELXMLWriter* writer)
{
    EXPECT_TRUE(SUCCEEDED(writer->OutputXMLHeader()));
    EXPECT_TRUE(SUCCEEDED(writer->startElement("svg")));
    EXPECT_TRUE(SUCCEEDED(writer->WriteTextAttribute("width", "800")));
    EXPECT_TRUE(SUCCEEDED(writer->startElement("text")));
    EXPECT_TRUE(SUCCEEDED(writer->WriteFloatAttribute("x", 1.5f)));
    EXPECT_TRUE(SUCCEEDED(writer->WriteColorAttribute("fill", 0x000000FF)));
    EXPECT_TRUE(SUCCEEDED(writer->WriteElementValue("a<b & c")));
    EXPECT_TRUE(SUCCEEDED(writer->endElement("text")));
    EXPECT_TRUE(SUCCEEDED(writer->startElement("g")));
    EXPECT_TRUE(SUCCEEDED(writer->endElement("g")));
    EXPECT_TRUE(SUCCEEDED(writer->endElement("svg")));
}

// The expected bytes have no whitespace anywhere. The float has two decimals. Colour 0x000000FF
// becomes #ff0000, with the low byte first. The content is escaped, and the empty g element closes
// itself.
const char kWorkedExample[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><svg width=\"800\">"
                              "<text x=\"1.50\" fill=\"#ff0000\">a&lt;b &amp; c</text><g/></svg>";

} // namespace

TEST(ORVELXMLWriter, WritesTheWorkedExampleByteForByte)
{
    StringWriter writer;
    WriteWorkedExample(writer.get());
    EXPECT_EQ(writer.Output(), kWorkedExample);
}

TEST(ORVELXMLWriter, FileOutputIsWellFormedForXmllint)
{
    // Skips when xmllint is not installed.
    if (!HaveTool("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    ScratchFolder folder;
    IORVELXMLWriter* writer = nullptr;
    ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriter(&writer, PathIn(folder, "page.xml")), S_OK);
    WriteWorkedExample(writer);
    // A file writer returns an empty get_output, because its text goes only to the file.
    EXPECT_EQ(writer->get_output(), CAtlStringA());
    writer->Release();
    // After Release, the file holds exactly the bytes the string writer produces for the same
    // calls.
    EXPECT_EQ(folder.Read("page.xml"), kWorkedExample);

    // This second document covers escaping of all five characters, a wide text attribute, CDATA
    // containing its own end marker, and an escaped simple element. xmllint must accept both
    // files.
    StringWriter tricky;
    EXPECT_TRUE(SUCCEEDED(tricky->OutputXMLHeader()));
    EXPECT_TRUE(SUCCEEDED(tricky->startElement("root")));
    EXPECT_TRUE(SUCCEEDED(tricky->WriteTextAttribute("all", "<&'\">")));
    EXPECT_TRUE(SUCCEEDED(tricky->WriteTextAttributeW("wide", CAtlString(u"\u00e9\u20ac"))));
    EXPECT_TRUE(SUCCEEDED(tricky->WriteCDATAElement("x]]>y")));
    EXPECT_TRUE(SUCCEEDED(tricky->WriteEscapedSimpleTextElement("t", "1 < 2")));
    EXPECT_TRUE(SUCCEEDED(tricky->endElement("root")));
    folder.Write("tricky.xml", tricky.Output());
    const std::string command = "xmllint --noout '" + folder.U8("page.xml") + "' '" + folder.U8("tricky.xml") + "'";
    // xmllint --noout prints nothing and exits 0 only when each file parses.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(ORVELXMLWriter, EscapesTheFiveSpecialCharactersAndKeepsOtherBytes)
{
    StringWriter writer;
    EXPECT_TRUE(SUCCEEDED(writer->startElement("a")));
    // Each of the five special characters becomes an entity; the trailing valid UTF-8 bytes pass
    // through unchanged.
    EXPECT_TRUE(SUCCEEDED(writer->WriteTextAttribute("v", "<&'\">\xC3\xA9")));
    EXPECT_TRUE(SUCCEEDED(writer->WriteEscapedElementContents("x<&'\">y")));
    EXPECT_TRUE(SUCCEEDED(writer->endElement("a")));
    EXPECT_EQ(writer.Output(), "<a v=\"&lt;&amp;&apos;&quot;&gt;\xC3\xA9\">x&lt;&amp;&apos;&quot;&gt;y</a>");
}

// Text that is not UTF-8 must not reach the file as it stands: the file
// would be ill-formed, and a reader that trusts a lead byte swallows the
// markup after it. Each bad byte becomes U+FFFD; good characters stay.
TEST(ORVELXMLWriter, WritesEachByteThatIsNotUtf8AsAReplacementCharacter)
{
    struct Case
    {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"\xE7>>", "\xEF\xBF\xBD&gt;&gt;"},                       // lead byte without its continuation
        {"a\xE7", "a\xEF\xBF\xBD"},                               // cut short by the end of the text
        {"\x80\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // lone continuation bytes
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // an overlong '/'
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"\xEF\xBF\xBD<", "\xEF\xBF\xBD&lt;"},
    };
    for (const Case& c : cases) {
        StringWriter writer;
        EXPECT_TRUE(SUCCEEDED(writer->startElement("a")));
        EXPECT_TRUE(SUCCEEDED(writer->WriteTextAttribute("v", c.text)));
        EXPECT_TRUE(SUCCEEDED(writer->WriteEscapedElementContents(c.text)));
        EXPECT_TRUE(SUCCEEDED(writer->endElement("a")));
        const std::string written(c.written);
        const std::string output = writer.Output();
        EXPECT_EQ(output, "<a v=\"" + written + "\">" + written + "</a>") << c.text;

        // The output must parse as UTF-8. The text TinyXML reads back is the written text with
        // &gt; and &lt; turned back into characters; those are the only entities that appear in
        // these cases.
        TiXmlDocument document;
        document.Parse(output.c_str(), nullptr, TIXML_ENCODING_UTF8);
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        std::string read = written;
        // Each search restarts at the point of replacement, so a character just put in is never
        // looked at again.
        for (const auto& [entity, character] : {std::pair<std::string, std::string>{"&gt;", ">"}, {"&lt;", "<"}})
            for (size_t at = read.find(entity); at != std::string::npos; at = read.find(entity, at))
                read.replace(at, entity.size(), character);
        EXPECT_EQ(document.RootElement()->Attribute("v"), read);
        EXPECT_EQ(document.RootElement()->GetText(), read);
    }
}

TEST(ORVELXMLWriter, ClosesStartTagsAsTheNextCallNeeds)
{
    struct Case
    {
        const char* what;
        void (*write)(IORVELXMLWriter*);
        const char* expected;
    };
    // Cases on when a start tag closes. An empty contents call still closes it with ">", so
    // endElement writes a full end tag. OutputSVGBlockForExport writes into the open tag and
    // leaves it open. A null second part ends WriteLongTextAttribute, so "c" is dropped. The two
    // simple text element calls write a whole element by themselves. A "]]>" inside CDATA is split
    // across two sections.
    const Case cases[] = {
        {"empty element",
         [](IORVELXMLWriter* w) {
             EXPECT_TRUE(SUCCEEDED(w->startElement("a")));
             EXPECT_TRUE(SUCCEEDED(w->endElement("a")));
         },
         "<a/>"},
        {"empty with attribute",
         [](IORVELXMLWriter* w) {
             EXPECT_TRUE(SUCCEEDED(w->startElement("a")));
             EXPECT_TRUE(SUCCEEDED(w->WriteTextAttribute("k", "v")));
             EXPECT_TRUE(SUCCEEDED(w->endElement("a")));
         },
         "<a k=\"v\"/>"},
        {"empty content closes the tag",
         [](IORVELXMLWriter* w) {
             EXPECT_TRUE(SUCCEEDED(w->startElement("a")));
             EXPECT_TRUE(SUCCEEDED(w->WriteElementContents("")));
             EXPECT_TRUE(SUCCEEDED(w->endElement("a")));
         },
         "<a></a>"},
        {"child closes the parent's tag",
         [](IORVELXMLWriter* w) {
             EXPECT_TRUE(SUCCEEDED(w->startElement("a")));
             EXPECT_TRUE(SUCCEEDED(w->startElement("b")));
             EXPECT_TRUE(SUCCEEDED(w->endElement("b")));
             EXPECT_TRUE(SUCCEEDED(w->endElement("a")));
         },
         "<a><b/></a>"},
        {"svg block leaves the tag open",
         [](IORVELXMLWriter* w) {
             EXPECT_TRUE(SUCCEEDED(w->startElement("a")));
             EXPECT_TRUE(SUCCEEDED(w->OutputSVGBlockForExport(" x=\"1\"")));
             EXPECT_TRUE(SUCCEEDED(w->endElement("a")));
         },
         "<a x=\"1\"/>"},
        {"long attribute with value2 null",
         [](IORVELXMLWriter* w) {
             EXPECT_TRUE(SUCCEEDED(w->startElement("a")));
             EXPECT_TRUE(SUCCEEDED(w->WriteLongTextAttribute("k", "a", nullptr, "c")));
             EXPECT_TRUE(SUCCEEDED(w->endElement("a")));
         },
         "<a k=\"a\"/>"},
        {"long attribute with all three",
         [](IORVELXMLWriter* w) {
             EXPECT_TRUE(SUCCEEDED(w->startElement("a")));
             EXPECT_TRUE(SUCCEEDED(w->WriteLongTextAttribute("k", "a", "&", "c")));
             EXPECT_TRUE(SUCCEEDED(w->endElement("a")));
         },
         "<a k=\"a&amp;c\"/>"},
        {"simple text element unescaped",
         [](IORVELXMLWriter* w) { EXPECT_TRUE(SUCCEEDED(w->WriteSimpleTextElement("t", "<b/>"))); }, "<t><b/></t>"},
        {"simple text element escaped",
         [](IORVELXMLWriter* w) { EXPECT_TRUE(SUCCEEDED(w->WriteEscapedSimpleTextElement("t", "<b/>"))); },
         "<t>&lt;b/&gt;</t>"},
        {"cdata",
         [](IORVELXMLWriter* w) {
             EXPECT_TRUE(SUCCEEDED(w->startElement("p")));
             EXPECT_TRUE(SUCCEEDED(w->WriteCDATAElement("<x>")));
             EXPECT_TRUE(SUCCEEDED(w->endElement("p")));
         },
         "<p><![CDATA[<x>]]></p>"},
        {"escaped cdata",
         [](IORVELXMLWriter* w) {
             EXPECT_TRUE(SUCCEEDED(w->startElement("p")));
             EXPECT_TRUE(SUCCEEDED(w->WriteEscapedCDATAElement("<x>")));
             EXPECT_TRUE(SUCCEEDED(w->endElement("p")));
         },
         "<p><![CDATA[&lt;x&gt;]]></p>"},
        {"cdata end marker split",
         [](IORVELXMLWriter* w) {
             EXPECT_TRUE(SUCCEEDED(w->startElement("p")));
             EXPECT_TRUE(SUCCEEDED(w->WriteCDATAElement("a]]>b")));
             EXPECT_TRUE(SUCCEEDED(w->endElement("p")));
         },
         "<p><![CDATA[a]]]]><![CDATA[>b]]></p>"},
    };
    // Each case gets a fresh writer, so its output is only what that case wrote.
    for (const Case& c : cases) {
        StringWriter writer;
        c.write(writer.get());
        EXPECT_EQ(writer.Output(), c.expected) << c.what;
    }
}

TEST(ORVELXMLWriter, FormatsNumbersColoursAndData)
{
    struct Case
    {
        const char* what;
        void (*write)(IORVELXMLWriter*);
        const char* expected;
    };
    // Attributes written with no start element give just their own text. Floats have two decimals
    // and -0.004 keeps its minus sign. 0xFFFFFFFF and 0xFFFFFFFE both give "none". Any other
    // colour is written low byte first, so 0x00123456 becomes #563412, and the top byte is
    // ignored. Base64 output is preceded by "data:;base64,", and an empty input leaves only that
    // prefix.
    const Case cases[] = {
        {"float two", [](IORVELXMLWriter* w) { EXPECT_TRUE(SUCCEEDED(w->WriteFloatAttribute("v", 2.0f))); },
         " v=\"2.00\""},
        {"float negative tiny",
         [](IORVELXMLWriter* w) { EXPECT_TRUE(SUCCEEDED(w->WriteFloatAttribute("v", -0.004f))); }, " v=\"-0.00\""},
        {"float rounding", [](IORVELXMLWriter* w) { EXPECT_TRUE(SUCCEEDED(w->WriteFloatAttribute("v", 1234.567f))); },
         " v=\"1234.57\""},
        {"long", [](IORVELXMLWriter* w) { EXPECT_TRUE(SUCCEEDED(w->WriteLongAttribute("v", -2147483647 - 1))); },
         " v=\"-2147483648\""},
        {"bool true", [](IORVELXMLWriter* w) { EXPECT_TRUE(SUCCEEDED(w->WriteBOOLAttribute("v", true))); }, " v=\"1\""},
        {"bool false", [](IORVELXMLWriter* w) { EXPECT_TRUE(SUCCEEDED(w->WriteBOOLAttribute("v", false))); },
         " v=\"0\""},
        {"colour none", [](IORVELXMLWriter* w) { EXPECT_TRUE(SUCCEEDED(w->WriteColorAttribute("c", 0xFFFFFFFF))); },
         " c=\"none\""},
        {"colour not given",
         [](IORVELXMLWriter* w) { EXPECT_TRUE(SUCCEEDED(w->WriteColorAttribute("c", 0xFFFFFFFE))); }, " c=\"none\""},
        {"colour", [](IORVELXMLWriter* w) { EXPECT_TRUE(SUCCEEDED(w->WriteColorAttribute("c", 0x00123456))); },
         " c=\"#563412\""},
        {"colour top byte ignored",
         [](IORVELXMLWriter* w) { EXPECT_TRUE(SUCCEEDED(w->WriteColorAttribute("c", 0xFF123456))); }, " c=\"#563412\""},
        {"base64",
         [](IORVELXMLWriter* w) {
             EXPECT_TRUE(SUCCEEDED(w->WriteBase64Attribute("d", reinterpret_cast<const BYTE*>("Man"), 3)));
         },
         " d=\"data:;base64,TWFu\""},
        {"base64 empty", [](IORVELXMLWriter* w) { EXPECT_TRUE(SUCCEEDED(w->WriteBase64Attribute("d", nullptr, 0))); },
         " d=\"data:;base64,\""},
    };
    for (const Case& c : cases) {
        StringWriter writer;
        c.write(writer.get());
        EXPECT_EQ(writer.Output(), c.expected) << c.what;
    }
}

TEST(ORVELXMLWriter, NumbersKeepAPointUnderADecimalCommaLocale)
{
    // The guard switches to a locale whose decimal separator is a comma, and the test skips when
    // no such locale is available.
    const DecimalCommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << kDecimalCommaLocaleMissing;
    StringWriter writer;
    EXPECT_TRUE(SUCCEEDED(writer->WriteFloatAttribute("x", 1.5f)));
    const std::string output = writer.Output();
    char check[16];
    // snprintf writing "1,50" proves the locale is in effect, so the "1.50" in the output shows
    // the writer does not follow it.
    std::snprintf(check, sizeof check, "%.2f", 1.5);
    EXPECT_EQ(output, " x=\"1.50\"");
    EXPECT_STREQ(check, "1,50") << "the locale did not take effect";
}

TEST(ORVELXMLWriter, JoinsArraysWithCommasAndWritesNothingForAnEmptyOne)
{
    // An empty array writes nothing, not even the attribute name. One value has no comma. An empty
    // value leaves two commas next to each other. Each value is escaped.
    CAtlArray<CAtlStringA> values;
    {
        StringWriter writer;
        EXPECT_TRUE(SUCCEEDED(writer->WriteCommaSeperatedArrayAttribute("l", values)));
        EXPECT_EQ(writer.Output(), "");
    }
    values.Add(CAtlStringA("a"));
    {
        StringWriter writer;
        EXPECT_TRUE(SUCCEEDED(writer->WriteCommaSeperatedArrayAttribute("l", values)));
        EXPECT_EQ(writer.Output(), " l=\"a\"");
    }
    values.Add(CAtlStringA(""));
    values.Add(CAtlStringA("b&"));
    StringWriter writer;
    EXPECT_TRUE(SUCCEEDED(writer->WriteCommaSeperatedArrayAttribute("l", values)));
    EXPECT_EQ(writer.Output(), " l=\"a,,b&amp;\"");
}

TEST(ORVELXMLWriter, GetOutputEmptiesTheStringWriter)
{
    StringWriter writer;
    EXPECT_EQ(writer.Output(), "");
    EXPECT_TRUE(SUCCEEDED(writer->WriteElementContents("one")));
    EXPECT_EQ(writer.Output(), "one");
    EXPECT_TRUE(SUCCEEDED(writer->WriteElementContents("two")));
    // The second call returns only "two", because the first get_output emptied the writer.
    EXPECT_EQ(writer.Output(), "two");
}

TEST(ORVELXMLWriter, QueryInterfaceIsNotImplementedAndCountsArePlain)
{
    StringWriter writer;
    void* out = &writer;
    // QueryInterface answers E_NOTIMPL and leaves the out pointer as it was.
    EXPECT_EQ(writer->QueryInterface(IID_IUnknown, &out), E_NOTIMPL);
    EXPECT_EQ(out, &writer);
    // The count starts at 1 for the StringWriter's reference, so AddRef gives 2 and Release gives
    // 1 again.
    EXPECT_EQ(writer->AddRef(), 2u);
    EXPECT_EQ(writer->Release(), 1u);
}

TEST(ORVELXMLWriter, FileFactoriesFailWithoutAStream)
{
    ScratchFolder folder;
    // The pointer is set to 1 first, so the test can see the factory write null when it fails.
    IORVELXMLWriter* writer = reinterpret_cast<IORVELXMLWriter*>(1);
    EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriter(&writer, COrvelFilePath()), E_FAIL);
    EXPECT_EQ(writer, nullptr);
    writer = reinterpret_cast<IORVELXMLWriter*>(1);
    // A path inside a folder that does not exist fails the same way as an empty path.
    EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriter(&writer, PathIn(folder, "none/x.xml")), E_FAIL);
    EXPECT_EQ(writer, nullptr);
    writer = reinterpret_cast<IORVELXMLWriter*>(1);
    EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriterCompressed(&writer, PathIn(folder, "none/x.xml")), E_FAIL);
    EXPECT_EQ(writer, nullptr);
    EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriterCompressed(&writer, COrvelFilePath()), E_FAIL);
}

TEST(ORVELXMLWriter, ReportsWriteErrorsOfItsStream)
{
    // /dev/full opens for writing, but every write to it fails.
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "/dev/full is not available";
    IORVELXMLWriter* writer = nullptr;
    ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriter(&writer, COrvelFilePath(CAtlString(u"/dev/full"))), S_OK);
    const std::string text(100000, 'x');
    // After the large write fails, each later call also reports E_FAIL, even ones that write only
    // a little.
    EXPECT_EQ(writer->WriteElementContents(text.c_str()), E_FAIL);
    EXPECT_EQ(writer->startElement("a"), E_FAIL);
    EXPECT_EQ(writer->WriteTextAttribute("k", "v"), E_FAIL);
    EXPECT_EQ(writer->WriteFloatAttribute("f", 1.0f), E_FAIL);
    writer->Release();
}

TEST(ORVELXMLWriter, CopiesATextFileIntoTheOutput)
{
    ScratchFolder folder;
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "<line n=\"" + std::to_string(i) + "\"/>";
    folder.Write("part.xml", text);
    StringWriter writer;
    EXPECT_TRUE(SUCCEEDED(writer->startElement("a")));
    // A successful copy returns S_FALSE. The file's bytes go in unchanged, after the open <a> tag
    // has been closed; a missing file gives E_FAIL.
    EXPECT_EQ(writer->CopyFileToXMLWriter(PathIn(folder, "part.xml")), S_FALSE);
    EXPECT_TRUE(SUCCEEDED(writer->endElement("a")));
    EXPECT_EQ(writer.Output(), "<a>" + text + "</a>");
    EXPECT_EQ(writer->CopyFileToXMLWriter(PathIn(folder, "missing.xml")), E_FAIL);
}

TEST(ORVELXMLWriter, CopiesAParsedElementWithItsAttributesTextAndChildren)
{
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(
                  &document, "<g id=\"1\" t=\"a&amp;b\"><!-- note --><text x=\"2\">hi &lt;there&gt;</text>"
                             "<persistence>keep &lt;this&gt;</persistence><e/></g>"),
              S_OK);
    StringWriter writer;
    EXPECT_EQ(writer->CopyElementToXMLWriter(document.RootElement()), S_OK);
    // The comment is dropped, and attributes and text are escaped again. The content of
    // persistence is written as unescaped CDATA, and the empty element closes itself.
    EXPECT_EQ(writer.Output(), "<g id=\"1\" t=\"a&amp;b\"><text x=\"2\">hi &lt;there&gt;</text>"
                               "<persistence><![CDATA[keep <this>]]></persistence><e/></g>");
    // A null element gives E_INVALIDARG.
    EXPECT_EQ(writer->CopyElementToXMLWriter(nullptr), E_INVALIDARG);
}

TEST(ORVELXMLWriter, CompressedFileReadsBackIdenticalAndIsAZlibStreamForPython)
{
    ScratchFolder folder;
    const COrvelFilePath path = PathIn(folder, "page.xml");
    IORVELXMLWriter* writer = nullptr;
    ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterCompressed(&writer, path), S_OK);
    EXPECT_TRUE(SUCCEEDED(writer->OutputXMLHeader()));
    EXPECT_TRUE(SUCCEEDED(writer->startElement("page")));
    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><page>";
    for (int i = 0; i < 500; ++i) {
        EXPECT_TRUE(SUCCEEDED(writer->startElement("p")));
        EXPECT_TRUE(SUCCEEDED(writer->WriteLongAttribute("n", i)));
        EXPECT_TRUE(SUCCEEDED(writer->endElement("p")));
        expected += "<p n=\"" + std::to_string(i) + "\"/>";
    }
    EXPECT_TRUE(SUCCEEDED(writer->endElement("page")));
    expected += "</page>";
    writer->Release();

    ICompressedStream* stream = nullptr;
    // Reading back through CStreamFactory must report a compressed file and give exactly the
    // uncompressed document.
    ASSERT_EQ(CStreamFactory::CreateReadableCompressedStreamOnFile(&stream, path), S_OK);
    EXPECT_TRUE(stream->IsCompressedFile());
    EXPECT_EQ(ReadWholeStream(stream), expected);
    stream->Release();

    folder.Write("expected.xml", expected);
    // python3 decompresses the whole file with one zlib.decompress call and compares it with
    // expected.xml, so the file must be a single zlib stream.
    const std::string command = "python3 -c 'import zlib,sys; a=zlib.decompress(open(sys.argv[1],\"rb\").read());"
                                " b=open(sys.argv[2],\"rb\").read(); sys.exit(0 if a==b else 1)' '" +
                                folder.U8("page.xml") + "' '" + folder.U8("expected.xml") + "'";
    // Checks for python3 only after the read-back checks, so those still run on machines without
    // python3.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

namespace {

// The writer's bytes as each call has always produced them, one call at a
// time with nothing gathered: the oracle for the gathering writer.
class ReferenceWriter
{
public:
    void Header() { m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"; }
    // Closes any parent tag that is still open with ">" before writing "<name". The new tag is
    // then left open for attributes.
    void Start(const std::string& name)
    {
        Close();
        m_out += "<" + name;
        m_open = true;
    }
    // Writes "/>" while the tag is still open, so the name is used only for a full end tag.
    void End(const std::string& name)
    {
        m_out += m_open ? "/>" : "</" + name + ">";
        m_open = false;
    }
    // Appends the attribute whatever the value of m_open, exactly as the calls arrive.
    void Attribute(const std::string& name, const std::string& value)
    {
        m_out += " " + name + "=\"" + Escaped(value) + "\"";
    }
    // Content always closes an open tag first, and is escaped only when asked.
    void Contents(const std::string& text, bool escape)
    {
        Close();
        m_out += escape ? Escaped(text) : text;
    }
    const std::string& Output() const { return m_out; }

private:
    void Close()
    {
        if (m_open)
            m_out += ">";
        m_open = false;
    }
    // Works byte by byte, so multi-byte UTF-8 characters pass through unchanged, and only the five
    // special characters change.
    static std::string Escaped(const std::string& text)
    {
        std::string out;
        for (char c : text) {
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
            }
        }
        return out;
    }
    std::string m_out;
    // True from Start until the next Close or End.
    bool m_open = false;
};

// Random calls, now and then with texts longer than the writer's block, made
// on the writer under test and on the reference alike.
void WriteRandomDocument(unsigned seed, IORVELXMLWriter* writer, ReferenceWriter& reference)
{
    // Seeded, so one seed replays the same sequence of calls on each writer it drives.
    std::mt19937 random(seed);
    // Whole characters, so that the text is UTF-8 as the writer expects.
    const std::vector<std::string> alphabet = {"a", "b", "c", "x", "y",  "z", " ", "0",        "1",           "9",
                                               ".", "-", "&", "'", "\"", "<", ">", "\xC3\xA9", "\xE2\x82\xAC"};
    auto text = [&] {
        // About one text in 50 has 70000 to 139999 alphabet entries, and the rest have 0 to 39.
        // Entries can be several bytes long.
        const size_t length = random() % 50 == 0 ? 70000 + random() % 70000 : random() % 40;
        std::string t;
        for (size_t i = 0; i < length; ++i)
            t += alphabet[random() % alphabet.size()];
        return t;
    };
    std::vector<std::string> open;
    EXPECT_TRUE(SUCCEEDED(writer->OutputXMLHeader()));
    reference.Header();
    for (int step = 0; step < 3000; ++step) {
        // Kinds 0 and 1 start an element, as does any kind while nothing is open, so endElement
        // always has a name. 2 ends, 3 writes a text attribute, 4 a float, 5 escaped contents and
        // 6 raw contents.
        const unsigned kind = random() % 7;
        if (kind <= 1 || open.empty()) {
            const std::string name = "e" + std::to_string(random() % 20);
            EXPECT_TRUE(SUCCEEDED(writer->startElement(name.c_str())));
            reference.Start(name);
            open.push_back(name);
        } else if (kind == 2) {
            EXPECT_TRUE(SUCCEEDED(writer->endElement(open.back().c_str())));
            reference.End(open.back());
            open.pop_back();
        } else if (kind == 3) {
            const std::string value = text();
            EXPECT_TRUE(SUCCEEDED(writer->WriteTextAttribute("a", value.c_str())));
            reference.Attribute("a", value);
        } else if (kind == 4) {
            const float value = float(random() % 100000) / 8.0f;
            EXPECT_TRUE(SUCCEEDED(writer->WriteFloatAttribute("x", value)));
            char digits[64];
            // to_chars ignores the locale and gives the two-decimal fixed text the reference
            // expects.
            const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
            reference.Attribute("x", std::string(digits, r.ptr));
        } else {
            const std::string value = text();
            const bool escape = kind == 5;
            EXPECT_TRUE(SUCCEEDED(escape ? writer->WriteEscapedElementContents(value.c_str())
                                         : writer->WriteElementContents(value.c_str())));
            reference.Contents(value, escape);
        }
    }
    // Closes every element still open, so each document ends balanced on both sides.
    while (!open.empty()) {
        EXPECT_TRUE(SUCCEEDED(writer->endElement(open.back().c_str())));
        reference.End(open.back());
        open.pop_back();
    }
}

} // namespace

TEST(ORVELXMLWriter, GatheredOutputMatchesCallByCallOutputOnEveryWriter)
{
    ScratchFolder folder;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        ReferenceWriter reference;
        StringWriter writer;
        WriteRandomDocument(seed, writer.get(), reference);
        ASSERT_EQ(writer.Output(), reference.Output()) << "seed " << seed;

        // The file writers need a reference to drive the generator. This one is shared by the
        // plain and compressed runs, and its output is never checked.
        ReferenceWriter again;
        IORVELXMLWriter* file = nullptr;
        // plain.xml and packed.xml are written again for each seed.
        ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriter(&file, PathIn(folder, "plain.xml")), S_OK);
        WriteRandomDocument(seed, file, again);
        file->Release();
        EXPECT_EQ(folder.Read("plain.xml"), reference.Output()) << "seed " << seed;

        IORVELXMLWriter* packed = nullptr;
        ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterCompressed(&packed, PathIn(folder, "packed.xml")), S_OK);
        WriteRandomDocument(seed, packed, again);
        packed->Release();
        ICompressedStream* stream = nullptr;
        ASSERT_EQ(CStreamFactory::CreateReadableCompressedStreamOnFile(&stream, PathIn(folder, "packed.xml")), S_OK);
        // The compressed file must decompress to the same bytes the string writer produced.
        EXPECT_EQ(ReadWholeStream(stream), reference.Output()) << "seed " << seed;
        stream->Release();
    }
}

TEST(ORVELXMLWriter, GetOutputHandsOverEverythingGatheredSoFar)
{
    StringWriter writer;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        EXPECT_TRUE(SUCCEEDED(writer->startElement("p")));
        EXPECT_TRUE(SUCCEEDED(writer->WriteLongAttribute("n", i)));
        EXPECT_TRUE(SUCCEEDED(writer->endElement("p")));
        expected += "<p n=\"" + std::to_string(i) + "\"/>";
        // get_output at 3 and at 15000 returns everything written since the previous call, and the
        // loop then starts collecting again from empty.
        if (i == 3 || i == 15000) {
            EXPECT_EQ(writer.Output(), expected) << i;
            expected.clear();
        }
    }
    EXPECT_EQ(writer.Output(), expected);
    // A call straight after another returns an empty string.
    EXPECT_EQ(writer.Output(), "");
}
