/*
 * Checks snap targets and the page that holds them. Points and horizontal or vertical segments
 * catch a position strictly within their distance, reporting the nearest point and the squared
 * distance; their names come from a comma-separated list matched exactly. CPageSnap takes the
 * targets added with new and picks the nearest one that handles a hint. It writes and reads them
 * as a <snapto> element, shares them between copies and can draw them for debugging.
 */
#include "annotations/PageSnap.h"

#include "annotations/TestSupport/PictureFiles.h"

#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

// A page with no targets writes nothing, so the result can be an empty string.
std::string Save(CPageSnap& page)
{
    IORVELXMLWriter* writer = nullptr;
    EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    EXPECT_EQ(page.SaveToXML(writer), S_OK);
    const CAtlStringA xml = writer->get_output();
    writer->Release();
    return std::string(xml.GetString(), size_t(xml.GetLength()));
}

// LoadFromXML gets the children of the root element, not the root itself.
void Load(CPageSnap& page, const std::string& xml)
{
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, xml.c_str()), S_OK) << xml;
    CAtlArray<TiXmlElement*> children;
    ASSERT_EQ(CXMLElementReader::GetChildNodes(document.RootElement(), children), S_OK);
    ASSERT_EQ(page.LoadFromXML(children), S_OK);
}

// Reading the written form gives count entries that write the same again.
void ExpectReadsBackTheSame(const std::string& xml, size_t count)
{
    CPageSnap read;
    Load(read, xml);
    ASSERT_EQ(read.GetCount(), count);
    EXPECT_EQ(Save(read), xml);
}

// p is the probe; q and d2 are the snapped point and squared distance expected when caught is
// true.
struct ReachCase
{
    const char* what;
    PointF p;
    bool caught;
    PointF q;
    float d2;
};

TEST(SnapTargets, PointsAndLinesCatchOnlyWithinTheirDistance)
{
    // As the cases bear out, the horizontal line runs from x 0 to 100 at y 50 and the vertical one
    // from y 0 to 100 at x 20. Each catches within 5.
    CPointSnap point("a", PointF(100, 100), 10);
    CHLineSnap across("a", 0, 100, 50, 5);
    CVLineSnap down("a", 20, 0, 100, 5);
    // Squared distances are compared strictly with the squared limit. (105,105) is 25+25=50 from
    // the point, under 100; (107,108) is 49+64=113, over; (110,100) is exactly 100 and misses. Off
    // a segment's ends the nearest end counts: (-2,51) snaps to (0,50) at 4+1=5, under 25, while
    // (20,106) is 36 away and misses.
    struct Case
    {
        CSnap* target;
        ReachCase c;
    } const cases[] = {
        {&point, {"point inside", PointF(105, 105), true, PointF(100, 100), 50}},
        {&point, {"point beyond", PointF(107, 108), false, PointF(), 0}},
        // Exactly at the distance is not caught.
        {&point, {"point at the edge", PointF(110, 100), false, PointF(), 0}},
        {&across, {"beyond the end", PointF(150, 52), false, PointF(), 0}},
        {&across, {"over the segment", PointF(60, 53), true, PointF(60, 50), 9}},
        {&across, {"before the start", PointF(-2, 51), true, PointF(0, 50), 5}},
        {&down, {"beside the segment", PointF(23, 40), true, PointF(20, 40), 9}},
        {&down, {"past its end", PointF(20, 106), false, PointF(), 0}},
        {&down, {"near its end", PointF(21, 102), true, PointF(20, 100), 5}},
    };
    for (const Case& k : cases) {
        // Sentinels show that a miss writes neither the distance nor the point.
        float d2 = -1.0f;
        PointF q(-7, -7);
        EXPECT_EQ(k.target->IsInSnapRadius(k.c.p, &d2, q), k.c.caught) << k.c.what;
        if (k.c.caught) {
            EXPECT_FLOAT_EQ(q.X, k.c.q.X) << k.c.what;
            EXPECT_FLOAT_EQ(q.Y, k.c.q.Y) << k.c.what;
            EXPECT_FLOAT_EQ(d2, k.c.d2) << k.c.what;
        } else {
            EXPECT_FLOAT_EQ(d2, -1.0f) << k.c.what;
            EXPECT_FLOAT_EQ(q.X, -7.0f) << k.c.what;
        }
    }
}

TEST(SnapTargets, NamesMatchExactlyAndCaseMatters)
{
    // The list is split at the comma, and the blank before "left" is trimmed.
    CPointSnap target("top, left", PointF(0, 0), 10);
    ASSERT_EQ(target.GetNames().GetCount(), 2u);
    EXPECT_STREQ(target.GetNames()[1].GetString(), "left");
    PointF q;
    float d2 = 0;
    EXPECT_TRUE(target.DoesHandleSnapHint("left", PointF(1, 1), &d2, q));
    EXPECT_TRUE(target.DoesHandleSnapHint("top", PointF(1, 1), &d2, q));
    for (const char* hint : {"Left", "top,left", "top, left", "", "lef"})
        EXPECT_FALSE(target.DoesHandleSnapHint(hint, PointF(1, 1), &d2, q)) << hint;
    // The right name still fails when the position is out of reach: (50,50) is about 70 from the
    // point, beyond 10.
    EXPECT_FALSE(target.DoesHandleSnapHint("left", PointF(50, 50), &d2, q));
}

TEST(SnapTargets, CommaSeparatedNamesAreSplitAndTrimmed)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> names;
    } const cases[] = {{"", {}}, {"one", {"one"}}, {" a ,b,\tc ", {"a", "b", "c"}}, {"a,", {"a", ""}}, {",", {"", ""}}};
    for (const Case& c : cases) {
        CAtlArray<CAtlStringA> pieces;
        ExtractArrayFromCommaSeperatedString(c.text, pieces);
        ASSERT_EQ(pieces.GetCount(), c.names.size()) << c.text;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(std::string(pieces[UINT(i)].GetString()), c.names[i]) << c.text;
    }
}

TEST(PageSnap, BestSnapIsTheNearestThatHandlesTheHintAndTheFirstOfEquals)
{
    CPageSnap page;
    // The "other" target sits on the probe but does not handle "a". Of the "a" targets, (0,10) and
    // (20,10) are 10 away and (12,10) only 2, so x is 12.
    page.AddSnap(new CPointSnap("other", PointF(10, 10), 50));
    page.AddSnap(new CPointSnap("a", PointF(0, 10), 50));
    page.AddSnap(new CPointSnap("a", PointF(20, 10), 50));
    page.AddSnap(new CPointSnap("a,b", PointF(12, 10), 50));
    PointF q(-1, -1);
    ASSERT_TRUE(page.GetBestSnap(PointF(10, 10), "a", q));
    EXPECT_FLOAT_EQ(q.X, 12.0f);
    // Two at equal distance: the first in the page wins.
    CPageSnap equal;
    equal.AddSnap(new CPointSnap("a", PointF(0, 10), 50));
    equal.AddSnap(new CPointSnap("a", PointF(20, 10), 50));
    ASSERT_TRUE(equal.GetBestSnap(PointF(10, 10), "a", q));
    EXPECT_FLOAT_EQ(q.X, 0.0f);
    q = PointF(-1, -1);
    // No target handles "c", so the call fails and leaves q as it was.
    EXPECT_FALSE(page.GetBestSnap(PointF(10, 10), "c", q));
    EXPECT_FLOAT_EQ(q.X, -1.0f);
}

TEST(PageSnap, PageWithoutTargetsWritesNoSnapto)
{
    CPageSnap page;
    EXPECT_EQ(Save(page), "");
}

TEST(PageSnap, TargetsRoundTripInTheirOrder)
{
    CPageSnap page;
    page.AddSnap(new CPointSnap("a,b", PointF(1.5f, 2.25f), 10));
    page.AddSnap(new CHLineSnap("", 0, 100, 50, 5));
    page.AddSnap(new CVLineSnap("v", 20, 0, 100, 7.125f));
    const std::string xml = Save(page);
    EXPECT_EQ(xml.rfind("<snapto>", 0), 0u) << xml;
    // Numbers are written with two decimals (7.125 comes out as 7.12), the distance before the
    // name and the coordinates. A target with an empty name writes no name attribute.
    EXPECT_NE(xml.find("<snappoint distance=\"10.00\" name=\"a,b\" x=\"1.50\" y=\"2.25\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<snaplinex distance=\"5.00\" x1=\"0.00\" x2=\"100.00\" y=\"50.00\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<snapliney distance=\"7.12\" name=\"v\" y1=\"0.00\" y2=\"100.00\" x=\"20.00\""),
              std::string::npos)
        << xml;

    ExpectReadsBackTheSame(xml, 3u);
}

// A name of nothing but blanks reads as one empty name; it is written as no
// name, which is what a written name="" would read back as.
TEST(PageSnap, BlankNameIsWrittenAsNoNameAndReadsBackTheSame)
{
    CPageSnap page;
    // The snappoint's name is only newlines and a blank and it has no distance, so it is written
    // as distance 0.00 with no name. " , " splits into two empty names.
    Load(page, "<snapto><snappoint name=\"\n \n\" x=\"1\"/><snaplinex name=\" , \" x2=\"4\"/></snapto>");
    ASSERT_EQ(page.GetCount(), 2u);
    const std::string xml = Save(page);
    EXPECT_NE(xml.find("<snappoint distance=\"0.00\" x=\"1.00\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("name=\",\""), std::string::npos) << "two empty names stay two" << xml;
    ExpectReadsBackTheSame(xml, 2u);
}

TEST(PageSnap, ReadingSkipsOtherElementsAndFallsBackToTheHintAttribute)
{
    CPageSnap page;
    // <rect/> and the differently cased <snapPoint> are skipped. When name is missing or empty,
    // snaptohint gives the name, and a missing distance reads as 0.
    Load(page, "<snapto><rect/><snappoint snaptohint=\"h\" x=\"3\"/><snaplinex name=\"\" snaptohint=\"k\" "
               "distance=\"4\"/><snapPoint name=\"x\"/></snapto>");
    ASSERT_EQ(page.GetCount(), 2u);
    EXPECT_STREQ(page.GetAt(0)->GetNames()[0].GetString(), "h");
    EXPECT_FLOAT_EQ(page.GetAt(0)->GetDistance(), 0.0f);
    EXPECT_STREQ(page.GetAt(1)->GetNames()[0].GetString(), "k");
    EXPECT_FLOAT_EQ(page.GetAt(1)->GetDistance(), 4.0f);
}

TEST(PageSnap, CopiesShareTargetsUntilTheLastReleases)
{
    CPageSnap copy;
    {
        CPageSnap page;
        page.AddSnap(new CPointSnap("a", PointF(0, 0), 10));
        // The copy outlives the page it was taken from and still snaps, and copying a page onto
        // itself keeps its target.
        copy.CopyFrom(page);
        copy.CopyFrom(copy);
    }
    ASSERT_EQ(copy.GetCount(), 1u);
    PointF q;
    EXPECT_TRUE(copy.GetBestSnap(PointF(1, 1), "a", q));
    copy.RemoveAll();
    EXPECT_EQ(copy.GetCount(), 0u);
}

TEST(PageSnap, DebugViewDrawsInRed)
{
    CPageSnap page;
    page.AddSnap(new CHLineSnap("line", 0, 60, 30, 5));
    page.AddSnap(new CPointSnap("", PointF(10, 10), 8));
    KXBitmap canvas(64, 64);
    {
        // The context lives only in the inner block, so it is gone before the pixels are read.
        KXGraphicsContext g(&canvas);
        page.DebugShowSnapTo(&g);
    }
    // A pixel on the line at y 30 is opaque red. One 4 above the point at (10,10), inside its
    // distance of 8, is fully opaque.
    EXPECT_EQ(PixelAt(canvas, 5, 30), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(canvas, 10, 6) >> 24, 255u);
}

} // namespace
