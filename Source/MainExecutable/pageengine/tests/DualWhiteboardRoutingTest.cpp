#include "DualWhiteboardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct RoutedPair : CDualWhiteboardFixture
{
    RoutedPair()
    {
        InitializeTwo();
        board->OnViewWindowResize(1000, 700);
        log.clear();
    }
    ~RoutedPair()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(surface);
    KXGraphicsContext ctx{cr};
};

TEST(DualWhiteboardRoutingTest, PressOnTheOtherPageMakesItActiveAndRepaintsAtButtonUp)
{
    RoutedPair f;
    CURSORACTION action = 1;
    (void)f.board->OnLButtonDown(0, f.ctx, 0, tagPOINT{100, 100}, action);
    EXPECT_EQ(f.board->GetActivePage(), 1);
    EXPECT_EQ(f.board->CurrentActivePage(), f.Page(1));
    EXPECT_EQ(action, 0);
    EXPECT_TRUE(f.Logged("DualViewChangedActivePage page1.svg"));
    (void)f.board->OnLButtonUp(0, f.ctx, 0, tagPOINT{100, 100});
    EXPECT_TRUE(f.Logged("Refresh 0,0,1000,700"));
}

TEST(DualWhiteboardRoutingTest, DragStartOnTheOtherPageIsRefused)
{
    RoutedPair f;
    EXPECT_FALSE(f.board->WantDragStart(tagPOINT{100, 100}));
    EXPECT_EQ(f.board->GetActivePage(), 1);
}

TEST(DualWhiteboardRoutingTest, PointCallsWithoutSwitchLeaveTheActivePage)
{
    RoutedPair f;
    (void)f.board->SetCursor(tagPOINT{100, 100});
    EXPECT_EQ(f.board->GetActivePage(), 0);
    // A stroke leaving its page stays on it, in its own units.
    (void)f.board->OnMouseMove(0, f.ctx, 0, tagPOINT{100, 100}, 0);
    EXPECT_EQ(f.board->GetActivePage(), 0);
    const tagPOINT beyond = f.board->TranslateFromScreenToActivePage(tagPOINT{100, 100});
    EXPECT_LT(beyond.x, 0);
    // A point outside both pages goes to the active page; nothing switches.
    (void)f.board->OnDoubleClick(tagPOINT{995, 350});
    EXPECT_EQ(f.board->GetActivePage(), 0);
}

TEST(DualWhiteboardRoutingTest, ConstantAnswers)
{
    RoutedPair f;
    EXPECT_FALSE(f.board->IsCurrentlyTextEditing());
    EXPECT_FALSE(f.board->CanCopyAsText());
    EXPECT_FLOAT_EQ(f.board->GetRawZoom(), 1.0f);
}

} // namespace
