// Item files gathered into a collection file: the archive's members, the
// manifest's numbering, titles and resources, each item's own metadata, and
// an export that cannot read an item writes nothing.
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

#include "PythonRunner.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Gives "(none)" when the element is null or has no such attribute, so a missing last element or
// attribute shows up as a readable string mismatch in the failure message instead of a null
// dereference.
std::string Attr(TiXmlElement* element, const char* name)
{
    const char* value = element != nullptr ? element->Attribute(name) : nullptr;
    return value != nullptr ? value : "(none)";
}

// Same "(none)" fallback for a null element, and also for an element with no text child, since
// TinyXML's GetText returns null then.
std::string Text(TiXmlElement* element)
{
    return element != nullptr && element->GetText() != nullptr ? element->GetText() : "(none)";
}

// Each test gets its own scratch folder; SetUp stops the test before anything is written if the
// folder could not be made. The helpers turn names relative to that folder into the library's file
// and directory path types.
class GalleryExport : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_scratch.IsReady()); }

    COrvelFilePath File(const std::string& name) const
    {
        return COrvelFilePath(CAtlString(m_scratch.U16(name).c_str()));
    }
    COrvelDirectoryPath Folder(const std::string& name) const
    {
        return COrvelDirectoryPath(CAtlString(m_scratch.U16(name).c_str()));
    }

    // An item file of our own writer, holding its metadata and one page.
    void MakeItem(const std::string& name, const char16_t* format, const char16_t* title)
    {
        // Each item is built in its own "package-" folder named after the item, so two items never
        // share pages or metadata.
        const COrvelDirectoryPath package = Folder("package-" + name);
        ASSERT_TRUE(CDirectoryManipulator::CreateDirectory(package));
        // The format and title written here are what the export later copies into the manifest:
        // the item's lom:format and its title element.
        ASSERT_EQ(CGalleryItemFileHelper::WriteMetadataXml(package.CreateFilePath(u"metadata.xml"), format, title),
                  S_OK);
        ASSERT_TRUE(m_scratch.Write("package-" + name + "/page0.svg", "<svg/>"));
        // Zips the package into items/, so the test must have created the items folder before
        // calling MakeItem.
        ASSERT_EQ(CZipHelper::ZipFolderToFile(package, File("items/" + name)), S_OK);
    }

    // The manifest of the collection file, parsed.
    TiXmlElement* Manifest(const std::string& collection)
    {
        // EXPECT rather than ASSERT is used throughout this helper because gtest's ASSERT macros
        // only work in functions returning void.
        BYTE* bytes = nullptr;
        DWORD size = 0;
        EXPECT_TRUE(CZipHelper::UnzipToMemory(File(collection), u"imsmanifest.xml", &bytes, &size));
        // The unzipped buffer is copied into a member string and freed here. The returned root
        // belongs to m_manifest, so it stays valid only until the next Manifest call or the end of
        // the test.
        m_manifestText.assign(reinterpret_cast<const char*>(bytes), size);
        std::free(bytes);
        EXPECT_EQ(InitializeTiXmlDocumentFromText(&m_manifest, m_manifestText.c_str()), S_OK);
        return m_manifest.RootElement();
    }

    ScratchFolder m_scratch;
    TiXmlDocument m_manifest;
    std::string m_manifestText;
};

TEST_F(GalleryExport, GathersTheItemsIntoOneFolderOfOneOrganization)
{
    ASSERT_TRUE(CDirectoryManipulator::CreateDirectory(Folder("items")));
    MakeItem("one.galleryitem", u"image/png", u"Sunflower");
    MakeItem("two.galleryitem", u"application/x-template", u"Lined page & more");
    CAtlArray<COrvelFilePath> items;
    items.Add(File("items/one.galleryitem"));
    items.Add(File("items/two.galleryitem"));
    // The collection's file name without its extension, "Spring Set", becomes both the manifest
    // title and the organization title checked below.
    ASSERT_EQ(CGallery::ExportFilePathsAsCollection(Folder("items"), items, File("Spring Set.gallery")), S_OK);

    // The archive holds the manifest and the two item files as they were.
    for (const char16_t* member : {u"imsmanifest.xml", u"one.galleryitem", u"two.galleryitem"}) {
        BYTE* bytes = nullptr;
        DWORD size = 0;
        EXPECT_TRUE(CZipHelper::UnzipToMemory(File("Spring Set.gallery"), member, &bytes, &size));
        std::free(bytes);
    }
    // The xmllint check runs only where the tool is installed. unzip -p streams the manifest to
    // xmllint, which reads standard input because of the "-" argument.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("unzip -p '" + m_scratch.U8("Spring Set.gallery") +
                               "' imsmanifest.xml | xmllint --noout - 2>/dev/null")
                                  .c_str()),
                  0);
    }

    TiXmlElement* root = Manifest("Spring Set.gallery");
    ASSERT_NE(root, nullptr);
    // Identifiers are numbered in one sequence through the whole manifest: id1 is the manifest,
    // id2 the organization, id3 the folder item, then each item is followed by its resource
    // (id4/id5, id6/id7).
    EXPECT_EQ(Attr(root, "identifier"), "id1");
    EXPECT_EQ(Attr(root, "version"), "2006-01");
    EXPECT_EQ(Attr(root, "xmlns"), kImsNamespace);
    EXPECT_EQ(Attr(root, "xmlns:orvelgallery"), kGalleryNamespace);
    TiXmlElement* metadata = root->FirstChildElement("metadata");
    EXPECT_EQ(Text(metadata->FirstChildElement("schema")), "ADL SCORM");
    EXPECT_EQ(Text(metadata->FirstChildElement("schemaversion")), "CAM 1.3");
    TiXmlElement* lom = metadata->FirstChildElement("lom:lom");
    ASSERT_NE(lom, nullptr);
    // The lom prefix must not be redeclared on the metadata element; its namespace comes from the
    // root.
    EXPECT_EQ(lom->Attribute("xmlns:lom"), nullptr); // declared on the manifest
    const std::string identifier = Text(
        lom->FirstChildElement("lom:general")->FirstChildElement("lom:identifier")->FirstChildElement("lom:entry"));
    // rfind with a start position of 0 can only match at the beginning, so this checks that the
    // identifier starts with the prefix.
    EXPECT_EQ(identifier.rfind(std::string("http://") + kIdentifierHost + "/uniqueid?type=manifest&id=", 0), 0u)
        << identifier;
    EXPECT_EQ(
        Text(lom->FirstChildElement("lom:general")->FirstChildElement("lom:title")->FirstChildElement("lom:string")),
        "Spring Set");

    TiXmlElement* organizations = root->FirstChildElement("organizations");
    EXPECT_EQ(Attr(organizations, "default"), "id2");
    TiXmlElement* organization = organizations->FirstChildElement("organization");
    EXPECT_EQ(Attr(organization, "identifier"), "id2");
    EXPECT_EQ(Attr(organization, "orvelgallery:readonly"), "false");
    EXPECT_EQ(Text(organization->FirstChildElement("title")), "Spring Set");
    EXPECT_EQ(organization->NextSiblingElement("organization"), nullptr);
    TiXmlElement* folder = organization->FirstChildElement("item");
    EXPECT_EQ(Attr(folder, "identifier"), "id3");
    const std::string organizationId = Text(organization->FirstChildElement("metadata")
                                                ->FirstChildElement("lom:lom")
                                                ->FirstChildElement("lom:general")
                                                ->FirstChildElement("lom:identifier")
                                                ->FirstChildElement("lom:entry"));
    // The organization's identifier is derived from the manifest's by appending "/organization".
    EXPECT_EQ(organizationId, identifier + "/organization");

    // Items in order, each with its resource's number after its own.
    std::vector<std::string> seen;
    for (TiXmlElement* item = folder->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item"))
        seen.push_back(Attr(item, "identifier") + ">" + Attr(item, "identifierref") + ":" +
                       Text(item->FirstChildElement("title")));
    // The "&" in the second title comes back unescaped because TinyXML decodes the &amp; the
    // writer produced.
    EXPECT_EQ(seen, (std::vector<std::string>{"id4>id5:Sunflower", "id6>id7:Lined page & more"}));
    TiXmlElement* itemLom =
        folder->FirstChildElement("item")->FirstChildElement("metadata")->FirstChildElement("lom:lom");
    EXPECT_EQ(Text(itemLom->FirstChildElement("lom:technical")->FirstChildElement("lom:format")), "image/png");

    std::vector<std::string> resources;
    for (TiXmlElement* resource = root->FirstChildElement("resources")->FirstChildElement("resource");
         resource != nullptr; resource = resource->NextSiblingElement("resource"))
        resources.push_back(Attr(resource, "identifier") + ":" + Attr(resource, "href") + ":" +
                            Attr(resource->FirstChildElement("file"), "href") + ":" + Attr(resource, "type") + ":" +
                            Attr(resource, "adlcp:scormType"));
    // Both the resource href and its file href are the bare item name, relative to the collection
    // root, where the item files sit beside the manifest.
    EXPECT_EQ(resources, (std::vector<std::string>{"id5:one.galleryitem:one.galleryitem:webcontent:asset",
                                                   "id7:two.galleryitem:two.galleryitem:webcontent:asset"}));
}

TEST_F(GalleryExport, WritesNothingWhenAnItemHasNoMetadata)
{
    ASSERT_TRUE(CDirectoryManipulator::CreateDirectory(Folder("items")));
    MakeItem("one.galleryitem", u"image/png", u"Sunflower");
    ASSERT_TRUE(m_scratch.Write("items/broken.galleryitem", "not an archive"));
    CAtlArray<COrvelFilePath> items;
    items.Add(File("items/one.galleryitem"));
    items.Add(File("items/broken.galleryitem"));
    // The second item is plain text rather than an archive, so its metadata cannot be read. The
    // export must fail and must also leave no partial collection file behind.
    EXPECT_TRUE(FAILED(CGallery::ExportFilePathsAsCollection(Folder("items"), items, File("set.gallery"))));
    EXPECT_FALSE(m_scratch.Exists("set.gallery"));
}

TEST_F(GalleryExport, RefusesAnItemNameThatLeavesTheCollection)
{
    ASSERT_TRUE(CDirectoryManipulator::CreateDirectory(Folder("items")));
    MakeItem("one.galleryitem", u"image/png", u"Sunflower");
    CGalleryManifest* manifest = nullptr;
    CGalleryOrganization* organization = nullptr;
    CGalleryActivity* folder = nullptr;
    CGalleryFile* escaping = nullptr;
    // The manifest tree is built by hand. Each child is added to its parent's collection and then
    // given a pointer back to that parent.
    ASSERT_EQ(CGalleryManifest::CreateInstance(&manifest), S_OK);
    ASSERT_EQ(manifest->SetXmlPath(m_scratch.U16("items/imsmanifest.xml").c_str()), S_OK);
    ASSERT_EQ(CGalleryOrganization::CreateInstance(&organization), S_OK);
    ASSERT_EQ(manifest->GetOrganizations()->Add(organization), S_OK);
    organization->SetManifest(manifest);
    ASSERT_EQ(CGalleryActivity::CreateInstance(&folder), S_OK);
    ASSERT_EQ(organization->GetActivities()->Add(folder), S_OK);
    folder->SetOrganization(organization);
    ASSERT_EQ(CGalleryFile::CreateInstance(&escaping), S_OK);
    ASSERT_EQ(folder->GetFiles()->Add(escaping), S_OK);
    escaping->SetParent(folder);
    // With the manifest at items/imsmanifest.xml, this href resolves to one.galleryitem in the
    // scratch root, outside the collection's folder.
    ASSERT_EQ(escaping->SetHref(u"../one.galleryitem"), S_OK);
    EXPECT_TRUE(FAILED(manifest->SaveAs(File("out").GetFilePathString(), false)));
    // Checks that the failed save wrote nothing at the place the escaping href points to.
    EXPECT_FALSE(m_scratch.Exists("one.galleryitem"));
    // Dispose is called on the tree before DeleteInstance releases the manifest itself.
    manifest->Dispose();
    CGalleryManifest::DeleteInstance(&manifest);
}

TEST(GalleryIdentifiers, FollowTheirFormsWithGuidsPythonReads)
{
    const std::string prefix = std::string("http://") + kIdentifierHost + "/uniqueid?type=";
    struct IdentifierCase
    {
        const char* name;
        std::string identifier;
        std::string head; // what comes before the GUID
        std::string tail; // what follows it
    };
    // Expected forms for each case: an empty type falls back to "unknown"; a parent with an empty
    // leaf gives the parent, a slash and the GUID; an empty parent falls back to the activity
    // prefix, with "/leaf" after the GUID.
    const IdentifierCase cases[] = {
        {"typed", FilePathText::ToUtf8(CGallery::NewIdentifier(CAtlString(u"manifest"))), prefix + "manifest&id=",
         ""},
        {"empty type", FilePathText::ToUtf8(CGallery::NewIdentifier(CAtlString())), prefix + "unknown&id=", ""},
        {"no leaf", FilePathText::ToUtf8(CGallery::NewIdentifier(CAtlString(u"P"), CAtlString())), "P/", ""},
        {"no parent", FilePathText::ToUtf8(CGallery::NewIdentifier(CAtlString(), CAtlString(u"leaf"))),
         prefix + "activity&id=", "/leaf"},
        {"guid", FilePathText::ToUtf8(CGallery::NewGuid()), "", ""},
    };
    // Python's uuid reads each GUID and writes it back in the same form.
    std::string guids;
    for (const IdentifierCase& c : cases) {
        // Every identifier must be exactly its head, a 36-character GUID and its tail. ASSERT
        // stops the case before substr runs on a string that is too short.
        ASSERT_EQ(c.identifier.size(), c.head.size() + 36 + c.tail.size()) << c.name << ": " << c.identifier;
        EXPECT_EQ(c.identifier.substr(0, c.head.size()), c.head) << c.name;
        EXPECT_EQ(c.identifier.substr(c.identifier.size() - c.tail.size()), c.tail) << c.name;
        // Collects the GUID part of each identifier, one per line, as the Python script's input.
        guids += c.identifier.substr(c.head.size(), 36) + "\n";
    }
    // Python prints "ok" only if the GUID parses, its canonical text upper-cased equals the input
    // (so it must be upper case with hyphens), and it is version 4 with the RFC 4122 variant. Five
    // cases give five lines.
    const std::optional<std::string> checked = RunPython(R"(
import sys, uuid
for line in open(sys.argv[1]).read().split():
    u = uuid.UUID(line)
    print('ok' if str(u).upper() == line and u.version == 4 and u.variant == uuid.RFC_4122 else 'bad ' + line)
)",
                                                         guids);
    // Unlike the other Python comparisons, this test fails rather than skips when Python is
    // missing.
    ASSERT_TRUE(checked.has_value()) << kPythonMissing;
    EXPECT_EQ(*checked, "ok\nok\nok\nok\nok\n");
    EXPECT_NE(CGallery::NewGuid(), CGallery::NewGuid());
}

// A record read from an item's file carries whatever text the file held;
// written again it must still be XML and read back the same.
TEST(GalleryMetadataRecord, KeepsTextsWithMarkupCharacters)
{
    CGalleryMetadata* record = nullptr;
    ASSERT_EQ(CGalleryMetadata::CreateInstance(&record), S_OK);
    // The identifier, title and version all hold &, < or >, and each must survive a write and a
    // read unchanged.
    ASSERT_EQ(record->SetIdentifier(u"id&<1>"), S_OK);
    ASSERT_EQ(record->GetTitle()->ReplaceString(u"en", CAtlString(u"Sun & <moon>")), S_OK);
    ASSERT_EQ(record->SetFormat(u"image/png"), S_OK);
    ASSERT_EQ(record->SetVersion(u"2.0 & <draft>"), S_OK);
    CComPtr<IORVELXMLWriter> writer;
    ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    ASSERT_EQ(writer->OutputXMLHeader(), S_OK);
    ASSERT_EQ(record->Write(writer, false), S_OK);
    TiXmlDocument written;
    // If any of these characters were written unescaped, the output would not parse and the test
    // would stop here.
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&written, writer->get_output().GetString()), S_OK);
    CGalleryMetadata* reread = nullptr;
    ASSERT_EQ(CGalleryMetadata::CreateInstance(&reread), S_OK);
    // A fresh record is loaded from the parsed root, so every value checked below comes from the
    // written XML and not from the original object.
    ASSERT_EQ(reread->Load(written.RootElement()), S_OK);
    EXPECT_EQ(FilePathText::ToUtf8(reread->GetVersion()), "2.0 & <draft>");
    EXPECT_EQ(FilePathText::ToUtf8(reread->GetIdentifier()), "id&<1>");
    EXPECT_EQ(FilePathText::ToUtf8(reread->GetTitle()->GetString(nullptr)), "Sun & <moon>");
    CGalleryMetadata::DeleteInstance(&record);
    CGalleryMetadata::DeleteInstance(&reread);
}

} // namespace
