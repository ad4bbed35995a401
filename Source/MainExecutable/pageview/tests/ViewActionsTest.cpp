// The view's actions on a page object that logs them and on the document's
// real page controllers: what the page commands show on screen (the shade
// button, the toolbar after an undo; their rules are the engine's
// CPageActions, tested there), the link animation and saving a page as a
// gallery item.
#include "pageview/LinkAnimation.h"
#include "pageview/WhiteboardView.h"

#include "TestSupport/ScratchFolder.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "pageengine/TestSupport/FakeToolManager.h"

#include "ViewCommandTestDoubles.h"
#include "ViewFixture.h"

#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class ViewActionsTest : public ViewFixture
{
protected:
    // Opens the given number of pages in a 1000 by 600 view whose page objects log into
    // commandPages, and connects the recording toolbar and the scripted prompts. The log is
    // cleared last so that the calls made while opening never show up in a test's expectations.
    void OpenPages(int pages)
    {
        Open(pages, false, QSize(1000, 600), &commandPages);
        view->commandStates().setToolbarController(&toolbar);
        view->actions().dialogs().setPrompts(&prompts);
        commandPages.log.clear();
    }
    // The pages log into the factory, the view calls the toolbar: the view
    // goes first.
    void TearDown() override { view.reset(); }
    // The page object the factory made last, which is the one on screen after OpenPages; its
    // handlesUndo and selected fields script its answers.
    CCommandPage* Page() { return commandPages.last; }
    // The document's own undo manager, which holds the records that the page controllers push.
    CUndoRedoManager* Undo() { return document->GetUndoRedoManager(); }
    INotePageController* Controller() { return view->pages().currentController(); }
    INotePageModel* Model() { return view->pages().currentModel(); }
    CCommandPageFactory commandPages{document};
    CRecordingToolbar toolbar;
    CScriptedViewPrompts prompts;
};

// Shows and hides the shade, and checks that each action pushes its own undo record and moves the
// toolbar button.
TEST_F(ViewActionsTest, ScreenShadeTwiceShowsAndHidesWithTwoUndoRecords)
{
    OpenPages(1);
    // With an empty history, the count of 2 below is just the show record plus the hide record.
    Undo()->EmptyUndoRedoHistory();
    const int height = Model()->GetPageHeight();

    view->actions().performMenuAction("DoScreenShade:");
    CRect shade;
    // A shown shade spans the page's 800-pixel width and its full height; a hidden one reports 0
    // and an empty rectangle.
    EXPECT_EQ(Model()->GetScreenShade(shade), 0xFu);
    EXPECT_EQ(shade, CRect(0, 0, 800, height));
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_SHOW_SCREEN_SHADE);
    EXPECT_EQ(toolbar.log, Lines{"highlight ScreenShade"});

    view->actions().performMenuAction("DoScreenShade:");
    EXPECT_EQ(Model()->GetScreenShade(shade), 0u);
    EXPECT_EQ(shade, CRect(0, 0, 0, 0));
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_HIDE_SCREEN_SHADE);
    EXPECT_EQ(Undo()->GetUndoCount(), 2u);
    EXPECT_EQ(toolbar.log, (Lines{"highlight ScreenShade", "unhighlight ScreenShade"}));

    // Undoing the hide shows the shade again, and the button follows.
    toolbar.log.clear();
    // Only the last record, the hide, is undone, so the shade returns and the button is
    // highlighted once more.
    view->actions().performMenuAction("DoUndo:");
    EXPECT_EQ(Model()->GetScreenShade(shade), 0xFu);
    EXPECT_EQ(toolbar.log, Lines{"highlight ScreenShade"});
}

// The page object gets the first chance at undo and redo through OnOverrideUndo and
// OnOverrideRedo, and the document's manager acts only when the page declines.
TEST_F(ViewActionsTest, UndoGoesToThePageFirstAndToTheDocumentWhenItDeclines)
{
    OpenPages(1);
    Undo()->EmptyUndoRedoHistory();
    // One move record gives the document exactly one step to undo.
    Controller()->PushPageStateForUndo(UNDOTYPE_MOVE, false);
    // Clearing the window log leaves only what the undo itself causes.
    window.log.clear();

    Page()->handlesUndo = true;
    view->actions().performMenuAction("DoUndo:");
    EXPECT_EQ(commandPages.log, Lines{"OnOverrideUndo"});
    // The page took the undo, so the record is untouched and the toolbar is not refreshed.
    EXPECT_EQ(Undo()->GetUndoCount(), 1u);
    EXPECT_TRUE(window.log.empty());

    commandPages.log.clear();
    Page()->handlesUndo = false;
    view->actions().performMenuAction("DoUndo:");
    EXPECT_EQ(commandPages.log, Lines{"OnOverrideUndo"});
    // Declined, so the manager moves the move record from undo to redo and the window refreshes
    // its toolbar once.
    EXPECT_EQ(Undo()->GetUndoCount(), 0u);
    EXPECT_EQ(Undo()->GetRedoCount(), 1u);
    EXPECT_EQ(window.log, Lines{"UpdateToolbar"});

    commandPages.log.clear();
    view->actions().performMenuAction("DoRedo:");
    EXPECT_EQ(commandPages.log, Lines{"OnOverrideRedo"});
    EXPECT_EQ(Undo()->GetUndoCount(), 1u);
}

// Only page 1 has a shade, so the button follows the shade of whichever page is current, not the
// last action taken.
TEST_F(ViewActionsTest, TheShadeButtonFollowsThePageShown)
{
    OpenPages(2);
    view->actions().performMenuAction("DoScreenShade:");
    toolbar.log.clear();
    State()->SetCurrentPage(document->Page(2), true);
    EXPECT_EQ(toolbar.log, Lines{"unhighlight ScreenShade"});
    toolbar.log.clear();
    State()->SetCurrentPage(document->Page(1), true);
    EXPECT_EQ(toolbar.log, Lines{"highlight ScreenShade"});
}

// A shade notice redraws the shaded area, and the button shows the shade state.
TEST_F(ViewActionsTest, AShadeNoticeRedrawsTheShadedAreaAndMayEndTextEditing)
{
    OpenPages(1);
    view->actions().OnNotifyShadeChanged(false);
    // Only the line's ending is matched, so any prefix the page object logs before the rectangle
    // is allowed.
    const auto changed = std::find_if(commandPages.log.begin(), commandPages.log.end(),
                                      [](const std::string& line) { return line.ends_with(" changed 0,0,800,2000"); });
    // On failure this prints the whole log, to show which lines were written instead.
    EXPECT_NE(changed, commandPages.log.end()) << ::testing::PrintToString(commandPages.log);
    EXPECT_EQ(toolbar.log, Lines{"unhighlight ScreenShade"});
}

// The properties action reaches the page object only while selected is nonzero.
TEST_F(ViewActionsTest, PropertiesOpenOnlyWithASelection)
{
    OpenPages(1);
    view->actions().performMenuAction("DoProperties:");
    EXPECT_TRUE(commandPages.log.empty());
    Page()->selected = 2;
    view->actions().performMenuAction("DoProperties:");
    EXPECT_EQ(commandPages.log, Lines{"Properties"});
}

// Actions the view dispatches go to the page object or stay in the view, and no signal is raised
// for them. Only names it does not know leave through menuCommand, with the name unchanged.
TEST_F(ViewActionsTest, AnActionTheViewDoesNotKnowGoesToTheCommandCode)
{
    OpenPages(1);
    QString chosen;
    QObject::connect(view.get(), &CWhiteboardView::menuCommand, [&chosen](const QString& a) { chosen = a; });
    view->actions().performMenuAction("DoSelectAll:");
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(commandPages.log, Lines{"OnSelectAll"});
    // The clipboard and selection edits are the view's own.
    view->actions().performMenuAction("DoClone:");
    EXPECT_TRUE(chosen.isEmpty());
    view->actions().performMenuAction("actionSomethingElse:");
    EXPECT_EQ(chosen, QStringLiteral("actionSomethingElse:"));
}

// ----------------------------------------------------------------- links

class LinkAnimationTest : public ViewActionsTest
{
protected:
    // Replaces the animation's clock with one that returns now, so the tests move time by
    // assignment instead of waiting.
    void OpenWithClock()
    {
        OpenPages(1);
        view->links().linkAnimation().SetClock([this]() { return now; });
    }
    // Starting at 1000, which is why the first show request logs "OnShowAllLinks 1000".
    DWORD now = 1000;
};

// With a 2500 ms limit, a tick at exactly 2500 ms keeps the animation going. At 2501 ms the tick
// animates one last time and then clears the links.
TEST_F(LinkAnimationTest, TicksUntilTheLimitThenHidesTheLinks)
{
    OpenWithClock();
    view->actions().performMenuAction("DoShowLinksOnPage:");
    EXPECT_EQ(commandPages.log, Lines{"OnShowAllLinks 1000"});
    const QTimer* timer = view->links().linkAnimation().Timer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 60);
    EXPECT_TRUE(timer->isActive());

    commandPages.log.clear();
    now = 3500; // 2500 ms: not yet over the limit
    view->links().onTimerShowLinks();
    EXPECT_EQ(commandPages.log, Lines{"AnimateLinks"});
    EXPECT_TRUE(view->links().linkAnimation().IsAnimating());
    // 2501 ms have passed, over the limit: this tick logs AnimateLinks followed by
    // ClearShowAllLinks.
    now = 3501;
    view->links().onTimerShowLinks();
    EXPECT_EQ(commandPages.log, (Lines{"AnimateLinks", "AnimateLinks", "ClearShowAllLinks"}));
    EXPECT_FALSE(view->links().linkAnimation().IsAnimating());

    // An idle tick does nothing.
    commandPages.log.clear();
    view->links().onTimerShowLinks();
    EXPECT_TRUE(commandPages.log.empty());
}

// A second request reuses the running timer and measures the period from its own time. Had the
// period been measured from the first request, the tick at 5400 (4400 ms) would already have
// stopped the animation.
TEST_F(LinkAnimationTest, ASecondRequestRestartsThePeriodOnTheSameTimer)
{
    OpenWithClock();
    view->actions().performMenuAction("DoShowLinksOnPage:");
    const QTimer* timer = view->links().linkAnimation().Timer();
    now = 3000;
    view->actions().performMenuAction("DoShowLinksOnPage:");
    EXPECT_EQ(view->links().linkAnimation().Timer(), timer);
    int timers = 0;
    // Counts the view's child timers with the tick interval; a second timer made by the repeated
    // request would raise this to 2.
    for (QTimer* child : view->findChildren<QTimer*>())
        timers += child->interval() == CLinkAnimation::kTickMilliseconds ? 1 : 0;
    EXPECT_EQ(timers, 1);

    now = 5400; // 4400 ms after the first request, 2400 after the second
    view->links().onTimerShowLinks();
    EXPECT_TRUE(view->links().linkAnimation().IsAnimating());
    now = 5501;
    view->links().onTimerShowLinks();
    EXPECT_FALSE(view->links().linkAnimation().IsAnimating());
}

// The elapsed time is taken modulo 2^32: 100 - 0xFFFFFF00 gives 356 ms, under the limit, so the
// animation goes on.
TEST_F(LinkAnimationTest, AClockThatWrapsStillMeasuresTheTimePassed)
{
    OpenWithClock();
    now = 0xFFFFFF00u;
    view->actions().performMenuAction("DoShowLinksOnPage:");
    now = 100; // 356 ms later
    view->links().onTimerShowLinks();
    EXPECT_TRUE(view->links().linkAnimation().IsAnimating());
}

// Runs on the real clock and the real timer: waiting 200 ms processes events long enough for the
// 60 ms timer to fire at least once.
TEST_F(LinkAnimationTest, TheTimerDrivesTheAnimation)
{
    OpenPages(1);
    view->actions().performMenuAction("DoShowLinksOnPage:");
    commandPages.log.clear();
    QTest::qWait(200);
    EXPECT_NE(std::find(commandPages.log.begin(), commandPages.log.end(), "AnimateLinks"), commandPages.log.end());
}

// A right press ends the animation before it reaches the page object, so the clear is logged ahead
// of OnRButtonDown.
TEST_F(LinkAnimationTest, APressStopsTheAnimation)
{
    OpenWithClock();
    view->actions().performMenuAction("DoShowLinksOnPage:");
    commandPages.log.clear();
    tagMOUSEINPUT press;
    press.type = eMouseEventType::RightDown;
    view->input().mouseDown(press);
    EXPECT_FALSE(view->links().linkAnimation().IsAnimating());
    EXPECT_EQ(commandPages.log, (Lines{"ClearShowAllLinks", "OnRButtonDown"}));
}

// Automatic showing is a toggle. While it is on, each page change starts a new show at the current
// clock time; after it is turned off, a page change starts nothing.
TEST_F(LinkAnimationTest, AutomaticShowingTogglesAndShowsAgainOnEveryPage)
{
    OpenPages(2);
    // The same clock as OpenWithClock, but with two pages so there is a page to change to.
    view->links().linkAnimation().SetClock([this]() { return now; });
    view->actions().performMenuAction("DoAutoShowLinksOnPage:");
    EXPECT_TRUE(view->links().showsAllLinksOnEveryPage());
    EXPECT_EQ(commandPages.log, Lines{"OnShowAllLinks 1000"});

    commandPages.log.clear();
    now = 2000;
    State()->SetCurrentPage(document->Page(2), true);
    EXPECT_NE(std::find(commandPages.log.begin(), commandPages.log.end(), "OnShowAllLinks 2000"),
              commandPages.log.end());

    view->actions().performMenuAction("DoAutoShowLinksOnPage:");
    EXPECT_FALSE(view->links().showsAllLinksOnEveryPage());
    commandPages.log.clear();
    State()->SetCurrentPage(document->Page(1), true);
    // now is still 2000, so any show started by this page change would log exactly this line.
    EXPECT_EQ(std::find(commandPages.log.begin(), commandPages.log.end(), "OnShowAllLinks 2000"),
              commandPages.log.end());
}

// ----------------------------------------------------------------- gallery item

TEST_F(ViewActionsTest, AGalleryItemThatCannotBeWrittenShowsTheMessage)
{
    // Saving a page as a gallery item asks for a path, unselects everything, writes the file, and
    // reports failure with an alert.
    OpenPages(1);
    // A path below a plain file cannot be written, whoever runs the test.
    ScratchFolder folder;
    ASSERT_TRUE(folder.Write("file", "x"));
    // A return code of 1 makes the scripted panel accept the save with path.
    prompts.returnCode = 1;
    prompts.path = QString::fromStdString(folder.U8("file") + "/page.galleryitem");

    view->actions().performMenuAction("DoSavePageAsTemplate:");
    // Panels and alerts are recorded as their fields joined with '|'.
    EXPECT_EQ(prompts.panels, std::vector<QString>{QStringLiteral("Save page as gallery item|Save|galleryitem")});
    // The page is unselected only after the panel has been accepted and before the write fails.
    EXPECT_EQ(commandPages.log, Lines{"UnselectAll"});
    EXPECT_EQ(prompts.alerts,
              std::vector<QString>{QStringLiteral("Sorry, we are unable to save the current page as a template.|"
                                                  "This page will still be saved inside the Vantrica file.|OK")});
}

TEST_F(ViewActionsTest, ACancelledGalleryItemPanelDoesNothing)
{
    OpenPages(1);
    // A return code of 0 cancels the panel: it is shown once, and nothing is unselected, written
    // or alerted.
    prompts.returnCode = 0;
    view->actions().performMenuAction("DoSavePageAsTemplate:");
    EXPECT_EQ(prompts.panels.size(), 1u);
    EXPECT_TRUE(commandPages.log.empty());
    EXPECT_TRUE(prompts.alerts.empty());
}

// A path inside the scratch folder can be written: the file appears and no alert is shown.
TEST_F(ViewActionsTest, AGalleryItemIsWrittenWithoutAMessage)
{
    OpenPages(1);
    ScratchFolder folder;
    prompts.returnCode = 1;
    prompts.path = QString::fromStdString(folder.U8("page.galleryitem"));
    view->actions().performMenuAction("DoSavePageAsTemplate:");
    EXPECT_TRUE(prompts.alerts.empty());
    EXPECT_TRUE(QFile::exists(prompts.path));
}

} // namespace
