// Where the properties window puts its column: its width against its
// labels, its place beside the tool list, and the stack sliding up to the
// window's top.
#include "dialogs/PanelColumnLayout.h"

#include <gtest/gtest.h>

// The width is the largest of a base and the two label widths. The base is 265, or 330 when wide.
// So {true, 200, 350} gives 350, and {true, 400, 0} gives 400.
TEST(PanelColumnLayoutTest, TheColumnIsAsWideAsItsWidestNeed)
{
    struct Case
    {
        bool wide;
        int text;
        int line;
        int width;
    };
    const Case cases[] = {
        {false, 0, 0, 265}, {true, 0, 0, 330}, {true, 400, 0, 400}, {false, 0, 300, 300}, {true, 200, 350, 350},
    };
    for (const Case& c : cases) {
        CPanelColumnLayout layout;
        layout.SetColumn(c.wide, false, c.text, c.line);
        EXPECT_EQ(layout.ColumnWidth(), c.width);
    }
}

// The column starts at 10, or at 160 beside the tool list. The sample starts 10 past the column's
// right edge: 10 + 330 + 10 = 350, and 160 + 300 + 10 = 470.
TEST(PanelColumnLayoutTest, TheSampleStandsBesideTheColumn)
{
    CPanelColumnLayout objects;
    objects.SetColumn(true, false, 0, 0);
    EXPECT_EQ(objects.ColumnX(), 10);
    EXPECT_EQ(objects.SampleX(), 330 + 20);

    CPanelColumnLayout tools;
    tools.SetColumn(false, true, 0, 300);
    EXPECT_EQ(tools.ColumnX(), 160);
    EXPECT_EQ(tools.SampleX(), 300 + 170);
}

// The stack starts 45 up. Each Push returns the new panel's index and raises the stack by its
// height plus a 10 gap. Bottom(i) is the stack height before push i.
TEST(PanelColumnLayoutTest, PanelsStackUpwardsAGapApart)
{
    CPanelColumnLayout layout;
    EXPECT_EQ(layout.StackHeight(), 45);
    EXPECT_EQ(layout.Push(100), 0);
    EXPECT_EQ(layout.Push(60), 1);
    EXPECT_EQ(layout.Bottom(0), 45);
    EXPECT_EQ(layout.Bottom(1), 45 + 100 + 10);
    EXPECT_EQ(layout.StackHeight(), 45 + 100 + 10 + 60 + 10);
}

// FitTo returns the larger of the window and the stack. A short stack is shifted by the shortfall,
// 400 - 225 = 175; a tall one, 45 + 500 + 10 = 555, is left in place.
TEST(PanelColumnLayoutTest, AShortStackSlidesUpToTheTop)
{
    CPanelColumnLayout layout;
    layout.Push(100);
    layout.Push(60);
    // 225 high: 175 short of a 400 window.
    EXPECT_EQ(layout.FitTo(400), 400);
    EXPECT_EQ(layout.Bottom(0), 45 + 175);
    EXPECT_EQ(layout.Bottom(1), 155 + 175);

    CPanelColumnLayout tall;
    tall.Push(500);
    EXPECT_EQ(tall.FitTo(400), 555);
    EXPECT_EQ(tall.Bottom(0), 45);
}
