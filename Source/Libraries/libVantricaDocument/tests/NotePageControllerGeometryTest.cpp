// The page controller's height and shade: changed through the model, one
// redraw per real change.
#include "libVantricaDocument/NotePageController.h"

#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh recording services object, a page model and a controller. Members
// initialise in declaration order, so the services object exists before the model and the
// controller take its address.
class NotePageControllerGeometryTest : public ::testing::Test
{
protected:
    CRecordingDocumentServices services;
    CNotePageModel model{&services, u"page0.svg", u"Page 1"};
    CNotePageController controller{&services, &model};
};

TEST_F(NotePageControllerGeometryTest, AChangedHeightIsStoredAndRedrawn)
{
    // The page starts 600 high, so the 1400 below is a real change.
    ASSERT_EQ(model.GetPageHeight(), 600);
    controller.SetPageHeight(1400);
    EXPECT_EQ(model.GetPageHeight(), 1400);
    // A real change logs exactly two entries, in this order: the page redraw, then one thumbnail
    // notice naming the page's file.
    EXPECT_EQ(services.log, (std::vector<std::string>{"RedrawPage", "OnThumbnailChanged page0.svg"}));
}

TEST_F(NotePageControllerGeometryTest, TheSameHeightRedrawsNothing)
{
    // Setting the height the page already has is no change, so the log stays empty.
    controller.SetPageHeight(model.GetPageHeight());
    EXPECT_TRUE(services.log.empty());
}

TEST_F(NotePageControllerGeometryTest, TheShadeIsStoredWithTheModelsSnapping)
{
    controller.SetScreenShade(CRect(0, 0, 800, 590), SHADE_BOTTOM, true);
    CRect shade(0, 0, 0, 0);
    // The shade asked for ends at 590 on a 600-high page. The model reports SHADE_ALL instead of
    // SHADE_BOTTOM and moves the bottom edge to the page height.
    EXPECT_EQ(model.GetScreenShade(shade), static_cast<DWORD>(SHADE_ALL));
    EXPECT_EQ(shade.bottom, 600);
    EXPECT_FALSE(services.log.empty());
}

} // namespace
