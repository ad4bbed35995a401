// The catalogue of content packs read against packs really installed into
// a collection: catalogues are written by Python's own XML writer from a
// description, so that quoting and encoding are not ours. The load rules
// as a table, the language packs offered with and without only updates and
// for a board-language list, the order of Sort, and file names that would
// lead out of the download folder.
#include "gallery/install/GalleryInstallation.h"
#include "gallery/install/GalleryInstallationCatalogue.h"
#include "gallery/install/GalleryInstallationItem.h"
#include "gallery/manifest/GalleryInstalledManifest.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

#include "GalleryTestSupport.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "PythonRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Writes the catalogues a JSON list of descriptions asks for with
// ElementTree, separated by a zero byte. A description:
// {"items": [{"attrs": {...}, "title": [[language, text], ...] or null,
// "files": [{"name": text or null, "attrs": {...}}, ...] or null,
// "strings": [[language, name], ...] or null}], "removals": [id, ...]}.
// A null text leaves the element without text.
const char* kCatalogueWriter = R"PY(
import json, sys
import xml.etree.ElementTree as ET
def catalogue(spec):
    root = ET.Element('catalogue')
    categories = ET.SubElement(root, 'categories')
    for item in spec['items']:
        node = ET.SubElement(categories, 'category', item.get('attrs', {}))
        if item.get('title') is not None:
            title = ET.SubElement(node, 'title')
            for language, text in item['title']:
                child = ET.SubElement(title, 'text', {} if language is None else {'language': language})
                child.text = text
        if item.get('files') is not None:
            files = ET.SubElement(node, 'files')
            for f in item['files']:
                child = ET.SubElement(files, 'file', f.get('attrs', {}))
                child.text = f.get('name')
        if item.get('strings') is not None:
            strings = ET.SubElement(node, 'strings')
            for language, name in item['strings']:
                child = ET.SubElement(strings, 'pack', {'language': language})
                child.text = name
    mandatory = ET.SubElement(root, 'mandatory')
    removals = ET.SubElement(mandatory, 'removals')
    for identifier in spec.get('removals', []):
        ET.SubElement(removals, 'remove', {'id': identifier})
    return ET.tostring(root, encoding='unicode')
specs = json.load(open(sys.argv[1], encoding='utf-8'))
sys.stdout.write('\0'.join(catalogue(spec) for spec in specs))
)PY";

// Gives each test a scratch folder holding a target collection with two packs installed into it,
// the map of those installed manifests, and a catalogue to fill. The catalogue is always checked
// against m_installed, so the packs installed in SetUp decide which installed and update flags the
// tests expect.
class CatalogueItems : public testing::Test
{
protected:
    // The order is required: the target must be saved and opened before packs can be installed
    // into it, and the installed manifests are fetched last so the map holds both packs.
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsReady());
        // The target itself gets no localisations; only the packs installed below carry string
        // versions.
        SaveCollection("target", u"target", u"1", {});
        ASSERT_EQ(m_target->Open(m_scratch.U16("target/imsmanifest.xml").c_str(), nullptr, false), S_OK);
        // Installed: "pack-a" 2.0 with English 1.0 and German 2.0, "pack-b"
        // 1.0 without localisations.
        InstallPack("a", u"pack-a", u"2.0", {{u"en", u"1.0"}, {u"de", u"2.0"}});
        InstallPack("b", u"pack-b", u"1.0", {});
        // A count of two confirms both installs landed. Later expectations, such as pack-a
        // reporting installed version "2.0", depend on this.
        ASSERT_EQ(m_target->GetInstalledManifests(m_installed), S_OK);
        ASSERT_EQ(m_installed.GetCount(), 2u);
    }
    // The board-language list is reached through the class, not an instance, so it outlives a
    // test. Clearing it here keeps one test's board languages out of the next test's
    // GetLanguagePacks results, even when an assertion ended the test early.
    void TearDown() override { CGalleryInstallationItem::GetBoardLanguageList().RemoveAll(); }

    // Builds a manifest with one organization, one folder and one file item, and stamps the
    // identifier, version and localisation versions. It then writes the item file and saves the
    // manifest as folder/imsmanifest.xml. An ASSERT here returns only from this helper, and the
    // caller carries on.
    void SaveCollection(const std::string& folder, const char16_t* identifier, const char16_t* version,
                        const std::vector<std::pair<const char16_t*, const char16_t*>>& strings)
    {
        CGalleryCollectionBuilder tree;
        CGalleryOrganization* organization = tree.AddOrganization(u"Shapes");
        tree.AddFile(tree.AddFolder(organization, nullptr, u"Folder"), u"Item", u"item.galleryitem");
        ASSERT_EQ(tree.Manifest()->GetMetadata()->SetIdentifier(identifier), S_OK);
        ASSERT_EQ(tree.Manifest()->GetMetadata()->SetVersion(version), S_OK);
        for (const auto& [language, text] : strings)
            ASSERT_EQ(tree.Manifest()->GetStringVersions()->Add(language, text), S_OK);
        // The item file is written beside the manifest so that the file entry added above exists
        // on disk.
        ASSERT_TRUE(m_scratch.Write(folder + "/item.galleryitem", "item"));
        ASSERT_EQ(tree.Manifest()->SaveAs(m_scratch.U16(folder + "/imsmanifest.xml").c_str(), false), S_OK);
    }

    // Saves a collection as a pack in its own scratch folder, opens it, and installs it into the
    // opened target.
    void InstallPack(const std::string& folder, const char16_t* identifier, const char16_t* version,
                     const std::vector<std::pair<const char16_t*, const char16_t*>>& strings)
    {
        SaveCollection(folder, identifier, version, strings);
        CManifest pack;
        ASSERT_EQ(pack->Open(m_scratch.U16(folder + "/imsmanifest.xml").c_str(), nullptr, false), S_OK);
        ASSERT_EQ(m_target->Install(pack.Address(), nullptr), S_OK);
    }

    // The catalogues Python writes for the descriptions (one run for all).
    static std::vector<std::string> WriteCatalogues(const std::vector<std::string>& descriptions)
    {
        // Joins the descriptions into one JSON array, adding ", " only once something follows the
        // bracket (size above 1). For example, descriptions a and b give "[a, b]".
        std::string list = "[";
        for (const std::string& description : descriptions)
            list += (list.size() > 1 ? ", " : "") + description;
        // A single Python run serves all descriptions. When Python cannot run, text has no value,
        // the loop below yields nothing, and the size check fails along with the message.
        const auto text = RunPython(kCatalogueWriter, list + "]");
        EXPECT_TRUE(text.has_value()) << kPythonMissing;
        std::vector<std::string> catalogues;
        // Splits the output on zero bytes. Because of `at <= size`, N catalogues joined by N-1
        // zeros give exactly N pieces. For "x\0y" (size 3): at 0 gives end 1 and "x"; at 2, find
        // returns npos, which is clamped to 3, giving "y"; at becomes 4 and the loop stops.
        for (size_t at = 0; text && at <= text->size();) {
            const size_t end = std::min(text->find('\0', at), text->size());
            catalogues.push_back(text->substr(at, end - at));
            at = end + 1;
        }
        EXPECT_EQ(catalogues.size(), descriptions.size());
        return catalogues;
    }

    // Reads the catalogue Python writes for the description from its file.
    HRESULT Read(const std::string& description)
    {
        // Writes the catalogue to a file and goes through Open, so the file-reading path is
        // covered as well as the in-memory Read. E_UNEXPECTED is returned when Python did not give
        // exactly one catalogue.
        const std::vector<std::string> texts = WriteCatalogues({description});
        if (texts.size() != 1)
            return E_UNEXPECTED;
        EXPECT_TRUE(m_scratch.Write("gallery_categories.xml", texts[0]));
        return m_catalogue.Open(COrvelFilePath(U16Of(m_scratch.U8("gallery_categories.xml"))), m_installed);
    }

    // The first item of a one-item catalogue.
    CGalleryInstallationItem* ReadOne(const std::string& item)
    {
        // Wraps the item in a one-item catalogue. When the read fails, the catalogue is empty and
        // GetAt(0) gives nullptr, as out-of-range GetAt does elsewhere, which is why callers
        // ASSERT_NE first.
        EXPECT_EQ(Read(R"({"items": [)" + item + "]}"), S_OK) << item;
        return m_catalogue.GetAt(0);
    }

    // Converts the array to UTF-8 std::string so that gtest prints readable values on a mismatch.
    static std::vector<std::string> Texts(const CAtlArray<CAtlString>& texts)
    {
        std::vector<std::string> out;
        for (UINT i = 0; i < texts.GetCount(); ++i)
            out.push_back(U8Of(texts[i]));
        return out;
    }

    CScratch m_scratch;
    CManifest m_target;
    // The manifests installed in m_target, taken once in SetUp and passed to every catalogue read.
    CGalleryInstalledManifestMap m_installed;
    // Reused across reads within a test; each read replaces what the previous read loaded, so
    // after a failed read the count is 0.
    CGalleryInstallationCatalogue m_catalogue;
};

// Each row becomes its own one-item catalogue. Missing attributes, or a title with no language or
// text, give E_INVALIDARG. A missing files or title element, or an empty version, gives E_FAIL.
// For example, pack-b is installed at 1.0: a catalogue offering 1.1 sets update with installed
// version "1.0", while one offering 0.9 does not set update.
TEST_F(CatalogueItems, LoadRulesAsATable)
{
    const std::string title = R"("title": [["en", "Shapes"]])";
    struct Case {
        const char* what;
        std::string item;
        HRESULT result;
        bool installed;
        bool update;
        const char* installedVersion;
    } cases[] = {
        {"no files", R"({"attrs": {"id": "i", "version": "1"}, )" + title + "}", E_FAIL, false, false, ""},
        {"no title", R"({"attrs": {"id": "i", "version": "1"}, "files": []})", E_FAIL, false, false, ""},
        {"no id", R"({"attrs": {"version": "1"}, "files": [], )" + title + "}", E_INVALIDARG, false, false, ""},
        {"no version", R"({"attrs": {"id": "i"}, "files": [], )" + title + "}", E_INVALIDARG, false, false, ""},
        {"an empty version", R"({"attrs": {"id": "i", "version": ""}, "files": [], )" + title + "}", E_FAIL, false,
         false, ""},
        {"a file without version",
         R"({"attrs": {"id": "i", "version": "1"}, "files": [{"name": "a.gallery", "attrs": {"id": "pack-a"}}], )" +
             title + "}",
         E_INVALIDARG, false, false, ""},
        {"a file without name",
         R"({"attrs": {"id": "i", "version": "1"}, "files": [{"attrs": {"id": "pack-a", "version": "2.0"}}], )" +
             title + "}",
         E_INVALIDARG, false, false, ""},
        {"a title without language", R"({"attrs": {"id": "i", "version": "1"}, "files": [], "title": [[null, "x"]]})",
         E_INVALIDARG, false, false, ""},
        {"a title without text", R"({"attrs": {"id": "i", "version": "1"}, "files": [], "title": [["en", null]]})",
         E_INVALIDARG, false, false, ""},
        {"no file at all", R"({"attrs": {"id": "i", "version": "1"}, "files": [], )" + title + "}", S_OK, false,
         false, ""},
        {"a pack not installed",
         R"({"attrs": {"id": "i", "version": "1"}, "files": [{"name": "n.gallery", "attrs": {"id": "new", "version": "1"}}], )" +
             title + "}",
         S_OK, false, true, ""},
        {"installed, same version and localisations",
         R"({"attrs": {"id": "i", "version": "1"}, "files": [{"name": "a.gallery", "attrs": {"id": "pack-a", "version": "2.0", "strings": "en:1.0;de:2.0;"}}], )" +
             title + "}",
         S_OK, true, false, "2.0"},
        {"installed, older version",
         R"({"attrs": {"id": "i", "version": "1"}, "files": [{"name": "b.gallery", "attrs": {"id": "pack-b", "version": "1.1"}}], )" +
             title + "}",
         S_OK, true, true, "1.0"},
        {"installed, newer than the catalogue",
         R"({"attrs": {"id": "i", "version": "1"}, "files": [{"name": "b.gallery", "attrs": {"id": "pack-b", "version": "0.9"}}], )" +
             title + "}",
         S_OK, true, false, "1.0"},
        {"installed, a newer localisation",
         R"({"attrs": {"id": "i", "version": "1"}, "files": [{"name": "a.gallery", "attrs": {"id": "pack-a", "version": "2.0", "strings": "de:3.0"}}], )" +
             title + "}",
         S_OK, true, true, "2.0"},
        {"installed, a localisation not installed",
         R"({"attrs": {"id": "i", "version": "1"}, "files": [{"name": "a.gallery", "attrs": {"id": "pack-a", "version": "2.0", "strings": "fr:1.0"}}], )" +
             title + "}",
         S_OK, true, true, "2.0"},
        {"one installed, one missing; the highest installed version",
         R"({"attrs": {"id": "i", "version": "1"}, "files": [{"name": "b.gallery", "attrs": {"id": "pack-b", "version": "1.0"}}, {"name": "a.gallery", "attrs": {"id": "pack-a", "version": "2.0"}}, {"name": "n.gallery", "attrs": {"id": "new", "version": "1"}}], )" +
             title + "}",
         S_OK, true, true, "2.0"},
    };
    std::vector<std::string> descriptions;
    for (const Case& c : cases)
        descriptions.push_back(R"({"items": [)" + c.item + "]}");
    // One Python run covers all rows. WriteCatalogues keeps their order, so text i belongs to row
    // i.
    const std::vector<std::string> texts = WriteCatalogues(descriptions);
    ASSERT_EQ(texts.size(), std::size(cases));
    for (size_t i = 0; i < texts.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // The same catalogue is read row after row. A failed row must leave it empty and a good
        // row must leave exactly one item, so each Read replaces the previous contents.
        const HRESULT hr = m_catalogue.Read(texts[i].data(), texts[i].size(), m_installed);
        EXPECT_EQ(hr, c.result);
        if (c.result != S_OK) {
            EXPECT_EQ(m_catalogue.GetCount(), 0u) << "a failed item refuses the catalogue";
            continue;
        }
        ASSERT_EQ(m_catalogue.GetCount(), 1u);
        const CGalleryInstallationItem* item = m_catalogue.GetAt(0);
        EXPECT_EQ(item->GetIsInstalled(), c.installed);
        EXPECT_EQ(item->GetIsUpdateAvailable(), c.update);
        EXPECT_EQ(U8Of(item->GetInstalledVersion()), c.installedVersion);
        // A freshly loaded item has status S_FALSE and no action chosen.
        EXPECT_EQ(item->GetStatus(), S_FALSE);
        EXPECT_EQ(item->GetAction(), eGalleryInstallationActionNone);
    }
}

// The numeric attributes show the parsing rules. "1234" reads as 1234, "x7" has no leading digit
// and reads as 0, and " 99" reads as 99, so leading space is skipped. A title asked for in
// "en-GB", which has no text of its own, gets the "en" text.
TEST_F(CatalogueItems, ReadsFieldsFilesAndLocalisationPieces)
{
    CGalleryInstallationItem* item = ReadOne(
        R"({"attrs": {"id": "shapes", "version": "3", "size": "1234", "count": "x7", "disksize": " 99"},
            "title": [["en", "Shapes"], ["de", "Formen \u00fc"]],
            "files": [{"name": "Shapes \u00e9t\u00e9.gallery", "attrs": {"id": "pack-a", "version": "2.0", "strings": "en:1.0;"}},
                      {"name": "new.gallery", "attrs": {"id": "new", "version": "1", "strings": ";fr::1.0;de"}}],
            "strings": [["en", "en.xml"], ["de", "old.xml"], ["de", "de.xml"]]})");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(U8Of(item->GetIdentifier()), "shapes");
    EXPECT_EQ(U8Of(item->GetUpdateVersion()), "3");
    EXPECT_EQ(item->GetDownloadSize(), 1234);
    EXPECT_EQ(item->GetItemCount(), 0) << "no leading number";
    EXPECT_EQ(item->GetInstalledSize(), 99);
    EXPECT_EQ(U8Of(item->GetTitle(u"de")), "Formen \xC3\xBC");
    EXPECT_EQ(U8Of(item->GetTitle(u"en-GB")), "Shapes");
    ASSERT_EQ(item->GetFileCount(), 2u);
    // Asking for an index one past the last file gives nullptr.
    EXPECT_EQ(item->GetFile(2), nullptr);

    const CGalleryInstallationItemFile* installed = item->GetFile(0);
    EXPECT_EQ(U8Of(installed->GetFileName()), "Shapes \xC3\xA9t\xC3\xA9.gallery");
    EXPECT_TRUE(installed->GetIsInstalled());
    // The file lists only en:1.0 and version 2.0, and both match what is installed. The installed
    // German 2.0, which is not listed, does not create an update.
    EXPECT_FALSE(installed->GetIsUpdateAvailable()) << "English 1.0 is installed";
    EXPECT_EQ(installed->GetUpdateStringVersions(), (CGalleryLanguageTextMap{{u"en", u"1.0"}}));
    EXPECT_EQ(installed->GetInstalledStringVersions(), (CGalleryLanguageTextMap{{u"en", u"1.0"}, {u"de", u"2.0"}}));
    EXPECT_TRUE(installed->GetFilePath().FileExists());
    const CGalleryInstallationItemFile* missing = item->GetFile(1);
    // ";fr::1.0;de" loses its empty tokens and leaves fr, 1.0 and de. The pair fr=1.0 is kept, and
    // the odd trailing "de" is dropped.
    EXPECT_EQ(missing->GetUpdateStringVersions(), (CGalleryLanguageTextMap{{u"fr", u"1.0"}}))
        << "three pieces make one pair";
    EXPECT_FALSE(missing->GetIsInstalled());
    EXPECT_TRUE(missing->GetIsUpdateAvailable());
    EXPECT_EQ(item->GetLanguagePackNames(), (CGalleryLanguageTextMap{{u"en", u"en.xml"}, {u"de", u"de.xml"}}))
        << "a later pack of one language replaces the earlier";

    CAtlArray<CAtlString> names;
    // With false, all file names come back in catalogue order. With true, only new.gallery, the
    // missing file, is left, and the installed, current file is omitted.
    item->GetFileNames(names, false);
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"Shapes \xC3\xA9t\xC3\xA9.gallery", "new.gallery"}));
    names.RemoveAll();
    item->GetFileNames(names, true);
    EXPECT_EQ(Texts(names), std::vector<std::string>{"new.gallery"});
    CAtlArray<COrvelFilePath> paths;
    // Only the installed file yields a path, and it is the same path that its file entry reports.
    item->GetFilePaths(paths);
    ASSERT_EQ(paths.GetCount(), 1u);
    EXPECT_EQ(paths[0].GetFilePathString(), installed->GetFilePath().GetFilePathString());
}

// Removals come back in document order. GetByIdentifier returns the same pointer as GetAt, and
// nullptr for an unknown identifier.
TEST_F(CatalogueItems, ReadsRemovalsAndFindsItemsByIdentifier)
{
    ASSERT_EQ(Read(R"({"items": [{"attrs": {"id": "one", "version": "1"}, "title": [["en", "One"]], "files": []},
                                 {"attrs": {"id": "two", "version": "1"}, "title": [["en", "Two"]], "files": []}],
                      "removals": ["old-1", "old-2"]})"),
              S_OK);
    EXPECT_EQ(m_catalogue.GetCount(), 2u);
    EXPECT_EQ(Texts(m_catalogue.GetRemovals()), (std::vector<std::string>{"old-1", "old-2"}));
    EXPECT_EQ(m_catalogue.GetByIdentifier(u"two"), m_catalogue.GetAt(1));
    EXPECT_EQ(m_catalogue.GetByIdentifier(u"three"), nullptr);
    EXPECT_EQ(m_catalogue.GetAt(2), nullptr);
}

TEST_F(CatalogueItems, RefusesNamesThatLeaveTheDownloadFolder)
{
    // "sub\\\\inner.gallery" holds two backslashes in C. JSON reads them as one, so the name
    // checked is sub\inner.gallery.
    const char* names[] = {"../outside.gallery", "sub/inner.gallery", "sub\\\\inner.gallery", "..", "."};
    std::vector<std::string> descriptions;
    // Each name is tried twice: once as a file in the second item of a catalogue whose first item
    // is valid, and once as a language pack name. Texts 2k and 2k+1 therefore belong to names[k],
    // hence i / 2 in the trace.
    for (const char* name : names) {
        const std::string file = R"({"attrs": {"id": "i", "version": "1"}, "title": [["en", "T"]], "files": [{"name": ")" +
                                 std::string(name) + R"(", "attrs": {"id": "x", "version": "1"}}]})";
        descriptions.push_back(R"({"items": [{"attrs": {"id": "ok", "version": "1"}, "title": [["en", "T"]], "files": []}, )" +
                               file + "]}");
        const std::string pack = R"({"attrs": {"id": "i", "version": "1"}, "title": [["en", "T"]], "files": [], "strings": [["en", ")" +
                                 std::string(name) + R"("]]})";
        descriptions.push_back(R"({"items": [)" + pack + "]}");
    }
    const std::vector<std::string> texts = WriteCatalogues(descriptions);
    ASSERT_EQ(texts.size(), descriptions.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(names[i / 2]);
        EXPECT_EQ(m_catalogue.Read(texts[i].data(), texts[i].size(), m_installed), E_FAIL);
        // The valid first item is not kept: one refused item leaves the catalogue empty.
        EXPECT_EQ(m_catalogue.GetCount(), 0u) << "the whole catalogue is refused";
    }
    // An empty name is refused. "..gallery" is accepted, so a name merely starting with two dots
    // passes, and only the names shown above, such as ".." or "." or names with separators, are
    // refused.
    EXPECT_FALSE(CGalleryInstallationItem::IsPlainFileName(CAtlString()));
    EXPECT_TRUE(CGalleryInstallationItem::IsPlainFileName(CAtlString(u"..gallery")));
}

// Text that does not parse gives E_INVALIDARG, well-formed text without categories gives E_FAIL,
// and a missing file gives E_INVALIDARG. The lengths 6 and 15 are the exact byte counts of the
// literals.
TEST_F(CatalogueItems, RefusesCataloguesThatDoNotParseOrHaveNoCategories)
{
    EXPECT_EQ(m_catalogue.Read("<a><b>", 6, m_installed), E_INVALIDARG);
    EXPECT_EQ(m_catalogue.Read("<a><other/></a>", 15, m_installed), E_FAIL);
    EXPECT_EQ(m_catalogue.Open(COrvelFilePath(U16Of(m_scratch.U8("missing.xml"))), m_installed), E_INVALIDARG);
}

TEST_F(CatalogueItems, OffersLanguagePacks)
{
    // Installed: English 1.0 and German 2.0. The catalogue has English 1.0
    // (the same: offered again), German 1.5 (older: held back), French and
    // Canadian French (one language: the code without region stays) and
    // Spanish without a pack.
    CGalleryInstallationItem* item = ReadOne(
        R"({"attrs": {"id": "i", "version": "1"}, "title": [["en", "T"]],
            "files": [{"name": "a.gallery", "attrs": {"id": "pack-a", "version": "2.0", "strings": "en:1.0;de:1.5;fr_CA:1.0;fr:1.0;es:1.0"}}],
            "strings": [["en", "en.xml"], ["de", "de.xml"], ["fr_FR", "fr.xml"], ["it", "it.xml"]]})");
    ASSERT_NE(item, nullptr);
    CAtlArray<CAtlString> names;
    // With only updates, en.xml is offered because en 1.0 equals the installed version, and de is
    // held back because 1.5 is below the installed 2.0. fr_CA and fr reduce to fr, which the fr_FR
    // pack, fr.xml, serves. es has no pack, so nothing is offered for it.
    item->GetLanguagePacks(names, true);
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"en.xml", "fr.xml"}));
    names.RemoveAll();
    // Without only updates, every pack is listed, here in alphabetical order, including it.xml,
    // which no file version mentions.
    item->GetLanguagePacks(names, false);
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"de.xml", "en.xml", "fr.xml", "it.xml"}));

    // Once the board has languages, only packs for those languages are offered in either mode.
    CGalleryInstallationItem::GetBoardLanguageList().Add(CAtlString(u"fr"));
    names.RemoveAll();
    item->GetLanguagePacks(names, true);
    EXPECT_EQ(Texts(names), std::vector<std::string>{"fr.xml"});
    names.RemoveAll();
    item->GetLanguagePacks(names, false);
    EXPECT_EQ(Texts(names), std::vector<std::string>{"fr.xml"}) << "only the board's language";

    CGalleryInstallationItem::GetBoardLanguageList().RemoveAll();
    CGalleryInstallationItem::GetBoardLanguageList().Add(CAtlString(u"en_US"));
    names.RemoveAll();
    item->GetLanguagePacks(names, false);
    EXPECT_EQ(Texts(names), std::vector<std::string>{"en.xml"}) << "a regional board language takes the bare code";
}

// pt_BR comes before pt. Both reduce to the bare code pt, so only the pt pack, pt.xml, is offered
// and br.xml never is.
TEST_F(CatalogueItems, KeepsTheRegionlessCodeWhenARegionalOneComesFirst)
{
    CGalleryInstallationItem* item = ReadOne(
        R"({"attrs": {"id": "i", "version": "1"}, "title": [["en", "T"]],
            "files": [{"name": "a.gallery", "attrs": {"id": "new", "version": "1", "strings": "pt_BR:1"}},
                      {"name": "b.gallery", "attrs": {"id": "new2", "version": "1", "strings": "pt:1"}}],
            "strings": [["pt", "pt.xml"], ["pt_BR", "br.xml"]]})");
    ASSERT_NE(item, nullptr);
    CAtlArray<CAtlString> names;
    item->GetLanguagePacks(names, true);
    EXPECT_EQ(Texts(names), std::vector<std::string>{"pt.xml"});
}

// Expects installed items with an update first, then all others, each group ordered by title
// without regard to case. Case-sensitive ordering would put "Cherry" and "Mango" before "apple";
// the expected apple, cherry, mango shows case does not count. apple has an update but is not
// installed, so it stays in the second group.
TEST_F(CatalogueItems, SortsInstalledUpdatableItemsFirstThenByTitle)
{
    const auto item = [](const char* id, const char* title, const char* file) {
        return std::string(R"({"attrs": {"id": ")") + id + R"(", "version": "1"}, "title": [["en", ")" + title +
               R"("]], "files": [)" + file + "]}";
    };
    const char* updatable = R"({"name": "b.gallery", "attrs": {"id": "pack-b", "version": "9"}})";
    const char* current = R"({"name": "b.gallery", "attrs": {"id": "pack-b", "version": "1.0"}})";
    const char* missing = R"({"name": "n.gallery", "attrs": {"id": "new", "version": "1"}})";
    ASSERT_EQ(Read(R"({"items": [)" + item("zebra", "Zebra", updatable) + ", " + item("apple", "apple", missing) + ", " +
                   item("mango", "Mango", current) + ", " + item("banana", "Banana", updatable) + ", " +
                   item("cherry", "Cherry", "") + "]}"),
              S_OK);
    // Sorts the catalogue's own item array, so GetAt afterwards reflects the new order.
    CGalleryInstallationItem::Sort(m_catalogue.GetItems());
    std::vector<std::string> order;
    for (UINT i = 0; i < m_catalogue.GetCount(); ++i)
        order.push_back(U8Of(m_catalogue.GetAt(i)->GetIdentifier()));
    EXPECT_EQ(order, (std::vector<std::string>{"banana", "zebra", "apple", "cherry", "mango"}));
}

TEST_F(CatalogueItems, RefusesAnItemNamingTooManyLanguages)
{
    // Split between two files and the language packs.
    const auto catalogue = [](size_t languages) {
        std::string strings[2];
        std::string packs;
        for (size_t i = 0; i + 1 < languages; ++i)
            strings[i % 2] += "x" + std::to_string(i) + ":1;";
        packs = "<p language=\"en\">en.xml</p>";
        return "<c><categories><i id=\"i\" version=\"1\"><title><t language=\"en\">T</t></title><files>"
               "<f id=\"a\" version=\"1\" strings=\"" + strings[0] + "\">a.gallery</f>"
               "<f id=\"b\" version=\"1\" strings=\"" + strings[1] + "\">b.gallery</f>"
               "</files><strings>" + packs + "</strings></i></categories></c>";
    };
    const std::string most = catalogue(kGalleryInstallationItemMaxLanguages);
    EXPECT_EQ(m_catalogue.Read(most.data(), most.size(), m_installed), S_OK);
    const std::string over = catalogue(kGalleryInstallationItemMaxLanguages + 1);
    EXPECT_EQ(m_catalogue.Read(over.data(), over.size(), m_installed), E_FAIL);
    // A single file attribute naming 200000 distinct languages, well over a million characters
    // long, must lead to the whole catalogue being refused.
    std::string endless = "<c><categories><i id=\"i\" version=\"1\"><title/><files><f id=\"a\" version=\"1\" strings=\"";
    for (int i = 0; i < 200000; ++i)
        endless += "y" + std::to_string(i) + ":2;";
    endless += "\">a.gallery</f></files></i></categories></c>";
    EXPECT_EQ(m_catalogue.Read(endless.data(), endless.size(), m_installed), E_FAIL);
}

// A new item has status S_FALSE, is not finished, and has an empty title. Load with no node gives
// E_INVALIDARG, and DeleteInstance sets the caller's pointer to nullptr.
TEST(CatalogueItemLife, CreatesAndDeletesThroughItsFactory)
{
    CGalleryInstallationItem* item = CreateCheckingRefusals<CGalleryInstallationItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetStatus(), S_FALSE);
    EXPECT_FALSE(item->GetFinished());
    EXPECT_EQ(item->GetTitle(u"en"), CAtlString());
    CGalleryInstalledManifestMap none;
    EXPECT_EQ(item->Load(nullptr, none), E_INVALIDARG);
    CGalleryInstallationItem::DeleteInstance(&item);
    EXPECT_EQ(item, nullptr);
}

// ':' and ';' both separate tokens, empty tokens are skipped, and tokens are taken in pairs. For
// ";;en::1;de;2", the tokens en, 1, de, 2 give en=1 and de=2. An odd last token is dropped, and a
// repeated language keeps its last version.
TEST(CatalogueItemFile, SplitsLocalisationVersions)
{
    const struct {
        const char16_t* text;
        CGalleryLanguageTextMap pairs;
    } cases[] = {
        {u"en:1.0;", {{u"en", u"1.0"}}},
        {u"en:1.0:de", {{u"en", u"1.0"}}},
        {u";;en::1;de;2", {{u"en", u"1"}, {u"de", u"2"}}},
        {u"", {}},
        {u"en:1;en:2", {{u"en", u"2"}}},
    };
    for (const auto& c : cases) {
        CGalleryInstallationItemFile file;
        file.SetUpdateStringVersions(c.text);
        EXPECT_EQ(file.GetUpdateStringVersions(), c.pairs) << U8Of(CAtlString(c.text));
    }
}

} // namespace
