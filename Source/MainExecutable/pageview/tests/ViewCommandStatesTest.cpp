// The states of the view's commands on menu and toolbar actions, the
// toolbar's tool highlight and the Undo and Redo titles.
#include "pageview/ViewCommands.h"
#include "pageview/WhiteboardView.h"

#include "libVantricaDocument/UndoRedoManager.h"
#include "pageengine/CommandEnabler.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageview/PasteboardTypes.h"

#include "ViewCommandTestDoubles.h"
#include "ViewFixture.h"

#include <QAction>
#include <QMimeData>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

// One row of the state table: the answer passed to ApplyCommandState, whether the action is marked
// as a toolbar item, and the enabled flag and check mark the action must show afterwards.
struct tagSTATE_CASE
{
    int state;
    bool toolbar;
    bool enabled;
    bool checked;
};

// Builds an owned action; a toolbar action carries kToolbarItemProperty set to true, and the rows
// below show that toolbar actions then never get a check mark while menu actions do.
std::unique_ptr<QAction> MakeAction(bool toolbar)
{
    auto item = std::make_unique<QAction>(QStringLiteral("item"));
    if (toolbar)
        item->setProperty(kToolbarItemProperty, true);
    return item;
}

TEST(CommandStateTest, AnswersBecomeEnabledFlagAndCheckMark)
{
    // On a menu action both CMDSTATE_CHECKED and CMDSTATE_SELECTED_VALUE give a check mark; on a
    // toolbar action neither does, and in both kinds only CMDSTATE_DISABLED clears the enabled
    // flag.
    const tagSTATE_CASE cases[] = {
        {CMDSTATE_ENABLED, false, true, false},       {CMDSTATE_CHECKED, false, true, true},
        {CMDSTATE_SELECTED_VALUE, false, true, true}, {CMDSTATE_DISABLED, false, false, false},
        {CMDSTATE_ENABLED, true, true, false},        {CMDSTATE_CHECKED, true, true, false},
        {CMDSTATE_SELECTED_VALUE, true, true, false}, {CMDSTATE_DISABLED, true, false, false},
    };
    for (const tagSTATE_CASE& c : cases) {
        // Each starts from the opposite state, so that every flag is set.
        const std::unique_ptr<QAction> item = MakeAction(c.toolbar);
        item->setEnabled(!c.enabled);
        // Only menu actions are made checkable here, so a toolbar action reaches ApplyCommandState
        // uncheckable and the last check proves the call never makes it checkable.
        if (!c.toolbar) {
            item->setCheckable(true);
            item->setChecked(!c.checked);
        }
        ApplyCommandState(c.state, item.get());
        // The streamed state and kind name the failing row, for example "2 toolbar", since the
        // loop gives no other clue which case broke.
        EXPECT_EQ(item->isEnabled(), c.enabled) << c.state << (c.toolbar ? " toolbar" : " menu");
        EXPECT_EQ(item->isChecked(), c.checked) << c.state << (c.toolbar ? " toolbar" : " menu");
        if (c.toolbar) {
            EXPECT_FALSE(item->isCheckable());
        }
    }
}

TEST(CommandStateTest, AnUnknownAnswerLeavesTheActionAlone)
{
    const std::unique_ptr<QAction> item = MakeAction(false);
    item->setCheckable(true);
    item->setChecked(true);
    item->setEnabled(false);
    // An answer outside the handled states must change nothing: the action stays disabled and
    // checked exactly as set above.
    ApplyCommandState(7, item.get());
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
}

TEST(CommandStateTest, AMenuActionTurnsCheckableOnlyWhenChecked)
{
    const std::unique_ptr<QAction> item = MakeAction(false);
    // A fresh menu action is not checkable; CMDSTATE_ENABLED must leave it so, while
    // CMDSTATE_CHECKED must make it checkable before it can show the mark.
    ApplyCommandState(CMDSTATE_ENABLED, item.get());
    EXPECT_FALSE(item->isCheckable());
    ApplyCommandState(CMDSTATE_CHECKED, item.get());
    EXPECT_TRUE(item->isCheckable());
    // Disabling afterwards must clear the mark that CMDSTATE_CHECKED set.
    ApplyCommandState(CMDSTATE_DISABLED, item.get());
    EXPECT_FALSE(item->isChecked());
}

TEST(CommandStateTest, WithoutACommandStateObjectEveryCommandIsDisabled)
{
    const std::unique_ptr<QAction> item = MakeAction(false);
    // With a null command-state object the item is disabled whatever command it stands for, here
    // ZRK_CMD_CUT.
    EnableCmdUI(nullptr, ZRK_CMD_CUT, item.get());
    EXPECT_FALSE(item->isEnabled());
}

class ViewCommandStatesTest : public ViewFixture
{
protected:
    // Opens a two-page document, in single or dual mode, and then detaches the current page from
    // the command enabler.
    void OpenWithoutPage(bool dual = false)
    {
        Open(2, dual);
        // What the view has while no page is shown: every command answers
        // disabled.
        view->pages().commandEnabler()->SetCurrentPage(nullptr);
    }
    // Fails with the selector's name when validateMenuItem returns false; an ASSERT in a void
    // helper returns only from the helper, so the calling test goes on.
    void Run(const char* selector, QAction* item) { ASSERT_TRUE(view->commandStates().validateMenuItem(selector, item)) << selector; }
    // The document's undo manager, which the title tests empty and step back.
    CUndoRedoManager* Undo() { return document->GetUndoRedoManager(); }
    // A record of the kind on top of the undo history.
    void Push(tagUNDOREDOTYPE kind) { view->pages().currentController()->PushPageStateForUndo(kind, false); }
};

TEST_F(ViewCommandStatesTest, WithNoPageEveryCommandItemIsDisabled)
{
    OpenWithoutPage();
    // These decide by themselves; the zoom item is chosen by the ratio it
    // carries.
    const std::string own[] = {"UpdatePaste:",          "UpdateAutoShowLinksOnPage:", "UpdatePinPage:",
                               "UpdateSinglePageMode:", "UpdateDualPageMode:",        "UpdateZoom:"};
    // Collects the selectors of both tables, the view's own update handlers and the engine's
    // command table, so every item the view can validate is tried.
    std::vector<const char*> selectors;
    for (const auto& entry : CViewCommandStates::UpdateHandlers())
        selectors.push_back(entry.selector);
    for (const auto& entry : UpdateCommands())
        selectors.push_back(entry.selector);
    for (const char* selector : selectors) {
        if (std::find(std::begin(own), std::end(own), selector) != std::end(own))
            continue;
        // Each item starts enabled, as a QAction does by default, and checked, so a handler that
        // leaves either flag alone fails the checks below.
        QAction item(QStringLiteral("item"));
        item.setCheckable(true);
        item.setChecked(true);
        Run(selector, &item);
        EXPECT_FALSE(item.isEnabled()) << selector;
        EXPECT_FALSE(item.isChecked()) << selector;
    }
}

TEST_F(ViewCommandStatesTest, WithNoPagePasteFollowsThePasteboardAndModesKeepTheirMarks)
{
    OpenWithoutPage();
    // One clipboard holds text and one holds nothing; the source lambda reads the pointer by
    // reference, so reassigning pasteboard between runs changes what UpdatePaste sees without
    // registering again.
    QMimeData text;
    text.setText(QStringLiteral("words"));
    QMimeData nothing;
    const QMimeData* pasteboard = &text;
    view->commandStates().setPasteboardSource([&pasteboard]() { return pasteboard; });
    // Guards the premise: plain text must count as pasteable, otherwise the enabled Paste below
    // would prove nothing.
    ASSERT_TRUE(IsPasteboardDataPasteable(PasteboardContentOf(&text), ApplicationMediaKinds()));

    QAction paste(QStringLiteral("Paste"));
    Run("UpdatePaste:", &paste);
    EXPECT_TRUE(paste.isEnabled());
    EXPECT_FALSE(paste.isChecked());
    pasteboard = &nothing;
    Run("UpdatePaste:", &paste);
    EXPECT_FALSE(paste.isEnabled());
    // A null pasteboard must disable Paste as well.
    pasteboard = nullptr;
    Run("UpdatePaste:", &paste);
    EXPECT_FALSE(paste.isEnabled());

    // Running the command once is what makes its item expected checked below, even with no page
    // shown.
    view->actions().performMenuAction("DoAutoShowLinksOnPage:");
    QAction autoLinks(QStringLiteral("Auto"));
    QAction single(QStringLiteral("Single"));
    QAction dual(QStringLiteral("Dual"));
    Run("UpdateAutoShowLinksOnPage:", &autoLinks);
    Run("UpdateSinglePageMode:", &single);
    Run("UpdateDualPageMode:", &dual);
    EXPECT_TRUE(autoLinks.isChecked());
    // The document was opened with dual false, so the single-page item carries the mark.
    EXPECT_TRUE(single.isChecked());
    EXPECT_FALSE(dual.isChecked());
    // Their enabled flags are left as they were.
    EXPECT_TRUE(autoLinks.isEnabled() && single.isEnabled() && dual.isEnabled());
}

TEST_F(ViewCommandStatesTest, PinIsDisabledOutsideSideBySideModeEvenWhenPinned)
{
    // Three pages in dual mode; once a page is pinned, the pin item is enabled and checked.
    Open(3, true);
    view->togglePinnedPage();
    ASSERT_TRUE(view->pages().isPinned());
    QAction pin(QStringLiteral("Pin"));
    Run("UpdatePinPage:", &pin);
    EXPECT_TRUE(pin.isEnabled());
    EXPECT_TRUE(pin.isChecked());

    // After leaving side-by-side mode the pin item answers disabled and unchecked, and the
    // single-page item takes the mark.
    view->disableDualPageMode();
    Run("UpdatePinPage:", &pin);
    EXPECT_FALSE(pin.isEnabled());
    EXPECT_FALSE(pin.isChecked());
    QAction single(QStringLiteral("Single"));
    QAction dual(QStringLiteral("Dual"));
    Run("UpdateSinglePageMode:", &single);
    Run("UpdateDualPageMode:", &dual);
    EXPECT_TRUE(single.isChecked());
    EXPECT_FALSE(dual.isChecked());
}

TEST_F(ViewCommandStatesTest, DialogCommandsThatDoNotExistYetAnswerDisabled)
{
    Open(1, false);
    // Run asserts that these selectors have handlers, yet with a page open each must still answer
    // disabled.
    for (const char* selector : {"UpdateInsertHyperlink:", "UpdateInsertSound:", "UpdatePictureTransparency:"}) {
        QAction item(QStringLiteral("item"));
        Run(selector, &item);
        EXPECT_FALSE(item.isEnabled()) << selector;
    }
}

TEST_F(ViewCommandStatesTest, TheTableHoldsEachSelectorOnce)
{
    // A selector is in the view's table or in the engine's, never in both.
    std::set<std::string> seen;
    for (const auto& entry : CViewCommandStates::UpdateHandlers()) {
        EXPECT_TRUE(seen.insert(entry.selector).second) << entry.selector;
        EXPECT_NE(entry.handler, nullptr) << entry.selector;
    }
    for (const auto& entry : UpdateCommands()) {
        EXPECT_TRUE(seen.insert(entry.selector).second) << entry.selector;
        EXPECT_NE(entry.command, ZRK_CMD_NONE) << entry.selector;
    }
    // Lookups: a known selector gives its handler or command; an unknown or null selector gives
    // nullptr or ZRK_CMD_NONE instead of failing.
    EXPECT_EQ(CViewCommandStates::FindUpdateHandler("UpdatePaste:"), &CViewCommandStates::UpdatePaste);
    EXPECT_EQ(CommandOfUpdate("UpdateCut:"), ZRK_CMD_CUT);
    EXPECT_EQ(CViewCommandStates::FindUpdateHandler("UpdateNothing:"), nullptr);
    EXPECT_EQ(CommandOfUpdate("UpdateNothing:"), ZRK_CMD_NONE);
    EXPECT_EQ(CViewCommandStates::FindUpdateHandler(nullptr), nullptr);
    EXPECT_EQ(CommandOfUpdate(nullptr), ZRK_CMD_NONE);
    OpenWithoutPage();
    QAction item(QStringLiteral("item"));
    // runUpdate returns false for a selector found in neither table.
    EXPECT_FALSE(view->commandStates().runUpdate("UpdateNothing:", &item));
}

TEST_F(ViewCommandStatesTest, TheViewValidatesItsOwnActionsAndLeavesOthersEnabled)
{
    OpenWithoutPage();
    QAction cut(QStringLiteral("Cut"));
    // Cut is one of the view's own actions: validateMenuAction returns its answer, false while no
    // page is shown, and disables the action too.
    EXPECT_FALSE(view->commandStates().validateMenuAction("cut:", &cut));
    EXPECT_FALSE(cut.isEnabled());
    QAction other(QStringLiteral("Other"));
    other.setEnabled(false);
    // An action the view does not know is answered true and enabled, even though it started
    // disabled.
    EXPECT_TRUE(view->commandStates().validateMenuAction("actionSomethingElse:", &other));
    EXPECT_TRUE(other.isEnabled());
}

// ----------------------------------------------------------------- undo titles

TEST_F(ViewCommandStatesTest, UndoAndRedoTitlesNameTheKind)
{
    Open(1, false);
    // Each row holds the kind pushed and the full titles expected for undo and for redo.
    struct
    {
        tagUNDOREDOTYPE kind;
        const char16_t* undo;
        const char16_t* redo;
    } const cases[] = {
        {UNDOTYPE_MOVE, u"Undo Move", u"Redo Move"},
        {UNDOTYPE_PASTE, u"Undo Paste", u"Redo Paste"},
        {UNDOTYPE_CLEAR_PAGE, u"Undo Clear Page", u"Redo Clear Page"},
        {UNDOTYPE_SHOW_SCREEN_SHADE, u"Undo Show Screen Shade", u"Redo Show Screen Shade"},
        {UNDOTYPE_CUT, u"Undo Cut", u"Redo Cut"},
        // The kinds without text leave the blank after the word.
        {UNDOTYPE_NONE, u"Undo ", u"Redo "},
        {UNDOTYPE_PROPERTY_10, u"Undo ", u"Redo "},
        {UNDOTYPE_PROPERTY_12, u"Undo ", u"Redo "},
        {static_cast<tagUNDOREDOTYPE>(59), u"Undo ", u"Redo "},
    };
    for (const auto& c : cases) {
        // Emptying the history each row leaves the pushed record alone on top; after Undo it is
        // the only redo record.
        Undo()->EmptyUndoRedoHistory();
        Push(c.kind);
        CAtlString title;
        // The same title object is reused for redo; the exact match there shows GetRedoString
        // replaces its contents rather than appending.
        view->commandStates().GetUndoString(&title);
        EXPECT_EQ(title, CAtlString(c.undo)) << c.kind;
        Undo()->Undo();
        view->commandStates().GetRedoString(&title);
        EXPECT_EQ(title, CAtlString(c.redo)) << c.kind;
    }
}

TEST_F(ViewCommandStatesTest, AnEmptyHistoryGivesTheWordAndOneBlank)
{
    Open(1, false);
    // With nothing to undo or redo each title is the word and one blank, as for a kind that has no
    // text.
    Undo()->EmptyUndoRedoHistory();
    CAtlString title;
    view->commandStates().GetUndoString(&title);
    EXPECT_EQ(title, CAtlString(u"Undo "));
    view->commandStates().GetRedoString(&title);
    EXPECT_EQ(title, CAtlString(u"Redo "));
}

TEST_F(ViewCommandStatesTest, TheUndoItemTitleChangesAlsoWhileDisabled)
{
    OpenWithoutPage();
    Undo()->EmptyUndoRedoHistory();
    Push(UNDOTYPE_ROTATE);
    QAction undo(QStringLiteral("Undo"));
    // With no page the item is disabled, yet its text still follows the top record; the redo title
    // stays bare because nothing has been undone.
    Run("UpdateUndo:", &undo);
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_EQ(undo.text(), QStringLiteral("Undo Rotate"));
    QAction redo(QStringLiteral("Redo"));
    Run("UpdateRedo:", &redo);
    EXPECT_EQ(redo.text(), QStringLiteral("Redo "));
}

// ----------------------------------------------------------------- toolbar

class ViewToolbarTest : public ViewCommandStatesTest
{
protected:
    // Runs before each test body, so tools points at the fake before the test calls Open, which
    // copies it into the view's services.
    void SetUp() override { tools = &toolManager; }
    CFakeToolManager toolManager;
    CRecordingToolbar toolbar;
};

TEST_F(ViewToolbarTest, TheCurrentToolIsHighlightedAlone)
{
    Open(1, false);
    const struct
    {
        TOOL tool;
        const char* item;
    } cases[] = {
        {TOOL_SELECT, "Cursor"}, {TOOL_PEN, "Pen"},        {TOOL_HIGHLIGHTER, "Pen"}, {TOOL_CREATIVE_PEN, "FancyPen"},
        {TOOL_TEXT, "Text"},     {TOOL_CONNECTOR, "Line"}, {TOOL_SHAPE, "Shapes"},    {TOOL_ERASER, "Eraser"},
    };
    for (const auto& c : cases) {
        // The log is cleared each row so it holds one update: every update first unhighlights all
        // buttons, then highlights at most one; pen and highlighter share the Pen button.
        toolManager.SetTool(0, c.tool);
        toolbar.log.clear();
        view->commandStates().updateToolButtons(&toolbar);
        EXPECT_EQ(toolbar.log, (std::vector<std::string>{"unhighlight all", std::string("highlight ") + c.item}))
            << c.tool;
    }
    // TOOL_NONE leaves every button unhighlighted after the reset.
    toolManager.SetTool(0, TOOL_NONE);
    toolbar.log.clear();
    view->commandStates().updateToolButtons(&toolbar);
    EXPECT_EQ(toolbar.log, std::vector<std::string>{"unhighlight all"});
}

TEST_F(ViewToolbarTest, TheToolOfTheActiveStreamCounts)
{
    Open(1, false);
    // Stream 0 holds the pen and stream 3 the eraser; once stream 3 is the active input stream the
    // eraser is highlighted, so the active stream's tool decides, not stream 0's.
    toolManager.SetTool(0, TOOL_PEN);
    toolManager.SetTool(3, TOOL_ERASER);
    toolManager.PutActiveInputStream(3);
    view->commandStates().updateToolButtons(&toolbar);
    EXPECT_EQ(toolbar.log.back(), "highlight Eraser");
}

TEST_F(ViewToolbarTest, CommandButtonsGetEnabledFlagsOnlyAndMissingOnesAreSkipped)
{
    OpenWithoutPage();
    // Only these two buttons exist; the identifiers updateToolbar finds no action for get null
    // from toolbarItemForIdentifier and are skipped.
    QAction* undo = toolbar.Add("Undo");
    QAction* links = toolbar.Add("ShowAllLinks");
    view->commandStates().updateToolbar(&toolbar);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(links->isEnabled());
    // Toolbar buttons take only the enabled flag; Undo is not made checkable.
    EXPECT_FALSE(undo->isCheckable());
}
} // namespace
