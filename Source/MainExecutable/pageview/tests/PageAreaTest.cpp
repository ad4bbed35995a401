// The arithmetic of the page's area in a page view, without a window.
#include "pageview/PageArea.h"

#include <gtest/gtest.h>

TEST(PageAreaTest, TheDrawingAreaIsThePageClippedToTheVisibleArea)
{
    const tagVIEWAREA visible{0.0, 0.0, 1000.0, 600.0};
    // A page narrower than the view, centred: its own left edge and width.
    const tagVIEWAREA centred = CPageArea::DrawingArea(visible, 100.0, 800.0);
    EXPECT_DOUBLE_EQ(centred.x, 100.0);
    EXPECT_DOUBLE_EQ(centred.width, 800.0);
    EXPECT_DOUBLE_EQ(centred.y, 0.0);
    EXPECT_DOUBLE_EQ(centred.height, 600.0);
    // A page scrolled past the left edge and wider than the view: the
    // visible area.
    const tagVIEWAREA wide = CPageArea::DrawingArea(visible, -300.0, 1600.0);
    EXPECT_DOUBLE_EQ(wide.x, 0.0);
    EXPECT_DOUBLE_EQ(wide.width, 1000.0);
}

// A point constrained to an area: where it ends and the move reported.
struct tagCONSTRAIN_CASE
{
    const char* name;
    tagVIEWAREA area;
    double x;
    double y;
    bool outside;
    double endX;
    double endY;
    double dx;
    double dy;
};

TEST(PageAreaTest, PointsOffTheAreaComeBackToItsEdgesWithTheMoveReported)
{
    const tagCONSTRAIN_CASE cases[] = {
        {"on the area: it stays where it is", {10.0, 20.0, 100.0, 50.0}, 10.0, 20.0, false, 10.0, 20.0, 0.0, 0.0},
        {"left of and above the area", {10.0, 20.0, 100.0, 50.0}, 4.0, 5.0, true, 10.0, 20.0, 6.0, 15.0},
        {"right and below: to the far edges", {10.0, 20.0, 100.0, 50.0}, 130.0, 90.0, true, 110.0, 70.0, -20.0, -20.0},
        // The right and bottom edges do not belong to the area; a point
        // lying exactly on them counts as off it and yet needs no move.
        {"on the far edges", {0.0, 0.0, 100.0, 50.0}, 100.0, 50.0, true, 100.0, 50.0, 0.0, 0.0},
    };
    for (const tagCONSTRAIN_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        double x = c.x;
        double y = c.y;
        const tagVIEWSHIFT shift = CPageArea::Constrain(x, y, c.area);
        EXPECT_EQ(shift.outside, c.outside);
        EXPECT_DOUBLE_EQ(x, c.endX);
        EXPECT_DOUBLE_EQ(y, c.endY);
        EXPECT_DOUBLE_EQ(shift.dx, c.dx);
        EXPECT_DOUBLE_EQ(shift.dy, c.dy);
    }
}

TEST(PageAreaTest, SideBySideOnlyFarOffPointsArePulledBack)
{
    const tagVIEWAREA area = CPageArea::DualConstraintArea();
    double x = -500.0;
    double y = 3000.0;
    EXPECT_FALSE(CPageArea::Constrain(x, y, area).outside);
    x = -20000.0;
    EXPECT_TRUE(CPageArea::Constrain(x, y, area).outside);
    EXPECT_DOUBLE_EQ(x, -10000.0);
}

TEST(PageAreaTest, ScrollStepsAreThreeQuartersOfTheKnobOrATwentiethOfTheTrack)
{
    EXPECT_FLOAT_EQ(CPageArea::DualScrollAmount(eDualScrollStep::PageForward, 0.4f), 0.3f);
    EXPECT_FLOAT_EQ(CPageArea::DualScrollAmount(eDualScrollStep::PageBack, 0.4f), -0.3f);
    EXPECT_FLOAT_EQ(CPageArea::DualScrollAmount(eDualScrollStep::LineForward, 0.4f), 0.05f);
    EXPECT_FLOAT_EQ(CPageArea::DualScrollAmount(eDualScrollStep::LineBack, 0.9f), -0.05f);
    EXPECT_FLOAT_EQ(CPageArea::DualScrollAmount(eDualScrollStep::Knob, 0.4f), 0.0f);
}
