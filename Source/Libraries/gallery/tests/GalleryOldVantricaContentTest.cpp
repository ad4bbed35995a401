// The conversion of the earlier version's shared content folder into a
// team-content collection: the saved manifest read back with xmllint, the
// team-content record with Python's plistlib, the gallery's tree while the
// conversion runs, and what a failed save or a cancel leaves.
#include "gallery/install/GalleryOldVantricaContent.h"
#include "GalleryOperationsTestSupport.h"
#include "GalleryScopedRecord.h"
#include "gallery/TestSupport/GalleryScratchEnvironment.h"
#include "PythonRunner.h"
#include "TestSupport/SmallDisk.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A conversion that stops at its first progress report until released, or
// cancels itself there.
class CPausingOldVantricaContent : public CGalleryOldVantricaContent
{
public:
    // When the flag is true the first progress report calls Cancel instead of pausing, so a run
    // started with Start(true) fails at once and needs no second thread to release it.
    explicit CPausingOldVantricaContent(bool cancelAtFirstReport) : m_bCancelAtFirstReport(cancelAtFirstReport) {}

    // Only the first report is intercepted; every later one goes straight to the base, which
    // stores the fraction and returns E_FAIL once Cancel has been called, as
    // MadeAndReleasedThroughItsFactory shows.
    HRESULT NotifyOpenProgress(float fraction) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The post-increment makes this true only on the first call, yet the counter still grows
        // on every call, which is what Reports returns.
        if (m_reports++ == 0) {
            // Cancel runs before the base call below, so this same first report already returns
            // E_FAIL and the open stops with exactly one report.
            if (m_bCancelAtFirstReport)
                Cancel();
            else {
                // m_bPaused is set and signalled before waiting so WaitUntilPaused wakes; wait
                // gives up the mutex while blocked so Release can take it, and its predicate also
                // covers a Release that came first.
                m_bPaused = true;
                m_changed.notify_all();
                m_changed.wait(lock, [&] { return m_bReleased; });
            }
        }
        m_lastFraction = fraction;
        // The base stores the fraction as the progress; while the thread is held above this line
        // GetProgress still reads 0, which TheTreeShowsTheConversionWhileItRuns checks.
        return CGalleryOldVantricaContent::NotifyOpenProgress(fraction);
    }
    // Gives false if the conversion has not paused within 30 seconds, so a hung conversion fails
    // the ASSERT instead of blocking the test.
    bool WaitUntilPaused()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_bPaused; });
    }
    void Release()
    {
        // The flag is set under the same mutex the waiting predicate reads, so the paused thread
        // cannot miss it.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bReleased = true;
        m_changed.notify_all();
    }
    int Reports()
    {
        // Locked because the counter is written on the conversion's own thread when Start(false)
        // is used.
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }

private:
    const bool m_bCancelAtFirstReport;
    // Guards the two flags and the counter below.
    std::mutex m_mutex;
    // One condition variable carries both signals: paused, for the test thread, and released, for
    // the conversion thread.
    std::condition_variable m_changed;
    bool m_bPaused = false;
    bool m_bReleased = false;
    int m_reports = 0;
    float m_lastFraction = -1;
};

// Fixture that points the earlier shared folder into the scratch root, seeds it with thumbnails,
// and registers a fresh team-content list that each conversion adds its manifest to.
class GalleryOldVantricaContent : public GalleryOperationsTest
{
protected:
    void SetUp() override
    {
        GalleryOperationsTest::SetUp();
        // XDG_DATA_DIRS must be set before GetOldPhysicalContentPath is asked, so the earlier
        // folder resolves below m_root/shared.
        m_environment.Set("XDG_DATA_DIRS", m_root + "/shared");
        m_earlier = FilePathText::ToUtf8(CGallery::GetOldPhysicalContentPath().GetDirectoryPathString());
        // rfind with position 0 is a prefix test: it is 0 only when the path starts with m_root +
        // "/shared/", so nothing outside the scratch root is written.
        ASSERT_EQ(m_earlier.rfind(m_root + "/shared/", 0), 0u) << m_earlier;
        std::filesystem::create_directories(m_earlier + "/Thumbnails/sub");
        // The substring drops m_root and the slash after it, giving the path relative to the
        // scratch root that m_scratch.Write and Read take in these tests.
        ASSERT_TRUE(m_scratch.Write(m_earlier.substr(m_root.size() + 1) + "/Thumbnails/a.png", "png"));
        ASSERT_TRUE(m_scratch.Write(m_earlier.substr(m_root.size() + 1) + "/Thumbnails/sub/b.png", "png"));
        ASSERT_EQ(CGalleryManifestCollection::CreateInstance(&m_teamList), S_OK);
        CGallery::SetTeamContentManifests(m_teamList);
    }
    void TearDown() override
    {
        // The global pointers are cleared before the list is disposed and deleted, so the gallery
        // is never left holding a deleted list.
        CGallery::SetOldVantricaContent(nullptr);
        CGallery::SetTeamContentManifests(nullptr);
        m_teamList->Dispose();
        CGalleryManifestCollection::DeleteInstance(&m_teamList);
        GalleryOperationsTest::TearDown();
    }

    // The converted collection is saved in the earlier folder itself; ExpectConverted compares the
    // new manifest's path to this.
    std::string Manifest() const { return m_earlier + "/imsmanifest.xml"; }

    // The earlier collection: two organizations, three top folders, one
    // with a sub-folder.
    void WriteEarlierCollection(CGalleryCollectionBuilder& earlier)
    {
        // Placing the builder in the earlier folder makes Save write the imsmanifest.xml that the
        // conversion reads.
        earlier.Place(m_earlier);
        CGalleryOrganization* first = earlier.Organization(u"old-org-1", u"Old one");
        CGalleryActivity* animals = earlier.Folder(first, nullptr, u"old-animals", u"Animals");
        earlier.Folder(first, animals, u"old-birds", u"Birds");
        earlier.Folder(first, nullptr, u"old-maps", u"Maps");
        CGalleryOrganization* second = earlier.Organization(u"old-org-2", u"Old two");
        earlier.Folder(second, nullptr, u"old-music", u"Music");
        earlier.Save();
    }

    // Runs a conversion on this thread; its result.
    HRESULT Convert()
    {
        CGalleryOldVantricaContent* content = nullptr;
        EXPECT_EQ(CGalleryOldVantricaContent::CreateInstance(&content), S_OK);
        content->Start(true);
        // The exit code carries the conversion's HRESULT; the check below requires a failed run
        // never to count as finished.
        const HRESULT hr = HRESULT(content->GetExitCode());
        EXPECT_EQ(content->IsFinished(), SUCCEEDED(hr));
        CGalleryOldVantricaContent::DeleteInstance(&content);
        return hr;
    }

    std::string XPath(const std::string& expression) const
    {
        // stderr is merged so a failing query returns xmllint's message; if the command cannot run
        // at all the marker text is returned, and either way no expected count matches.
        std::string value = CommandOutput("xmllint --xpath " + Quote(expression) + " " + Quote(Manifest()) + " 2>&1")
                                .value_or("(xmllint failed)");
        // The trailing newline is stripped so results compare directly with values such as "1".
        if (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    }

    // Every team-content record's manifest file, read by plistlib from the
    // machine's preference file.
    std::optional<std::string> TeamRecords() const
    {
        // A missing preference file yields an empty string rather than no value, so
        // ExpectConverted still compares it and fails; only an empty optional skips that check.
        const std::string plist = m_machine + "/com.quelbrix.gallery.plist";
        if (!std::filesystem::exists(plist))
            return std::string();
        // The script prints, in name order, each record's name length, manifest path and Enabled
        // value, so one enabled record with a 36-character name gives the single line
        // ExpectConverted expects.
        return RunPython(
            "import plistlib, sys\n"
            "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
            "team = d.get('Software', {}).get('Quarnholt.', {}).get('Gallery', {}).get('TeamContent', {})\n"
            "for name in sorted(team):\n"
            "    print(len(name), team[name].get('ImsManifestXml'), team[name].get('Enabled'))\n",
            m_scratch.Read(plist.substr(m_root.size() + 1)));
    }

    static CAtlString TitleOf(const CGalleryObject* object) { return CAtlString(object->GetTitle()); }

    // The checks every successful conversion passes: the one organization
    // with its one folder, in memory and on disk, the record and the
    // notification.
    CGalleryActivity* ExpectConverted()
    {
        EXPECT_EQ(m_teamList->GetCount(), 1u);
        CGalleryManifest* converted = m_teamList->GetAt(0);
        // Returning null lets callers stop on ASSERT_NE instead of dereferencing a missing
        // manifest.
        if (converted == nullptr)
            return nullptr;
        EXPECT_EQ(FilePathText::ToUtf8(converted->GetXmlPath()), Manifest());
        EXPECT_EQ(converted->GetOrganizations()->GetCount(), 1u);
        CGalleryOrganization* organization = converted->GetOrganizations()->GetAt(0);
        EXPECT_EQ(organization->GetActivities()->GetCount(), 1u);
        CGalleryActivity* top = organization->GetActivities()->GetAt(0);
        EXPECT_EQ(U8Of(TitleOf(top)), "Earlier Vantrica Content");
        EXPECT_EQ(top->GetParent(), nullptr);
        EXPECT_EQ(top->GetOrganization(), organization);

        // Exactly one objects-added notification, naming only the new manifest; callers clear the
        // log first so earlier saves do not count.
        const std::vector<CNotificationLog::CEntry> entries = m_log.Entries();
        EXPECT_EQ(entries.size(), 1u);
        if (!entries.empty()) {
            EXPECT_EQ(entries[0].m_type, eGalleryNotifyObjectsAdded);
            EXPECT_EQ(entries[0].m_objects, std::vector<CGalleryObject*>{converted});
        }

        if (HaveTool("xmllint")) {
            // local-name() matches the elements whatever namespace the manifest uses; these checks
            // run only where xmllint is installed.
            EXPECT_EQ(XPath("count(//*[local-name()=\"organization\"])"), "1");
            EXPECT_EQ(XPath("count(//*[local-name()=\"organization\"]/*[local-name()=\"item\"])"), "1");
            const std::string title =
                XPath("string(//*[local-name()=\"organization\"]/*[local-name()=\"item\"]/*[local-name()=\"title\"])");
            EXPECT_EQ(title, "Earlier Vantrica Content");
        }
        const std::optional<std::string> records = TeamRecords();
        if (records) {
            EXPECT_EQ(*records, "36 " + Manifest() + " 1\n");
        }
        // The thumbnails are gone; their folder stays.
        EXPECT_TRUE(std::filesystem::is_directory(m_earlier + "/Thumbnails"));
        // is_empty also needs the sub-folder with b.png gone, while the folder itself must stay.
        EXPECT_TRUE(std::filesystem::is_empty(m_earlier + "/Thumbnails"));
        return top;
    }

    std::string m_earlier;
    CGalleryManifestCollection* m_teamList = nullptr;
};

} // namespace

TEST_F(GalleryOldVantricaContent, MadeAndReleasedThroughItsFactory)
{
    CGalleryOldVantricaContent* content = CreateCheckingRefusals<CGalleryOldVantricaContent>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->GetType(), eGalleryObjectEarlierContent);
    EXPECT_EQ(content->GetMetadata(), nullptr);
    EXPECT_FALSE(content->IsFinished());
    EXPECT_EQ(content->GetProgress(), 0.0f);

    // Progress follows the last report even after Cancel makes reports return E_FAIL; Initialize
    // then resets it to 0.
    EXPECT_EQ(content->NotifyOpenProgress(0.25f), S_OK);
    EXPECT_EQ(content->GetProgress(), 0.25f);
    content->Cancel();
    EXPECT_EQ(content->NotifyOpenProgress(0.5f), E_FAIL);
    EXPECT_EQ(content->GetProgress(), 0.5f);
    content->Initialize();
    EXPECT_EQ(content->GetProgress(), 0.0f);
    // No children in the tree.
    CAtlArray<CGalleryObject*> children;
    // Tree gives false for an object with no children.
    EXPECT_FALSE(CGallery::Tree(content, children));

    // DeleteInstance nulls the pointer it is given; the two calls after it check that a null
    // pointer and nullptr itself are accepted.
    CGalleryOldVantricaContent::DeleteInstance(&content);
    EXPECT_EQ(content, nullptr);
    CGalleryOldVantricaContent::DeleteInstance(&content);
    CGalleryOldVantricaContent::DeleteInstance(nullptr);
}

TEST_F(GalleryOldVantricaContent, TheEarlierCollectionGoesIntoOneFolder)
{
    CGalleryCollectionBuilder earlier;
    WriteEarlierCollection(earlier);
    ASSERT_EQ(Convert(), S_OK);
    CGalleryActivity* top = ExpectConverted();
    ASSERT_NE(top, nullptr);

    // Every earlier top folder, in order, now below the new one, in its
    // organization.
    std::vector<std::string> titles;
    CGalleryActivityEnumerator folders = top->GetActivities()->GetEnumerator();
    while (folders.MoveNext()) {
        titles.push_back(U8Of(TitleOf(folders.GetCurrent())));
        EXPECT_EQ(folders.GetCurrent()->GetParent(), top);
        EXPECT_EQ(folders.GetCurrent()->GetOrganization(), top->GetOrganization());
    }
    // The top folders of both earlier organizations end up together under the new folder, in
    // organization order and then folder order.
    EXPECT_EQ(titles, (std::vector<std::string>{"Animals", "Maps", "Music"}));
    // Birds is still below Animals, so nesting below the top folders is kept.
    CGalleryActivity* birds = top->GetActivities()->GetAt(0)->GetActivities()->GetAt(0);
    ASSERT_NE(birds, nullptr);
    EXPECT_EQ(U8Of(TitleOf(birds)), "Birds");
    EXPECT_EQ(birds->GetOrganization(), top->GetOrganization());
    // The organization kept is the earlier first one.
    EXPECT_EQ(U8(top->GetOrganization()->GetIdentifier()), "old-org-1");
    if (HaveTool("xmllint")) {
        // Three items two levels below the organization: the earlier top folders under the single
        // new one.
        EXPECT_EQ(XPath("count(//*[local-name()=\"organization\"]/*[local-name()=\"item\"]/*[local-name()=\"item\"])"),
                  "3");
    }
    // The collection reads back as it was saved.
    CManifest reread;
    // Opening the saved file afresh must give the same single organization, so the disk agrees
    // with memory.
    ASSERT_EQ(reread->Open(U16Of(Manifest()), nullptr, false), S_OK);
    EXPECT_EQ(reread->GetOrganizations()->GetCount(), 1u);
}

TEST_F(GalleryOldVantricaContent, AFolderWithoutManifestGetsANewCollection)
{
    // No earlier manifest was written, so the conversion builds a new collection whose identifiers
    // are still filled in.
    ASSERT_EQ(Convert(), S_OK);
    CGalleryActivity* top = ExpectConverted();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetActivities()->GetCount(), 0u);
    EXPECT_FALSE(CGallery::IsEmptyString(top->GetOrganization()->GetIdentifier()));
    EXPECT_FALSE(CGallery::IsEmptyString(m_teamList->GetAt(0)->GetIdentifier()));
}

TEST_F(GalleryOldVantricaContent, TheTitleFollowsTheCurrentLanguage)
{
    ASSERT_EQ(CGallery::SetCurrentLanguage(u"fr", false), S_OK);
    ASSERT_EQ(Convert(), S_OK);
    ASSERT_EQ(m_teamList->GetCount(), 1u);
    const CGalleryActivity* top = m_teamList->GetAt(0)->GetOrganizations()->GetAt(0)->GetActivities()->GetAt(0);
    EXPECT_EQ(U8Of(top->GetMetadata()->GetTitle()->GetString(u"fr")), "Earlier Vantrica Content");
}

TEST_F(GalleryOldVantricaContent, AFailedSaveRegistersNothing)
{
    // The thumbnail is written again after SmallDisk is set up, so a.png is present to show that a
    // failed conversion keeps it.
    SmallDisk disk(m_earlier, "1m");
    std::filesystem::create_directories(m_earlier + "/Thumbnails");
    ASSERT_TRUE(m_scratch.Write(m_earlier.substr(m_root.size() + 1) + "/Thumbnails/a.png", "png"));
    CGalleryCollectionBuilder earlier;
    WriteEarlierCollection(earlier);
    const std::string before = m_scratch.Read(Manifest().substr(m_root.size() + 1));
    if (disk.Mounted())
        ASSERT_TRUE(disk.MakeReadOnly());
    else
        ASSERT_EQ(RunQuietly("chmod a-w " + Quote(m_earlier) + " " + Quote(Manifest())), 0);
    // If a file can still be created, for instance when run with rights that ignore permissions,
    // the failure cannot be forced and the test skips rather than passing vacuously.
    if (RunQuietly("touch " + Quote(m_earlier + "/probe")) == 0)
        GTEST_SKIP() << "the folder cannot be made read-only here";
    m_log.Clear();

    // A failed save must leave no team manifest, no record, no notification, unchanged manifest
    // bytes and the thumbnails in place.
    EXPECT_TRUE(FAILED(Convert()));
    EXPECT_EQ(m_teamList->GetCount(), 0u);
    CAtlArray<CGalleryExtensionInfo> records;
    EXPECT_EQ(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::TeamContentExtensionType, records), S_FALSE);
    EXPECT_TRUE(m_log.Entries().empty());
    EXPECT_EQ(m_scratch.Read(Manifest().substr(m_root.size() + 1)), before);
    EXPECT_TRUE(std::filesystem::exists(m_earlier + "/Thumbnails/a.png"));
    // Write access is given back so the scratch folder can be removed afterwards.
    if (!disk.Mounted()) {
        ASSERT_EQ(RunQuietly("chmod u+w " + Quote(m_earlier) + " " + Quote(Manifest())), 0);
    }
}

TEST_F(GalleryOldVantricaContent, ACancelWhileOpeningFailsTheOpen)
{
    CGalleryCollectionBuilder earlier;
    WriteEarlierCollection(earlier);
    const std::string before = m_scratch.Read(Manifest().substr(m_root.size() + 1));
    m_log.Clear();
    // Made with new to get the pausing subclass; DeleteInstance frees it through the base pointer.
    CGalleryOldVantricaContent* content = new CPausingOldVantricaContent(true);
    content->Start(true);
    EXPECT_EQ(content->GetExitCode(), E_FAIL);
    EXPECT_FALSE(content->IsFinished());
    EXPECT_EQ(static_cast<CPausingOldVantricaContent*>(content)->Reports(), 1);
    CGalleryOldVantricaContent::DeleteInstance(&content);

    EXPECT_EQ(m_teamList->GetCount(), 0u);
    CAtlArray<CGalleryExtensionInfo> records;
    EXPECT_EQ(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::TeamContentExtensionType, records), S_FALSE);
    EXPECT_EQ(m_scratch.Read(Manifest().substr(m_root.size() + 1)), before);
    EXPECT_TRUE(std::filesystem::exists(m_earlier + "/Thumbnails/a.png"));
    EXPECT_TRUE(m_log.Entries().empty());
}

TEST_F(GalleryOldVantricaContent, TheTreeShowsTheConversionWhileItRuns)
{
    CGalleryCollectionBuilder earlier;
    WriteEarlierCollection(earlier);
    m_log.Clear();
    // With false the subclass pauses at its first report, and Start(false) runs the conversion on
    // another thread so this thread can inspect the tree meanwhile.
    auto* pausing = new CPausingOldVantricaContent(false);
    CGalleryOldVantricaContent* content = pausing;
    CGallery::SetOldVantricaContent(content);
    EXPECT_EQ(CGallery::GetOldVantricaContent(), content);
    content->Start(false);
    ASSERT_TRUE(pausing->WaitUntilPaused());

    CAtlArray<CGalleryObject*> root;
    {
        // The tree is read under the gallery lock because the conversion thread can change it.
        const CGalleryLockScope lock;
        ASSERT_TRUE(CGallery::Tree(nullptr, root));
    }
    ASSERT_GE(root.GetCount(), 3u);
    EXPECT_EQ(root[0], static_cast<CGalleryObject*>(m_myContent));
    EXPECT_EQ(root[1], static_cast<CGalleryObject*>(CGallery::OnlineResources));
    // While running, the conversion object appears as the third root entry, after my content and
    // the online resources.
    EXPECT_EQ(root[2], static_cast<CGalleryObject*>(content));
    EXPECT_EQ(root[2]->GetType(), eGalleryObjectEarlierContent);
    EXPECT_FALSE(content->IsFinished());
    EXPECT_EQ(content->GetProgress(), 0.0f); // the first report is still held

    // Release lets the first report through; Join waits for the thread, after which the conversion
    // object has left the root tree and its result is checked.
    pausing->Release();
    content->Join();
    EXPECT_EQ(content->GetExitCode(), S_OK);
    EXPECT_TRUE(content->IsFinished());
    EXPECT_GT(content->GetProgress(), 0.0f);
    EXPECT_LE(content->GetProgress(), 1.0f);
    CAtlArray<CGalleryObject*> after;
    {
        const CGalleryLockScope lock;
        ASSERT_TRUE(CGallery::Tree(nullptr, after));
    }
    for (UINT i = 0; i < after.GetCount(); ++i)
        EXPECT_NE(after[i], static_cast<CGalleryObject*>(content));
    ExpectConverted();

    // Unregistered before deletion so the gallery never points at a freed object.
    CGallery::SetOldVantricaContent(nullptr);
    CGalleryOldVantricaContent::DeleteInstance(&content);
}

namespace {

class GalleryOldVantricaContentLifeCycle : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        // The scratch environment comes first; XDG_DATA_DIRS is set after it so the earlier
        // content path falls under m_root/shared, and that folder is created so a conversion has
        // something to read.
        CGalleryScratchEnvironment::Begin(m_environment, m_root, {nullptr, "/nonexistent/Gallery/imsmanifest.xml"});
        m_environment.Set("XDG_DATA_DIRS", m_root + "/shared");
        std::filesystem::create_directories(
            FilePathText::ToUtf8(CGallery::GetOldPhysicalContentPath().GetDirectoryPathString()));
    }
    void TearDown() override { CGalleryScratchEnvironment::End(); }
};

} // namespace

// With one Initialize, this Uninitialize is the last and returns 0; it must cancel, join and
// delete the running conversion and clear both globals, since the test never deletes the
// conversion itself.
TEST_F(GalleryOldVantricaContentLifeCycle, TheLastUninitializeEndsTheConversionAndThePage)
{
    ASSERT_EQ(CGallery::Initialize(false), S_OK);
    ASSERT_NE(CGallery::OnlineResources, nullptr);
    EXPECT_EQ(CGallery::OnlineResources->GetType(), eGalleryObjectOnlineResources);
    EXPECT_EQ(CGallery::GetOldVantricaContent(), nullptr);

    // Started and left running: the gallery cancels, joins and deletes it
    // before it lets the team-content list go.
    CGalleryOldVantricaContent* content = nullptr;
    ASSERT_EQ(CGalleryOldVantricaContent::CreateInstance(&content), S_OK);
    CGallery::SetOldVantricaContent(content);
    content->Start(false);
    EXPECT_EQ(CGallery::Uninitialize(), 0);
    EXPECT_EQ(CGallery::GetOldVantricaContent(), nullptr);
    EXPECT_EQ(CGallery::OnlineResources, nullptr);
}
