// The view state of a document: page navigation through the page list,
// the notifications the view receives, and the switches a new document
// resets.
#include "libVantricaDocument/DocumentUIState.h"

#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/VantricaDocument.h"

#include "RecordingDocumentParent.h"
#include "TestPageObject.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/TestSupport/DocumentPtr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Every observer of the view state, writing one line per call.
class CRecordingView : public IZoomChangedNotifier,
                       public IVisiblePartOfDocumentChangedNotifier,
                       public ICurrentPageChangedNotifier,
                       public IFullScreenChangedNotifier,
                       public IWhiteboardActivatedObserver,
                       public IFinishTextEditingNotifier
{
public:
    // Keeps a reference to the state so that a page-change notification can read the visible part
    // at the moment it is sent. In the fixture, `state` is declared before `view`, so the state is
    // constructed before this reference to it is taken.
    explicit CRecordingView(CDocumentUIState& state) : m_state(state) {}
    // The ratio is logged as a signed number, so a call with -2 logs "zoom -2".
    void OnNotifyZoomChanged(tagZOOMRATIO zoom) override { log.push_back("zoom " + std::to_string(zoom)); }
    void OnVisiblePartOfDocumentChanged(CRect visible) override
    {
        // Only the bottom edge is recorded, so CRect(0, 100, 800, 700) logs "visible 700".
        log.push_back("visible " + std::to_string(visible.bottom));
    }
    // No test expects the " (visible kept)" suffix. So each expected page line also checks that
    // the state cleared the visible part before it told the view.
    void OnCurrentPageChanged(const tagPAGEID& oldPage, const tagPAGEID& newPage) override
    {
        // The visible part is already emptied when the view hears of the page.
        log.push_back("page " + FilePathText::ToUtf8(oldPage) + ">" + FilePathText::ToUtf8(newPage) +
                      (m_state.GetVisiblePartOfDocument().IsRectNull() ? "" : " (visible kept)"));
    }
    void OnNotifyFullScreenChanged(bool fullScreen) override
    {
        log.push_back(fullScreen ? "full screen on" : "full screen off");
    }
    void OnWhiteboardActivated() override { log.push_back("activated"); }
    // Each call is logged. The return value comes from `endedText`, so a test decides what
    // FinishAnyTextEditingUI reports.
    bool OnNotifyFinishTextEditing() override
    {
        log.push_back("finish text");
        return endedText;
    }

    // Public so that tests can compare it with the expected lines and clear it between steps.
    std::vector<std::string> log;
    bool endedText = false;

private:
    CDocumentUIState& m_state;
};

// Member order matters. `host` is declared before `document` because the document is created with
// a pointer to it, and destruction in reverse order leaves the host alive until the document is
// gone. `state` precedes `view` because the view holds a reference to it.
class DocumentUIStateTest : public ::testing::Test
{
protected:
    // A failed ASSERT here stops the test before its body runs, so no test works with a null
    // document.
    void SetUp() override
    {
        document.reset(CreateVantricaDocument(u"Untitled", &host, COrvelFilePath(), COrvelFilePath()));
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->CreateNewEmptyVantrica(), S_OK);
    }
    // n pages in all, the view on the first, the observers set.
    void Fill(int pages)
    {
        // The loop starts at 1 because the new document already has one page. Fill(3) adds two
        // pages, which gives page0.svg to page2.svg.
        for (int i = 1; i < pages; i++)
            document->GetPageListController()->AddPage(0xFFFFFFFFu);
        // The reset runs before the observers are set, so its own page notification is not logged.
        // The zoom ratio starts at 100.
        state.ResetForNewDocument(document.get(), 100);
        // One view stands in for all six observer roles, so every notification ends up in one
        // ordered log.
        state.SetObservers(&view, &view, &view, &view, &view, &view);
    }
    // Puts one object on the page so that the page counts as filled. A failing ASSERT here leaves
    // only this helper, not the test.
    void PutObjectOn(const tagPAGEID& page)
    {
        CNotePageModel* model = document->GetPageListModel()->GetPageModel(page);
        ASSERT_NE(model, nullptr);
        const tagANNOTATION_ID id = model->Objects().AddToMasterList(CTestPageObject::Make(10, 10, 20, 20));
        ASSERT_EQ(model->Objects().AddToForeground(id, 0xFFFFFFFFu), S_OK);
    }
    UINT PageCount() { return document->GetPageListModel()->GetNumberOfPages(); }
    UINT UndoCount() { return document->GetUndoRedoManager()->GetUndoCount(); }

    CRecordingDocumentParent host;
    DocumentPtr document;
    CDocumentUIState state;
    CRecordingView view{state};
};

// A state that was never reset reports -1 for both the page index and the zoom ratio, and an empty
// page ID.
TEST_F(DocumentUIStateTest, StartsWithoutADocument)
{
    CDocumentUIState fresh;
    EXPECT_EQ(fresh.GetCurrentPage(), GetEmptyPageID());
    EXPECT_EQ(fresh.GetCurrentPageIndex(), -1);
    EXPECT_EQ(fresh.GetGlobalZoomRatio(), -1);
    EXPECT_TRUE(fresh.IsDrawingAntiAliased());
    EXPECT_FALSE(fresh.AllowRecognition());
    EXPECT_FALSE(fresh.IsFullScreen());
    EXPECT_FALSE(fresh.ShouldShowDebugSnapHints());
    EXPECT_TRUE(fresh.GetVisiblePartOfDocument().IsRectNull());
    EXPECT_FALSE(fresh.FinishAnyTextEditingUI());
    // Navigating nowhere does nothing.
    fresh.ViewNextPage();
    fresh.ViewLastPage();
    EXPECT_EQ(fresh.GetCurrentPage(), GetEmptyPageID());
}

TEST_F(DocumentUIStateTest, NextPageMovesThroughTheList)
{
    Fill(3);
    EXPECT_EQ(state.GetCurrentPage(), tagPAGEID(u"page0.svg"));
    EXPECT_EQ(state.GetGlobalZoomRatio(), 100);
    state.ViewNextPage();
    state.ViewNextPage();
    EXPECT_EQ(state.GetCurrentPageIndex(), 2);
    // Each step logs the old and the new page, in the order the steps were taken.
    EXPECT_EQ(view.log, (std::vector<std::string>{"page page0.svg>page1.svg", "page page1.svg>page2.svg"}));
    EXPECT_EQ(PageCount(), 3u);
}

// On an empty last page, moving forward adds no page, records no undo step, sends no notification,
// and stays on page1.svg.
TEST_F(DocumentUIStateTest, NextPageOnAnEmptyLastPageDoesNothing)
{
    Fill(2);
    state.ViewLastPage();
    view.log.clear();
    const UINT undo = UndoCount();
    state.ViewNextPage();
    EXPECT_EQ(PageCount(), 2u);
    EXPECT_EQ(UndoCount(), undo);
    EXPECT_TRUE(view.log.empty());
    EXPECT_EQ(state.GetCurrentPage(), tagPAGEID(u"page1.svg"));
}

// The name of the appended page is not fixed, so the expected log line is built from whatever page
// is current afterwards.
TEST_F(DocumentUIStateTest, NextPageOnAFilledLastPageAppendsAPageWithOneUndoRecord)
{
    Fill(2);
    state.ViewLastPage();
    PutObjectOn(u"page1.svg");
    view.log.clear();
    const UINT undo = UndoCount();
    state.ViewNextPage();
    EXPECT_EQ(PageCount(), 3u);
    EXPECT_EQ(UndoCount(), undo + 1);
    EXPECT_EQ(document->GetUndoRedoManager()->GetUndoType(), UNDOTYPE_ADD_PAGE);
    EXPECT_EQ(state.GetCurrentPageIndex(), 2);
    ASSERT_EQ(view.log.size(), 1u);
    EXPECT_EQ(view.log[0], "page page1.svg>" + FilePathText::ToUtf8(state.GetCurrentPage()));
}

// Stepping back from index 0 does nothing. ViewFirstPage still notifies when the view is already
// on the first page, which gives "page0.svg>page0.svg".
TEST_F(DocumentUIStateTest, PreviousFirstAndLastPage)
{
    Fill(3);
    state.ViewPreviousPage();
    EXPECT_TRUE(view.log.empty()) << "nothing before the first page";
    state.ViewFirstPage();
    state.ViewLastPage();
    state.ViewPreviousPage();
    EXPECT_EQ(view.log, (std::vector<std::string>{"page page0.svg>page0.svg", "page page0.svg>page2.svg",
                                                  "page page2.svg>page1.svg"}));
}

TEST_F(DocumentUIStateTest, PageChangesEmptyTheVisiblePartFirst)
{
    Fill(2);
    state.SetVisiblePartOfDocument(CRect(0, 100, 800, 700));
    state.ViewNextPage();
    // Clearing the visible part on a page change sends no visible-part notification. Only the
    // explicit set call logs "visible 700".
    EXPECT_EQ(view.log, (std::vector<std::string>{"visible 700", "page page0.svg>page1.svg"}));
    EXPECT_TRUE(state.GetVisiblePartOfDocument().IsRectNull());

    // Without a page observer the visible part is kept.
    state.SetObservers(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    state.SetVisiblePartOfDocument(CRect(0, 100, 800, 700));
    // The notification is requested, but with no page observer the visible part is not cleared,
    // though the page still changes.
    state.SetCurrentPage(u"page0.svg", true);
    EXPECT_FALSE(state.GetVisiblePartOfDocument().IsRectNull());
    EXPECT_EQ(state.GetCurrentPage(), tagPAGEID(u"page0.svg"));
}

TEST_F(DocumentUIStateTest, SetCurrentPageNotifiesOnlyOnRequest)
{
    Fill(2);
    // Without a notification the page still changes, as the next line's old page, page1.svg,
    // shows.
    state.SetCurrentPage(u"page1.svg", false);
    EXPECT_TRUE(view.log.empty());
    state.SetCurrentPage(u"page0.svg", true);
    EXPECT_EQ(view.log, (std::vector<std::string>{"page page1.svg>page0.svg"}));
}

TEST_F(DocumentUIStateTest, FullScreenNotifiesOnlyChanges)
{
    Fill(1);
    state.SetFullScreen(true);
    state.SetFullScreen(true);
    state.SetFullScreen(false);
    state.SetFullScreen(false);
    // Repeated calls with an unchanged value are not logged, so four calls give two lines.
    EXPECT_EQ(view.log, (std::vector<std::string>{"full screen on", "full screen off"}));
}

TEST_F(DocumentUIStateTest, ZoomAndVisiblePartNotifyEveryCall)
{
    Fill(1);
    state.SetGlobalZoomRatio(-2);
    state.SetGlobalZoomRatio(-2);
    state.SetVisiblePartOfDocument(CRect(0, 0, 800, 600));
    state.SetVisiblePartOfDocument(CRect(0, 0, 800, 600));
    EXPECT_EQ(state.GetGlobalZoomRatio(), -2);
    // Unlike full screen, these notify even when the value does not change, and a negative ratio
    // is stored as given.
    EXPECT_EQ(view.log, (std::vector<std::string>{"zoom -2", "zoom -2", "visible 600", "visible 600"}));
}

TEST_F(DocumentUIStateTest, FinishTextEditingAndActivationReachTheView)
{
    Fill(1);
    EXPECT_FALSE(state.FinishAnyTextEditingUI());
    view.endedText = true;
    // Each call reaches the view, and its result is passed through. The log shows one "finish
    // text" per call.
    EXPECT_TRUE(state.FinishAnyTextEditingUI());
    state.OnWhiteboardActivated();
    EXPECT_EQ(view.log, (std::vector<std::string>{"finish text", "finish text", "activated"}));
}

TEST_F(DocumentUIStateTest, ResetSwitchesOffRecognitionAndSnapHints)
{
    Fill(2);
    state.SetAllowRecognition(true);
    state.ToggleShowSnapHints();
    state.SetFullScreen(true);
    EXPECT_TRUE(state.ShouldShowDebugSnapHints());
    state.ViewLastPage();
    view.log.clear();
    state.ResetForNewDocument(document.get(), 50);
    EXPECT_FALSE(state.AllowRecognition());
    EXPECT_FALSE(state.ShouldShowDebugSnapHints());
    EXPECT_TRUE(state.IsFullScreen()) << "full screen survives a reset";
    EXPECT_EQ(state.GetGlobalZoomRatio(), 50);
    // The notification's old page is empty, so the reset forgets the previous page. It moves to
    // page0.svg even though the view was on the last page.
    EXPECT_EQ(view.log, (std::vector<std::string>{"page >page0.svg"}));
    state.ResetForNewDocument(nullptr, -1);
    EXPECT_EQ(state.GetCurrentPage(), GetEmptyPageID());
    // With a null document, the current page becomes the empty ID and no page notification is
    // sent.
    EXPECT_EQ(view.log.size(), 1u) << "no document, no notification";
}

TEST_F(DocumentUIStateTest, RedrawGoesToTheDocumentsHost)
{
    Fill(1);
    host.log.clear();
    state.RedrawPage(tagRECT{0, 0, 800, 600});
    // The host logs the rectangle's width and height. Here (0, 0, 800, 600) is logged as 800x600.
    EXPECT_EQ(host.log, (std::vector<std::string>{"RedrawPage 800x600"}));
}

} // namespace
