// Registered repositories: the scan of a folder into collections and nested
// repositories, the "Repositories" preference, and the list's growth.
#include "GalleryTestSupport.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "PythonRunner.h"
#include "TestSupport/PreferenceFolders.h"
#include "foundation/FilePathText.h"
#include "foundation/PreferenceStore.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryRepository.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

COrvelDirectoryPath Folder(const std::string& utf8)
{
    // Turns UTF-8 text into the gallery's directory path type.
    return COrvelDirectoryPath(CAtlString(FilePathText::FromUtf8(utf8).c_str()));
}

// Writes a collection of one organization and folder, both titled, into the
// folder.
void WriteCollection(const std::string& folder, const char16_t* title)
{
    // Any ASSERT failure below returns only from this helper. The calling test goes on, and later
    // checks show the missing collection.
    CGalleryCollectionBuilder tree;
    tree.AddFolder(tree.AddOrganization(title), nullptr, title);
    // The title set for "en" is the one GetTitle reads back in the tests, for example "Lower case
    // counts".
    ASSERT_EQ(tree.Manifest()->GetMetadata()->GetTitle()->ReplaceString(u"en", CAtlString(title)), S_OK);
    ASSERT_EQ(tree.Manifest()->SaveAs(FilePathText::FromUtf8(folder).c_str(), false), S_OK);
}

// A repository of a folder, released with its scope.
using CRepository = CScopedRecord<CGalleryRepository, &ReleaseByDispose<CGalleryRepository>>;

// SetUp installs an empty repository list as the gallery's and registers an observer. TearDown
// undoes these steps in reverse order before the list is disposed of and deleted.
class GalleryRepositories : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        // The cache is sent into the scratch folder, so the scan's cache files land there.
        m_environment.Set("XDG_CACHE_HOME", m_root + "/cache");
        ASSERT_EQ(CGalleryRepositoryCollection::CreateInstance(&m_repositories), S_OK);
        CGallery::SetRepositories(m_repositories);
        CGallery::RegisterObserver(&m_observer);
    }
    void TearDown() override
    {
        CGallery::UnregisterObserver(&m_observer);
        CGallery::SetRepositories(nullptr);
        m_repositories->Dispose();
        CGalleryRepositoryCollection::DeleteInstance(&m_repositories);
    }
    // The status is not checked. An empty default comes back when the preference is missing.
    std::string Stored() const
    {
        ULONG status = 0;
        return U8Of(GetPreferenceString(1, CAtlString(CGallery::PreferencesPath), CAtlString(u"Repositories"),
                                      CAtlString(), &status, CAtlString(CGallery::PreferenceFile)));
    }

    CGalleryRepositoryCollection* m_repositories = nullptr;
    CNotifications m_observer;
};

} // namespace

// The tree checked below: A and lower-case cvs are collections, CVS is left out, and B becomes a
// nested repository holding Inner and the empty folder. Neither link is followed.
TEST_F(GalleryRepositories, AFolderWithCollectionsNestedFoldersAndCvs)
{
    const std::string top = m_root + "/repo";
    WriteCollection(top + "/A", u"Alpha");
    WriteCollection(top + "/B/Inner", u"Inner");
    std::filesystem::create_directories(top + "/B/Empty");
    WriteCollection(top + "/CVS", u"Kept out");
    WriteCollection(top + "/cvs", u"Lower case counts");
    // A link back up, and a link to a collection: neither is followed.
    std::filesystem::create_directory_symlink(top, top + "/B/Loop");
    std::filesystem::create_directory_symlink(top + "/A", top + "/Linked");

    // The path "/./B/.." is given on purpose; GetDirectoryPath reports it as plain top.
    CRepository repository(Folder(top + "/./B/.."));
    ASSERT_EQ(repository.Result(), S_OK);
    EXPECT_EQ(repository->GetType(), eGalleryObjectRepository);
    EXPECT_EQ(repository->GetMetadata(), nullptr);
    EXPECT_EQ(U8Of(repository->GetDirectoryPath().GetDirectoryPathString()), top);
    EXPECT_EQ(repository->GetContainer(), nullptr);
    ASSERT_EQ(repository->GetManifests()->GetCount(), 2u); // A and cvs, in name order
    EXPECT_EQ(repository->GetManifests()->GetAt(0)->GetDisplayTitle(), CAtlString(u"A"));
    EXPECT_EQ(std::u16string(repository->GetManifests()->GetAt(1)->GetTitle()), u"Lower case counts");
    ASSERT_EQ(repository->GetRepositories()->GetCount(), 1u);
    CGalleryRepository* b = repository->GetRepositories()->GetAt(0);
    EXPECT_EQ(b->GetContainer(), repository.Get());
    EXPECT_EQ(U8Of(b->GetDirectoryPath().GetDirectoryPathString()), top + "/B");
    ASSERT_EQ(b->GetManifests()->GetCount(), 1u);
    EXPECT_EQ(std::u16string(b->GetManifests()->GetAt(0)->GetTitle()), u"Inner");
    ASSERT_EQ(b->GetRepositories()->GetCount(), 1u); // Empty; Loop is a link
    CGalleryRepository* empty = b->GetRepositories()->GetAt(0);
    EXPECT_EQ(empty->GetManifests()->GetCount(), 0u);
    EXPECT_EQ(empty->GetRepositories()->GetCount(), 0u);
    EXPECT_EQ(empty->GetContainer(), b);
    // Display titles: the folder of a collection.
    EXPECT_EQ(b->GetManifests()->GetAt(0)->GetDisplayTitle(), CAtlString(u"Inner"));
    // The sanity checks pass for the scanned tree and for a leaf repository. Null with false gives
    // false.
    EXPECT_TRUE(CGalleryRepository::PerformSanityChecks(repository.Get(), true));
    EXPECT_TRUE(CGalleryRepository::PerformSanityChecks(empty, true));
    EXPECT_FALSE(CGalleryRepository::PerformSanityChecks(nullptr, false));

    // A folder that is a collection itself: one collection, nothing nested.
    CRepository single(Folder(top + "/A"));
    ASSERT_EQ(single.Result(), S_OK);
    EXPECT_EQ(single->GetManifests()->GetCount(), 1u);
    EXPECT_EQ(single->GetRepositories()->GetCount(), 0u);

    // The collections of a repository lie in it: the list finds them by
    // folder, case counting.
    ASSERT_EQ(m_repositories->Add(repository.Get()), S_OK);
    // IndexOf compares folders after the same clean-up: "top/B/.." matches the entry at 0, but
    // "REPO" differs in case and gives MaxIndex. B is nested inside the repository and is not
    // itself in the list, so Contains is false for it.
    EXPECT_EQ(m_repositories->IndexOf(Folder(top + "/B/..")), 0u);
    EXPECT_EQ(m_repositories->IndexOf(Folder(m_root + "/REPO")), CGallery::MaxIndex);
    EXPECT_EQ(m_repositories->GetByDirectory(Folder(top)), repository.Get());
    EXPECT_FALSE(m_repositories->Contains(Folder(top + "/B")));
    // Emptied here so the list, disposed of in TearDown, no longer refers to the repository that
    // CRepository releases when it goes out of scope.
    m_repositories->RemoveAll();
}

TEST_F(GalleryRepositories, AFolderThatDoesNotOpenFailsWhole)
{
    const std::string top = m_root + "/broken";
    WriteCollection(top + "/A", u"Alpha");
    std::filesystem::create_directories(top + "/B/Deeper");
    // A manifest cut off after its opening tags, two levels down, is enough to make the whole
    // repository fail.
    ASSERT_TRUE(m_scratch.Write("broken/B/Deeper/imsmanifest.xml", "<manifest><organizations>"));
    CGalleryRepository* repository = nullptr;
    EXPECT_TRUE(FAILED(CGalleryRepository::CreateInstance(Folder(top), &repository)));
    EXPECT_EQ(repository, nullptr); // what was read is released (the leak check sees to it)
    // A null output pointer is turned away before any scan.
    EXPECT_EQ(CGalleryRepository::CreateInstance(Folder(top), nullptr), E_INVALIDARG);
}

TEST_F(GalleryRepositories, RegisteringTwiceAndUnregisteringOnce)
{
    const std::string first = m_root + "/first";
    // The second folder's name contains '|', the character that joins stored folders. It is never
    // registered, only unregistered below.
    const std::string second = m_root + "/second folder|x";
    WriteCollection(first + "/A", u"Alpha");
    std::filesystem::create_directories(second);

    ASSERT_EQ(CGalleryRepository::RegisterRepository(Folder(first)), S_OK);
    ASSERT_EQ(CGalleryRepository::RegisterRepository(Folder(first)), S_OK);
    // Registering the same folder twice stores it twice and adds two repositories. m_first is the
    // object of the latest notification, at index 1.
    EXPECT_EQ(Stored(), first + "|" + first);
    ASSERT_EQ(m_repositories->GetCount(), 2u);
    ASSERT_EQ(m_observer.m_types.size(), 2u);
    EXPECT_EQ(m_observer.m_types[0], eGalleryNotifyObjectsAdded);
    EXPECT_EQ(m_observer.m_first, m_repositories->GetAt(1));

    // Read back by an outside reader of property lists.
    const std::optional<std::string> listed =
        RunPython("import plistlib,sys\n"
                  "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
                  "print(d['Software']['Quarnholt.']['Gallery']['Repositories'])\n",
                  m_scratch.Read("config/com.quelbrix.gallery.plist"));
    if (!listed)
        GTEST_SKIP() << kPythonMissing;
    EXPECT_EQ(*listed, first + "|" + first + "\n");

    CGalleryRepository* kept = m_repositories->GetAt(1);
    // With the trailing slash the path still matches. Only one of the two entries goes, and the
    // one at index 1 is kept, so the earlier entry is the one removed.
    ASSERT_EQ(CGalleryRepository::UnregisterRepository(Folder(first + "/")), S_OK);
    EXPECT_EQ(Stored(), first);
    ASSERT_EQ(m_repositories->GetCount(), 1u);
    EXPECT_EQ(m_repositories->GetAt(0), kept);
    ASSERT_EQ(m_observer.m_types.size(), 3u);
    EXPECT_EQ(m_observer.m_types[2], eGalleryNotifyObjectsRemoved);

    // A folder that is not there: registered, nothing added, nobody told.
    ASSERT_EQ(CGalleryRepository::RegisterRepository(Folder(m_root + "/missing")), S_OK);
    // The missing folder is added to the stored string, but no repository is created and no
    // notification is sent.
    EXPECT_EQ(Stored(), first + "|" + m_root + "/missing");
    EXPECT_EQ(m_repositories->GetCount(), 1u);
    EXPECT_EQ(m_observer.m_types.size(), 3u);
    // Unregistering what is not registered changes nothing.
    ASSERT_EQ(CGalleryRepository::UnregisterRepository(Folder(second)), S_OK);
    EXPECT_EQ(Stored(), first + "|" + m_root + "/missing");
    EXPECT_EQ(m_observer.m_types.size(), 3u);

    // The start-up's list: the missing folder is skipped but stays stored.
    CAtlArray<COrvelDirectoryPath> folders;
    // Folders that are not there are left out of the list, while the stored preference keeps them.
    ASSERT_EQ(CGalleryRepository::GetRegisteredRepositories(folders), S_OK);
    ASSERT_EQ(folders.GetCount(), 1u);
    EXPECT_EQ(U8Of(folders[0].GetDirectoryPathString()), first);
    EXPECT_EQ(Stored(), first + "|" + m_root + "/missing");
}

TEST(GalleryRepositoryList, GrowsInStepsAndEnumerates)
{
    CGalleryRepositoryCollection* list = nullptr;
    ASSERT_EQ(CGalleryRepositoryCollection::CreateInstance(&list), S_OK);
    // A pointer that already holds a list is refused, and it keeps pointing at the first list.
    EXPECT_EQ(CGalleryRepositoryCollection::CreateInstance(&list), E_INVALIDARG);
    EXPECT_EQ(list->Add(nullptr), E_INVALIDARG);
    // Stand-ins: the list never looks into its elements here.
    std::vector<CGalleryRepository> records(300);
    // Each pair is a count of elements and the capacity expected at that count: the capacity steps
    // from 16 to 64, then 256, then 4096, as counts 1, 17, 65 and 257 are reached.
    const std::vector<std::pair<uint32_t, uint32_t>> capacities = {{1, 16}, {17, 64}, {65, 256}, {257, 4096}};
    uint32_t added = 0;
    for (const auto& [count, capacity] : capacities) {
        while (added < count)
            ASSERT_EQ(list->Add(&records[added++]), S_OK);
        EXPECT_EQ(list->GetCapacity(), capacity) << count;
    }
    EXPECT_EQ(list->IndexOf(&records[5]), 5u);
    EXPECT_TRUE(list->Contains(&records[256]));
    // Index 257 equals the count, so it is one past the end and gives null instead of failing.
    EXPECT_EQ(list->GetAt(257), nullptr);

    CGalleryRepositoryEnumerator walk = list->GetEnumerator();
    // A fresh enumerator starts before the first element; GetCurrent is null until the first
    // MoveNext.
    EXPECT_EQ(walk.GetCurrent(), nullptr);
    uint32_t seen = 0;
    while (walk.MoveNext())
        EXPECT_EQ(walk.GetCurrent(), &records[seen++]);
    EXPECT_EQ(seen, 257u);
    EXPECT_FALSE(walk.MoveNext());
    // Reset returns the enumerator to before the first element, so MoveNext yields records[0]
    // again.
    walk.Reset();
    ASSERT_TRUE(walk.MoveNext());
    EXPECT_EQ(walk.GetCurrent(), &records[0]);

    // Always removing index 0 empties the list from the front. Once it is empty the capacity falls
    // back to 0.
    while (list->GetCount() > 0)
        ASSERT_EQ(list->RemoveAt(0), S_OK);
    EXPECT_EQ(list->GetCapacity(), 0u);
    CGalleryRepositoryCollection::DeleteInstance(&list);
}
