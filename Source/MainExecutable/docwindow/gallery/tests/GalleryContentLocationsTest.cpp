// The content-locations window over the real gallery engine in a scratch
// data folder: team content added, created and removed, My Content moved,
// and the two texts written where the engine reads them.
#include "GalleryCommandsFixture.h"

#include "docwindow/gallery/GalleryContentLocations.h"
#include "foundation/Check.h"
#include "foundation/PreferenceStore.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GallerySearchResults.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The paths of the engine's team-content collections, in order.
QStringList TeamContentPaths()
{
    QStringList paths;
    // The read runs under the gallery lock, the same lock RemovingWaitsForTheGalleryLock holds
    // from another thread, so the count and the paths come from one state of the list; a null
    // collection list gives an empty result.
    const CGalleryLockScope lock;
    if (const CGalleryManifestCollection* team = CGallery::GetTeamContentManifests())
        for (uint32_t i = 0; i < team->GetCount(); ++i)
            paths << QString::fromUtf16(team->GetAt(i)->GetXmlPath());
    return paths;
}

// The registered team-content folders.
size_t TeamContentRecordCount()
{
    // The return value is ignored because an empty registry is a valid answer; the count then
    // comes from the array, which starts empty, so no records gives 0.
    CAtlArray<CGalleryExtensionInfo> records;
    IgnoreResult(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::TeamContentExtensionType, records),
                 "none is a result too");
    return records.GetCount();
}
// Does the same registry read as TeamContentRecordCount but hands the records back, so a test can
// look at a record's name, find it by manifest path, or delete its preferences.
void ReadTeamContentRecords(CAtlArray<CGalleryExtensionInfo>& records)
{
    IgnoreResult(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::TeamContentExtensionType, records),
                 "none is a result too");
}

// The notifications the engine sent, with the number of objects of each.
class CContentLocationsObserver : public IGalleryObserver
{
public:
    // The observer hears the engine only between construction and destruction, so a test declares
    // it after the steps it wants to leave out; RemovingTakesTheSelectedCollectionsOut makes it
    // after both creations and the search, so only the removal is counted.
    CContentLocationsObserver() { CGallery::RegisterObserver(this); }
    ~CContentLocationsObserver() override { CGallery::UnregisterObserver(this); }
    void GalleryNotify(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& objects) override
    {
        // The mutex shared with Count keeps a notification arriving from another thread from
        // racing the test thread's read of the list.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_heard.emplace_back(type, objects.GetCount());
    }
    // How many notifications of the type came, each with count objects.
    int Count(eGalleryNotificationType type, size_t count)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // A notification matches only when both its type and its object count are equal, so one
        // removal that carries two objects would not count for Count(removed, 1).
        return int(std::count(m_heard.begin(), m_heard.end(), std::make_pair(type, count)));
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<eGalleryNotificationType, size_t>> m_heard;
};

} // namespace

class GalleryContentLocationsTest : public GalleryCommandsTest
{
protected:
    void SetUpWithPanel() override
    {
        // The window is built over the fixture's panel, and showInfo fills its fields before any
        // test reads them.
        dialog = std::make_unique<CGalleryContentLocations>(panel.get());
        dialog->showInfo();
    }
    void TearDown() override
    {
        // The window is destroyed before the fixture's own TearDown, so it is gone before the
        // panel it was built over.
        dialog.reset();
        GalleryCommandsTest::TearDown();
    }

    QString Folder(const std::string& name) const
    {
        // mkpath also reports success for a folder that already exists, so the same name always
        // gives the same path under m_root.
        const QString path = QString::fromStdString(m_root + "/" + name);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    QStringList TableRows() const
    {
        QStringList rows;
        // Rows come from the window's model in table order, so comparing them with
        // TeamContentPaths also compares the order.
        for (unsigned i = 0; i < unsigned(dialog->manifestData()->rowCount()); ++i)
            rows << dialog->manifestData()->getDataObject(i);
        return rows;
    }
    // Creates team content in a new folder through the window.
    QString CreateTeamContent(const std::string& name)
    {
        // The fixture's folder prompt answers with this folder and the button creates content in
        // it; the returned path is where the manifest is expected, which callers check or remove
        // through the table.
        galleryPrompts.folder = Folder(name);
        dialog->teamContentCreateNewButton()->click();
        return galleryPrompts.folder + "/imsmanifest.xml";
    }

    std::unique_ptr<CGalleryContentLocations> dialog;
};

TEST_F(GalleryContentLocationsTest, ShowsMyContentFolderAndEmptyTeamList)
{
    // The expected text is the folder of the engine's My Content manifest, passed through
    // QDir::cleanPath as every folder the window shows is compared in these tests.
    const QString myContent = QDir::cleanPath(
        QStringFromAtl(CGallery::GetMyContentManifestXmlPath().GetDirectoryPath().GetDirectoryPathString()));
    EXPECT_EQ(dialog->myContentText()->text(), myContent);
    EXPECT_TRUE(dialog->onlineResourcesText()->text().isEmpty());
    EXPECT_EQ(dialog->manifestData()->rowCount(), 0);
    EXPECT_FALSE(dialog->teamContentRemoveButton()->isEnabled());
    // Asking for row 0 of an empty table gives an empty string, not an error.
    EXPECT_EQ(dialog->manifestData()->getDataObject(0), QString());
}

TEST_F(GalleryContentLocationsTest, RefusedFoldersAlertWithTheirPathAndChangeNothing)
{
    // For each case, manifest writes a stub manifest into the folder first, create chooses
    // creation over adding, and message is the alert text that the folder path follows.
    struct Case
    {
        const char* name;
        bool manifest;
        bool create;
        const char* message;
    } const cases[] = {
        {"without content, added", false, false, "There is no Gallery content in "},
        {"with content, created", true, true, "There is already Gallery content in "},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each case a folder of its own, refused1 then refused2, so the first
        // case's files cannot affect the second.
        const QString folder = Folder("refused" + std::to_string(++number));
        if (c.manifest) {
            QFile file(folder + "/imsmanifest.xml");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<manifest/>");
        }
        const QStringList before = TeamContentPaths();
        galleryPrompts.sheets.clear();
        // Both cases fail: adding where there is no manifest, and creating where one already
        // exists; exactly one error alert must name the folder.
        EXPECT_EQ(dialog->addPath(folder, c.create), E_FAIL);
        ASSERT_EQ(galleryPrompts.sheets.size(), 1u);
        EXPECT_EQ(galleryPrompts.sheets[0].first, "Error");
        EXPECT_EQ(galleryPrompts.sheets[0].second, c.message + folder);
        // The refusal leaves the engine's list, the registry and the disk as they were: the stub
        // manifest is still there and no manifest was written into the empty folder.
        EXPECT_EQ(TeamContentPaths(), before);
        EXPECT_EQ(TeamContentRecordCount(), 0u);
        EXPECT_EQ(QFile::exists(folder + "/imsmanifest.xml"), c.manifest);
    }
}

TEST_F(GalleryContentLocationsTest, NoFolderOrCancelledChoiceChangesNothing)
{
    // An empty path fails at once, and the empty sheet list checked below shows it raised no
    // alert.
    EXPECT_EQ(dialog->addPath(QString(), false), E_FAIL);
    // With no folder as the prompt's answer, the chooser acts as cancelled, so both the add and
    // the create button return without an alert and without a change.
    galleryPrompts.folder.clear();
    dialog->teamContentAddButton()->click();
    dialog->teamContentCreateNewButton()->click();
    EXPECT_TRUE(galleryPrompts.sheets.empty());
    EXPECT_TRUE(TeamContentPaths().isEmpty());
    EXPECT_EQ(TeamContentRecordCount(), 0u);
}

TEST_F(GalleryContentLocationsTest, CreatingInAnEmptyFolderWritesRegistersAndAnnounces)
{
    CContentLocationsObserver observer;
    const QString manifestPath = CreateTeamContent("team");
    EXPECT_TRUE(galleryPrompts.sheets.empty());
    ASSERT_TRUE(QFile::exists(manifestPath));

    // The collection the engine reads back: one organization, one folder.
    CGalleryManifest* manifest = nullptr;
    // The written manifest is read back by a new engine manifest object rather than through the
    // window, so the check is of the file on disk.
    ASSERT_EQ(CGalleryManifest::CreateInstance(&manifest), S_OK);
    EXPECT_EQ(manifest->Open(AtlStringFromQ(manifestPath).GetString(), nullptr, false), S_OK);
    ASSERT_EQ(manifest->GetOrganizations()->GetCount(), 1u);
    CGalleryOrganization* organization = manifest->GetOrganizations()->GetAt(0);
    EXPECT_EQ(organization->GetActivities()->GetCount(), 1u);
    EXPECT_TRUE(QString::fromUtf16(manifest->GetMetadata()->GetIdentifier()).contains("type=manifest"));
    EXPECT_TRUE(QString::fromUtf16(organization->GetMetadata()->GetIdentifier()).contains("type=organization"));
    // Dispose and then DeleteInstance release the reader before the registry is inspected.
    manifest->Dispose();
    CGalleryManifest::DeleteInstance(&manifest);

    CAtlArray<CGalleryExtensionInfo> records;
    ReadTeamContentRecords(records);
    ASSERT_EQ(records.GetCount(), 1u);
    // The registration carries a 36-character name and is found again by its manifest path through
    // IndexOf at index 0.
    EXPECT_EQ(QStringFromAtl(records[0].m_name).size(), 36);
    EXPECT_EQ(CGalleryExtensionInfo::IndexOf(records, COrvelFilePath(AtlStringFromQ(manifestPath))), 0u);
    EXPECT_EQ(TeamContentPaths().size(), 1);
    EXPECT_EQ(TableRows().size(), 1);
    // Exactly one added notification came, carrying one object, so the creation was announced
    // once.
    EXPECT_EQ(observer.Count(eGalleryNotifyObjectsAdded, 1), 1);

    // A second creation in the same folder is refused.
    galleryPrompts.folder = QFileInfo(manifestPath).path();
    // The folder now holds a manifest, so creating in it again gives one alert and the record
    // count stays at 1.
    dialog->teamContentCreateNewButton()->click();
    EXPECT_EQ(galleryPrompts.sheets.size(), 1u);
    EXPECT_EQ(TeamContentRecordCount(), 1u);
}

TEST_F(GalleryContentLocationsTest, AddingAnExistingCollectionRegistersIt)
{
    const QString first = CreateTeamContent("first");
    // Take it away again, keeping its files, then add it back.
    dialog->teamContentTable()->selectRow(0);
    // Removal takes the collection out of the engine but leaves its manifest on disk, which is
    // what lets the add button find content in the folder again.
    dialog->teamContentRemoveButton()->click();
    ASSERT_TRUE(TeamContentPaths().isEmpty());
    galleryPrompts.folder = QFileInfo(first).path();
    dialog->teamContentAddButton()->click();
    EXPECT_TRUE(galleryPrompts.sheets.empty());
    EXPECT_EQ(TeamContentRecordCount(), 1u);
    // After the add, the table and the engine list agree row for row, and there is exactly one of
    // each.
    EXPECT_EQ(TableRows(), TeamContentPaths());
    EXPECT_EQ(TeamContentPaths().size(), 1);
}

TEST_F(GalleryContentLocationsTest, DamagedManifestIsRefusedAndNotRegistered)
{
    const QString folder = Folder("damaged");
    QFile file(folder + "/imsmanifest.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The XML breaks off in the middle of a tag, so it cannot be read as content; adding it gives
    // the same message as a folder with no manifest.
    file.write("<manifest><organizations><organiz");
    file.close();
    EXPECT_EQ(dialog->addPath(folder, false), E_FAIL);
    ASSERT_EQ(galleryPrompts.sheets.size(), 1u);
    EXPECT_EQ(galleryPrompts.sheets[0].second, "There is no Gallery content in " + folder);
    EXPECT_TRUE(TeamContentPaths().isEmpty());
    EXPECT_EQ(TeamContentRecordCount(), 0u);
}

TEST_F(GalleryContentLocationsTest, RemovingTakesTheSelectedCollectionsOut)
{
    const QString a = CreateTeamContent("a");
    const QString b = CreateTeamContent("b");
    ASSERT_EQ(TeamContentPaths().size(), 2);
    // A search with text is run to its end before the observer exists, so its notifications are
    // not counted and the removal has a finished search to clear.
    CGallerySearchResults* search = CGallery::GetSearchResults();
    ASSERT_EQ(search->SetSearchText(CAtlString(u"apples"), false), S_OK);
    // A search still under way keeps its text: the removal clears a
    // finished one.
    ASSERT_TRUE(QTest::qWaitFor([search] { return search->IsFinished(); }, 20000));
    CContentLocationsObserver observer;

    // Nothing is selected yet, so remove starts disabled and is enabled only by a selection.
    EXPECT_FALSE(dialog->teamContentRemoveButton()->isEnabled());
    // The row is found by its path suffix because the test does not assume which order the table
    // lists the two collections in.
    int row = -1;
    for (int i = 0; i < TableRows().size(); ++i)
        if (TableRows()[i].endsWith("/b/imsmanifest.xml"))
            row = i;
    ASSERT_GE(row, 0);
    dialog->teamContentTable()->selectRow(row);
    EXPECT_TRUE(dialog->teamContentRemoveButton()->isEnabled());
    dialog->teamContentRemoveButton()->click();

    EXPECT_EQ(TeamContentPaths().size(), 1);
    EXPECT_EQ(TableRows().size(), 1);
    EXPECT_FALSE(dialog->teamContentRemoveButton()->isEnabled()) << "the new table has no selection";
    CAtlArray<CGalleryExtensionInfo> records;
    ReadTeamContentRecords(records);
    ASSERT_EQ(records.GetCount(), 1u);
    EXPECT_EQ(CGalleryExtensionInfo::IndexOf(records, COrvelFilePath(AtlStringFromQ(a))), 0u);
    // Removing a collection empties the finished search's text, and exactly one removal
    // notification with one object was sent.
    EXPECT_TRUE(search->GetSearchText().IsEmpty());
    EXPECT_EQ(observer.Count(eGalleryNotifyObjectsRemoved, 1), 1);
    EXPECT_TRUE(QFile::exists(b)) << "the files stay where they are";
}

TEST_F(GalleryContentLocationsTest, RowWithoutRegistrationStaysInTheList)
{
    CreateTeamContent("kept");
    CAtlArray<CGalleryExtensionInfo> records;
    ReadTeamContentRecords(records);
    ASSERT_EQ(records.GetCount(), 1u);
    // Deleting the record's preferences leaves the collection in the engine but takes away its
    // registration.
    ASSERT_EQ(records[0].DeletePreferences(), S_OK);
    dialog->teamContentTable()->selectRow(0);
    // Removing a row that has no registration leaves both the engine's collection and the table
    // row in place.
    dialog->teamContentRemoveButton()->click();
    EXPECT_EQ(TeamContentPaths().size(), 1);
    EXPECT_EQ(TableRows().size(), 1);
}

TEST_F(GalleryContentLocationsTest, ClosingWritesBothPreferencesWhereTheEngineReadsThem)
{
    const QString folder = Folder("elsewhere");
    galleryPrompts.folder = folder;
    // Browsing with the prompt answering this folder puts the cleaned folder path into the My
    // Content field right away; nothing is saved until close.
    dialog->myContentBrowseButton()->click();
    EXPECT_EQ(dialog->myContentText()->text(), QDir::cleanPath(folder));
    dialog->onlineResourcesText()->setText("https://example.org/resources.xml");
    // Closing writes both values: the engine's My Content getter then returns the manifest inside
    // the new folder, and OnlineResources is read back from the gallery preference file.
    dialog->closeButton()->click();

    EXPECT_EQ(QStringFromAtl(CGallery::GetMyContentManifestXmlPath().GetFilePathString()),
              QDir::cleanPath(folder) + "/imsmanifest.xml");
    // status starts as not-found and is filled in by the lookup; the value is what is compared.
    ULONG status = kPreferenceNotFound;
    EXPECT_EQ(QStringFromAtl(GetPreferenceString(kMachinePreferences, CAtlString(CGallery::PreferencesPath),
                                                 CAtlString(u"OnlineResources"), CAtlString(), &status,
                                                 CAtlString(CGallery::PreferenceFile))),
              "https://example.org/resources.xml");

    // A new window shows what was saved.
    CGalleryContentLocations again(panel.get());
    again.showInfo();
    EXPECT_EQ(again.onlineResourcesText()->text(), "https://example.org/resources.xml");
    EXPECT_EQ(again.myContentText()->text(), QDir::cleanPath(folder));
}

TEST_F(GalleryContentLocationsTest, RemovingWaitsForTheGalleryLock)
{
    CreateTeamContent("locked");
    ASSERT_EQ(TeamContentPaths().size(), 1);
    // taken tells the test the holder has the lock; countWhileHeld starts at -1, so a holder that
    // never reached its read fails the check.
    std::atomic<bool> taken{false};
    std::atomic<int> countWhileHeld{-1};
    // The holder keeps the lock for 300 ms and reads the list count just before letting go.
    std::thread holder([&] {
        CGallery::Lock();
        taken = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        countWhileHeld = int(CGallery::GetTeamContentManifests()->GetCount());
        CGallery::Unlock();
    });
    // The click must come while the holder already has the lock, or the removal could finish first
    // and the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&taken] { return taken.load(); }, 5000));
    dialog->teamContentTable()->selectRow(0);
    // The count the holder reads at the end of its hold must still be 1, so the removal changed
    // the list only after the lock came free; after the join the list is empty.
    dialog->teamContentRemoveButton()->click();
    holder.join();
    EXPECT_EQ(countWhileHeld.load(), 1) << "the list was not changed while another thread held the lock";
    EXPECT_TRUE(TeamContentPaths().isEmpty());
}
