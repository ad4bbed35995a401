/*
 * Tests the straight line object read from small line elements: how its end snaps to allowed
 * directions, and how dragging, rotating, mirroring and hit testing move its two points. It also
 * checks how caps and marker references are written in the page and export forms, and that
 * exported arrows render with an outside SVG renderer.
 */
#include "annotations/AnnotationStraightLine.h"
#include "PageXml.h"
#include "TestSupport/ScratchFolder.h"
#include "drawing/KXImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// Writes the four coordinates with std::to_string, which gives six decimals, adds any extra
// attributes, and reads the element through the page XML helper.
CComPtr<CoAnnotationStraightLine> Line(float x1, float y1, float x2, float y2, const std::string& extra = "")
{
    const std::string xml = "<line x1=\"" + std::to_string(x1) + "\" y1=\"" + std::to_string(y1) + "\" x2=\"" +
                            std::to_string(x2) + "\" y2=\"" + std::to_string(y2) + "\" " + extra + "/>";
    return MakeFromXml<CoAnnotationStraightLine>(xml);
}

struct SnapCase
{
    // When set, the two diagonals are allowed as well as the axes.
    bool step45;
    float x;
    float y;
    float expectedX;
    float expectedY;
};

class LineSnapping : public testing::TestWithParam<SnapCase>
{};

TEST_P(LineSnapping, EndsOnTheNearestAllowedDirection)
{
    const SnapCase& c = GetParam();
    const PointF end = CoAnnotationStraightLine::FindNearestAngleAndReturnPoint(c.step45, PointF(0, 0), c.x, c.y);
    ExpectPoint(end, c.expectedX, c.expectedY);
}

// With step45, the point is projected onto the nearest allowed direction: (10,12) onto the
// diagonal gives ((10+12)/2, (10+12)/2) = (11,11). Without it, (100,4) loses its y while (100,8)
// comes back unchanged. A zero vector stays at the origin in both modes.
INSTANTIATE_TEST_SUITE_P(Table, LineSnapping,
                         testing::Values(SnapCase{false, 100, 4, 100, 0}, SnapCase{false, 100, 8, 100, 8},
                                         SnapCase{false, 3, 100, 0, 100}, SnapCase{false, -100, -4, -100, 0},
                                         SnapCase{true, 10, -12, 11, -11}, SnapCase{true, -10, 12, -11, 11},
                                         SnapCase{true, 10, 12, 11, 11}, SnapCase{true, 100, 10, 100, 0},
                                         SnapCase{true, 0, 0, 0, 0}, SnapCase{false, 0, 0, 0, 0}));

TEST(AnnotationStraightLine, DragsWithAndWithoutConstraint)
{
    CComPtr<CoAnnotationStraightLine> line = Line(0, 0, 1, 1, "stroke-width=\"2\"");
    ASSERT_TRUE(line);
    CRect dirty;
    // Pressing at the origin fixes the start; the moves after it only place the end.
    ASSERT_EQ(line->OnCreateButtonDown(nullptr, 0.0f, 0.0f, 0, 1.0f), S_OK);
    EXPECT_EQ(line->OnCreateMouseMove(nullptr, 100.0f, 4.0f, 0, 1.0f, nullptr), E_INVALIDARG);
    ASSERT_EQ(line->OnCreateMouseMove(nullptr, 100.0f, 4.0f, 0, 1.0f, &dirty), S_OK);
    // The expected area spans (0,0) to the pointer at (100,4), widened by 12 on each side: -12,
    // -12, 112 and 16.
    EXPECT_EQ(dirty, CRect(-12, -12, 112, 16));
    ExpectPoint(line->GetEndPoint(), 100.0f, 0.0f);
    // With flags 4, the end follows the step45 row of the table, so (10,-12) becomes (11,-11).
    ASSERT_EQ(line->OnCreateMouseMove(nullptr, 10.0f, -12.0f, 4, 1.0f, &dirty), S_OK);
    ExpectPoint(line->GetEndPoint(), 11.0f, -11.0f);
    // Release takes no flags, yet (40,-45) lands on the (1,-1) diagonal at (40+45)/2 = 42.5, the
    // same mode as the last move. The rectangle is the plain box of both points.
    ASSERT_EQ(line->OnCreateButtonUp(nullptr, 40.0f, -45.0f, 1.0f), S_OK);
    ExpectPoint(line->GetEndPoint(), 42.5f, -42.5f);
    ExpectRect(line->GetRect(), RectF(0.0f, -42.5f, 42.5f, 42.5f));
}

TEST(AnnotationStraightLine, DirectionFollowsANewRectangle)
{
    CComPtr<CoAnnotationStraightLine> line = Line(10, 10, 50, 30);
    ASSERT_TRUE(line);
    // Direction 1 is expected for a line running from top left to bottom right, and 2 for one
    // running from top right to bottom left; setting it answers E_NOTIMPL.
    CLongProp direction(PROP_LINE_DIRECTION, 0);
    ASSERT_EQ(line->GetProperty(&direction), S_OK);
    EXPECT_EQ(direction.m_value, 1);
    // The new rectangle's corners receive the points as the direction says: start top left, end
    // bottom right.
    ASSERT_EQ(line->put_RawPosition(0, 0, 100, 100), S_OK);
    ExpectPoint(line->GetStartPoint(), 0, 0);
    ExpectPoint(line->GetEndPoint(), 100, 100);

    CComPtr<CoAnnotationStraightLine> back = Line(50, 10, 10, 30);
    ASSERT_EQ(back->GetProperty(&direction), S_OK);
    EXPECT_EQ(direction.m_value, 2);
    EXPECT_EQ(back->PutProperty(CLongProp(PROP_LINE_DIRECTION, 9)), E_NOTIMPL);
}

TEST(AnnotationStraightLine, RotatingMovesThePointsAndKeepsNoRotation)
{
    CComPtr<CoAnnotationStraightLine> line = Line(0, 50, 100, 50);
    ASSERT_TRUE(line);
    ASSERT_EQ(line->put_Rotation(90.0f), S_OK);
    EXPECT_EQ(line->get_Rotation(), 0.0f);
    EXPECT_NEAR(line->GetStartPoint().X, 50.0f, 1e-3);
    EXPECT_NEAR(line->GetStartPoint().Y, 0.0f, 1e-3);
    EXPECT_NEAR(line->GetEndPoint().X, 50.0f, 1e-3);
    EXPECT_NEAR(line->GetEndPoint().Y, 100.0f, 1e-3);
    const std::string xml = SaveText(line, XSAVE_CURRENT);
    EXPECT_EQ(AttributeOf(xml, "x1"), "50.00");
    EXPECT_EQ(AttributeOf(xml, "y2"), "100.00");
    // The saved transform still names the centre, with an angle of 0.
    EXPECT_EQ(AttributeOf(xml, "transform"), "rotate(0.00,50.00,50.00)");
}

TEST(AnnotationStraightLine, MirroringExchangesCoordinates)
{
    CComPtr<CoAnnotationStraightLine> line = Line(10, 20, 50, 80);
    ASSERT_EQ(line->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, false)), S_OK);
    ExpectPoint(line->GetStartPoint(), 10, 20);
    // A horizontal flip swaps the x values within the box from 10 to 50, so the start becomes
    // (50,20) and the end (10,80). The vertical flip then swaps y, leaving the end at (10,20).
    ASSERT_EQ(line->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, true)), S_OK);
    ExpectPoint(line->GetStartPoint(), 50, 20);
    ASSERT_EQ(line->PutProperty(CBoolProp(PROP_FLIP_VERTICAL, true)), S_OK);
    ExpectPoint(line->GetEndPoint(), 10, 20);
}

TEST(AnnotationStraightLine, DashedLinesHaveButtCaps)
{
    EXPECT_EQ(AttributeOf(SaveText(Line(0, 0, 9, 9, "stroke-width=\"3\" stroke-dasharray=\"9,3\""), XSAVE_CURRENT),
                          "stroke-linecap"),
              "butt");
    EXPECT_EQ(AttributeOf(SaveText(Line(0, 0, 9, 9, "stroke-width=\"3\""), XSAVE_CURRENT), "stroke-linecap"), "round");
}

TEST(AnnotationStraightLine, HitTestsTheLineAndItsEnds)
{
    CComPtr<CoAnnotationStraightLine> line = Line(0, 0, 100, 0, "stroke-width=\"3\"");
    // With stroke width 3, a point 5 off the line is on its body, while one 30 off is not.
    EXPECT_EQ(line->HitTestBody(PointF(50, 5), 1.0f, HITTEST_BODY), HITTEST_BODY);
    EXPECT_EQ(line->HitTestBody(PointF(50, 30), 1.0f, HITTEST_BODY), HITTEST_NONE);
    EXPECT_EQ(line->HitTestResizeHandles(PointF(99, 2), 1.0f, HITTEST_RESIZE), HITTEST_RESIZE);
    EXPECT_FALSE(line->IsDraggingStart());
    // A hit near (0,0) marks the start as the end that a later PositionHandle moves.
    EXPECT_EQ(line->HitTestResizeHandles(PointF(1, 1), 1.0f, HITTEST_RESIZE), HITTEST_RESIZE);
    EXPECT_TRUE(line->IsDraggingStart());
    // The third argument limits the answers: asking only for the body, a point on a handle gives
    // HITTEST_NONE.
    EXPECT_EQ(line->HitTestResizeHandles(PointF(1, 1), 1.0f, HITTEST_BODY), HITTEST_NONE);
    float distance = -1.0f;
    // Moving the start to (-20,3) lands it on (-20,0), the small y dropped as in the snapping
    // table, and distance is written as 0.
    ASSERT_EQ(line->PositionHandle(HITTEST_RESIZE, 1.0f, -20, 3, false, &distance), S_OK);
    ExpectPoint(line->GetStartPoint(), -20, 0);
    EXPECT_EQ(distance, 0.0f);
}

// The ids named by "url(#..)" references, in order.
std::vector<std::string> MarkerReferences(const std::string& xml)
{
    std::vector<std::string> ids;
    for (size_t at = xml.find("url(#"); at != std::string::npos; at = xml.find("url(#", at + 1))
        ids.push_back(xml.substr(at + 5, xml.find(')', at) - at - 5));
    return ids;
}

TEST(AnnotationStraightLine, ArrowsWriteTheirMarkersInTheExportForm)
{
    const std::string arrows = "stroke-width=\"4\" marker-start=\"url(#ArrowStart3)\" marker-end=\"url(#ArrowEnd3)\"";
    CComPtr<CoAnnotationStraightLine> line = Line(0, 0, 100, 0, arrows);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetStartCap(), LineCapArrowAnchor);
    const std::string exported = SaveText(line, XSAVE_EXPORT);
    const std::vector<std::string> ids = MarkerReferences(exported);
    ASSERT_EQ(ids.size(), 2u) << exported;
    EXPECT_EQ(ids[0].rfind("ArrowStart", 0), 0u);
    EXPECT_EQ(ids[1].rfind("ArrowEnd", 0), 0u);
    // Each referenced id needs its own marker definition in the export, with the two arrow paths
    // pointing opposite ways and sized in stroke widths.
    EXPECT_NE(exported.find("<marker id=\"" + ids[0] + "\""), std::string::npos) << exported;
    EXPECT_NE(exported.find("<marker id=\"" + ids[1] + "\""), std::string::npos) << exported;
    EXPECT_NE(exported.find("d=\"M 4 0 L 0 2 L 4 4 z\""), std::string::npos);
    EXPECT_NE(exported.find("d=\"M 0 0 L 4 2 L 0 4 z\""), std::string::npos);
    EXPECT_NE(exported.find("markerUnits=\"strokeWidth\""), std::string::npos);

    // The page form keeps both references but writes no marker definitions.
    const std::string page = SaveText(line, XSAVE_CURRENT);
    EXPECT_EQ(MarkerReferences(page).size(), 2u);
    EXPECT_EQ(page.find("<marker"), std::string::npos) << page;
}

TEST(AnnotationStraightLine, MarkerIdsNeverRepeatWithinAPage)
{
    std::set<std::string> seen;
    std::string page;
    for (const char* kind : {"Square", "Circle", "Diamond", "ArrowStart"}) {
        const std::string markers =
            std::string("stroke-width=\"2\" marker-start=\"url(#") + kind + "1)\" marker-end=\"url(#" + kind + "1)\"";
        for (int copy = 0; copy < 3; ++copy)
            page += SaveText(Line(0, 0, 50, 50, markers), XSAVE_EXPORT);
    }
    const std::vector<std::string> ids = MarkerReferences(page);
    // 4 kinds, 3 separately saved lines each, and 2 references per line give 24 ids, none of which
    // may repeat across the saves.
    EXPECT_EQ(ids.size(), 24u);
    for (const std::string& id : ids)
        EXPECT_TRUE(seen.insert(id).second) << id << " repeats";
}

TEST(AnnotationStraightLine, CapKindsThatAreNoMarkersWriteNothing)
{
    CComPtr<CoAnnotationStraightLine> line = Line(0, 0, 50, 50, "stroke-width=\"2\"");
    ASSERT_EQ(line->PutProperty(CLineCapProp(PROP_START_CAP, LineCapRound)), S_OK);
    const std::string xml = SaveText(line, XSAVE_EXPORT);
    // A round cap is no marker, so the export names no marker at all.
    EXPECT_EQ(xml.find("marker"), std::string::npos) << xml;
}

TEST(AnnotationStraightLine, ExportedArrowRendersWithAnOutsideRenderer)
{
    // A missing renderer fails the test instead of skipping it.
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        GTEST_FAIL() << "rsvg-convert is missing (scripts/install-deps installs librsvg2-bin)";
    CComPtr<CoAnnotationStraightLine> line =
        Line(20, 50, 180, 50,
             "stroke=\"#0000ff\" stroke-width=\"6\" marker-start=\"url(#ArrowStart0)\" marker-end=\"url(#ArrowEnd0)\"");
    ASSERT_TRUE(line);
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                            "width=\"200\" height=\"100\">" +
                            SaveText(line, XSAVE_EXPORT) + "</svg>";
    ScratchFolder folder;
    ASSERT_TRUE(folder.Write("line.svg", svg));
    const std::string input = folder.U8("line.svg");
    const std::string output = folder.U8("line.png");
    ASSERT_EQ(std::system(("rsvg-convert -o '" + output + "' '" + input + "'").c_str()), 0) << svg;
    KXBitmap picture(CAtlString(folder.U16("line.png").c_str()));
    ASSERT_EQ(picture.GetWidth(), 200u);
    ASSERT_EQ(picture.GetHeight(), 100u);
    uint32_t pixel = 0;
    // The top byte is read as alpha. On the 6-wide blue line at (100,50), alpha and the low byte
    // must both exceed 200, while (100,10), 40 above the line, must stay fully clear.
    pixel = PixelAt(picture, 100, 50);
    EXPECT_GT(pixel >> 24, 200u) << std::hex << pixel;
    EXPECT_GT(pixel & 0xFFu, 200u) << std::hex << pixel;
    pixel = PixelAt(picture, 100, 10);
    EXPECT_EQ(pixel >> 24, 0u) << std::hex << pixel;
    // The arrow heads reach beyond the line's width at its ends.
    pixel = PixelAt(picture, 172, 58);
    EXPECT_GT(pixel >> 24, 0u) << std::hex << pixel;
}

} // namespace
