/*
 * Exercises the undo/redo manager with records that write each Undo, Redo and destruction into a
 * shared journal, so a test can compare the exact order of calls and releases. The fixture hands
 * the manager newly allocated records, and the destruction entries show the manager deleting them
 * when they leave its history. Tests cover moving records between the two stacks, how pushing
 * after an undo discards the redo side, nested grouping into compound records, popping records
 * back out, how an undo or pop with a group open ends the grouping, and clearing the whole
 * history. A final check covers which record types need sub-positions saved.
 */
#include "libVantricaDocument/UndoRedoManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A record that writes "U name" and "R name" into a shared journal and
// notes its own destruction.
class CJournalRecord : public CUndoRedoRecord
{
public:
    // The journal is held by reference, so it must outlive every record that writes to it.
    CJournalRecord(std::string name, std::vector<std::string>& journal, tagUNDOREDOTYPE type = UNDOTYPE_MOVE)
        : CUndoRedoRecord(type), m_name(std::move(name)), m_journal(journal)
    {}
    // The "~name" entry lets a test see exactly when its owner deletes a record.
    ~CJournalRecord() override { m_journal.push_back("~" + m_name); }
    void Undo() override { m_journal.push_back("U " + m_name); }
    void Redo() override { m_journal.push_back("R " + m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

class UndoRedoManagerTest : public ::testing::Test
{
protected:
    // Ownership of the returned record passes to whatever receives it; the manager deletes records
    // it drops, as PushAfterUndoEmptiesRedo shows through the destruction entries.
    CUndoRedoRecord* Record(const char* name, tagUNDOREDOTYPE type = UNDOTYPE_MOVE)
    {
        return new CJournalRecord(name, journal, type);
    }

    // Declared before the manager so it is destroyed after it; records the manager deletes during
    // teardown can still write to the journal.
    std::vector<std::string> journal;
    CUndoRedoManager manager;
};

TEST_F(UndoRedoManagerTest, EmptyManagerDoesNothing)
{
    EXPECT_FALSE(manager.CanUndo());
    EXPECT_FALSE(manager.CanRedo());
    EXPECT_EQ(manager.GetUndoType(), UNDOTYPE_NONE);
    EXPECT_EQ(manager.GetRedoType(), UNDOTYPE_NONE);
    manager.Undo();
    manager.Redo();
    manager.EndUndoGrouping();
    EXPECT_EQ(manager.PopLastUndo(), nullptr);
    EXPECT_EQ(manager.PopNamedUndo(0), nullptr);
    EXPECT_TRUE(journal.empty());
}

TEST_F(UndoRedoManagerTest, PushReturnsIndexAndUndoRedoMoveBetweenStacks)
{
    // Each push answers the record's index in the undo stack, starting at 0.
    EXPECT_EQ(manager.PushUndoRecord(Record("a")), 0u);
    EXPECT_EQ(manager.PushUndoRecord(Record("b", UNDOTYPE_ROTATE)), 1u);
    EXPECT_EQ(manager.GetUndoType(), UNDOTYPE_ROTATE);
    manager.Undo();
    EXPECT_EQ(manager.GetRedoType(), UNDOTYPE_ROTATE);
    EXPECT_EQ(manager.GetUndoType(), UNDOTYPE_MOVE);
    manager.Redo();
    manager.Undo();
    manager.Undo();
    // Trace: undo b, redo b, undo b, undo a; both records end on the redo stack and none is
    // destroyed.
    EXPECT_EQ(journal, (std::vector<std::string>{"U b", "R b", "U b", "U a"}));
    EXPECT_FALSE(manager.CanUndo());
    EXPECT_EQ(manager.GetRedoCount(), 2u);
}

TEST_F(UndoRedoManagerTest, PushAfterUndoEmptiesRedo)
{
    (void)manager.PushUndoRecord(Record("a"));
    (void)manager.PushUndoRecord(Record("b"));
    manager.Undo();
    manager.Undo();
    // Clearing first leaves only the entries written by the push below.
    journal.clear();
    (void)manager.PushUndoRecord(Record("c"));
    EXPECT_FALSE(manager.CanRedo());
    // Pushing c destroys both redo records, b and then a, so the Redo that follows finds nothing
    // and the undo count stays at 1.
    EXPECT_EQ(journal, (std::vector<std::string>{"~b", "~a"}));
    manager.Redo();
    EXPECT_EQ(manager.GetUndoCount(), 1u);
}

// The outer group becomes one record at index 0; r1 goes in first, then the inner group, which by
// the rule below also takes r3, so undo runs r3, r2, r1 and redo runs them back in order.
TEST_F(UndoRedoManagerTest, NestedGroupsRecordAndUndoInReverseOrder)
{
    manager.BeginUndoGrouping(UNDOTYPE_PASTE);
    EXPECT_EQ(manager.PushUndoRecord(Record("r1")), 0u);
    manager.BeginUndoGrouping(UNDOTYPE_NONE);
    EXPECT_EQ(manager.PushUndoRecord(Record("r2")), 0u);
    manager.EndUndoGrouping();
    // The nested group that ended last takes the records pushed after it.
    EXPECT_EQ(manager.PushUndoRecord(Record("r3")), 0u);
    manager.EndUndoGrouping();

    ASSERT_EQ(manager.GetUndoCount(), 1u);
    auto* outer = dynamic_cast<CCompoundUndoRedo*>(manager.GetUndoRecord(0));
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->GetCount(), 2u);
    auto* inner = dynamic_cast<CCompoundUndoRedo*>(outer->GetChild(1));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetCount(), 2u);
    // The outer group was given a type, so it reports that type rather than its last child's.
    EXPECT_EQ(manager.GetUndoType(), UNDOTYPE_PASTE);

    manager.Undo();
    manager.Redo();
    EXPECT_EQ(journal, (std::vector<std::string>{"U r3", "U r2", "U r1", "R r1", "R r2", "R r3"}));
}

TEST_F(UndoRedoManagerTest, RecordPushedInsideGroupAnswersOutermostIndex)
{
    (void)manager.PushUndoRecord(Record("a"));
    (void)manager.PushUndoRecord(Record("b"));
    manager.BeginUndoGrouping(UNDOTYPE_DELETE);
    manager.BeginUndoGrouping(UNDOTYPE_NONE);
    // A record pushed inside groups answers the index of the outermost group: a is 0, b is 1, so
    // the group and c report 2.
    EXPECT_EQ(manager.PushUndoRecord(Record("c")), 2u);
    manager.EndUndoGrouping();
    manager.EndUndoGrouping();
    EXPECT_EQ(manager.GetUndoCount(), 3u);
}

// The empty group leaves no record behind, yet the grouping still clears the redo stack, so a
// cannot be redone.
TEST_F(UndoRedoManagerTest, EmptyOutermostGroupIsDroppedButEmptiesRedo)
{
    (void)manager.PushUndoRecord(Record("a"));
    manager.Undo();
    manager.BeginUndoGrouping(UNDOTYPE_MOVE);
    manager.EndUndoGrouping();
    EXPECT_EQ(manager.GetUndoCount(), 0u);
    EXPECT_FALSE(manager.CanRedo());
}

// An empty nested group still counts as a child, so the outer group is not empty and is kept.
TEST_F(UndoRedoManagerTest, EmptyNestedGroupStaysAsChild)
{
    manager.BeginUndoGrouping(UNDOTYPE_MOVE);
    manager.BeginUndoGrouping(UNDOTYPE_NONE);
    manager.EndUndoGrouping();
    manager.EndUndoGrouping();
    ASSERT_EQ(manager.GetUndoCount(), 1u);
    auto* outer = dynamic_cast<CCompoundUndoRedo*>(manager.GetUndoRecord(0));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->GetCount(), 1u);
}

// An untyped group reports its last child's type and UNDOTYPE_NONE while it has none; a typed
// group keeps its own type whatever it holds.
TEST_F(UndoRedoManagerTest, GroupTypeFollowsLastChildWhenUntyped)
{
    CCompoundUndoRedo group;
    EXPECT_EQ(group.GetType(), UNDOTYPE_NONE);
    group.AddChild(Record("n", UNDOTYPE_RENAME_PAGE));
    EXPECT_EQ(group.GetType(), UNDOTYPE_RENAME_PAGE);
    CCompoundUndoRedo typed(UNDOTYPE_CUT);
    typed.AddChild(Record("m", UNDOTYPE_RENAME_PAGE));
    EXPECT_EQ(typed.GetType(), UNDOTYPE_CUT);
}

TEST_F(UndoRedoManagerTest, GetUndoTypeInsideGroupIsCurrentGroupType)
{
    (void)manager.PushUndoRecord(Record("a", UNDOTYPE_ROTATE));
    // With a group open, the reported type is that of the open group, which follows the last-child
    // rule from the test above.
    manager.BeginUndoGrouping(UNDOTYPE_NONE);
    EXPECT_EQ(manager.GetUndoType(), UNDOTYPE_NONE);
    (void)manager.PushUndoRecord(Record("b", UNDOTYPE_RENAME_PAGE));
    EXPECT_EQ(manager.GetUndoType(), UNDOTYPE_RENAME_PAGE);
    manager.EndUndoGrouping();
}

TEST_F(UndoRedoManagerTest, PopLastUndoInsideGroupTakesLastChild)
{
    (void)manager.PushUndoRecord(Record("a"));
    manager.BeginUndoGrouping(UNDOTYPE_MOVE);
    (void)manager.PushUndoRecord(Record("b"));
    // Inside an open group the pop takes the group's last child, not the outermost record; the
    // test then owns it, and a second pop returns null instead of reaching a.
    std::unique_ptr<CUndoRedoRecord> popped(manager.PopLastUndo());
    ASSERT_NE(popped, nullptr);
    popped->Undo();
    EXPECT_EQ(manager.PopLastUndo(), nullptr);
    manager.EndUndoGrouping();
    // The group is empty again, so ending it drops it.
    EXPECT_EQ(manager.GetUndoCount(), 1u);
    std::unique_ptr<CUndoRedoRecord> last(manager.PopLastUndo());
    ASSERT_NE(last, nullptr);
    last->Undo();
    EXPECT_EQ(journal, (std::vector<std::string>{"U b", "U a"}));
}

TEST_F(UndoRedoManagerTest, PopNamedUndoTakesRecordAtIndex)
{
    (void)manager.PushUndoRecord(Record("a"));
    (void)manager.PushUndoRecord(Record("b"));
    // Index 2 is past the two records, so the pop returns null and the history is unchanged.
    EXPECT_EQ(manager.PopNamedUndo(2), nullptr);
    std::unique_ptr<CUndoRedoRecord> popped(manager.PopNamedUndo(0));
    ASSERT_NE(popped, nullptr);
    popped->Undo();
    EXPECT_EQ(journal, (std::vector<std::string>{"U a"}));
    EXPECT_EQ(manager.GetUndoCount(), 1u);
}

// Undo while a group is open closes the group first, so records pushed
// afterwards never land in a group that has moved to (and been destroyed
// with) the redo stack.
TEST_F(UndoRedoManagerTest, UndoWithGroupOpenClosesGroupSafely)
{
    manager.BeginUndoGrouping(UNDOTYPE_MOVE);
    (void)manager.PushUndoRecord(Record("a"));
    manager.BeginUndoGrouping(UNDOTYPE_NONE);
    (void)manager.PushUndoRecord(Record("b"));
    // Undo ends both open groups before undoing them as one record, so depth drops to 0 and the
    // journal shows b then a.
    manager.Undo();
    EXPECT_EQ(manager.GetGroupDepth(), 0u);
    EXPECT_EQ(journal, (std::vector<std::string>{"U b", "U a"}));
    // The push clears the redo stack holding the old group and lands at the top level as index 0;
    // the two EndUndoGrouping calls then find no open group.
    EXPECT_EQ(manager.PushUndoRecord(Record("c")), 0u);
    manager.EndUndoGrouping();
    manager.EndUndoGrouping();
    EXPECT_EQ(manager.GetUndoCount(), 1u);
    manager.Undo();
    EXPECT_EQ(journal.back(), "U c");
}

TEST_F(UndoRedoManagerTest, UndoWithEmptyGroupOpenDropsGroupAndUndoesPrevious)
{
    (void)manager.PushUndoRecord(Record("a"));
    manager.BeginUndoGrouping(UNDOTYPE_MOVE);
    // The empty open group is discarded and the Undo reaches a instead, which Redo then brings
    // back.
    manager.Undo();
    EXPECT_EQ(journal, (std::vector<std::string>{"U a"}));
    EXPECT_EQ(manager.GetUndoCount(), 0u);
    manager.Redo();
    EXPECT_EQ(manager.GetUndoCount(), 1u);
}

TEST_F(UndoRedoManagerTest, PopNamedUndoOfOpenGroupForgetsIt)
{
    manager.BeginUndoGrouping(UNDOTYPE_MOVE);
    (void)manager.PushUndoRecord(Record("a"));
    // Popping the open group takes it out of the grouping as well, so b goes to the top level at
    // index 0 and the later EndUndoGrouping has nothing to close.
    delete manager.PopNamedUndo(0);
    EXPECT_EQ(manager.GetGroupDepth(), 0u);
    EXPECT_EQ(manager.PushUndoRecord(Record("b")), 0u);
    manager.EndUndoGrouping();
    EXPECT_EQ(manager.GetUndoCount(), 1u);
}

TEST_F(UndoRedoManagerTest, EmptyHistoryDestroysEverything)
{
    (void)manager.PushUndoRecord(Record("a"));
    (void)manager.PushUndoRecord(Record("b"));
    manager.Undo();
    manager.BeginUndoGrouping(UNDOTYPE_MOVE);
    // Clearing drops both stacks and any open group, so the next push starts again at index 0.
    manager.EmptyUndoRedoHistory();
    EXPECT_FALSE(manager.CanUndo());
    EXPECT_FALSE(manager.CanRedo());
    EXPECT_EQ(manager.GetGroupDepth(), 0u);
    EXPECT_EQ(manager.PushUndoRecord(Record("c")), 0u);
}

TEST(NeedToSaveSubPositionsTest, OnlyErasingGroupingAndUngrouping)
{
    // Walks every type value up to UNDOTYPE_CUT; exactly the three values listed expect true, and
    // streaming type names the failing value in the test output.
    for (int type = 0; type <= UNDOTYPE_CUT; type++) {
        const bool expected = type == 17 || type == 25 || type == 26;
        EXPECT_EQ(NeedToSaveSubPositions(static_cast<tagUNDOREDOTYPE>(type)), expected) << type;
    }
}

} // namespace
