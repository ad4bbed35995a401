// The page view's life: the page object it builds for each page, page mode
// and pin, what a page change does, and the script port.
#include "pageview/WhiteboardView.h"

#include "pageengine/CommandEnabler.h"
#include "pageview/PageParent.h"
#include "shell/Settings.h"

#include "ViewTestDoubles.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Counts the scripts it is asked to run and the view rectangles marked for
// redisplay.
class CTestView : public CWhiteboardView
{
public:
    // Runs the real view but counts scripts instead of running them, and records the rectangles
    // marked for redisplay instead of drawing.
    explicit CTestView(const tagWHITEBOARDVIEW_SERVICES& services) : CWhiteboardView(services)
    {
        scripting().setScriptRunner([this](const CAtlStringA&) { runs++; });
    }
    void setNeedsDisplayInRect(const QRect& rect) override { dirty.push_back(rect); }
    int runs = 0;
    std::vector<QRect> dirty;
};

// Each test opens its own view with Open; the factory's log is shared by every page object it
// makes, so tests clear it before the step they check.
class WhiteboardViewTest : public ::testing::Test
{
protected:
    // A view over a document of n pages, wired, in the given mode.
    void Open(int pages, bool dual)
    {
        document = std::make_unique<CRecordingDocument>(pages);
        ASSERT_TRUE(document->IsValid());
        factory = std::make_unique<CRecordingPageFactory>(*document);
        settings.m_bStartInDualPage = dual;
        tagWHITEBOARDVIEW_SERVICES services;
        services.pageFactory = factory.get();
        services.platform = &platform;
        services.settings = &settings;
        view = std::make_unique<CTestView>(services);
        // The window double serves as both window and scroll view; awakeFromNib comes last, once
        // the document and window are set.
        view->setDocument(document.get());
        view->setWindow(&window);
        view->setScrollView(&window);
        view->awakeFromNib();
        // With two objects made while opening, Serial(1) is "#3", the first object made
        // afterwards.
        opened = factory->made;
    }
    IDocumentUIState* State() { return document->GetDocUIState(); }
    // Makes page n current through the view state, as the page sorter does,
    // and answers what the page objects were asked meanwhile.
    std::vector<std::string> GoTo(int number)
    {
        // Cleared first, so only the calls caused by this page change are returned.
        factory->log.clear();
        State()->SetCurrentPage(document->Page(number), true);
        return factory->log;
    }
    // Keeps only initialisation and pin lines, dropping zoom, visible-part and resize traffic, so
    // build sequences can be compared exactly.
    std::vector<std::string> Builds(const std::vector<std::string>& log)
    {
        std::vector<std::string> builds;
        for (const std::string& line : log) {
            if (line.find("Initialize") != std::string::npos || line.find("pin") != std::string::npos)
                builds.push_back(line);
        }
        return builds;
    }

    // The page object made n builds after the view was opened.
    std::string Serial(int n) const { return "#" + std::to_string(opened + n); }

    int opened = 0;
    CallLog platformLog;
    CRecordingPlatformServices platform{platformLog};
    CSettings settings;
    CRecordingViewWindow window;
    std::unique_ptr<CRecordingDocument> document;
    std::unique_ptr<CRecordingPageFactory> factory;
    std::unique_ptr<CTestView> view;
};

TEST_F(WhiteboardViewTest, SinglePageModeBuildsAnInitialisedSinglePage)
{
    Open(3, false);
    // The side-by-side object is made first and, never initialised, freed.
    const std::string last = "#" + std::to_string(factory->made);
    const std::string unused = "#" + std::to_string(factory->made - 1);
    // The last two log lines: the object made before last is deleted, and the last one initialises
    // page 1 in single mode.
    const std::vector<std::string> tail(factory->log.end() - 2, factory->log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{unused + " Delete", last + " single Initialize 1"}));
    EXPECT_EQ(view->currentPage(), factory->last);
    ASSERT_NE(view->pages().commandEnabler(), nullptr);
    EXPECT_EQ(view->pages().commandEnabler()->EnableCommand(ZRK_CMD_DELETE_PAGE), CMDSTATE_ENABLED);
    EXPECT_EQ(window.log.back(), "UpdateToolbar");
}

TEST_F(WhiteboardViewTest, UnpinnedSideBySideShowsThePageBeforeTheCurrentOne)
{
    Open(5, true);
    // The first page has no page before it: the side-by-side object shows it
    // alone, and the second-page fields name it.
    EXPECT_EQ(Builds(factory->log).back(), "#" + std::to_string(factory->made) + " dual Initialize 1");
    // With no page before page 1, the previous fields repeat the current page and index 0.
    EXPECT_EQ(view->pages().previousModel(), view->pages().currentModel());
    EXPECT_EQ(view->pages().previousIndex(), 0);

    // The new object is unpinned and gets the current page first, then the one before: "2,1".
    EXPECT_EQ(Builds(GoTo(2)),
              (std::vector<std::string>{Serial(1) + " pin off", Serial(1) + " dual InitializeMultiplePages 2,1"}));
    EXPECT_EQ(view->pages().previousIndex(), 0);
    EXPECT_EQ(document->NumberOf(view->pages().previousModel()), 1);

    EXPECT_EQ(Builds(GoTo(1)), (std::vector<std::string>{Serial(2) + " dual Initialize 1"}));
    EXPECT_EQ(view->pages().previousIndex(), 0);
}

TEST_F(WhiteboardViewTest, APinnedPageStaysWhileTheCurrentPageMoves)
{
    Open(5, true);
    GoTo(3);
    EXPECT_EQ(document->NumberOf(view->pages().previousModel()), 2);
    // Rebases Serial so that Serial(1) is the object now showing pages 3 and 2 and Serial(2) the
    // one the pin builds.
    opened = factory->made - 1;

    factory->log.clear();
    view->togglePinnedPage();
    EXPECT_TRUE(view->pages().isPinned());
    EXPECT_EQ(Builds(factory->log),
              (std::vector<std::string>{Serial(2) + " pin on", Serial(2) + " dual InitializeMultiplePages 3,2"}));

    // Page 2 stays the second page while the current page moves to 5.
    EXPECT_EQ(Builds(GoTo(5)),
              (std::vector<std::string>{Serial(3) + " pin on", Serial(3) + " dual InitializeMultiplePages 5,2"}));
    // The pinned page itself: a one-element list.
    EXPECT_EQ(Builds(GoTo(2)),
              (std::vector<std::string>{Serial(4) + " pin on", Serial(4) + " dual InitializeMultiplePages 2"}));

    // Leaving side-by-side mode and coming back keeps the pin.
    GoTo(4);
    view->disableDualPageMode();
    factory->log.clear();
    view->enableDualPageMode();
    // Serial(8) counts the objects made by GoTo(4) and the two mode switches in between.
    EXPECT_EQ(Builds(factory->log),
              (std::vector<std::string>{Serial(8) + " pin on", Serial(8) + " dual InitializeMultiplePages 4,2"}));
}

TEST_F(WhiteboardViewTest, ModeSwitchesWriteTheSettingAndSetTheScrollers)
{
    Open(2, false);
    window.log.clear();
    view->enableDualPageMode();
    EXPECT_TRUE(view->isInDualPageMode());
    EXPECT_TRUE(settings.m_bStartInDualPage);
    const std::vector<std::string> expectedOn{"autohide 1", "horizontal 0", "vertical 0"};
    // On enabling, the three scroller calls must appear together in this order somewhere in the
    // log; on disabling they must be the first three.
    EXPECT_TRUE(std::search(window.log.begin(), window.log.end(), expectedOn.begin(), expectedOn.end()) !=
                window.log.end());

    window.log.clear();
    view->disableDualPageMode();
    EXPECT_FALSE(view->isInDualPageMode());
    EXPECT_FALSE(settings.m_bStartInDualPage);
    EXPECT_EQ(std::vector<std::string>(window.log.begin(), window.log.begin() + 3),
              (std::vector<std::string>{"autohide 0", "horizontal 1", "vertical 1"}));
    EXPECT_EQ(Builds(factory->log).back(), "#" + std::to_string(factory->made) + " single Initialize 1");
}

TEST_F(WhiteboardViewTest, APageChangeReplacesThePageObjectAndZoomsItAfresh)
{
    Open(3, false);
    State()->SetGlobalZoomRatio(150);
    const int made = factory->made;
    document->autoSaved.clear();

    const std::vector<std::string> log = GoTo(2);
    // A page change makes two objects, of which the last shows the new page.
    EXPECT_EQ(factory->made, made + 2);
    const std::string old = "#" + std::to_string(made) + " ";
    const std::string fresh = "#" + std::to_string(factory->made) + " ";
    EXPECT_NE(std::find(log.begin(), log.end(), old + "Delete"), log.end());
    std::vector<std::string> ofNew;
    for (const std::string& line : log) {
        if (line.rfind(fresh, 0) == 0)
            ofNew.push_back(line.substr(fresh.size()));
    }
    // The new object is reset to zoom -1 and then given the stored ratio, 150, before its visible
    // part is set.
    EXPECT_EQ(ofNew, (std::vector<std::string>{"single Initialize 2", "zoom -1", "zoom 150", "visible 0,0,0,0"}));
    EXPECT_EQ(State()->GetGlobalZoomRatio(), 150);
    EXPECT_EQ(view->pages().commandEnabler()->EnableCommand(ZRK_CMD_DELETE_PAGE), CMDSTATE_ENABLED);
    // The page left, page 1, is the one auto-saved.
    EXPECT_EQ(document->autoSaved, (std::vector<std::string>{"1"}));
}

TEST_F(WhiteboardViewTest, AutoSaveTakesTheLeftPageElseTheNewOne)
{
    Open(3, false);
    struct Case
    {
        int from;
        int to;
        std::vector<std::string> saved;
    };
    // 0 stands for the empty page id: 1 to 2 saves 1, the left page; 0 to 2 saves 2, the new page;
    // 0 to 0 saves nothing; 3 to 0 saves 3.
    const Case cases[] = {{1, 2, {"1"}}, {0, 2, {"2"}}, {0, 0, {}}, {3, 0, {"3"}}};
    for (const Case& c : cases) {
        document->autoSaved.clear();
        const tagPAGEID from = c.from != 0 ? document->Page(c.from) : GetEmptyPageID();
        const tagPAGEID to = c.to != 0 ? document->Page(c.to) : GetEmptyPageID();
        view->OnCurrentPageChanged(from, to);
        EXPECT_EQ(document->autoSaved, c.saved) << c.from << ">" << c.to;
    }
    // A mode switch passes the current page as both: it is saved.
    document->autoSaved.clear();
    view->enableDualPageMode();
    EXPECT_EQ(document->autoSaved, (std::vector<std::string>{"1"}));
}

TEST_F(WhiteboardViewTest, APageMissingFromTheListLeavesNoPageObject)
{
    Open(2, false);
    // A page id that is not in the document's page list.
    State()->SetCurrentPage(tagPAGEID(u"nowhere.svg"), true);
    EXPECT_EQ(view->currentPage(), nullptr);
    // Without a page every command is off.
    EXPECT_EQ(view->pages().commandEnabler()->EnableCommand(ZRK_CMD_DELETE_PAGE), CMDSTATE_DISABLED);
    // Redraw requests and conversions still work without a page.
    view->adaptors().pageParent()->OnPageCallbackRefreshScreen(tagRECT{0, 0, 10, 10});
}

TEST_F(WhiteboardViewTest, ANewBlankPageComesAfterTheCurrentOne)
{
    Open(2, false);
    // With false the two-page document keeps its count; with true a third page is added and
    // becomes current.
    view->createAndGotoEmptyPageIfNeeded(false);
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), 2u);
    view->createAndGotoEmptyPageIfNeeded(true);
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), 3u);
    EXPECT_EQ(State()->GetCurrentPageIndex(), 1);
    EXPECT_EQ(document->NumberOf(view->pages().currentModel()), 2);
}

TEST_F(WhiteboardViewTest, TheOtherHalfBecomesTheEditedPageWithoutARebuild)
{
    Open(3, true);
    GoTo(3);
    const int made = factory->made;
    document->autoSaved.clear();
    // Page 2 is the other half of the pair showing page 3; making it active builds no object, and
    // page 3, the one left, is auto-saved.
    view->adaptors().pageParent()->DualViewChangedActivePage(document->Page(2));
    EXPECT_EQ(document->NumberOf(view->pages().currentModel()), 2);
    EXPECT_EQ(State()->GetCurrentPageIndex(), 2);
    EXPECT_EQ(factory->made, made);
    EXPECT_EQ(document->autoSaved, (std::vector<std::string>{"3"}));
}

TEST_F(WhiteboardViewTest, FocusFlagNotifiesOnlyAChange)
{
    Open(1, false);
    window.log.clear();
    // The flag is already off, so nothing is sent; turning it on sends one redraw.
    view->setFocusFlag(false);
    EXPECT_TRUE(window.log.empty());
    view->setFocusFlag(true);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_TRUE(view->adaptors().pageParent()->HasFocus());
    EXPECT_EQ(window.log, (std::vector<std::string>{"redrawDockedWnd 1"}));
}

TEST_F(WhiteboardViewTest, OnlyTheScriptMessageWithAQueueRunsScripts)
{
    Open(1, false);
    // The script-available message runs nothing while the queue is empty, and another message id
    // runs nothing even with a queued script.
    view->scripting().handlePortMessage(tagPORTMESSAGE{kVQScriptAvailableMessage, 0});
    EXPECT_EQ(view->runs, 0);
    view->scripting().queueScript(CAtlStringA("nextPage();"));
    view->scripting().handlePortMessage(tagPORTMESSAGE{100, 0});
    EXPECT_EQ(view->runs, 0);
    view->scripting().handlePortMessage(tagPORTMESSAGE{kVQScriptAvailableMessage, 0});
    EXPECT_EQ(view->runs, 1);
    // Running a script takes it off the queue.
    EXPECT_EQ(view->scripting().scriptQueue().GetCount(), 0u);

    // Queued from anywhere, the script runs from the event loop, after the
    // call that queued it.
    view->scripting().queueScript(CAtlStringA("lastPage();"));
    EXPECT_EQ(view->runs, 1);
    // The run happens only once the event loop is pumped, not inside queueScript.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->runs, 2);
}

TEST_F(WhiteboardViewTest, ClosingRemovesEveryListenerAndStopsTheCallbacks)
{
    Open(2, false);
    int removed = 0;
    view->scripting().addListenerRemoval([&removed]() { removed++; });
    view->scripting().addListenerRemoval([&removed]() { removed++; });
    view->parentWillClose();
    // Closing runs each registered removal once.
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(view->currentPage(), nullptr);
    EXPECT_EQ(view->adaptors().pageParent(), nullptr);

    // The view state no longer reaches the view.
    const int made = factory->made;
    State()->SetCurrentPage(document->Page(2), true);
    State()->SetGlobalZoomRatio(75);
    // Page and zoom changes after closing build no page object.
    EXPECT_EQ(factory->made, made);
    view.reset();
    // Destroying the closed view does not run the removals a second time.
    EXPECT_EQ(removed, 2);
}

TEST_F(WhiteboardViewTest, DestroyingAnOpenViewRemovesItsListeners)
{
    Open(1, false);
    int removed = 0;
    view->scripting().addListenerRemoval([&removed]() { removed++; });
    // Destroying the view without closing it first still runs its removal.
    view.reset();
    EXPECT_EQ(removed, 1);
    // A page change after the view is gone must not reach it.
    State()->SetCurrentPage(document->Page(1), true);
}

} // namespace
