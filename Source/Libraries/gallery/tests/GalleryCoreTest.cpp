// The gallery's life cycle, its observers, the file names it makes from
// titles and its conversions of older files.
#include "GalleryTestSupport.h"
#include "ShellCommands.h"
#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/FilePathText.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "gallery/TestSupport/GalleryScratchEnvironment.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryObject.h"
#include "gallery/threads/GalleryThreadBase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// One notification as an observer received it: its kind, the number of objects that came with it
// and the thread that called the observer. The thread is kept so that tests can tell which thread
// sent each notification.
struct Notification
{
    eGalleryNotificationType type;
    // Only the size of the array passed to GalleryNotify is kept. The tests below expect 1 for a
    // notification sent with one object and 0 for one sent with nullptr.
    size_t objects;
    std::thread::id thread;
};

// Records every GalleryNotify call under a mutex. Calls can come from the gallery's start-up
// thread or from a thread the test spawns while the test thread reads the list.
class CRecordingObserver : public IGalleryObserver
{
public:
    void GalleryNotify(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& objects) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_notifications.push_back({type, objects.GetCount(), std::this_thread::get_id()});
    }
    // Returns a copy made under the lock, so the caller can index it safely while more
    // notifications keep arriving.
    std::vector<Notification> Notifications()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_notifications;
    }

private:
    std::mutex m_mutex;
    std::vector<Notification> m_notifications;
};

// Runs with the user's language set to German, and leaves the gallery's
// language as it found it.
class GalleryCore : public PreferenceFoldersTest
{
protected:
    // The base fixture's SetUp runs first, so the scratch environment begins inside the preference
    // folders it prepares. The language given here is what GetCurrentLanguage reports once
    // start-up has run.
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        CGalleryScratchEnvironment::Begin(m_environment, m_root, {"de_DE", "/nonexistent/Gallery/imsmanifest.xml"});
    }
    // End runs after every test, including one stopped early by a failed ASSERT, so the next test
    // starts from a clean environment.
    void TearDown() override { CGalleryScratchEnvironment::End(); }
};

} // namespace

// Initialize nests by count, and Uninitialize returns how many initializations remain. Two calls
// to Initialize need two calls to Uninitialize: the first returns 1 and leaves the resources in
// place. Only the call that returns 0 clears the start-up thread, the display resources and the
// language.
TEST_F(GalleryCore, NestedInitializeAndUninitialize)
{
    CRecordingObserver observer;
    CGallery::RegisterObserver(&observer);
    ASSERT_EQ(CGallery::Initialize(true), S_OK);
    // The observer checks below show that this nested call starts no second start-up.
    EXPECT_EQ(CGallery::Initialize(true), S_OK); // only counts
    ASSERT_NE(CGallery::InitializeThread, nullptr);
    // Join waits for the start-up thread to finish, so its exit code, the language and the display
    // resources are final before they are checked.
    CGallery::InitializeThread->Join();
    EXPECT_EQ(CGallery::InitializeThread->GetExitCode(), S_OK);
    EXPECT_EQ(std::u16string(CGallery::GetCurrentLanguage()), u"de_DE");
    ASSERT_NE(CGallery::DisplayResources, nullptr);
    EXPECT_NE(CGallery::GetProgramVersions(), nullptr);

    EXPECT_EQ(CGallery::Uninitialize(), 1); // still up
    EXPECT_NE(CGallery::DisplayResources, nullptr);
    EXPECT_EQ(CGallery::Uninitialize(), 0);
    EXPECT_EQ(CGallery::InitializeThread, nullptr);
    EXPECT_EQ(CGallery::DisplayResources, nullptr);
    EXPECT_EQ(std::u16string(CGallery::GetCurrentLanguage()), u"");

    // The start-up told once that the gallery is ready, on its own thread.
    std::vector<Notification> notifications = observer.Notifications();
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0].type, eGalleryNotifyInitialized);
    EXPECT_EQ(notifications[0].objects, 0u);
    // The initialized notification came from the start-up thread, not from the test thread.
    EXPECT_NE(notifications[0].thread, std::this_thread::get_id());

    // A reduced start-up runs to its end before Initialize returns, on the
    // calling thread; the gallery can be set up again.
    ASSERT_EQ(CGallery::Initialize(false), S_OK);
    // No Join is needed here: the second notification is already recorded by the time
    // Initialize(false) returns.
    notifications = observer.Notifications();
    ASSERT_EQ(notifications.size(), 2u);
    EXPECT_EQ(notifications[1].thread, std::this_thread::get_id());
    EXPECT_EQ(std::u16string(CGallery::GetCurrentLanguage()), u"de_DE");
    EXPECT_EQ(CGallery::Uninitialize(), 0);
    // The observer is a local object, so its registration is ended here before the observer is
    // destroyed.
    CGallery::UnregisterObserver(&observer);
}

// Each registration counts separately, and each Unregister removes one. Tracing the calls:
// ObjectChanged reaches twice 2 times and once 1 time, and LanguageChanged does the same. After
// one registration of twice is removed, ObjectsAdded reaches each observer 1 time. ObjectsRemoved
// reaches neither. That gives twice 5 notifications and once 3.
TEST_F(GalleryCore, ObserversAreCalledPerRegistrationOnTheSendingThread)
{
    CRecordingObserver twice;
    CRecordingObserver once;
    CGallery::RegisterObserver(&twice);
    CGallery::RegisterObserver(&once);
    CGallery::RegisterObserver(&twice);
    CGalleryObject* object = nullptr;
    ASSERT_EQ(CGalleryObject::CreateInstance(&object), S_OK);
    // Sent from another thread, this notification reaches the observers on that thread, as
    // seen[0].thread shows.
    std::thread([object] { CGallery::NotifyObservers(eGalleryNotifyObjectChanged, object); }).join();
    // With true, SetCurrentLanguage sends LanguageChanged with no objects, on the calling thread
    // (see seen[2]).
    ASSERT_EQ(CGallery::SetCurrentLanguage(u"fr", true), S_OK);
    CGallery::UnregisterObserver(&twice); // the first registration
    CGallery::NotifyObservers(eGalleryNotifyObjectsAdded, nullptr);
    CGallery::UnregisterObserver(&twice);
    CGallery::UnregisterObserver(&once);
    CGallery::UnregisterObserver(&once); // absent: nothing
    CGallery::NotifyObservers(eGalleryNotifyObjectsRemoved, nullptr);
    CGalleryObject::DeleteInstance(&object);

    const std::vector<Notification> seen = twice.Notifications();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].type, eGalleryNotifyObjectChanged);
    EXPECT_EQ(seen[0].objects, 1u);
    EXPECT_NE(seen[0].thread, std::this_thread::get_id());
    EXPECT_EQ(seen[1].type, eGalleryNotifyObjectChanged);
    EXPECT_EQ(seen[2].type, eGalleryNotifyLanguageChanged);
    EXPECT_EQ(seen[2].objects, 0u);
    EXPECT_EQ(seen[2].thread, std::this_thread::get_id());
    EXPECT_EQ(seen[3].type, eGalleryNotifyLanguageChanged);
    EXPECT_EQ(seen[4].type, eGalleryNotifyObjectsAdded);
    EXPECT_EQ(once.Notifications().size(), 3u);
}

// Rules shown by these cases: the title is upper-cased and letters and digits are kept. A run of
// white space, including a tab or an ideographic space, becomes one underscore. Characters outside
// ASCII are dropped. The result is cut to 30 characters: the 40-letter title keeps 26 + 4. An
// empty title, a null title or a title of only a byte-order mark gives UNTITLED, but a title of
// only punctuation gives an empty name.
TEST(GalleryFileNames, FromTitles)
{
    struct NameCase
    {
        const char16_t* title;
        const char16_t* name;
    };
    const NameCase cases[] = {
        {u"My first page", u"MY_FIRST_PAGE"},
        {u"  a", u"_A"},
        {u"\u00E9t\u00E9", u"T"},
        {u"?!.,", u""},
        {u"", u"UNTITLED"},
        {nullptr, u"UNTITLED"},
        {u"\uFEFF", u"UNTITLED"},
        {u"a - b", u"A_B"}, // a dropped character keeps the run of blanks
        {u"a\t\u3000b ", u"A_B_"},
        {u"Page 12", u"PAGE_12"},
        {u"abcdefghijklmnopqrstuvwxyzabcdefghijklmn", u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"},
        {u"\u00A5500", u"500"}, // the yen sign is no white space
    };
    // The failure message names the title, narrowed to 8-bit text, and prints "(null)" for the
    // null case.
    for (const NameCase& c : cases)
        EXPECT_EQ(CGallery::GetFileNameFromTitle(c.title), CAtlString(c.name))
            << CAtlStringA(c.title != nullptr ? c.title : u"(null)").GetString();
}

// ConvertFile runs the program at ConverterPath with the source and destination paths. It returns
// S_OK only when that program exits with 0 and the destination exists. The "half then exit 1" and
// "killed" cases show that a partly written destination is removed when the program fails.
TEST(GalleryConvertFile, SucceedsOnlyForAConverterThatEndsWellAndWrites)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsReady());
    ASSERT_TRUE(folder.Write("old.pwc", "older collection"));
    struct ConverterCase
    {
        const char* name;
        const char* script; // after "#!/bin/sh"; $1 the source, $2 the destination
        HRESULT result;
        bool output;
    };
    const ConverterCase cases[] = {
        {"writes nothing", "exit 0\n", E_FAIL, false},
        {"half then exit 1", "printf half > \"$2\"\nexit 1\n", E_FAIL, false},
        {"killed", "printf half > \"$2\"\nkill -9 $$\n", E_FAIL, false},
        {"succeeds", "cp \"$1\" \"$2\"\n", S_OK, true},
    };
    for (const ConverterCase& c : cases) {
        // The converter is rewritten for each case, with the shell line put in front of the case's
        // script.
        ASSERT_TRUE(WriteProgram(folder, "converter", std::string("#!/bin/sh\n") + c.script));
        CGallery::ConverterPath = COrvelFilePath(CAtlString(folder.U16("converter").c_str()));
        const COrvelFilePath destination(CAtlString(folder.U16("new.gallery").c_str()));
        EXPECT_EQ(CGallery::ConvertFile(COrvelFilePath(CAtlString(folder.U16("old.pwc").c_str())), destination),
                  c.result)
            << c.name;
        EXPECT_EQ(folder.Exists("new.gallery"), c.output) << c.name;
        // The destination is removed after each case, so no case sees a file left by the previous
        // one.
        std::filesystem::remove(folder.File("new.gallery"));
    }

    // A file that was there before is left alone by a failed conversion.
    ASSERT_TRUE(folder.Write("converter", "#!/bin/sh\nexit 2\n"));
    // The destination exists before the call. The converter exits with 2, so ConvertFile fails,
    // and the existing contents must stay "mine".
    ASSERT_TRUE(folder.Write("kept.gallery", "mine"));
    EXPECT_EQ(CGallery::ConvertFile(COrvelFilePath(CAtlString(folder.U16("old.pwc").c_str())),
                                     COrvelFilePath(CAtlString(folder.U16("kept.gallery").c_str()))),
              E_FAIL);
    EXPECT_EQ(folder.Read("kept.gallery"), "mine");

    // Relative paths arrive absolute: a name that starts with "-" is no
    // option.
    ASSERT_TRUE(folder.Write("converter", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"));
    // The working directory changes so that "-rf" and "-o x" resolve inside the folder. EXPECT_EQ
    // does not stop the test, so the directory is always restored.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    // This script writes each argument it gets to args.txt, next to itself, and never writes the
    // destination, so the result is E_FAIL.
    EXPECT_EQ(CGallery::ConvertFile(COrvelFilePath(CAtlString(u"-rf")), COrvelFilePath(CAtlString(u"-o x"))),
              E_FAIL); // wrote nothing
    std::filesystem::current_path(before);
    // One argument per line, each now an absolute path under the folder, so neither can be read as
    // an option.
    EXPECT_EQ(folder.Read("args.txt"), folder.Path() + "/-rf\n" + folder.Path() + "/-o x\n");

    // When no program exists at ConverterPath, the conversion fails.
    CGallery::ConverterPath = COrvelFilePath(CAtlString(folder.U16("missing").c_str()));
    EXPECT_EQ(CGallery::ConvertFile(COrvelFilePath(CAtlString(folder.U16("old.pwc").c_str())),
                                    COrvelFilePath(CAtlString(folder.U16("new.gallery").c_str()))),
              E_FAIL);
    // ConverterPath is set back to empty, so later tests do not run this folder's scripts.
    CGallery::ConverterPath = COrvelFilePath();
}

// Expected order: My Content, then the stock manifest, then the team manifests in the order they
// were added. The top-level activities are the parentless folders of each organization, in that
// same order. A child folder such as "S1 child" is not listed, and the empty organization adds
// nothing.
TEST(GalleryTopLevel, MyContentThenStockThenTeamContentInOrder)
{
    CAtlArray<CGalleryManifest*> manifests;
    CAtlArray<CGalleryActivity*> activities;
    // With nothing set, both lists come back empty.
    CGallery::GetTopLevelManifests(manifests);
    CGallery::GetTopLevelActivities(activities);
    EXPECT_EQ(manifests.GetCount(), 0u); // nothing set
    EXPECT_EQ(activities.GetCount(), 0u);

    CGalleryCollectionBuilder mine, stock, teamA, teamB;
    CGalleryOrganization* myOrganization = mine.AddOrganization(u"Mine");
    CGalleryActivity* myContent = mine.AddFolder(myOrganization, nullptr, u"My Content");
    CGalleryOrganization* stockFirst = stock.AddOrganization(u"Stock 1");
    CGalleryActivity* s1 = stock.AddFolder(stockFirst, nullptr, u"S1");
    CGalleryActivity* s2 = stock.AddFolder(stockFirst, nullptr, u"S2");
    stock.AddFolder(stockFirst, s1, u"S1 child"); // not a top folder
    stock.AddOrganization(u"Stock empty");
    CGalleryActivity* s3 = stock.AddFolder(stock.AddOrganization(u"Stock 3"), nullptr, u"S3");
    CGalleryActivity* b1 = teamB.AddFolder(teamB.AddOrganization(u"B"), nullptr, u"B1");
    CGalleryActivity* a1 = teamA.AddFolder(teamA.AddOrganization(u"A"), nullptr, u"A1");

    CGalleryManifestCollection* team = nullptr;
    ASSERT_EQ(CGalleryManifestCollection::CreateInstance(&team), S_OK);
    ASSERT_EQ(team->Add(teamB.Manifest()), S_OK); // in the order they were opened
    ASSERT_EQ(team->Add(teamA.Manifest()), S_OK);
    CGallery::SetMyContent(mine.Manifest(), myOrganization, myContent);
    CGallery::SetStockManifest(stock.Manifest());
    CGallery::SetTeamContentManifests(team);

    manifests.RemoveAll();
    CGallery::GetTopLevelManifests(manifests);
    const std::vector<CGalleryManifest*> expectedManifests = {mine.Manifest(), stock.Manifest(), teamB.Manifest(),
                                                              teamA.Manifest()};
    ASSERT_EQ(manifests.GetCount(), expectedManifests.size());
    for (UINT i = 0; i < manifests.GetCount(); ++i)
        EXPECT_EQ(manifests[i], expectedManifests[i]) << i;
    activities.RemoveAll();
    CGallery::GetTopLevelActivities(activities);
    const std::vector<CGalleryActivity*> expectedActivities = {myContent, s1, s2, s3, b1, a1};
    ASSERT_EQ(activities.GetCount(), expectedActivities.size());
    for (UINT i = 0; i < activities.GetCount(); ++i)
        EXPECT_EQ(activities[i], expectedActivities[i]) << i;

    // The stock collection alone: appended to what the caller has.
    CGallery::SetMyContent(nullptr, nullptr, nullptr);
    CGallery::SetTeamContentManifests(nullptr);
    // manifests is not cleared first, so the stock manifest follows the four already there: 5
    // entries, with the stock manifest at index 4.
    CGallery::GetTopLevelManifests(manifests);
    EXPECT_EQ(manifests.GetCount(), expectedManifests.size() + 1);
    EXPECT_EQ(manifests[UINT(expectedManifests.size())], stock.Manifest());

    // The stock manifest is unset so that the gallery holds no pointer to a manifest owned by the
    // builder.
    CGallery::SetStockManifest(nullptr);
    // The team collection is emptied before it is deleted, so that deleting it leaves teamA's and
    // teamB's manifests to their builders.
    team->RemoveAll(); // the trees own the collections
    CGalleryManifestCollection::DeleteInstance(&team);
}

// After Initialize(false), the manifests handed to the gallery are released by the last
// Uninitialize. The test also expects the gallery's getters to return null afterwards.
TEST_F(GalleryCore, TheLastUninitializeReleasesTheCollections)
{
    ASSERT_EQ(CGallery::Initialize(false), S_OK);
    // Set as the start-up does: the gallery owns them from here.
    CGalleryManifest* stock = nullptr;
    CGalleryManifest* team = nullptr;
    ASSERT_EQ(CGalleryManifest::CreateInstance(&stock), S_OK);
    ASSERT_EQ(CGalleryManifest::CreateInstance(&team), S_OK);
    // The team collection made by start-up is changed only between Lock and Unlock. Unlock comes
    // before Uninitialize.
    CGallery::Lock();
    CGallery::SetStockManifest(stock);
    ASSERT_NE(CGallery::GetTeamContentManifests(), nullptr); // made by the start-up
    ASSERT_EQ(CGallery::GetTeamContentManifests()->Add(team), S_OK);
    CGallery::Unlock();
    EXPECT_EQ(CGallery::Uninitialize(), 0);
    // Freed (the leak check of the sanitizer build sees to that) and gone.
    EXPECT_EQ(CGallery::GetStockManifest(), nullptr);
    EXPECT_EQ(CGallery::GetTeamContentManifests(), nullptr);
}

TEST(GalleryVersion, TheRunningBuildsVersion)
{
    // The version must match the one the build was compiled with, and must not be empty.
    EXPECT_EQ(CGallery::GetExecutingProgramVersion(), CAtlString(VANTRICA_PROJECT_VERSION));
    EXPECT_FALSE(CGallery::GetExecutingProgramVersion().IsEmpty());
}

// The real converter, when the test is run with it (a command of the
// converter's build names it): an older collection converts, one it cannot
// read fails and leaves nothing.
TEST_F(GalleryConvertFileWithTheConverter, ConvertsOnlyWhatItCanRead)
{
    // picture goes into the image element as a base64 data URI. good.pwc and refused.pwc share the
    // head and body and differ only in the templates block.
    const std::string picture = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5E"
                                "rkJggg==";
    const std::string body = "<annotations><rect x=\"10\" y=\"20\" width=\"50\" height=\"40\" fill=\"#ff0000\"/>"
                             "<image x=\"5\" y=\"5\" width=\"30\" height=\"20\" xlink:href=\"data:image/png;base64," +
                             picture + "\"/></annotations>";
    const std::string templates = "<templates><Whiteboard><svg><g class=\"background\"><rect x=\"0\" y=\"0\" "
                                  "width=\"5\" height=\"5\" fill=\"#ff0000\"/></g></svg></Whiteboard></templates>";
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><collection>";
    ASSERT_TRUE(m_folder.Write("good.pwc", head + body + templates + "</collection>"));
    ASSERT_TRUE(m_folder.Write("refused.pwc", head + body + "</collection>")); // no templates
    ASSERT_TRUE(m_folder.Write("broken.pwc", "not a collection"));
    // Turns file names into paths inside the fixture's folder.
    const auto convert = [&](const char* source, const char* destination) {
        return CGallery::ConvertFile(COrvelFilePath(CAtlString(m_folder.U16(source).c_str())),
                                     COrvelFilePath(CAtlString(m_folder.U16(destination).c_str())));
    };
    EXPECT_EQ(convert("good.pwc", "good.gallery"), S_OK);
    EXPECT_TRUE(m_folder.Exists("good.gallery"));
    // A successful conversion starts with the two bytes that begin a zip package.
    EXPECT_EQ(m_folder.Read("good.gallery").substr(0, 2), "PK"); // a package
    EXPECT_EQ(convert("refused.pwc", "refused.gallery"), E_FAIL);
    EXPECT_FALSE(m_folder.Exists("refused.gallery"));
    // Text that is not XML at all fails too, and leaves no destination.
    EXPECT_EQ(convert("broken.pwc", "broken.gallery"), E_FAIL);
    EXPECT_FALSE(m_folder.Exists("broken.gallery"));
}
