// Extension records: their stored form, the choice of usable records, the
// filling of their argument lines and the start of their programs.
#include "gallery/model/GalleryExtensionInfo.h"
#include "GalleryTestSupport.h"
#include "ShellCommands.h"
#include "TestSupport/PreferenceFolders.h"
#include "foundation/FilePathText.h"
#include "foundation/PreferenceStore.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryRepository.h"
#include "gallery/threads/GalleryThreadBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Fixture whose Store writes one record of a given type and name through SetPreferences. The
// PreferenceFoldersTest base provides m_machine, the machine-level preference folder that a later
// test checks for a written plist file.
class GalleryExtensions : public PreferenceFoldersTest
{
protected:
    // Each record gets the fixed argument line "%LANG%", so every read-back can check that the
    // argument line survives the round trip alongside the paths and the enabled flag.
    void Store(const CAtlString& type, const char16_t* name, const char16_t* manifest, const char16_t* metadata,
               const char16_t* app, bool enabled)
    {
        CGalleryExtensionInfo record;
        record.m_type = type;
        record.m_name = name;
        record.m_imsManifestXml = manifest;
        record.m_metadataXml = metadata;
        record.m_appPath = app;
        record.m_args = u"%LANG%";
        record.m_bEnabled = enabled;
        EXPECT_EQ(record.SetPreferences(), S_OK);
    }
};

} // namespace

// GetPreferences returns S_OK for a usable record and S_FALSE for an unusable one. In both cases
// it fills the fields it found, so the test compares every field whatever the result.
TEST_F(GalleryExtensions, GetPreferencesTellsUsableRecords)
{
    struct RecordCase
    {
        const char16_t* manifest;
        const char16_t* metadata;
        const char16_t* app;
        HRESULT result;
    };
    // The cases show a record is usable with a manifest alone, or with both metadata and app path.
    // Metadata alone, an app alone, or nothing gives S_FALSE.
    const RecordCase cases[] = {
        {u"", u"", u"", S_FALSE},
        {u"", u"/m/metadata.xml", u"", S_FALSE},
        {u"", u"", u"/bin/tool", S_FALSE},
        {u"", u"/m/metadata.xml", u"/bin/tool", S_OK},
        {u"/t/imsmanifest.xml", u"", u"", S_OK},
        {u"/t/imsmanifest.xml", u"/m/metadata.xml", u"/bin/tool", S_OK},
    };
    // n is incremented while the name is built, so the first record is "record0" and Store sees n
    // as 1. The enabled flag n % 2 then alternates: record0 enabled, record1 disabled, and so on,
    // with record3 (n = 4) disabled. The single-digit name only works for up to ten cases.
    int n = 0;
    for (const RecordCase& c : cases) {
        const std::u16string name = u"record" + std::u16string(1, char16_t(u'0' + n++));
        Store(CGalleryExtensionInfo::ToolsMenuExtensionType, name.c_str(), c.manifest, c.metadata, c.app, n % 2);
        CGalleryExtensionInfo read;
        // Streams n, the one-based case number, so a failure names its case.
        EXPECT_EQ(read.GetPreferences(CGalleryExtensionInfo::ToolsMenuExtensionType, name.c_str()), c.result) << n;
        EXPECT_EQ(U8Of(read.m_imsManifestXml), U8Of(c.manifest));
        EXPECT_EQ(U8Of(read.m_metadataXml), U8Of(c.metadata));
        EXPECT_EQ(U8Of(read.m_appPath), U8Of(c.app));
        EXPECT_EQ(U8Of(read.m_args), "%LANG%");
        // Uses the same n % 2 as the Store call above, so disabled records must read back disabled
        // too.
        EXPECT_EQ(read.m_bEnabled, n % 2 == 1);
        EXPECT_EQ(read.m_name, CAtlString(name.c_str()));
    }
    // A record never stored: empty and unusable.
    CGalleryExtensionInfo missing;
    // A name never stored reads as S_FALSE, with the enabled flag false.
    EXPECT_EQ(missing.GetPreferences(CGalleryExtensionInfo::ToolsMenuExtensionType, u"none"), S_FALSE);
    EXPECT_FALSE(missing.m_bEnabled);

    // GetExtensions: the usable ones, disabled included, in stored order,
    // appended to what the caller has.
    CAtlArray<CGalleryExtensionInfo> records;
    // No FileShortcutMenu records were stored, so with an empty list the call returns S_FALSE.
    EXPECT_EQ(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::FileShortcutMenuExtensionType, records),
              S_FALSE);
    // Only records 3, 4 and 5 are usable (the three S_OK cases), and they come back in stored
    // order. record3 is disabled and is still listed.
    ASSERT_EQ(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::ToolsMenuExtensionType, records), S_OK);
    ASSERT_EQ(records.GetCount(), 3u);
    EXPECT_EQ(records[0].m_name, CAtlString(u"record3"));
    EXPECT_EQ(records[1].m_name, CAtlString(u"record4"));
    EXPECT_EQ(records[2].m_name, CAtlString(u"record5"));
    EXPECT_FALSE(records[0].m_bEnabled);
    // The same empty type now returns S_OK, because the result reflects the whole array, which
    // already holds the three tools records.
    EXPECT_EQ(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::FileShortcutMenuExtensionType, records),
              S_OK); // none of its own, but some in the list

    // Name lookup ignores case: "RECORD4" finds record4 at index 1. A name with no match gives
    // CGallery::MaxIndex.
    EXPECT_EQ(CGalleryExtensionInfo::IndexOf(records, CAtlString(u"RECORD4")), 1u);
    EXPECT_EQ(CGalleryExtensionInfo::IndexOf(records, CAtlString(u"record9")), CGallery::MaxIndex);
    // Path lookup compares normalized paths: "/t/x/../imsmanifest.xml" matches
    // "/t/imsmanifest.xml". record4 and record5 both hold it, and the first match, index 1, is
    // returned. The upper-case "/T" form matches nothing, so path comparison keeps case.
    EXPECT_EQ(CGalleryExtensionInfo::IndexOf(records, COrvelFilePath(CAtlString(u"/t/x/../imsmanifest.xml"))), 1u);
    EXPECT_EQ(CGalleryExtensionInfo::IndexOf(records, COrvelFilePath(CAtlString(u"/T/imsmanifest.xml"))),
              CGallery::MaxIndex);

    // Deleting one removes it with its values.
    records[1].DeletePreferences();
    // DeletePreferences removes the stored record, and the array is emptied so the next
    // GetExtensions does not append to stale entries. Two usable records remain.
    records.RemoveAll();
    ASSERT_EQ(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::ToolsMenuExtensionType, records), S_OK);
    EXPECT_EQ(records.GetCount(), 2u);
}

// Team content is written where the machine-level read (first argument 0) and the machine plist
// file find it. Personal team content is read back with first argument 1.
TEST_F(GalleryExtensions, TeamContentAtTheMachineLevelPersonalAtTheUsers)
{
    Store(CGalleryExtensionInfo::TeamContentExtensionType, u"{SHARED}", u"/srv/team/imsmanifest.xml", u"", u"", true);
    Store(CGalleryExtensionInfo::PersonalTeamContentExtensionType, u"{MINE}", u"/home/me/t/imsmanifest.xml", u"",
          u"", true);
    // The status value is passed for the reads to fill and is not checked here.
    ULONG status = 99;
    EXPECT_EQ(U8Of(GetPreferenceString(0, CAtlString(u"Software\\Quarnholt.\\Gallery\\TeamContent\\{SHARED}"),
                                     CAtlString(u"ImsManifestXml"), CAtlString(), &status,
                                     CAtlString(u"com.quelbrix.gallery"))),
              "/srv/team/imsmanifest.xml");
    EXPECT_TRUE(std::filesystem::exists(m_machine + "/com.quelbrix.gallery.plist"));
    EXPECT_EQ(GetPreferenceInt(1, CAtlString(u"Software\\Quarnholt.\\Gallery\\PersonalTeamContent\\{MINE}"),
                               CAtlString(u"Enabled"), 0, &status, CAtlString(u"com.quelbrix.gallery")),
              1);
    // IsPersonal holds only for the personal team content type. The all-lower-case spelling is not
    // taken as that type.
    EXPECT_TRUE(CGalleryExtensionInfo::IsPersonal(CGalleryExtensionInfo::PersonalTeamContentExtensionType));
    EXPECT_FALSE(CGalleryExtensionInfo::IsPersonal(CGalleryExtensionInfo::TeamContentExtensionType));
    EXPECT_FALSE(CGalleryExtensionInfo::IsPersonal(CAtlString(u"personalteamcontent")));
}

// Each object kind maps to its shortcut-menu extension type. Search results, disconnected
// manifests and the none kind map to an empty type, as does a null object.
TEST(GalleryExtensionTypes, ByKind)
{
    const std::vector<std::pair<eGalleryObjectType, const char16_t*>> cases = {
        {eGalleryObjectFile, u"FileShortcutMenu"},
        {eGalleryObjectActivity, u"ActivityShortcutMenu"},
        {eGalleryObjectOrganization, u"OrganizationShortcutMenu"},
        {eGalleryObjectManifest, u"ManifestShortcutMenu"},
        {eGalleryObjectRepository, u"RepositoryShortcutMenu"},
        {eGalleryObjectSearchResults, u""},
        {eGalleryObjectDisconnectedManifest, u""},
        {eGalleryObjectNone, u""},
    };
    for (const auto& [kind, type] : cases) {
        CGalleryObject object{nullptr, kind};
        EXPECT_EQ(U8Of(CGalleryExtensionInfo::GetExtensionType(&object)), U8Of(type)) << kind;
    }
    EXPECT_TRUE(CGalleryExtensionInfo::GetExtensionType(nullptr).IsEmpty());
}

// Splitting rules shown by the cases. Spaces, tabs and the no-break space separate arguments.
// Double or single quotes group text, may start or stop mid-word, and the other quote is literal
// inside them. Inside quotes a backslash escapes only the current quote or a backslash. Outside
// quotes "\\" becomes one backslash, while backslash-space and backslash-quote stay literal. An
// unclosed quote runs to the end. A trailing lone backslash is dropped, so "\" alone gives one
// empty argument.
TEST(GalleryExtensionArguments, SplitAsACommandLine)
{
    struct SplitCase
    {
        const char16_t* line;
        std::vector<std::u16string> arguments;
    };
    const SplitCase cases[] = {
        {u"word \"a phrase\" 'another one'", {u"word", u"a phrase", u"another one"}},
        {u"x\\ y", {u"x\\ y"}},
        {u"\"\"", {u""}},
        {u"   \t ", {}},
        {u"", {}},
        {u"  a   b  ", {u"a", u"b"}},
        {u"a\\\\b", {u"a\\b"}},
        {u"\"say \\\"hi\\\"\"", {u"say \"hi\""}},
        {u"'it\\'s'", {u"it's"}},
        {u"\"it\\'s\"", {u"it\\'s"}}, // the other quote is not escaped
        {u"\\\"x", {u"\\\"x"}},       // outside quotes neither
        {u"\"a'b c'd\"", {u"ab cd"}}, // the other quote switches
        {u"pre\"fix suf\"fix", {u"prefix suffix"}},
        {u"tail\\", {u"tail"}}, // a lone trailing backslash is dropped
        {u"\\", {u""}},
        {u"\"open quote", {u"open quote"}},
        {u"a\u00A0b", {u"a", u"b"}},
    };
    for (const SplitCase& c : cases) {
        CAtlArray<CAtlString> out;
        CGalleryExtensionInfo::SplitArguments(c.line, out);
        ASSERT_EQ(out.GetCount(), c.arguments.size()) << U8Of(CAtlString(c.line));
        for (UINT i = 0; i < out.GetCount(); ++i)
            EXPECT_EQ(U8Of(out[i]), U8Of(CAtlString(c.arguments[i].c_str()))) << U8Of(CAtlString(c.line));
    }
    CAtlArray<CAtlString> none;
    // A null line adds nothing.
    CGalleryExtensionInfo::SplitArguments(nullptr, none);
    EXPECT_EQ(none.GetCount(), 0u);
}

TEST(GalleryExtensionArguments, DomainsOfIdentifiers)
{
    struct DomainCase
    {
        const char16_t* identifier;
        HRESULT result;
        const char* domain;
    };
    const DomainCase cases[] = {
        {u"http://content.example.org/items/1", S_OK, "content.example.org"},
        {u"http://example.org/", S_OK, "example.org"},
        {u"https://content.example.org/items/1", E_FAIL, ""},
        {u"HTTP://content.example.org/items/1", E_FAIL, ""},
        {u"http://content.example.org", E_FAIL, ""},
        {u"http:/", E_FAIL, ""},
        {u"", E_FAIL, ""},
        {nullptr, E_FAIL, ""},
        {u"http:///path", E_FAIL, ""},                         // no host
        {u"http://www.orvel.invalid/uniqueid?type=x", E_FAIL, ""}, // the gallery's own
        {u"http://www.orvel/x", E_FAIL, ""},                   // the start of it
        {u"http://www.orvel.invalid.example/x", S_OK, "www.orvel.invalid.example"},
    };
    for (const DomainCase& c : cases) {
        // Preset so the test can see that a failing call leaves the output untouched.
        CAtlString domain(u"unchanged");
        EXPECT_EQ(CGalleryExtensionInfo::GetDomainFromIdentifier(c.identifier, domain), c.result)
            << U8Of(CAtlString(c.identifier != nullptr ? c.identifier : u"(null)"));
        EXPECT_EQ(U8Of(domain), c.result == S_OK ? std::string(c.domain) : std::string("unchanged"));
    }
    // The host of generated identifiers is refused.
    CAtlString domain;
    // Identifiers from CGallery::NewIdentifier carry the gallery's own host, so their domain is
    // refused.
    EXPECT_EQ(CGalleryExtensionInfo::GetDomainFromIdentifier(CGallery::NewIdentifier(CAtlString(u"manifest")), domain),
              E_FAIL);
}

// The placeholders come from the object and its containers. %FILEID% and %HREF% come from the
// item. %ACTIVITYID% is the nearest folder ("Inner", not "Folder"). %IMSMANIFESTXML% prefers the
// tree's manifest over the record's own, and %CONTENTDIR% is that manifest's folder. %LANG% is the
// current language, and %METADATAXML% comes from the record. Every occurrence is replaced, and
// placeholders the object cannot supply stay as written.
TEST(GalleryExtensionArguments, PlaceholdersFromTheObjectAndItsContainers)
{
    // The current language is set for the whole process, and it is reset at the end of the test.
    ASSERT_EQ(CGallery::SetCurrentLanguage(u"fr", false), S_OK);
    CGalleryCollectionBuilder tree;
    ASSERT_EQ(tree.Manifest()->SetXmlPath(u"/srv/team/imsmanifest.xml"), S_OK);
    ASSERT_EQ(tree.Manifest()->GetMetadata()->SetIdentifier(u"manifest-id"), S_OK);
    CGalleryOrganization* organization = tree.AddOrganization(u"Org");
    CGalleryActivity* folder = tree.AddFolder(organization, nullptr, u"Folder");
    CGalleryActivity* inner = tree.AddFolder(organization, folder, u"Inner");
    CGalleryFile* item = tree.AddFile(inner, u"Item", u"item one.galleryitem");

    CGalleryExtensionInfo record;
    record.m_imsManifestXml = u"/own/place/imsmanifest.xml";
    record.m_metadataXml = u"/own/metadata.xml";
    record.m_args = u"%FILEID% %MANIFESTID% %VER%";
    // %VER% becomes "9.5" and %MANIFESTID% becomes the identifier set on the manifest's metadata.
    EXPECT_EQ(U8Of(record.ReplaceArguments(item)),
              U8Of(CAtlString(item->GetIdentifier())) + " manifest-id 9.5");
    record.m_args = u"%HREF%|%HREFFILEPATH%|%ACTIVITYID%|%ORGANIZATIONID%|%IMSMANIFESTXML%|%CONTENTDIR%|%LANG%|"
                    u"%METADATAXML%|%FILEID%%FILEID%";
    const std::string itemId = U8Of(CAtlString(item->GetIdentifier()));
    EXPECT_EQ(U8Of(record.ReplaceArguments(item)),
              "item one.galleryitem|/srv/team/item one.galleryitem|" + U8Of(CAtlString(inner->GetIdentifier())) + "|" +
                  U8Of(CAtlString(organization->GetIdentifier())) +
                  "|/srv/team/imsmanifest.xml|/srv/team|fr|/own/metadata.xml|" + itemId + itemId);
    // From a folder: no item placeholders filled.
    EXPECT_EQ(U8Of(record.ReplaceArguments(folder)),
              "%HREF%|%HREFFILEPATH%|" + U8Of(CAtlString(folder->GetIdentifier())) + "|" +
                  U8Of(CAtlString(organization->GetIdentifier())) +
                  "|/srv/team/imsmanifest.xml|/srv/team|fr|/own/metadata.xml|%FILEID%%FILEID%");
    // Without an object: the record's own manifest.
    EXPECT_EQ(U8Of(record.ReplaceArguments(nullptr)),
              "%HREF%|%HREFFILEPATH%|%ACTIVITYID%|%ORGANIZATIONID%|/own/place/imsmanifest.xml|/own/place|fr|"
              "/own/metadata.xml|%FILEID%%FILEID%");
    // A kind without placeholders of its own: only the record's.
    CGalleryObject results{nullptr, eGalleryObjectSearchResults};
    record.m_args = u"%CONTENTDIR% %LANG%";
    // For search results even %CONTENTDIR% stays unfilled; only the language is filled.
    EXPECT_EQ(U8Of(record.ReplaceArguments(&results)), "%CONTENTDIR% fr");
    CGallery::ResetCurrentLanguage();
}

// Run splits the argument line first and fills each argument afterwards. A filled value containing
// quotes or spaces therefore stays one argument, and is not split again.
TEST(GalleryExtensionRun, EachArgumentIsFilledAfterSplitting)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsReady());
    // Records its arguments one a line.
    ASSERT_TRUE(WriteProgram(folder, "tool",
                             "#!/bin/sh\nprintf '[%s]\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                             "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n"));

    CGalleryCollectionBuilder tree;
    ASSERT_EQ(tree.Manifest()->SetXmlPath(U16Of(folder.Path() + "/imsmanifest.xml")), S_OK);
    CGalleryActivity* activity = tree.AddFolder(tree.AddOrganization(u"Org"), nullptr, u"Folder");
    CGalleryFile* item = tree.AddFile(activity, u"Item", u"it's \"one\" two.galleryitem");
    ASSERT_EQ(item->GetMetadata()->SetIdentifier(u"id with 'quote' and space"), S_OK);

    CGalleryExtensionInfo record;
    record.m_appPath = U16Of(folder.File("tool"));
    // Traced: "--href", then the href with its quotes and spaces as one argument, then the
    // identifier with spaces as one argument, then '%VER% x' as "9.5 x".
    record.m_args = u"--href \"%HREF%\" %FILEID% '%VER% x'";
    EXPECT_EQ(record.Run(item), S_OK);
    // Run returns before the program finishes, so the test polls for up to 200 × 0.05 s = 10 s.
    for (int i = 0; i < 200 && !folder.Exists("args.txt"); ++i)
        CGalleryThreadBase::Sleep(0.05);
    EXPECT_EQ(folder.Read("args.txt"),
              "[--href]\n[it's \"one\" two.galleryitem]\n[id with 'quote' and space]\n[9.5 x]\n");

    // A program that cannot start: S_OK all the same.
    record.m_appPath = U16Of(folder.File("missing"));
    EXPECT_EQ(record.Run(item), S_OK);
}
