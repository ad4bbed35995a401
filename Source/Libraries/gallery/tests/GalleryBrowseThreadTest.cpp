// Browsing: the items below a collection, organization or folder, at once
// or on the browse thread, merged across the top-level collections, sorted
// once or level by level, filtered by language and requirements, refused for
// objects that cannot be browsed, and cancelled with the lock left free.
#include "gallery/threads/GalleryBrowseThread.h"
#include "GalleryOperationsTestSupport.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/model/GalleryOrganization.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

// Whether another thread can take the gallery lock within a few seconds.
bool LockIsFree()
{
    auto taken = std::async(std::launch::async, [] {
        CGallery::Lock();
        CGallery::Unlock();
    });
    return taken.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
}

std::string Titles(const CAtlArray<CGalleryObject*>& list)
{
    std::string out;
    for (UINT i = 0; i < list.GetCount(); ++i)
        out += (out.empty() ? "" : ",") + U8Of(CAtlString(list[i]->GetTitle()));
    return out;
}

// Tells, on the notifying thread, whether the lock was free then.
class CLockProbe : public IGalleryObserver
{
public:
    void GalleryNotify(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& /*objects*/) override
    {
        if (type == eGalleryNotifyBrowseFinished)
            m_freeWhenTold.store(LockIsFree() ? 1 : 0);
    }
    std::atomic<int> m_freeWhenTold{-1};
};

// The stock collection's "Science" folder (items Zebra, apple and a
// sub-folder "b-sub" with Mole, and "a-sub" with Bee) is matched in My
// Content by a folder of the same identifiers holding Cat and another
// record of apple.
class GalleryBrowseThread : public GalleryOperationsTest
{
protected:
    void SetUp() override
    {
        GalleryOperationsTest::SetUp();
        m_stock.Place(Path("stock"));
        CGalleryOrganization* organization = m_stock.Organization(u"library", u"Library");
        m_science = m_stock.Folder(organization, nullptr, u"science", u"Science");
        m_stock.Item(m_science, u"zebra", u"Zebra", u"zebra.galleryitem");
        m_stock.Item(m_science, u"apple", u"apple", u"apple.galleryitem");
        CGalleryActivity* b = m_stock.Folder(organization, m_science, u"b-sub", u"b-sub");
        m_stock.Item(b, u"mole", u"Mole", u"mole.galleryitem");
        CGalleryActivity* a = m_stock.Folder(organization, m_science, u"a-sub", u"a-sub");
        m_stock.Item(a, u"bee", u"Bee", u"bee.galleryitem");
        m_art = m_stock.Folder(organization, nullptr, u"art", u"Art");
        m_stock.Item(m_art, u"vase", u"Vase", u"vase.galleryitem");
        CGallery::SetStockManifest(m_stock.Manifest());

        CGalleryOrganization* mine = m_mine.Organization(u"library", u"Library");
        m_myScience = m_mine.Folder(mine, nullptr, u"science", u"Science");
        m_mine.Item(m_myScience, u"cat", u"Cat", u"cat.galleryitem");
        m_mine.Item(m_myScience, u"apple", u"apple", u"apple-copy.galleryitem");
    }
    void TearDown() override
    {
        CGalleryBrowseThread::AfterFolderHookForTests = nullptr;
        GalleryOperationsTest::TearDown();
    }

    CGalleryCollectionBuilder m_stock;
    CGalleryActivity* m_science = nullptr;
    CGalleryActivity* m_art = nullptr;
    CGalleryActivity* m_myScience = nullptr;
};

} // namespace

TEST_F(GalleryBrowseThread, MatchingFoldersOfTheTopLevelCollectionsAreMerged)
{
    CAtlArray<CGalleryObject*> list;
    ASSERT_EQ(CGallery::Browse(m_science, &list), S_OK);
    EXPECT_EQ(Titles(list), "apple,Bee,Cat,Mole,Zebra");
    // The same from My Content's side.
    list.RemoveAll();
    ASSERT_EQ(CGallery::Browse(m_myScience, &list), S_OK);
    EXPECT_EQ(Titles(list), "apple,Bee,Cat,Mole,Zebra");
    EXPECT_TRUE(m_log.Entries().empty());
}

TEST_F(GalleryBrowseThread, CollectionsOrganizationsAndFoldersOfOtherCollections)
{
    CAtlArray<CGalleryObject*> list;
    ASSERT_EQ(CGallery::Browse(m_stock.Manifest(), &list), S_OK);
    EXPECT_EQ(Titles(list), "apple,Bee,Mole,Vase,Zebra");
    list.RemoveAll();
    ASSERT_EQ(CGallery::Browse(m_art->GetOrganization(), &list), S_OK);
    EXPECT_EQ(Titles(list), "apple,Bee,Mole,Vase,Zebra");
    // Not a top-level collection: the folder alone.
    CGallery::SetStockManifest(nullptr);
    list.RemoveAll();
    ASSERT_EQ(CGallery::Browse(m_science, &list), S_OK);
    EXPECT_EQ(Titles(list), "apple,Bee,Mole,Zebra");
    // Kinds that hold no items list nothing.
    list.RemoveAll();
    EXPECT_EQ(CGallery::Browse(m_science->GetFiles()->GetAt(0), &list), S_OK);
    EXPECT_TRUE(list.IsEmpty());
    // The title: a collection's folder name, else the display title.
    CGalleryBrowseThread thread(m_stock.Manifest(), false);
    thread.Start(true);
    EXPECT_EQ(U8Of(thread.GetTitle()), "stock");
    EXPECT_TRUE(thread.IsFinished());
    CGalleryBrowseThread folder(m_art, false);
    folder.Start(true);
    EXPECT_EQ(U8Of(folder.GetTitle()), "Art");
}

TEST_F(GalleryBrowseThread, ItemsOfOtherLanguagesOrUnmetRequirementsAreLeftOut)
{
    CGalleryFile* french = m_stock.Item(m_art, u"fr-only", u"Bonjour", u"fr.galleryitem");
    ASSERT_EQ(french->GetMetadata()->SetShowInLanguages(u"fr"), S_OK);
    CGalleryFile* hidden = m_stock.Item(m_art, u"hidden", u"Hidden", u"hidden.galleryitem");
    ASSERT_EQ(hidden->GetMetadata()->SetHideInLanguages(u"en"), S_OK);
    CGalleryFile* future = m_stock.Item(m_art, u"future", u"Future", u"future.galleryitem");
    ASSERT_EQ(future->GetMetadata()->GetMinimumRequirements()->Add(u"a-program-not-running", u"1"), S_OK);
    m_stock.Item(m_art, u"english", u"English", u"en.galleryitem");
    CAtlArray<CGalleryObject*> list;
    ASSERT_EQ(CGallery::Browse(m_art, &list), S_OK);
    EXPECT_EQ(Titles(list), "English,Vase");
    ASSERT_EQ(CGallery::SetCurrentLanguage(u"fr", false), S_OK);
    list.RemoveAll();
    ASSERT_EQ(CGallery::Browse(m_art, &list), S_OK);
    EXPECT_EQ(list.GetCount(), 4u); // Bonjour, Hidden, English, Vase
}

TEST_F(GalleryBrowseThread, ChunkedListsComeLevelByLevel)
{
    CGallery::SetStockManifest(nullptr);
    CAtlArray<CGalleryObject*> list;
    ASSERT_EQ(CGallery::Browse(m_science, &list), S_OK);
    EXPECT_EQ(Titles(list), "apple,Bee,Mole,Zebra");
    CGallery::BrowseChunking = true;
    list.RemoveAll();
    ASSERT_EQ(CGallery::Browse(m_science, &list), S_OK);
    EXPECT_EQ(Titles(list), "apple,Zebra,Bee,Mole");
}

TEST_F(GalleryBrowseThread, SearchAndOnlineResourcesAreRefused)
{
    CAtlArray<CGalleryObject*> list;
    EXPECT_EQ(CGallery::Browse(CGallery::SearchResults, &list), E_INVALIDARG);
    EXPECT_EQ(CGallery::Browse(CGallery::OnlineResources, &list), E_INVALIDARG);
    EXPECT_EQ(CGallery::Browse(nullptr, &list), E_INVALIDARG);
    EXPECT_TRUE(list.IsEmpty());
    ASSERT_EQ(CGallery::Browse(CGallery::SearchResults, nullptr), S_OK);
    ASSERT_NE(CGallery::BrowseThread, nullptr);
    CGallery::BrowseThread->Join();
    EXPECT_EQ(CGallery::BrowseThread->GetExitCode(), E_INVALIDARG);
    EXPECT_TRUE(m_log.Entries().empty());
}

TEST_F(GalleryBrowseThread, AnAsynchronousBrowseTellsWhenTheLockIsFree)
{
    CLockProbe probe;
    CGallery::RegisterObserver(&probe);
    ASSERT_EQ(CGallery::Browse(m_science, nullptr), S_OK);
    CGalleryBrowseThread* thread = CGallery::BrowseThread;
    ASSERT_NE(thread, nullptr);
    thread->Join();
    CGallery::UnregisterObserver(&probe);
    EXPECT_EQ(thread->GetExitCode(), S_OK);
    EXPECT_EQ(probe.m_freeWhenTold.load(), 1);
    const auto entries = m_log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_type, eGalleryNotifyBrowseFinished);
    EXPECT_TRUE(entries[0].m_objects.empty());
    EXPECT_EQ(Titles(thread->GetList()), "apple,Bee,Cat,Mole,Zebra");
    EXPECT_EQ(U8Of(thread->GetTitle()), "Science");

    // The next browse replaces it; one at a time.
    ASSERT_EQ(CGallery::Browse(m_art, nullptr), S_OK);
    ASSERT_NE(CGallery::BrowseThread, nullptr);
    CGallery::BrowseThread->Join();
    EXPECT_EQ(Titles(CGallery::BrowseThread->GetList()), "Vase");
    CGalleryNavigation::ResetBrowseThread();
    EXPECT_EQ(CGallery::BrowseThread, nullptr);
}

TEST_F(GalleryBrowseThread, ACancelInMidListingAbortsAndFreesTheLock)
{
    // Cancelled after the first folder of the organization.
    CGalleryBrowseThread::AfterFolderHookForTests = [](CGalleryBrowseThread* thread) { thread->Cancel(); };
    CAtlArray<CGalleryObject*> list;
    EXPECT_EQ(CGallery::Browse(m_art->GetOrganization(), &list), E_ABORT);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(LockIsFree());

    ASSERT_EQ(CGallery::Browse(m_stock.Manifest(), nullptr), S_OK);
    ASSERT_NE(CGallery::BrowseThread, nullptr);
    CGallery::BrowseThread->Join();
    EXPECT_EQ(CGallery::BrowseThread->GetExitCode(), E_ABORT);
    EXPECT_TRUE(m_log.Entries().empty());
    EXPECT_TRUE(LockIsFree());

    // A browse still running when the next one starts is cancelled and
    // joined first.
    std::atomic<bool> release{false};
    static std::atomic<bool>* s_release = nullptr;
    s_release = &release;
    CGalleryBrowseThread::AfterFolderHookForTests = [](CGalleryBrowseThread* thread) {
        while (!s_release->load() && !thread->IsCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    ASSERT_EQ(CGallery::Browse(m_stock.Manifest(), nullptr), S_OK);
    CGalleryNavigation::ResetBrowseThread();
    release.store(true);
    EXPECT_EQ(CGallery::BrowseThread, nullptr);
    EXPECT_TRUE(m_log.Entries().empty());
    EXPECT_TRUE(LockIsFree());
}
