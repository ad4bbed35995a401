// The package manifest, its metadata and the auto-export settings file:
// bytes as written, checked again by xmllint, and read back.
#include "libVantricaDocument/AutoExportData.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/PackageManifestFile.h"
#include "libVantricaDocument/PackageMetadataFile.h"

#include "TestPaths.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/ComPtr.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

// Every written file begins with this declaration. The manifest and metadata tests compare whole
// texts that start with it, and the settings test compares only a prefix of exactly this length.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
// Begins with a space so it can follow the version attribute directly. When version info is set,
// the filesource attribute goes in the gap before this space.
const std::string kManifestNamespaces = " xmlns=\"http://www.imsglobal.org/xsd/imscp_v1p1\" "
                                        "xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_v1p3\" "
                                        "xmlns:orvelvantrica=\"http://www.orvel.invalid/2006-01/vantrica\" "
                                        "xmlns:orvelgallery=\"http://www.orvel.invalid/2006-01/gallery\"";
// The fixed metadata block and empty organizations element that come before the resources in every
// expected manifest, whatever the lists hold.
const std::string kManifestMetadata = "<metadata><schema>ADL SCORM</schema><schemaversion>CAM 1.3</schemaversion>"
                                      "<adlcp:location>metadata.xml</adlcp:location></metadata><organizations/>";

// Builds a path inside the scratch folder from its UTF-16 form, for both listed entries and write
// targets. Entries under the first page's folder then appear in the manifest relative to it, e.g.
// scratch/images/photo.png becomes images/photo.png.
COrvelFilePath In(const ScratchFolder& folder, const std::string& name)
{
    return COrvelFilePath(CAtlString(folder.U16(name).c_str()));
}

// True only when xmllint exits with status 0. Its messages are discarded, so a rejection shows
// only as the failed expectation, and an xmllint that cannot be run also reads as a rejection.
bool XmllintAccepts(const std::string& path)
{
    // The single quotes keep a scratch path containing spaces as one shell argument.
    const std::string command = "xmllint --noout '" + path + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// The eight lists the manifest writer takes. references and descriptions are parallel: the
// description at index i belongs to the reference at index i.
struct ManifestLists
{
    CAtlArray<COrvelFilePath> pages, images, sounds, flash, videos, metadata;
    CAtlArray<CAtlString> references, descriptions;

    // Hands the lists over in the writer's parameter order: pages, images, sounds, references,
    // descriptions, flash, videos, metadata. This differs from the order the fields are declared
    // in.
    std::string Write() const
    {
        // Text is given the arrays through a non-const view of this object; Write itself changes
        // nothing.
        auto& self = const_cast<ManifestLists&>(*this);
        return CPackageManifestFile::Text(self.pages, self.images, self.sounds, self.references, self.descriptions,
                                          self.flash, self.videos, self.metadata);
    }
};

// Each test gets its own scratch folder, so files written by one test are never seen by another.
class PackageFilesTest : public ::testing::Test
{
protected:
    // The version text is process-wide state set through a static call. Clearing it after every
    // test stops the filesource attribute set in VersionTextComesBeforeTheNamespaces from turning
    // up in later expected manifests.
    void TearDown() override { CGalleryItemFileHelper::SetClientSoftwareVersionInfo(CAtlStringA()); }
    ScratchFolder scratch;
};

// Checks the exact bytes. Resources come in a fixed order: pages, images, sounds, attachments,
// flash, videos, annotationmetadata. Each attachment carries its description, and &, <, > and "
// are escaped in attributes.
TEST_F(PackageFilesTest, ManifestListsEveryKindInItsOrder)
{
    ManifestLists lists;
    lists.pages.Add(In(scratch, "page0.svg"));
    lists.pages.Add(In(scratch, "page3.svg"));
    lists.images.Add(In(scratch, "images/photo.png"));
    lists.sounds.Add(In(scratch, "sounds/bell.mp3"));
    lists.references.Add(CAtlString(u"attachments/notes & sums.txt"));
    lists.descriptions.Add(CAtlString(u"Notes <\"draft\">"));
    lists.references.Add(CAtlString(u"file:///home/t/plan.pdf"));
    lists.descriptions.Add(CAtlString(u"Plan"));
    lists.flash.Add(In(scratch, "flash/flash1/quiz.swf"));
    lists.videos.Add(In(scratch, "videos/clip.flv"));
    lists.metadata.Add(In(scratch, "annotationmetadata/meta.xml"));
    // A file outside the page folder is never listed.
    lists.images.Add(COrvelFilePath(CAtlString(u"/elsewhere/x.png")));

    // images holds only photo.png: the /elsewhere path was dropped. The pages resource also takes
    // the first page as its own href.
    const std::string expected =
        kHeader + "<manifest identifier=\"id1\" version=\"2006-01\"" + kManifestNamespaces + ">" + kManifestMetadata +
        "<resources><resource identifier=\"pages\" href=\"page0.svg\" type=\"webcontent\" "
        "adlcp:scormType=\"asset\"><file href=\"page0.svg\"/><file href=\"page3.svg\"/></resource>"
        "<resource identifier=\"images\"><file href=\"images/photo.png\"/></resource>"
        "<resource identifier=\"sounds\"><file href=\"sounds/bell.mp3\"/></resource>"
        "<resource identifier=\"attachments\"><file href=\"attachments/notes &amp; sums.txt\" "
        "orvelvantrica:description=\"Notes &lt;&quot;draft&quot;&gt;\"/><file href=\"file:///home/t/plan.pdf\" "
        "orvelvantrica:description=\"Plan\"/></resource>"
        "<resource identifier=\"flash\"><file href=\"flash/flash1/quiz.swf\"/></resource>"
        "<resource identifier=\"videos\"><file href=\"videos/clip.flv\"/></resource>"
        "<resource identifier=\"annotationmetadata\"><file href=\"annotationmetadata/meta.xml\"/></resource>"
        "</resources></manifest>";
    // Text and the file WriteManifestXml writes must match byte for byte, so both paths share one
    // formatter's output.
    EXPECT_EQ(lists.Write(), expected);

    ASSERT_EQ(CGalleryItemFileHelper::WriteManifestXml(In(scratch, "imsmanifest.xml"), lists.pages, lists.images,
                                                       lists.sounds, lists.references, lists.descriptions, lists.flash,
                                                       lists.videos, lists.metadata),
              S_OK);
    EXPECT_EQ(scratch.Read("imsmanifest.xml"), expected);
    // An independent parser must accept the result, which checks the escaping of the attachment's
    // name and description.
    EXPECT_TRUE(XmllintAccepts(scratch.U8("imsmanifest.xml")));
}

// With only a page given, each other resource still appears, as an empty element, in the same
// fixed order.
TEST_F(PackageFilesTest, EmptyListsStillGiveEveryResource)
{
    ManifestLists lists;
    lists.pages.Add(In(scratch, "page0.svg"));
    const std::string expected =
        kHeader + "<manifest identifier=\"id1\" version=\"2006-01\"" + kManifestNamespaces + ">" + kManifestMetadata +
        "<resources><resource identifier=\"pages\" href=\"page0.svg\" type=\"webcontent\" "
        "adlcp:scormType=\"asset\"><file href=\"page0.svg\"/></resource><resource identifier=\"images\"/>"
        "<resource identifier=\"sounds\"/><resource identifier=\"attachments\"/><resource identifier=\"flash\"/>"
        "<resource identifier=\"videos\"/><resource identifier=\"annotationmetadata\"/></resources></manifest>";
    EXPECT_EQ(lists.Write(), expected);
}

// The filesource attribute is written only when version text is set. It goes after version and
// before the first namespace declaration.
TEST_F(PackageFilesTest, VersionTextComesBeforeTheNamespaces)
{
    CGalleryItemFileHelper::SetClientSoftwareVersionInfo(CAtlStringA("ORVEL Vantrica Macintosh Version 1234"));
    ManifestLists lists;
    lists.pages.Add(In(scratch, "page0.svg"));
    const std::string text = lists.Write();
    EXPECT_NE(text.find("<manifest identifier=\"id1\" version=\"2006-01\" "
                        "orvelvantrica:filesource=\"ORVEL Vantrica Macintosh Version 1234\" xmlns="),
              std::string::npos);
}

// Without a page, Text gives no text at all, and WriteManifestXml fails with E_FAIL and creates no
// file. With a page but a target whose folder does not exist, it reports E_FILE_NOT_FOUND rather
// than creating the folder.
TEST_F(PackageFilesTest, ManifestNeedsAPageAndAWritableTarget)
{
    ManifestLists lists;
    EXPECT_EQ(lists.Write(), "");
    EXPECT_EQ(CGalleryItemFileHelper::WriteManifestXml(In(scratch, "imsmanifest.xml"), lists.pages, lists.images,
                                                       lists.sounds, lists.references, lists.descriptions, lists.flash,
                                                       lists.videos, lists.metadata),
              E_FAIL);
    EXPECT_FALSE(scratch.Exists("imsmanifest.xml"));
    lists.pages.Add(In(scratch, "page0.svg"));
    EXPECT_EQ(CGalleryItemFileHelper::WriteManifestXml(In(scratch, "missing/imsmanifest.xml"), lists.pages,
                                                       lists.images, lists.sounds, lists.references, lists.descriptions,
                                                       lists.flash, lists.videos, lists.metadata),
              E_FILE_NOT_FOUND);
}

TEST_F(PackageFilesTest, AFolderNameWithAnUnpairedSurrogateStillListsItsFiles)
{
    // The folder and its files go through one conversion, so the folder's
    // name is still the start of every file's path.
    ManifestLists lists;
    // \xD800 is a high surrogate with no low surrogate after it. The same unpaired unit sits in
    // both paths, so both convert alike.
    lists.pages.Add(COrvelFilePath(CAtlString(u"/work/a\xD800" u"b/page0.svg")));
    lists.images.Add(COrvelFilePath(CAtlString(u"/work/a\xD800" u"b/images/photo.png")));
    const std::string text = lists.Write();
    EXPECT_NE(text.find("<file href=\"page0.svg\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<resource identifier=\"images\"><file href=\"images/photo.png\"/>"), std::string::npos)
        << text;
}

// The title is escaped. The description, keyword and rights description each hold only a
// byte-order mark. The identifier and the time string passed in are written verbatim; the time
// appears twice, as creation time and as version.
TEST_F(PackageFilesTest, MetadataBytesAsWritten)
{
    // The UTF-8 encoding of U+FEFF.
    const std::string bom = "\xEF\xBB\xBF";
    const std::string text = CPackageMetadataFile::Text(
        CAtlString(kVantricaPackageFormat), CAtlString(u"Sums & fractions"),
        "http://www.orvel.invalid/randomid?id=0A1B2C3D-0000-4000-8000-00000000ABCD", "2026-3-04T05:06:07");
    const std::string expected =
        kHeader +
        "<lom:lom xmlns:lom=\"http://ltsc.ieee.org/xsd/LOM\" "
        "xmlns:orvelgallery=\"http://www.orvel.invalid/2006-01/gallery\"><lom:metaMetadata><lom:identifier>"
        "<lom:catalog>URI</lom:catalog><lom:entry>http://www.adlnet.org/metadata/MDO_01</lom:entry>"
        "</lom:identifier><lom:metadataSchema>LOMv1.0</lom:metadataSchema>"
        "<lom:metadataSchema>SCORM_CAM_v1.3</lom:metadataSchema></lom:metaMetadata><lom:general><lom:identifier>"
        "<lom:category>URI</lom:category><lom:entry>http://www.orvel.invalid/randomid?id=0A1B2C3D-0000-4000-8000-"
        "00000000ABCD</lom:entry></lom:identifier><lom:title><lom:string language=\"en\">Sums &amp; fractions"
        "</lom:string></lom:title><lom:description><lom:string language=\"en\">" +
        bom + "</lom:string></lom:description><lom:keyword><lom:string language=\"en\">" + bom +
        "</lom:string></lom:keyword></lom:general><lom:technical><lom:format>application/x-quelbrix-vantrica"
        "</lom:format></lom:technical><lom:rights><lom:cost><lom:source>LOMv1.0</lom:source><lom:value>no"
        "</lom:value></lom:cost><lom:copyrightAndOtherRestrictions><lom:source>LOMv1.0</lom:source><lom:value>yes"
        "</lom:value></lom:copyrightAndOtherRestrictions><lom:description><lom:string language=\"en\">" +
        bom +
        "</lom:string></lom:description></lom:rights><lom:lifeCycle><orvelgallery:creationdatetime>"
        "2026-3-04T05:06:07</orvelgallery:creationdatetime><lom:version><lom:string language=\"en\">"
        "2026-3-04T05:06:07</lom:string></lom:version><lom:status><lom:source>LOMv1.0</lom:source><lom:value>final"
        "</lom:value></lom:status></lom:lifeCycle></lom:lom>";
    EXPECT_EQ(text, expected);
}

// Here WriteMetadataXml makes the identifier and time itself, and two calls must give different
// identifiers. A target in a missing folder fails with E_FILE_NOT_FOUND even when the title is
// empty.
TEST_F(PackageFilesTest, EachMetadataFileGetsItsOwnIdentifier)
{
    ASSERT_EQ(CGalleryItemFileHelper::WriteMetadataXml(In(scratch, "a.xml"), CAtlString(kVantricaPackageFormat),
                                                       CAtlString(kEmptyMetadataText)),
              S_OK);
    ASSERT_EQ(CGalleryItemFileHelper::WriteMetadataXml(In(scratch, "b.xml"), CAtlString(kVantricaPackageFormat),
                                                       CAtlString(kEmptyMetadataText)),
              S_OK);
    // An uppercase hex identifier in 8-4-4-4-12 groups. The trailing < anchors the match at the
    // end of the entry element.
    const std::regex entry("randomid\\?id=([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})<");
    // The year has four or more digits; the other fields have exactly two.
    const std::regex time("<orvelgallery:creationdatetime>\\d{4,}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d<");
    std::smatch a, b;
    const std::string first = scratch.Read("a.xml");
    const std::string second = scratch.Read("b.xml");
    ASSERT_TRUE(std::regex_search(first, a, entry));
    ASSERT_TRUE(std::regex_search(second, b, entry));
    EXPECT_NE(a[1].str(), b[1].str());
    EXPECT_TRUE(std::regex_search(first, time));
    // kEmptyMetadataText as title is written as a title holding only the byte-order mark.
    EXPECT_NE(first.find("<lom:title><lom:string language=\"en\">\xEF\xBB\xBF</lom:string>"), std::string::npos);
    EXPECT_TRUE(XmllintAccepts(scratch.U8("a.xml")));
    EXPECT_EQ(CGalleryItemFileHelper::WriteMetadataXml(In(scratch, "none/c.xml"), CAtlString(kVantricaPackageFormat),
                                                       CAtlString()),
              E_FILE_NOT_FOUND);
}

// name becomes the test's suffix, parsed is ParseText's expected result, and the vectors list what
// each array should gain.
struct ParseCase
{
    const char* name;
    const char* xml;
    bool parsed;
    std::vector<std::u16string> pages;
    std::vector<std::u16string> references;
    std::vector<std::u16string> descriptions;
};

class ManifestParseTest : public ::testing::TestWithParam<ParseCase>
{};

// pages starts with "kept" to show that ParseText appends rather than clears. Only the entries
// after index 0 are compared with the expected pages.
TEST_P(ManifestParseTest, ReadsPagesAndAttachments)
{
    const ParseCase& c = GetParam();
    CAtlArray<CAtlString> pages, references, descriptions;
    pages.Add(CAtlString(u"kept"));
    EXPECT_EQ(CPackageManifestFile::ParseText(c.xml, pages, references, descriptions), c.parsed);
    std::vector<std::u16string> got;
    for (UINT i = 1; i < pages.GetCount(); i++)
        got.push_back(Text(pages[i]));
    EXPECT_EQ(Text(pages[0]), u"kept");
    EXPECT_EQ(got, c.pages);
    std::vector<std::u16string> refs, descs;
    for (UINT i = 0; i < references.GetCount(); i++)
        refs.push_back(Text(references[i]));
    for (UINT i = 0; i < descriptions.GetCount(); i++)
        descs.push_back(Text(descriptions[i]));
    EXPECT_EQ(refs, c.references);
    EXPECT_EQ(descs, c.descriptions);
}

// Unparsable and empty text fail, and a manifest without resources parses to nothing. Identifiers
// match in any case, and any child with an href counts while one without is skipped. Repeated
// pages resources append in document order. Attachments stay index-aligned, with "" for a missing
// href or description, and UTF-8 attributes come back as UTF-16.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestParseTest,
    ::testing::Values(ParseCase{"NotXml", "not xml <", false, {}, {}, {}}, ParseCase{"Empty", "", false, {}, {}, {}},
                      ParseCase{"NoResources", "<manifest><organizations/></manifest>", true, {}, {}, {}},
                      ParseCase{"PagesInAnyCase",
                                "<m><resources><resource identifier=\"PaGeS\"><file href=\"page1.svg\"/><file/>"
                                "<other href=\"page2.svg\"/></resource></resources></m>",
                                true,
                                {u"page1.svg", u"page2.svg"},
                                {},
                                {}},
                      ParseCase{"SeveralPageResourcesAppend",
                                "<m><resources><resource identifier=\"pages\"><file href=\"page1.svg\"/></resource>"
                                "<resource identifier=\"images\"><file href=\"images/a.png\"/></resource>"
                                "<resource identifier=\"pages\"><file href=\"page0.svg\"/></resource></resources></m>",
                                true,
                                {u"page1.svg", u"page0.svg"},
                                {},
                                {}},
                      ParseCase{"AttachmentsStayParallel",
                                "<m><resources><resource identifier=\"attachments\"><file href=\"attachments/a.txt\" "
                                "orvelvantrica:description=\"Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC\"/><file "
                                "orvelvantrica:description=\"only\"/><file href=\"b\"/></resource></resources></m>",
                                true,
                                {},
                                {u"attachments/a.txt", u"", u"b"},
                                {u"Gr\u00FC\u00DFe \u20AC", u"only", u""}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Pages read back in the order written, page2 before page10, with no sorting. The accented name
// and the description with <, &, > and quotes survive escaping. A missing file makes
// ParseManifestXml return false.
TEST_F(PackageFilesTest, WrittenManifestReadsBack)
{
    ManifestLists lists;
    lists.pages.Add(In(scratch, "page2.svg"));
    lists.pages.Add(In(scratch, "page10.svg"));
    lists.references.Add(CAtlString(u"attachments/\u00E9t\u00E9.txt"));
    lists.descriptions.Add(CAtlString(u"R\u00E9sum\u00E9 <1> & \"2\""));
    ASSERT_EQ(CGalleryItemFileHelper::WriteManifestXml(In(scratch, "imsmanifest.xml"), lists.pages, lists.images,
                                                       lists.sounds, lists.references, lists.descriptions, lists.flash,
                                                       lists.videos, lists.metadata),
              S_OK);
    CAtlArray<CAtlString> pages, references, descriptions;
    ASSERT_TRUE(
        CGalleryItemFileHelper::ParseManifestXml(In(scratch, "imsmanifest.xml"), pages, references, descriptions));
    ASSERT_EQ(pages.GetCount(), 2u);
    EXPECT_EQ(Text(pages[0]), u"page2.svg");
    EXPECT_EQ(Text(pages[1]), u"page10.svg");
    ASSERT_EQ(references.GetCount(), 1u);
    EXPECT_EQ(Text(references[0]), u"attachments/\u00E9t\u00E9.txt");
    EXPECT_EQ(Text(descriptions[0]), u"R\u00E9sum\u00E9 <1> & \"2\"");
    EXPECT_FALSE(CGalleryItemFileHelper::ParseManifestXml(In(scratch, "missing.xml"), pages, references, descriptions));
}

// ------------------------------------------------------------ settings.xml

std::string SettingsText(const CAutoExportData& data)
{
    // Serialises the settings into an in-memory writer. The output is copied with its stored
    // length, so nothing after an embedded zero byte is lost.
    CComPtr<IORVELXMLWriter> writer;
    EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    EXPECT_EQ(data.SaveToXML(writer), S_OK);
    const CAtlStringA text = writer->get_output();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// The setters' inputs and the exact element text expected from them.
struct SettingsCase
{
    AEXP_TYPE type;
    int time;
    const char16_t* path;
    LONG width;
    const char* expected;
};

class SettingsWriteTest : public ::testing::TestWithParam<SettingsCase>
{};

// The setters' results are discarded; only the written element is checked.
TEST_P(SettingsWriteTest, AttributesAsStored)
{
    const SettingsCase& c = GetParam();
    CAutoExportData data;
    (void)data.SetAutoExportType(c.type);
    (void)data.SetAutoExportTime(c.time);
    data.SetAutoExportPath(COrvelFilePath(CAtlString(c.path)));
    data.SetAutoExportImageWidth(c.width);
    EXPECT_EQ(SettingsText(data), c.expected);
}

// Time -1 is written as OnPageChange and 0 as Off. An empty path omits the path attribute.
// imagewidth appears only for JPEG, PNG, BMP and GIF, not for HTML, PDF, PPT, PWL or None.
// AEXP_UNNAMED is written with type None but keeps its time of 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsWriteTest,
    ::testing::Values(SettingsCase{AEXP_HTML, -1, u"", 800, "<AutoExport time=\"OnPageChange\" type=\"HTML\"/>"},
                      SettingsCase{AEXP_JPEG, 30, u"/exports/a&b", 1024,
                                   "<AutoExport time=\"30\" type=\"JPEG\" path=\"/exports/a&amp;b\" "
                                   "imagewidth=\"1024\"/>"},
                      SettingsCase{AEXP_PDF, 5, u"/x", 1024, "<AutoExport time=\"5\" type=\"PDF\" path=\"/x\"/>"},
                      SettingsCase{AEXP_NONE, 0, u"", 800, "<AutoExport time=\"Off\" type=\"None\"/>"},
                      SettingsCase{AEXP_UNNAMED, 2, u"", 800, "<AutoExport time=\"2\" type=\"None\"/>"},
                      SettingsCase{AEXP_PNG, -1, u"", 640,
                                   "<AutoExport time=\"OnPageChange\" type=\"PNG\" "
                                   "imagewidth=\"640\"/>"},
                      SettingsCase{AEXP_BMP, -1, u"", 1,
                                   "<AutoExport time=\"OnPageChange\" type=\"BMP\" "
                                   "imagewidth=\"1\"/>"},
                      SettingsCase{AEXP_GIF, -1, u"", 2,
                                   "<AutoExport time=\"OnPageChange\" type=\"GIF\" "
                                   "imagewidth=\"2\"/>"},
                      SettingsCase{AEXP_PPT, -1, u"", 2, "<AutoExport time=\"OnPageChange\" type=\"PPT\"/>"},
                      SettingsCase{AEXP_PWL, -1, u"", 2, "<AutoExport time=\"OnPageChange\" type=\"PWL\"/>"}));

// The XML to load, the result LoadFromXML should give, and every value expected afterwards.
struct SettingsReadCase
{
    const char* name;
    const char* xml;
    HRESULT result;
    AEXP_TYPE type;
    int time;
    const char16_t* path;
    LONG width;
};

class SettingsReadTest : public ::testing::TestWithParam<SettingsReadCase>
{};

// Every case starts from type GIF, time 7, path "/old", width 333.
TEST_P(SettingsReadTest, ValuesAsRead)
{
    const SettingsReadCase& c = GetParam();
    CAutoExportData data;
    (void)data.SetAutoExportType(AEXP_GIF);
    (void)data.SetAutoExportTime(7);
    data.SetAutoExportPath(COrvelFilePath(CAtlString(u"/old")));
    data.SetAutoExportImageWidth(333);
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, c.xml), S_OK);
    // Loads into data that already holds GIF, 7, /old and 333, so each case shows which values a
    // load replaces and which it keeps.
    EXPECT_EQ(data.LoadFromXML(document.RootElement()), c.result);
    EXPECT_EQ(data.GetAutoExportType(), c.type);
    EXPECT_EQ(data.GetAutoExportTime(), c.time);
    EXPECT_EQ(Text(data.GetAutoExportPath().GetFilePathString()), c.path);
    EXPECT_EQ(data.GetAutoExportImageWidth(), c.width);
}

// Another element name is refused with E_INVALIDARG and nothing changes. The element name and type
// match in any case. A load that gets past the time sets the width to 800 when imagewidth is
// absent. Off forces type None and time 0, keeping path and width. Without a path the time becomes
// 0 but the type is still read. An unknown type keeps GIF, and a missing time keeps 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsReadTest,
    ::testing::Values(SettingsReadCase{"OtherElement", "<Other time=\"5\"/>", E_INVALIDARG, AEXP_GIF, 7, u"/old", 333},
                      SettingsReadCase{"NameInAnyCase", "<autoexport time=\"5\" type=\"pdf\" path=\"/p\"/>", S_OK,
                                       AEXP_PDF, 5, u"/p", 800},
                      SettingsReadCase{"OffResetsTimeAndType", "<AutoExport time=\"Off\" type=\"HTML\" path=\"/p\"/>",
                                       S_OK, AEXP_NONE, 0, u"/old", 333},
                      SettingsReadCase{"OnPageChange",
                                       "<AutoExport time=\"OnPageChange\" type=\"jpeg\" path=\"/p\" "
                                       "imagewidth=\"1024\"/>",
                                       S_OK, AEXP_JPEG, -1, u"/p", 1024},
                      SettingsReadCase{"NoPathSwitchesOff", "<AutoExport time=\"OnPageChange\" type=\"HTML\"/>", S_OK,
                                       AEXP_HTML, 0, u"/old", 800},
                      SettingsReadCase{"UnknownTypeKeepsType", "<AutoExport time=\"9\" type=\"None\" path=\"/p\"/>",
                                       S_OK, AEXP_GIF, 9, u"/p", 800},
                      SettingsReadCase{"MissingTimeKeepsTime", "<AutoExport type=\"PNG\" path=\"/p\"/>", S_OK, AEXP_PNG,
                                       7, u"/p", 800}),
    [](const ::testing::TestParamInfo<SettingsReadCase>& info) { return std::string(info.param.name); });

// A file round trip: the saved file starts with the XML declaration, xmllint accepts it, and every
// value, including time -1 and an accented path, reads back. Loading a missing file fails, and
// saving into a missing folder gives E_FILE_NOT_FOUND.
TEST_F(PackageFilesTest, SettingsFileRoundTrips)
{
    CAutoExportData data;
    (void)data.SetAutoExportType(AEXP_PNG);
    (void)data.SetAutoExportTime(-1);
    data.SetAutoExportPath(COrvelFilePath(CAtlString(u"/exports/\u00E9t\u00E9")));
    data.SetAutoExportImageWidth(1280);
    ASSERT_EQ(data.SaveToFile(In(scratch, "settings.xml")), S_OK);
    EXPECT_EQ(scratch.Read("settings.xml").substr(0, kHeader.size()), kHeader);
    EXPECT_TRUE(XmllintAccepts(scratch.U8("settings.xml")));
    CAutoExportData read;
    ASSERT_EQ(read.LoadFromFile(In(scratch, "settings.xml")), S_OK);
    EXPECT_EQ(read.GetAutoExportType(), AEXP_PNG);
    EXPECT_EQ(read.GetAutoExportTime(), -1);
    EXPECT_EQ(Text(read.GetAutoExportPath().GetFilePathString()), u"/exports/\u00E9t\u00E9");
    EXPECT_EQ(read.GetAutoExportImageWidth(), 1280);
    EXPECT_NE(read.LoadFromFile(In(scratch, "missing.xml")), S_OK);
    EXPECT_EQ(data.SaveToFile(In(scratch, "none/settings.xml")), E_FILE_NOT_FOUND);
}

} // namespace
