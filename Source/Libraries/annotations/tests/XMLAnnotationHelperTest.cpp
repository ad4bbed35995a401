/*
 * Tests the XML helpers that read and write annotation attributes and build link markup. Small
 * helpers parse a snippet into a document that stays alive with its root element, build
 * one-attribute elements, and take a string writer's output. Table-driven cases cover link
 * classification and the parsing of transforms, dash styles, line caps and points. Each case
 * starts its outputs at a sentinel, so the checks show which calls overwrite them. The link markup
 * tests wrap a rect in the tag start and end calls, compare the exact text, and use a host that
 * records page questions.
 */
#include "annotations/XMLAnnotationHelper.h"
#include "TestSupport/DecimalCommaLocale.h"
#include "annotations/AnnotationResource.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

// One element parsed from text, kept alive with its document.
class Element
{
public:
    // Parse failure is reported as a test failure showing the text, not thrown; get() then returns
    // the root, which may be null.
    explicit Element(const std::string& xml)
    {
        EXPECT_EQ(InitializeTiXmlDocumentFromText(&m_document, xml.c_str()), S_OK) << xml;
    }
    TiXmlElement* get() { return m_document.RootElement(); }

private:
    // Elements returned by get() belong to this document and die with it.
    TiXmlDocument m_document;
};

// Builds a self-closing element "e" with one attribute; the value is inserted unescaped, so cases
// must avoid quotes.
std::string Attribute(const char* name, const char* value)
{
    return std::string("<e ") + name + "=\"" + value + "\"/>";
}

CAtlStringA Output(IORVELXMLWriter* writer)
{
    return writer->get_output();
}

struct LinkCase
{
    const char16_t* link;
    HRESULT result;
    tagLINK_TYPE kind;
};

TEST(FindVQLinkType, ClassifiesTheLinkTexts)
{
    // No real link type is expected to equal this value; it shows when a call left the output
    // untouched.
    const tagLINK_TYPE unchanged = static_cast<tagLINK_TYPE>(99);
    // Web schemes match in any case, but the page scheme and the page functions are
    // case-sensitive. A leading space or an unknown word returns S_FALSE without writing the kind.
    const LinkCase cases[] = {
        {u"MAILTO:someone@example.org", S_OK, LINK_TYPE_WEB},
        {u"http://example.org", S_OK, LINK_TYPE_WEB},
        {u"HTTPS://example.org", S_OK, LINK_TYPE_WEB},
        {u"ftp://host/file", S_OK, LINK_TYPE_WEB},
        {u"news:comp.lang", S_OK, LINK_TYPE_WEB},
        {u"wais://x", S_OK, LINK_TYPE_WEB},
        {u"Telnet://x", S_OK, LINK_TYPE_WEB},
        {u"file://attachments/notes.txt", S_OK, LINK_TYPE_FILE},
        {u"FILE:///home/x", S_OK, LINK_TYPE_FILE},
        {u"page://3", S_OK, LINK_TYPE_PAGE},
        {u"firstPage();", S_OK, LINK_TYPE_FIRST_PAGE},
        {u"lastPage();", S_OK, LINK_TYPE_LAST_PAGE},
        {u"nextPage();", S_OK, LINK_TYPE_NEXT_PAGE},
        {u"previousPage();", S_OK, LINK_TYPE_PREVIOUS_PAGE},
        {u"PreviousPage();", S_FALSE, unchanged},
        {u"NextPage();", S_FALSE, unchanged},
        {u"PAGE://3", S_FALSE, unchanged},
        {u"", S_FALSE, unchanged},
        {u"word", S_FALSE, unchanged},
        {u" http://example.org", S_FALSE, unchanged},
    };
    for (const LinkCase& c : cases) {
        tagLINK_TYPE kind = unchanged;
        // The length of the link text identifies the failing case.
        EXPECT_EQ(FindVQLinkType(CAtlString(c.link), kind), c.result) << std::u16string(c.link).size();
        EXPECT_EQ(kind, c.kind);
    }
}

struct TransformCase
{
    const char* value;
    float rotation;
    bool leftRight;
    bool topBottom;
};

TEST(TransformAttribute, ReadsRotationAndMirroring)
{
    // Rotation is taken only from a three-argument rotate; a one-argument or non-numeric rotate
    // gives 0. The scale sign gives mirroring: scale(-1,1) sets left-right, and scale(1,-1) sets
    // top-bottom.
    const TransformCase cases[] = {
        {"rotate(30.5,10,10)scale(-1,1)translate(-20,0)", 30.5f, true, false},
        {"rotate(30.5,10,10)", 30.5f, false, false},
        {"rotate(0.00,60.00,45.00)scale(-1,1)translate(-120,0)", 0.0f, true, false},
        {"rotate(-12.25,1,1)scale(1,-1)translate(0,-2)", -12.25f, false, true},
        {"rotate(90,5,5)scale(-1,-1)translate(-10,-10)", 90.0f, true, true},
        {"rotate(45)", 0.0f, false, false},
        {"scale(-1,1)", 0.0f, true, false},
        {"translate(3,4)", 0.0f, false, false},
        {"rotate(x,1,1)", 0.0f, false, false},
    };
    for (const TransformCase& c : cases) {
        Element e(Attribute("transform", c.value));
        // Each output starts opposite to, or away from, most expectations, so every one must be
        // written by the call.
        float rotation = 99;
        bool lr = true;
        bool tb = true;
        EXPECT_EQ(CXMLAnnotationHelper::GetTransformAttributeFromNode(e.get(), "transform", &rotation, &lr, &tb), S_OK)
            << c.value;
        EXPECT_FLOAT_EQ(rotation, c.rotation) << c.value;
        EXPECT_EQ(lr, c.leftRight) << c.value;
        EXPECT_EQ(tb, c.topBottom) << c.value;
    }
}

TEST(TransformAttribute, MissingAndEmptyFailWithEverythingReset)
{
    // An empty value returns E_FAIL. An absent attribute returns E_INVALIDARG. Both zero the
    // rotation, and the empty case also clears both flags.
    Element empty(Attribute("transform", ""));
    float rotation = 99;
    bool lr = true;
    bool tb = true;
    EXPECT_EQ(CXMLAnnotationHelper::GetTransformAttributeFromNode(empty.get(), "transform", &rotation, &lr, &tb),
              E_FAIL);
    EXPECT_EQ(rotation, 0.0f);
    EXPECT_FALSE(lr);
    EXPECT_FALSE(tb);
    rotation = 99;
    EXPECT_EQ(CXMLAnnotationHelper::GetTransformAttributeFromNode(empty.get(), "other", &rotation, &lr, &tb),
              E_INVALIDARG);
    EXPECT_EQ(rotation, 0.0f);
}

// The fixture switches to a locale whose decimal separator is a comma, so parsing must not follow
// the process locale.
class TransformAttributeLocale : public DecimalCommaLocaleTest
{};

TEST_F(TransformAttributeLocale, ReadsTheSameUnderADecimalCommaLocale)
{
    Element e(Attribute("transform", "rotate(30.5,10,10)"));
    float rotation = 0;
    bool lr = false;
    bool tb = false;
    ASSERT_EQ(CXMLAnnotationHelper::GetTransformAttributeFromNode(e.get(), "transform", &rotation, &lr, &tb), S_OK);
    EXPECT_FLOAT_EQ(rotation, 30.5f);
}

struct DashCase
{
    eKXDashStyle style;
    int width;
    const char* text;
};

TEST(DashStyleAttribute, WritesAndReadsBackEveryStyle)
{
    // The written numbers scale with the pen width. For width 2, dash gives "6,2", three widths
    // then one. Dot at width 3 gives "3,3". Dash-dot at width 1 gives "3,1,1,1". Dash-dot-dot at
    // width 4 gives "12,4,4,4,4,4".
    const DashCase cases[] = {
        {DashStyleDash, 2, "6,2"},
        {DashStyleDot, 3, "3,3"},
        {DashStyleDashDot, 1, "3,1,1,1"},
        {DashStyleDashDotDot, 4, "12,4,4,4,4,4"},
    };
    for (const DashCase& c : cases) {
        IORVELXMLWriter* writer = nullptr;
        ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
        ASSERT_EQ(writer->startElement("e"), S_OK);
        ASSERT_EQ(CXMLAnnotationHelper::WriteDashStyleAttribute(writer, "stroke-dasharray", c.style, c.width), S_OK);
        ASSERT_EQ(writer->endElement("e"), S_OK);
        const CAtlStringA xml = Output(writer);
        writer->Release();
        // The written attribute text is checked first, then parsed back to confirm the round trip
        // gives the same style.
        EXPECT_NE(std::string(xml.GetString()).find(std::string("stroke-dasharray=\"") + c.text + "\""),
                  std::string::npos)
            << xml.GetString();
        Element e(xml.GetString());
        eKXDashStyle read = DashStyleSolid;
        EXPECT_EQ(CXMLAnnotationHelper::GetDashStyleAttributeFromElement(e.get(), "stroke-dasharray", &read), S_OK);
        EXPECT_EQ(read, c.style) << c.text;
    }
}

TEST(DashStyleAttribute, SolidAndUnknownStylesWriteAnEmptyValue)
{
    // Solid and an out-of-range style value both write the attribute with an empty value and still
    // succeed.
    for (eKXDashStyle style : {DashStyleSolid, static_cast<eKXDashStyle>(9)}) {
        IORVELXMLWriter* writer = nullptr;
        ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
        ASSERT_EQ(writer->startElement("e"), S_OK);
        ASSERT_EQ(CXMLAnnotationHelper::WriteDashStyleAttribute(writer, "d", style, 3), S_OK);
        ASSERT_EQ(writer->endElement("e"), S_OK);
        EXPECT_NE(std::string(Output(writer).GetString()).find("d=\"\""), std::string::npos);
        writer->Release();
    }
}

struct DashReadCase
{
    const char* text;
    HRESULT result;
    eKXDashStyle style;
};

TEST(DashStyleAttribute, CountsTheNumbers)
{
    const eKXDashStyle before = static_cast<eKXDashStyle>(7);
    // The style is read from how many comma-separated numbers appear. Two give dash or dot, and in
    // these cases equal pairs read as dot. Four give dash-dot; six or more give dash-dot-dot.
    // Three, one, another separator, non-numbers or empty text fail with the output unchanged.
    const DashReadCase cases[] = {
        {"5,1", S_OK, DashStyleDash},
        {"2,2", S_OK, DashStyleDot},
        {" 4, 4", S_OK, DashStyleDot},
        {"0x3,3", S_OK, DashStyleDot},
        {"6,2,2,2", S_OK, DashStyleDashDot},
        {"6,2,2,2,2,2", S_OK, DashStyleDashDotDot},
        {"6,2,2,2,2,2,2", S_OK, DashStyleDashDotDot},
        {"6,2,2", E_FAIL, before},
        {"6", E_FAIL, before},
        {"6;2", E_FAIL, before},
        {"a,b", E_FAIL, before},
        {"", E_FAIL, before},
    };
    for (const DashReadCase& c : cases) {
        Element e(Attribute("d", c.text));
        eKXDashStyle style = before;
        EXPECT_EQ(CXMLAnnotationHelper::GetDashStyleAttributeFromElement(e.get(), "d", &style), c.result) << c.text;
        EXPECT_EQ(style, c.style) << c.text;
    }
    Element e(Attribute("d", "1,2"));
    eKXDashStyle style = before;
    // A missing attribute returns E_INVALIDARG and leaves the style as it was.
    EXPECT_EQ(CXMLAnnotationHelper::GetDashStyleAttributeFromElement(e.get(), "missing", &style), E_INVALIDARG);
    EXPECT_EQ(style, before);
}

struct CapCase
{
    const char* text;
    HRESULT result;
    eKXLineCap cap;
};

TEST(LineCapAttribute, ReadsMarkerReferences)
{
    const eKXLineCap before = LineCapNoAnchor;
    // Marker names are matched exactly, so a lowercase name fails. All three arrow spellings give
    // the arrow cap, and any failure leaves the cap untouched.
    const CapCase cases[] = {
        {"url(#Square)", S_OK, LineCapSquareAnchor},
        {"url(#Circle)", S_OK, LineCapRoundAnchor},
        {"url(#ArrowStart)", S_OK, LineCapArrowAnchor},
        {"url(#ArrowEnd)", S_OK, LineCapArrowAnchor},
        {"url(#Arrow)", S_OK, LineCapArrowAnchor},
        {"url(#Diamond)", S_OK, LineCapDiamondAnchor},
        {"url(#Star)", E_FAIL, before},
        {"url(#square)", E_FAIL, before},
        {"url(", E_FAIL, before},
        {"", E_FAIL, before},
    };
    for (const CapCase& c : cases) {
        IORVELXMLWriter* writer = nullptr;
        ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
        ASSERT_EQ(writer->startElement("line"), S_OK);
        // The value goes through the writer, so the parser sees it escaped as the writer produces
        // it.
        ASSERT_EQ(writer->WriteTextAttribute("marker-end", c.text), S_OK);
        ASSERT_EQ(writer->endElement("line"), S_OK);
        Element e(Output(writer).GetString());
        writer->Release();
        eKXLineCap cap = before;
        EXPECT_EQ(CXMLAnnotationHelper::GetLineCapFromNode(e.get(), "marker-end", &cap), c.result) << c.text;
        EXPECT_EQ(cap, c.cap) << c.text;
    }
}

struct PointsCase
{
    const char* text;
    std::vector<std::pair<float, float>> points;
};

TEST(PointsAttribute, SplitsAtSingleSpaces)
{
    // Pairs are split at spaces; repeated spaces and tokens without a comma are skipped. A missing
    // Y reads as 0, as in "5," giving (5,0). A third number in a pair is ignored. Overflowing
    // values become infinities, and underflowing ones become 0.
    const PointsCase cases[] = {
        {"1,2 3,4", {{1, 2}, {3, 4}}},
        {"1,2  3,4", {{1, 2}, {3, 4}}},
        {"1,2 junk 3,4", {{1, 2}, {3, 4}}},
        {"1.5,-2.25 10,20 ", {{1.5f, -2.25f}, {10, 20}}},
        {" 7,8", {{7, 8}}},
        {"5,", {{5, 0}}},
        {"", {}},
        // Each number reads as atof reads it: a "+" is skipped and reading
        // stops at the first character that ends a number.
        {"+1.5,+2 3e1,4abc", {{1.5f, 2}, {30, 4}}},
        {"x,y 1,2,3", {{0, 0}, {1, 2}}},
        {"1e999,-1e999 1e-999,2", {{INFINITY, -INFINITY}, {0, 2}}},
    };
    for (const PointsCase& c : cases) {
        Element e(Attribute("points", c.text));
        CAtlArray<PointF, CElementTraits<PointF>> points;
        // The pre-added point must disappear, showing the array is cleared before the parsed
        // points are added.
        points.Add(PointF(99, 99));
        EXPECT_EQ(CXMLAnnotationHelper::GetPointsAttributeFromNode(e.get(), points), S_OK);
        ASSERT_EQ(points.GetCount(), c.points.size()) << c.text;
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_FLOAT_EQ(points[static_cast<UINT>(i)].X, c.points[i].first) << c.text;
            EXPECT_FLOAT_EQ(points[static_cast<UINT>(i)].Y, c.points[i].second) << c.text;
        }
    }
}

TEST(PointsAttribute, MissingAttributeLeavesTheArray)
{
    Element e("<polyline/>");
    CAtlArray<PointF, CElementTraits<PointF>> points;
    points.Add(PointF(1, 1));
    // Without the attribute the call returns E_INVALIDARG before touching the array, so the old
    // point stays.
    EXPECT_EQ(CXMLAnnotationHelper::GetPointsAttributeFromNode(e.get(), points), E_INVALIDARG);
    EXPECT_EQ(points.GetCount(), 1u);
}

// A host that answers page links with a number and records each question.
class RecordingHost : public CMockPlatformServicesForLibraries
{
public:
    // Every call is recorded with its link and page index. A resolving host always answers page 7,
    // and a non-resolving one returns E_FAIL without setting the number.
    HRESULT GetPageNumFromHyperlink(const CAtlString& link, int pageIndex, int& pageNumber) override
    {
        asked.push_back({std::u16string(link.GetString()), pageIndex});
        if (!resolves)
            return E_FAIL;
        pageNumber = 7;
        return S_OK;
    }
    bool resolves = true;
    std::vector<std::pair<std::u16string, int>> asked;
};

// Runs the start and end calls around a rect inside "g" with fixed badge geometry (10, 85, 14.5 by
// 14.5) and page index 2. The writer's text is copied before release.
std::string LinkMarkup(const char16_t* link, bool badge, IAnnotationResource* host)
{
    IORVELXMLWriter* writer = nullptr;
    EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    EXPECT_EQ(writer->startElement("g"), S_OK);
    EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationLinkTagStart(writer, link, 10, 85, 14.5f, 14.5f, badge, 2, host),
              S_OK);
    EXPECT_EQ(writer->startElement("rect"), S_OK);
    EXPECT_EQ(writer->endElement("rect"), S_OK);
    EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationLinkTagEnd(writer, link, 10, 85, 14.5f, 14.5f, badge, 2, host),
              S_OK);
    EXPECT_EQ(writer->endElement("g"), S_OK);
    std::string xml = writer->get_output().GetString();
    writer->Release();
    return xml;
}

struct MarkupCase
{
    const char16_t* link;
    bool badge;
    const char* expected; // what stands between <g> and </g>; {BADGE} is the image
};

std::string Badge(const char* gif)
{
    // The badge geometry is written with two decimals, as in 14.5 becoming "14.50".
    return std::string("<image x=\"10.00\" y=\"85.00\" width=\"14.50\" height=\"14.50\" xlink:href=\"data:;base64,") +
           gif + "\"/>";
}

// Replaces the seven-character {BADGE} marker with the image element for the link's kind, and
// wraps the result in "g".
std::string Expand(const std::string& pattern, tagLINK_TYPE kind)
{
    std::string text = pattern;
    const size_t at = text.find("{BADGE}");
    if (at != std::string::npos)
        text.replace(at, 7, Badge(CXMLAnnotationHelper::GetLinkBadgeGifBase64(kind)));
    return "<g>" + text + "</g>";
}

TEST(LinkMarkup, WithARecordingHost)
{
    // Only web, mail and page links become targets, and the target text is XML-escaped. Page links
    // resolved by the host call displayPageWithUpdate with its answer 7. Previous and next without
    // a badge call their own handlers. With a badge, the image follows the rect inside its own
    // anchor.
    const MarkupCase cases[] = {
        {u"http://example.org/?a=1&b=2", false, "<a xlink:href=\"http://example.org/?a=1&amp;b=2\"><rect/></a>"},
        {u"HTTPS://example.org/\"x", false, "<a xlink:href=\"HTTPS://example.org/&quot;x\"><rect/></a>"},
        {u"mailto:teacher@example.org", false, "<a xlink:href=\"mailto:teacher@example.org\"><rect/></a>"},
        // The page opens in a browser: only web and mail addresses and the
        // page links become links; files and other protocols do not.
        {u"ftp://example.org/x", false, "<rect/>"},
        {u"telnet://example.org", false, "<rect/>"},
        {u"news:comp.lang", false, "<rect/>"},
        {u"javascript:alert(1)", false, "<rect/>"},
        {u"file://attachments/doc.pdf", false, "<rect/>"},
        {u"file:///etc/passwd", false, "<rect/>"},
        {u"FILE://attachments/doc.pdf", false, "<rect/>"},
        {u"page://4", false, "<a onclick=\"displayPageWithUpdate(evt, &apos;7&apos;)\"><rect/></a>"},
        {u"firstPage();", false, "<a onclick=\"displayPageWithUpdate(evt, &apos;7&apos;)\"><rect/></a>"},
        {u"lastPage();", false, "<a onclick=\"displayPageWithUpdate(evt, &apos;7&apos;)\"><rect/></a>"},
        {u"previousPage();", false, "<a onclick=\"onPagePrev(evt)\"><rect/></a>"},
        {u"nextPage();", false, "<a onclick=\"onPageNext(evt)\"><rect/></a>"},
        {u"word", false, "<rect/>"},
        {u"word", true, "<rect/>"},
        {u"http://example.org", true, "<rect/><a xlink:href=\"http://example.org\">{BADGE}</a>"},
        {u"https://example.org", true, "<rect/><a xlink:href=\"https://example.org\">{BADGE}</a>"},
        // A link that may not lead anywhere keeps its badge, without a target.
        {u"file://attachments/doc.pdf", true, "<rect/><a>{BADGE}</a>"},
        {u"ftp://example.org/x", true, "<rect/><a>{BADGE}</a>"},
        {u"nextPage();", true, "<rect/><a onclick=\"displayPageWithUpdate(evt, &apos;7&apos;)\">{BADGE}</a>"},
        {u"page://4", true, "<rect/><a onclick=\"displayPageWithUpdate(evt, &apos;7&apos;)\">{BADGE}</a>"},
    };
    for (const MarkupCase& c : cases) {
        RecordingHost host;
        // For unclassified links the kind stays web, since classification leaves it untouched on
        // S_FALSE.
        tagLINK_TYPE kind = LINK_TYPE_WEB;
        (void)FindVQLinkType(CAtlString(c.link), kind);
        EXPECT_EQ(LinkMarkup(c.link, c.badge, &host), Expand(c.expected, kind)) << c.expected;
    }
}

TEST(LinkMarkup, PageLinksAskTheHostWithThePageIndex)
{
    RecordingHost host;
    (void)LinkMarkup(u"page://4", false, &host);
    // Two questions are recorded, one from the tag start and one from the tag end; the first
    // carries the page index 2 passed in.
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(host.asked[0].first, u"page://4");
    EXPECT_EQ(host.asked[0].second, 2);
}

TEST(LinkMarkup, UnresolvedPageLinks)
{
    RecordingHost host;
    host.resolves = false;
    // The whole-object form writes nothing; the badge form shows page 1.
    EXPECT_EQ(LinkMarkup(u"page://4", false, &host), "<g><rect/></g>");
    EXPECT_EQ(LinkMarkup(u"page://4", true, &host),
              Expand("<rect/><a onclick=\"displayPageWithUpdate(evt, &apos;1&apos;)\">{BADGE}</a>", LINK_TYPE_PAGE));
    // The plain mock host, without the recording override, also leaves a first-page link without
    // an anchor.
    CMockPlatformServicesForLibraries converter;
    EXPECT_EQ(LinkMarkup(u"firstPage();", false, &converter), "<g><rect/></g>");
}

TEST(LinkMarkup, WithoutAHost)
{
    // Without a host, page links that need a page number write no anchor, while previous-page and
    // web links still do. A badge keeps its anchor but has no target.
    EXPECT_EQ(LinkMarkup(u"page://4", false, nullptr), "<g><rect/></g>");
    EXPECT_EQ(LinkMarkup(u"previousPage();", false, nullptr), "<g><a onclick=\"onPagePrev(evt)\"><rect/></a></g>");
    EXPECT_EQ(LinkMarkup(u"http://x.org", false, nullptr), "<g><a xlink:href=\"http://x.org\"><rect/></a></g>");
    EXPECT_EQ(LinkMarkup(u"lastPage();", true, nullptr), Expand("<rect/><a>{BADGE}</a>", LINK_TYPE_LAST_PAGE));
}

} // namespace
