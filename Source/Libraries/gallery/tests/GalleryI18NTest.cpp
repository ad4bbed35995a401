// Language packs: built from a collection, applied to one (French replaced,
// other languages kept), read from ".xml" and ".zip" with the records of
// several packs kept in order, written to a new archive that holds only
// "i18n.xml" (unzip) and as XML that xmllint accepts, packs written by
// Python, elements with no record to go to, and hostile archives.
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/text/GalleryI18N.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

#include "GalleryTestSupport.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "PythonRunner.h"
#include "TestSupport/CommandOutput.h"
#include "TestSupport/ProcessGuards.h"
#include "foundation/CompressedFile.h"
#include "foundation/ZipHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// An object's strings of one exact language, in order, as UTF-8.
std::vector<std::string> LanguageStrings(const CGalleryLanguageStringCollection* strings, const char16_t* language)
{
    // Collects matches in the collection's own order, so a caller can compare against an ordered
    // list and a changed order shows up as a failure.
    std::vector<std::string> out;
    CGalleryLanguageStringEnumerator entries = strings->GetEnumerator();
    // Only entries that MatchLanguages rates exact are kept, so a query for "fr" leaves out the
    // "fr_CA" string version, which the update test relies on.
    while (entries.MoveNext())
        if (CGallery::MatchLanguages(entries.GetCurrentLanguage(), language) == eGalleryLanguageMatchExact)
            out.push_back(U8(entries.GetCurrentString()));
    return out;
}

using Texts = std::vector<std::string>;

// A collection "lesson" of organization "org" with folder "f1" (French
// title and keywords; items "a" with both, "b" with a French title only,
// "c" with neither) and its sub-folder "f1s" holding item "d" (French
// keywords only). Every object has English texts; "a" has German ones too.
class CLocalisedCollection
{
public:
    // Builds the tree top-down, because each Folder and Item call takes its parent object, which
    // must already exist.
    CLocalisedCollection()
    {
        CGalleryOrganization* org = m_tree.Organization(u"org", u"Organization");
        French(org, u"Organisation", {});
        CGalleryActivity* f1 = m_tree.Folder(org, nullptr, u"f1", u"Animals");
        French(f1, u"Animaux", {u"zoo", u"b\u00EAte"});
        CGalleryFile* a = m_tree.Item(f1, u"a", u"Cat", u"a.galleryitem");
        French(a, u"Chat", {u"f\u00E9lin"});
        // "a" also gets German title and keyword and an extra English keyword, added directly
        // because French only adds "fr" texts; the tests use them to check that other languages
        // survive.
        EXPECT_EQ(a->GetMetadata()->GetTitle()->Add(u"de", u"Katze"), S_OK);
        EXPECT_EQ(a->GetMetadata()->GetKeywords()->Add(u"de", u"tier"), S_OK);
        EXPECT_EQ(a->GetMetadata()->GetKeywords()->Add(u"en", u"pet"), S_OK);
        CGalleryFile* b = m_tree.Item(f1, u"b", u"Dog", u"b.galleryitem");
        French(b, u"Chien", {});
        m_tree.Item(f1, u"c", u"Cow", u"c.galleryitem");
        // Passing f1 as the parent makes "f1s" a sub-folder, so FindInFolder has to recurse to
        // reach "d".
        CGalleryActivity* sub = m_tree.Folder(org, f1, u"f1s", u"Birds");
        CGalleryFile* d = m_tree.Item(sub, u"d", u"Duck", u"d.galleryitem");
        // A null title skips the French title entirely, so "d" has French keywords but no French
        // title.
        French(d, nullptr, {u"canard"});
        CGalleryMetadata* metadata = m_tree.Manifest()->GetMetadata();
        // The version "7" is what a pack records when the collection has no string version in the
        // pack's language, as the German pack shows.
        EXPECT_EQ(metadata->SetIdentifier(u"lesson"), S_OK);
        EXPECT_EQ(metadata->SetVersion(u"7"), S_OK);
        // "fr_CA" is added before "fr" with a higher number, so a pack for "fr" that showed "4"
        // would mean it took a regional match instead of the exact one.
        EXPECT_EQ(m_tree.Manifest()->GetStringVersions()->Add(u"fr_CA", u"4"), S_OK);
        EXPECT_EQ(m_tree.Manifest()->GetStringVersions()->Add(u"fr", u"3"), S_OK);
        EXPECT_EQ(m_tree.Manifest()->GetStringVersions()->Add(u"en", u"2"), S_OK);
    }

    CGalleryManifest* Manifest() const { return m_tree.Manifest(); }
    // Returns the metadata of the first object whose identifier matches exactly, or nullptr when
    // none does.
    CGalleryMetadata* Object(const char16_t* identifier) const
    {
        return FindIn(m_tree.Manifest(), identifier);
    }

private:
    // Uses EXPECT rather than ASSERT because this runs inside a constructor, where an ASSERT could
    // not abort the test.
    static void French(CGalleryObject* object, const char16_t* title, std::vector<const char16_t*> keywords)
    {
        if (title != nullptr) {
            EXPECT_EQ(object->GetMetadata()->GetTitle()->Add(u"fr", title), S_OK);
        }
        for (const char16_t* keyword : keywords)
            EXPECT_EQ(object->GetMetadata()->GetKeywords()->Add(u"fr", keyword), S_OK);
    }

    // Checks the folder itself, then its direct files, then recurses into its sub-folders depth
    // first; the first match in that order wins.
    static CGalleryMetadata* FindInFolder(CGalleryActivity* folder, const char16_t* identifier)
    {
        // Identifiers are compared as UTF-8 byte strings, so the match is exact and
        // case-sensitive.
        if (U8(folder->GetIdentifier()) == U8(identifier))
            return folder->GetMetadata();
        CGalleryFileEnumerator files = folder->GetFiles()->GetEnumerator();
        while (files.MoveNext())
            if (U8(files.GetCurrent()->GetIdentifier()) == U8(identifier))
                return files.GetCurrent()->GetMetadata();
        CGalleryActivityEnumerator folders = folder->GetActivities()->GetEnumerator();
        while (folders.MoveNext())
            if (CGalleryMetadata* found = FindInFolder(folders.GetCurrent(), identifier))
                return found;
        return nullptr;
    }

    // An organization's own identifier is tested before its folders are searched, which is how
    // Object(u"org") reaches the organization's metadata.
    static CGalleryMetadata* FindIn(CGalleryManifest* manifest, const char16_t* identifier)
    {
        CGalleryOrganizationEnumerator organizations = manifest->GetOrganizations()->GetEnumerator();
        while (organizations.MoveNext()) {
            if (U8(organizations.GetCurrent()->GetIdentifier()) == U8(identifier))
                return organizations.GetCurrent()->GetMetadata();
            CGalleryActivityEnumerator folders = organizations.GetCurrent()->GetActivities()->GetEnumerator();
            while (folders.MoveNext())
                if (CGalleryMetadata* found = FindInFolder(folders.GetCurrent(), identifier))
                    return found;
        }
        return nullptr;
    }

    // Owns the whole collection; the pointers that Manifest and Object return point into it and
    // last only as long as this object.
    CGalleryCollectionBuilder m_tree;
};

// A pack's records as "manifest(version)[item:title:kw,kw;...]".
std::string DescribePack(const CGalleryI18N& pack)
{
    // Example: an item "d" with no title and the keyword "canard" prints "d::canard;". Keywords
    // are joined by commas with no trailing comma, each item ends in ";", and each record is
    // preceded by a space.
    std::string out = U8Of(pack.GetLanguage()) + ":";
    for (UINT m = 0; m < pack.GetManifestCount(); ++m) {
        const CGalleryI18N::ManifestMetadata* record = pack.GetManifestAt(m);
        out += " " + U8Of(record->m_identifier) + "(" + U8Of(record->m_stringVersion) + ")[";
        for (const auto& item : record->m_items) {
            out += U8Of(item->m_identifier) + ":" + U8Of(item->m_title) + ":";
            for (size_t k = 0; k < item->m_keywords.size(); ++k)
                out += (k == 0 ? "" : ",") + U8Of(item->m_keywords[k]);
            out += ";";
        }
        out += "]";
    }
    return out;
}

class GalleryI18N : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_scratch.IsReady()); }
    // Turns a name relative to the scratch folder into a file path, going through UTF-16 so
    // non-ASCII names survive.
    COrvelFilePath Path(const std::string& name) const { return COrvelFilePath(CAtlString(m_scratch.U16(name).c_str())); }

    CScratch m_scratch;
};

TEST_F(GalleryI18N, BuiltFromACollectionTakesTheExactLanguageOfEveryFolderAndFile)
{
    const CLocalisedCollection collection;
    // Add takes the texts of the language set here, so the language is set before the collection
    // is added.
    CGalleryI18N pack;
    pack.SetLanguage(u"fr");
    ASSERT_EQ(pack.Add(collection.Manifest()), S_OK);
    // The exact "fr" string version, not "fr_CA"; the organization itself
    // is no item; "c" has no French text and "d" French keywords only.
    EXPECT_EQ(DescribePack(pack), "fr: lesson(3)[f1:Animaux:zoo,b\u00EAte;a:Chat:f\u00E9lin;b:Chien:;d::canard;]");

    // Without a string version of the language the collection's version.
    CGalleryI18N german;
    german.SetLanguage(u"de");
    ASSERT_EQ(german.Add(collection.Manifest()), S_OK);
    // Only "a" has German texts; its English keyword "pet" stays out because the match must be
    // exact.
    EXPECT_EQ(DescribePack(german), "de: lesson(7)[a:Katze:tier;]");

    // One object alone: S_FALSE when it has nothing in the language.
    CGalleryI18N::ManifestMetadata record;
    EXPECT_EQ(pack.Add(collection.Object(u"c"), &record), S_FALSE);
    // "b" has a French title but no French keywords, so its item carries an empty keyword list.
    // The size check after this call also shows that the S_FALSE call on "c" added nothing to the
    // record.
    EXPECT_EQ(pack.Add(collection.Object(u"b"), &record), S_OK);
    ASSERT_EQ(record.m_items.size(), 1u);
    EXPECT_TRUE(record.m_items[0]->m_keywords.empty());
    // The casts choose between the two Add overloads; each rejects a null object with
    // E_INVALIDARG.
    EXPECT_EQ(pack.Add(static_cast<CGalleryMetadata*>(nullptr), &record), E_INVALIDARG);
    EXPECT_EQ(pack.Add(static_cast<CGalleryManifest*>(nullptr)), E_INVALIDARG);
}

TEST_F(GalleryI18N, AFrenchPackReplacesFrenchTextsAndLeavesTheOtherLanguages)
{
    const CLocalisedCollection collection;
    // The pack has a record for another collection, then two records for "lesson" (versions 9 and
    // 10). The first "lesson" record has an item with no matching object and an item with an empty
    // title.
    ASSERT_TRUE(m_scratch.Write("fr.xml",
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<i18n language=\"fr\"><manifest id=\"other\" languagestringversion=\"1\">"
                                "<item id=\"a\"><title>Wrong</title></item></manifest>"
                                "<manifest id=\"lesson\" languagestringversion=\"9\">"
                                "<item id=\"a\"><title>Minou</title><keyword>chaton</keyword><keyword>miaou</keyword></item>"
                                "<item id=\"f1\"><title>B\xC3\xAAtes</title></item>"
                                "<item id=\"c\"><title>Vache</title><keyword>lait</keyword></item>"
                                "<item id=\"d\"><title></title></item>"
                                "<item id=\"unknown\"><title>Personne</title></item>"
                                "</manifest><manifest id=\"lesson\" languagestringversion=\"10\">"
                                "<item id=\"b\"><title>Second record</title></item></manifest></i18n>"));
    CGalleryI18N pack;
    ASSERT_EQ(pack.Read(Path("fr.xml")), S_OK);
    // Read only loads the records; Update is the step that writes them into the collection.
    ASSERT_EQ(pack.Update(collection.Manifest()), S_OK);

    const CGalleryLanguageStringCollection* versions = collection.Manifest()->GetStringVersions();
    // "fr" and the regional "fr_CA" give way to the pack's one version.
    EXPECT_EQ(LanguageStrings(versions, u"fr"), Texts{"9"});
    EXPECT_EQ(LanguageStrings(versions, u"fr_CA"), Texts{});
    // The English string version "2" is untouched, because only the pack's language is replaced.
    EXPECT_EQ(LanguageStrings(versions, u"en"), Texts{"2"});

    const CGalleryMetadata* a = collection.Object(u"a");
    EXPECT_EQ(LanguageStrings(a->GetTitle(), u"fr"), Texts{"Minou"});
    // The keywords are replaced as a list: "félin" is gone and the pack's two keywords appear in
    // their file order.
    EXPECT_EQ(LanguageStrings(a->GetKeywords(), u"fr"), (Texts{"chaton", "miaou"}));
    EXPECT_EQ(LanguageStrings(a->GetTitle(), u"en"), Texts{"Cat"});
    EXPECT_EQ(LanguageStrings(a->GetTitle(), u"de"), Texts{"Katze"});
    EXPECT_EQ(LanguageStrings(a->GetKeywords(), u"de"), Texts{"tier"});
    EXPECT_EQ(LanguageStrings(a->GetKeywords(), u"en"), Texts{"pet"});
    // A folder's French title replaced, its keywords replaced by none.
    const CGalleryMetadata* f1 = collection.Object(u"f1");
    // The title was written in the XML as raw UTF-8 bytes and comes back as the same character.
    EXPECT_EQ(LanguageStrings(f1->GetTitle(), u"fr"), Texts{"B\u00EAtes"});
    // The pack's f1 item lists no keywords, so "zoo" and "bête" are removed instead of kept.
    EXPECT_EQ(LanguageStrings(f1->GetKeywords(), u"fr"), Texts{});
    // An object without French texts gains them.
    EXPECT_EQ(LanguageStrings(collection.Object(u"c")->GetTitle(), u"fr"), Texts{"Vache"});
    EXPECT_EQ(LanguageStrings(collection.Object(u"c")->GetKeywords(), u"fr"), Texts{"lait"});
    // An empty title leaves the titles alone (the keywords are replaced).
    EXPECT_EQ(LanguageStrings(collection.Object(u"d")->GetTitle(), u"en"), Texts{"Duck"});
    EXPECT_EQ(LanguageStrings(collection.Object(u"d")->GetTitle(), u"fr"), Texts{});
    EXPECT_EQ(LanguageStrings(collection.Object(u"d")->GetKeywords(), u"fr"), Texts{});
    // Only the first record of the collection applies; objects without an
    // item keep their texts.
    EXPECT_EQ(LanguageStrings(collection.Object(u"b")->GetTitle(), u"fr"), Texts{"Chien"});
    // The organization has no item in the pack, so its French title stays as built.
    EXPECT_EQ(LanguageStrings(collection.Object(u"org")->GetTitle(), u"fr"), Texts{"Organisation"});
}

TEST_F(GalleryI18N, APackForNoCollectionOfItsOwnChangesNothing)
{
    const CLocalisedCollection collection;
    // The whole manifest is serialized so that the comparison after each Update catches any change
    // at all, not only a change to the texts.
    const std::string before = collection.Manifest()->XmlText();
    ASSERT_FALSE(before.empty());
    // Each case fails to apply for a different reason: a foreign collection id, an id that differs
    // only in case (so matching is case-sensitive), no records at all, and no language even though
    // the id matches.
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"another collection", "<i18n language=\"fr\"><manifest id=\"other\" languagestringversion=\"1\">"
                               "<item id=\"a\"><title>X</title></item></manifest></i18n>"},
        {"identifiers differ in case", "<i18n language=\"fr\"><manifest id=\"Lesson\" languagestringversion=\"1\">"
                                       "<item id=\"a\"><title>X</title></item></manifest></i18n>"},
        {"no manifest at all", "<i18n language=\"fr\"/>"},
        {"no language", "<i18n><manifest id=\"lesson\" languagestringversion=\"1\">"
                        "<item id=\"a\"><title>X</title></item></manifest></i18n>"},
    };
    for (const auto& c : cases) {
        CGalleryI18N pack;
        // Reading accepts all four texts; the refusal comes only from Update, which reports
        // S_FALSE.
        ASSERT_EQ(pack.Read(c.text, static_cast<unsigned long>(std::string(c.text).size())), S_OK) << c.name;
        EXPECT_EQ(pack.Update(collection.Manifest()), S_FALSE) << c.name;
        EXPECT_EQ(collection.Manifest()->XmlText(), before) << c.name;
    }
}

TEST_F(GalleryI18N, PacksReadIntoOneObjectKeepTheirOrderAndElementsWithoutARecordAreIgnored)
{
    ASSERT_TRUE(m_scratch.Write("one.xml", "<i18n language=\"fr\"><manifest id=\"m1\" languagestringversion=\"1\">"
                                           "<item id=\"x\"><title>Un</title></item></manifest></i18n>"));
    // Items before any manifest, titles and keywords before any item (and
    // after a new manifest, before its first item) have nowhere to go.
    const std::string second = "<i18n language=\"fr_CA\"><item id=\"lost\"><title>Perdu</title></item>"
                               "<title>Seul</title><keyword>seul</keyword>"
                               "<manifest id=\"m2\" languagestringversion=\"2\"><title>Sans item</title>"
                               "<item id=\"y\"><title>Deux</title><other>x</other><keyword>k1</keyword></item></manifest>"
                               "<manifest id=\"m3\" languagestringversion=\"3\"><keyword>orphan</keyword></manifest>"
                               "</i18n>";
    // The folder is zipped so that the archive's member is named "i18n.xml", which is the name
    // Read looks for inside an archive.
    ASSERT_TRUE(m_scratch.Write("two/i18n.xml", second));
    // The upper-case ".ZIP" extension checks that Read still treats the file as an archive.
    ASSERT_EQ(CZipHelper::ZipFolderToFile(COrvelDirectoryPath(CAtlString(m_scratch.U16("two").c_str())), Path("two.ZIP")),
              S_OK);
    CGalleryI18N packs;
    ASSERT_EQ(packs.Read(Path("one.xml")), S_OK);
    // A second Read appends its records after those already held instead of replacing them.
    ASSERT_EQ(packs.Read(Path("two.ZIP")), S_OK);
    // The language is the last file's.
    EXPECT_EQ(DescribePack(packs), "fr_CA: m1(1)[x:Un:;] m2(2)[y:Deux:k1;] m3(3)[]");
}

TEST_F(GalleryI18N, ReadingFailsForOtherFilesAndKeepsWhatWasReadBeforeAnError)
{
    // The content is a valid pack, so only the ".txt" extension can cause the failure.
    ASSERT_TRUE(m_scratch.Write("pack.txt", "<i18n language=\"fr\"/>"));
    ASSERT_TRUE(m_scratch.Write("other/readme.txt", "no pack"));
    ASSERT_EQ(CZipHelper::ZipFolderToFile(COrvelDirectoryPath(CAtlString(m_scratch.U16("other").c_str())),
                                          Path("other.zip")),
              S_OK);
    // The file starts with an archive signature but is not a readable archive.
    ASSERT_TRUE(m_scratch.Write("broken.zip", "PK\x03\x04 not really"));
    // The text stops in the middle of y's title.
    ASSERT_TRUE(m_scratch.Write("cut.xml", "<i18n language=\"fr\"><manifest id=\"m\" languagestringversion=\"1\">"
                                           "<item id=\"x\"><title>Un</title></item><item id=\"y\"><title>De"));
    const struct
    {
        const char* name;
        bool fails;
    } cases[] = {{"pack.txt", true}, {"other.zip", true}, {"broken.zip", true}, {"missing.xml", true},
                 {"missing.zip", true}};
    for (const auto& c : cases) {
        CGalleryI18N pack;
        EXPECT_EQ(FAILED(pack.Read(Path(c.name))), c.fails) << c.name;
        // A failed Read of these files leaves no records behind.
        EXPECT_EQ(pack.GetManifestCount(), 0u) << c.name;
    }
    CGalleryI18N pack;
    EXPECT_TRUE(FAILED(pack.Read(Path("cut.xml"))));
    // The records parsed before the cut remain: y is present with an empty title, because the
    // unfinished text "De" is never stored.
    EXPECT_EQ(DescribePack(pack), "fr: m(1)[x:Un:;y::;]");
}

TEST_F(GalleryI18N, WrittenToANewArchiveItHoldsOnlyI18nXmlAndReadsBack)
{
    // The archive's members are listed with the external unzip tool, so the test is skipped where
    // that tool is absent.
    if (!HaveTool("unzip"))
        GTEST_SKIP() << "unzip is missing";
    const CLocalisedCollection collection;
    CGalleryI18N pack;
    pack.SetLanguage(u"fr");
    ASSERT_EQ(pack.Add(collection.Manifest()), S_OK);
    ASSERT_EQ(pack.Write(Path("pack.zip")), S_OK);
    // unzip -Z1 prints one member name per line, so this checks that the archive holds exactly one
    // member.
    EXPECT_EQ(OutputLines("unzip -Z1 " + Quote(m_scratch.U8("pack.zip"))), std::vector<std::string>{"i18n.xml"});
    CGalleryI18N again;
    ASSERT_EQ(again.Read(Path("pack.zip")), S_OK);
    EXPECT_EQ(DescribePack(again), DescribePack(pack));

    // Written again into an archive with other members: only "i18n.xml"
    // changes.
    ASSERT_TRUE(m_scratch.Write("mixed/readme.txt", "keep me"));
    // The existing archive holds a German pack under "i18n.xml" and an unrelated "readme.txt", so
    // the write must replace the first and keep the second.
    ASSERT_TRUE(m_scratch.Write("mixed/i18n.xml", "<i18n language=\"de\"/>"));
    ASSERT_EQ(CZipHelper::ZipFolderToFile(COrvelDirectoryPath(CAtlString(m_scratch.U16("mixed").c_str())),
                                          Path("mixed.zip")),
              S_OK);
    ASSERT_EQ(pack.Write(Path("mixed.zip")), S_OK);
    std::vector<std::string> names = OutputLines("unzip -Z1 " + Quote(m_scratch.U8("mixed.zip")));
    // The names are sorted because only the set of members is checked, not their order in the
    // archive.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"i18n.xml", "readme.txt"}));
    EXPECT_EQ(CommandOutput("unzip -p " + Quote(m_scratch.U8("mixed.zip")) + " readme.txt").value_or(""), "keep me");
    CGalleryI18N mixed;
    ASSERT_EQ(mixed.Read(Path("mixed.zip")), S_OK);
    // Reading back gives the French pack, so the old German "i18n.xml" was replaced and not kept
    // next to the new one.
    EXPECT_EQ(DescribePack(mixed), DescribePack(pack));

    // An extension other than the two pack forms is refused before anything is written, so no file
    // is created.
    EXPECT_EQ(pack.Write(Path("pack.txt")), E_FAIL);
    EXPECT_FALSE(m_scratch.Exists("pack.txt"));
}

TEST_F(GalleryI18N, WrittenAsXmlItIsWellFormedWithAnEmojiAndAnEmptyTitle)
{
    if (!HaveTool("xmllint"))
        GTEST_SKIP() << "xmllint is missing";
    // The texts hold four-byte UTF-8 characters and escaped markup characters in both an attribute
    // and a title, and item "y" has no title at all.
    const std::string source = "<i18n language=\"fr\"><manifest id=\"m &amp; n\" languagestringversion=\"1\">"
                               "<item id=\"x\"><title>Le \xF0\x9F\x90\xB1 &lt;chat&gt; &amp; &quot;Co&quot;</title>"
                               "<keyword>\xF0\x9F\x90\xBE</keyword></item><item id=\"y\"><keyword>k</keyword>"
                               "</item></manifest></i18n>";
    CGalleryI18N pack;
    ASSERT_EQ(pack.Read(source.data(), static_cast<unsigned long>(source.size())), S_OK);
    ASSERT_EQ(pack.Write(Path("pack.xml")), S_OK);
    // xmllint --noout prints nothing and exits with 0 only when the file is well-formed.
    EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(m_scratch.U8("pack.xml"))), 0);
    const std::string text = m_scratch.Read("pack.xml");
    // The written root must declare the gallery namespace, because the Python reader below looks
    // elements up by that qualified name.
    EXPECT_NE(text.find("xmlns=\"http://www.orvel.invalid/2006-01/gallery\""), std::string::npos) << text;
    // An empty title has an opening and a closing tag.
    EXPECT_NE(text.find("<item id=\"y\"><title></title><keyword>k</keyword></item>"), std::string::npos) << text;
    // Python reads the same texts back.
    const auto read = RunPython("import sys, xml.etree.ElementTree as ET\n"
                                "ns = '{http://www.orvel.invalid/2006-01/gallery}'\n"
                                "root = ET.parse(sys.argv[1]).getroot()\n"
                                "item = root.find(ns + 'manifest').find(ns + 'item')\n"
                                "sys.stdout.buffer.write((root.get('language') + '|' + "
                                "root.find(ns + 'manifest').get('id') + '|' + item.find(ns + 'title').text + '|' + "
                                "item.find(ns + 'keyword').text).encode('utf-8'))\n",
                                text);
    // RunPython gives no value when Python cannot be run, and the test stops there with that
    // message.
    ASSERT_TRUE(read.has_value()) << kPythonMissing;
    // The entities come back as plain characters, which shows that the writer escaped them and did
    // not pass the raw text through.
    EXPECT_EQ(*read, "fr|m & n|Le \xF0\x9F\x90\xB1 <chat> & \"Co\"|\xF0\x9F\x90\xBE");
    CGalleryI18N again;
    ASSERT_EQ(again.Read(Path("pack.xml")), S_OK);
    EXPECT_EQ(DescribePack(again), DescribePack(pack));
}

TEST_F(GalleryI18N, APackWrittenByPythonIsRead)
{
    // ElementTree escapes the "<" and "&" in the id and title itself, writes the namespace as a
    // plain xmlns attribute, and writes item "b" with an empty title and no keywords.
    const auto written = RunPython(
        "import sys, xml.etree.ElementTree as ET\n"
        "root = ET.Element('i18n', {'xmlns': 'http://www.orvel.invalid/2006-01/gallery', 'language': 'es'})\n"
        "m = ET.SubElement(root, 'manifest', {'id': 'colecci\\u00f3n <1>', 'languagestringversion': '2.1'})\n"
        "for ident, title, words in [('a', 'Le\\u00f3n & t\\u00edgre', ['gato', '\\u732b']), ('b', '', [])]:\n"
        "    item = ET.SubElement(m, 'item', {'id': ident})\n"
        "    ET.SubElement(item, 'title').text = title\n"
        "    for w in words:\n"
        "        ET.SubElement(item, 'keyword').text = w\n"
        "sys.stdout.buffer.write(ET.tostring(root, encoding='utf-8', xml_declaration=True))\n",
        "");
    ASSERT_TRUE(written.has_value()) << kPythonMissing;
    ASSERT_TRUE(m_scratch.Write("es.xml", *written));
    CGalleryI18N pack;
    ASSERT_EQ(pack.Read(Path("es.xml")), S_OK);
    // The id is read back with its markup characters decoded, and the version "2.1" is kept as
    // text, not as a number.
    EXPECT_EQ(DescribePack(pack),
              "es: colecci\u00F3n <1>(2.1)[a:Le\u00F3n & t\u00EDgre:gato,\u732B;b::;]");
}

TEST_F(GalleryI18N, AnArchivedPackThatInflatesPastTheLimitIsRefused)
{
    // Ten megabytes of blanks inside a valid pack, over a limit of one.
    ASSERT_TRUE(m_scratch.Write("big/i18n.xml", "<i18n language=\"fr\">" + std::string(10 << 20, ' ') + "</i18n>"));
    ASSERT_EQ(CZipHelper::ZipFolderToFile(COrvelDirectoryPath(CAtlString(m_scratch.U16("big").c_str())), Path("big.zip")),
              S_OK);
    // The archive stays under 100000 bytes on disk, so the refusal can come only from the inflated
    // size, not from the file's size.
    ASSERT_LT(std::filesystem::file_size(m_scratch.U8("big.zip")), 100000u);
    {
        // The lambda puts back the default limit when the guard leaves this block, so the read
        // after the block runs under the default again.
        const ProcessStateGuard limit([] { nMaxDecompressedFileSize_G = kMaxDecompressedFileSize; });
        nMaxDecompressedFileSize_G = 1 << 20;
        CGalleryI18N pack;
        EXPECT_EQ(pack.Read(Path("big.zip")), E_FAIL);
        // The language is still empty, so nothing from the refused archive was parsed.
        EXPECT_EQ(pack.GetLanguage().GetLength(), 0);
    }
    CGalleryI18N pack;
    // The same archive reads under the default limit, so that limit allows more than the ten
    // megabytes inflated here.
    EXPECT_EQ(pack.Read(Path("big.zip")), S_OK);
    EXPECT_EQ(U8Of(pack.GetLanguage()), "fr");
}

} // namespace

namespace {

// A NUL in the language would be cut off the strings applied, so that no
// language matched; the pack is no XML text and is refused on reading, in
// each of its forms, before any collection is touched.
TEST_F(GalleryI18N, APackWithANulInItsLanguageIsRefused)
{
    using namespace std::string_literals;
    // The s suffix applies to the whole joined literal and makes it a std::string, so the NUL
    // after "f" stays in the text and counts in its size.
    const std::string text = "<i18n language=\"f\0r\"><manifest id=\"lesson\" languagestringversion=\"2\">"
                             "<item id=\"a\"><title>Chat</title></item></manifest></i18n>"s;
    ASSERT_TRUE(m_scratch.Write("nul.xml", text));
    ASSERT_TRUE(m_scratch.Write("zipped/i18n.xml", text));
    ASSERT_EQ(
        CZipHelper::ZipFolderToFile(COrvelDirectoryPath(CAtlString(m_scratch.U16("zipped").c_str())), Path("nul.zip")),
        S_OK);
    CGalleryI18N fromMemory;
    // The size passed includes every byte after the NUL, so the reader sees the whole text and
    // refuses it rather than stopping early.
    EXPECT_EQ(fromMemory.Read(text.data(), static_cast<unsigned long>(text.size())), E_FAIL);
    EXPECT_EQ(fromMemory.GetManifestCount(), 0u);
    // The same text is written as a plain XML file and as an archive, so the refusal is checked on
    // every reading path.
    for (const char* name : {"nul.xml", "nul.zip"}) {
        CGalleryI18N pack;
        EXPECT_EQ(pack.Read(Path(name)), E_FAIL) << name;
        EXPECT_EQ(pack.GetManifestCount(), 0u) << name;
        // The empty language shows that nothing from the refused text was kept.
        EXPECT_EQ(pack.GetLanguage().GetLength(), 0) << name;
    }
}

} // namespace
