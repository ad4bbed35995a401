/*
 * Tests the XML reading helpers, working from parsed text to values.
 * InitializeTiXmlDocumentFromText turns text into a TinyXML document and refuses malformed, null
 * or too deeply nested input. CXMLElementReader's static getters then read names, element text,
 * typed attributes, base64 data values and child lists from the parsed elements. The tests pin
 * each getter's result codes: E_INVALIDARG for a null element or missing attribute, and E_FAIL for
 * an empty or unusable value. They also pin which outputs a failure keeps or clears. The last
 * tests go through the ORVEL XML writer: a write that fails on a full disk, and CDATA text holding
 * its own end marker.
 */
#include "foundation/XMLElementReader.h"
#include "TestSupport/DecimalCommaLocale.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/SmallDisk.h"
#include "foundation/ComPtr.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/TestSupport/ScratchPaths.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <clocale>
#include <string>

namespace {

// A parsed document whose root element the tests read.
class Parsed
{
public:
    // A parse failure is recorded as a test failure, printing the text, without aborting, so the
    // test runs on with whatever Root gives back.
    explicit Parsed(const char* text) { EXPECT_EQ(InitializeTiXmlDocumentFromText(&m_document, text), S_OK) << text; }
    // The element belongs to m_document, so the pointer is valid only while this Parsed lives; it
    // is null when nothing parsed.
    TiXmlElement* Root() { return m_document.RootElement(); }

private:
    TiXmlDocument m_document;
};

} // namespace

TEST(InitializeTiXmlDocumentFromText, ReportsParseErrors)
{
    TiXmlDocument document;
    // The end tag closes a while b is still open; mismatched nesting gives the same E_INVALIDARG
    // as null text.
    EXPECT_EQ(InitializeTiXmlDocumentFromText(&document, "<a><b></a>"), E_INVALIDARG);
    EXPECT_EQ(InitializeTiXmlDocumentFromText(&document, nullptr), E_INVALIDARG);
    TiXmlDocument good;
    EXPECT_EQ(InitializeTiXmlDocumentFromText(&good, "<a/>"), S_OK);
}

// Text handed over whole (a file read into memory) parses as the same text
// given by pointer, and ends at its first zero byte in both forms.
TEST(InitializeTiXmlDocumentFromText, MovedTextParsesAsTheSameText)
{
    // The cases are a normal document; "<a/>" followed by a zero byte and more bytes, where the
    // length 8 keeps the bytes behind the zero in the moved string; a malformed document; empty
    // text; and a UTF-8 lead byte cut off by the end tag.
    const std::string cases[] = {"<a x='1'><b/></a>", std::string("<a/>\0<b>", 8), "<a><b></a>", "",
                                 std::string("<a>\xc3") + "</a>"};
    for (const std::string& text : cases) {
        TiXmlDocument byPointer;
        TiXmlDocument moved;
        // The pointer form sets the expected result, so the moved form has to agree on failures as
        // well as on successes.
        const HRESULT expected = InitializeTiXmlDocumentFromText(&byPointer, text.c_str());
        EXPECT_EQ(InitializeTiXmlDocumentFromText(&moved, std::string(text)), expected) << text;
        // Printing both documents compares what was parsed, not only the result code, so a moved
        // text read past its zero byte would show up here.
        TiXmlPrinter a;
        TiXmlPrinter b;
        byPointer.Accept(&a);
        moved.Accept(&b);
        EXPECT_EQ(a.Str(), b.Str()) << text;
    }
    // A null document is refused whether the text is moved or given by pointer.
    EXPECT_EQ(InitializeTiXmlDocumentFromText(nullptr, std::string("<a/>")), E_INVALIDARG);
}

// Wraps inside in depth levels of <g>; for example, Nested(2, "x") gives "<g><g>x</g></g>". With
// depth 0 it returns inside alone.
std::string Nested(int depth, const std::string& inside = "")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<g>";
    text += inside;
    for (int i = 0; i < depth; ++i)
        text += "</g>";
    return text;
}

TEST(InitializeTiXmlDocumentFromText, RefusesElementsNestedBeyondTheLimit)
{
    TiXmlDocument atLimit;
    // Exactly kMaxXmlElementDepth levels still parse, so the limit itself is allowed.
    EXPECT_EQ(InitializeTiXmlDocumentFromText(&atLimit, Nested(kMaxXmlElementDepth).c_str()), S_OK);
    // One level past the limit already fails, and far deeper texts fail the same way; each refused
    // document also leaves no root element behind.
    for (const int depth : {kMaxXmlElementDepth + 1, 5000, 200000}) {
        TiXmlDocument deep;
        EXPECT_EQ(InitializeTiXmlDocumentFromText(&deep, Nested(depth).c_str()), E_INVALIDARG) << depth;
        EXPECT_EQ(deep.RootElement(), nullptr) << depth;
    }
    // Unclosed elements count as well: the parser recurses before it finds
    // the missing end tags.
    std::string open;
    // 100000 open tags, none closed, each with an attribute.
    for (int i = 0; i < 100000; ++i)
        open += "<g a='1'>";
    TiXmlDocument unclosed;
    EXPECT_EQ(InitializeTiXmlDocumentFromText(&unclosed, open.c_str()), E_INVALIDARG);
}

TEST(InitializeTiXmlDocumentFromText, NeverReadsBehindTheTerminator)
{
    // A four-byte lead byte right before the terminator: the bytes behind it
    // would complete the element if the parser stepped over the terminator.
    const char text[] = "<a b=\"\xf1\0xx\"/>";
    // The embedded zero ends the C string right after the lead byte, while the array still holds
    // "xx\"/>" behind it.
    TiXmlDocument document;
    // Up to the terminator the text is an unfinished attribute, so only E_INVALIDARG fits; success
    // would mean the bytes behind the zero were read.
    EXPECT_EQ(InitializeTiXmlDocumentFromText(&document, text), E_INVALIDARG);
}

TEST(CXMLElementReader, KeepsWhiteSpaceOfText)
{
    // Leading, doubled, trailing and line-break white space are all present, so any trimming or
    // condensing would change the value.
    Parsed xml("<t>  two  blanks\n  and a line  </t>");
    CAtlStringA value;
    EXPECT_EQ(CXMLElementReader::GetElementValue(xml.Root(), value), S_OK);
    EXPECT_EQ(std::string(value), "  two  blanks\n  and a line  ");
    // TinyXML's white-space condensing is a process-wide setting; the test checks that reading
    // leaves it off.
    EXPECT_FALSE(TiXmlBase::IsWhiteSpaceCondensed());
}

// White space that is all an element holds is its text; white space between
// elements is not.
TEST(CXMLElementReader, KeepsTextOfWhiteSpaceOnly)
{
    const struct
    {
        const char* xml;
        const char* value;
    } cases[] = {
        {"<t>\t</t>", "\t"},
        {"<t> </t>", " "},
        {"<t>&#9;</t>", "\t"},
        {"<t>&#x9;&#32; &#10;&#13;</t>", "\t  \n\r"},
        {"<t a='x>' b=\"/\"> </t>", " "},
        {"<r><!-- <t> --><t>  </t></r>", "  "},
    };
    // Every case is parsed on its own; where the root is not <t> (the case with a comment), the
    // real <t> child is looked up.
    for (const auto& c : cases) {
        Parsed xml(c.xml);
        TiXmlElement* element = xml.Root();
        // The "<t>" inside the comment must not count as an element, so the <t> found is the one
        // holding two blanks.
        if (std::string(element->Value()) != "t")
            element = element->FirstChildElement("t");
        CAtlStringA value;
        EXPECT_EQ(CXMLElementReader::GetElementValue(element, value), S_OK) << c.xml;
        // Character references decode to the white space they name: "&#x9;&#32; &#10;&#13;" gives
        // tab, blank, the literal blank, line feed and carriage return.
        EXPECT_EQ(std::string(value), c.value) << c.xml;
    }
    // Not white space, or not all the element holds: read as before.
    Parsed other("<r>\n  <a/>\n  <b>&#65;</b><c>&#160;</c><d>&amp;</d><e>\t<f/></e><g></g></r>");
    // The line breaks and indents between <r>'s children are not text children, which is why <r>'s
    // first child is the <a> element.
    TiXmlElement* root = other.Root();
    CAtlStringA value;
    EXPECT_EQ(root->FirstChild()->Type(), TiXmlNode::TINYXML_ELEMENT);
    // &#65; is not white space, and it is decoded to "A".
    EXPECT_EQ(CXMLElementReader::GetElementValue(root->FirstChildElement("b"), value), S_OK);
    EXPECT_EQ(std::string(value), "A");
    // &#160; is a no-break space; it is not treated as white space and comes back in its two-byte
    // UTF-8 form.
    EXPECT_EQ(CXMLElementReader::GetElementValue(root->FirstChildElement("c"), value), S_OK);
    EXPECT_EQ(std::string(value), "\xC2\xA0");
    EXPECT_EQ(CXMLElementReader::GetElementValue(root->FirstChildElement("d"), value), S_OK);
    EXPECT_EQ(std::string(value), "&");
    // <e> holds a tab and then an element, so the tab is not all it holds and no value is read;
    // the empty <g> has no text child at all.
    EXPECT_EQ(CXMLElementReader::GetElementValue(root->FirstChildElement("e"), value), E_INVALIDARG);
    EXPECT_EQ(CXMLElementReader::GetElementValue(root->FirstChildElement("g"), value), E_INVALIDARG);
}

TEST(CXMLElementReader, TypedGettersFollowTheirDefaultsAndFailureCodes)
{
    // The attributes are: empty, a decimal, a negative integer, text starting with a letter, a
    // nonzero and a zero flag, a six-digit color, "none", a short color, and a number behind
    // blanks and followed by letters.
    Parsed xml("<e empty=\"\" f=\"1.75\" n=\"-42\" text=\"x7\" b=\"3\" zero=\"0\" c=\"#0000ff\" none=\"none\""
               " short=\"#12\" blanks=\"  12abc\"/>");
    TiXmlElement* e = xml.Root();

    // The expected result of each typed getter for one attribute name.
    struct Case
    {
        const char* attribute;
        HRESULT floatResult, longResult, boolResult, colorResult, wideResult;
    };
    // A missing attribute fails in every getter with E_INVALIDARG, and an empty one with E_FAIL;
    // "1.75" is accepted by all five getters, the long, flag and color getters included.
    const Case cases[] = {
        {"missing", E_INVALIDARG, E_INVALIDARG, E_INVALIDARG, E_INVALIDARG, E_INVALIDARG},
        {"empty", E_FAIL, E_FAIL, E_FAIL, E_FAIL, E_FAIL},
        {"f", S_OK, S_OK, S_OK, S_OK, S_OK},
    };
    for (const Case& c : cases) {
        // These start values are what a getter would overwrite; on the failing rows the check
        // below confirms none was touched. Those rows fail in every getter, so testing floatResult
        // alone is enough.
        float f = -1;
        LONG n = -1;
        bool b = true;
        COLORREF color = 7;
        CAtlString wide(u"keep");
        EXPECT_EQ(CXMLElementReader::GetFloatAttributeFromNode(e, c.attribute, &f), c.floatResult) << c.attribute;
        EXPECT_EQ(CXMLElementReader::GetLongAttributeFromNode(e, c.attribute, &n), c.longResult) << c.attribute;
        EXPECT_EQ(CXMLElementReader::GetBOOLAttributeFromNode(e, c.attribute, &b), c.boolResult) << c.attribute;
        EXPECT_EQ(CXMLElementReader::GetColorAttributeFromNode(e, c.attribute, &color), c.colorResult) << c.attribute;
        EXPECT_EQ(CXMLElementReader::GetTextAttributeFromNodeW(e, c.attribute, wide), c.wideResult) << c.attribute;
        if (FAILED(c.floatResult)) {
            EXPECT_EQ(f, -1);
            EXPECT_EQ(n, -1);
            EXPECT_TRUE(b);
            EXPECT_EQ(color, 7u);
            EXPECT_EQ(wide, CAtlString(u"keep"));
        }
    }

    CAtlStringA text("keep");
    // Unlike the typed getters, the narrow text getter accepts an empty value and gives "" with
    // S_OK.
    EXPECT_EQ(CXMLElementReader::GetTextAttributeFromNode(e, "empty", text), S_OK);
    EXPECT_EQ(std::string(text), "");
    EXPECT_EQ(CXMLElementReader::GetTextAttributeFromNode(e, "missing", text), E_INVALIDARG);

    float f = 0;
    EXPECT_EQ(CXMLElementReader::GetFloatAttributeFromNode(e, "f", &f), S_OK);
    EXPECT_FLOAT_EQ(f, 1.75f);
    LONG n = 0;
    EXPECT_EQ(CXMLElementReader::GetLongAttributeFromNode(e, "n", &n), S_OK);
    EXPECT_EQ(n, -42);
    // "x7" has no leading number, so the long reads 0 and still reports success.
    EXPECT_EQ(CXMLElementReader::GetLongAttributeFromNode(e, "text", &n), S_OK);
    EXPECT_EQ(n, 0);
    // "  12abc": the leading blanks are skipped and reading stops at 'a', giving 12 for the long
    // and 12.0 for the float.
    EXPECT_EQ(CXMLElementReader::GetLongAttributeFromNode(e, "blanks", &n), S_OK);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(CXMLElementReader::GetFloatAttributeFromNode(e, "blanks", &f), S_OK);
    EXPECT_FLOAT_EQ(f, 12.0f);

    bool b = false;
    // "3" reads as true and "0" as false; "x7" reads as 0 and so as false, even though b was true
    // before the call.
    EXPECT_EQ(CXMLElementReader::GetBOOLAttributeFromNode(e, "b", &b), S_OK);
    EXPECT_TRUE(b);
    EXPECT_EQ(CXMLElementReader::GetBOOLAttributeFromNode(e, "zero", &b), S_OK);
    EXPECT_FALSE(b);
    b = true;
    EXPECT_EQ(CXMLElementReader::GetBOOLAttributeFromNode(e, "text", &b), S_OK);
    EXPECT_FALSE(b);

    COLORREF color = 0;
    // "#0000ff" is pure blue, which lands in bits 16-23 of the COLORREF: 0x00FF0000.
    EXPECT_EQ(CXMLElementReader::GetColorAttributeFromNode(e, "c", &color), S_OK);
    EXPECT_EQ(color, 0x00FF0000u);
    // "none" gives all 32 bits set, which RGB can never produce because RGB leaves the top byte
    // zero.
    EXPECT_EQ(CXMLElementReader::GetColorAttributeFromNode(e, "none", &color), S_OK);
    EXPECT_EQ(color, 0xFFFFFFFFu);
    // "#12" is shorter than six digits and still succeeds; its value 0x12 lands in the low byte.
    EXPECT_EQ(CXMLElementReader::GetColorAttributeFromNode(e, "short", &color), S_OK);
    EXPECT_EQ(color, 0x12u);

    CAtlString wide;
    EXPECT_EQ(CXMLElementReader::GetTextAttributeFromNodeW(e, "text", wide), S_OK);
    EXPECT_EQ(wide, CAtlString(u"x7"));
}

TEST(CXMLElementReader, NullElementIsAnInvalidArgumentEverywhere)
{
    // text starts as "keep" so the check at the end can show that no narrow getter wrote to it
    // when given a null element.
    CAtlStringA text("keep");
    CAtlString wide;
    float f = 0;
    LONG n = 0;
    bool b = false;
    COLORREF c = 0;
    CAtlArray<CAtlStringA> list;
    CAtlArray<TiXmlElement*> children;
    // The array is given an entry in advance; GetChildNodes empties it before it checks the
    // element, so after the null call it is empty.
    children.Add(nullptr);
    EXPECT_EQ(CXMLElementReader::GetNodeName(nullptr, text), E_INVALIDARG);
    EXPECT_EQ(CXMLElementReader::GetNodeXML(nullptr, text), E_INVALIDARG);
    EXPECT_EQ(CXMLElementReader::GetTextAttributeFromNode(nullptr, "a", text), E_INVALIDARG);
    EXPECT_EQ(CXMLElementReader::GetTextAttributeFromNodeW(nullptr, "a", wide), E_INVALIDARG);
    EXPECT_EQ(CXMLElementReader::GetFloatAttributeFromNode(nullptr, "a", &f), E_INVALIDARG);
    EXPECT_EQ(CXMLElementReader::GetLongAttributeFromNode(nullptr, "a", &n), E_INVALIDARG);
    EXPECT_EQ(CXMLElementReader::GetBOOLAttributeFromNode(nullptr, "a", &b), E_INVALIDARG);
    EXPECT_EQ(CXMLElementReader::GetColorAttributeFromNode(nullptr, "a", &c), E_INVALIDARG);
    EXPECT_EQ(CXMLElementReader::GetBase64AttributeFromNode(nullptr, "a", text), E_INVALIDARG);
    EXPECT_EQ(CXMLElementReader::GetBase64FlashDataFromNode(nullptr, "a", text), E_INVALIDARG);
    EXPECT_EQ(CXMLElementReader::GetCommaSeperatedArrayAttribute(nullptr, "a", list), E_INVALIDARG);
    EXPECT_EQ(CXMLElementReader::GetElementValue(nullptr, text), E_INVALIDARG);
    EXPECT_EQ(CXMLElementReader::GetElementValueW(nullptr, wide), E_INVALIDARG);
    EXPECT_EQ(std::string(text), "keep");
    EXPECT_EQ(CXMLElementReader::GetChildNodes(nullptr, children), E_INVALIDARG);
    EXPECT_EQ(children.GetCount(), 0u) << "the array is emptied first";
    // The lookups that return a pointer give null for a null element instead of a code.
    EXPECT_EQ(CXMLElementReader::GetFirstNonEmptyChild(nullptr), nullptr);
    EXPECT_EQ(CXMLElementReader::GetNamedChildNode(nullptr, "a"), nullptr);
}

TEST(CXMLElementReader, ReadsNumbersTheSameUnderADecimalCommaLocale)
{
    const DecimalCommaLocale locale;
    // The test is skipped where the decimal-comma locale cannot be made active.
    if (!locale.IsActive())
        GTEST_SKIP() << kDecimalCommaLocaleMissing;
    Parsed xml("<e x=\"1.50\"/>");
    float f = 0;
    const HRESULT hr = CXMLElementReader::GetFloatAttributeFromNode(xml.Root(), "x", &f);
    EXPECT_EQ(hr, S_OK);
    // "1.50" still reads as 1.5, so reading the float does not follow the decimal separator of the
    // current locale.
    EXPECT_FLOAT_EQ(f, 1.5f);
}

TEST(CXMLElementReader, SplitsListsAtEveryComma)
{
    // "a,,b," splits into "a", "", "b" and ""; every comma ends a field, so the trailing comma
    // gives an empty last field.
    Parsed xml("<e l=\"a,,b,\" one=\"\" missing-not=\"x\"/>");
    CAtlArray<CAtlStringA> list;
    // The old entry is gone afterwards: the list is cleared before it is filled, so the count is
    // exactly 4.
    list.Add(CAtlStringA("old"));
    EXPECT_EQ(CXMLElementReader::GetCommaSeperatedArrayAttribute(xml.Root(), "l", list), S_OK);
    ASSERT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(std::string(list[0]), "a");
    EXPECT_EQ(std::string(list[1]), "");
    EXPECT_EQ(std::string(list[2]), "b");
    EXPECT_EQ(std::string(list[3]), "");
    // An empty value gives one empty item, not an empty list.
    EXPECT_EQ(CXMLElementReader::GetCommaSeperatedArrayAttribute(xml.Root(), "one", list), S_OK);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(std::string(list[0]), "");
    // A missing attribute gives E_INVALIDARG and leaves the previous single item in the list.
    EXPECT_EQ(CXMLElementReader::GetCommaSeperatedArrayAttribute(xml.Root(), "absent", list), E_INVALIDARG);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST(CXMLElementReader, TakesBase64TextOutOfDataValues)
{
    Parsed xml("<e d=\"data:;base64,AAAA\" twice=\"data:;base64,AB data:;base64,CD\" plain=\"AAAA\""
               " flash=\"data:application/x-shockwave-flash;base64,AB CD \" notflash=\"data:;base64,AB\"/>");
    CAtlStringA value("keep");
    // Everything after "base64," is taken as the value.
    EXPECT_EQ(CXMLElementReader::GetBase64AttributeFromNode(xml.Root(), "d", value), S_OK);
    EXPECT_EQ(std::string(value), "AAAA");
    // Every data prefix in the value is removed and the rest is kept, so two data values become
    // "AB CD".
    EXPECT_EQ(CXMLElementReader::GetBase64AttributeFromNode(xml.Root(), "twice", value), S_OK);
    EXPECT_EQ(std::string(value), "AB CD");
    value = "keep";
    // A value without a data prefix gives E_FAIL and leaves the output as it was.
    EXPECT_EQ(CXMLElementReader::GetBase64AttributeFromNode(xml.Root(), "plain", value), E_FAIL);
    EXPECT_EQ(std::string(value), "keep");
    EXPECT_EQ(CXMLElementReader::GetBase64AttributeFromNode(xml.Root(), "absent", value), E_INVALIDARG);

    // The flash getter takes only the flash media type and drops the blanks in the payload, so "AB
    // CD " becomes "ABCD".
    EXPECT_EQ(CXMLElementReader::GetBase64FlashDataFromNode(xml.Root(), "flash", value), S_OK);
    EXPECT_EQ(std::string(value), "ABCD");
    // For any other media type it gives E_FAIL, yet the output now holds the whole raw value,
    // unlike GetBase64AttributeFromNode, which keeps the output on failure.
    EXPECT_EQ(CXMLElementReader::GetBase64FlashDataFromNode(xml.Root(), "notflash", value), E_FAIL);
    EXPECT_EQ(std::string(value), "data:;base64,AB") << "keeps the whole value";
}

TEST(CXMLElementReader, FindsChildrenByPath)
{
    Parsed xml("<r><tspan i=\"1\"/><x><tspan i=\"3\"/></x><tspan i=\"2\"/>"
               "<Whiteboard><svg i=\"4\"/></Whiteboard><Whiteboard><svg i=\"5\"/><svg i=\"6\"/></Whiteboard></r>");
    TiXmlElement* root = xml.Root();
    CAtlArray<TiXmlElement*> found;
    found.Add(nullptr);
    // A path without a leading '/' is refused before anything is written to the array.
    EXPECT_EQ(CXMLElementReader::GetNamedChildNodes(root, found, "tspan"), E_INVALIDARG);
    EXPECT_EQ(found.GetCount(), 1u) << "left untouched";
    // "/tspan" matches only direct children of the root, i=1 and i=2; the tspan inside <x> is not
    // found. The old null entry is replaced.
    EXPECT_EQ(CXMLElementReader::GetNamedChildNodes(root, found, "/tspan"), S_OK);
    ASSERT_EQ(found.GetCount(), 2u);
    EXPECT_STREQ(found[0]->Attribute("i"), "1");
    EXPECT_STREQ(found[1]->Attribute("i"), "2");
    // The segment before the first '/' is ignored; the svg children of both Whiteboard elements
    // are collected in document order, 4, 5 and 6.
    EXPECT_EQ(CXMLElementReader::GetNamedChildNodes(root, found, "ignored/Whiteboard/svg"), S_OK);
    ASSERT_EQ(found.GetCount(), 3u);
    EXPECT_STREQ(found[2]->Attribute("i"), "6");
    // No match is still S_OK, with the array emptied.
    EXPECT_EQ(CXMLElementReader::GetNamedChildNodes(root, found, "/nothing"), S_OK);
    EXPECT_EQ(found.GetCount(), 0u);

    CAtlArray<TiXmlElement*> children;
    // The root has five element children: tspan, x, tspan, Whiteboard and Whiteboard.
    EXPECT_EQ(CXMLElementReader::GetChildNodes(root, children), S_OK);
    EXPECT_EQ(children.GetCount(), 5u);
    // The first child here is <tspan i="1"/>, an element with an attribute and no content.
    EXPECT_EQ(CXMLElementReader::GetFirstNonEmptyChild(root), children[0]);
    EXPECT_EQ(CXMLElementReader::GetNamedChildNode(root, "x"), children[1]);
    // Child names are matched with their exact case.
    EXPECT_EQ(CXMLElementReader::GetNamedChildNode(root, "X"), nullptr);
}

TEST(CXMLElementReader, ElementValueComesOnlyFromAFirstTextChild)
{
    Parsed xml("<r><a>text</a><b><c/>later</b><d/><e><![CDATA[<raw>]]></e><f>\xC3\xA9</f></r>");
    TiXmlElement* root = xml.Root();
    CAtlStringA value("keep");
    EXPECT_EQ(CXMLElementReader::GetElementValue(CXMLElementReader::GetNamedChildNode(root, "a"), value), S_OK);
    EXPECT_EQ(std::string(value), "text");
    value = "keep";
    // <b>'s first child is the element <c>, so the text "later" that follows it is not read.
    EXPECT_EQ(CXMLElementReader::GetElementValue(CXMLElementReader::GetNamedChildNode(root, "b"), value), E_INVALIDARG);
    // <d/> has no children, so GetDataElementValue refuses it as well and the value stays "keep".
    EXPECT_EQ(CXMLElementReader::GetDataElementValue(CXMLElementReader::GetNamedChildNode(root, "d"), value),
              E_INVALIDARG);
    EXPECT_EQ(std::string(value), "keep");
    // A CDATA section counts as the text child, and its content comes back raw: "<raw>" is not
    // parsed as an element.
    EXPECT_EQ(CXMLElementReader::GetElementValue(CXMLElementReader::GetNamedChildNode(root, "e"), value), S_OK);
    EXPECT_EQ(std::string(value), "<raw>");

    CAtlString wide(u"keep");
    // On <b>, the wide getter reports S_OK yet leaves its output unchanged, where the narrow
    // getter gives E_INVALIDARG.
    EXPECT_EQ(CXMLElementReader::GetElementValueW(CXMLElementReader::GetNamedChildNode(root, "b"), wide), S_OK);
    EXPECT_EQ(wide, CAtlString(u"keep"));
    // The UTF-8 bytes C3 A9 decode to the single UTF-16 unit U+00E9.
    EXPECT_EQ(CXMLElementReader::GetElementValueW(CXMLElementReader::GetNamedChildNode(root, "f"), wide), S_OK);
    EXPECT_EQ(wide, CAtlString(u"\u00e9"));
}

// The wide value decodes the same text the narrow one reads: a lone text
// node, text split into several sections, and bytes that are no UTF-8 (the
// parser passes them through), which leave it empty.
TEST(CXMLElementReader, WideElementValueDecodesTheWholeText)
{
    // <a> holds two- and three-byte UTF-8; <b> splits "]]>" across two CDATA sections and then
    // adds plain text; <c> holds a stray continuation byte; <d> is a character reference to zero.
    Parsed xml("<r><a>caf\xC3\xA9 \xE4\xB8\x80</a><b><![CDATA[x]]]]><![CDATA[>\xC3\xA9]]>tail</b>"
               "<c>ok \x80 here</c><d>&#0;</d></r>");
    TiXmlElement* root = xml.Root();
    CAtlString wide;
    EXPECT_EQ(CXMLElementReader::GetElementValueW(CXMLElementReader::GetNamedChildNode(root, "a"), wide), S_OK);
    EXPECT_EQ(wide, CAtlString(u"caf\u00e9 \u4e00"));
    // All sections are joined in order: "x]]" + ">é" + "tail".
    EXPECT_EQ(CXMLElementReader::GetElementValueW(CXMLElementReader::GetNamedChildNode(root, "b"), wide), S_OK);
    EXPECT_EQ(wide, CAtlString(u"x]]>\u00e9tail"));
    // The output is set to "keep" so the next check shows that invalid UTF-8 empties it, still
    // with S_OK.
    wide = u"keep";
    EXPECT_EQ(CXMLElementReader::GetElementValueW(CXMLElementReader::GetNamedChildNode(root, "c"), wide), S_OK);
    EXPECT_TRUE(wide.IsEmpty());
    CAtlStringA narrow;
    EXPECT_EQ(CXMLElementReader::GetElementValue(CXMLElementReader::GetNamedChildNode(root, "d"), narrow), S_OK);
    EXPECT_EQ(CXMLElementReader::GetElementValueW(CXMLElementReader::GetNamedChildNode(root, "d"), wide), S_OK);
    // Only the lengths are compared: whatever the narrow read gives for &#0;, the wide read has as
    // many units.
    EXPECT_EQ(wide.GetLength(), narrow.GetLength());
}

TEST(CXMLElementReader, ListsAttributesAndNames)
{
    Parsed xml("<node z=\"1\" a=\"2\"/>");
    CAtlArray<TiXmlAttribute*> attributes;
    // The null entry stays at index 0: GetNodeAttributes appends, and the attributes follow in
    // document order, z before a, not sorted.
    attributes.Add(nullptr);
    EXPECT_EQ(GetNodeAttributes(xml.Root(), attributes), S_OK);
    ASSERT_EQ(attributes.GetCount(), 3u);
    EXPECT_STREQ(attributes[1]->Name(), "z");
    EXPECT_STREQ(attributes[2]->Name(), "a");
    CAtlStringA name;
    EXPECT_EQ(CXMLElementReader::GetNodeName(xml.Root(), name), S_OK);
    EXPECT_EQ(std::string(name), "node");
}

TEST(CXMLElementReader, GivesAnElementBackAsXml)
{
    Parsed xml("<g a=\"&lt;\"><t>x &amp; y</t></g>");
    CAtlStringA text;
    EXPECT_EQ(CXMLElementReader::GetNodeXML(xml.Root(), text), S_OK);
    // The output escapes again what the parser decoded, so "<" and "&" come back as &lt; and &amp;
    // and the text matches the input.
    EXPECT_EQ(std::string(text), "<g a=\"&lt;\"><t>x &amp; y</t></g>");
}

// The copy GetNodeXML makes answers the failure of the stream it writes
// to, even when the failing write is a child's, never success.
TEST(CXMLElementReader, ElementCopyReportsAFailedWriteOfItsTarget)
{
    ScratchFolder scratch;
    // The scratch "disk" folder is backed by a 64k SmallDisk.
    SmallDisk disk(scratch.U8("disk"), "64k");
    // Larger than the writer's block, so it goes to the stream at once.
    const std::string big(200 * 1024, 'v');
    TiXmlElement root("g");
    TiXmlElement child("t");
    // The 200 KiB attribute is on the child, so the failing write happens while the child is
    // copied, not the root.
    child.SetAttribute("a", big.c_str());
    root.InsertEndChild(child);
    CComPtr<IORVELXMLWriter> writer;
    ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriter(&writer, PathIn(scratch, "disk/a.xml")), S_OK);
    // The disk is filled only after the writer is created, so opening succeeds and only the later
    // writes can fail.
    disk.Fill();
    EXPECT_TRUE(FAILED(writer->CopyElementToXMLWriter(&root)));
}

TEST(CXMLElementReader, ReadsBackACdataSectionHoldingTheEndMarker)
{
    // The writer is a raw pointer, released by hand once its output has been taken.
    IORVELXMLWriter* writer = nullptr;
    ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    EXPECT_TRUE(SUCCEEDED(writer->startElement("persistence")));
    // The text holds the CDATA end marker twice, which one CDATA section cannot contain; reading
    // back must still give the text exactly.
    EXPECT_TRUE(SUCCEEDED(writer->WriteCDATAElement("a]]>b]]>")));
    EXPECT_TRUE(SUCCEEDED(writer->endElement("persistence")));
    const CAtlStringA xml = writer->get_output();
    writer->Release();
    Parsed parsed(xml);
    CAtlStringA value;
    // The root is <persistence>, and its value must equal the text that was written.
    EXPECT_EQ(CXMLElementReader::GetElementValue(parsed.Root(), value), S_OK);
    EXPECT_EQ(std::string(value), "a]]>b]]>");
}
