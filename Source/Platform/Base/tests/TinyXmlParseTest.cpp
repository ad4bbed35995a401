// The one entry into TinyXML: the nesting count it bounds the parse with,
// the zero bytes that keep the parser inside the text, and the element text
// made only of white space that it keeps.
#include "Base/TinyXmlParse.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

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

std::string Repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// The text of the element's children, as a reader that joins them sees it.
std::string TextOf(const TiXmlElement* element)
{
    std::string text;
    for (const TiXmlNode* child = element->FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (const TiXmlText* part = child->ToText())
            text += part->ValueStr();
    }
    return text;
}

} // namespace

TEST(XmlNestsAtMost, CountsOnlyWhatTheParserNests)
{
    struct Case
    {
        std::string text;
        int depth; // the deepest nesting
    };
    const Case cases[] = {
        {"", 0},
        {"<a/>", 1},
        {"<a><b/><b/><b/></a>", 2},
        {"<?xml version=\"1.0\"?><!DOCTYPE x><a><b></b></a>", 2},
        {"<a><!-- <b><c><d> --></a>", 1},
        {"<a><![CDATA[<b><c><d>]]></a>", 1},
        {"<a t=\"x > <b><c>\" u='/>'><b/></a>", 2},
        {"<a b = \"/\"><c/></a>", 2},
        {Nested(3, "<x/>"), 4},
        {"<a><b><c>", 3},
        // A '<' that starts no element runs to the next '>', even inside what
        // would be a quoted value: the elements behind it still count.
        {"<<a x=\"><b><c><d>", 3},
        {"<a>< b x='><c></c></a>", 2},
        {"<a><1 x=\"><c><d></d></c></a>", 3},
        {"<?pi x=\"><a><b/></a>", 2},
        {"<\xC3\xA9><_b><c/></_b></\xC3\xA9>", 3},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(XmlNestsAtMost(c.text.c_str(), c.depth)) << c.text;
        if (c.depth > 0) {
            EXPECT_FALSE(XmlNestsAtMost(c.text.c_str(), c.depth - 1)) << c.text;
        }
    }
}

TEST(ParseTinyXmlDocument, SaysWhyItRefusedTheText)
{
    struct Case
    {
        const char* name;
        std::string text;
        eXmlParseResult result;
    };
    const Case cases[] = {
        {"one element", "<a/>", eXmlParsed},
        {"at the limit", Nested(kMaxXmlElementDepth), eXmlParsed},
        {"mismatched end tag", "<a><b></a>", eXmlNotWellFormed},
        {"empty", "", eXmlNotWellFormed},
        {"one beyond the limit", Nested(kMaxXmlElementDepth + 1), eXmlNestedTooDeep},
        {"far beyond the limit", Nested(200000), eXmlNestedTooDeep},
        // The parser recurses before it finds the missing end tags.
        {"left open", Repeated("<g a='1'>", 100000), eXmlNestedTooDeep},
    };
    for (const Case& c : cases) {
        TiXmlDocument byValue;
        EXPECT_EQ(ParseTinyXmlDocument(byValue, std::string(c.text)), c.result) << c.name;
        TiXmlDocument byPointer;
        EXPECT_EQ(ParseTinyXmlDocument(byPointer, c.text.c_str()), c.result) << c.name;
        if (c.result == eXmlNestedTooDeep) {
            EXPECT_EQ(byValue.RootElement(), nullptr) << c.name;
            EXPECT_FALSE(byValue.Error()) << c.name;
        }
    }
}

TEST(ParseTinyXmlDocument, EndsTheTextAtItsFirstZeroByte)
{
    // A lead byte right before the terminator: the bytes behind it would
    // complete the document if the parser stepped over the terminator.
    const char* leads[] = {"\xC3", "\xE2\x82", "\xF1"};
    for (const char* lead : leads) {
        const std::string text = std::string("<a>") + lead + '\0' + "xx</a>";
        TiXmlDocument byValue;
        EXPECT_EQ(ParseTinyXmlDocument(byValue, std::string(text)), eXmlNotWellFormed) << lead;
        TiXmlDocument byPointer;
        EXPECT_EQ(ParseTinyXmlDocument(byPointer, text.c_str()), eXmlNotWellFormed) << lead;
    }
    TiXmlDocument tail;
    EXPECT_EQ(ParseTinyXmlDocument(tail, std::string("<a/>\0<b>", 8)), eXmlParsed);
}

TEST(ParseTinyXmlDocument, KeepsWhiteSpaceThatIsText)
{
    struct Case
    {
        const char* xml;
        const char* text; // of the root element
    };
    const Case cases[] = {
        {"<t>  two  blanks\n  and a line  </t>", "  two  blanks\n  and a line  "},
        {"<t> </t>", " "},
        {"<t>\t\r\n</t>", "\t\r\n"},
        {"<t>&#9;&#x20;&#13;</t>", "\t \r"},
        {"<t><![CDATA[ ]]></t>", " "},
        {"<t></t>", ""},
        // White space between elements is not text.
        {"<t>\n  <a/>\n</t>", ""},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        ASSERT_EQ(ParseTinyXmlDocument(document, c.xml), eXmlParsed) << c.xml;
        EXPECT_EQ(TextOf(document.RootElement()), c.text) << c.xml;
    }
    EXPECT_FALSE(TiXmlBase::IsWhiteSpaceCondensed());
}
