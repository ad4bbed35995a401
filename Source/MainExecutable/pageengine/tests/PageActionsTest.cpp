// The page commands as rules, over a real document and a page object that
// logs what the commands ask of it: the lock flags each lock command puts,
// the shade's size and its undo records, the undo record clearing and
// deleting a page take before they change anything, the infinite cloner,
// and which of the page object and the document takes an undo step.
#include "pageengine/PageActions.h"

#include "annotations/AnnotationFactory.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TestSupport/DocumentPtr.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "pageengine/TestSupport/CommandLoggingPage.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageengine/WhiteboardPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A page that never loads; the commands' calls are logged.
class CUnloadedPage : public CWhiteboardPage
{
public:
    // The two strings go to the base page's tagWBStrings. Nothing else is set up, so no page
    // content stands behind this object.
    CUnloadedPage() : CWhiteboardPage(tagWBStrings{u"Out of Memory", u"Extend Page"}) {}
};

// Also logs the calls that the engine's commands alone make.
class CLoggingPage : public TCommandLoggingPage<CUnloadedPage>
{
public:
    explicit CLoggingPage(Lines& log) : TCommandLoggingPage<CUnloadedPage>(log)
    {
        // Installed in the constructor, so every command goes through the selection below from the
        // first call, not through the plain logging selection.
        UseSelection(std::make_unique<CArrangingSelection>(*this));
    }

private:
    class CArrangingSelection : public CLoggingSelection
    {
    public:
        using CLoggingSelection::CLoggingSelection;
        // Each override records its name through the owning page's Note and returns Note's result
        // as its HRESULT.
        HRESULT OnSelectAllLocked() override { return m_page.Note("OnSelectAllLocked"); }
        HRESULT DoGroup() override { return m_page.Note("DoGroup"); }
        HRESULT DoMoveToBack() override { return m_page.Note("DoMoveToBack"); }
    };
};

class PageActionsTest : public ::testing::Test
{
protected:
    // Each test gets a fresh document. The page is made current and the undo history emptied
    // before any test body runs, so a test's first undo record is its own.
    PageActionsTest() : document(CreateVantricaDocument(u"Untitled", nullptr, COrvelFilePath(), COrvelFilePath()))
    {
        EXPECT_EQ(document->CreateNewEmptyVantrica(), S_OK);
        document->GetDocUIState()->ResetForNewDocument(document.get(), 100);
        Undo()->EmptyUndoRedoHistory();
    }

    // Looked up anew on each call, so after the current page changes (as in the delete test) the
    // controller and model follow it. The target bundles the logging page, the current page's
    // controller and model, the document and the fake tools.
    tagPAGEACTIONTARGET Target()
    {
        const tagPAGEID current = document->GetDocUIState()->GetCurrentPage();
        return tagPAGEACTIONTARGET{&page, document->GetPageListModel()->GetPageController(current),
                                   document->GetPageListModel()->GetPageModel(current), document.get(), &tools};
    }
    INotePageController* Controller() { return Target().controller; }
    INotePageModel* Model() { return Target().model; }
    CUndoRedoManager* Undo() { return document->GetUndoRedoManager(); }
    // Creates a shape and puts lock flags on it only when they are nonzero. It then adds the shape
    // to the master list and to the foreground. If the shape can't be created, it returns 0, so
    // the test fails on the expectation instead of calling through a null pointer.
    tagANNOTATION_ID AddObject(LONG lockFlags)
    {
        CComPtr<IAnnotation4Base> object = CreateAnnotationObject(ANNOTATION_SHAPE, nullptr);
        EXPECT_NE(object, nullptr);
        if (object == nullptr)
            return 0;
        if (lockFlags != 0) {
            EXPECT_EQ(object->PutProperty(CLongProp(PROP_LOCK_FLAGS, lockFlags)), S_OK);
        }
        const tagANNOTATION_ID id = Controller()->AddToMasterList(object);
        EXPECT_EQ(Controller()->AddToForeground(id, 0xFFFFFFFFu), S_OK);
        return id;
    }

    DocumentPtr document;
    CFakeToolManager tools;
    Lines log;
    CLoggingPage page{log};
    // Declared last, so it is built after page and tools. Its target comes from this fixture's
    // Target, so each Perform call sees whichever page is current at that moment.
    CPageActions actions{[this] { return Target(); }};
};

// Each row pairs a selector with the flags its command should put. The log prints them in decimal,
// so 0x1E shows as "Put 4=30", 0x1C as 28, 0x14 as 20, and unlock puts 0. Every lock command is
// then followed by one UnselectAll.
TEST_F(PageActionsTest, TheLockCommandsPutTheirFlagsThenDeselect)
{
    struct tagLOCKROW
    {
        const char* selector;
        LONG flags;
    };
    const tagLOCKROW rows[] = {
        {"DoLockPosition:", 0x1E},
        {"DoLockAllowMove:", 0x1C},
        {"DoLockAllowMoveRotate:", 0x14},
        {"DoUnlock:", 0},
    };
    for (const tagLOCKROW& row : rows) {
        // Cleared for each row, so each comparison sees only that command's calls.
        log.clear();
        EXPECT_EQ(actions.Perform(row.selector), ePageActionOutcome::Done) << row.selector;
        EXPECT_EQ(log, (Lines{"Put 4=" + std::to_string(row.flags), "UnselectAll"})) << row.selector;
    }
}

// The command reads page.cloner to choose a direction. When it is off, one PutMany sets property 5
// to 1 and property 4 to 30 (the same value DoLockPosition puts), and the selection is dropped.
// When it is on, both go back to 0 and nothing is deselected.
TEST_F(PageActionsTest, TheInfiniteClonerLocksInPlaceAndUnlocksAgain)
{
    page.cloner = false;
    actions.Perform("DoInfiniteClone:");
    EXPECT_EQ(log, (Lines{"PutMany 5=1,4=30", "UnselectAll"}));
    log.clear();
    page.cloner = true;
    actions.Perform("DoInfiniteClone:");
    EXPECT_EQ(log, (Lines{"PutMany 5=0,4=0"}));
}

TEST_F(PageActionsTest, TheShadeCoversThePagesWidthAndHeightAndEachChangeIsOneUndoStep)
{
    // The height is read before the command, because the shade is expected to span exactly 800
    // across and this page height down.
    const int height = Model()->GetPageHeight();
    EXPECT_EQ(actions.Perform("DoScreenShade:"), ePageActionOutcome::ShadeShown);
    CRect shade;
    EXPECT_EQ(Model()->GetScreenShade(shade), PageRules::kShadeAllEdges);
    EXPECT_EQ(shade, CRect(0, 0, 800, height));
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_SHOW_SCREEN_SHADE);

    EXPECT_EQ(actions.Perform("DoScreenShade:"), ePageActionOutcome::ShadeHidden);
    EXPECT_EQ(Model()->GetScreenShade(shade), 0u);
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_HIDE_SCREEN_SHADE);
    // Each record holds the state before its change.
    Undo()->Undo();
    // Undoing the hide brings the shade back; undoing the show then removes it, so two steps
    // return to the start.
    EXPECT_NE(Model()->GetScreenShade(shade), 0u);
    Undo()->Undo();
    EXPECT_EQ(Model()->GetScreenShade(shade), 0u);
}

TEST_F(PageActionsTest, ClearingAPageDeselectsRecordsItThenKeepsOnlyTheLockedObjects)
{
    // One locked and one free shape. The history is emptied after adding them, so the clear is the
    // only record.
    const tagANNOTATION_ID locked = AddObject(PageRules::kLockedInPlace);
    AddObject(0);
    Undo()->EmptyUndoRedoHistory();
    ASSERT_EQ(Model()->GetForegroundAnnotationCount(), 2u);

    actions.Perform("DoClearPage:");
    // The page object only sees the deselect; the clearing itself goes through the document's
    // model.
    EXPECT_EQ(log, Lines{"UnselectAll"});
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_CLEAR_PAGE);
    ASSERT_EQ(Model()->GetForegroundAnnotationCount(), 1u);
    EXPECT_TRUE(Model()->IsInForegroundList(locked));
    // The record was taken before the page was cleared.
    Undo()->Undo();
    EXPECT_EQ(Model()->GetForegroundAnnotationCount(), 2u);
}

TEST_F(PageActionsTest, DeletingAPageRecordsThePageListFirst)
{
    // Two added pages make three. The second, at index 1, is made current so that the delete
    // command removes it.
    ASSERT_FALSE(document->GetPageListController()->AddPage(0xFFFFFFFFu).IsEmpty());
    ASSERT_FALSE(document->GetPageListController()->AddPage(0xFFFFFFFFu).IsEmpty());
    const tagPAGEID second = document->GetPageListModel()->GetIDFromIndex(1);
    document->GetDocUIState()->SetCurrentPage(second, true);
    Undo()->EmptyUndoRedoHistory();

    actions.Perform("DoDeletePage:");
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_DELETE_PAGE);
    // The list drops to two and the deleted ID gets a negative display index. Undo brings back
    // both the count and its place at index 1.
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), 2u);
    EXPECT_LT(document->GetPageListModel()->GetPageDisplayIndex(second), 0);
    Undo()->Undo();
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), 3u);
    EXPECT_EQ(document->GetPageListModel()->GetPageDisplayIndex(second), 1);
}

TEST_F(PageActionsTest, ThePageObjectTakesAnUndoStepBeforeTheDocument)
{
    // A shape added directly through the controller leaves no undo record, so the shade becomes
    // the document's only step.
    AddObject(0);
    ASSERT_EQ(Undo()->GetUndoType(), UNDOTYPE_NONE);
    actions.Perform("DoScreenShade:");

    // With handlesUndo set, DoUndo goes to the page's OnOverrideUndo and the document's record
    // stays. With it cleared, the document undoes the shade, which then appears as the redo type,
    // and DoRedo puts it back.
    page.handlesUndo = true;
    log.clear();
    EXPECT_EQ(actions.Perform("DoUndo:"), ePageActionOutcome::Done);
    EXPECT_EQ(log, Lines{"OnOverrideUndo"});
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_SHOW_SCREEN_SHADE);

    page.handlesUndo = false;
    EXPECT_EQ(actions.Perform("DoUndo:"), ePageActionOutcome::DocumentStep);
    EXPECT_EQ(Undo()->GetRedoType(), UNDOTYPE_SHOW_SCREEN_SHADE);
    EXPECT_EQ(actions.Perform("DoRedo:"), ePageActionOutcome::DocumentStep);
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_SHOW_SCREEN_SHADE);
}

TEST_F(PageActionsTest, APropertyGoesToTheSelectionOrElseToTheCurrentTool)
{
    // With two objects selected, the width goes to the selection as a single Put. With none
    // selected, nothing reaches the page and tool slot 0 takes width 7 instead. A null property
    // gives E_POINTER.
    tools.SetTool(0, TOOL_PEN);
    const CLongProp width(PROP_LINE_WIDTH, 7);
    page.selected = 2;
    EXPECT_EQ(actions.ApplyProperty(&width), S_OK);
    EXPECT_EQ(log, Lines{"Put " + std::to_string(PROP_LINE_WIDTH) + "=7"});

    log.clear();
    page.selected = 0;
    EXPECT_EQ(actions.ApplyProperty(&width), S_OK);
    EXPECT_TRUE(log.empty());
    CLongProp asked(PROP_LINE_WIDTH, 0);
    EXPECT_EQ(tools.GetCurrentToolProperty(0, &asked), S_OK);
    EXPECT_EQ(asked.m_value, 7);
    EXPECT_EQ(actions.ApplyProperty(nullptr), E_POINTER);
}

TEST_F(PageActionsTest, SelectorsOutsideTheTableAreNotPageActions)
{
    // Unknown selectors, the empty string and null are rejected both by the static check and by
    // Perform, and none of them touches the page.
    for (const char* selector : {"DoPinPage:", "DoSavePageAsTemplate:", "cut:", "", static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(CPageActions::IsPageAction(selector)) << (selector != nullptr ? selector : "null");
        EXPECT_EQ(actions.Perform(selector), ePageActionOutcome::NotAPageAction);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(PageActionsTest, EveryCommandIsSafeWithoutAPageOrDocument)
{
    // An empty target has no page, controller, model, document or tools. Each listed selector is
    // still recognised, and Perform returns some outcome other than NotAPageAction.
    CPageActions empty([] { return tagPAGEACTIONTARGET{}; });
    for (const char* selector :
         {"selectAll:", "DoUnselectAll:", "DoEditText:", "DoNextPage:", "DoClearPage:", "DoDeletePage:",
          "DoScreenShade:", "DoProperties:", "DoGroup:", "DoHorizontalMirror:", "DoLockPosition:", "DoInfiniteClone:",
          "DoUndo:", "DoRedo:"}) {
        EXPECT_TRUE(CPageActions::IsPageAction(selector)) << selector;
        EXPECT_NE(empty.Perform(selector), ePageActionOutcome::NotAPageAction) << selector;
    }
    EXPECT_FALSE(empty.HasSelection());
}

} // namespace
