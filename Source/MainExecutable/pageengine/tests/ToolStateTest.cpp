// The per-stream table of the tool manager: the counts it holds on tools,
// and the contact and pending-description entries of streams it never saw.
#include "pageengine/ToolState.h"

#include "pageengine/EraserTool.h"
#include "pageengine/SelectionTool.h"

#include <gtest/gtest.h>

namespace {
// Tests CToolState, the table from stream number to tool. It holds one reference on a tool per
// stream entry and gives it back when the entry is replaced or the table is destroyed. Contact
// flags default to false and pending descriptions to empty for streams never set.
TEST(ToolStateTest, HoldsOneCountPerStreamEntry)
{
    CSelectionTool* tool = new CSelectionTool();
    {
        CToolState state;
        state.SetTool(tool, 0);
        state.SetTool(tool, 3);
        // This is the test's own count plus one per stream entry: 1 + 2 = 3.
        EXPECT_EQ(tool->GetRefCount(), 3);
        EXPECT_EQ(state.GetTool(0), tool);
        EXPECT_EQ(state.GetTool(3), tool);
        EXPECT_EQ(state.GetTool(4), nullptr);
    }
    // Destroying the table released both entries, leaving only the test's count.
    EXPECT_EQ(tool->GetRefCount(), 1);
    tool->Release();
}

TEST(ToolStateTest, ReplacingAToolReleasesThePreviousOne)
{
    CToolState state;
    CSelectionTool* first = new CSelectionTool();
    CEraserTool* second = new CEraserTool(nullptr, 30);
    state.SetTool(first, 2);
    state.SetTool(second, 2);
    // Replacing stream 2's tool gave back its count, so first is at 1 again.
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 2);
    EXPECT_EQ(state.GetTool(2), second);
    first->Release();
    second->Release();
}

TEST(ToolStateTest, SettingAStreamsOwnToolAgainKeepsIt)
{
    CToolState state;
    CSelectionTool* tool = new CSelectionTool();
    state.SetTool(tool, 1);
    tool->Release();
    // After the release above, the table holds the only count. Setting the same tool again must
    // not release it first, or the tool would be destroyed.
    state.SetTool(state.GetTool(1), 1);
    ASSERT_EQ(state.GetTool(1), tool);
    EXPECT_EQ(tool->GetRefCount(), 1);
}

TEST(ToolStateTest, ANullToolIsIgnored)
{
    CToolState state;
    CSelectionTool* tool = new CSelectionTool();
    state.SetTool(tool, 1);
    // A null tool leaves the stream's tool in place.
    state.SetTool(nullptr, 1);
    EXPECT_EQ(state.GetTool(1), tool);
    tool->Release();
}

TEST(ToolStateTest, ContactAndPendingEntriesDefaultToUpAndEmpty)
{
    CToolState state;
    EXPECT_FALSE(state.GetToolState(7));
    state.SetToolState(7, true);
    EXPECT_TRUE(state.GetToolState(7));
    state.SetToolState(7, false);
    EXPECT_FALSE(state.GetToolState(7));

    EXPECT_TRUE(state.GetCachedTool(7).IsEmpty());
    state.SetCachedTool(7, u"<no_tool/>");
    state.SetCachedTool(7, u"<line/>");
    EXPECT_EQ(state.GetCachedTool(7), CAtlString(u"<line/>"));
    EXPECT_TRUE(state.GetCachedTool(8).IsEmpty());
    // nullptr clears the description.
    state.SetCachedTool(7, nullptr);
    EXPECT_TRUE(state.GetCachedTool(7).IsEmpty());
}
} // namespace
