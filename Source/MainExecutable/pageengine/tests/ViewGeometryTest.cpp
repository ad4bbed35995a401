// The arithmetic between view points and page units: the integer forms'
// truncation, the float forms' exact inverses, int's ends, and the zoom of
// no page.
#include "pageengine/ViewGeometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Tests CViewGeometry, built from a zoom and a page origin, which turns view points into page
// units and back. The integer forms truncate toward zero and the float forms invert each other
// exactly. Results far off are held to int's range, and a geometry made from no page uses zoom 1
// and origin 0. Text prints a point as x,y and a size as WxH, so each case compares one string.
std::string Text(CPoint p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

std::string Text(CSize s)
{
    return std::to_string(s.cx) + "x" + std::to_string(s.cy);
}

TEST(ViewGeometryTest, IntegerConversionsTruncateTowardsZero)
{
    struct Case
    {
        float zoom;
        int left, top;
        const char* operation;
        float x, y;
        std::string expected;
    };
    // The point cases fit dividing by the zoom and truncating before the origin is added: 21 / 2 =
    // 10.5, kept as 10, plus 100 gives 110. Going back to the view, 110.7 less 100 is 10.7, kept
    // as 10, doubled to 20.
    const Case cases[] = {
        {1.0f, 0, 0, "toPage", -0.5f, -0.5f, "0,0"},
        // Truncation, not flooring: -0.5 lands on the origin, not before it.
        {1.0f, 100, 50, "toPage", -0.5f, -0.5f, "100,50"},
        {2.0f, 100, 50, "toView", 110.7f, 60.2f, "20,20"},
        {2.0f, 100, 50, "toPage", 21.0f, 21.0f, "110,60"},
        // There and back lands one unit away.
        {2.0f, 100, 50, "toPage", 20.0f, 20.0f, "110,60"},
        {2.0f, 100, 50, "toView", 99.5f, 49.5f, "0,0"},
        {1.0f, 0, 0, "toView", 12.9f, -3.9f, "12,-3"},
        {2.0f, 100, 50, "sizeToPage", 21.0f, 5.0f, "10x2"},
        {2.0f, 100, 50, "sizeToView", 10.6f, 3.3f, "21x6"},
        {0.5f, 0, 0, "sizeToPage", 3.0f, 1.0f, "6x2"},
    };
    // Sizes only scale and truncate: 10.6 times 2 is 21.2, giving 21, and at zoom 0.5 a width of 3
    // becomes 6.
    for (const Case& c : cases) {
        const CViewGeometry geometry(c.zoom, static_cast<float>(c.left), static_cast<float>(c.top));
        std::string got;
        const std::string op = c.operation;
        if (op == "toPage")
            got = Text(geometry.ConvertDevicePtToDocumentCoordinates(c.x, c.y));
        else if (op == "toView")
            got = Text(geometry.ConvertDocumentCoordinatesToDevicePt(c.x, c.y));
        else if (op == "sizeToPage")
            got = Text(geometry.ConvertDeviceSizeToDocumentCoordinates(c.x, c.y));
        else
            got = Text(geometry.ConvertDocumentCoordinatesToDeviceSize(c.x, c.y));
        EXPECT_EQ(got, c.expected) << op << " " << c.x << "," << c.y << " at zoom " << c.zoom;
    }
    const CViewGeometry geometry(2.0f, 100.0f, 50.0f);
    // Document point 110,61 is offset to 10,11 and doubled to 20,22.
    EXPECT_EQ(Text(geometry.convertFromDocumentToWindowCoordinates(CPoint(110, 61))), "20,22");
    // PointForPage truncates doubles the same way, with no zoom or origin.
    EXPECT_EQ(Text(CViewGeometry::PointForPage(12.9, -3.9)), "12,-3");
}

TEST(ViewGeometryTest, FloatConversionsAreExactInverses)
{
    const CViewGeometry geometry(2.0f, 100.0f, 50.0f);
    const PointF page = geometry.ConvertFromWindowToDocumentCoordinates(PointF(21.0f, 21.0f));
    // 21 / 2 + 100 = 110.5 and 21 / 2 + 50 = 60.5; unlike the integer form, the half is kept.
    EXPECT_FLOAT_EQ(page.X, 110.5f);
    EXPECT_FLOAT_EQ(page.Y, 60.5f);
    const PointF back = geometry.ConvertFromDocumentToWindowCoordinates(page);
    EXPECT_FLOAT_EQ(back.X, 21.0f);
    EXPECT_FLOAT_EQ(back.Y, 21.0f);
}

TEST(ViewGeometryTest, FarOffPointsStopAtIntsEnds)
{
    const CViewGeometry geometry(0.001f, 100.0f, 50.0f);
    // At zoom 0.001, 3e9 scales to 3e12, far past int's range.
    const CPoint far = geometry.ConvertDevicePtToDocumentCoordinates(3.0e9f, -3.0e9f);
    // The scaled point stops at int's ends before the origin is added.
    EXPECT_EQ(far.x, INT_MAX);
    EXPECT_EQ(far.y, INT_MIN + 50);
    // PointForPage clamps 1e12 and -1e12 to int's two ends.
    EXPECT_EQ(Text(CViewGeometry::PointForPage(1.0e12, -1.0e12)), std::to_string(INT_MAX) + "," + std::to_string(INT_MIN));
}

TEST(ViewGeometryTest, WithoutAPageTheZoomIsOneAndTheOriginZero)
{
    const CViewGeometry geometry = CViewGeometry::Of(nullptr, nullptr);
    // With zoom 1 and origin 0, only the truncation is left: 12.5 becomes 12.
    EXPECT_EQ(Text(geometry.ConvertDevicePtToDocumentCoordinates(12.5f, 7.0f)), "12,7");
    EXPECT_EQ(Text(geometry.ConvertDocumentCoordinatesToDeviceSize(10.0f, 4.0f)), "10x4");
}

} // namespace
