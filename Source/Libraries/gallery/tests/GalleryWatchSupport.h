// What the tests of the watcher, its checks and the remembered objects
// share: a gallery whose collections are files in a scratch folder, read
// the way the start-up reads them and released through the gallery's own
// globals (the checks swap and release them), a rewrite of a collection file
// by another process (a Python script), and an observer that keeps every
// notification.
#pragma once

#include "GalleryOperationsTestSupport.h"
#include "PythonRunner.h"
#include "gallery/model/GalleryRepository.h"
#include "gallery/model/GallerySearchResults.h"
#include "gallery/threads/GalleryMultiprocHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

class GalleryWatchTest : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        ASSERT_EQ(CGallery::SetCurrentLanguage(u"en", false), S_OK);
        ASSERT_EQ(CGallerySearchResults::CreateInstance(&CGallery::SearchResults), S_OK);
        CGalleryManifestCollection* team = nullptr;
        ASSERT_EQ(CGalleryManifestCollection::CreateInstance(&team), S_OK);
        CGallery::SetTeamContentManifests(team);
        CGalleryRepositoryCollection* repositories = nullptr;
        ASSERT_EQ(CGalleryRepositoryCollection::CreateInstance(&repositories), S_OK);
        CGallery::SetRepositories(repositories);
        CGallery::RegisterObserver(&m_log);
    }
    void TearDown() override
    {
        CGallery::UnregisterObserver(&m_log);
        if (CGalleryRepositoryCollection* repositories = CGallery::GetRepositories()) {
            CGallery::SetRepositories(nullptr);
            repositories->Dispose();
            CGalleryRepositoryCollection::DeleteInstance(&repositories);
        }
        if (CGalleryManifestCollection* team = CGallery::GetTeamContentManifests()) {
            CGallery::SetTeamContentManifests(nullptr);
            team->Dispose();
            CGalleryManifestCollection::DeleteInstance(&team);
        }
        for (CGalleryManifest* manifest : {CGallery::GetStockManifest(), CGallery::GetMyContentManifest()}) {
            if (manifest != nullptr) {
                manifest->Dispose();
                CGalleryManifest::DeleteInstance(&manifest);
            }
        }
        CGallery::SetStockManifest(nullptr);
        CGallery::SetMyContent(nullptr, nullptr, nullptr);
        CGallery::SearchResults->Cancel();
        CGallery::SearchResults->Join();
        CGallerySearchResults::DeleteInstance(&CGallery::SearchResults);
    }

    std::string Path(const std::string& name) const { return m_root + "/" + name; }
    COrvelDirectoryPath Folder(const std::string& name) const { return COrvelDirectoryPath(U16Of(Path(name))); }

    // Writes a collection in the folder: one organization, one folder
    // (identifier folderId) holding one item titled itemTitle.
    void WriteCollection(const std::string& folder, const char16_t* organizationId, const char16_t* folderId,
                         const char16_t* itemTitle)
    {
        CGalleryCollectionBuilder collection;
        collection.Place(Path(folder));
        CGalleryOrganization* organization = collection.Organization(organizationId, u"Organization");
        CGalleryActivity* top = collection.Folder(organization, nullptr, folderId, u"Folder");
        collection.Item(top, u"item-id", itemTitle, u"item.galleryitem");
        collection.Save();
    }
    // The collection read from its folder, as the start-up reads it.
    CGalleryManifest* OpenCollection(const std::string& folder)
    {
        CGalleryManifest* manifest = nullptr;
        EXPECT_EQ(CGalleryManifest::CreateInstance(&manifest), S_OK);
        EXPECT_EQ(manifest->Open(U16Of(Path(folder + "/imsmanifest.xml")), nullptr, true), S_OK);
        return manifest;
    }
    // My Content as the start-up sets it up.
    CGalleryManifest* MakeMyContent(const std::string& folder)
    {
        WriteCollection(folder, CGallery::MyContentOrganizationIdentifier(), CGallery::MyContentActivityIdentifier(),
                        u"Mine");
        CGalleryManifest* manifest = OpenCollection(folder);
        CGalleryOrganization* organization = nullptr;
        CGalleryActivity* activity = nullptr;
        EXPECT_EQ(CGalleryMyContent::FindOrAddMyContent(manifest, &organization, &activity), S_OK);
        CGallery::SetMyContent(manifest, organization, activity);
        return manifest;
    }

    // Another process rewrites the collection: the item's title changes and
    // the file is dated an hour ahead. False when Python cannot be run.
    bool RewriteElsewhere(const std::string& folder, const std::string& from, const std::string& to)
    {
        const std::string file = Path(folder + "/imsmanifest.xml");
        const std::optional<std::string> done = RunPython("import os,sys,time\n"
                                                          "p = '" +
                                                              file +
                                                              "'\n"
                                                              "t = open(p, encoding='utf-8').read().replace('" +
                                                              from + "', '" + to +
                                                              "')\n"
                                                              "open(p, 'w', encoding='utf-8').write(t)\n"
                                                              "later = time.time() + 3600\n"
                                                              "os.utime(p, (later, later))\n"
                                                              "print('done')\n",
                                                          "");
        return done && *done == "done\n";
    }

    // The English title of the first item of the collection's first folder.
    static std::string FirstItemTitle(const CGalleryManifest* manifest)
    {
        const CGalleryActivity* top = manifest->GetOrganizations()->GetAt(0)->GetActivities()->GetAt(0);
        return U8(top->GetFiles()->GetAt(0)->GetTitle());
    }

    bool RemovedWithSearch(size_t entry)
    {
        const auto entries = m_log.Entries();
        return entry < entries.size() && entries[entry].m_type == eGalleryNotifyObjectsRemoved &&
               entries[entry].m_objects == std::vector<CGalleryObject*>{CGallery::GetSearchResults()};
    }

    ProcessStateGuard m_language{CGalleryLanguage::ResetCurrentLanguage};
    CNotificationLog m_log;
};
