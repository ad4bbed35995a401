// Content installation from a server (the download tests' local web
// server): the catalogue fetched and kept as the local copy, the progress
// of a two-item run file by file and with every download first, a file
// missing on the server, a pack over the download limit, and downloading
// only into a folder of the user's.
#include "GalleryContentInstallSupport.h"
#include "GalleryDownloadServer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace contentinstall;
using gallerydownload::CDownloadServer;
using ServerLines = std::vector<std::string>;

class GalleryContentServer : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_content.IsReady());
        ASSERT_TRUE(m_server.IsRunning()) << "python3 cannot serve";
        // An empty target is saved before every test, so each one starts with no items installed
        // and no local copy of the catalogue.
        m_content.SaveEmptyTarget("target");
    }

    // A pack made in the scratch folder, served under name.
    void ServePack(const std::string& name, const std::string& n, const std::string& itemBytes = "")
    {
        // The pack id comes from n, so "one" gives pack "pack-one" with item "i-one", title "Item
        // one" and file "one.galleryitem". Without itemBytes the file's contents are "item one".
        const std::u16string id = U16Of(n).GetString();
        m_content.SavePack("made/" + name, u"pack-" + id, u"1",
                           {{u"i-" + id, u"Item " + id, id + u".galleryitem", itemBytes.empty() ? "item " + n : itemBytes}});
        // The server sends the file exactly as saved under made/, so a downloaded copy can be
        // compared byte for byte with made/name.
        ASSERT_TRUE(m_server.Serve(name, m_content.Read("made/" + name)));
    }
    void ServeCatalogue(const std::vector<CatalogueEntry>& entries)
    {
        // The installation fetches the catalogue under this name. Serving it again replaces the
        // earlier body, so Serve({}) lets a test tell a fresh fetch from the local copy.
        ASSERT_TRUE(m_server.Serve("gallery_categories.xml", CContentFolder::Catalogue(entries)));
    }
    // Packs "one.gallery" (with the French pack "one-fr.xml") and
    // "two.gallery" in two items.
    void ServeTwoItems(bool withTwo = true)
    {
        ServePack("one.gallery", "one");
        if (withTwo)
            ServePack("two.gallery", "two");
        // The French pack gives item i-one the title "Un", which SavedTarget shows as "Item
        // one/Un" once both are installed.
        ASSERT_TRUE(m_server.Serve("one-fr.xml", "<i18n language=\"fr\"><manifest id=\"pack-one\" "
                                                 "languagestringversion=\"2\"><item id=\"i-one\"><title>Un</title>"
                                                 "</item></manifest></i18n>"));
        // The first entry lists one.gallery together with the French one-fr.xml; the second lists
        // only two.gallery. The catalogue lists two.gallery even when withTwo is false, and then
        // the server cannot supply it.
        ServeCatalogue({{"first", "1", {{"one.gallery", "pack-one", "1"}}, {{"fr", "one-fr.xml"}}},
                        {"second", "1", {{"two.gallery", "pack-two", "1"}}, {}}});
    }
    HRESULT Open(CInstallation& installation, bool force = false)
    {
        // The observer is set before Open, so the rows also hold the catalogue fetch made during
        // Open.
        installation->SetObserver(&m_progress);
        // The source is the server's "files" base, so every request path starts with "/files/".
        // force is passed on unchanged; the first test shows that a forced Open fetches again even
        // when a local copy exists.
        return installation->Open(m_content.Folder("target"), U16Of(m_server.Base("files")), force);
    }
    // Opens on a new empty target with every item to be installed in the
    // sequence, the messages so far forgotten.
    void OpenToInstallAll(CInstallation& installation, eGalleryInstallationSequencing sequencing)
    {
        // The target is saved empty again so that a loop over sequencings finds no items installed
        // by the previous case.
        m_content.SaveEmptyTarget("target");
        ASSERT_EQ(Open(installation), S_OK);
        installation->SetSequencing(sequencing);
        for (UINT i = 0; i < installation->GetCount(); ++i)
            installation->GetAt(i)->SetAction(eGalleryInstallationActionInstall);
        // The rows from Open are cleared, so the rows checked after Run belong to the run alone.
        m_progress.Clear();
    }
    // The files the server was asked for since the catalogue.
    ServerLines PackRequests() const
    {
        ServerLines paths;
        // Each request is a path paired with its authorization. Only the path is kept, and the
        // catalogue fetch is skipped.
        for (const auto& [path, authorization] : m_server.Requests())
            if (path != "/files/gallery_categories.xml")
                paths.push_back(path);
        return paths;
    }
    ServerLines SavedTarget() const
    {
        CManifest target;
        // This reads the manifest the run wrote. DescribeContent gives one line per item, such as
        // "i-one:one.galleryitem:Item one/Un".
        EXPECT_EQ(target->Open(m_content.U16("target/imsmanifest.xml").c_str(), nullptr, false), S_OK);
        return DescribeContent(*target.Get());
    }
    static ServerLines TempNames(CInstallation& installation)
    {
        // An empty list shows that the installation deleted every download it kept in its
        // temporary folder.
        return CContentFolder::Names(U8Of(installation->GetTempDir().GetDirectoryPathString()));
    }

    CContentFolder m_content;
    CDownloadServer m_server;
    CProgressRows m_progress;
};

TEST_F(GalleryContentServer, TheCatalogueIsFetchedIntoThePrivateFolderAndKeptAsTheLocalCopy)
{
    ServeTwoItems();
    {
        CInstallation installation;
        ASSERT_EQ(Open(installation), S_OK);
        // The catalogue fetch gives two pairs of rows. The kind 1 pair runs from 0 to 100 with the
        // last field at 0. The kind 4 pair then takes the last field to 100.
        EXPECT_EQ(m_progress.WithoutTransfers(), (ProgressTable{{1, "gallery_categories.xml", 0, 0},
                                                                {1, "gallery_categories.xml", 100, 0},
                                                                {4, "gallery_categories.xml", 0, 0},
                                                                {4, "gallery_categories.xml", 100, 100}}));
        EXPECT_EQ(installation->GetCount(), 2u);
        EXPECT_EQ(TempNames(installation), ServerLines{}) << "the downloaded copy is deleted";
        // The fetched catalogue is stored under the target's Uninstall folder with the same
        // contents the server sent.
        EXPECT_EQ(m_content.Read("target/Uninstall/gallery_categories.xml"),
                  CContentFolder::Catalogue({{"first", "1", {{"one.gallery", "pack-one", "1"}}, {{"fr", "one-fr.xml"}}},
                                             {"second", "1", {{"two.gallery", "pack-two", "1"}}, {}}}));
    }
    // The next one reads the local copy; a forced one fetches again, and
    // keeps the copy when the server fails.
    ServeCatalogue({});
    {
        CInstallation installation;
        // An empty catalogue is now served. A count of 2 and a single request therefore show that
        // this Open read the stored copy and did not fetch.
        ASSERT_EQ(Open(installation), S_OK);
        EXPECT_EQ(installation->GetCount(), 2u);
        EXPECT_EQ(m_server.Requests().size(), 1u);
    }
    {
        CInstallation installation;
        // The forced Open makes a second request and reads the empty catalogue, so it finds no
        // items.
        ASSERT_EQ(Open(installation, true), S_OK);
        EXPECT_EQ(installation->GetCount(), 0u);
        EXPECT_EQ(m_server.Requests().size(), 2u);
    }
    // Saving the target empty again removes the stored catalogue, so nothing can stand in for the
    // failed fetch.
    m_content.SaveEmptyTarget("target");
    {
        CInstallation installation;
        installation->SetObserver(&m_progress);
        // No server there, and no local copy: the fetch's failure.
        EXPECT_EQ(installation->Open(m_content.Folder("target"), u"http://127.0.0.1:1/packs", false), E_FAIL);
        EXPECT_EQ(installation->GetCount(), 0u);
    }
}

TEST_F(GalleryContentServer, ATwoItemRunReportsEachDownloadAndInstallInEitherSequence)
{
    // The last field of a row is the run's overall percentage, with two items giving four steps of
    // 25. File by file, it is 25 when one.gallery's install starts and 50 when two.gallery's
    // transfer starts. Download first, the three downloads start at 0, 25 and 50, and it stays at
    // 100 for the rows after that.
    const struct
    {
        eGalleryInstallationSequencing sequencing;
        ProgressTable rows;
        ServerLines requests;
    } cases[] = {
        {eGalleryInstallationSequencingFileByFile,
         {{1, "one.gallery", 0, 0},
          {1, "one.gallery", 100, 0},
          {2, "one.gallery", 0, 25},
          {2, "one.gallery", 100, 50},
          {1, "two.gallery", 0, 50},
          {1, "two.gallery", 100, 50},
          {2, "two.gallery", 0, 75},
          {2, "two.gallery", 100, 100}},
         {"/files/one.gallery", "/files/two.gallery", "/files/one-fr.xml"}},
        // Every file and language pack first, each a step of its own (the
        // percentage stops at 100).
        {eGalleryInstallationSequencingDownloadFirst,
         {{1, "one.gallery", 0, 0},
          {1, "one.gallery", 100, 0},
          {1, "one-fr.xml", 0, 25},
          {1, "one-fr.xml", 100, 25},
          {1, "two.gallery", 0, 50},
          {1, "two.gallery", 100, 50},
          {1, "one.gallery", 0, 75},
          {1, "one.gallery", 100, 75},
          {2, "one.gallery", 0, 75},
          {2, "one.gallery", 100, 100},
          {1, "two.gallery", 0, 100},
          {1, "two.gallery", 100, 100},
          {2, "two.gallery", 0, 100},
          {2, "two.gallery", 100, 100}},
         {"/files/one.gallery", "/files/one-fr.xml", "/files/two.gallery"}},
    };
    // The server is set up once. Each case gets a fresh target and a fresh Open, which fetches the
    // catalogue again.
    ServeTwoItems();
    for (const auto& c : cases) {
        CInstallation installation;
        OpenToInstallAll(installation, c.sequencing);
        // Counting the requests before Run leaves only the run's own requests for the comparison.
        // File by file asks for one-fr.xml last, while download first asks for it right after
        // one.gallery.
        const size_t asked = m_server.Requests().size();
        EXPECT_EQ(installation->Run(), S_OK) << c.sequencing;
        EXPECT_EQ(m_progress.WithoutTransfers(), c.rows) << c.sequencing;
        const auto requests = m_server.Requests();
        ServerLines paths;
        for (size_t i = asked; i < requests.size(); ++i)
            paths.push_back(requests[i].first);
        EXPECT_EQ(paths, c.requests) << c.sequencing;
        // Both sequencings end with the same target, including the French title from one-fr.xml.
        EXPECT_EQ(SavedTarget(), (ServerLines{"i-one:one.galleryitem:Item one/Un", "i-two:two.galleryitem:Item two"}))
            << c.sequencing;
        EXPECT_EQ(TempNames(installation), ServerLines{}) << "every download is deleted after use";
    }
}

TEST_F(GalleryContentServer, AFileMissingOnTheServerFailsItsInstall)
{
    const struct
    {
        eGalleryInstallationSequencing sequencing;
        ProgressTable rows; // of "two.gallery"
    } cases[] = {
        {eGalleryInstallationSequencingFileByFile,
         {{1, "two.gallery", 0, 50}, {1, "two.gallery", 100, 50}, {7, "two.gallery", 100, 100}}},
        {eGalleryInstallationSequencingDownloadFirst,
         {{1, "two.gallery", 0, 25},
          {1, "two.gallery", 100, 25},
          {1, "two.gallery", 0, 75},
          {1, "two.gallery", 100, 75},
          {7, "two.gallery", 100, 100}}},
    };
    // two.gallery is listed in the catalogue but never served, so the request for it fails while
    // one.gallery still installs.
    ServePack("one.gallery", "one");
    ServeCatalogue({{"first", "1", {{"one.gallery", "pack-one", "1"}}, {}},
                    {"second", "1", {{"two.gallery", "pack-two", "1"}}, {}}});
    for (const auto& c : cases) {
        CInstallation installation;
        OpenToInstallAll(installation, c.sequencing);
        // S_FALSE means the run finished with at least one item failed. The item statuses then
        // show which one.
        EXPECT_EQ(installation->Run(), S_FALSE) << c.sequencing;
        EXPECT_EQ(installation->GetAt(0)->GetStatus(), S_OK);
        EXPECT_EQ(installation->GetAt(1)->GetStatus(), E_FAIL);
        // Only two.gallery's rows are kept. In both sequencings they end with a kind 7 row at 100.
        ProgressTable two;
        for (const ProgressRow& row : m_progress.WithoutTransfers())
            if (row.text == "two.gallery")
                two.push_back(row);
        EXPECT_EQ(two, c.rows) << c.sequencing;
        EXPECT_EQ(SavedTarget(), ServerLines{"i-one:one.galleryitem:Item one"});
        EXPECT_EQ(TempNames(installation), ServerLines{});
    }
}

TEST_F(GalleryContentServer, APackOverTheDownloadLimitFailsAloneAndLeavesNothing)
{
    // A fixed seed makes the noise the same on every run. Random bytes hardly compress, so the
    // pack stays far above the 50000 limit set below.
    std::mt19937 random(7);
    std::string noise(200000, '\0');
    for (char& c : noise)
        c = char(random());
    ServePack("big.gallery", "big", noise);
    ServePack("small.gallery", "small");
    ServeCatalogue({{"big", "1", {{"big.gallery", "pack-big", "1"}}, {}},
                    {"small", "1", {{"small.gallery", "pack-small", "1"}}, {}}});
    CInstallation installation;
    ASSERT_EQ(Open(installation), S_OK);
    // The limit is set after Open and before Run, and the getter returns it unchanged.
    installation->SetPackDownloadLimit(50000);
    EXPECT_EQ(installation->GetPackDownloadLimit(), 50000u);
    installation->GetAt(0)->SetAction(eGalleryInstallationActionInstall);
    installation->GetAt(1)->SetAction(eGalleryInstallationActionInstall);
    // Only the pack over the limit fails; the small pack still installs in the same run.
    EXPECT_EQ(installation->Run(), S_FALSE);
    EXPECT_EQ(installation->GetAt(0)->GetStatus(), E_FAIL);
    EXPECT_EQ(installation->GetAt(1)->GetStatus(), S_OK);
    EXPECT_EQ(SavedTarget(), ServerLines{"i-small:small.galleryitem:Item small"});
    EXPECT_EQ(TempNames(installation), ServerLines{});
    // No item file from the refused pack reaches the target.
    EXPECT_FALSE(m_content.Exists("target/big.galleryitem"));
}

TEST_F(GalleryContentServer, DownloadingOnlyLeavesThePacksInTheGivenFolderAndTheTargetAlone)
{
    ServeTwoItems();
    CContentFolder mine;
    ASSERT_TRUE(mine.IsReady());
    for (const eGalleryInstallationSequencing sequencing :
         {eGalleryInstallationSequencingFileByFile, eGalleryInstallationSequencingDownloadFirst}) {
        // The folder is emptied for each sequencing, so the names listed afterwards come from this
        // run only.
        std::filesystem::remove_all(mine.U8("packs"));
        std::filesystem::create_directories(mine.U8("packs"));
        CInstallation installation;
        OpenToInstallAll(installation, sequencing);
        installation->SetDownloadOnly(mine.Folder("packs"));
        // The target manifest is read before the run so the run can be shown to leave it byte for
        // byte the same.
        const std::string before = m_content.Read("target/imsmanifest.xml");
        EXPECT_EQ(installation->Run(), S_OK) << sequencing;
        EXPECT_FALSE(installation->GetRepairNeeded());
        EXPECT_EQ(CContentFolder::Names(mine.U8("packs")),
                  (ServerLines{"one-fr.xml", "one.gallery", "two.gallery"}))
            << sequencing;
        EXPECT_EQ(mine.Read("packs/one.gallery"), m_content.Read("made/one.gallery"));
        // Every row is kind 1, the kind the transfers report, so no install step was reported.
        for (const ProgressRow& row : m_progress.m_rows)
            EXPECT_EQ(row.kind, 1) << row;
        EXPECT_EQ(m_content.Read("target/imsmanifest.xml"), before);
        // The Uninstall folder still holds only the catalogue that Open fetched.
        EXPECT_EQ(CContentFolder::Names(m_content.U8("target/Uninstall")), ServerLines{"gallery_categories.xml"});
    }
}

} // namespace
