// Content installation from a folder of packs: the catalogue and packs
// opened where they lie, each file one step of the progress; the run's
// results, the actions (nothing, install, update, uninstall), the
// catalogue's removals, reading the catalogue again, a reinstallation that
// repairs the target, a cancel in mid-run, language packs applied to the
// installed packs, and hostile packs. Also sizes for display, base
// addresses and the default source, and the installation's life.
#include "gallery/text/GalleryI18N.h"
#include "gallery/manifest/GalleryInstalledManifest.h"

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

// Fixture for the folder-source tests. Each test gets a fresh scratch folder with an empty
// collection in "target" and an empty "source" folder. A single observer records the progress of
// every installation opened through Open.
class GalleryContentInstall : public testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test at once if the scratch folder does not report ready, before anything is
        // written into it.
        ASSERT_TRUE(m_content.IsReady());
        SaveTarget();
        // The source folder must exist even before a test writes its catalogue, since Open takes
        // its path as the base.
        std::filesystem::create_directories(m_content.U8("source"));
    }
    // An empty target collection, made new.
    void SaveTarget() { m_content.SaveEmptyTarget("target"); }

    // The observer is set before opening so the kind 4 catalogue rows that Open itself emits are
    // recorded. With force, the tests expect the source's catalogue to be read even when
    // target/Uninstall already holds a local copy.
    HRESULT Open(CInstallation& installation, bool force = false)
    {
        installation->SetObserver(&m_progress);
        return installation->Open(m_content.Folder("target"), U16Of(m_content.U8("source")), force);
    }
    // The catalogue of the source folder.
    void SaveCatalogue(const std::vector<CatalogueEntry>& entries, const std::vector<std::string>& removals = {})
    {
        // Open looks for this file name in the source, and the tests expect a copy of it to be
        // kept at target/Uninstall/gallery_categories.xml.
        ASSERT_TRUE(m_content.Write("source/gallery_categories.xml", CContentFolder::Catalogue(entries, removals)));
    }
    // Every item's action.
    static void SetActions(CInstallation& installation, std::vector<eGalleryInstallationAction> actions)
    {
        // The list must have one action per catalogue item. A failed ASSERT here returns from this
        // helper only, so the calling test is marked failed but goes on with no actions set.
        ASSERT_EQ(installation->GetCount(), actions.size());
        for (UINT i = 0; i < actions.size(); ++i)
            installation->GetAt(i)->SetAction(actions[i]);
    }
    // The target as saved.
    Lines SavedTarget() const
    {
        // Reads target/imsmanifest.xml from disk into a manifest of its own, so the result shows
        // what was saved rather than the installation's state in memory.
        CManifest target;
        EXPECT_EQ(target->Open(m_content.U16("target/imsmanifest.xml").c_str(), nullptr, false), S_OK);
        return DescribeContent(*target.Get());
    }
    // Sorted names in target/Uninstall; a missing folder gives an empty list rather than an error.
    Lines Uninstall() const { return CContentFolder::Names(m_content.U8("target/Uninstall")); }
    // The installed copy of an item's only pack ("" when not installed).
    static std::string CopyOf(CInstallation& installation, UINT index)
    {
        CAtlArray<COrvelFilePath> copies;
        installation->GetAt(index)->GetFilePaths(copies);
        // Anything but exactly one path gives "", so asserting a non-empty result also asserts
        // that the item has a single installed copy.
        return copies.GetCount() == 1 ? U8Of(copies[0].GetFilePathString()) : std::string();
    }
    // Two one-item packs in the source and a catalogue listing them.
    void SaveTwoPacks()
    {
        m_content.SaveSimplePack("source/one.gallery", "one");
        m_content.SaveSimplePack("source/two.gallery", "two");
        // Each file row is (archive name, collection identifier, version). The identifiers match
        // the ones SaveSimplePack gives, "pack-one" and "pack-two".
        SaveCatalogue({{"first", "1", {{"one.gallery", "pack-one", "1"}}, {}},
                       {"second", "1", {{"two.gallery", "pack-two", "1"}}, {}}});
    }
    // Installs the two packs in a run of their own.
    void InstallTwoPacks()
    {
        SaveTwoPacks();
        // This installation lives only in the helper's scope. A test's later Open therefore starts
        // with a new object, which finds both packs installed and reads the local catalogue copy.
        CInstallation installation;
        ASSERT_EQ(Open(installation), S_OK);
        SetActions(installation, {eGalleryInstallationActionInstall, eGalleryInstallationActionInstall});
        ASSERT_EQ(installation->Run(), S_OK);
        // Drops the rows of this setup run so that a test's tables begin with its own messages.
        m_progress.Clear();
    }

    // m_content owns the scratch folder. m_progress is shared by every installation opened through
    // Open in one test, so tests clear it between phases.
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
    // The catalogue path names the local copy in the target, not the file in the source.
    EXPECT_EQ(U8Of(installation->GetCataloguePath().GetFilePathString()),
              m_content.U8("target/Uninstall/gallery_categories.xml"));
    EXPECT_EQ(m_content.Read("target/Uninstall/gallery_categories.xml"),
              m_content.Read("source/gallery_categories.xml"));
    ASSERT_EQ(installation->GetCount(), 2u);
    // Items keep catalogue order, so "second" is at index 1.
    EXPECT_EQ(installation->GetByIdentifier(u"second"), installation->GetAt(1));
    // An index past the end gives nullptr rather than failing.
    EXPECT_EQ(installation->GetAt(2), nullptr);
    EXPECT_FALSE(installation->GetAt(0)->GetIsInstalled());

    // Cleared so the table below holds only the run's rows, not the catalogue pair from Open.
    m_progress.Clear();
    // The second item has no language packs, so installing it without languages gives the same
    // rows as a plain install.
    SetActions(installation, {eGalleryInstallationActionInstall, eGalleryInstallationActionInstallWithoutLanguages});
    EXPECT_EQ(installation->Run(), S_OK);
    // Each file gives a kind 1 pair, then a kind 2 pair. The overall percent moves only at the end
    // of a file's kind 2 rows, by 100 over the two files: 0 to 50 after one.gallery, 50 to 100
    // after two.gallery. The next file's rows start at the percent the last one reached.
    EXPECT_EQ(m_progress.m_rows, (ProgressTable{{1, "one.gallery", 0, 0},
                                                {1, "one.gallery", 100, 0},
                                                {2, "one.gallery", 0, 0},
                                                {2, "one.gallery", 100, 50},
                                                {1, "two.gallery", 0, 50},
                                                {1, "two.gallery", 100, 50},
                                                {2, "two.gallery", 0, 50},
                                                {2, "two.gallery", 100, 100}}));
    // The first row belongs to item 0 and the eighth (index 7) to item 1, so each row carries the
    // item whose file it reports.
    EXPECT_EQ(m_progress.m_items[0], installation->GetAt(0));
    EXPECT_EQ(m_progress.m_items[7], installation->GetAt(1));
    for (UINT i = 0; i < 2; ++i) {
        EXPECT_EQ(installation->GetAt(i)->GetStatus(), S_OK);
        EXPECT_TRUE(installation->GetAt(i)->GetFinished());
    }
    // Both items' files end up in the one target, in catalogue order.
    EXPECT_EQ(SavedTarget(), (Lines{"i-one:one.galleryitem:Item one", "i-two:two.galleryitem:Item two"}));
    EXPECT_EQ(m_content.Read("target/one.galleryitem"), "item one");
    // Nothing was copied into the download folder, nothing taken from the
    // source.
    EXPECT_EQ(CContentFolder::Names(U8Of(installation->GetTempDir().GetDirectoryPathString())), Lines{});
    EXPECT_EQ(CContentFolder::Names(m_content.U8("source")),
              (Lines{"gallery_categories.xml", "one.gallery", "two.gallery"}));
    EXPECT_EQ(Uninstall().size(), 3u) << "the catalogue and one copy per pack";
    // A first install of packs that were never installed sets no repair.
    EXPECT_FALSE(installation->GetRepairNeeded());
}

TEST_F(GalleryContentInstall, TheResultTellsWhetherEveryFileSomeOrNoneFailed)
{
    m_content.SaveSimplePack("source/one.gallery", "one");
    m_content.SaveSimplePack("source/two.gallery", "two");
    // "missing.gallery" is not in the folder; "bad.gallery" is no archive.
    ASSERT_TRUE(m_content.Write("source/bad.gallery", "not a zip"));
    // Each case lists the files of a single item, the run result and the item status the test
    // expects. The status follows the item's last file: one.gallery then missing.gallery ends
    // E_FAIL, while missing.gallery then two.gallery ends S_OK.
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
        // SaveEmptyTarget removes the whole target folder, local catalogue copy included, so each
        // case's Open reads the catalogue it just wrote to the source.
        SaveTarget();
        CInstallation installation;
        ASSERT_EQ(Open(installation), S_OK) << c.name;
        m_progress.Clear();
        SetActions(installation, {eGalleryInstallationActionInstall});
        EXPECT_EQ(installation->Run(), c.result) << c.name;
        EXPECT_EQ(installation->GetAt(0)->GetStatus(), c.status) << c.name;
        // A file missing from the folder fails when it is opened: 7 with
        // its step done.
        if (c.files[0] == "missing.gallery") {
            // Only the first four rows are compared. Even a missing file gets its kind 1 pair and
            // the start of kind 2. Its kind 7 row has value 100 and percent 50, half of a two-file
            // item, so the failed step still counts as done.
            EXPECT_EQ((ProgressTable(m_progress.m_rows.begin(), m_progress.m_rows.begin() + 4)),
                      (ProgressTable{{1, "missing.gallery", 0, 0},
                                     {1, "missing.gallery", 100, 0},
                                     {2, "missing.gallery", 0, 0},
                                     {7, "missing.gallery", 100, 50}}))
                << c.name;
        }
    }
    // The target reflects the last case, where both files installed.
    EXPECT_EQ(SavedTarget(), (Lines{"i-one:one.galleryitem:Item one", "i-two:two.galleryitem:Item two"}));
    EXPECT_EQ(Uninstall().size(), 3u) << "the catalogue and a copy of each pack";
}

TEST_F(GalleryContentInstall, AnItemWithNoActionEndsWithSFalseAndNoMessage)
{
    SaveTwoPacks();
    CInstallation installation;
    ASSERT_EQ(Open(installation), S_OK);
    m_progress.Clear();
    // The manifest's bytes are kept to show that the run does not rewrite the target when no item
    // has an action.
    const std::string before = m_content.Read("target/imsmanifest.xml");
    // A status set before the run is expected to be overwritten by it.
    installation->GetAt(0)->SetStatus(E_FAIL);
    // Nothing was done: S_FALSE.
    EXPECT_EQ(installation->Run(), S_FALSE);
    EXPECT_EQ(m_progress.m_rows, ProgressTable{});
    // Items with nothing to do still count as finished, each with S_FALSE whatever status they had
    // before.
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
    // Taken before the run, since the uninstall deletes the copy this path names.
    const std::string copy = CopyOf(installation, 0);
    ASSERT_FALSE(copy.empty());
    m_progress.Clear();
    SetActions(installation, {eGalleryInstallationActionUninstall, eGalleryInstallationActionNone});
    EXPECT_EQ(installation->Run(), S_OK);
    // An uninstall reports one kind 3 pair whose text is the copy's full path, not the archive
    // name. It runs from 0/0 to 100/100 because it is the run's only action.
    EXPECT_EQ(m_progress.m_rows, (ProgressTable{{3, copy, 0, 0}, {3, copy, 100, 100}}));
    EXPECT_EQ(installation->GetAt(0)->GetStatus(), S_OK);
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(m_content.Exists("target/one.galleryitem"));
    EXPECT_EQ(SavedTarget(), (Lines{"i-two:two.galleryitem:Item two"}));
    // Reopen reads the catalogue and target again, so the installed flags reflect the uninstall.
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
    // Two rows: the uninstall's start, then a kind 7 row for the failure in place of the 100 row.
    ASSERT_EQ(m_progress.m_rows.size(), 2u);
    EXPECT_EQ(m_progress.m_rows[1].kind, 7);
}

TEST_F(GalleryContentInstall, RemovalsDeleteTheirInstalledCopiesAndTheTargetIsRebuilt)
{
    InstallTwoPacks();
    // A file that the target's manifest does not list, to show that the rebuild deletes it.
    ASSERT_TRUE(m_content.Write("target/stray.galleryitem", "stray"));
    SaveCatalogue({{"first", "1", {{"one.gallery", "pack-one", "1"}}, {}},
                   {"second", "1", {{"two.gallery", "pack-two", "1"}}, {}}},
                  {"pack-one", "never-installed"});
    CInstallation installation;
    // Forced: the source's catalogue replaces the local copy.
    ASSERT_EQ(Open(installation, true), S_OK);
    EXPECT_EQ(m_content.Read("target/Uninstall/gallery_categories.xml"),
              m_content.Read("source/gallery_categories.xml"));
    const CAtlArray<CAtlString>& removals = installation->GetRemovals();
    ASSERT_EQ(removals.GetCount(), 2u);
    // Read before the run, which deletes this copy.
    const std::string removed = CopyOf(installation, 0);
    ASSERT_FALSE(removed.empty());
    m_progress.Clear();
    EXPECT_EQ(installation->Run(), S_FALSE) << "no item had anything to do";
    // No action was set, so the removal of an installed pack is what marks the repair here.
    EXPECT_TRUE(installation->GetRepairNeeded());
    EXPECT_FALSE(std::filesystem::exists(removed));
    // Rebuilt from the remaining copy: the removed pack's items and files
    // and stray files are gone.
    EXPECT_EQ(SavedTarget(), (Lines{"i-two:two.galleryitem:Item two"}));
    EXPECT_FALSE(m_content.Exists("target/one.galleryitem"));
    EXPECT_FALSE(m_content.Exists("target/stray.galleryitem"));
    EXPECT_TRUE(m_content.Exists("target/two.galleryitem"));

    // A removal of nothing installed needs no repair.
    ASSERT_TRUE(m_content.Write("target/stray.galleryitem", "stray"));
    // The local catalogue still lists both removals, but pack-one is gone now. Neither removal
    // matches an installed pack, so no repair runs and the stray file survives.
    ASSERT_EQ(installation->Reopen(), S_OK);
    EXPECT_EQ(installation->Run(), S_FALSE);
    EXPECT_FALSE(installation->GetRepairNeeded());
    EXPECT_TRUE(m_content.Exists("target/stray.galleryitem"));
}

TEST_F(GalleryContentInstall, TheLocalCatalogueIsReadAgainAndOpenedOnce)
{
    SaveTwoPacks();
    CInstallation installation;
    // Before any Open, both calls fail with E_FAIL.
    EXPECT_EQ(installation->Reopen(), E_FAIL) << "nothing opened";
    EXPECT_EQ(installation->Run(), E_FAIL) << "nothing opened";
    ASSERT_EQ(Open(installation), S_OK);
    // Open on an installation that already has a target fails with E_FAIL.
    EXPECT_EQ(Open(installation), E_FAIL) << "a target is open already";
    ASSERT_EQ(installation->GetCount(), 2u);

    // The local copy changes: Reopen reads it, with the packs installed now.
    ASSERT_TRUE(m_content.Write("target/Uninstall/gallery_categories.xml",
                                CContentFolder::Catalogue({{"third", "1", {{"one.gallery", "pack-one", "1"}}, {}}})));
    m_progress.Clear();
    // The cancel set here does not carry over: Reopen clears it and emits the same kind 4 pair as
    // Open.
    installation->Cancel();
    ASSERT_EQ(installation->Reopen(), S_OK);
    EXPECT_FALSE(installation->IsCancelled());
    EXPECT_EQ(m_progress.m_rows, (ProgressTable{{4, "gallery_categories.xml", 0, 0},
                                                {4, "gallery_categories.xml", 100, 100}}));
    ASSERT_EQ(installation->GetCount(), 1u);
    EXPECT_EQ(U8Of(installation->GetAt(0)->GetIdentifier()), "third");

    // A new installation takes the local copy unless told to fetch again.
    {
        CInstallation second;
        // Without force, the local copy, which now lists only "third", wins over the source's two
        // items.
        ASSERT_EQ(Open(second), S_OK);
        EXPECT_EQ(second->GetCount(), 1u);
    }
    {
        CInstallation third;
        // Forced, so the source's catalogue is read and, as in the removals test, replaces the
        // local copy, which gives two items.
        ASSERT_EQ(Open(third, true), S_OK);
        EXPECT_EQ(third->GetCount(), 2u);
    }

    // Catalogues that do not read: no item is listed.
    const struct
    {
        const char* name;
        const char* text;
        HRESULT result;
    } cases[] = {
        {"no categories", "<gallery><other/></gallery>", E_FAIL},
        {"not XML", "<gallery><categories>", E_INVALIDARG},
        {"an item without files", "<g><categories><c id=\"a\" version=\"1\"><title><t language=\"en\">A</t></title></c>"
                                  "</categories></g>",
         E_FAIL},
    };
    // Each case overwrites the local copy and reads it again. Whatever the error code, the item
    // list ends empty rather than keeping the last good catalogue.
    for (const auto& c : cases) {
        ASSERT_TRUE(m_content.Write("target/Uninstall/gallery_categories.xml", c.text));
        EXPECT_EQ(installation->Reopen(), c.result) << c.name;
        EXPECT_EQ(installation->GetCount(), 0u) << c.name;
    }
    // Neither a local copy nor one in the source.
    std::filesystem::remove(m_content.U8("target/Uninstall/gallery_categories.xml"));
    std::filesystem::remove(m_content.U8("source/gallery_categories.xml"));
    CInstallation fourth;
    EXPECT_TRUE(FAILED(Open(fourth)));
    EXPECT_EQ(fourth->GetCount(), 0u);
}

TEST_F(GalleryContentInstall, AReinstallationMarksARepairAndTheTargetIsRepaired)
{
    InstallTwoPacks();
    ASSERT_TRUE(m_content.Write("target/stray.galleryitem", "stray"));
    CInstallation installation;
    ASSERT_EQ(Open(installation), S_OK);
    // InstallTwoPacks put pack-one in at the version the catalogue lists, so no update is offered.
    ASSERT_TRUE(installation->GetAt(0)->GetIsInstalled());
    EXPECT_FALSE(installation->GetAt(0)->GetIsUpdateAvailable());
    SetActions(installation, {eGalleryInstallationActionInstall, eGalleryInstallationActionNone});
    EXPECT_EQ(installation->Run(), S_OK);
    // The pack was installed before: 4.
    EXPECT_EQ(installation->GetAt(0)->GetStatus(), 4);
    // Installing an installed pack again sets the repair, which rebuilds the target from the
    // installed copies.
    EXPECT_TRUE(installation->GetRepairNeeded());
    EXPECT_FALSE(m_content.Exists("target/stray.galleryitem")) << "the repair deletes stray files";
    EXPECT_EQ(SavedTarget(), (Lines{"i-one:one.galleryitem:Item one", "i-two:two.galleryitem:Item two"}));

    // An update installs only what has one.
    m_content.SaveSimplePack("source/one.gallery", "one", u"Item one, new", u"2");
    // One item now lists both files, with only pack-one's version raised.
    SaveCatalogue({{"first", "2", {{"one.gallery", "pack-one", "2"}, {"two.gallery", "pack-two", "1"}}, {}}});
    CInstallation update;
    // Forced, so the new catalogue replaces the local copy.
    ASSERT_EQ(Open(update, true), S_OK);
    ASSERT_TRUE(update->GetAt(0)->GetIsUpdateAvailable());
    m_progress.Clear();
    SetActions(update, {eGalleryInstallationActionUpdate});
    EXPECT_EQ(update->Run(), S_OK);
    // Every row names one.gallery; two.gallery, already installed at the listed version, is left
    // alone.
    for (const ProgressRow& row : m_progress.m_rows)
        EXPECT_EQ(row.text, "one.gallery") << row;
    EXPECT_EQ(SavedTarget(), (Lines{"i-one:one.galleryitem:Item one, new", "i-two:two.galleryitem:Item two"}));
}

TEST_F(GalleryContentInstall, ACancelInMidRunSavesTheTargetAndAbortsWhatIsLeft)
{
    m_content.SaveSimplePack("source/one.gallery", "one");
    m_content.SaveSimplePack("source/two.gallery", "two");
    m_content.SaveSimplePack("source/three.gallery", "three");
    SaveCatalogue({{"first", "1", {{"one.gallery", "pack-one", "1"}}, {}},
                   {"second", "1", {{"two.gallery", "pack-two", "1"}}, {}},
                   {"third", "1", {{"three.gallery", "pack-three", "1"}}, {}},
                   {"idle", "1", {{"one.gallery", "pack-one", "1"}}, {}}});
    CInstallation installation;
    ASSERT_EQ(Open(installation), S_OK);
    SetActions(installation, {eGalleryInstallationActionInstall, eGalleryInstallationActionInstall,
                              eGalleryInstallationActionInstall, eGalleryInstallationActionNone});
    m_progress.Clear();
    // The raw pointer lets the observer call Cancel on the running installation from inside Run;
    // the scoped object outlives the call.
    CGalleryInstallation* running = installation.Get();
    // Fires on the first kind 1 row of two.gallery, as the second item's file starts.
    m_progress.m_trigger = [running](const ProgressRow& row) {
        if (row.kind == 1 && row.text == "two.gallery" && row.value == 0)
            running->Cancel();
    };
    EXPECT_EQ(installation->Run(), E_ABORT);
    // Three items share the run, so each step is 100/3: the percent is 33 after one.gallery and 66
    // after two.gallery, truncated. Two.gallery still gets its kind 1 pair, then a kind 7 row that
    // counts its step as done, and three.gallery gets no row at all.
    EXPECT_EQ(m_progress.m_rows, (ProgressTable{{1, "one.gallery", 0, 0},
                                                {1, "one.gallery", 100, 0},
                                                {2, "one.gallery", 0, 0},
                                                {2, "one.gallery", 100, 33},
                                                {1, "two.gallery", 0, 33},
                                                {1, "two.gallery", 100, 33},
                                                {7, "two.gallery", 100, 66}}));
    // The cancelled item and the one after it both end E_ABORT and finished. "idle" keeps S_FALSE
    // and, unlike no-action items in a run that completes, is left unfinished.
    const long statuses[] = {S_OK, E_ABORT, E_ABORT, S_FALSE};
    const bool finished[] = {true, true, true, false};
    for (UINT i = 0; i < 4; ++i) {
        EXPECT_EQ(installation->GetAt(i)->GetStatus(), statuses[i]) << i;
        EXPECT_EQ(installation->GetAt(i)->GetFinished(), finished[i]) << i;
    }
    // What was installed before the cancel is saved.
    EXPECT_EQ(SavedTarget(), (Lines{"i-one:one.galleryitem:Item one"}));
    EXPECT_FALSE(installation->GetManifest()->GetUpdated());
}

TEST_F(GalleryContentInstall, LanguagePacksAreOfferedInOrderAndTheFirstThatAppliesIsSaved)
{
    // The list is static and shared, so it is emptied here to keep languages added by other tests
    // out of this run.
    CGalleryInstallationItem::GetBoardLanguageList().RemoveAll();
    m_content.SaveSimplePack("source/one.gallery", "one");
    m_content.SaveSimplePack("source/two.gallery", "two");
    // The first item's pack translates only pack-two; the second's both;
    // the third item takes no language packs.
    ASSERT_TRUE(m_content.Write("source/a-fr.xml",
                                "<i18n language=\"fr\"><manifest id=\"pack-two\" languagestringversion=\"5\">"
                                "<item id=\"i-two\"><title>Deux (premier)</title></item></manifest></i18n>"));
    // Written outside the source and then zipped into it, so the folder "b" does not count among
    // the source's names.
    ASSERT_TRUE(m_content.Write("b/i18n.xml",
                                "<i18n language=\"fr\"><manifest id=\"pack-one\" languagestringversion=\"6\">"
                                "<item id=\"i-one\"><title>Un</title><keyword>un</keyword></item></manifest>"
                                "<manifest id=\"pack-two\" languagestringversion=\"6\">"
                                "<item id=\"i-two\"><title>Deux (second)</title></item></manifest></i18n>"));
    ASSERT_EQ(CZipHelper::ZipFolderToFile(m_content.Folder("b"), m_content.FilePath("source/b-fr.zip")), S_OK);
    // This would give pack-one the title "Pas moi", but it belongs to the third item, which
    // installs without languages.
    ASSERT_TRUE(m_content.Write("source/c-fr.xml",
                                "<i18n language=\"fr\"><manifest id=\"pack-one\" languagestringversion=\"7\">"
                                "<item id=\"i-one\"><title>Pas moi</title></item></manifest></i18n>"));
    // Cut-off XML; the run is still expected to end with S_OK.
    ASSERT_TRUE(m_content.Write("source/broken-de.xml", "<i18n language=\"de\"><manifest"));
    SaveCatalogue({{"first", "1", {{"one.gallery", "pack-one", "1"}}, {{"fr", "a-fr.xml"}, {"de", "broken-de.xml"}}},
                   {"second", "1", {{"two.gallery", "pack-two", "1"}}, {{"fr", "b-fr.zip"}}},
                   {"third", "1", {{"one.gallery", "pack-one", "1"}}, {{"fr", "c-fr.xml"}}}});
    CInstallation installation;
    ASSERT_EQ(Open(installation), S_OK);
    SetActions(installation, {eGalleryInstallationActionInstall, eGalleryInstallationActionInstall,
                              eGalleryInstallationActionInstallWithoutLanguages});
    EXPECT_EQ(installation->Run(), S_OK);
    EXPECT_TRUE(installation->GetRepairNeeded());
    // i-one gets "Un" from the second item's b-fr.zip. i-two gets "Deux (premier)" from the first
    // item's a-fr.xml, which comes first in catalogue order, so b-fr.zip's title for i-two is not
    // used.
    EXPECT_EQ(SavedTarget(), (Lines{"i-one:one.galleryitem:Item one/Un", "i-two:two.galleryitem:Item two/Deux (premier)"}));
    // The copies were saved with the packs' string versions, and still read
    // as installed packs.
    CGalleryInstalledManifestMap installed;
    ASSERT_EQ(installation->GetManifest()->GetInstalledManifests(installed), S_OK);
    ASSERT_NE(installed[u"pack-one"], nullptr);
    ASSERT_NE(installed[u"pack-two"], nullptr);
    // The string versions follow the packs applied: 6 from b-fr.zip for pack-one and 5 from
    // a-fr.xml for pack-two.
    EXPECT_EQ(installed[u"pack-one"]->GetStringVersions().at(u"fr"), u"6");
    EXPECT_EQ(installed[u"pack-two"]->GetStringVersions().at(u"fr"), u"5");
    // Nothing was left in the source or downloaded.
    EXPECT_EQ(CContentFolder::Names(m_content.U8("source")).size(), 7u);
    EXPECT_EQ(CContentFolder::Names(U8Of(installation->GetTempDir().GetDirectoryPathString())), Lines{});
}

TEST_F(GalleryContentInstall, HostilePacksFailAloneAndTouchNothingOutside)
{
    // A pack whose item leaves its folder.
    m_content.SavePack("source/escape.gallery", u"pack-escape", u"1",
                       {{u"i-escape", u"Escape", u"../../escaped.galleryitem", ""}});
    // A pack with a member that climbs out of the folder it is unpacked in
    // (whole without that member).
    m_content.SaveCollection("climb", u"pack-climb", u"1", {{u"i-climb", u"Climb", u"c.galleryitem", "c"}});
    // Copied to the scratch root so the script can read it by a plain path; the "climb" folder
    // itself stays.
    std::filesystem::copy_file(m_content.U8("climb/imsmanifest.xml"), m_content.U8("manifest.xml"));
    // The script takes two paths in one argument, split at the newline: the archive to write and
    // the manifest to read. The archive holds the manifest, the item file and a member named
    // "../climbed.galleryitem".
    const auto climbed = RunPython("import sys, zipfile\n"
                                   "out, manifest = open(sys.argv[1]).read().split('\\n', 1)\n"
                                   "with zipfile.ZipFile(out, 'w') as z:\n"
                                   "    z.writestr('imsmanifest.xml', open(manifest).read())\n"
                                   "    z.writestr('c.galleryitem', 'c')\n"
                                   "    z.writestr('../climbed.galleryitem', 'climbed')\n",
                                   m_content.U8("source/climb.gallery") + "\n" + m_content.U8("manifest.xml"));
    // The test cannot build this pack without Python, so it stops with kPythonMissing as its
    // message.
    ASSERT_TRUE(climbed.has_value()) << kPythonMissing;
    // A pack whose item file inflates past the archive limit, and a
    // language pack that does.
    m_content.SavePack("source/huge.gallery", u"pack-huge", u"1",
                       {{u"i-huge", u"Huge", u"huge.galleryitem", std::string(4 << 20, 'h')}});
    // 4 << 20 spaces inside a title make this language pack, like the huge pack's 4 << 20-byte
    // item, inflate past the limit set below.
    ASSERT_TRUE(m_content.Write("big/i18n.xml", "<i18n language=\"fr\"><manifest id=\"pack-fine\" "
                                                "languagestringversion=\"1\"><item id=\"i-fine\"><title>Grand" +
                                                    std::string(4 << 20, ' ') + "</title></item></manifest></i18n>"));
    ASSERT_EQ(CZipHelper::ZipFolderToFile(m_content.Folder("big"), m_content.FilePath("source/big-fr.zip")), S_OK);
    m_content.SaveSimplePack("source/fine.gallery", "fine");
    SaveCatalogue({{"escape", "1", {{"escape.gallery", "pack-escape", "1"}}, {}},
                   {"climb", "1", {{"climb.gallery", "pack-climb", "1"}}, {}},
                   {"huge", "1", {{"huge.gallery", "pack-huge", "1"}}, {}},
                   {"fine", "1", {{"fine.gallery", "pack-fine", "1"}}, {{"fr", "big-fr.zip"}}}});

    // Puts the global limit back to its default when the test ends, even after a failed ASSERT.
    const ProcessStateGuard limit([] { nMaxDecompressedFileSize_G = kMaxDecompressedFileSize; });
    // 1 << 20 is 1 MiB. Each 4 MiB file, 4 << 20 bytes, is over it, while the fine pack's few-byte
    // item is not.
    nMaxDecompressedFileSize_G = 1 << 20;
    // A snapshot of the process temp folder's names, compared after the run to find anything new.
    const Lines temporary = CContentFolder::Names(U8Of(COrvelDirectoryPath::GetTempDirectoryPath().GetDirectoryPathString()));
    CInstallation installation;
    ASSERT_EQ(Open(installation), S_OK);
    SetActions(installation, {eGalleryInstallationActionInstall, eGalleryInstallationActionInstall,
                              eGalleryInstallationActionInstall, eGalleryInstallationActionInstall});
    // S_FALSE because three of the four items fail and one succeeds.
    EXPECT_EQ(installation->Run(), S_FALSE);
    for (UINT i = 0; i < 3; ++i)
        EXPECT_EQ(installation->GetAt(i)->GetStatus(), E_FAIL) << U8Of(installation->GetAt(i)->GetIdentifier());
    EXPECT_EQ(installation->GetAt(3)->GetStatus(), S_OK);
    // Only the fine pack is in, untranslated.
    EXPECT_EQ(SavedTarget(), (Lines{"i-fine:fine.galleryitem:Item fine"}));
    // Exactly three names, so nothing from the hostile packs is left in the target.
    EXPECT_EQ(CContentFolder::Names(m_content.U8("target")),
              (Lines{"Uninstall", "fine.galleryitem", "imsmanifest.xml"}));
    EXPECT_FALSE(m_content.Exists("escaped.galleryitem"));
    // The escape item's href climbs two levels from target, which lands beside the scratch folder,
    // so both that place and the scratch root are checked.
    EXPECT_FALSE(std::filesystem::exists(m_content.U8("../escaped.galleryitem")));
    // Nothing new beside the private folders (no member climbed out).
    const Lines after = CContentFolder::Names(U8Of(COrvelDirectoryPath::GetTempDirectoryPath().GetDirectoryPathString()));
    // A new name passes only if it begins with "gallery", which is the prefix of the
    // installation's own download folders.
    for (const std::string& name : after)
        EXPECT_TRUE(std::find(temporary.begin(), temporary.end(), name) != temporary.end() ||
                    name.rfind("gallery", 0) == 0)
            << name;
    EXPECT_TRUE(std::find(after.begin(), after.end(), "climbed.galleryitem") == after.end());
}

// Sizes for display, base addresses and the default source.
TEST(GalleryContentSources, SizeStringsChangeUnitAtEachStep)
{
    // Each case pairs a byte count with its expected text. Below 1024 the count is shown in bytes.
    // Above that, one decimal is shown while the value is under 10 in its unit, and a whole number
    // from 10 on.
    const struct
    {
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {10239, "10.0 KB"},
        {10240, "10 KB"},
        {1048575, "1023 KB"},
        {1048576, "1.0 MB"},
        {10485759, "10.0 MB"},
        {10485760, "10 MB"},
        {1073741823, "1023 MB"},
        {1073741824, "1.0 GB"},
        {uint64_t(5) * 1073741824 + 536870912, "5.5 GB"},
    };
    // 10239 bytes is 9.999 KB, shown as "10.0 KB", while 10240 is exactly 10 and shown as "10 KB".
    // 1048575 bytes is 1023.999 KB, shown as "1023 KB": the whole numbers are cut, not rounded,
    // until the next unit starts at 1048576.
    for (const auto& c : cases)
        EXPECT_EQ(U8Of(CGalleryInstallation::GetSizeString(c.bytes)), c.text) << c.bytes;
    // Whatever the C library's locale says.
    const LocaleGuard comma(LC_NUMERIC, "de_DE.UTF-8");
    // The German locale uses a comma as its decimal separator, yet the text keeps a point.
    EXPECT_EQ(U8Of(CGalleryInstallation::GetSizeString(1536)), "1.5 KB");
}

TEST(GalleryContentSources, ABaseIsAnAddressWhenSchemeCharactersAndColonSlashSlashLead)
{
    // As the cases expect, a scheme of ASCII letters, digits, "+", "." or "-" must begin the text
    // and be followed at once by "://". The scheme may be empty or begin with a digit. A null
    // pointer counts as an address; an empty string does not.
    const struct
    {
        const char16_t* text;
        bool address;
    } cases[] = {
        {nullptr, true},
        {u"", false},
        {u"://packs", true},
        {u"http://example.invalid/packs", true},
        {u"HTTPS://example.invalid", true},
        {u"svn+ssh.v-2://host", true},
        {u"0://", true},
        {u"http:/example.invalid", false},
        {u"http:example.invalid", false},
        {u"http//example.invalid", false},
        {u"/home/user/Gallery Data Files", false},
        {u"Gallery Data Files", false},
        {u"C:\\packs", false},
        {u"ht tp://example.invalid", false},
        {u"h_t://example.invalid", false},
        {u"caf\u00E9://example.invalid", false},
        {u"packs/http://example.invalid", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGalleryInstallation::IsBaseUrl(c.text), c.address) << Narrow(c.text);
}

TEST(GalleryContentSources, TheDefaultBaseIsTheLocalFolderWhenItHoldsACatalogue)
{
    CContentFolder root;
    ASSERT_TRUE(root.IsReady());
    // Points the resource folder into the scratch folder for this test's scope; the local base is
    // expected in "Gallery Data Files" beneath it.
    tagRESOURCE_BUNDLE bundle;
    bundle.resourceFolder = root.U8("share/vantrica");
    const ScopedResourceBundle installed(bundle);
    const std::string local = root.U8("share/vantrica/Gallery Data Files");
    const std::string server = U8(CGalleryInstallation::DefaultContentServer);
    EXPECT_EQ(server.rfind("https://", 0), 0u) << server;
    // Before the catalogue exists, kind 1 gives the local folder and kind 3 the bare folder name.
    // Every other kind, -1 included, gives the server.
    const int kinds[] = {0, 1, 2, 3, 4, -1};
    const char* without[] = {server.c_str(), local.c_str(), server.c_str(), "Gallery Data Files", server.c_str(),
                             server.c_str()};
    const char* with[] = {local.c_str(), local.c_str(), server.c_str(), "Gallery Data Files", local.c_str(),
                          local.c_str()};
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(U8Of(CGalleryInstallation::GetDefaultBase(kinds[i])), without[i]) << kinds[i];
    // Once the local folder holds a catalogue, kinds 0, 4 and -1 switch to it. Kind 2 stays on the
    // server and kind 3 on the bare name.
    ASSERT_TRUE(root.Write("share/vantrica/Gallery Data Files/gallery_categories.xml", "<g><categories/></g>"));
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(U8Of(CGalleryInstallation::GetDefaultBase(kinds[i])), with[i]) << kinds[i];
}

// The installation's life and what it keeps.
TEST(GalleryContentLife, ItsDownloadFolderIsPrivateAndGoesWithIt)
{
    CGalleryInstallation* installation = CreateCheckingRefusals<CGalleryInstallation>();
    ASSERT_NE(installation, nullptr);
    const std::string folder = U8Of(installation->GetTempDir().GetDirectoryPathString());
    const std::string privateFolder = U8Of(COrvelDirectoryPath::GetTempDirectoryPath().GetDirectoryPathString());
    // The download folder is expected under the private temp folder, with a name beginning
    // "gallery", the prefix the hostile-pack test allows.
    EXPECT_EQ(folder.rfind(privateFolder + "/gallery", 0), 0u) << folder;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(installation->GetSequencing(), eGalleryInstallationSequencingFileByFile);
    EXPECT_FALSE(installation->GetIsDownloadOnly());
    EXPECT_EQ(installation->GetManifest(), nullptr);
    EXPECT_EQ(installation->GetCount(), 0u);

    // Downloading only into a folder of the user's, then back.
    CContentFolder mine;
    ASSERT_TRUE(mine.Write("kept.gallery", "mine"));
    // Download-only makes the user's folder the temp folder. ClearDownloadOnly sets the given base
    // and restores the installation's own folder.
    installation->SetDownloadOnly(mine.Folder(""));
    EXPECT_TRUE(installation->GetIsDownloadOnly());
    EXPECT_EQ(U8Of(installation->GetTempDir().GetDirectoryPathString()), mine.U8());
    installation->ClearDownloadOnly(u"https://example.invalid/packs");
    EXPECT_FALSE(installation->GetIsDownloadOnly());
    EXPECT_EQ(U8Of(installation->GetBase()), "https://example.invalid/packs");
    EXPECT_EQ(U8Of(installation->GetTempDir().GetDirectoryPathString()), folder);
    // Set again so that deletion happens while the user's folder is in use. This shows the own
    // folder is removed while the user's stays whole.
    installation->SetDownloadOnly(mine.Folder(""));

    // Nothing is ever scheduled for a restart.
    EXPECT_EQ(installation->RemoveOnReboot(CAtlString(u"x")), E_NOTIMPL);
    EXPECT_EQ(installation->RemoveOnReboot(COrvelFilePath(CAtlString(u"/tmp/x"))), E_NOTIMPL);
    EXPECT_EQ(installation->RemoveOnReboot(COrvelDirectoryPath(CAtlString(u"/tmp"))), E_NOTIMPL);
    EXPECT_EQ(installation->UndoRemoveOnReboot(CAtlString(u"x")), E_NOTIMPL);
    EXPECT_EQ(installation->UndoRemoveOnReboot(COrvelFilePath(CAtlString(u"/tmp/x"))), E_NOTIMPL);
    EXPECT_EQ(installation->UndoRemoveOnReboot(COrvelDirectoryPath(CAtlString(u"/tmp"))), E_NOTIMPL);

    // Deletes the installation and sets the pointer to nullptr.
    CGalleryInstallation::DeleteInstance(&installation);
    EXPECT_EQ(installation, nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(mine.Read("kept.gallery"), "mine") << "the user's folder stays whole";
    // A second call on the nulled pointer is expected to return quietly.
    CGalleryInstallation::DeleteInstance(&installation);
}

TEST(GalleryContentLife, TheRelayPassesProgressOnAndKeepsTheProxyObserver)
{
    class CProxy : public IProxyObserver
    {
    };
    CProxy proxy;
    CProgressRows rows;
    CInstallation installation;
    // Sent before any observer is set, so it reaches no one; the table below holds only the later
    // message.
    installation->NotifyObserver(eGalleryInstallationProgressInstalling, nullptr, u"lost", 0, 0);
    installation->SetObserver(&rows);
    installation->SetProxyObserver(&proxy);
    EXPECT_EQ(installation->GetProxyObserver(), &proxy);
    // A relay of its own starts with no proxy observer and keeps the one it is given.
    CGalleryInstallationMetaObserver relay;
    EXPECT_EQ(relay.GetProxyObserver(), nullptr);
    relay.SetProxyObserver(&proxy);
    EXPECT_EQ(relay.GetProxyObserver(), &proxy);
    // The rows only store and compare the item pointer, so any distinct address can serve as one.
    CGalleryInstallationItem* item = reinterpret_cast<CGalleryInstallationItem*>(&proxy);
    installation->NotifyObserver(eGalleryInstallationProgressUninstalling, item, u"/a/b", 100, 42);
    // The kind is kept as its int, and Uninstalling shows as 3, the kind of the uninstall rows
    // above.
    EXPECT_EQ(rows.m_rows, (ProgressTable{{3, "/a/b", 100, 42}}));
    EXPECT_EQ(rows.m_items, std::vector<CGalleryInstallationItem*>{item});
}

} // namespace
