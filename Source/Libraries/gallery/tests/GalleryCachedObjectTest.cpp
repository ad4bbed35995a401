// Records of gallery objects that outlive them, and the observers' end:
// unregistering waits for deliveries still running on other threads.
#include "GalleryTestSupport.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryCachedObject.h"
#include "gallery/manifest/GalleryMetadata.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A collection read from the path, with one organization, a folder and a
// sub-folder of fixed identifiers, as each reading of the same file makes.
class CCachedTree
{
public:
    // Each tree built from the same path gets folders with the identifiers folder-maps and
    // folder-europe, so two trees read from one path hold matching records at different addresses.
    explicit CCachedTree(const char16_t* path)
    {
        EXPECT_EQ(m_tree.Manifest()->SetXmlPath(path), S_OK);
        CGalleryOrganization* organization = m_tree.AddOrganization(u"Shared");
        m_folder = m_tree.AddFolder(organization, nullptr, u"Maps");
        m_inner = m_tree.AddFolder(organization, m_folder, u"Europe");
        EXPECT_EQ(m_folder->GetMetadata()->SetIdentifier(u"folder-maps"), S_OK);
        EXPECT_EQ(m_inner->GetMetadata()->SetIdentifier(u"folder-europe"), S_OK);
    }
    CGalleryManifest* Manifest() const { return m_tree.Manifest(); }

    // m_folder and m_inner point at objects made through m_tree and are used only while this tree
    // exists.
    CGalleryCollectionBuilder m_tree;
    CGalleryActivity* m_folder = nullptr;
    CGalleryActivity* m_inner = nullptr;
};

} // namespace

class GalleryCachedObjectTest : public ::testing::Test
{
protected:
    // Each test's trees are destroyed when the test ends; clearing the stock manifest here keeps a
    // freed manifest from being searched by the next test.
    void TearDown() override { CGallery::SetStockManifest(nullptr); }
};

TEST_F(GalleryCachedObjectTest, FindsTheObjectAgainAfterAReloadAndNothingOnceItWent)
{
    // Held through a pointer so the first tree can be destroyed in the middle of the test, showing
    // that the records no longer need the objects they were made from.
    auto first = std::make_unique<CCachedTree>(u"/collections/shared/imsmanifest.xml");
    CGallery::SetStockManifest(first->Manifest());
    const CGalleryCachedObject inner(first->m_inner);
    const CGalleryCachedObject folder(first->m_folder);
    EXPECT_EQ(inner.GetObject(), first->m_inner);
    EXPECT_EQ(folder.GetObject(), first->m_folder);
    EXPECT_EQ(inner.m_type, eGalleryObjectActivity);

    // The same file read again: new objects with the same identifiers.
    CCachedTree second(u"/collections/shared/imsmanifest.xml");
    // The second manifest becomes the stock one before the first tree is freed, so from here on
    // the records resolve to the second tree's folders.
    CGallery::SetStockManifest(second.Manifest());
    first.reset();
    EXPECT_EQ(inner.GetObject(), second.m_inner);
    EXPECT_EQ(folder.GetObject(), second.m_folder);

    // Another file with the same identifiers is another collection.
    CCachedTree elsewhere(u"/collections/other/imsmanifest.xml");
    // Same identifiers under another XML path: the record is expected to find nothing, so a match
    // needs the collection's path as well as the identifier.
    CGallery::SetStockManifest(elsewhere.Manifest());
    EXPECT_EQ(inner.GetObject(), nullptr);

    // With no stock manifest there is nowhere to look, and the folder record resolves to null too.
    CGallery::SetStockManifest(nullptr);
    EXPECT_EQ(folder.GetObject(), nullptr);
}

TEST_F(GalleryCachedObjectTest, ObjectsOutsideTheCollectionsComeBackAsTheyAre)
{
    CGalleryObject* results = nullptr;
    // A search-results object belongs to no collection; its record gives back the very same
    // pointer, and a default-constructed record gives null.
    ASSERT_EQ(CGalleryObject::CreateInstance(eGalleryObjectSearchResults, nullptr, &results), S_OK);
    const CGalleryCachedObject record(results);
    EXPECT_EQ(record.GetObject(), results);
    CGalleryObject::DeleteInstance(&results);
    EXPECT_EQ(CGalleryCachedObject().GetObject(), nullptr);
}

namespace {

// Holds every delivery until released.
class CHoldingObserver : public IGalleryObserver
{
public:
    // Marks the delivery as running, then polls every millisecond until the test releases it; both
    // flags are atomic because one thread writes them while another reads them.
    void GalleryNotify(eGalleryNotificationType, CAtlArray<CGalleryObject*>&) override
    {
        m_entered = true;
        while (!m_release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<bool> m_entered{false};
    std::atomic<bool> m_release{false};
};

// Unregisters itself from inside its delivery.
class CLeavingObserver : public IGalleryObserver
{
public:
    // If unregistering waited for the delivery in progress, this call would wait on itself and
    // never return; the test expects it to return and the second notification to skip this
    // observer.
    void GalleryNotify(eGalleryNotificationType, CAtlArray<CGalleryObject*>&) override
    {
        CGallery::UnregisterObserver(this);
        ++m_calls;
    }
    int m_calls = 0;
};

} // namespace

TEST(GalleryCoreObservers, UnregisteringWaitsForADeliveryOnAnotherThread)
{
    CHoldingObserver observer;
    CGallery::RegisterObserver(&observer);
    std::thread sender([] { CGallery::NotifyObservers(eGalleryNotifyObjectChanged, nullptr); });
    // Waits until the delivery is inside the observer, so the unregistration below surely overlaps
    // it.
    while (!observer.m_entered)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::atomic<bool> unregistered{false};
    std::thread owner([&] {
        CGallery::UnregisterObserver(&observer);
        unregistered = true;
    });
    // After 100 ms the unregistration must still be blocked; a pass shows only that it had not
    // returned within that window while the observer was held.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(unregistered.load()) << "the observer could be freed while it is still called";
    // Releasing the delivery lets the blocked unregistration finish; owner is joined first, then
    // the sender whose delivery has just ended.
    observer.m_release = true;
    owner.join();
    sender.join();
    EXPECT_TRUE(unregistered.load());
}

TEST(GalleryCoreObservers, AnObserverMayUnregisterItselfWhileItIsCalled)
{
    CLeavingObserver observer;
    CGallery::RegisterObserver(&observer);
    CGallery::NotifyObservers(eGalleryNotifyObjectChanged, nullptr);
    CGallery::NotifyObservers(eGalleryNotifyObjectChanged, nullptr);
    // One call only: the first delivery unregistered the observer, so the second notification did
    // not reach it.
    EXPECT_EQ(observer.m_calls, 1);
}
