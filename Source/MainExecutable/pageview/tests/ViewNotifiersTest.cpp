// The six observers the view registers with the document's view state:
// each reaches its own view operation, with its arguments in order.
#include "pageview/ViewNotifiers.h"

#include "pageview/IWhiteboardView.h"

#include "ViewTestDoubles.h"

#include <gtest/gtest.h>

namespace {

// A stub view in which only the methods the observers reach append to the log, and the rest do
// nothing. FinishTextEditing returns ended, so the test can steer the notifier's result.
class CRecordingView : public IWhiteboardView
{
public:
    void awakeFromNib() override {}
    void parentWillClose() override {}
    void initWhiteboardPage() override {}
    void OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& to) override
    {
        log.push_back("page " + FilePathText::ToUtf8(from) + ">" + FilePathText::ToUtf8(to));
    }
    void enableDualPageMode() override {}
    void disableDualPageMode() override {}
    bool isInDualPageMode() const override { return false; }
    void togglePinnedPage() override {}
    void dualViewChangedPage(const tagPAGEID&) override {}
    void createAndGotoEmptyPageIfNeeded(bool) override {}
    IWhiteboardPage3* currentPage() override { return nullptr; }
    IVantricaDocument* document() override { return nullptr; }
    bool FinishTextEditing() override
    {
        log.push_back("finish");
        return ended;
    }
    void OnWhiteboardActivated() override { log.push_back("activated"); }
    // The zoom is logged as its plain number, so -2 reads "zoom -2".
    void NotifyZoomChanged(tagZOOMRATIO zoom) override { log.push_back("zoom " + std::to_string(zoom)); }
    void OnVisiblePartOfDocumentChanged(CRect visible) override { log.push_back("visible " + RectText(visible)); }
    bool hasFocus() const override { return false; }
    void setFocusFlag(bool) override {}

    std::vector<std::string> log;
    // Returned by FinishTextEditing: true for the first call, set to false before the second.
    bool ended = true;
};

TEST(ViewNotifiers, EachObserverReachesItsViewOperation)
{
    CRecordingView view;
    CPageChangeObserver(&view).OnCurrentPageChanged(u"page1.svg", u"page2.svg");
    CZoomChangedObserver(&view).OnNotifyZoomChanged(-2);
    CVisiblePartOfDocumentChangedNotifier(&view).OnVisiblePartOfDocumentChanged(CRect(1, 2, 3, 4));
    // The full-screen notifier adds nothing to the log, which is why the expected list goes
    // straight from "visible" to "activated".
    CFullScreenChangedNotifier(&view).OnNotifyFullScreenChanged(true);
    CWhiteboardActivatedObserver(&view).OnWhiteboardActivated();
    EXPECT_TRUE(CFinishTextEditingNotifier(&view).OnNotifyFinishTextEditing());
    view.ended = false;
    // The notifier passes the view's false through, just as it passed true above, and each call
    // logs "finish".
    EXPECT_FALSE(CFinishTextEditingNotifier(&view).OnNotifyFinishTextEditing());
    // Entries follow call order, and the page entry keeps from before to.
    EXPECT_EQ(view.log, (std::vector<std::string>{"page page1.svg>page2.svg", "zoom -2", "visible 1,2,3,4", "activated",
                                                  "finish", "finish"}));
}

} // namespace
