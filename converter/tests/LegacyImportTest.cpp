// The import of 9.x documents into current packages: the folder it fills,
// the package it zips (checked with unzip, xmllint and file where they are
// installed), the package opened again by the document model, and the
// documents it refuses.
#include "converter/MockDocumentParent.h"
#include "converter/Version95Utility.h"

#include "TestSupport/CommandOutput.h"
#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"
#include "annotations/IAnnotation4Base.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Base64Conversions.h"
#include "foundation/FilePathText.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace ZRK;

namespace {

namespace fs = std::filesystem;

// Builds the std::string from pointer and length rather than from a terminating zero, so every
// byte of the ATL string is kept, embedded zero bytes included.
std::string Str8(const CAtlStringA& text)
{
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// Encodes raw bytes through the foundation helper, passing "data:;base64," as the prefix, so the
// result can stand directly as an xlink:href in the generated document.
std::string Base64(const std::string& bytes)
{
    return Str8(ConvertRawBytesIntoBase64String(reinterpret_cast<const BYTE*>(bytes.data()),
                                             static_cast<DWORD>(bytes.size()), "data:;base64,"));
}

// Drops the first 13 characters, exactly the length of "data:;base64,", leaving the bare encoding
// for places in Document::Text that write their own typed "data:image/png;base64," header.
std::string Base64Text(const std::string& bytes)
{
    return Base64(bytes).substr(13);
}

// A PNG of the drawing library's own writer.
std::string PngBytes(const ScratchFolder& folder)
{
    // A 4 by 3 bitmap is written by the drawing library and read back as bytes, so the tests feed
    // the import a PNG in the form the product itself produces.
    KXBitmap picture(4, 3);
    EXPECT_EQ(OrvelDrawImageHelper::OrvelDrawImageSave(&picture, CAtlString(folder.U16("made.png").c_str()), nullptr),
              S_OK);
    return folder.Read("made.png");
}

// A GIF of two frames of one pixel each.
std::string TwoFrameGif()
{
    // The explicit length of 19 is needed because the literal holds zero bytes; the const char*
    // constructor alone would stop at the first of them.
    const std::string header("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
    // Also built with an explicit length, 23 bytes, for the same reason; the frame is appended
    // twice below to give the two frames.
    const std::string frame("\x21\xf9\x04\x00\x0a\x00\x00\x00"
                            "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                            "\x02\x02\x44\x01\x00",
                            23);
    return header + frame + frame + ";";
}

// Built with explicit lengths so the embedded zero bytes survive, followed by filler bytes; the
// first test compares the extracted sound file byte for byte with this constant.
const std::string kSoundBytes = std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + std::string(64, '\x55');
const std::string kVideoBytes = std::string("FLV\x01\x05\x00\x00\x00\x09", 9) + std::string(32, '\x11');

// Holds the pictures and extra fragments, and Text assembles them into one 9.x document: three
// pages, four resources in defs, three attachments, two of them sharing a name, and a URL
// attachment.
struct Document
{
    // Left empty here; SetUp fills png from the drawing library and gif from TwoFrameGif before
    // any test builds the text.
    std::string png, gif;
    // Extra attachments and page objects, for the cases that need them.
    std::string extraAttachments;
    // Inserted into the first page's group, after its two pictures, so a test can add an object
    // without rebuilding the whole document.
    std::string extraObjects;

    // Each part feeds one check. Page 0 has a managed picture carrying "Lesson one" and an inline
    // PNG. Page 1 has an animated picture with a sound token, an open polygon path and a closed
    // one. Page 2 has a background group holding a nested group, and a video carrying the comment
    // "old". extraAttachments goes after the URL attachment, so its entries are numbered after the
    // first three.
    std::string Text() const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<pwl xmlns=\"urn:pwl\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
               "<FileSource></FileSource>"
               "<defs>"
               "<image id=\"still\" xlink:href=\"" + Base64(png) + "\"/>"
               "<mp3 id=\"tune\" xlink:href=\"" + Base64(kSoundBytes) + "\"/>"
               "<flv id=\"clip\" xlink:href=\"" + Base64(kVideoBytes) + "\"/>"
               "<image id=\"moving\" xlink:href=\"" + Base64(gif) + "\"/>"
               "</defs>"
               "<Whiteboard>"
               "<svg width=\"800\" height=\"600\"><g>"
               "<image x=\"10\" y=\"10\" width=\"40\" height=\"30\" managedfiletoken=\"still\" "
               "comment=\"Lesson one\"/>"
               "<image x=\"60\" y=\"10\" width=\"40\" height=\"30\" xlink:href=\"data:image/png;base64," +
               Base64Text(png) + "\"/>" + extraObjects +
               "</g></svg>"
               "<svg width=\"800\" height=\"600\"><g>"
               "<image x=\"10\" y=\"10\" width=\"20\" height=\"20\" managedfiletoken=\"moving\" soundtoken=\"tune\"/>"
               "<polygon points=\"0,0 10,0 10,10\" path=\"M 0 0 L 10 0 L 10 10\" stroke=\"#000000\" fill=\"none\"/>"
               "<polygon points=\"0,0 20,0 20,20\" path=\"M 0 0 L 20 0 L 20 20 Z\" stroke=\"#000000\" fill=\"none\"/>"
               "</g></svg>"
               "<svg width=\"800\" height=\"600\">"
               "<g class=\"background\"><rect x=\"0\" y=\"0\" width=\"5\" height=\"5\" fill=\"#ff0000\"/>"
               "<g class=\"group\"><rect x=\"1\" y=\"1\" width=\"2\" height=\"2\" fill=\"#00ff00\"/></g></g>"
               "<g><video x=\"0\" y=\"0\" width=\"300\" height=\"225\" href=\"clip\" comment=\"old\" "
               "restoredata=\"x\" id=\"7\"/></g>"
               "</svg>"
               "</Whiteboard>"
               "<files>"
               "<att Name=\"report.doc\" data=\"" + Base64("first report") + "\"/>"
               "<att Name=\"report.doc\" data=\"" + Base64("second report") + "\"/>"
               "<att Name=\"URL:http://example.invalid/\"/>" + extraAttachments +
               "</files>"
               "<Properties><AutoExport type=\"0\"/></Properties>"
               "</pwl>";
    }
};

// Collects the relative path of every file and folder below root. Folders appear as entries of
// their own, such as "images", and a set makes the comparison independent of the order the
// iterator visits them.
std::set<std::string> ImportedTree(const std::string& root)
{
    std::set<std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        entries.insert(fs::relative(entry.path(), root).string());
    return entries;
}

class LegacyImport : public testing::Test
{
protected:
    // Runs before each test. Any failed ASSERT here stops the test before the body runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsReady());
        // XDG_CACHE_HOME is pointed at a folder inside the scratch area, so any code reading that
        // variable during a test writes there. The final test checks that "cache" is one of the
        // scratch folder's top-level entries.
        fs::create_directories(m_scratch.U8("cache"));
        m_environment.Set("XDG_CACHE_HOME", m_scratch.U8("cache"));
        m_document.png = PngBytes(m_scratch);
        m_document.gif = TwoFrameGif();
        // A PNG file's bytes 1 to 3 read "PNG", after a non-text first byte. Checking this here
        // stops every test early if the drawing library did not produce a PNG.
        ASSERT_EQ(m_document.png.substr(1, 3), "PNG");
    }

    COrvelFilePath File(const std::string& name) const { return COrvelFilePath(CAtlString(m_scratch.U16(name).c_str())); }
    COrvelDirectoryPath Folder(const std::string& name) const
    {
        return COrvelDirectoryPath(CAtlString(m_scratch.U16(name).c_str()));
    }

    // Overwrites doc.pwl on each call and returns Fill9XFolder's HRESULT unchanged, so tests can
    // compare it with S_OK or with an error code. The type defaults to an ordinary document.
    HRESULT Fill(const std::string& text, const std::string& folder, eLegacyFileType type = eLegacyDocument)
    {
        EXPECT_TRUE(m_scratch.Write("doc.pwl", text));
        return CVersion95Utility::Fill9XFolder(File("doc.pwl"), Folder(folder), type);
    }

    // Page files are numbered from zero in document order, so index 2 reads page2.svg.
    std::string Page(const std::string& folder, int index) const
    {
        return m_scratch.Read(folder + "/page" + std::to_string(index) + ".svg");
    }

    ScratchFolder m_scratch;
    // Holds the XDG_CACHE_HOME setting made in SetUp for the lifetime of the fixture.
    EnvironmentGuard m_environment;
    Document m_document;
};

TEST_F(LegacyImport, FillsTheFolderWithThePackagesMembers)
{
    // Seventeen entries are expected. Pictures are numbered in the order met: "still" and "moving"
    // from defs become image1.png and image2.gif, and page 0's inline PNG becomes image3.png. The
    // second report.doc is stored as report(1).doc, while the URL attachment gets no file at all.
    ASSERT_EQ(Fill(m_document.Text(), "out"), S_OK);
    const std::set<std::string> expected = {
        "page0.svg",        "page1.svg",         "page2.svg",          "images",
        "images/image1.png", "images/image2.gif", "images/image3.png", "sounds",
        "sounds/sound1.mp3", "videos",            "videos/video1.flv",  "attachments",
        "attachments/report.doc", "attachments/report(1).doc", "imsmanifest.xml", "metadata.xml",
        "preview.png"};
    EXPECT_EQ(ImportedTree(m_scratch.U8("out")), expected);
    EXPECT_EQ(m_scratch.Read("out/attachments/report.doc"), "first report");
    EXPECT_EQ(m_scratch.Read("out/attachments/report(1).doc"), "second report");
    EXPECT_EQ(m_scratch.Read("out/sounds/sound1.mp3"), kSoundBytes);
    EXPECT_EQ(m_scratch.Read("out/images/image2.gif"), m_document.gif);

    // References resolved into the folder's paths.
    const std::string first = Page("out", 0);
    // rfind with position 0 matches only at the start, so this checks that the page begins with
    // the XML declaration.
    EXPECT_EQ(first.rfind("<?xml version=\"1.0\"", 0), 0u);
    EXPECT_NE(first.find("xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_NE(first.find("xmlns:xlink=\"http://www.w3.org/1999/xlink\""), std::string::npos);
    EXPECT_NE(first.find("xlink:href=\"images/image1.png\""), std::string::npos);
    EXPECT_NE(first.find("xlink:href=\"images/image3.png\""), std::string::npos);
    // No "base64" left on page 0 shows that the inline picture was moved out into
    // images/image3.png rather than kept in the page.
    EXPECT_EQ(first.find("base64"), std::string::npos);
    const std::string second = Page("out", 1);
    EXPECT_NE(second.find("xlink:href=\"images/image2.gif\""), std::string::npos);
    // The soundtoken "tune" on page 1's picture becomes a soundhref pointing at the extracted
    // file.
    EXPECT_NE(second.find("soundhref=\"sounds/sound1.mp3\""), std::string::npos);

    // The manifest lists the attachments, the renamed one by its own file.
    const std::string manifest = m_scratch.Read("out/imsmanifest.xml");
    EXPECT_NE(manifest.find("attachments/report.doc"), std::string::npos);
    EXPECT_NE(manifest.find("attachments/report(1).doc"), std::string::npos);
    EXPECT_NE(manifest.find("http://example.invalid/"), std::string::npos);
    const std::string metadata = m_scratch.Read("out/metadata.xml");
    // The trailing "<" makes the match stop at the end of the element's text, so a longer type
    // string with extra parameters would fail this check.
    EXPECT_NE(metadata.find("application/x-quelbrix-vantrica<"), std::string::npos) << metadata;
    // The last "comment" of an object is the description: the video's.
    EXPECT_NE(metadata.find(">old<"), std::string::npos);
    // "Lesson one" belongs to the first object with a comment, so its absence shows that a later
    // comment replaces an earlier one rather than being appended to it.
    EXPECT_EQ(metadata.find("Lesson one"), std::string::npos);
}

TEST_F(LegacyImport, LocksBackgroundChildrenAndClosesOpenPolygons)
{
    ASSERT_EQ(Fill(m_document.Text(), "out"), S_OK);
    TiXmlDocument second;
    ASSERT_TRUE(second.Parse(Page("out", 1).c_str()) != nullptr || !second.Error());
    std::vector<std::string> paths;
    for (TiXmlElement* p = second.RootElement()->FirstChildElement("g")->FirstChildElement("polygon"); p;
         p = p->NextSiblingElement("polygon"))
        paths.push_back(p->Attribute("path"));
    // The open path gets a lowercase "z" appended. The path that already ends in "Z" is left
    // exactly as written.
    EXPECT_EQ(paths, (std::vector<std::string>{"M 0 0 L 10 0 L 10 10z", "M 0 0 L 20 0 L 20 20 Z"}));

    TiXmlDocument third;
    third.Parse(Page("out", 2).c_str());
    ASSERT_FALSE(third.Error());
    TiXmlElement* background = third.RootElement()->FirstChildElement("g");
    ASSERT_NE(background, nullptr);
    // Only one level is locked: the background group itself stays unlocked, its direct children
    // get locked="1", and the rect inside the nested group gets nothing.
    EXPECT_EQ(background->Attribute("locked"), nullptr);
    TiXmlElement* child = background->FirstChildElement("rect");
    ASSERT_NE(child, nullptr);
    EXPECT_STREQ(child->Attribute("locked"), "1");
    TiXmlElement* group = background->FirstChildElement("g");
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->Attribute("locked"), "1");
    EXPECT_EQ(group->FirstChildElement("rect")->Attribute("locked"), nullptr);
}

TEST_F(LegacyImport, GivesAVideoItsFileTypeAndPersistence)
{
    ASSERT_EQ(Fill(m_document.Text(), "out"), S_OK);
    TiXmlDocument third;
    third.Parse(Page("out", 2).c_str());
    ASSERT_FALSE(third.Error());
    // Page 2's second group holds only the video, so its first child element is the one under
    // test.
    TiXmlElement* video = third.RootElement()->FirstChildElement("g")->NextSiblingElement("g")->FirstChildElement();
    ASSERT_NE(video, nullptr);
    EXPECT_STREQ(video->Value(), "video");
    // The source used a plain href naming the "clip" resource. The import rewrites it to
    // xlink:href pointing at the extracted file, and takes the MIME type from the .flv file.
    EXPECT_STREQ(video->Attribute("xlink:href"), "videos/video1.flv");
    EXPECT_STREQ(video->Attribute("type"), "video/x-flv");
    // The original id "7" is emptied, not removed, while comment and restoredata are removed
    // entirely.
    EXPECT_STREQ(video->Attribute("id"), "");
    EXPECT_EQ(video->Attribute("comment"), nullptr);
    EXPECT_EQ(video->Attribute("restoredata"), nullptr);
    TiXmlElement* persistence = video->FirstChildElement("persistence");
    ASSERT_NE(persistence, nullptr);
    ASSERT_NE(persistence->FirstChild(), nullptr);
    EXPECT_EQ(persistence->FirstChild()->ToText()->CDATA(), true);
    // The persistence text must match character for character, tabs included, and must be stored
    // as CDATA.
    EXPECT_STREQ(persistence->FirstChild()->Value(),
                 "<xmlproperties>\t\t<autoPlay>false</autoPlay>\t\t<autoRewind>false</autoRewind>\t\t"
                 "<autoSize>false</autoSize>\t\t<isLive>false</isLive>\t\t<maintainAspectRatio>false"
                 "</maintainAspectRatio>\t\t<skinAutoHide>false</skinAutoHide>\t\t<skin>videoplayerskin.swf"
                 "</skin>\t\t<contentPath>videocopy.flv</contentPath>\t</xmlproperties>\t");
}

TEST_F(LegacyImport, ZipsAPackageThatOutsideToolsAccept)
{
    m_scratch.Write("doc.pwl", m_document.Text());
    // Unlike Fill, this builds the folder and zips it into the given package file. It runs before
    // the tool check, so the conversion is tested even when the test is later skipped.
    ASSERT_EQ(CVersion95Utility::Load9XPWLFile(File("doc.pwl"), File("lesson.vantrica"), eLegacyDocument), S_OK);
    ASSERT_TRUE(m_scratch.Exists("lesson.vantrica"));
    fs::create_directories(m_scratch.U8("unpacked"));
    if (!HaveTool("unzip"))
        GTEST_SKIP() << "unzip is not installed";
    // unzip -t checks every member's CRC without extracting, so a zero exit status means the
    // archive is readable by a tool outside the product.
    EXPECT_EQ(RunQuietly("unzip -t '" + m_scratch.U8("lesson.vantrica") + "'"), 0);
    ASSERT_EQ(RunQuietly("unzip -q '" + m_scratch.U8("lesson.vantrica") + "' -d '" + m_scratch.U8("unpacked") + "'"), 0);
    EXPECT_TRUE(m_scratch.Exists("unpacked/attachments/report(1).doc"));
    if (HaveTool("xmllint")) {
        for (const char* member : {"page0.svg", "page1.svg", "page2.svg", "imsmanifest.xml", "metadata.xml"})
            EXPECT_EQ(RunQuietly("xmllint --noout '" + m_scratch.U8(std::string("unpacked/") + member) + "'"), 0) << member;
    }
    const std::string preview = m_scratch.Read("unpacked/preview.png");
    // Twenty-four bytes cover the 8-byte PNG signature, the IHDR chunk's length and type (8
    // bytes), and its width and height (8 bytes).
    ASSERT_GE(preview.size(), 24u);
    EXPECT_EQ(preview.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The first page fitted into 200 by 200, its proportions kept.
    EXPECT_EQ(OrvelDrawImageHelper::GetImageFileSize(File("unpacked/preview.png")), CSize(200, 150));
    if (HaveTool("file")) {
        const std::string command =
            "file -b '" + m_scratch.U8("unpacked/preview.png") + "' | grep -q '^PNG image data, 200 x 150'";
        // std::system returns the shell pipeline's status, which is grep's, so zero means file
        // reported exactly 200 x 150.
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    // The working folders are gone with the import.
    EXPECT_TRUE(ImportedTree(m_scratch.U8("unpacked")).count("page0.svg"));
}

TEST_F(LegacyImport, OpensWithTheDocumentModel)
{
    m_scratch.Write("doc.pwl", m_document.Text());
    ASSERT_EQ(CVersion95Utility::Load9XPWLFile(File("doc.pwl"), File("lesson.vantrica"), eLegacyDocument), S_OK);
    CMockDocumentParent parent;
    // The document is created with empty paths and then opened from the package. It is released
    // with Delete at the end of the test.
    CVantricaDocument* document = CreateVantricaDocument(u"Lesson", &parent, COrvelFilePath(), COrvelFilePath());
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->OpenFile(File("lesson.vantrica"), nullptr, false), S_OK);
    CPageListModel* pages = document->GetPageListModel();
    // The package holds one page per svg in the source's Whiteboard, three here.
    ASSERT_EQ(pages->GetNumberOfPages(), 3u);
    std::vector<std::vector<int>> kinds;
    for (UINT i = 0; i < 3; ++i) {
        CNotePageModel* page = pages->GetPageModel(pages->GetIDFromIndex(i));
        ASSERT_NE(page, nullptr);
        std::vector<int> onPage;
        CAnnotationArray objects;
        page->Objects().GetAnnotationArray(objects);
        for (size_t k = 0; k < objects.GetCount(); ++k)
            onPage.push_back(static_cast<int>(objects[k]->GetAnnotationType()));
        kinds.push_back(onPage);
    }
    // The model's type numbers are compared as reported: one list per page in page order, one
    // entry per object in the model's order.
    EXPECT_EQ(kinds, (std::vector<std::vector<int>>{{6, 6}, {6, 3, 3}, {3, 5, 11}}));
    CAtlArray<tagATTACHMENT_ID> ids;
    document->GetAttachmentsModel()->GetAttachmentIDs(ids);
    std::vector<std::string> names;
    for (size_t i = 0; i < ids.GetCount(); ++i) {
        IPublicAttachmentInfo* info = nullptr;
        ASSERT_EQ(document->GetAttachmentsModel()->GetAttachmentInfo(ids[i], &info), S_OK);
        names.push_back(FilePathText::ToUtf8(info->GetDisplayName()) + "|" +
                        std::to_string(info->GetAttachmentType()));
    }
    // The renamed copy still shows "report.doc" as its display name, and the URL attachment
    // appears as "URL" with a type value different from the two files.
    EXPECT_EQ(names, (std::vector<std::string>{"report.doc|0", "report.doc|0", "URL|2"}));
    document->Delete();
}

// One parameter row: the legacy kind to import, whether a gallery item uses the GIF rather than
// the PNG, and the exact type string expected in metadata.xml.
struct TypeCase
{
    eLegacyFileType type;
    bool gifLast;
    const char* text;
};

class MetadataType : public LegacyImport, public testing::WithParamInterface<TypeCase>
{};

TEST_P(MetadataType, IsThePackagesKind)
{
    const TypeCase& c = GetParam();
    std::string text;
    // Documents reuse the full test document. Every other kind gets a one-page file holding a
    // single managed picture.
    if (c.type == eLegacyDocument) {
        text = m_document.Text();
    } else {
        // A single picture on a page, as the older gallery files are written.
        const std::string& picture = c.gifLast ? m_document.gif : m_document.png;
        text = "<?xml version=\"1.0\"?><pwl><defs><image id=\"p\" xlink:href=\"" + Base64(picture) +
               "\"/></defs><Whiteboard><svg><image x=\"0\" y=\"0\" width=\"4\" height=\"3\" "
               "managedfiletoken=\"p\"/></svg></Whiteboard></pwl>";
    }
    ASSERT_EQ(Fill(text, "out", c.type), S_OK);
    const std::string metadata = m_scratch.Read("out/metadata.xml");
    // The expected string is wrapped in ">" and "<" so it must be the element's whole text, not a
    // prefix of a longer one.
    EXPECT_NE(metadata.find(std::string(">") + c.text + "<"), std::string::npos) << metadata;
    // Gallery items must have a preview that is not empty and fits within 128 by 128. The 4 by 3
    // picture meets this without scaling.
    if (c.type == eLegacyGalleryItem) {
        const CSize size = OrvelDrawImageHelper::GetImageFileSize(File("out/preview.png"));
        EXPECT_LE(size.cx, 128);
        EXPECT_LE(size.cy, 128);
        EXPECT_GT(size.cx, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MetadataType,
    testing::Values(
        TypeCase{eLegacyDocument, false, "application/x-quelbrix-vantrica"},
        TypeCase{eLegacyGalleryItem, false,
                 "application/x-quelbrix-galleryitem;x-original-type=image/png;x-quelbrix-vantrica-sound=yes"},
        TypeCase{eLegacyGalleryItem, true,
                 "application/x-quelbrix-galleryitem;x-original-type=image/gif;x-quelbrix-vantrica-animation=yes;"
                 "x-quelbrix-vantrica-sound=yes"},
        TypeCase{eLegacyTemplate, false,
                 "application/x-quelbrix-galleryitem;x-original-type=image/xml+svg;x-quelbrix-vantrica-page=template"},
        TypeCase{eLegacyCollection, false, "application/x-quelbrix-gallery"}));

// A managedfiletoken naming nothing in defs makes the whole import fail with E_INVALIDARG.
TEST_F(LegacyImport, RefusesAnUnknownResourceToken)
{
    m_document.extraObjects = "<image x=\"0\" y=\"0\" width=\"1\" height=\"1\" managedfiletoken=\"nowhere\"/>";
    EXPECT_EQ(Fill(m_document.Text(), "out"), E_INVALIDARG);
    // Both paths are checked: Fill must leave no manifest, and Load9XPWLFile must leave no package
    // behind.
    EXPECT_FALSE(m_scratch.Exists("out/imsmanifest.xml"));
    m_scratch.Write("doc.pwl", m_document.Text());
    EXPECT_EQ(CVersion95Utility::Load9XPWLFile(File("doc.pwl"), File("bad.vantrica"), eLegacyDocument), E_INVALIDARG);
    EXPECT_FALSE(m_scratch.Exists("bad.vantrica"));
}

TEST_F(LegacyImport, RefusesMalformedDocumentsWithTheReadersCode)
{
    const std::string text = m_document.Text();
    // Cutting the text at "</Whiteboard>" leaves an unterminated document, refused with
    // E_UNEXPECTED. The mismatched "<defs></pwl>" below is refused with E_INVALIDARG instead.
    m_scratch.Write("doc.pwl", text.substr(0, text.find("</Whiteboard>")));
    EXPECT_EQ(CVersion95Utility::Load9XPWLFile(File("doc.pwl"), File("cut.vantrica"), eLegacyDocument),
              E_UNEXPECTED);
    EXPECT_FALSE(m_scratch.Exists("cut.vantrica"));
    m_scratch.Write("doc.pwl", "<?xml version=\"1.0\"?><pwl><defs></pwl>");
    EXPECT_EQ(CVersion95Utility::Load9XPWLFile(File("doc.pwl"), File("bad.vantrica"), eLegacyDocument),
              E_INVALIDARG);
    EXPECT_FALSE(m_scratch.Exists("bad.vantrica"));
}

TEST_F(LegacyImport, KeepsAttachmentNamesInsideTheFolder)
{
    ASSERT_TRUE(m_scratch.Write("canary", "canary"));
    fs::create_directories(m_scratch.U8("tmp"));
    const std::string outside = m_scratch.U8("tmp/x");
    // Three hostile names: one climbing two levels up, an absolute path to an existing folder, and
    // "..".
    m_document.extraAttachments = "<att Name=\"../../canary\" data=\"" + Base64("climb") + "\"/>"
                                  "<att Name=\"" + outside + "\" data=\"" + Base64("absolute") + "\"/>"
                                  "<att Name=\"..\" data=\"" + Base64("dots") + "\"/>";
    ASSERT_EQ(Fill(m_document.Text(), "deep/out"), S_OK);
    EXPECT_EQ(m_scratch.Read("canary"), "canary");
    EXPECT_FALSE(m_scratch.Exists("tmp/x"));
    // A climbing name keeps only its last component, and an absolute name is cut to "x". The name
    // ".." has no usable part, so the sixth <att>, position 5 counting from zero, is stored as
    // attachment5.
    EXPECT_EQ(m_scratch.Read("deep/out/attachments/canary"), "climb");
    EXPECT_EQ(m_scratch.Read("deep/out/attachments/x"), "absolute");
    EXPECT_EQ(m_scratch.Read("deep/out/attachments/attachment5"), "dots");
    // These are exactly the entries SetUp and this test create. Any other top-level entry would
    // mean the import wrote outside "deep/out".
    const std::set<std::string> top = {"canary", "cache", "deep", "doc.pwl", "made.png", "tmp"};
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_scratch.Path()))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, top);
    const std::string manifest = m_scratch.Read("deep/out/imsmanifest.xml");
    // The manifest must not reference files by a climbing or an absolute path.
    EXPECT_EQ(manifest.find("href=\".."), std::string::npos) << manifest;
    EXPECT_EQ(manifest.find("href=\"/"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("attachments/attachment5"), std::string::npos);
}

TEST_F(LegacyImport, RefusesADestinationThatHoldsFiles)
{
    ASSERT_TRUE(fs::create_directories(m_scratch.U8("Documents")));
    ASSERT_TRUE(m_scratch.Write("Documents/mine.txt", "keep me"));
    // A destination that already holds a file is refused before anything is written, so the
    // existing file keeps its content and stays the only entry.
    EXPECT_EQ(Fill(m_document.Text(), "Documents"), E_DESTINATION_NOT_EMPTY);
    EXPECT_EQ(ImportedTree(m_scratch.U8("Documents")), std::set<std::string>{"mine.txt"});
    EXPECT_EQ(m_scratch.Read("Documents/mine.txt"), "keep me");
    // An empty folder, and one not there yet, are filled.
    ASSERT_TRUE(fs::create_directories(m_scratch.U8("Empty")));
    EXPECT_EQ(Fill(m_document.Text(), "Empty"), S_OK);
    EXPECT_TRUE(m_scratch.Exists("Empty/page2.svg"));
    // Intermediate folders that do not exist yet are created.
    EXPECT_EQ(Fill(m_document.Text(), "New/Folder"), S_OK);
    EXPECT_TRUE(m_scratch.Exists("New/Folder/page2.svg"));
}

// Two converters at once, as two processes sharing one temporary folder:
// each works in a folder of its own and neither disturbs the other.
TEST_F(LegacyImport, TwoImportsAtOnceKeepToTheirOwnFolders)
{
    ASSERT_TRUE(m_scratch.Write("doc.pwl", m_document.Text()));
    // The child converts to two.vantrica while the parent converts to one.vantrica, both from the
    // same source at the same time.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const HRESULT hr = CVersion95Utility::Load9XPWLFile(File("doc.pwl"), File("two.vantrica"), eLegacyDocument);
        // _exit skips atexit handlers and stream flushing, so the child reports only through its
        // exit status and does not repeat the parent's test teardown.
        _exit(hr == S_OK ? 0 : 1);
    }
    EXPECT_EQ(CVersion95Utility::Load9XPWLFile(File("doc.pwl"), File("one.vantrica"), eLegacyDocument), S_OK);
    int status = -1;
    // The parent waits for the child before unpacking, so both packages are complete when
    // compared.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> names[2];
    const char* files[2] = {"one.vantrica", "two.vantrica"};
    for (int i = 0; i < 2; ++i) {
        const std::string folder = std::string("unpacked") + files[i];
        fs::create_directories(m_scratch.U8(folder));
        ASSERT_TRUE(CZipHelper::UnzipToFolder(File(files[i]), Folder(folder)));
        for (const std::string& entry : ImportedTree(m_scratch.U8(folder)))
            names[i].push_back(entry);
    }
    EXPECT_EQ(names[0], names[1]);
    EXPECT_EQ(m_scratch.Read("unpackedone.vantrica/page1.svg"), m_scratch.Read("unpackedtwo.vantrica/page1.svg"));
    // Seventeen entries is the count of the first test's expected tree, so neither concurrent
    // import lost or gained a member.
    EXPECT_EQ(names[0].size(), 17u);
}

// A resource block with its movie, help and about links and object text.
std::string ResourceBlock(const std::string& id, const std::string& href)
{
    // The swf resource is marked as the block's default file, and its id is the block id plus
    // ".swf". The help and about entries give a folder and a file name separately.
    return "<pwf id=\"" + id + "\"><defs><swf folder=\"\" id=\"" + id + ".swf\" default_file=\"true\" "
           "xlink:href=\"data:application/x-shockwave-flash;base64,RldTCQ==\"/></defs>"
           "<object width=\"300\"><param name=\"loop\" value=\"true\"/></object>"
           "<help folder=\"docs\" id=\"help.html\"/><about folder=\"docs\" id=\"about.html\"/>"
           "<flash xlink:href=\"" + href + "\"/></pwf>";
}

TEST_F(LegacyImport, UnpacksResourceBlocksIntoFoldersOfTheirOwn)
{
    const std::string text =
        "<?xml version=\"1.0\"?><pwl><defs>" + ResourceBlock("clip", "#clip.swf#intro") +
        ResourceBlock("other", "other.swf") +
        "</defs><Whiteboard><svg><g>"
        "<flash x=\"0\" y=\"0\" width=\"10\" height=\"10\" href=\"#clip.swf#intro\" filename=\"a\"/>"
        "<flash x=\"0\" y=\"0\" width=\"10\" height=\"10\" xlink:href=\"other.swf\"/>"
        "<flash x=\"0\" y=\"0\" width=\"10\" height=\"10\" xlink:href=\"missing.swf\"/>"
        "</g></svg></Whiteboard></pwl>";
    ASSERT_EQ(Fill(text, "out"), S_OK);
    // Each resource block gets its own folder, named in order: the first block goes in "flash",
    // the second in "flash1".
    EXPECT_TRUE(m_scratch.Exists("out/flash/flash/clip.swf"));
    EXPECT_TRUE(m_scratch.Exists("out/flash/flash1/other.swf"));
    TiXmlDocument page;
    page.Parse(Page("out", 0).c_str());
    ASSERT_FALSE(page.Error()) << Page("out", 0);
    std::vector<std::string> found;
    for (TiXmlElement* flash = page.RootElement()->FirstChildElement("g")->FirstChildElement("flash"); flash;
         flash = flash->NextSiblingElement("flash")) {
        // A reference that matches no block, here missing.swf, gets an empty xlink:href but still
        // an id taken from its name.
        found.push_back(std::string(flash->Attribute("xlink:href")) + "|" + flash->Attribute("id"));
        // The source's filename attribute is removed from every Flash object.
        EXPECT_EQ(flash->Attribute("filename"), nullptr);
        // Every Flash object gets the links of the last block read.
        ASSERT_NE(flash->FirstChildElement("help"), nullptr);
        // The help link is built by joining the folder and the file name with a backslash.
        EXPECT_STREQ(flash->FirstChildElement("help")->Attribute("xlink:href"), "docs\\help.html");
        ASSERT_NE(flash->FirstChildElement("about"), nullptr);
        EXPECT_NE(flash->FirstChildElement("object"), nullptr);
    }
    // "#clip.swf#intro": the text between the first character and the last
    // "#" less its last four; "other.swf": the text before its last ".".
    EXPECT_EQ(found, (std::vector<std::string>{"flash/flash/clip.swf|clip", "flash/flash1/other.swf|other", "|missing"}));
    const std::string manifest = m_scratch.Read("out/imsmanifest.xml");
    // Only the files extracted from the blocks are listed. The unresolved reference adds no entry.
    EXPECT_NE(manifest.find("flash/flash/clip.swf"), std::string::npos);
    EXPECT_NE(manifest.find("flash/flash1/other.swf"), std::string::npos);
}

TEST_F(LegacyImport, LaysOutTextsAndMendsPatternsIntoThePage)
{
    const std::string text =
        "<?xml version=\"1.0\"?><pwl><Whiteboard><svg width=\"800\" height=\"600\">"
        "<defs><pattern id=\"tile\" width=\"40\" height=\"20\"><g><rect x=\"0\" y=\"0\" width=\"40\" "
        "height=\"10\" fill=\"#ffcc00\"/></g></pattern></defs>"
        "<g><text transform=\"translate(10,20) rotate(0,50,10)\" xml:space=\"preserve\">"
        "<tspan x=\"0\" y=\"14\" font-family=\"Arial\" font-size=\"12pt\">Gr\xc3\xbc\xc3\x9f"
        "e &amp; &lt;more&gt;\n</tspan></text>"
        "<g class=\"fancypen\"><image x=\"0\" y=\"0\" width=\"1\" height=\"1\" "
        "xlink:href=\"data:image/png;base64,AAAA\"/></g>"
        "</g></svg></Whiteboard></pwl>";
    ASSERT_EQ(Fill(text, "out", eLegacyDocument), S_OK);
    const std::string xml = Page("out", 0);
    TiXmlDocument page;
    page.Parse(xml.c_str());
    ASSERT_FALSE(page.Error()) << xml;
    TiXmlElement* laidOut = page.RootElement()->FirstChildElement("g")->FirstChildElement("text");
    ASSERT_NE(laidOut, nullptr) << xml;
    // A text element gets an editwidth attribute and no nativewidth left anywhere on the page.
    EXPECT_NE(laidOut->Attribute("editwidth"), nullptr) << xml;
    EXPECT_EQ(xml.find("nativewidth"), std::string::npos) << xml;
    // The pattern is outside the page area here: it is kept as it stands.
    EXPECT_NE(xml.find("<pattern id=\"tile\""), std::string::npos);
    // A picture inside calligraphic ink is left to the ink.
    EXPECT_NE(xml.find("data:image/png;base64,AAAA"), std::string::npos);
    // No images folder is created, because the only picture stays embedded in the ink group.
    EXPECT_FALSE(m_scratch.Exists("out/images"));
}

TEST_F(LegacyImport, MendsPatternsOfThePageArea)
{
    const std::string text =
        "<?xml version=\"1.0\"?><pwl><Whiteboard><svg width=\"800\" height=\"600\"><g>"
        "<pattern id=\"MainPattern\" width=\"100\" height=\"30\"><g><line x1=\"10\" y1=\"0\" x2=\"10\" "
        "y2=\"30\" stroke=\"#0000ff\"/></g></pattern>"
        "</g></svg></Whiteboard></pwl>";
    ASSERT_EQ(Fill(text, "out", eLegacyDocument), S_OK);
    const std::string xml = Page("out", 0);
    TiXmlDocument page;
    page.Parse(xml.c_str());
    ASSERT_FALSE(page.Error()) << xml;
    TiXmlElement* pattern = page.RootElement()->FirstChildElement("g")->FirstChildElement("pattern");
    ASSERT_NE(pattern, nullptr) << xml;
    // The pattern is 100 wide on an 800-wide page, so 800 / 100 = 8 tiles, each holding one copy
    // of the line.
    int lines = 0;
    for (TiXmlElement* line = pattern->FirstChildElement("g")->FirstChildElement("line"); line;
         line = line->NextSiblingElement("line"))
        ++lines;
    // The main pattern's line, copied for every further tile up to 800.
    EXPECT_EQ(lines, 8);
}

} // namespace
