// The arrangement of a toolbar: which identifiers may stand, and how often,
// and the record the arrangement file keeps of it.
#include "docwindow/toolbar/ToolbarArrangementState.h"
#include "docwindow/toolbar/ToolbarController.h"
#include "docwindow/toolbar/ToolbarItemSet.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

// Here "Missing" is not held, so it is dropped. The second "Pen" and second "Zoom" are dropped as
// repeats, while both "Separator" and "FlexibleSpace" entries are kept.
TEST(ToolbarArrangementStateTest, OnlyHeldItemsStandAndOnlySeparatorsAndSpacesRepeat)
{
    const QStringList held{"Pen", "Zoom", ToolbarController::kSeparatorItem, ToolbarController::kFlexibleSpaceItem};
    CToolbarArrangementState state;
    state.setItemIdentifiers({"Pen", "Separator", "Pen", "Missing", "Separator", "FlexibleSpace", "Zoom",
                              "FlexibleSpace", "Zoom"},
                             [&held](const QString& identifier) { return held.contains(identifier); });
    EXPECT_EQ(state.itemIdentifiers(),
              (QStringList{"Pen", "Separator", "Separator", "FlexibleSpace", "Zoom", "FlexibleSpace"}));
}

TEST(ToolbarArrangementStateTest, TheRecordHoldsTheItemsAndBothModes)
{
    CToolbarArrangementState state;
    // A fresh state shows icons only at the small size.
    EXPECT_EQ(state.displayMode(), kToolbarDisplayIconOnly);
    EXPECT_EQ(state.sizeMode(), kToolbarSizeSmall);
    state.setItemIdentifiers({"Undo", "Redo"}, [](const QString&) { return true; });
    state.setDisplayMode(kToolbarDisplayLabelOnly);
    state.setSizeMode(kToolbarSizeRegular);
    // In the record, the identifiers are held as std::string.
    const CToolbarArrangement record = state.configuration();
    EXPECT_EQ(record.identifiers, (std::vector<std::string>{"Undo", "Redo"}));
    EXPECT_EQ(record.displayMode, kToolbarDisplayLabelOnly);
    EXPECT_EQ(record.sizeMode, kToolbarSizeRegular);
}

TEST(ToolbarItemSetTest, AnItemAddedAgainReplacesItsActionAndKeepsItsPlace)
{
    CToolbarItemSet items;
    auto* first = new QAction;
    // Adding "Pen" again replaces its action, name and size, but "Pen" keeps first place in
    // Allowed.
    items.Add("Pen", first, "actionToolPen:", CToolbarItemSet::kPulldownSize);
    items.Add("Zoom", new QAction, "actionZoomButton:", CToolbarItemSet::kPulldownSize);
    auto* second = new QAction;
    items.Add("Pen", second, "actionToolFancyPen:", CToolbarItemSet::kPulldownWithMenuSize);
    EXPECT_EQ(items.Allowed(), (QStringList{"Pen", "Zoom"}));
    EXPECT_EQ(items.Action("Pen"), second);
    EXPECT_EQ(items.ActionName("Pen"), QStringLiteral("actionToolFancyPen:"));
    EXPECT_EQ(items.MinimumSize("Pen"), CToolbarItemSet::kPulldownWithMenuSize);
    // No button was passed, so none is held.
    EXPECT_EQ(items.Button("Pen"), nullptr);
    EXPECT_FALSE(items.Holds("Text"));
    EXPECT_EQ(items.MinimumSize("Text"), QSize());
    // This frees every action and empties the map.
    items.DeleteActions();
    EXPECT_FALSE(items.Holds("Pen"));
}

TEST(ToolbarItemSetTest, SizesFollowTheSizeModeBothWays)
{
    CToolbarItemSet items;
    items.Add("Pen", new QAction, "", CToolbarItemSet::kPulldownWithMenuSize);
    items.Add("Undo", new QAction, "", CToolbarItemSet::kPulldownSize);
    // "Pen" is 30x24, wider than 24, so it becomes 40x32; "Undo" is 24x24 and becomes 32x32. Going
    // back to small, 40x32 (wider than 32) becomes 30x24 and 32x32 becomes 24x24.
    items.AdaptSizes(kToolbarSizeRegular);
    EXPECT_EQ(items.MinimumSize("Pen"), QSize(40, 32));
    EXPECT_EQ(items.MinimumSize("Undo"), QSize(32, 32));
    items.AdaptSizes(kToolbarSizeSmall);
    EXPECT_EQ(items.MinimumSize("Pen"), QSize(30, 24));
    EXPECT_EQ(items.MinimumSize("Undo"), QSize(24, 24));
    items.DeleteActions();
}

} // namespace
