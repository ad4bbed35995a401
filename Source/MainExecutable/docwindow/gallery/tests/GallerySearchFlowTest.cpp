// The gallery panel's search over the real engine: the results node, the
// wait display and the Stop button while a search runs, the results when
// it has finished, Stop, a second search meanwhile, the recent texts, a
// search that finishes after the user moved on, a suggestion of the
// no-result display, and an overlong text.
#include "GalleryWndSearchFixture.h"

#include <QTimer>

#include <gtest/gtest.h>

TEST_F(GallerySearchWndTest, SearchSelectsResultsWaitsThenShowsThem)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    CRecordingGalleryWnd* other = OpenReadyWindow();
    ASSERT_NE(TitledFolder(QStringLiteral("Apples")), nullptr);
    window->galleryNotifyChangeFolder(MyContent());
    other->galleryNotifyChangeFolder(MyContent());
    const int displays = window->displayWnd()->displays().displayCount();

    m_gate.open.store(false);
    SearchFor(window, QStringLiteral("  apples "));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_gate.reached.load(); }, 20000));
    // The search thread has not ended yet: its finished news waits.
    EXPECT_EQ(window->tree()->selectedObject(), Search());
    EXPECT_EQ(window->displayWnd()->displays().displayCount(), displays) << "selecting the results node redrew the display";
    EXPECT_TRUE(ShowsWaitingDisplay(window, QStringLiteral("Searching...")));
    EXPECT_EQ(SearchText(), QStringLiteral("apples"));
    for (CGalleryWnd* panel : {static_cast<CGalleryWnd*>(window), static_cast<CGalleryWnd*>(other)}) {
        EXPECT_EQ(panel->toolbar().searchButton()->toolTip(), QStringLiteral("Stop"));
        EXPECT_TRUE(panel->toolbar().searchButton()->isEnabled());
    }
    // The new text heads the recent list (of every panel).
    ASSERT_GE(window->toolbar().searchBox()->count(), 1);
    EXPECT_EQ(window->toolbar().searchBox()->itemText(0), QStringLiteral("apples"));
    EXPECT_EQ(other->toolbar().searchBox()->itemText(0), QStringLiteral("apples"));
    EXPECT_EQ(window->toolbar().searchBox()->lineEdit()->text(), QStringLiteral("apples"));

    // Starting another search meanwhile does nothing.
    window->doSearch(CAtlString(u"pears"));
    other->doSearch(CAtlString(u"pears"));
    EXPECT_EQ(SearchText(), QStringLiteral("apples"));
    EXPECT_EQ(window->toolbar().searchButton()->toolTip(), QStringLiteral("Stop"));

    m_gate.open.store(true);
    ASSERT_TRUE(SearchDone(window));
    ASSERT_TRUE(SearchDone(other));
    EXPECT_TRUE(Search()->GetSuccessful());
    EXPECT_EQ(window->displayArea()->currentObject(), Search());
    EXPECT_EQ(window->tree()->selectedObject(), Search());
    // The panel that did not start the search keeps its folder.
    EXPECT_EQ(other->displayArea()->currentObject(), MyContent());

    // The next search heads the list above the earlier one.
    SearchFor(window, QStringLiteral("pears"));
    ASSERT_TRUE(SearchDone(window));
    ASSERT_GE(window->toolbar().searchBox()->count(), 2);
    EXPECT_EQ(window->toolbar().searchBox()->itemText(0), QStringLiteral("pears"));
    EXPECT_EQ(window->toolbar().searchBox()->itemText(1), QStringLiteral("apples"));
    EXPECT_EQ(window->displayArea()->currentObject(), Search());
    EXPECT_FALSE(Search()->GetSuccessful());
}

TEST_F(GallerySearchWndTest, StopCancelsAndKeepsTheButtonDisabledUntilTheSearchEnds)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    s_holdSearch.store(true);
    bool stopped = false;
    // Runs while the panel waits for the gallery, which the held search
    // keeps, or once the panel's part is done.
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, window, [window, poll, &stopped] {
        if (!s_inSearch.load())
            return;
        poll->stop();
        EXPECT_EQ(window->toolbar().searchButton()->toolTip(), QStringLiteral("Stop"));
        EXPECT_FALSE(Search()->IsFinished());
        window->toolbar().searchButton()->click();
        EXPECT_FALSE(window->toolbar().searchButton()->isEnabled());
        EXPECT_TRUE(Search()->IsCancelled());
        // Pressing again changes nothing: the button stays disabled.
        window->search().onGallerySearch();
        EXPECT_FALSE(window->toolbar().searchButton()->isEnabled());
        stopped = true;
    });
    poll->start(10);
    SearchFor(window, QStringLiteral("apples"));
    ASSERT_TRUE(QTest::qWaitFor([&stopped] { return stopped; }, 20000));
    ASSERT_TRUE(SearchDone(window));
    EXPECT_TRUE(Search()->IsCancelled());
    EXPECT_EQ(window->toolbar().searchButton()->toolTip(), QStringLiteral("Search"));
}

TEST_F(GallerySearchWndTest, SearchFinishedAfterTheUserChoseAFolderLeavesItShown)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    CGalleryActivity* folder = TitledFolder(QStringLiteral("Apples"));
    ASSERT_NE(folder, nullptr);
    window->galleryNotifyChangeFolder(MyContent());

    m_gate.open.store(false);
    SearchFor(window, QStringLiteral("apples"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_gate.reached.load(); }, 20000));
    window->galleryNotifyChangeFolder(folder);
    EXPECT_EQ(window->displayArea()->currentObject(), folder);
    m_gate.open.store(true);
    ASSERT_TRUE(SearchDone(window));
    EXPECT_EQ(window->tree()->selectedObject(), folder);
    EXPECT_EQ(window->displayArea()->currentObject(), folder);
}

TEST_F(GallerySearchWndTest, SuggestionOfTheNoResultDisplaySearchesForItQuoted)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    ASSERT_NE(TitledFolder(QStringLiteral("red apples")), nullptr);
    SearchFor(window, QStringLiteral("rad"));
    ASSERT_TRUE(SearchDone(window));
    EXPECT_NE(dynamic_cast<CGalleryUnsuccessfulSearchDisplay*>(window->displayWnd()->displays().current()), nullptr);

    window->displayWnd()->gallerySearchFromSuggestion(CAtlString(u"red apples"));
    EXPECT_EQ(SearchText(), QStringLiteral("\"red apples\""));
    ASSERT_TRUE(SearchDone(window));
    EXPECT_EQ(window->tree()->selectedObject(), Search());
    EXPECT_EQ(window->displayArea()->currentObject(), Search());
    EXPECT_TRUE(Search()->GetSuccessful());
    // Only typed texts are remembered.
    EXPECT_EQ(window->toolbar().searchBox()->itemText(0), QStringLiteral("rad"));
}

TEST_F(GallerySearchWndTest, OverlongTextIsBoundedBeforeTheEngineAndTheHistory)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    const QString megabyte(1 << 20, QLatin1Char('w'));
    window->doSearch(AtlStringFromQ(megabyte));
    ASSERT_TRUE(SearchDone(window));
    EXPECT_EQ(SearchText().size(), CSearchComboBox::kMaxSearchTextLength);

    window->toolbar().searchBox()->lineEdit()->setText(megabyte);
    QTest::keyClick(window->toolbar().searchBox()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(SearchDone(window));
    EXPECT_EQ(SearchText().size(), CSearchComboBox::kMaxSearchTextLength);
    EXPECT_EQ(window->toolbar().searchBox()->itemText(0).size(), CSearchComboBox::kMaxSearchTextLength);
}

TEST_F(GallerySearchWndTest, SearchButtonFollowsTheBoxAndSearchesItsText)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    EXPECT_FALSE(window->toolbar().searchButton()->isEnabled());
    window->toolbar().searchBox()->setStringValue(QStringLiteral("   "));
    EXPECT_FALSE(window->toolbar().searchButton()->isEnabled());
    window->toolbar().searchBox()->setStringValue(QStringLiteral("Type search terms here"));
    EXPECT_FALSE(window->toolbar().searchButton()->isEnabled());
    window->toolbar().searchBox()->setStringValue(QStringLiteral(" apples "));
    ASSERT_TRUE(window->toolbar().searchButton()->isEnabled());
    window->toolbar().searchButton()->click();
    ASSERT_TRUE(SearchDone(window));
    EXPECT_EQ(SearchText(), QStringLiteral("apples"));
    EXPECT_EQ(window->tree()->selectedObject(), Search());
}
