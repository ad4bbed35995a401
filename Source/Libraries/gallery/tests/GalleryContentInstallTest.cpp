// Content installation from a folder of packs: the catalogue and packs
// opened where they lie, each file one step of the progress; the run's
// results, the actions (nothing, install, update, uninstall), the
// catalogue's removals, reading the catalogue again, a reinstallation that
// repairs the target, a cancel in mid-run, language packs applied to the
// installed packs, and hostile packs. Also sizes for display, base
// addresses and the default source, and the installation's life.
#include "gallery/GalleryI18N.h"
#include "gallery/GalleryInstalledManifest.h"

#include "GalleryContentInstallSupport.h"
#include "PythonRunner.h"
#include "TestSupport/ProcessGuards.h"
#include "foundation/CompressedFile.h"
#include "foundation/OrvelResourceManager.h"
#include "foundation/TestSupport/ScopedResourceBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace contentinstall;
using Lines = std::vector<std::string>;

class GalleryContentInstall : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_content.IsReady());
        SaveTarget();
        std::filesystem::create_directories(m_content.U8("source"));
    }
    // An empty target collection, made new.
    void SaveTarget()
    {
        std::filesystem::remove_all(m_content.U8("target"));
        GalleryTree target;
        ASSERT_EQ(target.Manifest()->GetMetadata()->SetIdentifier(u"target"), S_OK);
        std::filesystem::create_directories(m_content.U8("target"));
        ASSERT_EQ(target.Manifest()->SaveAs(m_content.U16("target/imsmanifest.xml").c_str(), false), S_OK);
    }

    HRESULT Open(CInstallation& installation, bool force = false)
    {
        installation->SetObserver(&m_progress);
        return installation->Open(m_content.Folder("target"), U16Of(m_content.U8("source")), force);
    }
    // The catalogue of the source folder.
    void SaveCatalogue(const std::vector<CatalogueEntry>& entries, const std::vector<std::string>& removals = {})
    {
        ASSERT_TRUE(m_content.Write("source/gallery_categories.xml", CContentFolder::Catalogue(entries, removals)));
    }
    // Every item's action.
    static void SetActions(CInstallation& installation, std::vector<eGalleryInstallationAction> actions)
    {
        ASSERT_EQ(installation->GetCount(), actions.size());
        for (UINT i = 0; i < actions.size(); ++i)
            installation->GetAt(i)->SetAction(actions[i]);
    }
    // The target as saved.
    Lines SavedTarget() const
    {
        CManifest target;
        EXPECT_EQ(target->Open(m_content.U16("target/imsmanifest.xml").c_str(), nullptr, false), S_OK);
        return DescribeContent(*target.Get());
    }
    Lines Uninstall() const { return CContentFolder::Names(m_content.U8("target/Uninstall")); }
    // The installed copy of an item's only pack ("" when not installed).
    static std::string CopyOf(CInstallation& installation, UINT index)
    {
        CAtlArray<COrvelFilePath> copies;
        installation->GetAt(index)->GetFilePaths(copies);
        return copies.GetCount() == 1 ? U8Of(copies[0].GetFilePathString()) : std::string();
    }
    // Two one-item packs in the source and a catalogue listing them.
    void SaveTwoPacks()
    {
        m_content.SaveSimplePack("source/one.gallery", "one");
        m_content.SaveSimplePack("source/two.gallery", "two");
        SaveCatalogue({{"first", "1", {{"one.gallery", "pack-one", "1"}}, {}},
                       {"second", "1", {{"two.gallery", "pack-two", "1"}}, {}}});
    }
    // Installs the two packs in a run of their own.
    void InstallTwoPacks()
    {
        SaveTwoPacks();
        CInstallation installation;
        ASSERT_EQ(Open(installation), S_OK);
        SetActions(installation, {eGalleryInstallationActionInstall, eGalleryInstallationActionInstall});
        ASSERT_EQ(installation->Run(), S_OK);
        m_progress.Clear();
    }

    CContentFolder m_content;
    CProgressRows m_progress;
};

TEST_F(GalleryContentInstall, AFolderSourceOpensEveryFileWhereItLiesAndCountsItOnce)
{
    SaveTwoPacks();
    CInstallation installation;
    ASSERT_EQ(Open(installation), S_OK);
    // The catalogue is kept as the target's local copy.
    EXPECT_EQ(m_progress.m_rows, (ProgressTable{{4, "gallery_categories.xml", 0, 0},
                                                {4, "gallery_categories.xml", 100, 100}}));
    EXPECT_EQ(U8Of(installation->GetCataloguePath().GetFilePathString()),
              m_content.U8("target/Uninstall/gallery_categories.xml"));
    EXPECT_EQ(m_content.Read("target/Uninstall/gallery_categories.xml"),
              m_content.Read("source/gallery_categories.xml"));
    ASSERT_EQ(installation->GetCount(), 2u);
    EXPECT_EQ(installation->GetByIdentifier(u"second"), installation->GetAt(1));
    EXPECT_EQ(installation->GetAt(2), nullptr);
    EXPECT_FALSE(installation->GetAt(0)->GetIsInstalled());

    m_progress.Clear();
    SetActions(installation, {eGalleryInstallationActionInstall, eGalleryInstallationActionInstallWithoutLanguages});
    EXPECT_EQ(installation->Run(), S_OK);
    EXPECT_EQ(m_progress.m_rows, (ProgressTable{{1, "one.gallery", 0, 0},
                                                {1, "one.gallery", 100, 0},
                                                {2, "one.gallery", 0, 0},
                                                {2, "one.gallery", 100, 50},
                                                {1, "two.gallery", 0, 50},
                                                {1, "two.gallery", 100, 50},
                                                {2, "two.gallery", 0, 50},
                                                {2, "two.gallery", 100, 100}}));
    EXPECT_EQ(m_progress.m_items[0], installation->GetAt(0));
    EXPECT_EQ(m_progress.m_items[7], installation->GetAt(1));
    for (UINT i = 0; i < 2; ++i) {
        EXPECT_EQ(installation->GetAt(i)->GetStatus(), S_OK);
        EXPECT_TRUE(installation->GetAt(i)->GetFinished());
    }
    EXPECT_EQ(SavedTarget(), (Lines{"i-one:one.galleryitem:Item one", "i-two:two.galleryitem:Item two"}));
    EXPECT_EQ(m_content.Read("target/one.galleryitem"), "item one");
    // Nothing was copied into the download folder, nothing taken from the
    // source.
    EXPECT_EQ(CContentFolder::Names(U8Of(installation->GetTempDir().GetDirectoryPathString())), Lines{});
    EXPECT_EQ(CContentFolder::Names(m_content.U8("source")),
              (Lines{"gallery_categories.xml", "one.gallery", "two.gallery"}));
    EXPECT_EQ(Uninstall().size(), 3u) << "the catalogue and one copy per pack";
    EXPECT_FALSE(installation->GetRepairNeeded());
}

TEST_F(GalleryContentInstall, TheResultTellsWhetherEveryFileSomeOrNoneFailed)
{
    m_content.SaveSimplePack("source/one.gallery", "one");
    m_content.SaveSimplePack("source/two.gallery", "two");
    // "missing.gallery" is not in the folder; "bad.gallery" is no archive.
    ASSERT_TRUE(m_content.Write("source/bad.gallery", "not a zip"));
    const struct
    {
        const char* name;
        std::vector<std::string> files; // of the one item
        HRESULT result;
        long status;
    } cases[] = {
        {"every file fails", {"missing.gallery", "bad.gallery"}, E_FAIL, E_FAIL},
        {"some fail", {"one.gallery", "missing.gallery"}, S_FALSE, E_FAIL},
        {"some fail, the last succeeds", {"missing.gallery", "two.gallery"}, S_FALSE, S_OK},
        {"none fails", {"one.gallery", "two.gallery"}, S_OK, S_OK},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<std::string>> files;
        for (const std::string& name : c.files)
            files.push_back({name, "id-" + name, "1"});
        SaveCatalogue({{"item", "1", files, {}}});
        SaveTarget();
        CInstallation installation;
        ASSERT_EQ(Open(installation), S_OK) << c.name;
        m_progress.Clear();
        SetActions(installation, {eGalleryInstallationActionInstall});
        EXPECT_EQ(installation->Run(), c.result) << c.name;
        EXPECT_EQ(installation->GetAt(0)->GetStatus(), c.status) << c.name;
        // A file missing from the folder fails when it is opened: 7 with
        // its step done.
        if (c.files[0] == "missing.gallery")
            EXPECT_EQ((ProgressTable(m_progress.m_rows.begin(), m_progress.m_rows.begin() + 4)),
                      (ProgressTable{{1, "missing.gallery", 0, 0},
                                     {1, "missing.gallery", 100, 0},
                                     {2, "missing.gallery", 0, 0},
                                     {7, "missing.gallery", 100, 50}}))
                << c.name;
    }
    EXPECT_EQ(SavedTarget(), (Lines{"i-one:one.galleryitem:Item one", "i-two:two.galleryitem:Item two"}));
    EXPECT_EQ(Uninstall().size(), 3u) << "the catalogue and a copy of each pack";
}

TEST_F(GalleryContentInstall, AnItemWithNoActionEndsWithSFalseAndNoMessage)
{
    SaveTwoPacks();
    CInstallation installation;
    ASSERT_EQ(Open(installation), S_OK);
    m_progress.Clear();
    const std::string before = m_content.Read("target/imsmanifest.xml");
    installation->GetAt(0)->SetStatus(E_FAIL);
    // Nothing was done: S_FALSE.
    EXPECT_EQ(installation->Run(), S_FALSE);
    EXPECT_EQ(m_progress.m_rows, ProgressTable{});
    for (UINT i = 0; i < 2; ++i) {
        EXPECT_EQ(installation->GetAt(i)->GetStatus(), S_FALSE);
        EXPECT_TRUE(installation->GetAt(i)->GetFinished());
    }
    EXPECT_EQ(m_content.Read("target/imsmanifest.xml"), before);
}

TEST_F(GalleryContentInstall, UninstallTakesAnItemsPacksOutOfTheTarget)
{
    InstallTwoPacks();
    CInstallation installation;
    ASSERT_EQ(Open(installation), S_OK);
    ASSERT_TRUE(installation->GetAt(0)->GetIsInstalled());
    const std::string copy = CopyOf(installation, 0);
    ASSERT_FALSE(copy.empty());
    m_progress.Clear();
    SetActions(installation, {eGalleryInstallationActionUninstall, eGalleryInstallationActionNone});
    EXPECT_EQ(installation->Run(), S_OK);
    EXPECT_EQ(m_progress.m_rows, (ProgressTable{{3, copy, 0, 0}, {3, copy, 100, 100}}));
    EXPECT_EQ(installation->GetAt(0)->GetStatus(), S_OK);
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(m_content.Exists("target/one.galleryitem"));
    EXPECT_EQ(SavedTarget(), (Lines{"i-two:two.galleryitem:Item two"}));
    ASSERT_EQ(installation->Reopen(), S_OK);
    EXPECT_FALSE(installation->GetAt(0)->GetIsInstalled());
    EXPECT_TRUE(installation->GetAt(1)->GetIsInstalled());

    // An item whose copy was damaged meanwhile: the failure is reported
    // but does not make the run a failure.
    ASSERT_TRUE(m_content.Write(CopyOf(installation, 1).substr(m_content.Path().size() + 1), "damaged"));
    m_progress.Clear();
    SetActions(installation, {eGalleryInstallationActionNone, eGalleryInstallationActionUninstall});
    EXPECT_EQ(installation->Run(), S_FALSE);
    EXPECT_TRUE(FAILED(installation->GetAt(1)->GetStatus()));
    ASSERT_EQ(m_progress.m_rows.size(), 2u);
    EXPECT_EQ(m_progress.m_rows[1].kind, 7);
}

} // namespace
