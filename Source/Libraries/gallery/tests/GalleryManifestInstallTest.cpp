// Content packs merged into and taken out of a collection, installed and
// uninstalled with their copies in "Uninstall", the collection rebuilt from
// those copies, the installed-pack reader, and packs whose hrefs leave
// their folder.
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryInstalledManifest.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryObserver.h"
#include "gallery/model/GalleryOrganization.h"

#include "GalleryTestSupport.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "PythonRunner.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/FilePathText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Null or empty fields, as IsEmptyString judges them, become "", so a missing format shows as an
// empty field, as in "a:a.galleryitem:A:,".
std::string InstalledU8(const char16_t* text)
{
    return CGallery::IsEmptyString(text) ? std::string() : FilePathText::ToUtf8(text);
}

// A collection's folders and items as "folder[item:href,...]" by identifier.
void DescribeInstalledFolder(const CGalleryActivity& folder, std::string& out)
{
    // A folder prints as " id(title)[". Each item follows as "id:href:title:format,", then each
    // sub-folder recursively, then "]". Order and nesting therefore show up in one string.
    out += " " + InstalledU8(folder.GetIdentifier()) + "(" + InstalledU8(folder.GetTitle()) + ")[";
    CGalleryFileEnumerator files = folder.GetFiles()->GetEnumerator();
    while (files.MoveNext())
        out += InstalledU8(files.GetCurrent()->GetIdentifier()) + ":" + InstalledU8(files.GetCurrent()->GetHref()) + ":" +
               InstalledU8(files.GetCurrent()->GetTitle()) + ":" + InstalledU8(files.GetCurrent()->GetMetadata()->GetFormat()) + ",";
    CGalleryActivityEnumerator folders = folder.GetActivities()->GetEnumerator();
    while (folders.MoveNext())
        DescribeInstalledFolder(*folders.GetCurrent(), out);
    out += "]";
}

// Besides building the string, the walk checks each organization's manifest pointer and each top
// folder's organization pointer. A merge that leaves stale back-pointers therefore fails the test.
std::string DescribeInstalled(const CGalleryManifest& manifest)
{
    std::string out;
    CGalleryOrganizationEnumerator organizations = manifest.GetOrganizations()->GetEnumerator();
    while (organizations.MoveNext()) {
        const CGalleryOrganization* organization = organizations.GetCurrent();
        EXPECT_EQ(organization->GetManifest(), &manifest);
        out += "{" + InstalledU8(organization->GetIdentifier()) + "(" + InstalledU8(organization->GetTitle()) + ")";
        CGalleryActivityEnumerator folders = organization->GetActivities()->GetEnumerator();
        while (folders.MoveNext()) {
            EXPECT_EQ(folders.GetCurrent()->GetOrganization(), organization);
            DescribeInstalledFolder(*folders.GetCurrent(), out);
        }
        out += "}";
    }
    return out;
}

class GalleryInstall : public testing::Test
{
protected:
    // Every helper writes under the scratch folder, so a test cannot run without it.
    void SetUp() override { ASSERT_TRUE(m_scratch.IsReady()); }

    std::string File(const std::string& name) const { return m_scratch.U8(name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }
    std::u16string Path(const std::string& name) const { return m_scratch.U16(name); }

    // The target: organization "org" with folder "f1" (items "a" and "x")
    // and folder "keep" whose item "k" uses the file the pack's "b" brings.
    void SaveTarget()
    {
        CGalleryCollectionBuilder target;
        CGalleryOrganization* organization = target.Organization(u"org", u"Old");
        CGalleryActivity* f1 = target.Folder(organization, nullptr, u"f1", u"Folder one");
        target.Item(f1, u"a", u"A", u"a.galleryitem");
        target.Item(f1, u"x", u"X old", u"x.galleryitem", u"image/gif");
        CGalleryActivity* keep = target.Folder(organization, nullptr, u"keep", u"Keep");
        target.Item(keep, u"k", u"K", u"b.galleryitem");
        ASSERT_EQ(target.Manifest()->GetMetadata()->SetIdentifier(u"target"), S_OK);
        ASSERT_TRUE(m_scratch.Write("target/a.galleryitem", "a"));
        ASSERT_TRUE(m_scratch.Write("target/x.galleryitem", "x old"));
        // The pack's item "b" also uses b.galleryitem, so this file is shared between the target's
        // folder "keep" and what the install brings.
        ASSERT_TRUE(m_scratch.Write("target/b.galleryitem", "b old"));
        ASSERT_EQ(target.Manifest()->SaveAs(Path("target/imsmanifest.xml").c_str(), false), S_OK);
    }

    // The pack: "org" again, retitled, whose "f1" updates "x" and brings
    // "b", with a new sub-folder "f1s" and a new folder "f2"; and a new
    // organization "org2".
    void SavePack(const std::string& folder)
    {
        CGalleryCollectionBuilder pack;
        CGalleryOrganization* organization = pack.Organization(u"org", u"New");
        CGalleryActivity* f1 = pack.Folder(organization, nullptr, u"f1", u"Folder one, new");
        pack.Item(f1, u"x", u"X new", u"x2.galleryitem", u"image/png");
        pack.Item(f1, u"b", u"B", u"b.galleryitem");
        CGalleryActivity* sub = pack.Folder(organization, f1, u"f1s", u"Sub");
        pack.Item(sub, u"s", u"S", u"s.galleryitem");
        CGalleryActivity* f2 = pack.Folder(organization, nullptr, u"f2", u"Folder two");
        pack.Item(f2, u"c", u"C", u"c.galleryitem");
        CGalleryOrganization* other = pack.Organization(u"org2", u"Second");
        CGalleryActivity* g = pack.Folder(other, nullptr, u"g", u"G");
        pack.Item(g, u"d", u"D", u"d.galleryitem");
        ASSERT_EQ(pack.Manifest()->GetMetadata()->SetIdentifier(u"pack-id"), S_OK);
        // The installed-pack record reads this version back after the install.
        ASSERT_EQ(pack.Manifest()->GetMetadata()->SetVersion(u"2010-01-01"), S_OK);
        for (const char* name : {"x2", "b", "s", "c", "d"})
            ASSERT_TRUE(m_scratch.Write(folder + "/" + name + ".galleryitem", std::string("pack ") + name));
        ASSERT_EQ(pack.Manifest()->SaveAs(Path(folder + "/imsmanifest.xml").c_str(), false), S_OK);
    }

    // The target collection opened with the pack "pack" installed into it.
    void OpenTargetWithPackInstalled(CManifest& target)
    {
        SaveTarget();
        SavePack("pack");
        ASSERT_EQ(target->Open(Path("target").c_str(), nullptr, false), S_OK);
        CManifest pack;
        ASSERT_EQ(pack->Open(Path("pack").c_str(), nullptr, false), S_OK);
        // Install takes the pack by address; the first test shows it empties the pack's holder
        // when the merge succeeds.
        ASSERT_EQ(target->Install(pack.Address(), nullptr), S_OK);
    }

    // The copy's name with both hashes computed in Python.
    std::string CopyName(const std::u16string& identifier)
    {
        // The copy's name joins the djb2 hashes of the identifier's UTF-16 units, read forwards
        // and then reversed, in lower-case hex. Each step is h = h * 33 + unit mod 2^32, starting
        // from 5381. For "a" (0x61), 5381 * 33 + 97 = 177670 = 0x2b606 in both directions, giving
        // "imsmanifest2b6062b606.xml".
        const std::string script = std::string(kPythonReadUtf16) +
                                   "def djb2(us):\n"
                                   "    h = 5381\n"
                                   "    for u in us: h = (h * 33 + u) & 0xFFFFFFFF\n"
                                   "    return h\n"
                                   "print('imsmanifest%x%x.xml' % (djb2(units), djb2(units[::-1])), end='')\n";
        const auto output = RunPython(script, Utf16LeBytes(identifier));
        // Without python3 the name becomes a text that no real file has, so the checks that use it
        // fail instead of passing.
        return output.value_or("python3 missing");
    }

    CScratch m_scratch;
};

TEST_F(GalleryInstall, InstallJoinsMovesUpdatesAndKeepsACopy)
{
    SaveTarget();
    SavePack("pack");
    CManifest target;
    ASSERT_EQ(target->Open(Path("target").c_str(), nullptr, false), S_OK);
    CManifest pack;
    ASSERT_EQ(pack->Open(Path("pack").c_str(), nullptr, false), S_OK);
    CGalleryActivity* first = nullptr;
    // The out-parameter gets the first folder of the last organization, "g" of org2.
    ASSERT_EQ(target->Install(pack.Address(), &first), S_OK);
    EXPECT_EQ(pack.Get(), nullptr) << "consumed";
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(InstalledU8(first->GetIdentifier()), "g") << "the first folder of the last organization";
    // An existing organization and folder take the pack's titles. An item of the same identifier
    // takes the pack's href, title and format in place. New items and sub-folders join their
    // folder, new folders and organizations are appended, and items the pack lacks ("a", "keep")
    // stay.
    EXPECT_EQ(DescribeInstalled(*target.Get()),
              "{org(New) f1(Folder one, new)[a:a.galleryitem:A:,x:x2.galleryitem:X new:image/png,"
              "b:b.galleryitem:B:, f1s(Sub)[s:s.galleryitem:S:,]] keep(Keep)[k:b.galleryitem:K:,]"
              " f2(Folder two)[c:c.galleryitem:C:,]}{org2(Second) g(G)[d:d.galleryitem:D:,]}");
    for (const char* name : {"x2", "s", "c", "d"})
        EXPECT_TRUE(Exists(std::string("target/") + name + ".galleryitem")) << name;
    // The copy kept for uninstalling is named from the pack's identifier; GetUninstallFilePath
    // must produce the same name.
    const std::string copy = "target/Uninstall/" + CopyName(u"pack-id");
    EXPECT_TRUE(Exists(copy)) << copy;
    EXPECT_EQ(CGalleryManifest::GetUninstallFilePath(u"pack-id", target->GetContentDirectoryPath()).GetFileName(),
              CAtlString(CopyName(u"pack-id").c_str()));

    // Again: a reinstallation.
    SavePack("pack2");
    CManifest again;
    ASSERT_EQ(again->Open(Path("pack2").c_str(), nullptr, false), S_OK);
    EXPECT_EQ(target->Install(again.Address(), nullptr), HRESULT(4));

    // The match of a nested folder of the pack in the collection.
    CManifest reopened;
    ASSERT_EQ(reopened->Open(Path("pack").c_str(), nullptr, false), S_OK);
    // The path leads to the pack's org, then folder f1, then sub-folder f1s. The match must be the
    // same nesting in the target, with "f1" as its parent.
    const CGalleryActivity* sub = reopened->GetOrganizations()->GetAt(0)->GetActivities()->GetAt(0)->GetActivities()->GetAt(0);
    const CGalleryActivity* match = target->GetMatchingActivity(sub);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(InstalledU8(match->GetIdentifier()), "f1s");
    EXPECT_EQ(InstalledU8(match->GetParent()->GetIdentifier()), "f1");
    EXPECT_EQ(target->GetMatchingActivity(nullptr), nullptr);
}

TEST_F(GalleryInstall, UninstallRemovesOnlyThePacksItemsAndKeepsSharedFiles)
{
    CManifest target;
    ASSERT_NO_FATAL_FAILURE(OpenTargetWithPackInstalled(target));

    CGalleryInstalledManifestMap installed;
    ASSERT_EQ(target->GetInstalledManifests(installed), S_OK);
    // The installed record is found by the pack's identifier and opened from the copy's path.
    const CGalleryInstalledManifest* record = installed[u"pack-id"];
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetVersion(), CAtlString(u"2010-01-01"));
    CManifest copy;
    ASSERT_EQ(copy->Open(record->GetFilePath().GetFilePathString(), nullptr, false), S_OK);
    ASSERT_EQ(target->Uninstall(copy.Address()), S_OK);
    EXPECT_EQ(copy.Get(), nullptr);
    // Uninstall removes the items and folders the copy lists. The updated "x" goes entirely rather
    // than returning to its old state, and the new titles stay. Items the pack did not bring
    // remain.
    EXPECT_EQ(DescribeInstalled(*target.Get()), "{org(New) f1(Folder one, new)[a:a.galleryitem:A:,] keep(Keep)[k:b.galleryitem:K:,]}");
    EXPECT_TRUE(Exists("target/b.galleryitem")) << "another folder still uses it";
    EXPECT_TRUE(Exists("target/a.galleryitem"));
    for (const char* name : {"x2", "s", "c", "d"})
        EXPECT_FALSE(Exists(std::string("target/") + name + ".galleryitem")) << name;
    // Cutting the scratch root's length off the copy's full path gives the relative name that
    // Exists expects. The copy itself is deleted on uninstall.
    EXPECT_FALSE(Exists(InstalledU8(record->GetFilePath().GetFilePathString()).substr(File("").size())));
}

TEST_F(GalleryInstall, RepairRebuildsFromTheCopiesAndDeletesOnlyStrayItemFiles)
{
    CManifest target;
    ASSERT_NO_FATAL_FAILURE(OpenTargetWithPackInstalled(target));
    // Deleting d's file leaves the only item of org2's only folder without a file. A stray item
    // file and an unrelated text file are added for Repair to sort out.
    std::filesystem::remove(File("target/d.galleryitem"));
    ASSERT_TRUE(m_scratch.Write("target/stray.galleryitem", "stray"));
    ASSERT_TRUE(m_scratch.Write("target/notes.txt", "a teacher's notes"));
    CNotifications notifications;
    CGallery::RegisterObserver(&notifications);
    // The observer is registered only around Repair, so the single notification checked below
    // comes from Repair alone.
    EXPECT_EQ(target->Repair(), S_OK);
    CGallery::UnregisterObserver(&notifications);
    // Only what the pack's copy lists and is present stays: "org2" lost its
    // only item and folder but stays; the target's own items were never
    // installed.
    EXPECT_EQ(DescribeInstalled(*target.Get()),
              "{org(New) f1(Folder one, new)[x:x2.galleryitem:X new:image/png,b:b.galleryitem:B:, f1s(Sub)[s:s.galleryitem:S:,]]"
              " f2(Folder two)[c:c.galleryitem:C:,]}{org2(Second)}");
    // Only .galleryitem files that nothing lists are deleted. notes.txt and the manifest stay.
    EXPECT_FALSE(Exists("target/stray.galleryitem"));
    EXPECT_FALSE(Exists("target/a.galleryitem")) << "no longer referenced";
    EXPECT_TRUE(Exists("target/notes.txt"));
    EXPECT_TRUE(Exists("target/imsmanifest.xml"));
    ASSERT_EQ(notifications.m_types.size(), 1u);
    EXPECT_EQ(notifications.m_types[0], eGalleryNotifyObjectChanged);
    EXPECT_EQ(notifications.m_first, target.Get());
    CManifest saved;
    ASSERT_EQ(saved->Open(Path("target").c_str(), nullptr, false), S_OK);
    // Reopening from disk gives the same description, so Repair saved its result.
    EXPECT_EQ(DescribeInstalled(*saved.Get()), DescribeInstalled(*target.Get()));
}

TEST_F(GalleryInstall, HostilePackHrefsTouchNothingOutside)
{
    SaveTarget();
    ASSERT_TRUE(m_scratch.Write("canary", "canary"));
    ASSERT_TRUE(m_scratch.Write("pack/canary2", "canary"));
    std::filesystem::create_directories(File("pack/sub"));
    // Each href either climbs out of the pack folder or is absolute; the canary files mark places
    // that must stay untouched.
    for (const char16_t* href : {u"../../canary", u"../canary", u"/etc/hostname"}) {
        CGalleryCollectionBuilder hostile;
        CGalleryOrganization* organization = hostile.Organization(u"org", u"Evil");
        CGalleryActivity* f1 = hostile.Folder(organization, nullptr, u"f1", u"F");
        hostile.Item(f1, u"a", u"A", href);
        ASSERT_EQ(hostile.Manifest()->SaveAs(Path("pack/sub/imsmanifest.xml").c_str(), false), S_OK);
        CManifest target;
        ASSERT_EQ(target->Open(Path("target").c_str(), nullptr, false), S_OK);
        CManifest pack;
        ASSERT_EQ(pack->Open(Path("pack/sub").c_str(), nullptr, false), S_OK);
        // The install fails with E_FAIL and leaves the pack in its holder, unlike a successful
        // install.
        EXPECT_EQ(target->Install(pack.Address(), nullptr), E_FAIL);
        EXPECT_NE(pack.Get(), nullptr) << "a failed merge leaves the pack";
        // Taking the item "a" out deletes nothing outside the folder.
        CManifest copy;
        ASSERT_EQ(copy->Open(Path("pack/sub").c_str(), nullptr, false), S_OK);
        // The target's item "a" is given the same outside-pointing href before the pack's copy is
        // un-merged. The removal then meets that path, and the canaries and a.galleryitem must all
        // survive.
        ASSERT_EQ(target->GetOrganizations()->GetAt(0)->GetActivities()->GetAt(0)->GetFiles()->GetAt(0)->SetHref(href),
                  S_OK);
        EXPECT_EQ(target->UnMerge(copy.Get()), S_OK);
        EXPECT_TRUE(Exists("canary"));
        EXPECT_TRUE(Exists("pack/canary2"));
        EXPECT_TRUE(Exists("target/a.galleryitem"));
    }
}

TEST_F(GalleryInstall, TheInstalledPackReaderFollowsItsStates)
{
    struct Case
    {
        const char* name;
        const char* xml;
        HRESULT result;
        const char* identifier;
        const char* version;
    };
    // The identifier comes from general/identifier/entry and the version from
    // lifeCycle/version/string, in either order. With no version the identifier is still read, but
    // Open fails. An entry outside identifier is not read.
    const Case cases[] = {
        {"both", "<manifest><metadata><lom:lom><lom:general><lom:identifier><lom:entry>p1</lom:entry></lom:identifier>"
                 "</lom:general><lom:lifeCycle><lom:version><lom:string>v1</lom:string></lom:version></lom:lifeCycle>"
                 "</lom:lom></metadata></manifest>",
         S_OK, "p1", "v1"},
        {"version first", "<manifest><metadata><lom:lom><lom:lifeCycle><lom:version><lom:string>v2</lom:string>"
                          "</lom:version></lom:lifeCycle><lom:general><lom:identifier><lom:entry>p2</lom:entry>"
                          "</lom:identifier></lom:general></lom:lom></metadata></manifest>",
         S_OK, "p2", "v2"},
        {"no version", "<manifest><metadata><lom:lom><lom:general><lom:identifier><lom:entry>p3</lom:entry>"
                       "</lom:identifier></lom:general></lom:lom></metadata></manifest>",
         E_FAIL, "p3", ""},
        {"entry outside identifier", "<manifest><metadata><lom:lom><lom:general><lom:entry>p4</lom:entry>"
                                     "</lom:general></lom:lom></metadata></manifest>",
         E_FAIL, "", ""},
        {"not a manifest", "<other/>", E_FAIL, "", ""},
    };
    // The same file is rewritten for each case, and a fresh record is used each time so no earlier
    // value carries over.
    for (const Case& c : cases) {
        ASSERT_TRUE(m_scratch.Write("one.xml", c.xml));
        CGalleryInstalledManifest record;
        EXPECT_EQ(record.Open(COrvelFilePath(CAtlString(Path("one.xml").c_str()))), c.result) << c.name;
        EXPECT_EQ(record.GetIdentifier(), CAtlString(c.identifier)) << c.name;
        EXPECT_EQ(record.GetVersion(), CAtlString(c.version)) << c.name;
    }
    // String versions, a copy without version left out, a later copy of one
    // identifier winning.
    ASSERT_TRUE(m_scratch.Write(
        "u/imsmanifest1.xml",
        "<manifest><orvelgallery:stringversions><lom:string language=\"en\">1.0</lom:string>"
        "</orvelgallery:stringversions><metadata><lom:lom><lom:general><lom:identifier><lom:entry>same</lom:entry>"
        "</lom:identifier></lom:general><lom:lifeCycle><lom:version><lom:string>old</lom:string></lom:version>"
        "</lom:lifeCycle></lom:lom></metadata></manifest>"));
    ASSERT_TRUE(m_scratch.Write("u/imsmanifest2.xml", cases[1].xml));
    ASSERT_TRUE(m_scratch.Write(
        "u/imsmanifest3.xml",
        "<manifest><metadata><lom:lom><lom:general><lom:identifier><lom:entry>same</lom:entry></lom:identifier>"
        "</lom:general><lom:lifeCycle><lom:version><lom:string>new</lom:string></lom:version></lom:lifeCycle>"
        "</lom:lom></metadata></manifest>"));
    ASSERT_TRUE(m_scratch.Write("u/imsmanifest4.xml", cases[2].xml));
    ASSERT_TRUE(m_scratch.Write("u/other.xml", cases[0].xml));
    // Only files named imsmanifest*.xml that have a version are kept. Of the two copies of "same",
    // imsmanifest3's "new" wins over imsmanifest1's "old", leaving two records.
    CGalleryInstalledManifestMap map;
    ASSERT_EQ(map.Open(COrvelDirectoryPath(CAtlString(Path("u").c_str()))), S_OK);
    EXPECT_EQ(map.GetCount(), 2u);
    ASSERT_NE(map[u"same"], nullptr);
    EXPECT_EQ(map[u"same"]->GetVersion(), CAtlString(u"new"));
    EXPECT_NE(map[u"p2"], nullptr);
    EXPECT_EQ(map[u"p3"], nullptr) << "no version";
    EXPECT_EQ(map[u"p1"], nullptr) << "not named imsmanifest*.xml";

    // The stringversions element maps each language to its version text; here "en" maps to "1.0".
    CGalleryInstalledManifest withStrings;
    ASSERT_EQ(withStrings.Open(COrvelFilePath(CAtlString(Path("u/imsmanifest1.xml").c_str()))), S_OK);
    ASSERT_EQ(withStrings.GetStringVersions().size(), 1u);
    EXPECT_EQ(withStrings.GetStringVersions().at(u"en"), u"1.0");
}

TEST_F(GalleryInstall, GenerateNewFileNameNumbersTakenNames)
{
    ASSERT_TRUE(m_scratch.Write("src/picture.png", "pixels"));
    const COrvelDirectoryPath source(CAtlString(Path("src").c_str()));
    const COrvelDirectoryPath target(CAtlString(Path("dst").c_str()));
    std::filesystem::create_directories(File("dst"));
    // The name must end in an upper-case ".PNG" and contain "_0X" followed by eight hex digits.
    // That makes 3 + 8 + 4 = 15 characters from "_0X" to the end.
    const std::string first = InstalledU8(CGalleryManifest::GenerateNewFileName(u"My cat", u"picture.png", source, target));
    ASSERT_GT(first.size(), 20u);
    EXPECT_EQ(first.rfind(".PNG"), first.size() - 4) << first;
    EXPECT_NE(first.find("_0X"), std::string::npos) << first;
    EXPECT_EQ(first.size() - first.find("_0X"), 3 + 8 + 4u) << "0x and eight hex digits: " << first;
    // Once that name exists in the target folder, the next call inserts "_001" before the
    // extension instead of reusing the name.
    ASSERT_TRUE(m_scratch.Write("dst/" + first, "taken"));
    const std::string second = InstalledU8(CGalleryManifest::GenerateNewFileName(u"My cat", u"picture.png", source, target));
    EXPECT_EQ(second, first.substr(0, first.size() - 4) + "_001.PNG");
}

} // namespace
