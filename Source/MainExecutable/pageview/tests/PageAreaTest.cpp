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

TEST(PageAreaTest, APointOnTheAreaStaysWhereItIs)
{
    const tagVIEWAREA area{10.0, 20.0, 100.0, 50.0};
    double x = 10.0;
    double y = 20.0;
    const tagVIEWSHIFT shift = CPageArea::Constrain(x, y, area);
    EXPECT_FALSE(shift.outside);
    EXPECT_DOUBLE_EQ(x, 10.0);
    EXPECT_DOUBLE_EQ(y, 20.0);
}

TEST(PageAreaTest, PointsOffTheAreaComeBackToItsEdgesWithTheMoveReported)
{
    const tagVIEWAREA area{10.0, 20.0, 100.0, 50.0};
    // Left of and above the area.
    double x = 4.0;
    double y = 5.0;
    tagVIEWSHIFT shift = CPageArea::Constrain(x, y, area);
    EXPECT_TRUE(shift.outside);
    EXPECT_DOUBLE_EQ(x, 10.0);
    EXPECT_DOUBLE_EQ(y, 20.0);
    EXPECT_DOUBLE_EQ(shift.dx, 6.0);
    EXPECT_DOUBLE_EQ(shift.dy, 15.0);
    // Right of and below it: back to the far edges.
    x = 130.0;
    y = 90.0;
    shift = CPageArea::Constrain(x, y, area);
    EXPECT_DOUBLE_EQ(x, 110.0);
    EXPECT_DOUBLE_EQ(y, 70.0);
    EXPECT_DOUBLE_EQ(shift.dx, -20.0);
    EXPECT_DOUBLE_EQ(shift.dy, -20.0);
}

TEST(PageAreaTest, TheFarEdgesAreOffTheAreaButAPointOnThemIsNotMoved)
{
    // The right and bottom edges do not belong to the area; a point lying
    // exactly on them counts as off it and yet needs no move.
    const tagVIEWAREA area{0.0, 0.0, 100.0, 50.0};
    double x = 100.0;
    double y = 50.0;
    const tagVIEWSHIFT shift = CPageArea::Constrain(x, y, area);
    EXPECT_TRUE(shift.outside);
    EXPECT_DOUBLE_EQ(shift.dx, 0.0);
    EXPECT_DOUBLE_EQ(shift.dy, 0.0);
    EXPECT_DOUBLE_EQ(x, 100.0);
    EXPECT_DOUBLE_EQ(y, 50.0);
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
