/*
 * Unit tests for KXGraphicsPath and KXRegion, read back through Cairo. Elements splits a raw
 * cairo_path_t into typed elements with their points. Extents replays a path into a scratch
 * context to measure its geometric bounds. The path tests cover argument errors, arc geometry and
 * copies. They also check that the point list keeps only the latest figure while the Cairo path
 * gathers every figure. The region test checks bounds, emptiness, hit-testing, copying and
 * unsupported operations.
 */
#include "drawing/KXGraphicsPath.h"
#include "drawing/KXRegion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Element
{
    cairo_path_data_type_t type;
    std::vector<PointF> points;
};

std::vector<Element> Elements(const cairo_path_t* path)
{
    std::vector<Element> result;
    // Each record's header.length counts the header plus its points, so the index steps over a
    // whole element; k starts at 1 to skip the header.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        Element e{d->header.type, {}};
        for (int k = 1; k < d->header.length; ++k)
            e.points.emplace_back(static_cast<float>(d[k].point.x), static_cast<float>(d[k].point.y));
        result.push_back(e);
    }
    return result;
}

// The extent of the path's drawn area, from Cairo.
void Extents(const KXGraphicsPath& path, double& x1, double& y1, double& x2, double& y2)
{
    // The 1x1 surface exists only to get a context; cairo_path_extents measures the path's
    // geometry without any stroke width.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    path.AppendTo(cr);
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

} // namespace

TEST(KXGraphicsPath, PolygonArgumentsAndShortPolygons)
{
    KXGraphicsPath path;
    const PointF one[] = {{1, 1}};
    EXPECT_EQ(path.AddPolygon(nullptr, 3), E_INVALIDARG);
    EXPECT_EQ(path.AddPolygon(one, -1), E_INVALIDARG);
    // A single point is accepted but adds nothing: neither the point list nor the Cairo path
    // grows.
    EXPECT_EQ(path.AddPolygon(one, 1), S_OK);
    EXPECT_EQ(path.GetNumberOfPoints(), 0);
    EXPECT_EQ(path.GetRawPath()->num_data, 0);

    const PointF three[] = {{0, 0}, {10, 0}, {10, 10}};
    EXPECT_EQ(path.AddPolygon(three, 3), S_OK);
    // Three points come back as four because the figure is closed by repeating the first point.
    ASSERT_EQ(path.GetNumberOfPoints(), 4);
    EXPECT_TRUE(path.GetPoints()[3].Equals(three[0]));
    const std::vector<Element> elements = Elements(path.GetRawPath());
    ASSERT_GE(elements.size(), 2u);
    EXPECT_EQ(elements.front().type, CAIRO_PATH_MOVE_TO);
    // The close is second to last because Cairo follows a close with a move-to back to the
    // figure's start.
    EXPECT_EQ(elements[elements.size() - 2].type, CAIRO_PATH_CLOSE_PATH);
}

TEST(KXGraphicsPath, ShapePointsOfEachFigure)
{
    KXGraphicsPath path;
    EXPECT_TRUE(SUCCEEDED(path.AddRectangle(RectF(1, 2, 3, 4))));
    ASSERT_EQ(path.GetNumberOfPoints(), 5);
    // RectF is x, y, width, height: (1, 2, 3, 4) spans (1, 2) to (4, 6), and the outline returns
    // to its start.
    const PointF rectPoints[] = {{1, 2}, {4, 2}, {4, 6}, {1, 6}, {1, 2}};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(path.GetPoints()[i].Equals(rectPoints[i])) << i;

    EXPECT_TRUE(SUCCEEDED(path.AddEllipse(0, 0, 20, 10)));
    // GetPoints holds only the latest figure; a 20 x 10 ellipse reports its top centre (10, 0)
    // twice.
    ASSERT_EQ(path.GetNumberOfPoints(), 2);
    EXPECT_TRUE(path.GetPoints()[0].Equals(PointF(10, 0)));
    EXPECT_TRUE(path.GetPoints()[1].Equals(PointF(10, 0)));

    EXPECT_TRUE(SUCCEEDED(path.AddLine(1, 2, 3, 4)));
    ASSERT_EQ(path.GetNumberOfPoints(), 2);
    EXPECT_TRUE(path.GetPoints()[1].Equals(PointF(3, 4)));

    // The figures accumulate.
    double x1, y1, x2, y2;
    // The Cairo path still holds all three figures, so its extents reach the ellipse's 20 x 10
    // box.
    Extents(path, x1, y1, x2, y2);
    EXPECT_NEAR(x1, 0, 1e-6);
    EXPECT_NEAR(x2, 20, 1e-6);
    EXPECT_NEAR(y2, 10, 1e-6);

    EXPECT_EQ(path.Reset(), S_OK);
    EXPECT_EQ(path.GetNumberOfPoints(), 0);
    EXPECT_EQ(path.GetPoints(), nullptr);
    EXPECT_EQ(path.GetRawPath()->num_data, 0);
}

TEST(KXGraphicsPath, ArcUsesIntegerHalves)
{
    KXGraphicsPath path;
    // Halving 3 as an integer gives centre (1, 1) and radius 1. Angle 0 starts at (2, 1), angle 90
    // ends at (1, 2), and the quarter arc fits the box (1, 1) to (2, 2).
    EXPECT_EQ(path.AddArc(0, 0, 3, 3, 0, 90), S_OK);
    ASSERT_EQ(path.GetNumberOfPoints(), 2);
    EXPECT_NEAR(path.GetPoints()[0].X, 2, 1e-5);
    EXPECT_NEAR(path.GetPoints()[0].Y, 1, 1e-5);
    EXPECT_NEAR(path.GetPoints()[1].X, 1, 1e-5);
    EXPECT_NEAR(path.GetPoints()[1].Y, 2, 1e-5);
    double x1, y1, x2, y2;
    Extents(path, x1, y1, x2, y2);
    EXPECT_NEAR(x1, 1, 1e-3);
    EXPECT_NEAR(y1, 1, 1e-3);
    EXPECT_NEAR(x2, 2, 1e-3);
    EXPECT_NEAR(y2, 2, 1e-3);
}

TEST(KXGraphicsPath, CopiesAreIndependent)
{
    KXGraphicsPath path;
    EXPECT_TRUE(SUCCEEDED(path.AddLine(0.0f, 0.0f, 5.0f, 5.0f)));
    KXGraphicsPath copy(path);
    // Resetting the source leaves the copy's two line points in place.
    EXPECT_TRUE(SUCCEEDED(path.Reset()));
    EXPECT_EQ(copy.GetNumberOfPoints(), 2);
    // Clone returns a new Cairo path that the caller destroys; a line is one move-to and one
    // line-to.
    cairo_path_t* clone = copy.Clone();
    EXPECT_EQ(Elements(clone).size(), 2u);
    cairo_path_destroy(clone);
}

TEST(KXRegion, RectangleAndPath)
{
    KXRegion region(RectF(1, 2, 3, 4));
    RectF bounds;
    EXPECT_EQ(region.GetBounds(&bounds, nullptr), S_OK);
    EXPECT_TRUE(bounds.Equals(RectF(1, 2, 3, 4)));
    // Passing null for both out-pointers is refused.
    EXPECT_EQ(region.GetBounds(nullptr, nullptr), E_INVALIDARG);
    EXPECT_FALSE(region.IsEmpty(nullptr));
    EXPECT_TRUE(SUCCEEDED(region.MakeEmpty()));
    EXPECT_TRUE(region.IsEmpty(nullptr));
    EXPECT_FALSE(region.IsVisible(PointF(0, 0)));
    EXPECT_EQ(region.MakeRegionFromPath(nullptr), E_INVALIDARG);

    KXGraphicsPath square;
    EXPECT_TRUE(SUCCEEDED(square.AddRectangle(RectF(0, 0, 10, 10))));
    KXRegion fromPath(&square);
    EXPECT_EQ(fromPath.MakeEmpty(), S_OK);
    EXPECT_FALSE(fromPath.IsEmpty(nullptr));
    EXPECT_TRUE(fromPath.IsVisible(PointF(5, 5)));
    // A point on the square's right edge counts as inside.
    EXPECT_TRUE(fromPath.IsVisible(PointF(10, 5)));
    EXPECT_FALSE(fromPath.IsVisible(PointF(12, 5)));
    KXRegion copy(fromPath);
    EXPECT_TRUE(copy.IsVisible(PointF(5, 5)));
    EXPECT_EQ(copy.Complement(&square), E_NOTIMPL);
    EXPECT_EQ(copy.Complement(nullptr), E_INVALIDARG);
}
