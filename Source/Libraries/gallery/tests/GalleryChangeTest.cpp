// Folders made, items and folders moved and copied, deleted and exported,
// and every change refused while another process's rewrite of the
// collection is not read yet.
#include "GalleryOperationsTestSupport.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/model/GalleryOrganization.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns the object's identifier into a std::string so tests can compare it with narrow literals
// and search it with rfind.
std::string IdOf(const CGalleryObject* object)
{
    return U8Of(CAtlString(object->GetIdentifier()));
}

// My Content holds "Animals" (items cat and dog, sub-folder "Birds" with
// item owl) and "Plants" (item fern sharing dog's file); a team collection
// holds "Shared" with item map.
class GalleryChanges : public GalleryOperationsTest
{
protected:
    // The base SetUp runs first so m_mine, m_myOrganization and m_myContent exist before folders
    // and items are added beneath them. Both collections are saved before any test runs, so the
    // manifests on disk match the trees in memory.
    void SetUp() override
    {
        GalleryOperationsTest::SetUp();
        m_animals = m_mine.Folder(m_myOrganization, m_myContent, u"animals", u"Animals");
        m_birds = m_mine.Folder(m_myOrganization, m_animals, u"birds", u"Birds");
        m_plants = m_mine.Folder(m_myOrganization, m_myContent, u"plants", u"Plants");
        m_cat = m_mine.Item(m_animals, u"cat", u"Cat", u"cat.galleryitem");
        m_dog = m_mine.Item(m_animals, u"dog", u"Dog", u"dog.galleryitem");
        m_owl = m_mine.Item(m_birds, u"owl", u"Owl", u"owl.galleryitem");
        m_fern = m_mine.Item(m_plants, u"fern", u"Fern", u"dog.galleryitem");
        // Item files are written for cat, dog and owl only; fern's href names dog's file, so fern
        // has no file of its own.
        for (const char* name : {"cat", "dog", "owl"})
            MakeItem(std::string("mine/") + name + ".galleryitem", u"");
        m_mine.Save();
        // The team collection's manifest is kept for the export test, which hands the whole
        // collection to the exporter.
        CGalleryCollectionBuilder& team = AddTeamCollection("team", nullptr);
        CGalleryOrganization* organization = team.Organization(u"team-org", u"Team");
        m_shared = team.Folder(organization, nullptr, u"shared", u"Shared");
        m_map = team.Item(m_shared, u"map", u"Map", u"map.galleryitem");
        MakeItem("team/map.galleryitem", u"Map");
        team.Save();
        m_teamManifest = team.Manifest();
    }

    // Pointers into the trees built in SetUp; after a deletion, the deleted records are only
    // compared by address.
    CGalleryActivity *m_animals = nullptr, *m_birds = nullptr, *m_plants = nullptr, *m_shared = nullptr;
    CGalleryFile *m_cat = nullptr, *m_dog = nullptr, *m_owl = nullptr, *m_fern = nullptr, *m_map = nullptr;
    CGalleryManifest* m_teamManifest = nullptr;
};

// Appends in the given order, nulls included, since one move test checks that a null entry is
// skipped.
void Fill(CAtlArray<CGalleryObject*>& list, std::initializer_list<CGalleryObject*> objects)
{
    for (CGalleryObject* object : objects)
        list.Add(object);
}

} // namespace

TEST_F(GalleryChanges, NewFoldersInFoldersAndOrganizations)
{
    CGalleryActivity* created = nullptr;
    // A new folder under animals goes after birds, at index 1. Its identifier is the parent's
    // followed by a slash and 36 more characters; for animals that is 8 + 36 = 44 characters. It
    // starts untitled and with a fresh version.
    ASSERT_EQ(CGallery::AddNewActivityToGallery(m_animals, &created), S_OK);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetParent(), m_animals);
    EXPECT_EQ(created->GetOrganization(), m_myOrganization);
    EXPECT_EQ(m_animals->GetActivities()->GetAt(1), created);
    EXPECT_EQ(IdOf(created).rfind("animals/", 0), 0u);
    EXPECT_EQ(IdOf(created).size(), std::string("animals/").size() + 36);
    EXPECT_EQ(created->GetMetadata()->GetTitle()->GetCount(), 0u);
    EXPECT_EQ(U8Of(CAtlString(created->GetMetadata()->GetVersion())), U8Of(CGalleryMetadata::NewVersion(false)));
    // The new identifier is already in the manifest file, so the call saves the addition itself.
    EXPECT_NE(Output("cat " + Quote(Path("mine/imsmanifest.xml"))).find(IdOf(created)), std::string::npos);

    // Added straight under the organization, the folder has no parent folder and follows My
    // Content at index 1.
    ASSERT_EQ(CGallery::AddNewActivityToGallery(m_myOrganization, &created), S_OK);
    EXPECT_EQ(created->GetParent(), nullptr);
    EXPECT_EQ(m_myOrganization->GetActivities()->GetAt(1), created);
    // Each successful addition logs one ObjectsAdded entry naming only the new folder, so two
    // calls give two entries.
    const auto entries = m_log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].m_type, eGalleryNotifyObjectsAdded);
    EXPECT_EQ(entries[1].m_objects, std::vector<CGalleryObject*>{created});

    // No parent, and a parent that holds no folders.
    EXPECT_EQ(CGallery::AddNewActivityToGallery(nullptr, &created), E_ABORT);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(CGallery::AddNewActivityToGallery(m_mine.Manifest(), &created), E_INVALIDARG);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(m_log.Entries().size(), 2u);
}

TEST_F(GalleryChanges, ACollectionRewrittenElsewhereRefusesEveryChange)
{
    TouchIntoTheFuture("mine");
    // Read after TouchIntoTheFuture so the last check can show that no refused call rewrote the
    // manifest.
    const std::string before = Output("cat " + Quote(Path("mine/imsmanifest.xml")));
    CAtlArray<COrvelFilePath> paths;
    paths.Add(MakeItem("Leaf.galleryitem", u"Leaf"));
    CAtlArray<COrvelFilePath> failed;
    // The refusal covers the whole call: the path is not listed as failed, and no file is copied
    // into the collection.
    EXPECT_EQ(CGallery::AddFilePathsToGallery(m_animals, paths, failed, true), E_ABORT);
    EXPECT_TRUE(failed.IsEmpty());
    CGalleryActivity* created = nullptr;
    EXPECT_EQ(CGallery::AddNewActivityToGallery(m_animals, &created), E_ABORT);
    CAtlArray<CGalleryObject*> objects;
    Fill(objects, {m_cat, m_plants});
    EXPECT_EQ(CGallery::CopyOrMoveObjectsWithinGallery(objects, m_birds), E_ABORT);
    EXPECT_EQ(CGallery::DeleteObjectsFromGallery(objects), E_ABORT);
    // A deletion that also touches an unchanged collection refuses as well.
    CAtlArray<CGalleryObject*> mixed;
    // map lives in the untouched team collection, yet the deletion still refuses as a whole, so
    // map stays in Shared.
    Fill(mixed, {m_map, m_cat});
    EXPECT_EQ(CGallery::DeleteObjectsFromGallery(mixed), E_ABORT);

    // Every tree keeps its counts: animals still has cat and dog and one sub-folder, and My
    // Content still has two folders.
    EXPECT_EQ(m_animals->GetFiles()->GetCount(), 2u);
    EXPECT_EQ(m_animals->GetActivities()->GetCount(), 1u);
    EXPECT_EQ(m_myContent->GetActivities()->GetCount(), 2u);
    EXPECT_EQ(m_shared->GetFiles()->GetCount(), 1u);
    EXPECT_TRUE(Exists("mine/cat.galleryitem"));
    EXPECT_FALSE(Exists("mine/Leaf.galleryitem"));
    EXPECT_EQ(Output("cat " + Quote(Path("mine/imsmanifest.xml"))), before);
    // No change went through, so no observer was told anything.
    EXPECT_TRUE(m_log.Entries().empty());
}

TEST_F(GalleryChanges, MovingWithinAnOrganizationKeepsFilesAndIdentifiers)
{
    CAtlArray<CGalleryObject*> objects;
    // The null entry is skipped; cat and plants move and are reported in the order given.
    Fill(objects, {m_cat, nullptr, m_plants});
    ASSERT_EQ(CGallery::CopyOrMoveObjectsWithinGallery(objects, m_birds), S_OK);
    EXPECT_EQ(m_cat->GetParent(), m_birds);
    // A move inside one organization keeps the identifier and href, unlike the copy across
    // organizations in the next test.
    EXPECT_EQ(IdOf(m_cat), "cat");
    EXPECT_EQ(U8Of(CAtlString(m_cat->GetHref())), "cat.galleryitem");
    EXPECT_EQ(m_animals->GetFiles()->GetCount(), 1u);
    EXPECT_EQ(m_plants->GetParent(), m_birds);
    EXPECT_EQ(m_myContent->GetActivities()->GetCount(), 1u);
    EXPECT_EQ(m_birds->GetFiles()->GetCount(), 2u);
    // Birds had no sub-folders, so plants lands at index 0.
    EXPECT_EQ(m_birds->GetActivities()->GetAt(0), m_plants);
    const auto entries = m_log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_objects, (std::vector<CGalleryObject*>{m_cat, m_plants}));
    // Saved: read again, cat is inside birds.
    CManifest reread;
    // A fresh manifest opened from the file shows the move was written to disk, not only made in
    // memory.
    ASSERT_EQ(reread->Open(U16Of(Path("mine/imsmanifest.xml")), nullptr, false), S_OK);
    const CGalleryActivity* birds = reread->GetOrganizations()
                                        ->GetByIdentifier(u"my-org")
                                        ->GetActivities()
                                        ->GetByIdentifier(u"my-content")
                                        ->GetActivities()
                                        ->GetByIdentifier(u"animals")
                                        ->GetActivities()
                                        ->GetByIdentifier(u"birds");
    ASSERT_NE(birds, nullptr);
    EXPECT_TRUE(birds->GetFiles()->Contains(u"cat"));

    // A folder never goes into itself or below itself.
    CAtlArray<CGalleryObject*> loop;
    Fill(loop, {m_animals});
    // Moving animals into its own sub-folder is refused with S_FALSE, and birds is left under
    // animals.
    EXPECT_EQ(CGallery::CopyOrMoveObjectsWithinGallery(loop, m_birds), S_FALSE);
    EXPECT_EQ(m_birds->GetParent(), m_animals);
    // Nothing to move: nothing told.
    CAtlArray<CGalleryObject*> none;
    // An empty list also returns S_FALSE and adds no log entry, so the log still holds only the
    // entry from the move.
    EXPECT_EQ(CGallery::CopyOrMoveObjectsWithinGallery(none, m_birds), S_FALSE);
    EXPECT_EQ(m_log.Entries().size(), 1u);
}

TEST_F(GalleryChanges, CopyingToAnotherOrganizationMakesNewFilesAndIdentifiers)
{
    CAtlArray<CGalleryObject*> objects;
    Fill(objects, {m_map});
    // Copying map from the team collection into animals makes a new record and file in mine. The
    // copy's identifier is the target folder's followed by its href, animals/map.galleryitem, and
    // the source identifier map is kept as the original id. The item's metadata.xml inside the zip
    // is rewritten with the new identifier.
    ASSERT_EQ(CGallery::CopyOrMoveObjectsWithinGallery(objects, m_animals), S_OK);
    ASSERT_EQ(m_animals->GetFiles()->GetCount(), 3u);
    const CGalleryFile* copy = m_animals->GetFiles()->GetAt(2);
    EXPECT_EQ(U8Of(CAtlString(copy->GetHref())), "map.galleryitem");
    EXPECT_EQ(IdOf(copy), "animals/map.galleryitem");
    EXPECT_EQ(U8Of(CAtlString(copy->GetMetadata()->GetOriginalId())), "map");
    EXPECT_TRUE(Exists("mine/map.galleryitem"));
    EXPECT_NE(
        Output("unzip -p " + Quote(Path("mine/map.galleryitem")) + " metadata.xml").find("animals/map.galleryitem"),
        std::string::npos);
    // The source stays as it was.
    EXPECT_EQ(m_map->GetParent(), m_shared);
    EXPECT_EQ(IdOf(m_map), "map");
    EXPECT_EQ(m_shared->GetFiles()->GetCount(), 1u);

    // A folder copy recurses: the new folder, then what was copied below it.
    CAtlArray<CGalleryObject*> folders;
    Fill(folders, {m_animals});
    // Animals now holds cat, dog and the map copy, plus birds with owl. Copied into Shared, the
    // new folder gets an identifier under shared/ and the team organization. team/map.galleryitem
    // is already taken, so the map copy's file becomes map(1).galleryitem. The notification lists
    // six objects, with the new folder first.
    ASSERT_EQ(CGallery::CopyOrMoveObjectsWithinGallery(folders, m_shared), S_OK);
    ASSERT_EQ(m_shared->GetActivities()->GetCount(), 1u);
    const CGalleryActivity* animals = m_shared->GetActivities()->GetAt(0);
    EXPECT_EQ(IdOf(animals).rfind("shared/", 0), 0u);
    EXPECT_EQ(animals->GetOrganization(), m_shared->GetOrganization());
    ASSERT_EQ(animals->GetFiles()->GetCount(), 3u);
    EXPECT_EQ(U8Of(CAtlString(animals->GetFiles()->GetAt(2)->GetHref())), "map(1).galleryitem");
    ASSERT_EQ(animals->GetActivities()->GetCount(), 1u);
    const CGalleryActivity* birds = animals->GetActivities()->GetAt(0);
    EXPECT_EQ(birds->GetParent(), animals);
    ASSERT_EQ(birds->GetFiles()->GetCount(), 1u);
    EXPECT_TRUE(Exists("team/owl.galleryitem"));
    const auto entries = m_log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].m_objects.size(), 6u); // animals, 3 items, birds, owl
    EXPECT_EQ(entries[1].m_objects[0], animals);
}

TEST_F(GalleryChanges, WhetherADropWouldDoAnything)
{
    // A folder dropped on itself, on its own sub-folder or on its current parent reports false.
    // The item cat dropped on its own parent animals reports true, and so does a folder dropped
    // into another organization's folder.
    EXPECT_FALSE(CGalleryOperations::WillCopyOrMoveObjectWithinGallery(m_animals, m_animals));
    EXPECT_FALSE(CGalleryOperations::WillCopyOrMoveObjectWithinGallery(m_animals, m_birds)); // its own sub-folder
    EXPECT_FALSE(CGalleryOperations::WillCopyOrMoveObjectWithinGallery(m_birds, m_animals)); // its parent
    EXPECT_TRUE(CGalleryOperations::WillCopyOrMoveObjectWithinGallery(m_birds, m_plants));
    EXPECT_TRUE(CGalleryOperations::WillCopyOrMoveObjectWithinGallery(m_cat, m_birds));
    EXPECT_TRUE(CGalleryOperations::WillCopyOrMoveObjectWithinGallery(m_cat, m_animals));
    EXPECT_TRUE(CGalleryOperations::WillCopyOrMoveObjectWithinGallery(m_animals, m_shared));
}

TEST_F(GalleryChanges, DeletingKeepsSharedFilesAndClearsATakenSearchHit)
{
    // owl becomes a search hit under the search text o, so the test can see when a deletion takes
    // the hit away.
    CGallery::SearchResults->m_searchText = u"o";
    CGallery::SearchResults->m_results.Add(m_owl);
    CAtlArray<CGalleryObject*> items;
    Fill(items, {m_dog});
    // Deleting dog removes only its record: fern still names dog.galleryitem, so the file stays,
    // and the search is untouched because owl remains.
    ASSERT_EQ(CGallery::DeleteObjectsFromGallery(items), S_OK);
    EXPECT_EQ(m_animals->GetFiles()->GetCount(), 1u);
    EXPECT_TRUE(Exists("mine/dog.galleryitem")); // fern still names it
    EXPECT_EQ(U8Of(CGallery::SearchResults->GetSearchText()), "o");
    auto entries = m_log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_type, eGalleryNotifyObjectsRemoved);
    EXPECT_EQ(entries[0].m_objects, std::vector<CGalleryObject*>{m_dog});

    // The folder holding the hit: the search goes, and the notification
    // leads with the search results.
    m_log.Clear();
    CGalleryObject* animals = m_animals;
    CAtlArray<CGalleryObject*> folders;
    // Deleting animals takes cat, birds and owl with it. fern goes too, which leaves no record
    // naming dog.galleryitem, so that file is deleted. Because owl was a search hit, the search is
    // cleared, and the search results object leads the single notification, followed by animals,
    // for three objects in all.
    Fill(folders, {m_animals, m_fern});
    ASSERT_EQ(CGallery::DeleteObjectsFromGallery(folders), S_OK);
    EXPECT_TRUE(CGallery::SearchResults->GetSearchText().IsEmpty());
    EXPECT_TRUE(CGallery::SearchResults->GetList().IsEmpty());
    entries = m_log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].m_objects.size(), 3u);
    EXPECT_EQ(entries[0].m_objects[0], static_cast<CGalleryObject*>(CGallery::SearchResults));
    EXPECT_EQ(entries[0].m_objects[1], animals);
    // The search results object is added only to the notification, not to the caller's array.
    EXPECT_EQ(folders.GetCount(), 2u); // the caller's array as it was
    EXPECT_FALSE(Exists("mine/cat.galleryitem"));
    EXPECT_FALSE(Exists("mine/owl.galleryitem"));
    EXPECT_FALSE(Exists("mine/dog.galleryitem")); // no item names it now
    // Only animals was removed from My Content; plants stays, now without fern.
    EXPECT_EQ(m_myContent->GetActivities()->GetCount(), 1u);
    const std::string xml = Output("cat " + Quote(Path("mine/imsmanifest.xml")));
    EXPECT_EQ(xml.find("owl"), std::string::npos);
    EXPECT_EQ(xml.find("fern"), std::string::npos);
}

TEST_F(GalleryChanges, DeletingNeverReachesOutsideTheCollection)
{
    ASSERT_TRUE(WriteFile("canary", "canary"));
    // cat's href now points one level above the collection; the deletion still succeeds, but the
    // canary file outside is left as it was written.
    ASSERT_EQ(m_cat->SetHref(u"../canary"), S_OK);
    CAtlArray<CGalleryObject*> items;
    Fill(items, {m_cat});
    ASSERT_EQ(CGallery::DeleteObjectsFromGallery(items), S_OK);
    EXPECT_EQ(Output("cat " + Quote(Path("canary"))), "canary");
}

TEST_F(GalleryChanges, ExportsWrapWhatIsNotACollection)
{
    // The counts are taken with xmllint over the exported imsmanifest.xml, so the test is skipped
    // where xmllint is not installed.
    if (RunQuietly("command -v xmllint") != 0)
        GTEST_SKIP() << "xmllint is missing";
    // Prints the XPath count for the manifest inside the exported zip and strips trailing
    // newlines, so the result compares with a plain number string such as "1".
    const auto count = [this](const std::string& file, const std::string& xpath) {
        std::string n =
            Output("unzip -p " + Quote(Path(file)) + " imsmanifest.xml | xmllint --xpath 'count(" + xpath + ")' -");
        while (!n.empty() && n.back() == '\n')
            n.pop_back();
        return n;
    };
    // A record of that identifier (the elements' own are numbers).
    const auto with = [](const std::string& id) {
        return "[*[local-name()=\"metadata\"]/*[local-name()=\"lom\"]/*[local-name()=\"general\"]/*[local-name()="
               "\"identifier\"]/*[local-name()=\"entry\"]=\"" +
               id + "\"]";
    };
    const auto members = [this](const std::string& file) { return Output("unzip -l " + Quote(Path(file))); };
    const std::string organization = "/*[local-name()=\"manifest\"]/*[local-name()=\"organizations\"]/*[local-name()="
                                     "\"organization\"]";
    const std::string item = "/*[local-name()=\"item\"]";

    CAtlArray<CGalleryObject*> collection;
    Fill(collection, {m_teamManifest});
    // A whole collection exports as it is, with its team-org organization and the map file.
    ASSERT_EQ(CGallery::ExportObjectsAsCollection(collection, FilePath("team.gallery")), S_OK);
    EXPECT_EQ(count("team.gallery", organization + with("team-org")), "1");
    EXPECT_NE(members("team.gallery").find("map.galleryitem"), std::string::npos);

    CAtlArray<CGalleryObject*> organizations;
    Fill(organizations, {m_myOrganization});
    // An organization export gives a collection holding that single organization.
    ASSERT_EQ(CGallery::ExportObjectsAsCollection(organizations, FilePath("org.gallery")), S_OK);
    EXPECT_EQ(count("org.gallery", organization), "1");
    EXPECT_EQ(count("org.gallery", organization + with("my-org")), "1");

    CAtlArray<CGalleryObject*> folder;
    Fill(folder, {m_animals});
    // A folder is wrapped in one organization whose single top-level item is animals; the zip
    // carries the files of every item below it, owl's included.
    ASSERT_EQ(CGallery::ExportObjectsAsCollection(folder, FilePath("folder.gallery")), S_OK);
    EXPECT_EQ(count("folder.gallery", organization), "1");
    EXPECT_EQ(count("folder.gallery", organization + item), "1");
    EXPECT_EQ(count("folder.gallery", organization + item + with("animals")), "1");
    const std::string folderMembers = members("folder.gallery");
    for (const char* name : {"imsmanifest.xml", "cat.galleryitem", "dog.galleryitem", "owl.galleryitem"})
        EXPECT_NE(folderMembers.find(name), std::string::npos) << name << folderMembers;

    CAtlArray<CGalleryObject*> items;
    Fill(items, {m_cat, m_map});
    // Items from two collections are wrapped in one item that holds both, and both files go into
    // the zip.
    ASSERT_EQ(CGallery::ExportObjectsAsCollection(items, FilePath("items.gallery")), S_OK);
    EXPECT_EQ(count("items.gallery", organization + item), "1");
    EXPECT_EQ(count("items.gallery", organization + item + item), "2");
    const std::string itemMembers = members("items.gallery");
    EXPECT_NE(itemMembers.find("cat.galleryitem"), std::string::npos) << itemMembers;
    EXPECT_NE(itemMembers.find("map.galleryitem"), std::string::npos) << itemMembers;
    // The gallery is as it was: the wrappers only pointed at its records.
    EXPECT_EQ(m_cat->GetParent(), m_animals);
    EXPECT_EQ(m_myOrganization->GetManifest(), m_mine.Manifest());
    EXPECT_EQ(m_myOrganization->GetActivities()->GetCount(), 1u);

    CAtlArray<CGalleryObject*> nothing;
    // An empty list gives E_FAIL and writes no file.
    EXPECT_EQ(CGallery::ExportObjectsAsCollection(nothing, FilePath("none.gallery")), E_FAIL);
    EXPECT_FALSE(Exists("none.gallery"));
}
