// The side panel of a document window: the widths it keeps per tab, the
// switch of tab under a drag that rests on a tab, and the notices it hands
// to the panes of its tabs.
#include "DocumentWindowFixture.h"

#include "docwindow/document/MacOSXVantricaDocument.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>

namespace {

// Logs each notice as a short word, so a test can compare the whole sequence a pane heard.
class CRecordingPane : public QWidget, public ISidePanelPane
{
public:
    void OnDocumentChanged(IVantricaDocument* document) override
    {
        log.push_back(document != nullptr ? "document" : "no document");
    }
    void OnSidePositionChanged(bool onRight) override { log.push_back(onRight ? "right" : "left"); }
    void resizePane() override { log.push_back("resize"); }
    // The focus flag is logged as 1 or 0.
    void redraw(bool focus) override { log.push_back(focus ? "redraw 1" : "redraw 0"); }
    void parentWillClose() override { log.push_back("close"); }
    std::vector<std::string> log;
};

class DockedWndTest : public DocumentWindowFixture
{
protected:
    // document is passed to OpenWindow by address and read by the tests afterwards. panel and bar
    // are only set once the window opened.
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        window = OpenWindow(&document);
        ASSERT_NE(window, nullptr);
        panel = window->dockedWnd();
        bar = panel->tabBar();
        // The drags carry plain text, so each drag event has a payload.
        data.setText(QStringLiteral("dragged"));
    }
    void TearDown() override
    {
        // A drag a test left over the panel ends with it: Qt keeps its
        // target for the next drag events of the program.
        if (bar != nullptr)
            Leave();
        DocumentWindowFixture::TearDown();
    }

    // The centre of the tab's rect, so an event lands on that tab whatever its width.
    QPoint OverTab(int tab) const { return bar->tabRect(tab).center(); }
    // The tab bar must accept each drag that enters; the check runs every time.
    void Enter(int tab)
    {
        QDragEnterEvent event(OverTab(tab), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
        EXPECT_TRUE(event.isAccepted());
    }
    void Move(int tab)
    {
        QDragMoveEvent event(OverTab(tab), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }
    void Leave()
    {
        QDragLeaveEvent event;
        QApplication::sendEvent(bar, &event);
    }

    CMacOSXVantricaDocument* document = nullptr;
    CDocumentWindow* window = nullptr;
    CDockedWnd* panel = nullptr;
    QTabBar* bar = nullptr;
    QMimeData data;
};

TEST_F(DockedWndTest, WidthsAreKeptAsFloatsAndStoredAsWholePoints)
{
    // Stored widths are cut to whole points, not rounded: 150.7 becomes 150, 300.99 becomes 300,
    // and 259.5 becomes 259.
    struct tagCASE
    {
        int tab;
        float width;
        int stored;
    };
    const tagCASE cases[] = {{0, 150.7f, 150}, {1, 300.99f, 300}, {2, 259.5f, 259}};
    for (const tagCASE& c : cases)
    {
        panel->setWidth(c.width, c.tab);
        EXPECT_FLOAT_EQ(panel->getWidthForTab(c.tab), c.width);
    }
    const CSettings* settings = document->GetDocSettings();
    EXPECT_EQ(settings->m_nPageSorterWidth, 150);
    EXPECT_EQ(settings->m_nGalleryWidth, 300);
    EXPECT_EQ(settings->m_nAttachmentsWidth, 259);

    // Tabs outside the three width tabs answer -1 and leave the stored settings untouched.
    for (const int other : {3, -1, 4})
    {
        panel->setWidth(99.0f, other);
        EXPECT_FLOAT_EQ(panel->getWidthForTab(other), -1.0f);
    }
    EXPECT_EQ(settings->m_nPageSorterWidth, 150);
}

TEST_F(DockedWndTest, ADragRestingOnTheGallerySelectsIt)
{
    QSignalSpy selected(panel, &QTabWidget::currentChanged);
    Enter(CDockedWnd::kGalleryTab);
    Move(CDockedWnd::kGalleryTab);
    // A single 500 ms wait is armed. The tab does not change until it fires.
    ASSERT_TRUE(panel->hoverTimer()->isActive());
    EXPECT_EQ(panel->hoverTimer()->interval(), 500);
    EXPECT_TRUE(panel->hoverTimer()->isSingleShot());
    EXPECT_EQ(panel->currentIndex(), CDockedWnd::kPageSorterTab);
    // More moves over the same tab do not restart the wait.
    Move(CDockedWnd::kGalleryTab);
    EXPECT_EQ(panel->candidateTab(), CDockedWnd::kGalleryTab);

    // Calls the timer's slot directly instead of waiting half a second.
    panel->selectCandidateTab();
    EXPECT_EQ(panel->currentIndex(), CDockedWnd::kGalleryTab);
    EXPECT_TRUE(panel->hoverTimerFired());
    ASSERT_EQ(selected.count(), 1);
}

TEST_F(DockedWndTest, MovingOnBeforeTheTimeSelectsOnlyTheNextTab)
{
    QSignalSpy selected(panel, &QTabWidget::currentChanged);
    Enter(CDockedWnd::kGalleryTab);
    Move(CDockedWnd::kGalleryTab);
    Move(CDockedWnd::kAttachmentsTab);
    EXPECT_EQ(panel->candidateTab(), CDockedWnd::kAttachmentsTab);
    EXPECT_TRUE(panel->hoverTimer()->isActive());
    // The real timer: half a second after reaching the attachments tab.
    QTest::qWait(300);
    EXPECT_EQ(panel->currentIndex(), CDockedWnd::kPageSorterTab);
    QTest::qWait(400);
    EXPECT_EQ(panel->currentIndex(), CDockedWnd::kAttachmentsTab);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), CDockedWnd::kAttachmentsTab);
}

TEST_F(DockedWndTest, TheSideSwapTabIsNeverSelectedByADrag)
{
    // The side swap tab arms no wait, and the panel stays on its side.
    Enter(CDockedWnd::kToggleSideTab);
    Move(CDockedWnd::kToggleSideTab);
    EXPECT_FALSE(panel->hoverTimer()->isActive());
    EXPECT_NE(panel->candidateTab(), CDockedWnd::kToggleSideTab);
    QTest::qWait(10);
    EXPECT_EQ(panel->currentIndex(), CDockedWnd::kPageSorterTab);
    EXPECT_TRUE(window->divider().sideWindowPosition());
}

TEST_F(DockedWndTest, LeavingTheDragRestoresTheTabItEnteredOn)
{
    // Leaving the drag brings back the tab that was current when the drag entered, not the page
    // sorter.
    panel->setCurrentIndex(CDockedWnd::kAttachmentsTab);
    Enter(CDockedWnd::kGalleryTab);
    Move(CDockedWnd::kGalleryTab);
    panel->selectCandidateTab();
    ASSERT_EQ(panel->currentIndex(), CDockedWnd::kGalleryTab);
    Leave();
    EXPECT_EQ(panel->currentIndex(), CDockedWnd::kAttachmentsTab);
}

TEST_F(DockedWndTest, TheTabsTakeNoDrop)
{
    Enter(CDockedWnd::kGalleryTab);
    // The tab bar refuses the drop; the enter alone was accepted.
    QDropEvent drop(QPointF(OverTab(CDockedWnd::kGalleryTab)), Qt::CopyAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(bar, &drop);
    EXPECT_FALSE(drop.isAccepted());
}

TEST_F(DockedWndTest, PanesHearTheNoticesTheirTabsAreSentThem)
{
    CRecordingPane sorter, gallery, attachments;
    panel->setTabView(&sorter, CDockedWnd::kPageSorterTab);
    panel->setTabView(&gallery, CDockedWnd::kGalleryTab);
    panel->setTabView(&attachments, CDockedWnd::kAttachmentsTab);
    panel->setTabView(&gallery, CDockedWnd::kToggleSideTab); // ignored

    panel->OnDocumentChanged(document->GetDocument());
    // The gallery heard no document notice, and only the shown sorter resized.
    window->toggleSideWindowPosition();
    // The swap moved the panel, so the sorter (the tab shown) lays out anew.
    EXPECT_EQ(sorter.log, (std::vector<std::string>{"document", "resize", "left"}));
    EXPECT_EQ(gallery.log, (std::vector<std::string>{"left"}));
    EXPECT_EQ(attachments.log, (std::vector<std::string>{"document", "left"}));

    // The page view's focus redraws the sorter or the attachments list,
    // whichever is shown.
    window->redrawDockedWnd(true);
    panel->setCurrentIndex(CDockedWnd::kGalleryTab);
    window->redrawDockedWnd(false);
    EXPECT_EQ(sorter.log.back(), "redraw 1");
    EXPECT_EQ(gallery.log.back(), "left");

    // A width the user gave the sorter's tab lays the sorter out again.
    panel->setCurrentIndex(CDockedWnd::kPageSorterTab);
    sorter.log.clear();
    // After the frame is cleared, the first resize lays the sorter out. The second, with nothing
    // changed, adds nothing.
    panel->setCurrentFrame(QRectF());
    panel->resize();
    EXPECT_EQ(sorter.log, (std::vector<std::string>{"resize"}));
    panel->resize();
    EXPECT_EQ(sorter.log.size(), 1u);

    window->closeDocumentWindow();
    EXPECT_EQ(sorter.log.back(), "close");
    EXPECT_EQ(gallery.log.back(), "close");
    EXPECT_EQ(attachments.log.back(), "close");
    // The panes are locals destroyed at the end of the test, so they are detached first and the
    // panel keeps no pointer to them.
    panel->setTabView(nullptr, CDockedWnd::kPageSorterTab);
    panel->setTabView(nullptr, CDockedWnd::kGalleryTab);
    panel->setTabView(nullptr, CDockedWnd::kAttachmentsTab);
}

} // namespace
