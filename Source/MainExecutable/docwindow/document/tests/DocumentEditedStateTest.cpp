// The edited state of a document as it follows the engine's dirty flag.
#include "docwindow/document/DocumentEditedState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// dirty is what the engine reports, with nullopt meaning there is no engine document, and changes
// records each edited value the state reports.
struct tagFLAG
{
    std::optional<bool> dirty = false;
    std::vector<bool> changes;
};

// Both callbacks capture flag by reference, so flag must outlive the returned state.
std::unique_ptr<CDocumentEditedState> StateOver(tagFLAG& flag)
{
    return std::make_unique<CDocumentEditedState>([&flag] { return flag.dirty; },
                                                  [&flag](bool edited) { flag.changes.push_back(edited); });
}

TEST(DocumentEditedStateTest, FollowsTheFlagAndTellsEachChangeOnce)
{
    tagFLAG flag;
    auto state = StateOver(flag);
    // The timer runs from construction, at kCheckIntervalMilliseconds.
    EXPECT_TRUE(state->mainTimer()->isActive());
    EXPECT_EQ(state->mainTimer()->interval(), CDocumentEditedState::kCheckIntervalMilliseconds);
    // The flag starts false, the same as the initial state, so no change is reported.
    state->OnUpdateDirtyStatus();
    EXPECT_FALSE(state->isDocumentEdited());
    EXPECT_TRUE(flag.changes.empty());

    flag.dirty = true;
    state->OnUpdateDirtyStatus();
    // A second look at the same dirty value reports nothing more.
    state->OnUpdateDirtyStatus();
    EXPECT_TRUE(state->isDocumentEdited());
    EXPECT_EQ(flag.changes, std::vector<bool>{true});

    flag.dirty = false;
    state->OnUpdateDirtyStatus();
    EXPECT_FALSE(state->isDocumentEdited());
    EXPECT_EQ(flag.changes, (std::vector<bool>{true, false}));
}

TEST(DocumentEditedStateTest, AStateSetApartFromTheFlagIsBroughtBackInLine)
{
    tagFLAG flag;
    auto state = StateOver(flag);
    flag.dirty = true;
    state->OnUpdateDirtyStatus();
    // Cleared while the engine still reports changes: the next look
    // marks the document edited again.
    state->updateChangeCount(CDocumentEditedState::ChangeCleared);
    EXPECT_FALSE(state->isDocumentEdited());
    state->OnUpdateDirtyStatus();
    EXPECT_TRUE(state->isDocumentEdited());
    EXPECT_EQ(flag.changes, (std::vector<bool>{true, false, true}));
}

TEST(DocumentEditedStateTest, WithoutAnEngineDocumentNothingChanges)
{
    tagFLAG flag;
    // Set before the state is made, so its first look already sees no engine document.
    flag.dirty = std::nullopt;
    auto state = StateOver(flag);
    state->OnUpdateDirtyStatus();
    EXPECT_FALSE(state->isDocumentEdited());
    EXPECT_TRUE(flag.changes.empty());
    // Stop halts the timer, so no further looks run.
    state->Stop();
    EXPECT_FALSE(state->mainTimer()->isActive());
}

} // namespace
