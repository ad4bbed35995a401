/*
 * Tests how CoAnnotationShape reads SVG-like rect, ellipse, polygon and path elements, and how it
 * saves them back and gets identical text. The Shape helper builds each object through MakeFromXml
 * with an expected HRESULT, and Body hit-tests at a zoom of 1. Further tests cover drawing by
 * mouse drag, including the square-constrained drag, and hit testing in which an unfilled shape
 * answers interior for its hollow and a filled one answers body. They also check the errors for
 * bad paths and polygons, the fill colour standing in for the stroke colour when the stroke is
 * missing, duplicate-point removal in CMyPolygon, and the inner polygon inset by half the stroke.
 */
#include "annotations/AnnotationShape.h"
#include "PageXml.h"
#include "annotations/AnnotationTick.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// This ellipse is centred on (100,100), with radii 50 and 30, no fill and a stroke 3 wide. Several
// tests share it.
constexpr const char* kUnfilledEllipse =
    "<ellipse cx=\"100\" cy=\"100\" rx=\"50\" ry=\"30\" fill=\"none\" stroke=\"#000000\" stroke-width=\"3\"/>";

// When a test expects failure, it calls this for the check alone and discards the result.
CComPtr<CoAnnotationShape> Shape(const std::string& xml, HRESULT expected = S_OK)
{
    return MakeFromXml<CoAnnotationShape>(xml, expected);
}

HITTEST Body(CoAnnotationShape* shape, float x, float y, DWORD mask)
{
    return shape->HitTestBody(PointF(x, y), 1.0f, mask);
}

// The tick source is pinned at 1000 for the drag and reset afterwards. A move without a dirty
// rectangle is refused with E_INVALIDARG. For the move to (40,25), the box from (10,10) grows by 3
// + 4 = 7 on each side, giving (3,3,47,32). On button-up, the box from (10,10) to (40,30) replaces
// the ellipse's geometry.
TEST(AnnotationShape, DragsARectangle)
{
    CComPtr<CoAnnotationShape> shape = Shape(kUnfilledEllipse);
    ASSERT_TRUE(shape);
    SetAnnotationTickSource([] { return DWORD{1000}; });
    ASSERT_EQ(shape->OnCreateButtonDown(nullptr, 10.0f, 10.0f, 0, 1.0f), S_OK);
    CRect dirty;
    EXPECT_EQ(shape->OnCreateMouseMove(nullptr, 40.0f, 20.0f, 0, 1.0f, nullptr), E_INVALIDARG);
    ASSERT_EQ(shape->OnCreateMouseMove(nullptr, 40.0f, 25.0f, 0, 1.0f, &dirty), S_OK);
    // An ellipse with a solid stroke repaints by stroke width + 4.
    EXPECT_EQ(dirty, CRect(3, 3, 47, 32));
    ASSERT_EQ(shape->OnCreateButtonUp(nullptr, 40.0f, 30.0f, 1.0f), S_OK);
    SetAnnotationTickSource(nullptr);
    float l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(shape->get_RawPosition(&l, &t, &r, &b), S_OK);
    ExpectRect(RectF(l, t, r - l, b - t), RectF(10.0f, 10.0f, 30.0f, 20.0f));
}

// The flag value 4 makes the drag square. The larger of the two offsets is used on both axes, and
// the sign of y is kept, so (30,10) gives (30,30) and (30,-10) gives (30,-30).
TEST(AnnotationShape, ConstrainedDragMakesASquare)
{
    CComPtr<CoAnnotationShape> shape = Shape("<rect x=\"0\" y=\"0\" width=\"5\" height=\"5\" stroke-width=\"1\"/>");
    ASSERT_TRUE(shape);
    CRect dirty;
    ASSERT_EQ(shape->OnCreateButtonDown(nullptr, 0.0f, 0.0f, 0, 1.0f), S_OK);
    ASSERT_EQ(shape->OnCreateMouseMove(nullptr, 30.0f, 10.0f, 4, 1.0f, &dirty), S_OK);
    EXPECT_EQ(shape->GetSecondPoint().X, 30.0f);
    EXPECT_EQ(shape->GetSecondPoint().Y, 30.0f);
    ASSERT_EQ(shape->OnCreateMouseMove(nullptr, 30.0f, -10.0f, 4, 1.0f, &dirty), S_OK);
    EXPECT_EQ(shape->GetSecondPoint().Y, -30.0f);
    ExpectRect(shape->GetRect(), RectF(0.0f, -30.0f, 30.0f, 30.0f));
}

// The centre lies in the hollow, and (148,100) lies on the 3-wide stroke near the edge at x 150.
// (300,100) is outside the ellipse altogether.
TEST(AnnotationShape, UnfilledEllipseHasAHollowInterior)
{
    CComPtr<CoAnnotationShape> shape = Shape(kUnfilledEllipse);
    ASSERT_TRUE(shape);
    EXPECT_EQ(Body(shape, 100.0f, 100.0f, HITTEST_BODY | HITTEST_INTERIOR), HITTEST_INTERIOR);
    EXPECT_EQ(Body(shape, 148.0f, 100.0f, HITTEST_BODY | HITTEST_INTERIOR), HITTEST_BODY);
    EXPECT_EQ(Body(shape, 300.0f, 100.0f, HITTEST_BODY | HITTEST_INTERIOR), HITTEST_NONE);
}

TEST(AnnotationShape, FilledEllipseIsBodyThroughout)
{
    CComPtr<CoAnnotationShape> shape = Shape(
        "<ellipse cx=\"100\" cy=\"100\" rx=\"50\" ry=\"30\" fill=\"#ff0000\" stroke=\"#000000\" stroke-width=\"3\"/>");
    ASSERT_TRUE(shape);
    EXPECT_EQ(Body(shape, 100.0f, 100.0f, HITTEST_BODY | HITTEST_INTERIOR), HITTEST_BODY);
}

// On the unfilled square, (50,1) lies within the 2-wide stroke along the top edge. The filled
// square has no stroke attribute, yet its inside still answers body.
TEST(AnnotationShape, PolygonHitTests)
{
    const char* unfilled = "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"none\" stroke=\"#000000\" "
                           "stroke-width=\"2\"/>";
    CComPtr<CoAnnotationShape> shape = Shape(unfilled);
    ASSERT_TRUE(shape);
    EXPECT_EQ(Body(shape, 50.0f, 50.0f, HITTEST_BODY | HITTEST_INTERIOR), HITTEST_INTERIOR);
    EXPECT_EQ(Body(shape, 50.0f, 1.0f, HITTEST_BODY | HITTEST_INTERIOR), HITTEST_BODY);
    EXPECT_EQ(Body(shape, 300.0f, 300.0f, HITTEST_BODY | HITTEST_INTERIOR), HITTEST_NONE);

    CComPtr<CoAnnotationShape> filled =
        Shape("<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#00ff00\" stroke-width=\"2\"/>");
    ASSERT_TRUE(filled);
    EXPECT_EQ(Body(filled, 50.0f, 50.0f, HITTEST_BODY | HITTEST_INTERIOR), HITTEST_BODY);
}

// The toggle is seeded true so the first read shows false. A body hit returns the hit code as an
// HRESULT and flips the toggle to true.
TEST(AnnotationShape, ABodyHitTogglesTheShape)
{
    CComPtr<CoAnnotationShape> shape =
        Shape("<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#00ff00\" stroke-width=\"2\"/>");
    ASSERT_TRUE(shape);
    CBoolProp toggled(PROP_SHAPE_TOGGLE, true);
    ASSERT_EQ(shape->GetProperty(&toggled), S_OK);
    EXPECT_FALSE(toggled.m_value);
    EXPECT_EQ(shape->ATSelectAnnotationIfHit(PointF(50.0f, 50.0f)), static_cast<HRESULT>(HITTEST_BODY));
    ASSERT_EQ(shape->GetProperty(&toggled), S_OK);
    EXPECT_TRUE(toggled.m_value);
}

// A 100x100 box at (50,50) lies wholly in the hollow of the 200 square. The same box moved to x
// -50 crosses the stroke.
TEST(AnnotationShape, FitsInsideTheHollowOfAnUnfilledShape)
{
    CComPtr<CoAnnotationShape> shape =
        Shape("<rect x=\"0\" y=\"0\" width=\"200\" height=\"200\" fill=\"none\" stroke=\"#000000\" "
              "stroke-width=\"2\"/>");
    ASSERT_TRUE(shape);
    EXPECT_TRUE(FitsInside(shape, RectF(50.0f, 50.0f, 100.0f, 100.0f)));
    EXPECT_FALSE(FitsInside(shape, RectF(-50.0f, 50.0f, 100.0f, 100.0f)));
}

// A zero width is saved as a path 1 wide, from x 10 to 11 and from y 20 down to 20 + 30 = 50, with
// the even-odd fill rule.
TEST(AnnotationShape, ZeroWidthRectangleIsWrittenAsAPath)
{
    CComPtr<CoAnnotationShape> shape =
        Shape("<rect x=\"10\" y=\"20\" width=\"0\" height=\"30\" stroke=\"#000000\" stroke-width=\"1\"/>");
    ASSERT_TRUE(shape);
    const std::string xml = SaveText(shape, XSAVE_CURRENT);
    EXPECT_EQ(xml.rfind("<path", 0), 0u) << xml;
    EXPECT_EQ(AttributeOf(xml, "d"), "M10.00 20.00 L11.00 20.00 L11.00 50.00 L10.00 50.00 z");
    EXPECT_EQ(AttributeOf(xml, "fill-rule"), "evenodd");
}

class ShapeRoundTrip : public testing::TestWithParam<const char*>
{};

// Saving, reading back and saving again must give identical text. The shape kind, polygon count,
// rectangle and fill must also match the first object.
TEST_P(ShapeRoundTrip, KeepsItsGeometryAndFill)
{
    CComPtr<CoAnnotationShape> shape = Shape(GetParam());
    ASSERT_TRUE(shape);
    const std::string first = SaveText(shape, XSAVE_CURRENT);
    CComPtr<CoAnnotationShape> copy = Shape(first);
    ASSERT_TRUE(copy);
    EXPECT_EQ(SaveText(copy, XSAVE_CURRENT), first);
    EXPECT_EQ(copy->GetShapeKind(), shape->GetShapeKind());
    EXPECT_EQ(copy->GetPolygonCount(), shape->GetPolygonCount());
    ExpectRect(copy->GetRect(), shape->GetRect());
    EXPECT_EQ(copy->GetFillColor(), shape->GetFillColor());
}

// The five inputs are: the hollow ellipse; a rect with dashes, opacity and picture fill; a
// five-point polygon; a rotated triangle path; and a two-ring path that has a hole.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ShapeRoundTrip,
    testing::Values(kUnfilledEllipse,
                    "<rect x=\"5\" y=\"6\" width=\"70\" height=\"40\" fill=\"#102030\" stroke=\"#ff0000\" "
                    "stroke-width=\"4\" stroke-dasharray=\"12,4\" opacity=\"0.50\" PicFill=\"1\"/>",
                    "<polygon points=\"0,0 50,0 50,50 25,75 0,50\" stroke=\"#00ff00\" stroke-width=\"2\"/>",
                    "<path d=\"M0.00 0.00 L40.00 0.00 L40.00 40.00 z\" fill=\"none\" stroke-width=\"1\" "
                    "transform=\"rotate(30.00,20.00,20.00)\"/>",
                    "<path d=\"M0.00 0.00 L100.00 0.00 L100.00 100.00 L0.00 100.00 M25.00 25.00 L75.00 25.00 "
                    "L75.00 75.00 L25.00 75.00 z\" fill=\"#0000ff\" stroke-width=\"1\"/>"));

// Two moves make two polygons of three points each. The saved d has one M per polygon and a single
// z at its end.
TEST(AnnotationShape, PathWritesAMovePerPolygonAndOneClose)
{
    CComPtr<CoAnnotationShape> shape =
        Shape("<path d=\"M0 0 L10 0 L10 10 M20 20 L30 20 L30 30 z\" stroke-width=\"1\"/>");
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->GetPolygonCount(), 2u);
    EXPECT_EQ(shape->GetPolygon(0).m_points.GetCount(), 3u);
    EXPECT_EQ(shape->GetPolygon(1).m_points.GetCount(), 3u);
    const std::string d = AttributeOf(SaveText(shape, XSAVE_CURRENT), "d");
    EXPECT_EQ(std::count(d.begin(), d.end(), 'M'), 2);
    EXPECT_EQ(d.back(), 'z');
    EXPECT_EQ(std::count(d.begin(), d.end(), 'z'), 1);
}

// A d that does not start with M, or a missing d, gives E_INVALIDARG straight from LoadFromXML. A
// d of just "z", or an empty d, must make the helper's load come back with E_FAIL.
TEST(AnnotationShape, PathWithoutAMoveIsRefused)
{
    CoAnnotationShape shape(nullptr);
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, "<path d=\"L0 0 L10 10 z\" stroke-width=\"1\"/>"), S_OK);
    EXPECT_EQ(shape.LoadFromXML(document.RootElement()), E_INVALIDARG);
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, "<path stroke-width=\"1\"/>"), S_OK);
    EXPECT_EQ(shape.LoadFromXML(document.RootElement()), E_INVALIDARG);
    Shape("<path d=\"z\" stroke-width=\"1\"/>", E_FAIL);
    Shape("<path d=\"\" stroke-width=\"1\"/>", E_FAIL);
}

TEST(AnnotationShape, EmptyPolygonIsRefused)
{
    // Empty, blank or missing points all make the helper's load come back with E_FAIL.
    Shape("<polygon points=\"\" stroke-width=\"1\"/>", E_FAIL);
    Shape("<polygon points=\"   \" stroke-width=\"1\"/>", E_FAIL);
    Shape("<polygon stroke-width=\"1\"/>", E_FAIL);
}

// Without stroke-width, the stroke width is 0 and the fill colour is taken as the stroke colour,
// with red in the low byte, so #ff0000 reads 0x0000FF. Opacity and the transform are ignored,
// leaving alpha at 255 and rotation at 0.
TEST(AnnotationShape, WithoutStrokeWidthOnlyGeometryAndFillAreRead)
{
    CComPtr<CoAnnotationShape> shape =
        Shape("<rect x=\"0\" y=\"0\" width=\"10\" height=\"20\" fill=\"#ff0000\" stroke=\"#00ff00\" "
              "opacity=\"0.5\" transform=\"rotate(30.00,5.00,10.00)\"/>");
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->GetStrokeWidth(), 0);
    CColorProp stroke(PROP_COLOR, 0);
    ASSERT_EQ(shape->GetProperty(&stroke), S_OK);
    EXPECT_EQ(stroke.m_value, 0x0000FFu);
    CLongProp alpha(PROP_ALPHA, 0);
    ASSERT_EQ(shape->GetProperty(&alpha), S_OK);
    EXPECT_EQ(alpha.m_value, 255);
    EXPECT_EQ(shape->get_Rotation(), 0.0f);
    ExpectRect(shape->GetRect(), RectF(0.0f, 0.0f, 10.0f, 20.0f));
}

// Even with a stroke-width of 5, a missing stroke leaves the width at 0, and the fill #0000ff
// becomes the stroke colour 0xFF0000.
TEST(AnnotationShape, WithoutStrokeTheFillColourStrokes)
{
    CComPtr<CoAnnotationShape> shape =
        Shape("<rect x=\"0\" y=\"0\" width=\"10\" height=\"20\" fill=\"#0000ff\" stroke-width=\"5\"/>");
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->GetStrokeWidth(), 0);
    CColorProp stroke(PROP_COLOR, 0);
    ASSERT_EQ(shape->GetProperty(&stroke), S_OK);
    EXPECT_EQ(stroke.m_value, 0xFF0000u);
}

struct DuplicateCase
{
    std::vector<PointF> points;
    std::vector<PointF> expected;
};

class RemoveDuplicates : public testing::TestWithParam<DuplicateCase>
{};

// Each row gives the full list expected after removal. A trailing point equal to the first is
// dropped, as in a,b,c,a becoming a,b,c, and a point 0.00005 away from a counts as a repeat.
TEST_P(RemoveDuplicates, DropsRepeatsAndTheClosingPoint)
{
    CMyPolygon polygon;
    for (const PointF& p : GetParam().points)
        polygon.m_points.Add(p);
    polygon.RemoveDuplicates();
    ASSERT_EQ(polygon.m_points.GetCount(), GetParam().expected.size());
    for (size_t i = 0; i < GetParam().expected.size(); ++i)
        ExpectPoint(polygon.m_points[static_cast<UINT>(i)], GetParam().expected[i].X, GetParam().expected[i].Y);
}

// These are defined before the instantiation that copies them, so within this file they are
// already set when its table is built.
const PointF a(1.0f, 1.0f);
const PointF b(5.0f, 1.0f);
const PointF c(5.0f, 5.0f);

INSTANTIATE_TEST_SUITE_P(Cases, RemoveDuplicates,
                         testing::Values(DuplicateCase{{a, a, a, b}, {a, a, b}}, DuplicateCase{{a, a, a}, {a}},
                                         DuplicateCase{{}, {}}, DuplicateCase{{a}, {a}},
                                         DuplicateCase{{a, b, c, a}, {a, b, c}},
                                         DuplicateCase{{a, PointF(1.00005f, 1.0f), b}, {a, b}}));

// The start cap is not answered. The shape kind reads 0 for the ellipse and cannot be written. The
// fill 0x123456 is saved as #563412, because the low byte holds red.
TEST(AnnotationShape, PropertiesOfTheShape)
{
    CComPtr<CoAnnotationShape> shape = Shape(kUnfilledEllipse);
    ASSERT_TRUE(shape);
    CLineCapProp cap(PROP_START_CAP, LineCapFlat);
    EXPECT_EQ(shape->GetProperty(&cap), E_NOTIMPL);
    CLongProp kind(PROP_SHAPE_KIND, -1);
    ASSERT_EQ(shape->GetProperty(&kind), S_OK);
    EXPECT_EQ(kind.m_value, 0);
    EXPECT_EQ(shape->PutProperty(CLongProp(PROP_SHAPE_KIND, 1)), E_NOTIMPL);
    ASSERT_EQ(shape->PutProperty(CColorProp(PROP_FILL_COLOR, 0x123456u)), S_OK);
    ASSERT_EQ(shape->PutProperty(CColorProp(PROP_PICTURE_FILL_IF_COLOR, 0x123456u)), S_OK);
    ASSERT_EQ(shape->PutProperty(CBoolProp(PROP_PICTURE_FILL_APPLY, true)), S_OK);
    // Writing commits the hatch into the picture-fill flag.
    const std::string xml = SaveText(shape, XSAVE_CURRENT);
    EXPECT_EQ(AttributeOf(xml, "PicFill"), "1");
    EXPECT_EQ(AttributeOf(xml, "fill"), "#563412");
}

// A 100 square with a stroke 10 wide is inset by 5 on every side. The four inner corners therefore
// lie at 5 and 95 on each axis.
TEST(AnnotationShape, InnerPolygonIsInsetByHalfTheStroke)
{
    CComPtr<CoAnnotationShape> shape =
        Shape("<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#00ff00\" stroke=\"#000000\" "
              "stroke-width=\"10\"/>");
    ASSERT_TRUE(shape);
    CAtlArray<PointF> inner;
    shape->CalculateInnerPolygon(0, inner);
    ASSERT_EQ(inner.GetCount(), 4u);
    for (UINT i = 0; i < inner.GetCount(); ++i) {
        EXPECT_TRUE(inner[i].X == 5.0f || inner[i].X == 95.0f) << inner[i].X;
        EXPECT_TRUE(inner[i].Y == 5.0f || inner[i].Y == 95.0f) << inner[i].Y;
    }
}

} // namespace
