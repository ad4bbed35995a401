// Importing outside content into the working folder (CStagingImport):
// staged pictures, gallery items holding one object or one page, and the
// rewriting of an imported page's references. The working folder's own
// interface hands its staging calls to the import; one test goes that way.
#include "libVantricaDocument/StagingImport.h"

#include "TestPaths.h"
#include "libVantricaDocument/TempFileManager.h"

#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/TemplateInfo.h"

#include "TestSupport/ScratchFolder.h"
#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "foundation/FileManipulator.h"
#include "foundation/XMLElementReader.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/TestSupport/LazyTempFileManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Wraps a format string in the smallest metadata document the tests need. The lom:format text is
// the only part that varies, and the item's kind is read from it.
std::string Metadata(const std::string& format)
{
    return "<?xml version=\"1.0\"?><lom:lom><lom:technical><lom:format>" + format +
           "</lom:format></lom:technical></lom:lom>";
}

// The picture format carries only an original type. The two page formats add a page marker whose
// value chooses template or background.
const std::string kPictureFormat = "application/x-quelbrix-galleryitem;x-original-type=image/png";
const std::string kTemplateFormat =
    "application/x-quelbrix-galleryitem;x-original-type=image/xml+svg;x-quelbrix-vantrica-page=template";
const std::string kBackgroundFormat =
    "application/x-quelbrix-galleryitem;x-original-type=image/xml+svg;x-quelbrix-vantrica-page=background";

// Fixture rooted in a scratch folder, with the working folder at scratch/doc. Tests call Manager()
// before writing into the staging folder doc/scratch, so that the working folder is prepared
// first.
class StagingTest : public ::testing::Test
{
protected:
    // Returns the manager held in manager, rooted at scratch/doc. The Flash video test fills
    // manager itself before any call here, so Import() then works through that manager and its
    // player paths.
    CTempFileManager& Manager() { return LazyTempFileManager(manager, scratch.U16("doc")); }
    CStagingImport& Import() { return Manager().GetStagingImport(); }
    // The objects the import makes of the one file, added to objects.
    void ImportOne(const COrvelFilePath& file, CAnnotationArray& objects)
    {
        CAtlArray<COrvelFilePath> files;
        files.Add(file);
        Import().CreateAnnotationsOnFilesInStagingArea(files, objects);
    }
    std::u16string Root(const std::string& name) const { return scratch.U16("doc/" + name); }
    // Staged gives the path of a staged file relative to scratch. StagedPath turns that into the
    // full path the import calls take.
    std::string Staged(const std::string& name) const { return "doc/scratch/" + name; }
    COrvelFilePath StagedPath(const std::string& name) const { return PathOf(scratch.U16(Staged(name))); }

    // A gallery item in the staging folder holding the given page and a
    // picture images/a.png of the given width.
    COrvelFilePath MakeItem(const std::string& name, const std::string& page, const std::string& format,
                            int pictureWidth = 8)
    {
        // The package is assembled in a separate scratch folder and only the zipped result lands
        // in staging, so none of its parts appear under doc. Its picture is green, width
        // pictureWidth by 8 high, which lets tests make two items whose pictures differ only in
        // width.
        ScratchFolder package;
        std::filesystem::create_directories(package.U8("images"));
        WritePng(package, "images/a.png", pictureWidth, 8, 0xFF00FF00u);
        package.Write("page0.svg", page);
        package.Write("metadata.xml", Metadata(format));
        // Prepares the working folder so the zip can be written into its staging folder.
        Manager();
        const COrvelFilePath item = StagedPath(name);
        // This is EXPECT rather than ASSERT because the helper returns a value, which gtest's
        // ASSERT cannot do. A failed zip still returns the path, and the test's later checks then
        // fail.
        EXPECT_EQ(CZipHelper::ZipFolderToFile(COrvelDirectoryPath(CAtlString(package.U16().c_str())), item), S_OK);
        return item;
    }

    // The property starts out as "unread", so a GetProperty that leaves the value untouched shows
    // up as that text rather than as an empty string.
    CAtlString Token(IAnnotation4Base* object, PROPERTYID id)
    {
        CStringProp value(id, CAtlString(u"unread"));
        EXPECT_EQ(object->GetProperty(&value), S_OK);
        return value.m_value;
    }

    ScratchFolder scratch;
    std::unique_ptr<CTempFileManager> manager;
};

// Each metadata string is paired with the kind it must give. A sound marker without an audio
// original type gives GALLERYITEM_OTHER, as does the bare item format. Link and text markers
// together give GALLERYITEM_TEXT.
TEST(GalleryItemType, FirstMarkerOfTheTableDecides)
{
    struct Case
    {
        std::string metadata;
        eGalleryItemType kind;
    };
    const std::string base = "application/x-quelbrix-galleryitem";
    const Case cases[] = {
        {kTemplateFormat, GALLERYITEM_TEMPLATE_PAGE},
        {kBackgroundFormat, GALLERYITEM_BACKGROUND_PAGE},
        // The table's order decides, not the place in the file.
        {base + ";x-quelbrix-vantrica-text=yes;x-quelbrix-vantrica-page=background", GALLERYITEM_BACKGROUND_PAGE},
        {base + ";x-original-type=image/xml+svg;x-quelbrix-vantrica-link=web;x-quelbrix-vantrica-text=yes",
         GALLERYITEM_TEXT},
        {base + ";x-original-type=image/xml+svg;x-quelbrix-vantrica-ink=yes", GALLERYITEM_INK},
        {kPictureFormat, GALLERYITEM_PICTURE},
        {base + ";x-original-type=application/x-shockwave-flash", GALLERYITEM_FLASH_MOVIE},
        {base + ";x-original-type=flv-application/octet-stream", GALLERYITEM_FLASH_VIDEO},
        {base + ";x-original-type=audio/mp3;x-quelbrix-vantrica-sound=yes", GALLERYITEM_SOUND},
        {base + ";x-quelbrix-vantrica-sound=yes", GALLERYITEM_OTHER},
        {base, GALLERYITEM_OTHER},
        // Markers count only after the item format.
        {";x-quelbrix-vantrica-page=template " + base, GALLERYITEM_OTHER},
        {"application/x-quelbrix-vantrica", GALLERYITEM_OTHER},
        {"", GALLERYITEM_OTHER},
        // Plain, case-sensitive bytes.
        {"APPLICATION/X-QUELBRIX-GALLERYITEM;x-quelbrix-vantrica-page=template", GALLERYITEM_OTHER},
    };
    // The metadata text is streamed into each failure so the failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(CGalleryItemFormat::KindFromMetadata(c.metadata), c.kind) << c.metadata;
}

TEST_F(StagingTest, ItemKindIsReadFromTheArchive)
{
    const COrvelFilePath item = MakeItem("page.galleryitem", "<svg/>", kBackgroundFormat);
    // The kind comes from the metadata inside the zipped item. A missing file and a file that is
    // not an archive both give GALLERYITEM_OTHER rather than an error.
    EXPECT_EQ(CGalleryItemFileHelper::GetGalleryItemType(item), GALLERYITEM_BACKGROUND_PAGE);
    EXPECT_EQ(CGalleryItemFileHelper::GetGalleryItemType(StagedPath("missing.galleryitem")), GALLERYITEM_OTHER);
    scratch.Write(Staged("broken.galleryitem"), "not an archive");
    EXPECT_EQ(CGalleryItemFileHelper::GetGalleryItemType(StagedPath("broken.galleryitem")), GALLERYITEM_OTHER);
}

// A 1600x1200 picture must come out at 0,0,800,600: the width is capped at 800, a factor of 0.5,
// and the height follows at 1200 × 0.5 = 600. The 640x480 picture is already narrow enough and
// keeps its size.
TEST_F(StagingTest, StagedPicturesBecomeObjectsAtTheOriginNoWiderThanThePage)
{
    Manager();
    WritePng(scratch, Staged("wide.png"), 1600, 1200);
    WritePng(scratch, Staged("small.png"), 640, 480);
    scratch.Write(Staged("notes.txt"), "text");
    CAtlArray<COrvelFilePath> files;
    files.Add(StagedPath("wide.png"));
    files.Add(StagedPath("small.png"));
    files.Add(StagedPath("notes.txt"));
    CAnnotationArray objects;
    Import().CreateAnnotationsOnFilesInStagingArea(files, objects);
    // notes.txt gives no object, so only two objects come back, in the order the files were given.
    ASSERT_EQ(objects.GetCount(), 2u);
    const float expected[2][4] = {{0, 0, 800, 600}, {0, 0, 640, 480}};
    for (size_t i = 0; i < 2; ++i) {
        float l = -1, t = -1, r = -1, b = -1;
        ASSERT_EQ(objects[i]->get_RawPosition(&l, &t, &r, &b), S_OK);
        EXPECT_FLOAT_EQ(l, expected[i][0]);
        EXPECT_FLOAT_EQ(t, expected[i][1]);
        EXPECT_FLOAT_EQ(r, expected[i][2]);
        EXPECT_FLOAT_EQ(b, expected[i][3]);
    }
    // The token is relative to the working folder, under images, with the staged name kept.
    EXPECT_EQ(Text(Token(objects[0], PROP_FILE_TOKEN)), u"images/wide.png");
    // Moved in, not copied.
    EXPECT_FALSE(scratch.Exists(Staged("wide.png")));
    // Both pictures were moved out of staging into images. The text file gave no object and stays
    // staged.
    EXPECT_TRUE(scratch.Exists("doc/images/small.png"));
    EXPECT_TRUE(scratch.Exists(Staged("notes.txt")));
}

TEST_F(StagingTest, OtherPictureKindsAreConvertedToPng)
{
    Manager();
    KXBitmap bitmap(20, 10);
    // A 20x10 BMP is written straight into staging. The import must turn it into
    // images/drawing.png and remove the staged BMP.
    ASSERT_EQ(bitmap.Save(CAtlString(scratch.U16(Staged("drawing.bmp")).c_str()), &CLSID_ImageBMP), S_OK);
    CAnnotationArray objects;
    ImportOne(StagedPath("drawing.bmp"), objects);
    ASSERT_EQ(objects.GetCount(), 1u);
    EXPECT_EQ(Text(Token(objects[0], PROP_FILE_TOKEN)), u"images/drawing.png");
    EXPECT_FALSE(scratch.Exists(Staged("drawing.bmp")));
}

TEST_F(StagingTest, SoundsAndMoviesAreMovedInAndGetTheirObjects)
{
    Manager();
    scratch.Write(Staged("bell.mp3"), "ID3 sound");
    // The movie content contains zero bytes, so the first eight bytes are built with an explicit
    // length; the char-pointer constructor alone would stop at the first zero.
    scratch.Write(Staged("quiz.swf"), std::string("FWS\x09\x20\x00\x00\x00", 8) + std::string(24, '\0'));
    CAtlArray<COrvelFilePath> files;
    files.Add(StagedPath("bell.mp3"));
    files.Add(StagedPath("quiz.swf"));
    CAnnotationArray objects;
    Import().CreateAnnotationsOnFilesInStagingArea(files, objects);
    EXPECT_EQ(objects.GetCount(), 2u);
    // Sounds go to doc/sounds and movies to doc/flash/flash, and both leave staging. The test
    // checks only the object count, not the object types.
    EXPECT_TRUE(scratch.Exists("doc/sounds/bell.mp3"));
    EXPECT_FALSE(scratch.Exists(Staged("bell.mp3")));
    EXPECT_TRUE(scratch.Exists("doc/flash/flash/quiz.swf"));
    EXPECT_FALSE(scratch.Exists(Staged("quiz.swf")));
}

TEST_F(StagingTest, ShortcutsBecomeLinkObjects)
{
    // Our own writer's form, then forms other programs leave.
    const struct
    {
        const char* content;
        const char16_t* address;
    } cases[] = {
        {nullptr, u"http://example.invalid/lesson"},
        {"\xEF\xBB\xBF[InternetShortcut]\r\nURL=http://example.invalid/crlf\r\nIconIndex=0\r\n",
         u"http://example.invalid/crlf"},
        {"[{000214A0-0000-0000-C000-000000000046}]\nProp3=19,11\n[InternetShortcut]\nIDList=\n"
         "URL=https://example.invalid/a?b=1\nHotKey=0\n",
         u"https://example.invalid/a?b=1"},
        {"[InternetShortcut]\nURL=http://caf\xE9\n", u"http://caf\u00e9"},
    };
    // Each case rewrites lesson.url, either from its content or through the program's own shortcut
    // writer. It expects one object whose PROP_LINK is the case's address, and the file gone from
    // staging. Because each import consumes the file, the next case's write never meets a
    // leftover.
    Manager();
    for (const auto& c : cases) {
        // Labels a failure with the shortcut text, or "our own" for the writer-made file.
        SCOPED_TRACE(c.content ? c.content : "our own");
        if (c.content)
            scratch.Write(Staged("lesson.url"), c.content);
        else
            ASSERT_EQ(CFileManipulator::CreateURLShortcut(CAtlString(c.address), StagedPath("lesson.url")), S_OK);
        CAnnotationArray objects;
        ImportOne(StagedPath("lesson.url"), objects);
        ASSERT_EQ(objects.GetCount(), 1u);
        CStringProp link(PROP_LINK, CAtlString());
        ASSERT_EQ(objects[0]->GetProperty(&link), S_OK);
        EXPECT_EQ(Text(link.m_value), c.address);
        EXPECT_FALSE(scratch.Exists(Staged("lesson.url")));
    }
}

TEST_F(StagingTest, FilesElsewhereAreCopiedFirstAndStay)
{
    ScratchFolder outside;
    WritePng(outside, "photo.png", 30, 20);
    CAtlArray<COrvelFilePath> files;
    files.Add(PathOf(outside.U16("photo.png")));
    CAnnotationArray objects;
    // Unlike the staging call, CreateAnnotationsOnFiles takes a path outside the working folder.
    // The test expects it to copy the file in, so the original stays while the object still names
    // images/photo.png.
    Manager().CreateAnnotationsOnFiles(files, objects);
    ASSERT_EQ(objects.GetCount(), 1u);
    EXPECT_TRUE(outside.Exists("photo.png"));
    EXPECT_EQ(Text(Token(objects[0], PROP_FILE_TOKEN)), u"images/photo.png");
}

TEST_F(StagingTest, ObjectItemIsImportedWithItsPictureAndMetadata)
{
    // The document already holds a different images/a.png: the item's
    // picture comes in as a(1).png and the reference follows it.
    Manager();
    ScratchFolder outside;
    WritePng(outside, "a.png", 4, 4, 0xFFFF0000u);
    CAtlString existing;
    // Stores a red 4x4 a.png as images/a.png, taking the name the item's green 8x8 picture will
    // ask for.
    ASSERT_EQ(Manager().CopyFileToWorkingSet(PathOf(outside.U16("a.png")), CAtlString(u"a"), existing), S_OK);
    ASSERT_EQ(Text(existing), u"images/a.png");

    const std::string page = "<?xml version=\"1.0\"?><svg width=\"800\" height=\"600\">"
                             "<image x=\"5\" y=\"6\" width=\"8\" height=\"8\" xlink:href=\"images/a.png\"/></svg>";
    const COrvelFilePath item = MakeItem("picture.galleryitem", page, kPictureFormat);
    CAnnotationArray objects;
    ImportOne(item, objects);
    ASSERT_EQ(objects.GetCount(), 1u);
    // The incoming picture differs from the one held, so it is stored as a(1).png. The object's
    // token is rewritten to match instead of pointing at the red picture.
    EXPECT_EQ(Text(Token(objects[0], PROP_FILE_TOKEN)), u"images/a(1).png");
    // The item's metadata.xml is stored under annotationmetadata and referenced from the object.
    // The item file itself is consumed.
    EXPECT_EQ(Text(Token(objects[0], PROP_METADATA_TOKEN)), u"annotationmetadata/metadata.xml");
    EXPECT_TRUE(scratch.Exists("doc/annotationmetadata/metadata.xml"));
    EXPECT_FALSE(scratch.Exists(Staged("picture.galleryitem")));

    // The same item again reuses the picture already held.
    const COrvelFilePath again = MakeItem("again.galleryitem", page, kPictureFormat);
    CAnnotationArray more;
    ImportOne(again, more);
    ASSERT_EQ(more.GetCount(), 1u);
    // A picture equal to one already held is matched by content: the second import points at
    // a(1).png and writes no a(2).png.
    EXPECT_EQ(Text(Token(more[0], PROP_FILE_TOKEN)), u"images/a(1).png");
    EXPECT_FALSE(scratch.Exists("doc/images/a(2).png"));
}

TEST_F(StagingTest, ItemsWithoutExactlyOneObjectGiveNothing)
{
    const std::string two = "<svg><rect x=\"1\" y=\"1\" width=\"5\" height=\"5\" fill=\"#ff0000\"/>"
                            "<rect x=\"9\" y=\"9\" width=\"5\" height=\"5\" fill=\"#ff0000\"/></svg>";
    const COrvelFilePath item = MakeItem("two.galleryitem", two, kPictureFormat);
    CComPtr<IAnnotation4Base> object;
    // Two rectangles are not exactly one object, so the call fails with E_INVALIDARG and leaves
    // the out pointer null.
    EXPECT_EQ(Import().ProcessGalleryItemFile(item, &object), E_INVALIDARG);
    EXPECT_EQ(object, nullptr);

    scratch.Write(Staged("empty.galleryitem"), "not an archive");
    // The same code is returned for a staged file that is not an archive.
    EXPECT_EQ(Import().ProcessGalleryItemFile(StagedPath("empty.galleryitem"), &object), E_INVALIDARG);
    CAnnotationArray objects;
    // Through the batch call a rejected item simply gives no object, and the item stays in staging
    // rather than being consumed.
    ImportOne(item, objects);
    EXPECT_EQ(objects.GetCount(), 0u);
    EXPECT_TRUE(scratch.Exists(Staged("two.galleryitem")));
}

TEST_F(StagingTest, PageItemsBecomePagesMarkedByTheirKind)
{
    const std::string page = "<?xml version=\"1.0\"?><svg width=\"800\" height=\"900\"><title>Grid</title>"
                             "<g class=\"foreground\"><image x=\"0\" y=\"0\" width=\"8\" height=\"8\" "
                             "xlink:href=\"images/a.png\"/></g></svg>";
    CAtlArray<COrvelFilePath> files;
    files.Add(MakeItem("background.galleryitem", page, kBackgroundFormat));
    files.Add(MakeItem("template.galleryitem", page, kTemplateFormat, 9));
    files.Add(MakeItem("picture.galleryitem", page, kPictureFormat));

    // Object staging leaves pages alone.
    CAnnotationArray objects;
    CAtlArray<COrvelFilePath> pageFiles;
    pageFiles.Add(files[0]);
    pageFiles.Add(files[1]);
    // Only the two page items are passed; object staging gives nothing for either of them.
    Import().CreateAnnotationsOnFilesInStagingArea(pageFiles, objects);
    EXPECT_EQ(objects.GetCount(), 0u);

    CAtlArray<CTemplateInfo*> pages;
    // Three items go in and two pages come out; the picture item is not a page item.
    Import().CreatePagesOnFilesInStagingArea(files, pages);
    ASSERT_EQ(pages.GetCount(), 2u);
    // The pages come back as raw pointers that the caller owns. unique_ptr deletes them when the
    // test ends.
    std::unique_ptr<CTemplateInfo> background(pages[0]);
    std::unique_ptr<CTemplateInfo> templatePage(pages[1]);
    // m_nBackgroundPage is 1 for the background item and 0 for the template. The page height 900
    // comes from the svg element and the title from its title element.
    EXPECT_EQ(background->m_nBackgroundPage, 1);
    EXPECT_EQ(templatePage->m_nBackgroundPage, 0);
    EXPECT_EQ(background->m_nPageHeight, 900);
    EXPECT_EQ(Text(background->m_strTitle), u"Grid");
    EXPECT_EQ(background->m_pTempFileManager, &Manager());
    ASSERT_EQ(templatePage->m_Annotations.GetCount(), 1u);
    // The second item's picture differs and collides: its page follows it.
    EXPECT_EQ(Text(Token(templatePage->m_Annotations[0], PROP_FILE_TOKEN)), u"images/a(1).png");
    // Staged files stay.
    EXPECT_TRUE(scratch.Exists(Staged("background.galleryitem")));
}

TEST(GalleryFixup, ReferencesAreRewrittenAtEveryDepth)
{
    CAtlMap<CAtlString, CAtlString> fixups;
    fixups.SetAt(CAtlString(u"images/a.png"), CAtlString(u"images/a(1).png"));
    fixups.SetAt(CAtlString(u"page1.svg"), CAtlString(u"page4.svg"));
    fixups.SetAt(CAtlString(u"sounds/s.mp3"), CAtlString(u"sounds/s(2).mp3"));
    const char* text = "<svg><g><g><image xlink:href=\"images/a.png\" soundtoken=\"sounds/s.mp3\"/>"
                       "<rect shortcut=\"PAGE://page1.svg\"/><rect shortcut=\"page://page2.svg\"/>"
                       "<image xlink:href=\"IMAGES/A.PNG\"/><rect shortcut=\"http://page1.svg\"/></g></g></svg>";
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, text), S_OK);
    ASSERT_EQ(OrvelGalleryFixup(document.RootElement(), fixups), S_OK);
    // The root svg holds one g, which holds the inner g with the five elements in order.
    TiXmlElement* inner = document.RootElement()->FirstChildElement()->FirstChildElement();
    TiXmlElement* image = inner->FirstChildElement();
    EXPECT_STREQ(image->Attribute("xlink:href"), "images/a(1).png");
    EXPECT_STREQ(image->Attribute("soundtoken"), "sounds/s(2).mp3");
    TiXmlElement* link = image->NextSiblingElement();
    EXPECT_STREQ(link->Attribute("shortcut"), "page://page4.svg");
    EXPECT_STREQ(link->NextSiblingElement()->Attribute("shortcut"), "page://page2.svg");
    // Lookups are exact.
    EXPECT_STREQ(link->NextSiblingElement()->NextSiblingElement()->Attribute("xlink:href"), "IMAGES/A.PNG");
    // The last node of the inner group is the http rect; LastChild returns a node, so it is turned
    // into an element to read the attribute.
    EXPECT_STREQ(inner->LastChild()->ToElement()->Attribute("shortcut"), "http://page1.svg");
}

// A rectangle wider than the limit keeps its top-left corner and is scaled about it. At 1600 wide
// from x=10 the factor is 800/1600 = 0.5, so the right edge is 10+800 = 810 and the height is 400
// × 0.5 = 200, giving a bottom of 20+200 = 220. Exactly 800 wide is left alone, as is 300.
TEST(WidthLimit, WideObjectsKeepCornerAndProportions)
{
    struct Case
    {
        const char* xml;
        float right, bottom;
    };
    const Case cases[] = {
        {"<rect x=\"10\" y=\"20\" width=\"1600\" height=\"400\" fill=\"#ff0000\"/>", 810, 220},
        {"<rect x=\"10\" y=\"20\" width=\"800\" height=\"400\" fill=\"#ff0000\"/>", 810, 420},
        {"<rect x=\"10\" y=\"20\" width=\"300\" height=\"400\" fill=\"#ff0000\"/>", 310, 420},
    };
    for (const Case& c : cases) {
        IAnnotation4Base* made = nullptr;
        ASSERT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(c.xml, nullptr, &made), S_OK);
        CComPtr<IAnnotation4Base> object;
        // Attach takes over the reference the helper returned without adding another, so the
        // CComPtr releases it once when the iteration ends.
        object.Attach(made);
        CAnnotationArray objects;
        objects.Add(object);
        LimitAnnotationsToMaximumWidth(objects, 800);
        float l = 0, t = 0, r = 0, b = 0;
        ASSERT_EQ(object->get_RawPosition(&l, &t, &r, &b), S_OK);
        EXPECT_FLOAT_EQ(l, 10) << c.xml;
        EXPECT_FLOAT_EQ(t, 20) << c.xml;
        EXPECT_FLOAT_EQ(r, c.right) << c.xml;
        EXPECT_FLOAT_EQ(b, c.bottom) << c.xml;
    }
}

} // namespace

// A staged Flash video is moved into the videos folder and becomes a video
// object that plays it through the program's player movies.
TEST_F(StagingTest, StagedFlashVideoIsMovedInAndBecomesAVideoObject)
{
    ScratchFolder player;
    player.Write("videoplayer.swf", "player movie");
    player.Write("videoplayerskin.swf", "default skin");
    // The manager is built here, rather than through Manager(), so that it knows the player and
    // skin movie files. With nullptr as its first argument it has no attachments controller.
    manager = std::make_unique<CTempFileManager>(nullptr, COrvelDirectoryPath(CAtlString(scratch.U16("doc").c_str())),
                                                 PathOf(player.U16("videoplayer.swf")),
                                                 PathOf(player.U16("videoplayerskin.swf")));
    scratch.Write(Staged("clip.flv"), "FLV");
    CAnnotationArray objects;
    ImportOne(StagedPath("clip.flv"), objects);
    ASSERT_EQ(objects.GetCount(), 1u);
    // The FLV becomes a Flash video object and is moved to doc/videos, leaving staging.
    EXPECT_EQ(objects[0]->GetAnnotationType(), ANNOTATION_FLASH_VIDEO);
    EXPECT_TRUE(scratch.Exists("doc/videos/clip.flv"));
    EXPECT_FALSE(scratch.Exists(Staged("clip.flv")));
}
