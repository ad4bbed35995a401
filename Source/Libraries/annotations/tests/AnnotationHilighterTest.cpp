/*
 * Tests the highlighter annotation: its drawn pen width against the zoom, how it is written to and
 * read from page XML, which properties it refuses, and how erasing and live drawing paint it.
 * Objects are built through the Marker helper from a polyline element marked hilighter="1", or
 * created directly and filled from a point list. Drawing is checked by reading single pixels of a
 * backing store after DrawAnnotation or IntermediateDraw.
 */
#include "annotations/AnnotationHilighter.h"
#include "PageXml.h"
#include "annotations/AnnotationArray.h"
#include "drawing/KXBackingStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a highlighter from the given points. The extra attributes default to a stroke width of
// 20, and any text passed replaces that default entirely.
CComPtr<CoAnnotationHilighter> Marker(const std::string& points, const std::string& extra = "stroke-width=\"20\"")
{
    return MakeFromXml<CoAnnotationHilighter>("<polyline hilighter=\"1\" points=\"" + points + "\" " + extra + "/>");
}

} // namespace

// A stroke width, a zoom, and the pen width expected at that zoom.
struct ZoomCase
{
    LONG width;
    float zoom;
    float penWidth;
};

class HighlighterPenWidth : public testing::TestWithParam<ZoomCase>
{};

// The table shows that the sign of the zoom is ignored and that results are raised to at least 1.
// For example, 20 × 0.04 = 0.8 gives 1, and a stroke width of 0 also gives 1.
TEST_P(HighlighterPenWidth, IsTheStrokeWidthTimesTheZoomAtLeastOne)
{
    const ZoomCase& c = GetParam();
    CComPtr<CoAnnotationHilighter> marker = Marker("0,0 10,10", "stroke-width=\"" + std::to_string(c.width) + "\"");
    ASSERT_TRUE(marker);
    EXPECT_FLOAT_EQ(marker->GetHighlighterPenWidth(c.zoom), c.penWidth);
}

INSTANTIATE_TEST_SUITE_P(Table, HighlighterPenWidth,
                         testing::Values(ZoomCase{20, 0.5f, 10.0f}, ZoomCase{20, 0.04f, 1.0f},
                                         ZoomCase{20, 1.0f, 20.0f}, ZoomCase{20, 2.0f, 40.0f},
                                         ZoomCase{20, -0.5f, 10.0f}, ZoomCase{0, 1.0f, 1.0f}));

// Points are written with one decimal, each followed by a space, and the line caps and joins are
// written as round. Reading the text back gives a highlighter again.
TEST(AnnotationHilighter, IsWrittenAsAMarkedPolylineAndReadBack)
{
    CComPtr<CoAnnotationHilighter> marker = Marker("1,2 3.5,4");
    const std::string xml = SaveText(marker, XSAVE_CURRENT);
    EXPECT_EQ(xml.rfind("<polyline", 0), 0u) << xml;
    EXPECT_EQ(AttributeOf(xml, "hilighter"), "1");
    EXPECT_EQ(AttributeOf(xml, "points"), "1.0,2.0 3.5,4.0 ");
    EXPECT_EQ(AttributeOf(xml, "stroke-linecap"), "round");
    EXPECT_EQ(AttributeOf(xml, "stroke-linejoin"), "round");
    CComPtr<IAnnotation4Base> back = MakeFromXml(xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetAnnotationType(), ANNOTATION_HILIGHTER);
}

// Alpha, arrow caps and dashes answer E_NOTIMPL. Colour and line width are accepted, and the new
// width is then reported by GetStrokeWidth.
TEST(AnnotationHilighter, RefusesAlphaMarkersAndDashes)
{
    CComPtr<CoAnnotationHilighter> marker = Marker("0,0 10,10");
    EXPECT_EQ(marker->PutProperty(CLongProp(PROP_ALPHA, 255)), E_NOTIMPL);
    CLongProp alpha(PROP_ALPHA, 0);
    EXPECT_EQ(marker->GetProperty(&alpha), E_NOTIMPL);
    EXPECT_EQ(marker->PutProperty(CLineCapProp(PROP_START_CAP, LineCapArrowAnchor)), E_NOTIMPL);
    EXPECT_EQ(marker->PutProperty(CLineCapProp(PROP_END_CAP, LineCapArrowAnchor)), E_NOTIMPL);
    EXPECT_EQ(marker->PutProperty(CDashStyleProp(PROP_DASH_STYLE, DashStyleDash)), E_NOTIMPL);
    // The alpha stays that of every highlighter, as the written form shows.
    EXPECT_EQ(AttributeOf(SaveText(marker, XSAVE_CURRENT), "opacity"), "0.50");
    ASSERT_EQ(marker->PutProperty(CColorProp(PROP_COLOR, 0x00FFFFu)), S_OK);
    ASSERT_EQ(marker->PutProperty(CLongProp(PROP_LINE_WIDTH, 12)), S_OK);
    EXPECT_EQ(marker->GetStrokeWidth(), 12);
}

// Doubling a 100 by 50 box to 200 by 100 leaves the drawn pen at 10. The file, however, keeps the
// original width 10, a multiplier of 2.00 and a stroke width of 10 × 2 = 20.
TEST(AnnotationHilighter, ResizingDoesNotWidenTheDrawnLineButIsWritten)
{
    CComPtr<CoAnnotationHilighter> marker = Marker("0,0 100,50", "stroke-width=\"10\"");
    ASSERT_EQ(marker->put_RawPosition(0.0f, 0.0f, 200.0f, 100.0f), S_OK);
    EXPECT_FLOAT_EQ(marker->GetHighlighterPenWidth(1.0f), 10.0f);
    const std::string xml = SaveText(marker, XSAVE_CURRENT);
    EXPECT_EQ(AttributeOf(xml, "OrigWidth"), "10");
    EXPECT_EQ(AttributeOf(xml, "thicknessMultiplier"), "2.00");
    EXPECT_EQ(AttributeOf(xml, "stroke-width"), "20");
}

// A single point is exported as an ellipse, which reads back as a plain shape. The page form of
// the same object stays a polyline.
TEST(AnnotationHilighter, AOnePointHighlighterExportsAnEllipseThatReadsAsAShape)
{
    CComPtr<CoAnnotationHilighter> marker = Marker("30,30");
    const std::string exported = SaveText(marker, XSAVE_EXPORT);
    EXPECT_EQ(exported.rfind("<ellipse", 0), 0u) << exported;
    CComPtr<IAnnotation4Base> shape = MakeFromXml(exported);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->GetAnnotationType(), ANNOTATION_SHAPE);
    const std::string page = SaveText(marker, XSAVE_CURRENT);
    EXPECT_EQ(page.rfind("<polyline", 0), 0u) << page;
}

TEST(AnnotationHilighter, DrawsRunsOfTwoOrMorePoints)
{
    CComPtr<CoAnnotationHilighter> marker = Marker("10,20 90,20", "stroke-width=\"10\" stroke=\"#ff0000\"");
    KXBackingStore store(100, 100, false);
    ASSERT_EQ(marker->DrawAnnotation(store.GetGraphics(), RectF(0, 0, 100, 100), true, 1.0f), S_OK);
    // With the flag a plain pen of alpha 150 draws the run.
    EXPECT_EQ(PixelAt(store, 50, 20) >> 24, 150u);
    EXPECT_EQ(PixelAt(store, 50, 40), 0u);
}

// The two erased circles of radius 6 cut 34 to 46 and 54 to 66 out of the line along y = 50. The
// pixel probes sit in the middle of each run and each gap.
TEST(AnnotationHilighter, ErasedGapsAreNotPainted)
{
    CComPtr<CoAnnotationHilighter> marker = Marker("10,50 30,50 50,50 70,50 90,50", "stroke-width=\"4\"");
    CRect dirty;
    // Two cuts leave the runs 10-34, 46-54 and 66-90.
    ASSERT_EQ(marker->EraseCircle(tagPOINT{40, 50}, 6, &dirty), S_OK);
    ASSERT_EQ(marker->EraseCircle(tagPOINT{60, 50}, 6, &dirty), S_OK);
    KXBackingStore store(100, 100, false);
    ASSERT_EQ(marker->DrawAnnotation(store.GetGraphics(), RectF(0, 0, 100, 100), true, 1.0f), S_OK);
    EXPECT_NE(PixelAt(store, 20, 50), 0u);
    EXPECT_EQ(PixelAt(store, 40, 50), 0u);
    EXPECT_NE(PixelAt(store, 50, 50), 0u);
    EXPECT_EQ(PixelAt(store, 60, 50), 0u);
    EXPECT_NE(PixelAt(store, 80, 50), 0u);
}

// Erasing a circle of radius 10 at the middle of a 200-long line splits it in two.
// RestoreFromErasing returns the two remaining pieces as separate highlighters that carry over the
// width of 8 and the green colour.
TEST(AnnotationHilighter, PiecesAreHighlightersWithTheSameColourAndWidth)
{
    CComPtr<CoAnnotationHilighter> marker = Marker("0,50 200,50", "stroke-width=\"8\" stroke=\"#00ff00\"");
    CRect dirty;
    ASSERT_EQ(marker->EraseCircle(tagPOINT{100, 50}, 10, &dirty), S_OK);
    CAnnotationArray pieces;
    bool changed = false;
    ASSERT_EQ(marker->RestoreFromErasing(&changed, pieces), S_OK);
    ASSERT_EQ(pieces.GetCount(), 2u);
    for (UINT i = 0; i < pieces.GetCount(); ++i) {
        EXPECT_EQ(pieces[i]->GetAnnotationType(), ANNOTATION_HILIGHTER);
        CLongProp width(PROP_LINE_WIDTH, 0);
        ASSERT_EQ(pieces[i]->GetProperty(&width), S_OK);
        EXPECT_EQ(width.m_value, 8);
        CColorProp colour(PROP_COLOR, 0);
        ASSERT_EQ(pieces[i]->GetProperty(&colour), S_OK);
        EXPECT_EQ(colour.m_value, 0x00FF00u);
    }
}

// IntermediateDraw paints only the newest segment, clipped to that segment's bounding box. The box
// of (10, 10)-(50, 50) holds (30, 30) but not (8, 8).
TEST(AnnotationHilighter, ANewSegmentIsPaintedOnlyInsideItsBox)
{
    CComPtr<CoAnnotationHilighter> marker;
    marker.Attach(new CoAnnotationHilighter(nullptr));
    ASSERT_EQ(marker->PutProperty(CLongProp(PROP_LINE_WIDTH, 10)), S_OK);
    KXBackingStore store(100, 100, false);
    CAtlArray<PointF> points;
    points.Add(PointF(10, 10));
    points.Add(PointF(50, 50));
    ASSERT_EQ(marker->InitializeAnnotationFromVectorList(points), S_OK);
    marker->IntermediateDraw(store.GetGraphics(), 1.0f);
    EXPECT_NE(PixelAt(store, 30, 30), 0u);
    // Beyond the segment's box the round end is clipped away.
    EXPECT_EQ(PixelAt(store, 8, 8), 0u);

    // A horizontal newest segment has a box of height 0: nothing is painted.
    CComPtr<CoAnnotationHilighter> flat;
    flat.Attach(new CoAnnotationHilighter(nullptr));
    points.RemoveAll();
    points.Add(PointF(10, 80));
    points.Add(PointF(90, 80));
    ASSERT_EQ(flat->InitializeAnnotationFromVectorList(points), S_OK);
    KXBackingStore second(100, 100, false);
    flat->IntermediateDraw(second.GetGraphics(), 1.0f);
    EXPECT_EQ(PixelAt(second, 50, 80), 0u);
}
