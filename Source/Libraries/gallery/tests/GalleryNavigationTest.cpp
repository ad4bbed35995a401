// The gallery's tree, objects found again by identifier and by file, and
// the neighbour chosen when an object has gone.
#include "GalleryOperationsTestSupport.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GalleryRepository.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Names(const CAtlArray<CGalleryObject*>& list)
{
    std::string out;
    for (UINT i = 0; i < list.GetCount(); ++i) {
        std::string name;
        if (list[i] == CGallery::OnlineResources)
            name = "(online)";
        else if (list[i] == CGallery::SearchResults)
            name = "(search)";
        else if (list[i]->GetType() == eGalleryObjectRepository)
            name = "(repository)";
        else
            name = U8Of(CAtlString(list[i]->GetIdentifier()));
        out += (out.empty() ? "" : ",") + name;
    }
    return out;
}

// My Content (organization "my-org": "my-content" with "zoo", and
// organization "library": "science" with sub-folders "physics" and
// "biology") and the stock collection (organization "library": "science"
// with "chemistry" and "physics", and "art"; organization "extra": "misc").
class GalleryNavigation : public GalleryOperationsTest
{
protected:
    void SetUp() override
    {
        GalleryOperationsTest::SetUp();
        m_zoo = m_mine.Folder(m_myOrganization, m_myContent, u"zoo", u"Zoo");
        CGalleryOrganization* myLibrary = m_mine.Organization(u"library", u"Library");
        m_myScience = m_mine.Folder(myLibrary, nullptr, u"science", u"Science");
        m_mine.Folder(myLibrary, m_myScience, u"physics", u"Physics");
        m_mine.Folder(myLibrary, m_myScience, u"biology", u"Biology");
        m_stock.Place(Path("stock"));
        m_library = m_stock.Organization(u"library", u"Library");
        m_science = m_stock.Folder(m_library, nullptr, u"science", u"Science");
        m_stock.Folder(m_library, m_science, u"chemistry", u"Chemistry");
        m_stock.Folder(m_library, m_science, u"physics", u"Physics");
        m_art = m_stock.Folder(m_library, nullptr, u"art", u"Art");
        m_extra = m_stock.Organization(u"extra", u"Extra");
        m_stock.Folder(m_extra, nullptr, u"misc", u"Misc");
        CGallery::SetStockManifest(m_stock.Manifest());
    }
    void TearDown() override
    {
        if (m_repositories != nullptr) {
            CGallery::SetRepositories(nullptr);
            m_repositories->Dispose();
            CGalleryRepositoryCollection::DeleteInstance(&m_repositories);
        }
        GalleryOperationsTest::TearDown();
    }

    CGalleryCollectionBuilder m_stock;
    CGalleryActivity *m_zoo = nullptr, *m_myScience = nullptr, *m_science = nullptr, *m_art = nullptr;
    CGalleryOrganization *m_library = nullptr, *m_extra = nullptr;
    CGalleryRepositoryCollection* m_repositories = nullptr;
};

} // namespace

TEST_F(GalleryNavigation, TheRootStartsWithMyContentAndEndsWithASearch)
{
    CAtlArray<CGalleryObject*> children;
    EXPECT_TRUE(CGallery::Tree(nullptr, children));
    EXPECT_EQ(Names(children), "my-content,(online),art,misc,science");

    // With the content creator's tools: the registered repositories too.
    std::error_code error;
    std::filesystem::create_directories(Path("repository"), error);
    ASSERT_EQ(CGalleryRepositoryCollection::CreateInstance(&m_repositories), S_OK);
    CGalleryRepository* repository = nullptr;
    ASSERT_EQ(CGalleryRepository::CreateInstance(COrvelDirectoryPath(U16Of(Path("repository"))), &repository), S_OK);
    ASSERT_EQ(m_repositories->Add(repository), S_OK);
    CGallery::SetRepositories(m_repositories);
    children.RemoveAll();
    CGallery::Tree(nullptr, children);
    EXPECT_EQ(Names(children), "my-content,(online),art,misc,science");
    CGallery::EnableContentCreatorTools = true;
    children.RemoveAll();
    CGallery::Tree(nullptr, children);
    EXPECT_EQ(Names(children), "my-content,(online),art,misc,science,(repository)");

    CGallery::SearchResults->m_searchText = u"cat";
    children.RemoveAll();
    CGallery::Tree(nullptr, children);
    EXPECT_EQ(Names(children), "my-content,(online),art,misc,science,(repository),(search)");
}

TEST_F(GalleryNavigation, NodesListTheirChildren)
{
    CAtlArray<CGalleryObject*> children;
    // Folders of one identifier in two collections: merged, sorted, once.
    EXPECT_TRUE(CGallery::Tree(m_science, children));
    EXPECT_EQ(Names(children), "biology,chemistry,physics");
    children.RemoveAll();
    EXPECT_TRUE(CGallery::Tree(m_myScience, children));
    EXPECT_EQ(Names(children), "biology,chemistry,physics");
    // Organizations sort their folders; collections keep their order.
    children.RemoveAll();
    EXPECT_TRUE(CGallery::Tree(m_library, children));
    EXPECT_EQ(Names(children), "art,science");
    children.RemoveAll();
    EXPECT_TRUE(CGallery::Tree(m_stock.Manifest(), children));
    EXPECT_EQ(Names(children), "library,extra");
    // A folder of a collection outside the gallery: its own sub-folders.
    CGallery::SetStockManifest(nullptr);
    children.RemoveAll();
    EXPECT_TRUE(CGallery::Tree(m_science, children));
    EXPECT_EQ(Names(children), "chemistry,physics");
    // No children.
    children.RemoveAll();
    EXPECT_FALSE(CGallery::Tree(CGallery::OnlineResources, children));
    EXPECT_FALSE(CGallery::Tree(CGallery::SearchResults, children));
    EXPECT_FALSE(CGallery::Tree(m_art, children));
}

TEST_F(GalleryNavigation, ObjectsAreFoundByKindAndByFile)
{
    CGalleryFile* owl = m_stock.Item(m_art, u"owl", u"Owl", u"owl.galleryitem");
    CGalleryFile* mineOwl = m_mine.Item(m_zoo, u"owl", u"Owl", u"my-owl.galleryitem");
    ASSERT_EQ(m_stock.Manifest()->GetMetadata()->SetIdentifier(u"owl"), S_OK);
    ASSERT_EQ(m_extra->GetMetadata()->SetIdentifier(u"owl"), S_OK);
    EXPECT_EQ(CGallery::GetExistingObject(u"owl", eGalleryObjectManifest), m_stock.Manifest());
    EXPECT_EQ(CGallery::GetExistingObject(u"owl", eGalleryObjectOrganization), m_extra);
    EXPECT_EQ(CGallery::GetExistingObject(u"owl", eGalleryObjectFile), mineOwl); // My Content first
    // Every kind of My Content comes before the stock collection.
    EXPECT_EQ(CGallery::GetExistingObject(u"owl", eGalleryObjectNone), mineOwl);
    ASSERT_EQ(m_mine.Manifest()->GetMetadata()->SetIdentifier(u"owl"), S_OK);
    EXPECT_EQ(CGallery::GetExistingObject(u"owl", eGalleryObjectNone), m_mine.Manifest());
    EXPECT_EQ(CGallery::GetExistingObject(u"science", eGalleryObjectActivity), m_myScience);
    EXPECT_EQ(CGallery::GetExistingObject(u"science", eGalleryObjectFile), nullptr);
    EXPECT_EQ(CGallery::GetExistingObject(u"SCIENCE", eGalleryObjectNone), nullptr); // case counts
    EXPECT_EQ(CGallery::GetExistingObject(u"art", eGalleryObjectManifest), nullptr); // never below
    EXPECT_EQ(CGallery::GetExistingObject(u"art", eGalleryObjectSearchResults), nullptr);
    EXPECT_EQ(CGallery::GetExistingObject(nullptr, eGalleryObjectNone), nullptr);

    EXPECT_EQ(CGalleryNavigation::GetExistingFileByHrefFilePath(FilePath("stock/owl.galleryitem")), owl);
    EXPECT_EQ(CGalleryNavigation::GetExistingFileByHrefFilePath(FilePath("stock/../stock/owl.galleryitem")), owl);
    EXPECT_EQ(CGalleryNavigation::GetExistingFileByHrefFilePath(FilePath("mine/my-owl.galleryitem")), mineOwl);
    EXPECT_EQ(CGalleryNavigation::GetExistingFileByHrefFilePath(FilePath("stock/OWL.galleryitem")), nullptr);
    EXPECT_EQ(CGalleryNavigation::GetExistingFileByHrefFilePath(FilePath("mine/owl.galleryitem")), nullptr);
}

TEST_F(GalleryNavigation, TheNearestLivingRelativeOfGoneItems)
{
    CGalleryFile* ant = m_stock.Item(m_art, u"ant", u"Ant", u"ant.galleryitem");
    CGalleryFile* bee = m_stock.Item(m_art, u"bee", u"Bee", u"bee.galleryitem");
    CGalleryFile* cat = m_stock.Item(m_art, u"cat", u"Cat", u"cat.galleryitem");
    EXPECT_EQ(CGallery::GetNearestLivingRelative(bee), bee); // still there
    EXPECT_EQ(CGallery::GetNearestLivingRelative(nullptr), nullptr);
    // Taken out of its folder (the record itself kept for the question).
    const auto takeOut = [this](CGalleryFile* item) {
        ASSERT_EQ(m_art->GetFiles()->RemoveAt(m_art->GetFiles()->IndexOf(item)), S_OK);
    };
    takeOut(bee);
    EXPECT_EQ(CGallery::GetNearestLivingRelative(bee), ant); // shown before it
    takeOut(ant);
    EXPECT_EQ(CGallery::GetNearestLivingRelative(ant), cat); // it was first
    takeOut(cat);
    EXPECT_EQ(CGallery::GetNearestLivingRelative(cat), m_art); // it was alone
    for (CGalleryFile* item : {ant, bee, cat}) {
        item->Dispose();
        CGalleryFile::DeleteInstance(&item);
    }
}

TEST_F(GalleryNavigation, TheNearestLivingRelativeOfGoneFoldersAndCollections)
{
    CGalleryActivity* chemistry = m_science->GetActivities()->GetAt(0);
    CGalleryActivity* physics = m_science->GetActivities()->GetAt(1);
    EXPECT_EQ(CGallery::GetNearestLivingRelative(physics), physics);
    EXPECT_EQ(CGallery::GetNearestLivingRelative(m_library), m_library);
    EXPECT_EQ(CGallery::GetNearestLivingRelative(m_myContent), m_myContent);

    // A gone folder: the one before it in the merged tree ("biology" of My
    // Content), or the one after it when it was first.
    ASSERT_EQ(m_science->GetActivities()->RemoveAt(0), S_OK);
    EXPECT_EQ(U8Of(CAtlString(CGallery::GetNearestLivingRelative(chemistry)->GetIdentifier())), "biology");
    ASSERT_EQ(m_library->GetActivities()->RemoveAt(m_library->GetActivities()->IndexOf(m_art)), S_OK);
    EXPECT_EQ(CGallery::GetNearestLivingRelative(m_art), m_science);
    ASSERT_EQ(m_library->GetActivities()->Add(m_art), S_OK);
    // An item in a gone folder: the deepest folder still there.
    CGalleryFile* atom = m_stock.Item(chemistry, u"atom", u"Atom", u"atom.galleryitem");
    EXPECT_EQ(CGallery::GetNearestLivingRelative(atom), m_science);
    ASSERT_EQ(m_science->GetActivities()->Add(chemistry), S_OK);
    EXPECT_EQ(CGallery::GetNearestLivingRelative(atom), atom);

    // A gone organization of a stock or My Content collection: nothing; of
    // a team collection: the collection.
    ASSERT_EQ(m_stock.Manifest()->GetOrganizations()->RemoveAt(1), S_OK);
    EXPECT_EQ(CGallery::GetNearestLivingRelative(m_extra->GetActivities()->GetAt(0)), nullptr);
    ASSERT_EQ(m_stock.Manifest()->GetOrganizations()->Add(m_extra), S_OK);
    CGalleryCollectionBuilder& team = AddTeamCollection("team", nullptr);
    CGalleryOrganization* teamOrganization = team.Organization(u"team-org", u"Team");
    CGalleryActivity* shared = team.Folder(teamOrganization, nullptr, u"shared", u"Shared");
    ASSERT_EQ(team.Manifest()->GetOrganizations()->RemoveAt(0), S_OK);
    EXPECT_EQ(CGallery::GetNearestLivingRelative(shared), team.Manifest());
    ASSERT_EQ(team.Manifest()->GetOrganizations()->Add(teamOrganization), S_OK);
    // Collections: a team collection stands for itself; others give none.
    EXPECT_EQ(CGallery::GetNearestLivingRelative(team.Manifest()), team.Manifest());
    EXPECT_EQ(CGallery::GetNearestLivingRelative(m_stock.Manifest()), nullptr);
    // A collection outside the gallery gives nothing.
    CGalleryCollectionBuilder outside;
    CGalleryActivity* lost = outside.Folder(outside.Organization(u"o", u"O"), nullptr, u"f", u"F");
    EXPECT_EQ(CGallery::GetNearestLivingRelative(lost), nullptr);
}
