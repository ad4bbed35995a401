// The gallery panel's navigation history and Back button over the real
// engine: folders recorded by identifier, the search node with its text,
// folders deleted meanwhile, the fixed table and its shift, and Back with
// nothing to go back to.
#include "GalleryWndSearchFixture.h"

#include "docwindow/gallery/GalleryNavigationHistory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One step of a walk through the panel: show an object (by its index in
// the test's list), search, delete a folder or press Back; then what the
// tree shows (-1: not checked) and whether Back is enabled.
struct tagHISTORY_STEP
{
    enum eAction { Show, SearchText, Delete, Back } action;
    int object;
    const char* text;
    int shown;
    bool canGoBack;
};

} // namespace

TEST_F(GallerySearchWndTest, BackThroughFoldersAndSearchesAsATable)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    CGalleryActivity* a = TitledFolder(QStringLiteral("apples"));
    CGalleryActivity* b = TitledFolder(QStringLiteral("pears"));
    CGalleryActivity* c = TitledFolder(QStringLiteral("plums"));
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    window->search().navigationHistory().RemoveAll();
    // 0 My Content, 1..3 the folders, 4 the search results.
    const std::vector<CGalleryObject*> objects{MyContent(), a, b, c, Search()};
    using S = tagHISTORY_STEP;
    const tagHISTORY_STEP steps[] = {
        {S::Show, 0, nullptr, 0, false},
        {S::Show, 1, nullptr, 1, true},
        {S::Back, 0, nullptr, 0, false},
        {S::Show, 2, nullptr, 2, true},
        {S::Show, 3, nullptr, 3, true},
        {S::Back, 0, nullptr, 2, true},
        {S::Back, 0, nullptr, 0, false},
        // Back while it is disabled changes nothing.
        {S::Back, 0, nullptr, 0, false},
        {S::SearchText, 4, "apples", 4, true},
        {S::Show, 1, nullptr, 1, true},
        {S::SearchText, 4, "pears", 4, true},
        {S::Show, 2, nullptr, 2, true},
        {S::Back, 4, "pears", 4, true},
        {S::Back, 0, nullptr, 1, true},
        {S::Back, 4, "apples", 4, true},
        {S::Back, 0, nullptr, 0, false},
        // After going back, a new visit replaces what lay ahead.
        {S::Show, 3, nullptr, 3, true},
        {S::Back, 0, nullptr, 0, false},
        // A folder deleted meanwhile is skipped. (Deleting shows one of its
        // relatives, which is recorded too.)
        {S::Show, 1, nullptr, 1, true},
        {S::Show, 2, nullptr, 2, true},
        {S::Show, 3, nullptr, 3, true},
        {S::Delete, 2, nullptr, -1, true},
        {S::Back, 0, nullptr, 3, true},
        {S::Back, 0, nullptr, 1, true},
        {S::Back, 0, nullptr, 0, false},
    };
    int number = 0;
    for (const tagHISTORY_STEP& step : steps) {
        SCOPED_TRACE("step " + std::to_string(number++));
        switch (step.action) {
        case S::Show:
            window->galleryNotifyChangeFolder(objects[step.object]);
            break;
        case S::SearchText:
            SearchFor(window, QString::fromUtf8(step.text));
            ASSERT_TRUE(SearchDone(window));
            break;
        case S::Delete: {
            CAtlArray<CGalleryObject*> gone;
            gone.Add(objects[step.object]);
            ASSERT_TRUE(SUCCEEDED(CGallery::DeleteObjectsFromGallery(gone)));
            ASSERT_TRUE(QTest::qWaitFor([window] { return !window->treeModel()->isBusy(); }));
            break;
        }
        case S::Back:
            window->search().onGalleryBack();
            if (objects[step.shown] == Search()) {
                ASSERT_TRUE(SearchDone(window));
            }
            break;
        }
        if (step.shown >= 0) {
            EXPECT_EQ(window->tree()->selectedObject(), objects[step.shown]);
            EXPECT_EQ(window->displayArea()->currentObject(), objects[step.shown]);
        }
        EXPECT_EQ(window->toolbar().backButton()->isEnabled(), step.canGoBack);
        if (step.text != nullptr) {
            // Going back to a search searches its text again.
            EXPECT_EQ(SearchText(), QString::fromUtf8(step.text));
            EXPECT_TRUE(Search()->GetSuccessful());
        }
    }
}

TEST_F(GallerySearchWndTest, BackWithEverythingOlderDeletedChangesNothing)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    const std::vector<CGalleryObject*> folders = NewFolders(3);
    ASSERT_EQ(folders.size(), 3u);
    CGalleryObject* a = folders[0];
    CGalleryObject* b = folders[1];
    CGalleryObject* c = folders[2];
    CloseWindow(window);

    CGalleryNavigationHistory history;
    {
        const CGalleryLockScope lock;
        history.Navigate(a);
        history.Navigate(b);
        history.Navigate(c);
    }
    CAtlArray<CGalleryObject*> gone;
    gone.Add(a);
    gone.Add(b);
    ASSERT_TRUE(SUCCEEDED(CGallery::DeleteObjectsFromGallery(gone)));
    const CGalleryLockScope lock;
    EXPECT_TRUE(history.CanGoBack());
    EXPECT_EQ(history.Back(0), nullptr);
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_EQ(history.Back(0), nullptr);
}

TEST_F(GallerySearchWndTest, BackWithAnEmptyHistory)
{
    CGalleryNavigationHistory history;
    EXPECT_EQ(history.GetCapacity(), 50u);
    EXPECT_EQ(history.GetCount(), 0u);
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_EQ(history.Back(0), nullptr);
    EXPECT_EQ(history.Back(7), nullptr);
    history.Navigate(nullptr);
    EXPECT_EQ(history.GetCount(), 0u);
    for (uint32_t i = 0; i < history.GetCapacity(); ++i)
        EXPECT_FALSE(history.ItemAt(i).IsActive());

    // A started panel's history holds My Content alone.
    CRecordingGalleryWnd* window = OpenReadyWindow();
    {
        const CGalleryLockScope lock;
        EXPECT_EQ(window->search().navigationHistory().GetCount(), 1u);
        EXPECT_EQ(window->search().navigationHistory().ItemAt(0).FindObject(), MyContent());
    }
    EXPECT_FALSE(window->toolbar().backButton()->isEnabled());
    window->search().onGalleryBack();
    EXPECT_EQ(window->tree()->selectedObject(), MyContent());
    window->search().navigationHistory().RemoveAll();
    window->search().onGalleryBack();
    EXPECT_EQ(window->tree()->selectedObject(), MyContent());
    EXPECT_FALSE(window->toolbar().backButton()->isEnabled());
}

TEST_F(GallerySearchWndTest, ItemsRecordFoldersByIdentifierAndSpecialObjectsByPointer)
{
    OpenReadyWindow();
    SearchFor(m_windows.front().get(), QStringLiteral("apples"));
    ASSERT_TRUE(SearchDone(m_windows.front().get()));
    const CGalleryLockScope lock;
    CGalleryNavigationHistory::HistoryItem item;
    EXPECT_FALSE(item.IsActive());
    EXPECT_EQ(item.FindObject(), nullptr);

    item.Activate(MyContent());
    EXPECT_TRUE(item.IsActive());
    EXPECT_EQ(item.GetIdentifier(), CAtlString(MyContent()->GetIdentifier()));
    EXPECT_FALSE(item.GetIdentifier().IsEmpty());
    EXPECT_EQ(item.GetTitle(), MyContent()->GetDisplayTitle());
    EXPECT_TRUE(item.GetSearchText().IsEmpty());
    EXPECT_EQ(item.FindObject(), MyContent());

    item.Activate(Search());
    EXPECT_TRUE(item.GetIdentifier().IsEmpty());
    EXPECT_EQ(item.GetSearchText(), CAtlString(u"apples"));
    EXPECT_EQ(item.FindObject(), Search());

    if (CGalleryObject* online = CGallery::OnlineResources) {
        item.Activate(online);
        EXPECT_TRUE(item.GetIdentifier().IsEmpty());
        EXPECT_TRUE(item.GetSearchText().IsEmpty());
        EXPECT_EQ(item.FindObject(), online);
    }
    item.Deactivate();
    EXPECT_FALSE(item.IsActive());
    EXPECT_EQ(item.FindObject(), nullptr);
}

TEST_F(GallerySearchWndTest, ManyMoreVisitsThanTheTableHoldsKeepTheNewest)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    // Without a panel the new folders are made quickly.
    CloseWindow(window);
    const std::vector<CGalleryObject*> folders = NewFolders(61);
    ASSERT_EQ(folders.size(), 61u);
    const CGalleryLockScope lock;
    CGalleryNavigationHistory history;
    const int visits = 150;
    for (int i = 0; i < visits; ++i) {
        history.Navigate(folders[i % folders.size()]);
        ASSERT_LT(history.GetCount(), history.GetCapacity() - 1);
        ASSERT_GE(history.GetCount(), 1u);
    }
    // Each Back is followed by the visit it leads to, as in the panel.
    CGalleryObject* back = history.Back(0);
    EXPECT_EQ(back, folders[(visits - 2) % folders.size()]);
    history.Navigate(back);
    back = history.Back(0);
    EXPECT_EQ(back, folders[(visits - 3) % folders.size()]);
    history.Navigate(back);
    EXPECT_TRUE(history.CanGoBack());
    // All the kept entries lead back in order, down to the oldest kept:
    // the table was last shifted at the 149th visit, keeping the newest 24.
    int expected = visits - 4;
    while (history.CanGoBack()) {
        back = history.Back(0);
        ASSERT_EQ(back, folders[expected % folders.size()]);
        history.Navigate(back);
        --expected;
    }
    EXPECT_EQ(expected + 1, visits - 25);
}
