/*
 * Checks CWhittlePointFilter on small hand-built paths and point arrays. The cases cover which
 * points a thinning keeps, how runs split at moves and closes, and which thresholds and path
 * shapes are refused. Helpers build paths of one move followed by lines and copy points between
 * containers. Each case is traced to a known count of kept points.
 */
#include "annotations/WhittlePointFilter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <list>
#include <vector>

namespace {

// A path of 'M' and then 'L' commands, returned by reference to a slot that
// lives as long as the test.
const CGraphicsPathCommandArray& Path(std::initializer_list<PointF> points)
{
    // A list, unlike a vector, never moves its elements when it grows, so references returned by
    // earlier calls stay valid.
    static std::list<CGraphicsPathCommandArray> paths;
    CGraphicsPathCommandArray& path = paths.emplace_back();
    for (const PointF& p : points)
        path.Add(CGraphicsPathCommand(path.IsEmpty() ? 'M' : 'L', p.X, p.Y));
    return path;
}

void Append(CGraphicsPathCommandArray& path, const CGraphicsPathCommandArray& more)
{
    for (UINT i = 0; i < more.GetCount(); ++i)
        path.Add(more[i]);
}

std::vector<PointF> Points(const CGraphicsPathCommandArray& path)
{
    std::vector<PointF> points;
    for (UINT i = 0; i < path.GetCount(); ++i) {
        PointF p;
        // Commands whose GetPoint fails are left out.
        if (SUCCEEDED(path[i].GetPoint(p)))
            points.push_back(p);
    }
    return points;
}

void ToArray(const std::vector<PointF>& points, CAtlArray<PointF>& out)
{
    out.RemoveAll();
    for (const PointF& p : points)
        out.Add(p);
}

constexpr float kCos = CWhittlePointFilter::DEFAULT_COS_THETA_THRESHOLD;
constexpr float kFraction = CWhittlePointFilter::DEFAULT_SIZE_PERCENTAGE_THRESHOLD;

} // namespace

TEST(WhittlePointFilter, Constants)
{
    // Pins the default cosine to its exact bits, so no rounding change in how the constant is
    // written can shift which points are kept.
    EXPECT_EQ(std::bit_cast<uint32_t>(kCos), 0xBF7D3AA3u);
    EXPECT_EQ(kFraction, 1.0f / 32);
}

TEST(WhittlePointFilter, StraightRunKeepsItsEnds)
{
    CWhittlePointFilter filter;
    CGraphicsPathCommandArray out;
    // Collinear unit steps all continue the first segment, so only the move and the last point
    // survive.
    ASSERT_EQ(filter.FilterPath(Path({{0, 0}, {1, 0}, {2, 0}, {3, 0}}), out, SizeF(), kCos, kFraction), S_OK);
    ASSERT_EQ(out.GetCount(), 2u);
    EXPECT_TRUE(out[0].Equals(CGraphicsPathCommand('M', 0, 0)));
    EXPECT_TRUE(out[1].Equals(CGraphicsPathCommand('L', 3, 0)));
}

TEST(WhittlePointFilter, CornerIsKept)
{
    CWhittlePointFilter filter;
    CGraphicsPathCommandArray out;
    // The right-angle turn breaks the run, so the corner point is kept.
    ASSERT_EQ(filter.FilterPath(Path({{0, 0}, {10, 0}, {10, 10}}), out, SizeF(), kCos, kFraction), S_OK);
    ASSERT_EQ(out.GetCount(), 3u);
    EXPECT_TRUE(out[1].Equals(CGraphicsPathCommand('L', 10, 0)));
    EXPECT_TRUE(out[2].Equals(CGraphicsPathCommand('L', 10, 10)));
}

TEST(WhittlePointFilter, ArcKeepsEveryFifthPoint)
{
    // Unit steps whose heading turns 2 degrees at every point: each new
    // segment is compared with the first one after the last kept point.
    std::vector<PointF> points{PointF(0, 0)};
    double heading = 0.0;
    for (int i = 0; i < 40; ++i) {
        const PointF& last = points.back();
        points.emplace_back(static_cast<float>(last.X + std::cos(heading)),
                            static_cast<float>(last.Y + std::sin(heading)));
        heading += 2.0 * 3.14159265358979 / 180.0;
    }
    CWhittlePointFilter filter;
    CAtlArray<PointF> in, out;
    ToArray(points, in);
    // A size of 320 gives an offset tolerance of 320/32 = 10 each way, more than five unit steps
    // cover. Only the growing turn against the first segment decides where a run ends, and the
    // test expects a cut every fifth point, keeping 9 of 41.
    ASSERT_EQ(filter.FilterPoints(in, out, SizeF(320, 320), kCos, kFraction), S_OK);
    ASSERT_EQ(out.GetCount(), 9u);
    for (UINT k = 0; k < out.GetCount(); ++k)
        EXPECT_TRUE(nearf(out[k], points[k * 5])) << k;
}

TEST(WhittlePointFilter, LongStraightLineWithWideSpacingKeepsOnlyEnds)
{
    CWhittlePointFilter filter;
    std::vector<PointF> points;
    for (int i = 0; i <= 50; ++i)
        points.emplace_back(i * 100.0f, i * 50.0f);
    CAtlArray<PointF> in, out;
    ToArray(points, in);
    // A fraction of 0 makes the offset tolerance zero, so nothing merges through it. The points
    // lie exactly on one line, each step being (100, 50), so the straight-on test alone merges
    // them.
    ASSERT_EQ(filter.FilterPoints(in, out, SizeF(1, 1), kCos, 0.0f), S_OK);
    ASSERT_EQ(out.GetCount(), 2u);
    EXPECT_TRUE(nearf(out[1], points.back()));
}

TEST(WhittlePointFilter, RepeatedPointsAreDropped)
{
    CWhittlePointFilter filter;
    CGraphicsPathCommandArray out;
    // The repeated (0,0) and (5,5) add nothing, and the return to (0,0) reverses direction, so the
    // output is the move, (5,5) and (0,0).
    ASSERT_EQ(filter.FilterPath(Path({{0, 0}, {0, 0}, {5, 5}, {5, 5}, {0, 0}}), out, SizeF(100, 100), kCos, kFraction),
              S_OK);
    const std::vector<PointF> kept = Points(out);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_TRUE(nearf(kept[1], PointF(5, 5)));
    EXPECT_TRUE(nearf(kept[2], PointF(0, 0)));

    // A run that comes back to its last kept point does not repeat it.
    ASSERT_EQ(filter.FilterPath(Path({{0, 0}, {0, 0}}), out, SizeF(100, 100), kCos, kFraction), S_OK);
    EXPECT_EQ(out.GetCount(), 1u);
}

TEST(WhittlePointFilter, ThresholdsAreChecked)
{
    struct Case
    {
        float cos, fraction;
        HRESULT hr;
    };
    // Bounds are inclusive: -1 and fractions 0 and 1 pass, while -0.5, -1.5, fractions outside
    // 0..1 and NaN are refused.
    const Case cases[] = {
        {-0.5f, kFraction, E_INVALIDARG},
        {-1.5f, kFraction, E_INVALIDARG},
        {-1.0f, kFraction, S_OK},
        {-0.707107f, kFraction, S_OK},
        {kCos, -0.1f, E_INVALIDARG},
        {kCos, 1.5f, E_INVALIDARG},
        {kCos, 1.0f, S_OK},
        {kCos, 0.0f, S_OK},
        {NAN, kFraction, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        CWhittlePointFilter filter;
        CGraphicsPathCommandArray out;
        // A command placed in the output beforehand must be gone after a refused call, so the
        // output is cleared even on failure.
        out.Add(CGraphicsPathCommand('M', 1, 1));
        EXPECT_EQ(filter.FilterPath(Path({{0, 0}, {1, 0}}), out, SizeF(), c.cos, c.fraction), c.hr)
            << c.cos << " " << c.fraction;
        if (FAILED(c.hr)) {
            EXPECT_TRUE(out.IsEmpty());
        }
    }
}

TEST(WhittlePointFilter, PathShapeIsChecked)
{
    CWhittlePointFilter filter;
    CGraphicsPathCommandArray out;
    const CGraphicsPathCommandArray empty;
    EXPECT_EQ(filter.FilterPath(empty, out, SizeF(), kCos, kFraction), S_OK);
    EXPECT_TRUE(out.IsEmpty());
    CGraphicsPathCommandArray startsWithLine;
    startsWithLine.Add(CGraphicsPathCommand('L', 0, 0));
    startsWithLine.Add(CGraphicsPathCommand('L', 1, 1));
    EXPECT_EQ(filter.FilterPath(startsWithLine, out, SizeF(), kCos, kFraction), E_INVALIDARG);
    CAtlArray<PointF> noPoints, points;
    points.Add(PointF(1, 1));
    // A bad threshold is refused even with no points, and the output passed in is emptied.
    EXPECT_EQ(filter.FilterPoints(noPoints, points, SizeF(), -0.5f, kFraction), E_INVALIDARG);
    EXPECT_TRUE(points.IsEmpty());
}

TEST(WhittlePointFilter, EachMoveStartsARun)
{
    CWhittlePointFilter filter;
    CGraphicsPathCommandArray in;
    Append(in, Path({{0, 0}, {1, 0}, {2, 0}}));
    Append(in, Path({{0, 10}, {1, 10}, {2, 10}}));
    CGraphicsPathCommandArray out;
    ASSERT_EQ(filter.FilterPath(in, out, SizeF(), kCos, kFraction), S_OK);
    // Each move ends the straight run before it, leaving a move and an end for each run.
    ASSERT_EQ(out.GetCount(), 4u);
    EXPECT_EQ(out[2].GetCommand(), 'M');
    EXPECT_TRUE(out[3].Equals(CGraphicsPathCommand('L', 2, 10)));
}

TEST(WhittlePointFilter, CloseEndsARunAndFilteringGoesOn)
{
    CWhittlePointFilter filter;
    CGraphicsPathCommandArray in;
    Append(in, Path({{0, 0}, {1, 0}, {2, 0}}));
    in.Add(CGraphicsPathCommand());
    Append(in, Path({{0, 10}, {1, 10}, {2, 10}}));
    CGraphicsPathCommandArray out;
    ASSERT_EQ(filter.FilterPath(in, out, SizeF(), kCos, kFraction), S_OK);
    ASSERT_EQ(out.GetCount(), 5u);
    // The close is copied through in place once its run is finished, and the next move starts a
    // fresh run.
    EXPECT_EQ(out[2].GetCommand(), 'Z');
    EXPECT_TRUE(out[4].Equals(CGraphicsPathCommand('L', 2, 10)));
}
