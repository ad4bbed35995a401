// Files added to a gallery folder: item files and lessons copied under free
// names and described anew, collection files installed into the
// collection that receives their identifier or copied into the target, the
// paths that fail, and hostile collection files.
#include "GalleryOperationsTestSupport.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

// The object's English title as UTF-8, the form the title checks compare against.
std::string TitleOf(const CGalleryObject* object)
{
    return U8Of(CAtlString(object->GetMetadata()->GetTitle()->GetString(u"en")));
}

class GalleryAddFiles : public GalleryOperationsTest
{
protected:
    // Clears m_failed first, so that each call's failures stand alone, then passes every path to
    // AddFilePathsToGallery with the notify flag.
    HRESULT Add(CGalleryActivity* target, std::initializer_list<COrvelFilePath> paths, bool notify = true)
    {
        CAtlArray<COrvelFilePath> list;
        for (const COrvelFilePath& path : paths)
            list.Add(path);
        m_failed.RemoveAll();
        return CGallery::AddFilePathsToGallery(target, list, m_failed, notify);
    }

    // A collection file at name whose one organization "pack-org" holds
    // folder "pack-folder" with two items.
    COrvelFilePath MakePack(const std::string& name, const char16_t* identifier)
    {
        // The collection is built in its own source folder and then saved as a single file at
        // name.
        CGalleryCollectionBuilder pack;
        pack.Place(Path("pack-source-" + name));
        EXPECT_EQ(pack.Manifest()->GetMetadata()->SetIdentifier(identifier), S_OK);
        CGalleryOrganization* organization = pack.Organization(u"pack-org", u"Pack");
        CGalleryActivity* folder = pack.Folder(organization, nullptr, u"pack-folder", u"Pack folder");
        pack.Item(folder, u"pack-one", u"One", u"one.galleryitem");
        pack.Item(folder, u"pack-two", u"Two", u"two.galleryitem");
        // The item files are written with content, so a later copy can be checked by what it
        // holds.
        EXPECT_TRUE(WriteFile("pack-source-" + name + "/one.galleryitem", "one"));
        EXPECT_TRUE(WriteFile("pack-source-" + name + "/two.galleryitem", "two"));
        EXPECT_EQ(pack.Manifest()->SaveAs(U16Of(Path(name)), false), S_OK);
        return FilePath(name);
    }

    // The paths that the last Add reported as failed.
    CAtlArray<COrvelFilePath> m_failed;
};

} // namespace

TEST_F(GalleryAddFiles, ItemsGetFreeNamesIdentifiersTitlesDatesAndVersions)
{
    const COrvelFilePath first = MakeItem("a/Leaf.galleryitem", u"Green leaf");
    // Same file name as first but in another folder, so its copy must get a free name, with (1)
    // added before the extension.
    const COrvelFilePath second = MakeItem("b/Leaf.galleryitem", u"");
    // An upper-case extension is still taken as an item, and the space comes out as %20 in the
    // identifier.
    const COrvelFilePath upper = MakeItem("c/Stone One.GALLERYITEM", u"");
    // Taken before the add, so that each creation date can be bounded on both sides.
    const uint32_t before = CGalleryMetadata::NowDateTime();
    ASSERT_EQ(Add(m_myContent, {first, second, upper}), S_OK);
    EXPECT_TRUE(m_failed.IsEmpty());

    ASSERT_EQ(m_myContent->GetFiles()->GetCount(), 3u);
    // Expected values by index: the folder's files follow the order of the paths given.
    const char* hrefs[] = {"Leaf.galleryitem", "Leaf(1).galleryitem", "Stone One.GALLERYITEM"};
    const char* identifiers[] = {"my-content/file://Leaf.galleryitem", "my-content/file://Leaf(1).galleryitem",
                                 "my-content/file://Stone%20One.GALLERYITEM"};
    // An empty title falls back to the href without its extension: "Leaf(1).galleryitem" gives
    // "Leaf(1)".
    const char* titles[] = {"Green leaf", "Leaf(1)", "Stone One"};
    for (uint32_t i = 0; i < 3; ++i) {
        const CGalleryFile* item = m_myContent->GetFiles()->GetAt(i);
        EXPECT_EQ(U8Of(CAtlString(item->GetHref())), hrefs[i]);
        EXPECT_EQ(item->GetParent(), m_myContent);
        EXPECT_EQ(U8Of(CAtlString(item->GetIdentifier())), identifiers[i]);
        EXPECT_EQ(TitleOf(item), titles[i]);
        EXPECT_GE(item->GetMetadata()->GetCreationDateTime(), before);
        EXPECT_LE(item->GetMetadata()->GetCreationDateTime(), CGalleryMetadata::NowDateTime());
        EXPECT_EQ(U8Of(CAtlString(item->GetMetadata()->GetVersion())), U8Of(CGalleryMetadata::NewVersion(false)));
        EXPECT_TRUE(Exists(std::string("mine/") + hrefs[i])) << hrefs[i];
        // The copy's own metadata says the same.
        const std::string metadata =
            Output("unzip -p " + Quote(Path(std::string("mine/") + hrefs[i])) + " metadata.xml");
        EXPECT_NE(metadata.find(identifiers[i]), std::string::npos) << metadata;
        EXPECT_NE(metadata.find(titles[i]), std::string::npos) << metadata;
    }
    // The sources are untouched; the collection was saved with the items.
    EXPECT_TRUE(Exists("b/Leaf.galleryitem"));
    // The manifest on disk names the renamed copy, which shows the collection was saved.
    EXPECT_NE(Output("cat " + Quote(Path("mine/imsmanifest.xml"))).find("Leaf(1).galleryitem"), std::string::npos);
    const auto entries = m_log.Entries();
    // One notification for the whole call, carrying all three items.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_type, eGalleryNotifyObjectsAdded);
    EXPECT_EQ(entries[0].m_objects.size(), 3u);
}

TEST_F(GalleryAddFiles, ALessonIsAddedAndDescribed)
{
    ASSERT_TRUE(WriteFile("lesson/content.xml", "<lesson/>"));
    // A lesson file is a zip of a folder that holds content.xml.
    ASSERT_EQ(CZipHelper::ZipFolderToFile(COrvelDirectoryPath(U16Of(Path("lesson"))), FilePath("Fractions.vantrica")),
              S_OK);
    ASSERT_EQ(Add(m_myContent, {FilePath("Fractions.vantrica")}), S_OK);
    ASSERT_EQ(m_myContent->GetFiles()->GetCount(), 1u);
    const CGalleryFile* item = m_myContent->GetFiles()->GetAt(0);
    EXPECT_EQ(U8Of(CAtlString(item->GetHref())), "Fractions.vantrica");
    // The title comes from the file name without its extension.
    EXPECT_EQ(TitleOf(item), "Fractions");
    const std::string metadata = Output("unzip -p " + Quote(Path("mine/Fractions.vantrica")) + " metadata.xml");
    EXPECT_NE(metadata.find("my-content/file://Fractions.vantrica"), std::string::npos) << metadata;
    // The copy keeps the lesson's own content beside its new metadata.
    EXPECT_EQ(Output("unzip -p " + Quote(Path("mine/Fractions.vantrica")) + " content.xml"), "<lesson/>");
}

TEST_F(GalleryAddFiles, FailingPathsNullTargetsAndNothing)
{
    ASSERT_TRUE(WriteFile("picture.png", "png"));
    // A folder whose name ends in the item extension, so the extension alone does not make an
    // item.
    ASSERT_TRUE(WriteFile("Folder.galleryitem/inside", "a folder, not an item"));
    // Only failing paths (an unreadable source among them adds no item that
    // names a missing file): no notification.
    EXPECT_EQ(
        Add(m_myContent, {FilePath("picture.png"), FilePath("missing.galleryitem"), FilePath("Folder.galleryitem")}),
        E_FAIL);
    // All three fail: an unsupported extension, a missing source and a directory.
    ASSERT_EQ(m_failed.GetCount(), 3u);
    EXPECT_FALSE(Exists("mine/missing.galleryitem"));
    EXPECT_FALSE(Exists("mine/Folder.galleryitem"));
    // Failed paths are reported in input order, so the png comes first.
    EXPECT_EQ(U8Of(m_failed[0].GetFilePathString()), Path("picture.png"));
    EXPECT_EQ(m_myContent->GetFiles()->GetCount(), 0u);
    EXPECT_TRUE(m_log.Entries().empty());
    // A failing path beside a good one: the good one is added and told.
    EXPECT_EQ(Add(m_myContent, {FilePath("picture.png"), MakeItem("ok.galleryitem", u"Ok")}), E_FAIL);
    EXPECT_EQ(m_failed.GetCount(), 1u);
    EXPECT_EQ(m_myContent->GetFiles()->GetCount(), 1u);
    EXPECT_EQ(m_log.Types(), std::vector<eGalleryNotificationType>{eGalleryNotifyObjectsAdded});
    // Nothing to add.
    EXPECT_EQ(Add(m_myContent, {}), S_FALSE);
    // A null target adds nothing and fails no path; failures the caller
    // brought still count.
    EXPECT_EQ(Add(nullptr, {FilePath("picture.png")}), S_FALSE);
    // Add cleared m_failed, and a null target reports no path, so it stays empty.
    EXPECT_TRUE(m_failed.IsEmpty());
    CAtlArray<COrvelFilePath> paths;
    paths.Add(FilePath("picture.png"));
    CAtlArray<COrvelFilePath> failed;
    failed.Add(FilePath("earlier"));
    // E_FAIL rather than S_FALSE only because the caller's list already held a failure.
    EXPECT_EQ(CGallery::AddFilePathsToGallery(nullptr, paths, failed, true), E_FAIL);
    // The caller's earlier entry is kept, and nothing is added to it.
    EXPECT_EQ(failed.GetCount(), 1u);
}

TEST_F(GalleryAddFiles, ACopyThatFailsAddsNoItem)
{
    // Root ignores missing write permission, so the copy would succeed and the test would show
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const COrvelFilePath item = MakeItem("Leaf.galleryitem", u"Leaf");
    // Taking away write permission on the content folder makes the copy fail.
    ASSERT_EQ(RunQuietly("chmod a-w " + Quote(Path("mine"))), 0);
    const HRESULT hr = Add(m_myContent, {item});
    // Permission is given back before any check, so a failing expectation cannot leave the folder
    // locked for teardown.
    ASSERT_EQ(RunQuietly("chmod u+w " + Quote(Path("mine"))), 0);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(m_failed.GetCount(), 1u);
    EXPECT_EQ(m_myContent->GetFiles()->GetCount(), 0u);
    EXPECT_FALSE(Exists("mine/Leaf.galleryitem"));
    EXPECT_TRUE(m_log.Entries().empty());
}

TEST_F(GalleryAddFiles, ACollectionForMyContentIsCopiedIntoTheTarget)
{
    // The identifier's host matches no team collection, so the pack goes into My Content.
    const COrvelFilePath pack = MakePack("Shapes.gallery", u"http://example.org/packs/shapes");
    CAtlArray<COrvelFilePath> paths;
    // S_FALSE because nothing joins the target's own file list: the pack lands as a subfolder.
    ASSERT_EQ(Add(m_myContent, {pack}), S_FALSE); // nothing of the target's own list
    EXPECT_TRUE(m_failed.IsEmpty());
    ASSERT_EQ(m_myContent->GetActivities()->GetCount(), 1u);
    const CGalleryActivity* copied = m_myContent->GetActivities()->GetAt(0);
    EXPECT_EQ(TitleOf(copied), "Pack folder");
    // The copied folder belongs to the target's organization, not to the pack's.
    EXPECT_EQ(copied->GetOrganization(), m_myOrganization);
    ASSERT_EQ(copied->GetFiles()->GetCount(), 2u);
    // The second item's file holds "two", so the item files were copied under their hrefs.
    EXPECT_EQ(Output("cat " + Quote(Path("mine/" + U8Of(CAtlString(copied->GetFiles()->GetAt(1)->GetHref()))))), "two");
    const auto entries = m_log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_type, eGalleryNotifyObjectsAdded);
    ASSERT_EQ(entries[0].m_objects.size(), 3u); // the folder, then its items
    EXPECT_EQ(entries[0].m_objects[0], copied);

    // Without notification the first copy is what was installed last.
    m_log.Clear();
    // A second add of the same pack gives a second folder; with notify false nothing is logged,
    // and the folder is kept as the last installed object.
    ASSERT_EQ(Add(m_myContent, {pack}, false), S_FALSE);
    ASSERT_EQ(m_myContent->GetActivities()->GetCount(), 2u);
    EXPECT_EQ(CGallery::GetLastInstalledObject(), m_myContent->GetActivities()->GetAt(1));
    EXPECT_TRUE(m_log.Entries().empty());
}

TEST_F(GalleryAddFiles, ACollectionForATeamIsInstalledThere)
{
    // The team's domain is given in mixed case and is matched against the pack's host without
    // regard to case.
    CGalleryCollectionBuilder& team = AddTeamCollection("team", u"Example.ORG");
    team.Organization(u"team-org", u"Team");
    team.Save();
    const COrvelFilePath pack = MakePack("Shapes.gallery", u"http://example.org/packs/shapes");
    // S_OK because the item joins the target's own list, although the pack goes elsewhere.
    ASSERT_EQ(Add(m_myContent, {pack, MakeItem("Leaf.galleryitem", u"Leaf")}), S_OK);
    // Installed into the team's collection, which was saved; My Content got
    // only the item.
    EXPECT_EQ(m_myContent->GetActivities()->GetCount(), 0u);
    ASSERT_NE(team.Manifest()->GetOrganizations()->GetByIdentifier(u"pack-org"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(Path("team/one.galleryitem")));
    EXPECT_NE(Output("cat " + Quote(Path("team/imsmanifest.xml"))).find("pack-folder"), std::string::npos);
    const auto entries = m_log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    // The team manifest's change is told before the item's addition.
    EXPECT_EQ(entries[0].m_type, eGalleryNotifyObjectChanged);
    EXPECT_EQ(entries[0].m_objects, std::vector<CGalleryObject*>{team.Manifest()});
    EXPECT_EQ(entries[1].m_type, eGalleryNotifyObjectsAdded);
    EXPECT_EQ(entries[1].m_objects.size(), 1u);
    // With notification on, nothing is kept as the last installed object.
    EXPECT_EQ(CGallery::GetLastInstalledObject(), nullptr);

    // Without notification: the installed folder is kept for the caller.
    m_log.Clear();
    const COrvelFilePath other = MakePack("Other.gallery", u"http://example.org/packs/other");
    // S_FALSE because the target's own list gains nothing when the only path is a pack.
    ASSERT_EQ(Add(m_myContent, {other}, false), S_FALSE);
    EXPECT_TRUE(m_log.Entries().empty());
    CGalleryObject* installed = CGallery::GetLastInstalledObject();
    ASSERT_NE(installed, nullptr);
    // The kept object is the installed folder, and it belongs to the team's manifest.
    EXPECT_EQ(installed->GetType(), eGalleryObjectActivity);
    EXPECT_EQ(installed->GetManifest(), team.Manifest());
}

TEST_F(GalleryAddFiles, DefaultInstallationManifestByDomain)
{
    CGalleryCollectionBuilder& team = AddTeamCollection("team", u"schools.example");
    // A team collection with no name, which no identifier can match.
    AddTeamCollection("unnamed", nullptr);
    struct Case
    {
        const char16_t* identifier;
        CGalleryManifest* expected;
    };
    // The host is compared without regard to case, and its path is ignored; any other host, a
    // non-URL, an empty or a null identifier falls back to My Content.
    const Case cases[] = {
        {u"http://SCHOOLS.example/pack", team.Manifest()},
        {u"http://schools.example/a/b", team.Manifest()},
        {u"http://other.example/pack", m_mine.Manifest()},
        {u"urn:pack", m_mine.Manifest()},
        {u"", m_mine.Manifest()},
        {nullptr, m_mine.Manifest()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGalleryInstallationTarget::GetDefaultInstallationManifest(c.identifier), c.expected)
            << (c.identifier != nullptr ? U8Of(CAtlString(c.identifier)) : "null");
    // A record whose collection is not loaded leaves the content to My
    // Content.
    CGalleryExtensionInfo record;
    // A record for a team collection that was never loaded: even an identifier matching its name
    // goes to My Content.
    record.m_type = CGalleryExtensionInfo::TeamContentExtensionType;
    record.m_name = u"gone.example";
    record.m_imsManifestXml = U16Of(Path("gone/imsmanifest.xml"));
    ASSERT_EQ(record.SetPreferences(), S_OK);
    EXPECT_EQ(CGalleryInstallationTarget::GetDefaultInstallationManifest(u"http://gone.example/x"), m_mine.Manifest());
}

TEST_F(GalleryAddFiles, HostileCollectionFilesTouchNothingOutside)
{
    // Canaries outside the content folder and under it; both must read unchanged afterwards.
    ASSERT_TRUE(WriteFile("canary", "canary"));
    ASSERT_TRUE(WriteFile("mine/sub/canary", "canary"));
    // A member that climbs out of the unpacked folder.
    const std::string script = "import sys, zipfile\n"
                               "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                               "    z.writestr('imsmanifest.xml', open(sys.argv[2]).read())\n"
                               "    z.writestr('../../../../canary', 'evil')\n"
                               "    z.writestr('../canary', 'evil')\n";
    // The script writes a zip whose member names climb out with ".." segments, next to a valid
    // manifest.
    ASSERT_TRUE(WriteFile("climb.py", script));
    const COrvelFilePath honest = MakePack("honest.gallery", u"urn:honest");
    // The manifest is taken from a normal pack, so that the crafted files differ only in the parts
    // under test.
    ASSERT_EQ(RunQuietly("unzip -o -q " + Quote(Path("honest.gallery")) + " imsmanifest.xml -d " + Quote(Path("x"))),
              0);
    ASSERT_EQ(RunQuietly("python3 " + Quote(Path("climb.py")) + " " + Quote(Path("climb.gallery")) + " " +
                         Quote(Path("x/imsmanifest.xml"))),
              0);
    // A manifest whose hrefs leave the collection's folder.
    std::string manifest = Output("cat " + Quote(Path("x/imsmanifest.xml")));
    // Replaces the two item hrefs, one with a relative climb and one with an absolute path; 7 is
    // the length of href=" plus the closing quote.
    for (const std::string& from : {std::string("one.galleryitem"), std::string("two.galleryitem")}) {
        const size_t at = manifest.find("href=\"" + from + "\"");
        ASSERT_NE(at, std::string::npos) << manifest;
        manifest.replace(at, from.size() + 7,
                         from == "one.galleryitem" ? "href=\"../../canary\"" : "href=\"/etc/hostname\"");
    }
    ASSERT_TRUE(WriteFile("escape/imsmanifest.xml", manifest));
    // zip runs inside the folder, so the archive member is named just imsmanifest.xml.
    ASSERT_EQ(RunQuietly("cd " + Quote(Path("escape")) + " && zip -q ../escape.gallery imsmanifest.xml"), 0);

    for (const char* name : {"climb.gallery", "escape.gallery"}) {
        CAtlArray<COrvelFilePath> paths;
        paths.Add(FilePath(name));
        CAtlArray<COrvelFilePath> failed;
        // The result is not checked: only the state of the file system afterwards counts.
        IgnoreResult(CGallery::AddFilePathsToGallery(m_myContent, paths, failed, true), "only what it touches counts");
        EXPECT_EQ(Output("cat " + Quote(Path("canary"))), "canary") << name;
        EXPECT_EQ(Output("cat " + Quote(Path("mine/sub/canary"))), "canary") << name;
        // Neither the climbing members nor the rewritten hrefs may leave a file in the content
        // folder.
        EXPECT_FALSE(Exists("mine/canary")) << name;
        EXPECT_FALSE(Exists("mine/hostname")) << name;
    }
}

TEST_F(GalleryAddFiles, TheIndexOfEarlierContentBringsItBackIntoMyContent)
{
    // Points the documents folder into the test area, where earlier content is looked for.
    m_environment.Set("XDG_DOCUMENTS_DIR", Path("documents"));
    const std::string earlier = "documents/My Vantrica Content/Folders/";
    ASSERT_TRUE(WriteFile(earlier + "galleryindex.xml", "<content><items></items></content>"));
    ASSERT_TRUE(WriteFile(earlier + "Animals/galleryindex.xml", "<content><items></items></content>"));
    // The index named is not read: the earlier content is always that one
    // folder.
    ASSERT_TRUE(WriteFile("elsewhere/galleryindex.xml", "not an index"));
    // The named file is not read; the earlier folder is imported, and its Animals subfolder
    // becomes a folder of My Content.
    ASSERT_EQ(Add(m_myContent, {FilePath("elsewhere/galleryindex.xml")}), S_OK);
    ASSERT_EQ(m_myContent->GetActivities()->GetCount(), 1u);
    EXPECT_EQ(TitleOf(m_myContent->GetActivities()->GetAt(0)), "Animals");
    EXPECT_NE(Output("cat " + Quote(Path("mine/imsmanifest.xml"))).find("Animals"), std::string::npos);
    auto entries = m_log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    // The notification names My Content itself rather than the new folder.
    EXPECT_EQ(entries[0].m_objects, std::vector<CGalleryObject*>{m_myContent});

    // An index that cannot be read ends the whole call with its failure.
    m_log.Clear();
    // Cut-off XML makes the earlier index unreadable.
    ASSERT_TRUE(WriteFile(earlier + "galleryindex.xml", "<content><items>"));
    // The failure ends the whole call: the item listed after it is not added, and nothing is told.
    EXPECT_TRUE(FAILED(Add(m_myContent, {FilePath("elsewhere/galleryindex.xml"), MakeItem("Leaf.galleryitem", u"")})));
    EXPECT_EQ(m_myContent->GetFiles()->GetCount(), 0u);
    EXPECT_TRUE(m_log.Entries().empty());
}
