// The frame of a page object on its own: the maps between page and object
// coordinates, the mirrored rectangles and the transform text of the files.
#include "annotations/AnnotationFrame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Points count as equal within 0.001 in each coordinate, which absorbs the float error of the
// turns.
bool Near(PointF a, PointF b)
{
    return std::fabs(a.X - b.X) < 1e-3f && std::fabs(a.Y - b.Y) < 1e-3f;
}

struct TurnCase
{
    const char* name;
    float rotation;
    PointF point;
    PointF onPage;
};

// Each case maps a point from object to page coordinates, checks it, and maps it back to the
// start. A positive angle turns clockwise on a y-down page: for a quarter turn, (100, 20) is (50,
// 0) from the centre, which turns to (0, 50) and lands at (50, 70). At -90 the same offset goes to
// (0, -50), giving (50, -30).
TEST(AnnotationFrame, TurnsPointsAboutTheCentreAndBack)
{
    // The rectangle (0, 0, 100, 40) has its centre at (50, 20).
    const TurnCase cases[] = {
        {"unturned", 0.0f, PointF(10, 10), PointF(10, 10)},
        {"below the threshold", 0.00005f, PointF(10, 10), PointF(10, 10)},
        {"a quarter", 90.0f, PointF(100, 20), PointF(50, 70)},
        {"a half", 180.0f, PointF(0, 0), PointF(100, 40)},
        {"back a quarter", -90.0f, PointF(100, 20), PointF(50, -30)},
    };
    for (const TurnCase& c : cases) {
        const CAnnotationFrame frame(RectF(0, 0, 100, 40), c.rotation, false, false);
        PointF p = c.point;
        frame.Transform2DCoordinate(p);
        EXPECT_TRUE(Near(p, c.onPage)) << c.name << ": " << p.X << "," << p.Y;
        frame.Untransform2DCoordinate(p);
        EXPECT_TRUE(Near(p, c.point)) << c.name;
    }
}

// TransformAroundPoint uses the given pivot instead of the frame's centre, so (10, 0) turned a
// quarter about the origin lands on (0, 10).
TEST(AnnotationFrame, TurnsAboutAnotherCentreWhenAsked)
{
    const CAnnotationFrame frame(RectF(0, 0, 100, 40), 90.0f, false, false);
    PointF p(10, 0);
    frame.TransformAroundPoint(p, PointF(0, 0));
    EXPECT_TRUE(Near(p, PointF(0, 10)));
    frame.UntransformAroundPoint(p, PointF(0, 0));
    EXPECT_TRUE(Near(p, PointF(10, 0)));
}

// A 100 by 40 rectangle turned a quarter about (50, 20) becomes 40 wide and 100 tall around the
// same centre, so x runs from 30 to 70 and y from -30 to 70. A null rectangle is accepted.
TEST(AnnotationFrame, TheIntegerBoxOfATurnedRectangle)
{
    const CAnnotationFrame frame(RectF(0, 0, 100, 40), 90.0f, false, false);
    CRect rect(0, 0, 100, 40);
    frame.Transform2dRectangle(&rect);
    EXPECT_EQ(rect, CRect(30, -30, 70, 70));
    frame.Transform2dRectangle(nullptr);
}

struct MirrorCase
{
    bool leftRight;
    bool topBottom;
    PointF point;
    PointF mirrored;
    CRect rect;
    CRect mirroredRect;
};

// Mirroring reflects about the frame's centre lines x = 50 and y = 20, so x 10 becomes 90 and y 5
// becomes 35. A rectangle's edges swap, so (0, 0, 10, 10) flipped left to right becomes (90, 0,
// 100, 10).
TEST(AnnotationFrame, MirrorsAboutTheCentreLines)
{
    const MirrorCase cases[] = {
        {false, false, PointF(10, 5), PointF(10, 5), CRect(0, 0, 10, 10), CRect(0, 0, 10, 10)},
        {true, false, PointF(10, 5), PointF(90, 5), CRect(0, 0, 10, 10), CRect(90, 0, 100, 10)},
        {false, true, PointF(10, 5), PointF(10, 35), CRect(0, 0, 10, 10), CRect(0, 30, 10, 40)},
        {true, true, PointF(10, 5), PointF(90, 35), CRect(0, 0, 10, 10), CRect(90, 30, 100, 40)},
    };
    for (const MirrorCase& c : cases) {
        const CAnnotationFrame frame(RectF(0, 0, 100, 40), 0.0f, c.leftRight, c.topBottom);
        PointF p = c.point;
        frame.MirrorPointIfNeeded(p);
        EXPECT_TRUE(Near(p, c.mirrored)) << c.leftRight << c.topBottom;
        CRect rect = c.rect;
        frame.MirrorRectangleIfNeeded(rect);
        EXPECT_EQ(rect, c.mirroredRect) << c.leftRight << c.topBottom;
    }
}

struct TransformTextCase
{
    float rotation;
    bool leftRight;
    bool topBottom;
    const char* text;
};

// The frame (10, 20, 100, 50) has its centre at (60, 45). The angle and centre are written with
// two decimals. Each flip adds a scale of -1 on its axis and a whole-number translate of minus
// twice the centre on that axis, here -120 and -90. With no flip, neither scale nor translate
// appears.
TEST(AnnotationFrame, TransformTextOfTheFiles)
{
    const TransformTextCase cases[] = {
        {0.0f, false, false, "rotate(0.00,60.00,45.00)"},
        {0.0f, true, false, "rotate(0.00,60.00,45.00)scale(-1,1)translate(-120,0)"},
        {30.0f, true, true, "rotate(30.00,60.00,45.00)scale(-1,-1)translate(-120,-90)"},
        {-7.25f, false, true, "rotate(-7.25,60.00,45.00)scale(1,-1)translate(0,-90)"},
    };
    for (const TransformTextCase& c : cases) {
        const CAnnotationFrame frame(RectF(10, 20, 100, 50), c.rotation, c.leftRight, c.topBottom);
        EXPECT_STREQ(frame.FormatTransform(), c.text);
    }
    // An infinite centre read from a file saturates instead of overflowing.
    const CAnnotationFrame huge(RectF(INFINITY, 0, 1, 1), 0.0f, true, false);
    // Only the x term is checked, since only the left-right flip is set.
    EXPECT_NE(std::string(huge.FormatTransform()).find("translate(-2147483648,0)"), std::string::npos);
}

// Angles that are whole quarter turns give 0 here. At 45 degrees, where the tangent is 1, the side
// comes back unchanged with either flag.
TEST(AnnotationFrame, SideUsingTangent)
{
    EXPECT_EQ(CAnnotationFrame(RectF(), 90.0f, false, false).GetSideUsingTangent(false, 5.0f), 0.0f);
    EXPECT_EQ(CAnnotationFrame(RectF(), 270.0f, false, false).GetSideUsingTangent(true, 5.0f), 0.0f);
    EXPECT_EQ(CAnnotationFrame(RectF(), 0.0f, false, false).GetSideUsingTangent(true, 5.0f), 0.0f);
    EXPECT_NEAR(CAnnotationFrame(RectF(), 45.0f, false, false).GetSideUsingTangent(false, 5.0f), 5.0f, 1e-4f);
    EXPECT_NEAR(CAnnotationFrame(RectF(), 45.0f, false, false).GetSideUsingTangent(true, 4.0f), 4.0f, 1e-4f);
}

} // namespace
