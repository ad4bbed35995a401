// The gallery's start-up: what it opens, makes and saves, what it leaves
// out, its cancellation, and the checks that drop damaged collections.
#include "GalleryTestSupport.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "TestSupport/PreferenceFolders.h"
#include "gallery/TestSupport/GalleryScratchEnvironment.h"
#include "foundation/FilePathText.h"
#include "foundation/PreferenceStore.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/threads/GalleryInitializeThread.h"
#include "gallery/model/GalleryRepository.h"
#include "gallery/model/GallerySearchResults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what it was told; when told the gallery is ready, it checks from
// another thread that the gallery's lock is free.
class CStartupObserver : public IGalleryObserver
{
public:
    // Each call appends one entry to each of the four vectors under m_mutex, so index i in every
    // vector belongs to the same notification. The lock probe runs only for
    // eGalleryNotifyInitialized. For any other type lockFree stays false, which keeps
    // notifications sent while a test holds CGallery::Lock from blocking here.
    void GalleryNotify(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& objects) override
    {
        bool lockFree = false;
        if (type == eGalleryNotifyInitialized) {
            // A held lock would keep this thread waiting and the test
            // would never end.
            std::thread([&] {
                CGallery::Lock();
                CGallery::Unlock();
                lockFree = true;
            }).join();
        }
        // The vectors are filled from whatever thread notifies, which can be the start-up thread.
        // Tests read them from their own thread, either through Types() or directly once StartFull
        // has joined that thread.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_types.push_back(type);
        // Only the first object is kept. It is null when the notification carried none, as the
        // initialized notification does in the first test.
        m_first.push_back(objects.GetCount() > 0 ? objects[0] : nullptr);
        m_lockFree.push_back(lockFree);
        m_threads.push_back(std::this_thread::get_id());
    }
    // The copy is taken under the mutex, so the caller gets a consistent snapshot even while the
    // start-up thread is still notifying.
    std::vector<eGalleryNotificationType> Types()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_types;
    }
    std::mutex m_mutex;
    std::vector<eGalleryNotificationType> m_types;
    std::vector<CGalleryObject*> m_first;
    std::vector<bool> m_lockFree;
    std::vector<std::thread::id> m_threads;
};

// The damage the check hook does: kinds of records no check passes.
std::atomic<bool> g_damageFirstTeam{false};
// 0 leaves My Content alone. 1 damages it only on the first check: Damage(false) tests 1 > 0 and
// damages, Damage(true) tests 1 > 1 and does not. 2 damages both passes, because 2 > 0 and 2 > 1.
std::atomic<int> g_damageMyContent{0}; // how many rounds
// Installed as BeforeChecksHookForTests. reread is the flag the start-up passes to the hook, and
// it selects which of the damage settings apply.
void Damage(bool reread)
{
    // The first team collection is damaged only when reread is false. Its type becomes
    // eGalleryObjectFile, which the checks reject, so the test expects that collection to be
    // dropped.
    if (g_damageFirstTeam && !reread) {
        CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
        if (team != nullptr && team->GetCount() > 0)
            team->GetAt(0)->SetType(eGalleryObjectFile);
    }
    if (g_damageMyContent > (reread ? 1 : 0) && CGallery::GetMyContentManifest() != nullptr)
        CGallery::GetMyContentManifest()->SetType(eGalleryObjectFile);
}

// Each test gets fresh preference folders and a scratch environment under m_root, and has
// m_observer registered before any Initialize so the initialized notification is recorded.
class GalleryCoreStartup : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        // The base SetUp runs first, so the preference folders exist before the scratch
        // environment and m_root are set up on top of them.
        CGalleryScratchEnvironment::Begin(m_environment, m_root);
        CGallery::RegisterObserver(&m_observer);
    }
    void TearDown() override
    {
        // TearDown puts back every static a test may change (safe mode, both hooks, both damage
        // settings) so that no test leaks its setup into the next.
        CGallery::UnregisterObserver(&m_observer);
        CGallery::SafeMode = false;
        CGalleryInitializeThread::ProgressHookForTests = nullptr;
        CGalleryInitializeThread::BeforeChecksHookForTests = nullptr;
        g_damageFirstTeam = false;
        g_damageMyContent = 0;
        CGalleryScratchEnvironment::End();
    }

    // The folders the start-up uses under m_root for My Content and its caches, as the tests below
    // check on disk.
    std::string MyContentFolder() const { return m_root + "/data/Quarnholt/Gallery/My Content"; }
    std::string CacheFolder() const { return m_root + "/cache/Quarnholt/Gallery"; }

    // The full start-up, joined: its exit code.
    long StartFull()
    {
        // Initialize(true) runs the full start-up on CGallery::InitializeThread. Join waits for
        // it, so the checks after StartFull see either a finished run (S_OK) or a stopped one
        // (E_FAIL).
        EXPECT_EQ(CGallery::Initialize(true), S_OK);
        EXPECT_NE(CGallery::InitializeThread, nullptr);
        CGallery::InitializeThread->Join();
        return CGallery::InitializeThread->GetExitCode();
    }
    CGalleryInitializeThread* Startup() const
    {
        // IsFinished and Cancel are called through CGalleryInitializeThread, hence the cast of the
        // stored start-up thread.
        return static_cast<CGalleryInitializeThread*>(CGallery::InitializeThread);
    }

    // A collection of one organization and folder, with the items given.
    static void WriteCollection(const std::string& folder, const char16_t* title,
                                const std::vector<const char16_t*>& items = {})
    {
        CGalleryCollectionBuilder tree;
        // One organization titled title holding one folder titled title. Each item becomes a file
        // whose href is the item plus ".galleryitem", for example "One" gives "One.galleryitem".
        CGalleryActivity* activity = tree.AddFolder(tree.AddOrganization(title), nullptr, title);
        for (const char16_t* item : items)
            tree.AddFile(activity, item, (std::u16string(item) + u".galleryitem").c_str());
        // The manifest title is set for "en"; that is the text GetTitle returns in the tests, for
        // example "Shared team".
        ASSERT_EQ(tree.Manifest()->GetMetadata()->GetTitle()->ReplaceString(u"en", CAtlString(title)), S_OK);
        std::filesystem::create_directories(folder);
        ASSERT_EQ(tree.Manifest()->SaveAs(FilePathText::FromUtf8(folder + "/imsmanifest.xml").c_str(), false), S_OK);
    }
    // A team-content record for the collection file.
    static void AddTeamRecord(const CAtlString& type, const char16_t* name, const std::string& file)
    {
        // SetPreferences stores the enabled record in the preferences, which is where the start-up
        // and GetExtensions look for team content.
        CGalleryExtensionInfo record;
        record.m_type = type;
        record.m_name = name;
        record.m_imsManifestXml = U16Of(file);
        record.m_bEnabled = true;
        ASSERT_EQ(record.SetPreferences(), S_OK);
    }
    // A My Content saved with its organization, its top folder and one item.
    void WriteMyContent()
    {
        CGalleryCollectionBuilder tree;
        CGalleryOrganization* organization = tree.AddOrganization(u"My Content");
        // The organization, folder and manifest take the gallery's own My Content identifiers, so
        // a start-up that reads this file keeps it as My Content with its saved item.
        ASSERT_EQ(organization->GetMetadata()->SetIdentifier(CGallery::MyContentOrganizationIdentifier()), S_OK);
        CGalleryActivity* folder = tree.AddFolder(organization, nullptr, u"My Content");
        ASSERT_EQ(folder->GetMetadata()->SetIdentifier(CGallery::MyContentActivityIdentifier()), S_OK);
        tree.AddFile(folder, u"Saved item", u"SAVED.galleryitem");
        ASSERT_EQ(tree.Manifest()->GetMetadata()->SetIdentifier(CGallery::MyContentManifestIdentifier()), S_OK);
        std::filesystem::create_directories(MyContentFolder());
        // The item file sits beside the manifest, so later tests can show it survives cache
        // deletion and failed start-ups.
        ASSERT_TRUE(m_scratch.Write("data/Quarnholt/Gallery/My Content/SAVED.galleryitem", "item"));
        ASSERT_EQ(tree.Manifest()->SaveAs(FilePathText::FromUtf8(MyContentFolder() + "/imsmanifest.xml").c_str(),
                                          true),
                  S_OK);
    }

    CStartupObserver m_observer;
};

} // namespace

TEST_F(GalleryCoreStartup, FullStartupMakesAndSavesMyContent)
{
    // With nothing on disk: no stock, and a My Content made with the fixed identifiers and titles
    // and saved to MyContentFolder().
    ASSERT_EQ(StartFull(), S_OK);
    EXPECT_TRUE(Startup()->IsFinished());
    EXPECT_EQ(CGallery::GetStockManifest(), nullptr);
    CGalleryManifest* myContent = CGallery::GetMyContentManifest();
    ASSERT_NE(myContent, nullptr);
    EXPECT_EQ(U8Of(myContent->GetXmlPath()), MyContentFolder() + "/imsmanifest.xml");
    EXPECT_EQ(CAtlString(myContent->GetIdentifier()), CGallery::MyContentManifestIdentifier());
    ASSERT_NE(CGallery::GetMyContentOrganization(), nullptr);
    EXPECT_EQ(CAtlString(CGallery::GetMyContentOrganization()->GetIdentifier()),
              CGallery::MyContentOrganizationIdentifier());
    EXPECT_EQ(std::u16string(CGallery::GetMyContentOrganization()->GetTitle()), u"My Content");
    ASSERT_NE(CGallery::GetMyContent(), nullptr);
    EXPECT_EQ(CAtlString(CGallery::GetMyContent()->GetIdentifier()), CGallery::MyContentActivityIdentifier());
    EXPECT_EQ(std::u16string(CGallery::GetMyContent()->GetTitle()), u"My Content");
    EXPECT_EQ(CGallery::GetMyContent()->GetOrganization(), CGallery::GetMyContentOrganization());
    // Saved (the earlier content was brought in: there was none).
    EXPECT_TRUE(std::filesystem::exists(MyContentFolder() + "/imsmanifest.xml"));
    EXPECT_NE(CGallery::GetTeamContentManifests(), nullptr);
    EXPECT_NE(CGallery::GetRepositories(), nullptr);
    EXPECT_NE(CGallery::SearchHistory, nullptr);
    ASSERT_NE(CGallery::SearchResults, nullptr);
    EXPECT_EQ(CGallery::SearchResults->GetType(), eGalleryObjectSearchResults);
    ASSERT_NE(CGallery::OnlineResources, nullptr);
    EXPECT_EQ(CGallery::OnlineResources->GetType(), eGalleryObjectOnlineResources);

    // Told once, from the start-up's thread, with the lock free.
    ASSERT_EQ(m_observer.Types().size(), 1u);
    EXPECT_EQ(m_observer.m_types[0], eGalleryNotifyInitialized);
    EXPECT_EQ(m_observer.m_first[0], nullptr);
    EXPECT_TRUE(m_observer.m_lockFree[0]);
    EXPECT_NE(m_observer.m_threads[0], std::this_thread::get_id());
    // The watcher runs until the gallery ends.
    ASSERT_NE(CGallery::Watcher, nullptr);
    // Passes for a watcher that is running, and also for one not yet running that has not been
    // cancelled.
    EXPECT_TRUE(CGallery::Watcher->IsRunning() || !CGallery::Watcher->IsCancelled());
    // Uninitialize returns 0 and clears the watcher, the collections and the search results.
    EXPECT_EQ(CGallery::Uninitialize(), 0);
    EXPECT_EQ(CGallery::Watcher, nullptr);
    EXPECT_EQ(CGallery::GetMyContentManifest(), nullptr);
    EXPECT_EQ(CGallery::GetRepositories(), nullptr);
    EXPECT_EQ(CGallery::SearchResults, nullptr);

    // The next start reads what was saved, and keeps it.
    ASSERT_EQ(StartFull(), S_OK);
    ASSERT_NE(CGallery::GetMyContentManifest(), nullptr);
    // A count of 1 shows the second start read the saved My Content instead of adding a second
    // organization or folder.
    EXPECT_EQ(CGallery::GetMyContentManifest()->GetOrganizations()->GetCount(), 1u);
    EXPECT_EQ(CGallery::GetMyContentOrganization()->GetActivities()->GetCount(), 1u);
    EXPECT_EQ(CGallery::Uninitialize(), 0);
}

TEST_F(GalleryCoreStartup, ASavedMyContentKeepsItsItems)
{
    WriteMyContent();
    // A collection at m_root/stock becomes the stock manifest when it exists.
    WriteCollection(m_root + "/stock", u"Stock", {u"One", u"Two"});
    ASSERT_EQ(StartFull(), S_OK);
    ASSERT_NE(CGallery::GetStockManifest(), nullptr);
    EXPECT_EQ(std::u16string(CGallery::GetStockManifest()->GetTitle()), u"Stock");
    ASSERT_NE(CGallery::GetMyContent(), nullptr);
    // The one file is the SAVED item written by WriteMyContent, so a read My Content is kept as
    // saved rather than remade.
    ASSERT_EQ(CGallery::GetMyContent()->GetFiles()->GetCount(), 1u);
    EXPECT_EQ(std::u16string(CGallery::GetMyContent()->GetFiles()->GetAt(0)->GetHref()), u"SAVED.galleryitem");
    EXPECT_EQ(CGallery::Uninitialize(), 0);
}

TEST_F(GalleryCoreStartup, TheReducedStartupReadsAndStartsNothing)
{
    WriteMyContent();
    WriteCollection(m_root + "/stock", u"Stock");
    AddTeamRecord(CGalleryExtensionInfo::TeamContentExtensionType, u"{T}", m_root + "/stock/imsmanifest.xml");
    // Initialize(false) finishes before returning and reads nothing. The stock and the team record
    // are ignored, My Content is an empty one in memory, and no watcher starts.
    ASSERT_EQ(CGallery::Initialize(false), S_OK);
    // Done before Initialize returned, on this thread, with the lock free.
    ASSERT_EQ(m_observer.Types().size(), 1u);
    EXPECT_EQ(m_observer.m_threads[0], std::this_thread::get_id());
    EXPECT_TRUE(m_observer.m_lockFree[0]);
    EXPECT_TRUE(Startup()->IsFinished());
    EXPECT_EQ(CGallery::GetStockManifest(), nullptr);
    EXPECT_EQ(CGallery::GetTeamContentManifests()->GetCount(), 0u);
    ASSERT_NE(CGallery::GetMyContent(), nullptr);
    EXPECT_EQ(CGallery::GetMyContent()->GetFiles()->GetCount(), 0u); // an empty one, in memory
    EXPECT_EQ(CGallery::Watcher, nullptr);
    EXPECT_EQ(CGallery::Uninitialize(), 0);

    // Nothing is made on disk either.
    std::filesystem::remove_all(m_root + "/data");
    ASSERT_EQ(CGallery::Initialize(false), S_OK);
    EXPECT_FALSE(std::filesystem::exists(m_root + "/data/Quarnholt"));
    EXPECT_EQ(CGallery::Uninitialize(), 0);
}

TEST_F(GalleryCoreStartup, CancellingWhileTheStockOpensStopsUnfinished)
{
    std::vector<std::u16string> names;
    // names owns the texts and items only points into them. items is built after names stops
    // growing, because a later push_back could reallocate and move the strings under those
    // pointers.
    for (int i = 0; i < 2000; ++i)
        names.push_back(u"Item " + FilePathText::FromUtf8(std::to_string(i)));
    std::vector<const char16_t*> items;
    for (const std::u16string& name : names)
        items.push_back(name.c_str());
    WriteCollection(m_root + "/stock", u"Large stock", items);
    // The hook cancels on every progress report, so the start-up stops at its first report while
    // opening the stock.
    CGalleryInitializeThread::ProgressHookForTests = [](CGalleryInitializeThread* thread, float) { thread->Cancel(); };

    // A cancelled start-up exits with E_FAIL, stays unfinished, keeps nothing, sends no
    // notification and starts no watcher. Uninitialize still returns 0 afterwards.
    EXPECT_EQ(StartFull(), E_FAIL);
    EXPECT_FALSE(Startup()->IsFinished());
    EXPECT_EQ(CGallery::GetStockManifest(), nullptr);
    EXPECT_EQ(CGallery::GetMyContentManifest(), nullptr); // stopped before
    EXPECT_TRUE(m_observer.Types().empty());
    EXPECT_EQ(CGallery::Watcher, nullptr);
    EXPECT_EQ(CGallery::Uninitialize(), 0);
}

TEST_F(GalleryCoreStartup, TeamContentSharedAndPersonal)
{
    WriteCollection(m_root + "/team/Shared", u"Shared team");
    // Three records: {A} is shared and points at a missing folder, {B} is shared and present, and
    // {C} is personal and points at a missing folder.
    AddTeamRecord(CGalleryExtensionInfo::TeamContentExtensionType, u"{A}", m_root + "/team/Missing/imsmanifest.xml");
    AddTeamRecord(CGalleryExtensionInfo::TeamContentExtensionType, u"{B}", m_root + "/team/Shared/imsmanifest.xml");
    AddTeamRecord(CGalleryExtensionInfo::PersonalTeamContentExtensionType, u"{C}",
                  m_root + "/team/Away/imsmanifest.xml");
    ASSERT_EQ(StartFull(), S_OK);
    CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
    ASSERT_EQ(team->GetCount(), 2u); // the missing shared one adds nothing
    EXPECT_EQ(std::u16string(team->GetAt(0)->GetTitle()), u"Shared team");
    // A missing personal collection is kept as a disconnected entry titled after its folder,
    // "Away", with " ( Not Connected ) " appended.
    EXPECT_EQ(team->GetAt(1)->GetType(), eGalleryObjectDisconnectedManifest);
    EXPECT_EQ(std::u16string(team->GetAt(1)->GetTitle()), u"Away ( Not Connected ) ");
    EXPECT_EQ(CGallery::Uninitialize(), 0);

    // Safe mode leaves team content and repositories out.
    CGallery::SafeMode = true;
    ASSERT_EQ(StartFull(), S_OK);
    EXPECT_EQ(CGallery::GetTeamContentManifests()->GetCount(), 0u);
    EXPECT_EQ(CGallery::Uninitialize(), 0);
}

TEST_F(GalleryCoreStartup, RegisteredRepositoriesAreMade)
{
    WriteCollection(m_root + "/repo/A", u"Alpha");
    // The Repositories preference holds folders separated by '|'. /repo contains collection A and
    // yields one repository with one manifest. /gone does not exist and yields none.
    const std::string stored = m_root + "/repo|" + m_root + "/gone";
    ASSERT_EQ(WritePreferenceString(1, CAtlString(CGallery::PreferencesPath), CAtlString(u"Repositories"), U16Of(stored),
                                    CAtlString(CGallery::PreferenceFile)),
              S_OK);
    ASSERT_EQ(StartFull(), S_OK);
    ASSERT_EQ(CGallery::GetRepositories()->GetCount(), 1u);
    EXPECT_EQ(CGallery::GetRepositories()->GetAt(0)->GetManifests()->GetCount(), 1u);
    EXPECT_EQ(CGallery::Uninitialize(), 0);
}

TEST_F(GalleryCoreStartup, ADamagedTeamCollectionIsDroppedAndTheRestLoads)
{
    WriteMyContent();
    WriteCollection(m_root + "/team/One", u"One");
    WriteCollection(m_root + "/team/Two", u"Two");
    AddTeamRecord(CGalleryExtensionInfo::TeamContentExtensionType, u"{1}", m_root + "/team/One/imsmanifest.xml");
    AddTeamRecord(CGalleryExtensionInfo::TeamContentExtensionType, u"{2}", m_root + "/team/Two/imsmanifest.xml");
    // A first start writes the caches.
    ASSERT_EQ(StartFull(), S_OK);
    EXPECT_EQ(CGallery::Uninitialize(), 0);
    std::vector<std::string> caches;
    // After the first start the cache folder holds one entry per collection, three in all.
    for (const auto& entry : std::filesystem::directory_iterator(CacheFolder()))
        caches.push_back(entry.path().filename().string());
    EXPECT_EQ(caches.size(), 3u); // My Content and the two team collections
    // A file that is not a cache, used to show that only the caches are removed.
    ASSERT_TRUE(m_scratch.Write("cache/Quarnholt/Gallery/notes.txt", "not a cache"));

    g_damageFirstTeam = true;
    CGalleryInitializeThread::BeforeChecksHookForTests = Damage;
    // Cleared directly because no start-up is running. Only m_types is checked afterwards, so the
    // other vectors are left as they are.
    m_observer.m_types.clear();
    ASSERT_EQ(StartFull(), S_OK);
    EXPECT_TRUE(Startup()->IsFinished());
    // Only the damaged first collection is dropped; "Two" and My Content with its item still load,
    // and the start-up finishes and notifies once.
    ASSERT_EQ(CGallery::GetTeamContentManifests()->GetCount(), 1u); // dropped and freed
    EXPECT_EQ(std::u16string(CGallery::GetTeamContentManifests()->GetAt(0)->GetTitle()), u"Two");
    ASSERT_NE(CGallery::GetMyContent(), nullptr);
    ASSERT_EQ(CGallery::GetMyContent()->GetFiles()->GetCount(), 1u);
    EXPECT_EQ(m_observer.Types(), std::vector<eGalleryNotificationType>{eGalleryNotifyInitialized});
    // Only the caches are gone; My Content's files stay.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(CacheFolder()))
        left.push_back(entry.path().filename().string());
    // The undamaged collections' caches are deleted as well; only notes.txt remains.
    EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(std::filesystem::exists(MyContentFolder() + "/imsmanifest.xml"));
    EXPECT_TRUE(std::filesystem::exists(MyContentFolder() + "/SAVED.galleryitem"));
    EXPECT_EQ(CGallery::Uninitialize(), 0);
}

TEST_F(GalleryCoreStartup, MyContentIsReadAgainBeforeTheStartupGivesUp)
{
    WriteMyContent();
    CGalleryInitializeThread::BeforeChecksHookForTests = Damage;
    // Damaged once: read again from its XML file, and the start-up goes on.
    g_damageMyContent = 1;
    // With setting 1, the reread My Content passes: its type is back to eGalleryObjectManifest,
    // its item is there, and the start-up notifies once.
    ASSERT_EQ(StartFull(), S_OK);
    ASSERT_NE(CGallery::GetMyContentManifest(), nullptr);
    EXPECT_EQ(CGallery::GetMyContentManifest()->GetType(), eGalleryObjectManifest);
    ASSERT_NE(CGallery::GetMyContent(), nullptr);
    EXPECT_EQ(CGallery::GetMyContent()->GetFiles()->GetCount(), 1u);
    EXPECT_EQ(m_observer.Types().size(), 1u);
    EXPECT_EQ(CGallery::Uninitialize(), 0);

    // Damaged as read again too: the start-up ends unfinished, untold.
    g_damageMyContent = 2;
    m_observer.m_types.clear();
    // With setting 2, the reread is damaged too. The start-up fails, keeps no My Content and
    // starts no watcher, yet the saved item stays on disk.
    EXPECT_EQ(StartFull(), E_FAIL);
    EXPECT_FALSE(Startup()->IsFinished());
    EXPECT_EQ(CGallery::GetMyContentManifest(), nullptr);
    EXPECT_EQ(CGallery::GetMyContent(), nullptr);
    EXPECT_TRUE(m_observer.Types().empty());
    EXPECT_EQ(CGallery::Watcher, nullptr);
    EXPECT_EQ(CGallery::Uninitialize(), 0);
    EXPECT_TRUE(std::filesystem::exists(MyContentFolder() + "/SAVED.galleryitem"));
}

TEST_F(GalleryCoreStartup, SetupNewManifestMakesOpensAndSkipsLoadedFolders)
{
    WriteCollection(m_root + "/Shared", u"Shared"); // before the start: the tree's end clears My Content
    // The reduced start leaves team content empty, so the counts below come only from the
    // SetupNewManifest calls.
    ASSERT_EQ(CGallery::Initialize(false), S_OK);
    m_observer.m_types.clear();
    m_observer.m_first.clear();
    std::filesystem::create_directories(m_root + "/Class 5b");
    // The lock is held across the SetupNewManifest calls. The observer probes the lock only on the
    // initialized notification, so the ObjectsAdded notifications sent here do not deadlock.
    CGallery::Lock();
    // Made new: one organization and folder titled after the folder, saved,
    // with a record of its own.
    ASSERT_EQ(CGalleryManifest::SetupNewManifest(COrvelDirectoryPath(U16Of(m_root + "/Class 5b")), true, nullptr, true),
              S_OK);
    CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
    ASSERT_EQ(team->GetCount(), 1u);
    CGalleryManifest* made = team->GetAt(0);
    EXPECT_EQ(std::u16string(made->GetTitle()), u"Class 5b");
    ASSERT_EQ(made->GetOrganizations()->GetCount(), 1u);
    CGalleryOrganization* organization = made->GetOrganizations()->GetAt(0);
    EXPECT_EQ(std::u16string(organization->GetTitle()), u"Class 5b");
    ASSERT_EQ(organization->GetActivities()->GetCount(), 1u);
    // The organization's identifier differs from the manifest's, and the folder's identifier
    // contains "type=activity".
    EXPECT_NE(std::u16string(organization->GetIdentifier()), std::u16string(made->GetIdentifier()));
    EXPECT_NE(std::u16string(organization->GetActivities()->GetAt(0)->GetIdentifier()).find(u"type=activity"),
              std::u16string::npos);
    EXPECT_TRUE(std::filesystem::exists(m_root + "/Class 5b/imsmanifest.xml"));
    CAtlArray<CGalleryExtensionInfo> records;
    ASSERT_EQ(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::PersonalTeamContentExtensionType, records),
              S_OK);
    ASSERT_EQ(records.GetCount(), 1u);
    EXPECT_EQ(U8Of(records[0].m_imsManifestXml), m_root + "/Class 5b/imsmanifest.xml");
    // The record name has a length of 36 characters.
    EXPECT_EQ(records[0].m_name.GetLength(), 36);

    // The same folder again (case aside): nothing added, nobody told.
    ASSERT_EQ(CGalleryManifest::SetupNewManifest(COrvelDirectoryPath(U16Of(m_root + "/CLASS 5B")), false, nullptr, false),
              S_OK);
    EXPECT_EQ(team->GetCount(), 1u);

    // Opened, not made: shared team content this time.
    ASSERT_EQ(CGalleryManifest::SetupNewManifest(COrvelDirectoryPath(U16Of(m_root + "/Shared")), false, nullptr, false),
              S_OK);
    ASSERT_EQ(team->GetCount(), 2u);
    EXPECT_EQ(std::u16string(team->GetAt(1)->GetTitle()), u"Shared");
    records.RemoveAll();
    ASSERT_EQ(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::TeamContentExtensionType, records), S_OK);
    EXPECT_EQ(records.GetCount(), 1u);

    // Into a repository: no record, no team content.
    std::filesystem::create_directories(m_root + "/repo/New");
    CGalleryRepository* repository = nullptr;
    ASSERT_EQ(CGalleryRepository::CreateInstance(COrvelDirectoryPath(U16Of(m_root + "/repo")), &repository), S_OK);
    // With a repository given, the manifest goes into that repository and neither team content nor
    // the records change.
    ASSERT_EQ(CGalleryManifest::SetupNewManifest(COrvelDirectoryPath(U16Of(m_root + "/repo/New")), true, repository, false),
              S_OK);
    EXPECT_EQ(repository->GetManifests()->GetCount(), 1u);
    EXPECT_EQ(team->GetCount(), 2u);
    CGallery::Unlock();

    // Three ObjectsAdded notifications, one per addition (made, Shared and the repository's
    // manifest), and none for the case duplicate.
    const std::vector<eGalleryNotificationType> added(3, eGalleryNotifyObjectsAdded);
    EXPECT_EQ(m_observer.Types(), added);
    EXPECT_EQ(m_observer.m_first[0], made);
    EXPECT_EQ(m_observer.m_first[2], repository->GetManifests()->GetAt(0));
    // The repository was made by the test and not registered with the gallery, so the test
    // disposes and deletes it itself.
    repository->Dispose();
    CGalleryRepository::DeleteInstance(&repository);
    EXPECT_EQ(CGallery::Uninitialize(), 0);
}
