// What the tests of the gallery's operations and browsing share: a gallery
// whose My Content collection lives in a scratch folder (with preference
// stores of its own), further top-level collections on demand, item files
// of our own writer, and an observer that keeps every notification with
// its objects.
#pragma once

#include "GalleryTestSupport.h"
#include "ShellCommands.h"
#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ProcessGuards.h"
#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/ZipHelper.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "gallery/install/GalleryInstallationTarget.h"
#include "gallery/install/GalleryOnlineResources.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/model/GalleryObserver.h"
#include "gallery/model/GallerySearchResults.h"
#include "gallery/text/GalleryLanguage.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Every notification, in order, with copies of its objects.
class CNotificationLog : public IGalleryObserver
{
public:
    // The entry keeps the pointers exactly as the notification passed them. The objects they point
    // to are not copied, so a test that reads them later sees whatever those objects hold at that
    // time.
    struct CEntry
    {
        eGalleryNotificationType m_type;
        std::vector<CGalleryObject*> m_objects;
    };
    // The array is copied into the entry before the lock is taken, so the mutex guards only the
    // append. Entries and Clear share that mutex with this method, which lets a test read or clear
    // the log from one thread while notifications arrive on another.
    void GalleryNotify(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& objects) override
    {
        CEntry entry{type, {}};
        for (UINT i = 0; i < objects.GetCount(); ++i)
            entry.m_objects.push_back(objects[i]);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back(entry);
    }
    // Returns a copy taken under the lock, so the caller can walk it while later notifications are
    // appended to m_entries.
    std::vector<CEntry> Entries()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }
    // Builds the list of types from a single snapshot taken by Entries, so the lock is taken only
    // once and the types match one consistent state of the log.
    std::vector<eGalleryNotificationType> Types()
    {
        std::vector<eGalleryNotificationType> types;
        for (const CEntry& entry : Entries())
            types.push_back(entry.m_type);
        return types;
    }
    // Lets a test drop the notifications of its own setup steps before it checks what the step
    // under test sends.
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }

private:
    // Guards m_entries against GalleryNotify, Entries and Clear running at the same time.
    std::mutex m_mutex;
    std::vector<CEntry> m_entries;
};

// SetUp installs the gallery's process-wide state: the language, My Content, search results,
// online resources and the observer. TearDown takes that state apart again so the next test starts
// from nothing.
class GalleryOperationsTest : public PreferenceFoldersTest
{
protected:
    // The base SetUp runs first because m_root and the scratch store are used below. The observer
    // is registered last, so nothing done before this point reaches m_log.
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        ASSERT_EQ(CGallery::SetCurrentLanguage(u"en", false), S_OK);
        m_mine.Place(m_root + "/mine");
        m_myOrganization = m_mine.Organization(u"my-org", u"My Content");
        m_myContent = m_mine.Folder(m_myOrganization, nullptr, u"my-content", u"My Content");
        // Saves the My Content tree to disk before it is handed to the gallery, so the collection
        // has a file behind it.
        m_mine.Save();
        CGallery::SetMyContent(m_mine.Manifest(), m_myOrganization, m_myContent);
        ASSERT_EQ(CGallerySearchResults::CreateInstance(&CGallery::SearchResults), S_OK);
        CGallery::OnlineResources = new CGalleryOnlineResources();
        CGallery::RegisterObserver(&m_log);
    }
    // The browse thread is reset first, before the globals it may use are released below. The team
    // manifests are detached from the gallery before m_team is deleted.
    void TearDown() override
    {
        CGalleryNavigation::ResetBrowseThread();
        CGallery::UnregisterObserver(&m_log);
        CGallery::SetStockManifest(nullptr);
        CGallery::SetTeamContentManifests(nullptr);
        if (m_team != nullptr)
            CGalleryManifestCollection::DeleteInstance(&m_team);
        CGallery::SetMyContent(nullptr, nullptr, nullptr);
        // The search is cancelled and joined before DeleteInstance, so no worker still uses the
        // instance when it is freed.
        if (CGallery::SearchResults != nullptr) {
            CGallery::SearchResults->Cancel();
            CGallery::SearchResults->Join();
            CGallerySearchResults::DeleteInstance(&CGallery::SearchResults);
        }
        delete CGallery::OnlineResources;
        CGallery::OnlineResources = nullptr;
        // These globals can be set by a test, so they are put back to their defaults for the next
        // test.
        CGallery::LastInstalledObject = nullptr;
        CGallery::EnableContentCreatorTools = false;
        CGallery::BrowseChunking = false;
    }

    // Maps a scratch-relative name to a full path under m_root. For example, "a/b.png" becomes
    // m_root + "/a/b.png".
    std::string Path(const std::string& name) const { return m_root + "/" + name; }
    COrvelFilePath FilePath(const std::string& name) const { return COrvelFilePath(U16Of(Path(name))); }
    // Writes the file, making its folders.
    bool WriteFile(const std::string& name, const std::string& bytes)
    {
        // The error code is ignored, so a folder that already exists does not count as a failure.
        // The result is only m_scratch.Write's.
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path(), error);
        return m_scratch.Write(name, bytes);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

    // An item file of our own writer at name, titled (an empty title: none).
    COrvelFilePath MakeItem(const std::string& name, const char16_t* title, const char16_t* format = u"image/png")
    {
        // Builds the package in its own folder and zips it into the item file. For example,
        // MakeItem("set/x.item", u"T") fills m_root/packages/set/x.item/ with metadata.xml and
        // page0.svg, then writes the zip to m_root/set/x.item.
        const std::string package = Path("packages/" + name);
        std::error_code error;
        std::filesystem::create_directories(package, error);
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path(), error);
        const COrvelDirectoryPath folder(U16Of(package));
        // The steps report failures with EXPECT, not ASSERT, so the test goes on and the path is
        // returned even if the item file was not written.
        EXPECT_EQ(CGalleryItemFileHelper::WriteMetadataXml(folder.CreateFilePath(u"metadata.xml"), format, title),
                  S_OK);
        EXPECT_TRUE(WriteFile("packages/" + name + "/page0.svg", "<svg/>"));
        EXPECT_EQ(CZipHelper::ZipFolderToFile(folder, FilePath(name)), S_OK);
        return FilePath(name);
    }

    // A team-content collection in the scratch folder, answering to the
    // record of that name.
    CGalleryCollectionBuilder& AddTeamCollection(const std::string& folder, const char16_t* recordName)
    {
        // The builders are held by unique_ptr, so the reference returned below stays valid when
        // m_teamTrees reallocates as more collections are added.
        m_teamTrees.push_back(std::make_unique<CGalleryCollectionBuilder>());
        CGalleryCollectionBuilder& team = *m_teamTrees.back();
        team.Place(Path(folder));
        // One shared m_team collection is created on the first call. Every later collection is
        // added to it, and the gallery is handed it again each time.
        if (m_team == nullptr) {
            EXPECT_EQ(CGalleryManifestCollection::CreateInstance(&m_team), S_OK);
        }
        EXPECT_EQ(m_team->Add(team.Manifest()), S_OK);
        CGallery::SetTeamContentManifests(m_team);
        // A null recordName adds the collection without any preference record. Otherwise an
        // enabled team-content record is stored that points at the collection's imsmanifest.xml.
        if (recordName != nullptr) {
            CGalleryExtensionInfo record;
            record.m_type = CGalleryExtensionInfo::TeamContentExtensionType;
            record.m_name = recordName;
            record.m_imsManifestXml = U16Of(Path(folder + "/imsmanifest.xml"));
            record.m_bEnabled = true;
            EXPECT_EQ(record.SetPreferences(), S_OK);
        }
        return team;
    }

    // Rewrites the collection's file as another process would, later than
    // it was read.
    void TouchIntoTheFuture(const std::string& folder)
    {
        // Sets the file's modification time one hour ahead, so the file reads as newer than when
        // the gallery loaded it. ASSERT stops the test if the shell command fails.
        ASSERT_EQ(RunQuietly("touch -d '+1 hour' " + Quote(Path(folder + "/imsmanifest.xml"))), 0);
    }

    // Hands ResetCurrentLanguage to a process-state guard, which pairs with the language set in
    // SetUp.
    ProcessStateGuard m_language{CGalleryLanguage::ResetCurrentLanguage};
    CGalleryCollectionBuilder m_mine;
    CGalleryOrganization* m_myOrganization = nullptr;
    CGalleryActivity* m_myContent = nullptr;
    std::vector<std::unique_ptr<CGalleryCollectionBuilder>> m_teamTrees;
    // Stays null until AddTeamCollection first runs. TearDown deletes it only if it was created.
    CGalleryManifestCollection* m_team = nullptr;
    CNotificationLog m_log;
};
