// The re-check of My Content and the stock collection against their files,
// objects remembered across such a re-read, and thumbnail cache entries.
#include "GalleryWatchSupport.h"
#include "gallery/model/GalleryCachedObject.h"
#include "gallery/manifest/GalleryFileStamp.h"
#include "gallery/display/GalleryThumbnailCacheItem.h"

#include <gtest/gtest.h>

// Check is always called with the gallery lock held. It returns false and keeps the same manifest
// while the file is unchanged. After a rewrite it returns true and puts a newly read manifest in
// its place.
TEST_F(GalleryWatchTest, AnUnchangedStockCollectionStaysAndARewrittenOneIsSwapped)
{
    WriteCollection("stock", u"stock-org", u"stock-folder", u"Old Title");
    CGalleryManifest* stock = OpenCollection("stock");
    CGallery::SetStockManifest(stock);
    // The search text is set beforehand so the test can tell whether a swap clears it.
    CGallery::SearchResults->m_searchText = u"old";

    CGallery::Lock();
    EXPECT_FALSE(CGalleryMultiprocHelper::Check(stock));
    CGallery::Unlock();
    EXPECT_EQ(CGallery::GetStockManifest(), stock);
    EXPECT_TRUE(m_log.Entries().empty());
    EXPECT_EQ(U8Of(CGallery::SearchResults->GetSearchText()), "old");

    // The rewrite needs Python, so the test is skipped when Python is not there.
    if (!RewriteElsewhere("stock", "Old Title", "New Title"))
        GTEST_SKIP() << kPythonMissing;
    CGallery::Lock();
    EXPECT_TRUE(CGalleryMultiprocHelper::Check(stock));
    CGallery::Unlock();
    ASSERT_NE(CGallery::GetStockManifest(), nullptr);
    // Check gives a different manifest object; the old one is not refreshed in place.
    EXPECT_NE(CGallery::GetStockManifest(), stock);
    EXPECT_EQ(FirstItemTitle(CGallery::GetStockManifest()), "New Title");
    EXPECT_TRUE(CGallery::SearchResults->GetSearchText().IsEmpty());
    ASSERT_EQ(m_log.Entries().size(), 1u);
    // The single notification is checked as a removal together with the search.
    EXPECT_TRUE(RemovedWithSearch(0));
    // Read anew once: the next check finds it up to date.
    CGallery::Lock();
    EXPECT_FALSE(CGalleryMultiprocHelper::Check(CGallery::GetStockManifest()));
    CGallery::Unlock();
    // A null manifest counts as not changed.
    EXPECT_FALSE(CGalleryMultiprocHelper::Check(static_cast<CGalleryManifest*>(nullptr)));
}

// After the swap, the My Content organization and folder globals must point into the fresh
// manifest, not the old one.
TEST_F(GalleryWatchTest, ARewrittenMyContentKeepsItsGlobalsInTheNewCollection)
{
    CGalleryManifest* mine = MakeMyContent("mine");
    CGallery::Lock();
    EXPECT_FALSE(CGalleryMultiprocHelper::Check(mine));
    CGallery::Unlock();
    EXPECT_TRUE(m_log.Entries().empty());

    if (!RewriteElsewhere("mine", "Mine", "Changed"))
        GTEST_SKIP() << kPythonMissing;
    CGallery::Lock();
    // The cast picks the overload of Check that takes a CGalleryObject, so that form is tested
    // too.
    EXPECT_TRUE(CGalleryMultiprocHelper::Check(static_cast<CGalleryObject*>(mine)));
    CGallery::Unlock();
    CGalleryManifest* fresh = CGallery::GetMyContentManifest();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, mine);
    ASSERT_NE(CGallery::GetMyContentOrganization(), nullptr);
    ASSERT_NE(CGallery::GetMyContent(), nullptr);
    EXPECT_EQ(CGallery::GetMyContentOrganization()->GetManifest(), fresh);
    EXPECT_EQ(CGallery::GetMyContent()->GetManifest(), fresh);
    EXPECT_EQ(U8(CGallery::GetMyContent()->GetFiles()->GetAt(0)->GetTitle()), "Changed");
    EXPECT_TRUE(RemovedWithSearch(0));
}

TEST_F(GalleryWatchTest, RememberedObjectsAreFoundAgainInTheirOwnCollection)
{
    // My Content and the stock collection hold a folder of the same
    // identifier; the stock one is remembered.
    WriteCollection("mine", CGallery::MyContentOrganizationIdentifier(), u"shared-folder", u"Mine");
    CGalleryManifest* mine = OpenCollection("mine");
    CGallery::SetMyContent(mine, nullptr, nullptr);
    WriteCollection("stock", u"stock-org", u"shared-folder", u"Stock Item");
    CGalleryManifest* stock = OpenCollection("stock");
    CGallery::SetStockManifest(stock);

    CGallery::Lock();
    CGalleryActivity* folder = stock->GetOrganizations()->GetAt(0)->GetActivities()->GetAt(0);
    CGalleryFile* item = folder->GetFiles()->GetAt(0);
    // Each remembered object records its kind, its identifier and its collection's content folder
    // while the old tree is alive. It then looks the object up again after the re-read.
    const CGalleryCachedObject rememberedFolder(folder);
    const CGalleryCachedObject rememberedItem(item);
    const CGalleryCachedObject rememberedCollection(stock);
    EXPECT_TRUE(rememberedFolder.m_bManifestModel);
    EXPECT_EQ(U8Of(rememberedFolder.m_identifier), "shared-folder");
    // The remembered folder holds the stock collection's content folder. This is what sets it
    // apart from My Content's folder of the same identifier.
    EXPECT_EQ(rememberedFolder.m_directory.GetDirectoryPathString(),
              stock->GetContentDirectoryPath().GetDirectoryPathString());
    EXPECT_EQ(rememberedFolder.GetObject(), folder);
    EXPECT_EQ(rememberedItem.GetObject(), item);
    CGallery::Unlock();

    if (!RewriteElsewhere("stock", "Stock Item", "Stock Item Again"))
        GTEST_SKIP() << kPythonMissing;
    CGallery::Lock();
    ASSERT_TRUE(CGalleryMultiprocHelper::Check(stock));
    CGalleryManifest* fresh = CGallery::GetStockManifest();
    CGalleryActivity* newFolder = fresh->GetOrganizations()->GetAt(0)->GetActivities()->GetAt(0);
    // Not My Content's folder of the same identifier, which is searched
    // first: the one of the remembered folder's collection.
    EXPECT_EQ(rememberedFolder.GetObject(), newFolder);
    // The item is found again under the new folder, at the same position it had before.
    EXPECT_EQ(rememberedItem.GetObject(), newFolder->GetFiles()->GetAt(0));
    EXPECT_EQ(rememberedCollection.GetObject(), fresh);

    // An item taken out of its folder is found nowhere.
    CGalleryFile* taken = newFolder->GetFiles()->GetAt(0);
    const CGalleryCachedObject rememberedTaken(taken);
    ASSERT_EQ(newFolder->GetFiles()->RemoveAt(0), S_OK);
    // GetObject gives null once the item is no longer in its folder, even though the item object
    // itself still exists.
    EXPECT_EQ(rememberedTaken.GetObject(), nullptr);
    // After RemoveAt the test disposes of the item and deletes it itself.
    taken->Dispose();
    CGalleryFile::DeleteInstance(&taken);
    CGallery::Unlock();
}

// For the search results, the online resources object and null, GetObject hands back the very
// pointer that was stored. Only the search results' type is checked here.
TEST_F(GalleryWatchTest, ObjectsOutsideTheCollectionsAreGivenBackAsTheyAre)
{
    CGalleryObject* online = nullptr;
    ASSERT_EQ(CGalleryObject::CreateInstance(eGalleryObjectOnlineResources, nullptr, &online), S_OK);
    const CGalleryCachedObject search(CGallery::GetSearchResults());
    const CGalleryCachedObject resources(online);
    const CGalleryCachedObject none(nullptr);
    EXPECT_FALSE(search.m_bManifestModel);
    EXPECT_EQ(search.m_type, eGalleryObjectSearchResults);
    EXPECT_EQ(search.GetObject(), static_cast<CGalleryObject*>(CGallery::GetSearchResults()));
    EXPECT_EQ(resources.GetObject(), online);
    EXPECT_FALSE(none.m_bManifestModel);
    EXPECT_EQ(none.GetObject(), nullptr);
    CGalleryObject::DeleteInstance(&online);
}

TEST(GalleryThumbnailCacheItem, OwnsItsStampButNotItsPicture)
{
    {
        // Null for the last two arguments builds an entry with no picture and no stamp. The hash
        // is the one GetHashFromString gives for the same identifier.
        const CThumbnailCacheItem entry(CAtlString(u"id"), CGallery::GetHashFromString(u"id"), nullptr, nullptr);
        EXPECT_EQ(entry.m_hash, CGallery::GetHashFromString(u"id"));
        EXPECT_EQ(U8Of(entry.m_identifier), "id");
    }
    CGalleryFileStamp* stamp = nullptr;
    ASSERT_EQ(CGalleryFileStamp::CreateInstance(&stamp), S_OK);
    // The entry deletes the stamp (AddressSanitizer would report a leak).
    const CThumbnailCacheItem entry(CAtlString(u"other"), 7, nullptr, stamp);
    EXPECT_EQ(entry.m_pStamp, stamp);
}
