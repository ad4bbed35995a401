// The divider between a page pane and a docked panel, on a bare split view:
// the panel's width with its fractions, the swap of the panes and the
// slide to a tab's width, one slide for the whole program.
#include "docwindow/DockedWnd.h"
#include "docwindow/SidePanelDivider.h"
#include "docwindow/VantricaSplitView.h"

#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window holding a split view with a page pane and a panel.
struct tagSPLIT_WINDOW
{
    tagSPLIT_WINDOW()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        split = new CVantricaSplitView(&window);
        layout->addWidget(split);
        page = new QWidget;
        page->setMinimumSize(1, 1);
        panel = new CDockedWnd;
        panel->setMinimumSize(1, 1);
        split->addWidget(page);
        split->addWidget(panel);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(800, 400);
        window.show();
        divider = std::make_unique<CSidePanelDivider>(window);
        divider->setPanes(split, panel);
    }

    QWidget window;
    CVantricaSplitView* split = nullptr;
    QWidget* page = nullptr;
    CDockedWnd* panel = nullptr;
    std::unique_ptr<CSidePanelDivider> divider;
};

TEST(SidePanelDividerTest, KeepsTheFractionsOfThePanelsWidth)
{
    tagSPLIT_WINDOW split;
    split.divider->resizeSplitFrameToSidebarWidth(200.0f);
    EXPECT_EQ(split.panel->width(), 200);
    EXPECT_FLOAT_EQ(split.divider->panelWidth(), 200.0f);
    split.divider->resizeSplitFrameByOffset(12.5f);
    EXPECT_FLOAT_EQ(split.divider->panelWidth(), 212.5f);
    EXPECT_EQ(split.panel->width(), 213);
    // The page pane takes the rest.
    EXPECT_EQ(split.page->width() + split.split->handleWidth() + split.panel->width(), split.split->width());
}

TEST(SidePanelDividerTest, ASwapMovesThePanelToTheOtherSideWithItsWidth)
{
    tagSPLIT_WINDOW split;
    split.divider->resizeSplitFrameToSidebarWidth(180.0f);
    ASSERT_TRUE(split.divider->sideWindowPosition());
    ASSERT_TRUE(split.divider->SwapPanes());
    EXPECT_FALSE(split.divider->sideWindowPosition());
    EXPECT_EQ(split.split->widget(0), split.panel);
    EXPECT_EQ(split.panel->width(), 180);
    // A width set on the left leaves the page pane on the right.
    split.divider->resizeSplitFrameToSidebarWidth(150.0f);
    EXPECT_EQ(split.panel->width(), 150);
    EXPECT_EQ(split.split->widget(1), split.page);
}

TEST(SidePanelDividerTest, TheSlideReachesTheTabsWidthAndOnlyOneRuns)
{
    tagSPLIT_WINDOW first;
    tagSPLIT_WINDOW second;
    first.divider->resizeSplitFrameToSidebarWidth(150.0f);
    first.panel->setWidth(260.0f, CDockedWnd::kGalleryTab);
    first.divider->resizeSplitviewForTab(CDockedWnd::kGalleryTab);
    ASSERT_NE(CSidePanelDivider::splitAnimation().currentTimer, nullptr);
    EXPECT_EQ(CSidePanelDivider::splitAnimation().window, &first.window);
    EXPECT_EQ(CSidePanelDivider::splitAnimation().currentTimer->interval(),
              CSidePanelDivider::kSlideIntervalMilliseconds);
    // The first step moves a whole step.
    first.divider->resizeSplitviewForTab(-1);
    EXPECT_FLOAT_EQ(first.divider->panelWidth(), 150.0f + CSidePanelDivider::kSlideStep);
    for (int step = 0; step < 100 && CSidePanelDivider::splitAnimation().currentTimer != nullptr; ++step)
        first.divider->resizeSplitviewForTab(-1);
    EXPECT_EQ(CSidePanelDivider::splitAnimation().currentTimer, nullptr);
    EXPECT_FLOAT_EQ(first.divider->panelWidth(), 260.0f);

    // Another window's slide stops the running one.
    first.panel->setWidth(100.0f, CDockedWnd::kPageSorterTab);
    first.divider->resizeSplitviewForTab(CDockedWnd::kPageSorterTab);
    second.panel->setWidth(300.0f, CDockedWnd::kGalleryTab);
    second.divider->resizeSplitviewForTab(CDockedWnd::kGalleryTab);
    EXPECT_EQ(CSidePanelDivider::splitAnimation().window, &second.window);
    second.divider->StopOwnSlide();
    EXPECT_EQ(CSidePanelDivider::splitAnimation().currentTimer, nullptr);
}

} // namespace
