// One object as a gallery item: its format text, the archive checked with
// unzip, xmllint and rsvg-convert, the content taken back out of items we
// wrote and of items zipped by hand, and the preview fitted to its page.
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/StagingImport.h"
#include "libVantricaDocument/TempFileManager.h"

#include "HandMadeArchive.h"
#include "ObjectFromXml.h"
#include "TestPaths.h"
#include "TestSupport/CommandOutput.h"
#include "TestSupport/ScratchFolder.h"
#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "annotations/TextHelper.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "foundation/ComPtr.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/ResultCodes.h"
#include "libVantricaDocument/TestSupport/LazyTempFileManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The member names as "unzip -l" lists them (its fourth column).
std::vector<std::string> Listed(const std::string& item)
{
    std::vector<std::string> names;
    // Lines that don't start with a number fail the scan, which drops the header and dash lines.
    // The totals line yields only three fields. The date must also contain '-', so only member
    // lines remain. %1023s stops at white space, so a name holding a space would be cut short.
    for (const std::string& line : OutputLines("unzip -l " + Quote(item))) {
        char date[64] = {}, time[64] = {}, name[1024] = {};
        unsigned long length = 0;
        if (std::sscanf(line.c_str(), " %lu %63s %63s %1023s", &length, date, time, name) == 4 &&
            std::string(date).find('-') != std::string::npos)
            names.push_back(name);
    }
    // Sorted, so comparisons don't depend on the order in which the archive stores its members.
    std::sort(names.begin(), names.end());
    return names;
}

// The least metadata a kind can be read from: a LOM document whose only content is the technical
// format.
std::string Metadata(const std::string& format)
{
    return "<?xml version=\"1.0\"?><lom:lom xmlns:lom=\"http://ltsc.ieee.org/xsd/LOM\"><lom:technical><lom:format>" +
           format + "</lom:format></lom:technical></lom:lom>";
}

// Every format text the tests expect starts with this, followed by the x-original-type part and
// any marks.
const std::string kItemFormat = "application/x-quelbrix-galleryitem";

std::string PngBytes(int width, int height)
{
    // The PNG is written in a folder local to this call and returned as raw bytes; the colour
    // doesn't matter to any check.
    ScratchFolder folder;
    WritePng(folder, "p.png", width, height, 0xFF3366CCu);
    return folder.Read("p.png");
}

class GalleryItemObjectTest : public ::testing::Test
{
protected:
    // Doc is the document the objects belong to. Other, in its own subfolder, is where items are
    // brought in or taken out, so a file that lands there can be told apart from Doc's copy.
    CTempFileManager& Doc() { return Manager(doc, "doc"); }
    CTempFileManager& Other() { return Manager(other, "other"); }
    CTempFileManager& Manager(std::unique_ptr<CTempFileManager>& slot, const std::string& name)
    {
        return LazyTempFileManager(slot, scratch.U16(name));
    }

    // A picture file of that kind in the document's working folder.
    CAtlString Picture(const std::string& name, const CLSID& encoder)
    {
        // The bitmap is saved outside the working set first and then copied in under the file's
        // base name; for example a.png later shows up in a saved item as images/a.png.
        ScratchFolder outside;
        KXBitmap bitmap(12, 8);
        EXPECT_EQ(bitmap.Save(CAtlString(outside.U16(name).c_str()), &encoder), S_OK);
        const COrvelFilePath file = PathOf(outside.U16(name));
        CAtlString token;
        EXPECT_EQ(Doc().CopyFileToWorkingSet(file, file.GetBaseFileName(), token), S_OK);
        return token;
    }
    CComPtr<IAnnotation4Base> Image(const CAtlString& token, float x = 0)
    {
        // The 12 x 8 size matches the saved bitmap; x is cut to a whole number for the attribute,
        // and y is always 4.
        const std::string xml = "<image x=\"" + std::to_string(int(x)) + "\" y=\"4\" width=\"12\" height=\"8\" " +
                                "xlink:href=\"" + std::string(MakeUTF8StringFromUnicodeString(token).GetString()) +
                                "\"/>";
        return ObjectFromXml(xml.c_str(), &Doc());
    }
    CComPtr<IAnnotation4Base> Stroke(float y = 10)
    {
        // A three-point pen stroke from (10, y) through (60, y + 20) to (120, y + 5), three units
        // wide; passing another y puts a second stroke at a different height.
        CComPtr<IAnnotation4Base> object = CreateAnnotationObject(ANNOTATION_PEN, &Doc());
        EXPECT_NE(object, nullptr);
        CAtlArray<PointF> points;
        for (const PointF& p : {PointF(10, y), PointF(60, y + 20), PointF(120, y + 5)})
            points.Add(p);
        EXPECT_EQ(object->InitializeAnnotationFromVectorList(points), S_OK);
        EXPECT_EQ(object->PutProperty(CLongProp(PROP_LINE_WIDTH, 3)), S_OK);
        return object;
    }
    CComPtr<IAnnotation4Base> Text(const char16_t* text)
    {
        const CFontInfo font(CAtlString(u"Liberation Serif"), 0, 24, true, false, false, 0x0000FF);
        CComPtr<IAnnotation4Base> object;
        EXPECT_EQ(CTextHelper::CreateTextAnnotation(CAtlString(text), font, &Doc(), 300, 100, false, object), S_OK);
        return object;
    }
    CComPtr<IAnnotation4Base> Group(std::initializer_list<CComPtr<IAnnotation4Base>> members)
    {
        // An empty collection object is filled through its IAnnotation4List interface, each member
        // inserted at position -1, in the order given.
        CComPtr<IAnnotation4Base> group = CreateCollectionObject(&Doc());
        CComPtr<IAnnotation4List> list;
        EXPECT_EQ(group->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&list)), S_OK);
        for (const CComPtr<IAnnotation4Base>& member : members)
            EXPECT_EQ(list->InsertAnnotation(member, -1), S_OK);
        return group;
    }
    COrvelFilePath Saved(IAnnotation4Base* object, const std::string& name)
    {
        // The target is a file in the scratch folder. The path is returned even when saving fails;
        // the failure then shows up as a test error tagged with the name.
        const COrvelFilePath item = PathOf(scratch.U16(name));
        EXPECT_EQ(CGalleryItemFileHelper::SaveAnnotationToGalleryItemFile(object, item), S_OK) << name;
        return item;
    }
    static std::string Format(IAnnotation4Base* object)
    {
        // Also called with null, which the first test expects to yield the plain SVG format.
        return std::string(
            MakeUTF8StringFromUnicodeString(CGalleryItemFileHelper::GetAnnotationFormat(object)).GetString());
    }

    ScratchFolder scratch;
    std::unique_ptr<CTempFileManager> doc;
    std::unique_ptr<CTempFileManager> other;
};

CComPtr<IAnnotation4Base> WithString(CComPtr<IAnnotation4Base> object, PROPERTYID id, const char16_t* value)
{
    // Returns the object it was given, so a property can be set inside a case table.
    EXPECT_EQ(object->PutProperty(CStringProp(id, CAtlString(value))), S_OK);
    return object;
}

TEST_F(GalleryItemObjectTest, FormatAndKindFollowTheObject)
{
    const char* rect = "<rect x=\"1\" y=\"2\" width=\"30\" height=\"20\" fill=\"#ff0000\"/>";
    struct Case
    {
        const char* name;
        CComPtr<IAnnotation4Base> object;
        std::string format;
        eGalleryItemType kind;
    };
    // Each expected format is this prefix plus the source type, then any marks; a PNG picture, for
    // example, gives kItemFormat + ";x-original-type=image/png".
    const std::string base = kItemFormat + ";x-original-type=";
    const Case cases[] = {
        {"png", Image(Picture("a.png", CLSID_ImagePNG)), base + "image/png", GALLERYITEM_PICTURE},
        {"jpeg", Image(Picture("b.jpg", CLSID_ImageJPG)), base + "image/jpeg", GALLERYITEM_PICTURE},
        {"gif", Image(Picture("c.gif", CLSID_ImageGIF)), base + "image/gif", GALLERYITEM_PICTURE},
        {"shape", ObjectFromXml(rect, &Doc()), base + "image/xml+svg", GALLERYITEM_PICTURE},
        // A sound decides the type over the picture.
        {"sounding picture", WithString(Image(Picture("d.png", CLSID_ImagePNG)), PROP_SOUND, u"sounds/bell.mp3"),
         base + "audio/mp3;x-quelbrix-vantrica-sound=yes", GALLERYITEM_SOUND},
        {"attachment link", WithString(ObjectFromXml(rect, &Doc()), PROP_LINK, u"file://attachments/a.pdf"),
         base + "image/xml+svg;x-quelbrix-vantrica-link=shortcut", GALLERYITEM_PICTURE},
        // The prefix is compared with its case.
        {"capital file link", WithString(ObjectFromXml(rect, &Doc()), PROP_LINK, u"FILE://attachments/a.pdf"),
         base + "image/xml+svg;x-quelbrix-vantrica-link=web", GALLERYITEM_PICTURE},
        {"page link", WithString(ObjectFromXml(rect, &Doc()), PROP_LINK, u"page://page1.svg"),
         base + "image/xml+svg;x-quelbrix-vantrica-link=page", GALLERYITEM_PICTURE},
        {"next page", WithString(ObjectFromXml(rect, &Doc()), PROP_LINK, u"nextPage();"),
         base + "image/xml+svg;x-quelbrix-vantrica-link=page", GALLERYITEM_PICTURE},
        {"web link", WithString(ObjectFromXml(rect, &Doc()), PROP_LINK, u"http://example.invalid/"),
         base + "image/xml+svg;x-quelbrix-vantrica-link=web", GALLERYITEM_PICTURE},
        {"ink", Stroke(), base + "image/xml+svg;x-quelbrix-vantrica-ink=yes", GALLERYITEM_INK},
        {"ink group", Group({Stroke(), Stroke(50)}), base + "image/xml+svg;x-quelbrix-vantrica-ink=yes",
         GALLERYITEM_INK},
        {"mixed group", Group({Stroke(), ObjectFromXml(rect, &Doc())}), base + "image/xml+svg", GALLERYITEM_PICTURE},
        {"text", Text(u"Hello"), base + "image/xml+svg;x-quelbrix-vantrica-text=yes", GALLERYITEM_TEXT},
        // The text mark wins over a link when the kind is read.
        {"linked text", WithString(Text(u"Go"), PROP_LINK, u"http://example.invalid/"),
         base + "image/xml+svg;x-quelbrix-vantrica-link=web;x-quelbrix-vantrica-text=yes", GALLERYITEM_TEXT},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.object, nullptr) << c.name;
        // The format is taken from the object itself. The next line reads the kind back from
        // metadata holding that format, so writing and reading the format are checked against each
        // other.
        EXPECT_EQ(Format(c.object), c.format) << c.name;
        EXPECT_EQ(CGalleryItemFormat::KindFromMetadata(Metadata(c.format)), c.kind) << c.name;
    }
    // Even with no object, the format names the SVG source type.
    EXPECT_EQ(Format(nullptr), base + "image/xml+svg");
    // Every object drawn as SVG counts as a picture when the kind is read:
    // its source type begins with "image/".
}

TEST_F(GalleryItemObjectTest, ObjectItemsHoldTheirEntriesAndPassTheOutsideTools)
{
    const CAtlString picture = Picture("a.png", CLSID_ImagePNG);
    struct Case
    {
        const char* name;
        CComPtr<IAnnotation4Base> object;
        std::vector<std::string> members;
        eGalleryItemType kind;
    };
    // Listed sorts its names, so the expected members are written in sorted order.
    const std::vector<std::string> plain = {"imsmanifest.xml", "metadata.xml", "page0.svg", "preview.png"};
    std::vector<std::string> withPicture = plain;
    // Inside "im", 'a' sorts before 's', so "images/" and "images/a.png" come before
    // "imsmanifest.xml"; putting them at the front keeps the list sorted.
    withPicture.insert(withPicture.begin(), {"images/", "images/a.png"});
    const Case cases[] = {
        {"stroke", Stroke(), plain, GALLERYITEM_INK},
        {"text", Text(u"Hello"), plain, GALLERYITEM_TEXT},
        {"picture", Image(picture), withPicture, GALLERYITEM_PICTURE},
        {"group", Group({Image(picture), Stroke()}), withPicture, GALLERYITEM_PICTURE},
    };
    // SCOPED_TRACE tags every failure inside the loop with the case name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".galleryitem";
        const COrvelFilePath item = Saved(c.object, file);
        // unzip -t reads and checks every member; it gives 0 only when the archive is whole.
        EXPECT_EQ(RunQuietly("unzip -t " + Quote(scratch.U8(file))), 0);
        EXPECT_EQ(Listed(scratch.U8(file)), c.members);
        EXPECT_EQ(CGalleryItemFileHelper::GetGalleryItemType(item), c.kind);
        const std::string unpacked = scratch.U8(std::string("unpacked-") + c.name);
        ASSERT_EQ(RunQuietly("unzip -q " + Quote(scratch.U8(file)) + " -d " + Quote(unpacked)), 0);
        // Each XML member must parse, or xmllint returns a nonzero status.
        for (const char* name : {"imsmanifest.xml", "metadata.xml", "page0.svg"})
            EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(unpacked + "/" + name)), 0) << name;
        // rsvg-convert must be able to render the page into a PNG.
        EXPECT_EQ(
            RunQuietly("rsvg-convert -o " + Quote(unpacked + "/page0.png") + " " + Quote(unpacked + "/page0.svg")), 0);
        unsigned width = 0, height = 0;
        ASSERT_TRUE(PngSize(scratch.Read(std::string("unpacked-") + c.name + "/preview.png"), width, height));
        // The stored preview's longest side is 128 pixels, whatever the object's shape.
        EXPECT_LE(std::max(width, height), 128u);
        EXPECT_EQ(std::max(width, height), 128u);
        // The format text of the metadata is the object's.
        EXPECT_NE(scratch.Read(std::string("unpacked-") + c.name + "/metadata.xml").find(Format(c.object)),
                  std::string::npos);
    }
}

TEST_F(GalleryItemObjectTest, TwoObjectsSharingAPictureStoreOneCopy)
{
    // One picture placed twice, at x 0 and x 40, must be stored only once in the archive.
    const CAtlString picture = Picture("a.png", CLSID_ImagePNG);
    const COrvelFilePath item = Saved(Group({Image(picture, 0), Image(picture, 40)}), "shared.galleryitem");
    const std::vector<std::string> names = Listed(scratch.U8("shared.galleryitem"));
    EXPECT_EQ(std::count(names.begin(), names.end(), "images/a.png"), 1);
    // Brought in again, the group's two pictures are one file.
    CComPtr<IAnnotation4Base> back;
    // A path in Other's staging area. The copy below puts the item in other/scratch, which is
    // where this path has to lead for the import to find it.
    const COrvelFilePath staged = Other().GetStagingAreaPath().CreateFilePath(CAtlString(u"shared.galleryitem"));
    ASSERT_TRUE(std::filesystem::create_directories(scratch.U8("other/scratch")) ||
                std::filesystem::is_directory(scratch.U8("other/scratch")));
    ASSERT_TRUE(
        std::filesystem::copy_file(scratch.U8("shared.galleryitem"), scratch.U8("other/scratch/shared.galleryitem")));
    // Importing the item into Other gives back a single group object.
    ASSERT_EQ(Other().GetStagingImport().ProcessGalleryItemFile(staged, &back), S_OK);
    EXPECT_EQ(back->GetAnnotationType(), ANNOTATION_GROUP);
    // The two images share one file; no second file under a numbered name appears.
    EXPECT_TRUE(scratch.Exists("other/images/a.png"));
    EXPECT_FALSE(scratch.Exists("other/images/a(1).png"));
}

TEST_F(GalleryItemObjectTest, OwnMetadataIsKeptWithItsFormatBroughtUpToDate)
{
    ScratchFolder outside;
    const std::string own = "<?xml version=\"1.0\"?><lom:lom xmlns:lom=\"http://ltsc.ieee.org/xsd/LOM\">"
                            "<lom:general><lom:title><lom:string language=\"en\">Bell</lom:string></lom:title>"
                            "</lom:general><lom:technical><lom:format>" +
                            kItemFormat + ";x-original-type=image/png</lom:format></lom:technical></lom:lom>";
    // This metadata file has a title of its own and a format that claims a PNG source.
    outside.Write("metadata.xml", own);
    CAtlString token;
    ASSERT_EQ(
        Doc().MoveStagingAreaFileToWorkingSet(PathOf(outside.U16("metadata.xml")), CAtlString(u"metadata"), token),
        S_OK);
    CComPtr<IAnnotation4Base> stroke = Stroke();
    // The moved metadata is tied to the stroke through PROP_METADATA_TOKEN, and saving writes it
    // into the item.
    ASSERT_EQ(stroke->PutProperty(CStringProp(PROP_METADATA_TOKEN, token)), S_OK);
    const COrvelFilePath item = Saved(stroke, "own.galleryitem");
    ASSERT_EQ(RunQuietly("unzip -q " + Quote(scratch.U8("own.galleryitem")) + " -d " + Quote(scratch.U8("own"))), 0);
    // The title survives, while the claimed image/png format is replaced by the stroke's ink
    // format, so the item reads back as ink.
    const std::string written = scratch.Read("own/metadata.xml");
    EXPECT_NE(written.find("<lom:string language=\"en\">Bell</lom:string>"), std::string::npos) << written;
    EXPECT_NE(written.find("<lom:format>" + Format(stroke) + "</lom:format>"), std::string::npos) << written;
    EXPECT_EQ(CGalleryItemFileHelper::GetGalleryItemType(item), GALLERYITEM_INK);
    EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(scratch.U8("own/metadata.xml"))), 0);
}

TEST_F(GalleryItemObjectTest, FailuresWriteNothingAtTheTarget)
{
    // A movie whose folder the working folder does not hold.
    CComPtr<IAnnotation4Base> movie;
    // A movie made from an empty path and a token whose folder Doc doesn't hold.
    ASSERT_EQ(CAnnotationManipulator::CreateAnnotationForFlashFile(COrvelFilePath(), CAtlString(u"flash/gone/x.swf"),
                                                                   &Doc(), &movie),
              S_OK);
    // Saving such a movie fails with E_FAIL and leaves no file at the target.
    EXPECT_EQ(CGalleryItemFileHelper::SaveAnnotationToGalleryItemFile(movie, PathOf(scratch.U16("m.galleryitem"))),
              E_FAIL);
    EXPECT_FALSE(scratch.Exists("m.galleryitem"));
    // A target inside a folder that doesn't exist is only checked to fail, whatever the code.
    EXPECT_TRUE(FAILED(
        CGalleryItemFileHelper::SaveAnnotationToGalleryItemFile(Stroke(), PathOf(scratch.U16("none/s.galleryitem")))));
    // A null object is refused with E_POINTER.
    EXPECT_EQ(CGalleryItemFileHelper::SaveAnnotationToGalleryItemFile(nullptr, PathOf(scratch.U16("n.galleryitem"))),
              E_POINTER);
}

// ------------------------------------------------------------ extraction

TEST_F(GalleryItemObjectTest, EachKindComesBackOutOfOurItems)
{
    // One item of each readable kind: an ink group of two strokes, a text and a picture.
    const COrvelFilePath ink = Saved(Group({Stroke(), Stroke(60)}), "ink.galleryitem");
    const COrvelFilePath text = Saved(Text(u"Hello there"), "text.galleryitem");
    const COrvelFilePath picture = Saved(Image(Picture("a.png", CLSID_ImagePNG)), "picture.galleryitem");

    CAnnotationArray strokes;
    // The two-stroke group comes back as one object in the array, holding only pen strokes.
    ASSERT_EQ(CGalleryItemFileHelper::ExtractInkFromFile(ink, strokes), S_OK);
    ASSERT_EQ(strokes.GetCount(), 1u);
    EXPECT_TRUE(CAnnotationManipulator::HasOnlyPenAnnotations(strokes[0]));

    CAtlString plain;
    // The plain text begins with the words that were written.
    ASSERT_EQ(CGalleryItemFileHelper::ExtractTextFromFile(text, plain), S_OK);
    EXPECT_EQ(plain.Find(u"Hello there"), 0);
    CAtlString html;
    // The font form is markup: it holds the words and at least one '<'.
    ASSERT_EQ(CGalleryItemFileHelper::ExtractFontFromFile(text, html), S_OK);
    EXPECT_GE(html.Find(u"Hello there"), 0);
    EXPECT_GE(html.Find(u"<"), 0);

    COrvelFilePath file;
    // The picture is placed in Other's images folder under its own name.
    ASSERT_EQ(CGalleryItemFileHelper::ExtractImageFromFile(picture, file, &Other()), S_OK);
    EXPECT_EQ(file.GetFilePathString(), CAtlString(scratch.U16("other/images/a.png").c_str()));
    EXPECT_TRUE(file.FileExists());
    // The staged copy of the item is gone once it gave its object.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.U8("other/scratch")));

    // Any other kind gives the invalid-argument answer.
    CAtlString unused;
    // Each extractor checks the item's kind and answers E_INVALIDARG for any other kind.
    EXPECT_EQ(CGalleryItemFileHelper::ExtractInkFromFile(picture, strokes), E_INVALIDARG);
    EXPECT_EQ(CGalleryItemFileHelper::ExtractTextFromFile(ink, unused), E_INVALIDARG);
    EXPECT_EQ(CGalleryItemFileHelper::ExtractFontFromFile(picture, unused), E_INVALIDARG);
    EXPECT_EQ(CGalleryItemFileHelper::ExtractImageFromFile(text, file, &Other()), E_INVALIDARG);
    EXPECT_EQ(CGalleryItemFileHelper::ExtractSWFFromFile(picture, file, &Other()), E_INVALIDARG);
    EXPECT_EQ(CGalleryItemFileHelper::ExtractFLVFromFile(picture, file, &Other()), E_INVALIDARG);
    // Without a target manager, image extraction gives the same invalid-argument answer.
    EXPECT_EQ(CGalleryItemFileHelper::ExtractImageFromFile(picture, file, nullptr), E_INVALIDARG);
    // The failed ink extraction above left the array as it was, still holding the one group.
    EXPECT_EQ(strokes.GetCount(), 1u);
}

TEST_F(GalleryItemObjectTest, MoviesComeBackOutOfOurItems)
{
    (void)std::filesystem::create_directories(scratch.U8("doc/flash/flash1"));
    (void)std::filesystem::create_directories(scratch.U8("doc/videos"));
    // The movie and video files are put straight into Doc's folder, where the tokens below name
    // them.
    ASSERT_TRUE(
        scratch.Write("doc/flash/flash1/quiz.swf", std::string("FWS\x09\x20\x00\x00\x00", 8) + std::string(24, '\0')));
    ASSERT_TRUE(scratch.Write("doc/videos/clip.flv", "FLV"));
    Doc().InitializeFrom95ZipFile();
    const CAtlString movieToken(u"flash/flash1/quiz.swf");
    CComPtr<IAnnotation4Base> movie;
    ASSERT_EQ(CAnnotationManipulator::CreateAnnotationForFlashFile(Doc().GetPathNameForToken(movieToken), movieToken,
                                                                   &Doc(), &movie),
              S_OK);
    CComPtr<IAnnotation4Base> video;
    ASSERT_EQ(CAnnotationManipulator::CreateAnnotationForFlashVideo(CAtlString(u"videos/clip.flv"), &Doc(), &video),
              S_OK);
    // The Flash movie and the video each get their own source type, with no marks.
    EXPECT_EQ(Format(movie), kItemFormat + ";x-original-type=application/x-shockwave-flash");
    EXPECT_EQ(Format(video), kItemFormat + ";x-original-type=flv-application/octet-stream");
    const COrvelFilePath movieItem = Saved(movie, "movie.galleryitem");
    const COrvelFilePath videoItem = Saved(video, "video.galleryitem");
    // The kind read back from each saved item tells movie from video.
    EXPECT_EQ(CGalleryItemFileHelper::GetGalleryItemType(movieItem), GALLERYITEM_FLASH_MOVIE);
    EXPECT_EQ(CGalleryItemFileHelper::GetGalleryItemType(videoItem), GALLERYITEM_FLASH_VIDEO);

    COrvelFilePath file;
    // The movie comes out as quiz.swf somewhere inside Other's folder; the subfolder isn't
    // checked.
    ASSERT_EQ(CGalleryItemFileHelper::ExtractSWFFromFile(movieItem, file, &Other()), S_OK);
    EXPECT_EQ(file.GetFileName(), CAtlString(u"quiz.swf"));
    EXPECT_TRUE(COrvelDirectoryPath(CAtlString(scratch.U16("other").c_str())).HoldsFile(file));
    // The video keeps its videos/ place, ending up at other/videos/clip.flv.
    ASSERT_EQ(CGalleryItemFileHelper::ExtractFLVFromFile(videoItem, file, &Other()), S_OK);
    EXPECT_EQ(file.GetFilePathString(), CAtlString(scratch.U16("other/videos/clip.flv").c_str()));
    // A video item is not a Flash movie for extraction.
    EXPECT_EQ(CGalleryItemFileHelper::ExtractSWFFromFile(videoItem, file, &Other()), E_INVALIDARG);
}

TEST_F(GalleryItemObjectTest, HandZippedItemsOfThePartsLayoutAreRead)
{
    // Items made with the zip program from the package layout alone.
    ScratchFolder package;
    // The package holds only the page, the metadata and the images folder: no manifest and no
    // preview.
    std::filesystem::create_directories(package.U8("images"));
    package.Write("images/photo.png", PngBytes(10, 6));
    package.Write("page0.svg",
                  "<?xml version=\"1.0\"?><svg width=\"800\" height=\"600\">"
                  "<image x=\"3\" y=\"4\" width=\"10\" height=\"6\" xlink:href=\"images/photo.png\"/></svg>");
    package.Write("metadata.xml", Metadata(kItemFormat + ";x-original-type=image/png"));
    const std::string zipped = scratch.U8("hand.galleryitem");
    // Zipping from inside the package folder keeps member names relative, such as
    // images/photo.png; -r brings in the folder's contents.
    ASSERT_EQ(
        RunQuietly("cd " + Quote(package.U8()) + " && zip -q -r " + Quote(zipped) + " page0.svg metadata.xml images"),
        0);
    COrvelFilePath file;
    // The image element names the picture, which comes out under its own name, photo.png.
    ASSERT_EQ(CGalleryItemFileHelper::ExtractImageFromFile(PathOf(scratch.U16("hand.galleryitem")), file, &Other()),
              S_OK);
    EXPECT_EQ(file.GetFileName(), CAtlString(u"photo.png"));

    // Ink whose second object is not a stroke is refused, and the caller's
    // array stays as it was.
    ScratchFolder inkPackage;
    const CComPtr<IAnnotation4Base> stroke = Stroke();
    // The stroke saved as a gallery SVG page gives the ink page; the same page with a rect added
    // before its closing tag becomes the mixed page.
    ASSERT_EQ(CAnnotationManipulator::SaveAnnotationToSVGFile(stroke, PathOf(inkPackage.U16("one.svg")), XSAVE_GALLERY),
              S_OK);
    std::string page = inkPackage.Read("one.svg");
    const size_t end = page.rfind("</svg>");
    ASSERT_NE(end, std::string::npos);
    inkPackage.Write("page0.svg", page);
    page.insert(end, "<rect x=\"1\" y=\"1\" width=\"5\" height=\"5\" fill=\"#ff0000\"/>");
    inkPackage.Write("mixed.svg", page);
    inkPackage.Write("metadata.xml",
                     Metadata(kItemFormat + ";x-original-type=image/xml+svg;x-quelbrix-vantrica-ink=yes"));
    ASSERT_EQ(RunQuietly("cd " + Quote(inkPackage.U8()) + " && zip -q " + Quote(scratch.U8("ink.galleryitem")) +
                         " page0.svg metadata.xml"),
              0);
    CAnnotationArray strokes;
    // The page with the single stroke gives one object.
    ASSERT_EQ(CGalleryItemFileHelper::ExtractInkFromFile(PathOf(scratch.U16("ink.galleryitem")), strokes), S_OK);
    EXPECT_EQ(strokes.GetCount(), 1u);
    // mv makes the mixed page the new page0.svg, which goes into a second archive.
    ASSERT_EQ(RunQuietly("cd " + Quote(inkPackage.U8()) + " && mv mixed.svg page0.svg && zip -q " +
                         Quote(scratch.U8("mixed.galleryitem")) + " page0.svg metadata.xml"),
              0);
    // The extra rect gets the item refused, and the array keeps the single stroke from before.
    EXPECT_EQ(CGalleryItemFileHelper::ExtractInkFromFile(PathOf(scratch.U16("mixed.galleryitem")), strokes),
              E_INVALIDARG);
    EXPECT_EQ(strokes.GetCount(), 1u);
}

TEST_F(GalleryItemObjectTest, TextItemsNeedExactlyOneTextObject)
{
    // A text format, so the metadata alone lets each case reach the page check.
    const std::string format = kItemFormat + ";x-original-type=image/xml+svg;x-quelbrix-vantrica-text=yes";
    const std::string rect = "<rect x=\"1\" y=\"1\" width=\"5\" height=\"5\" fill=\"#ff0000\"/>";
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> members;
        HRESULT expected;
    };
    // E_FAIL here stands for any failure: the missing and damaged pages are only checked to fail.
    const Case cases[] = {
        {"no page", {{"metadata.xml", Metadata(format)}}, E_FAIL},
        {"not a text", {{"metadata.xml", Metadata(format)}, {"page0.svg", "<svg>" + rect + "</svg>"}}, E_INVALIDARG},
        {"two objects",
         {{"metadata.xml", Metadata(format)}, {"page0.svg", "<svg>" + rect + rect + "</svg>"}},
         E_INVALIDARG},
        {"damaged page", {{"metadata.xml", Metadata(format)}, {"page0.svg", "<svg><rect"}}, E_FAIL},
    };
    for (const Case& c : cases) {
        // The same archive path is rewritten for each case.
        ASSERT_TRUE(WriteArchive(scratch.U8("t.galleryitem"), c.members)) << c.name;
        CAtlString text(u"kept");
        const HRESULT hr = CGalleryItemFileHelper::ExtractTextFromFile(PathOf(scratch.U16("t.galleryitem")), text);
        if (c.expected == E_FAIL)
            EXPECT_TRUE(FAILED(hr)) << c.name;
        else
            EXPECT_EQ(hr, c.expected) << c.name;
        // The caller's string keeps its value on every failure.
        EXPECT_EQ(text, CAtlString(u"kept")) << c.name;
    }
}

// ------------------------------------------------------------ preview

class GalleryItemPreviewTest : public ::testing::Test
{
protected:
    // An item with a preview of that size and the page text, when given.
    COrvelFilePath Item(int previewWidth, int previewHeight, const std::string* page)
    {
        // The preview is a PNG of the given size; page0.svg is added only when a page text is
        // given.
        std::vector<std::pair<std::string, std::string>> members = {
            {"preview.png", PngBytes(previewWidth, previewHeight)}};
        if (page != nullptr)
            members.push_back({"page0.svg", *page});
        EXPECT_TRUE(WriteArchive(scratch.U8("p.galleryitem"), members));
        return PathOf(scratch.U16("p.galleryitem"));
    }
    // The fitted preview's size; 0 x 0 when there is none.
    std::pair<UINT, UINT> Fitted(const COrvelFilePath& item, bool fit, float scale)
    {
        // The returned image belongs to the caller. Null means no preview and is reported as 0 x
        // 0.
        const std::unique_ptr<KXImage> image(
            CGalleryItemFileHelper::GetPreviewImageFromGalleryItemFile(item, fit, scale));
        if (image == nullptr)
            return {0, 0};
        return {image->GetWidth(), image->GetHeight()};
    }
    ScratchFolder scratch;
};

const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

TEST_F(GalleryItemPreviewTest, PreviewIsFittedToThePageItShows)
{
    const std::string page = kHeader + "<svg width=\"800\" height=\"600\"><title>x</title></svg>";
    // 980 spaces push the svg tag beyond the bytes read from the page, so no size is found there.
    const std::string late = kHeader + std::string(980, ' ') + "<svg width=\"800\" height=\"600\"/>";
    // Only stroke-width is given, which doesn't count as width, so this page is treated as having
    // no size.
    const std::string strokeOnly = kHeader + "<svg stroke-width=\"800\" height=\"600\"/>";
    const std::string first = "<svg width=\"400\" height=\"300\"/>";
    struct Case
    {
        const char* name;
        int previewWidth;
        const std::string* page;
        float scale;
        std::pair<UINT, UINT> size;
    };
    // The fitted size is (page size + 26) times scale: 800 x 600 at 1.0 gives 826 x 626, and at
    // 0.5 gives 413 x 313. A page whose size isn't found counts as 0 x 0, so it gives 26 x 26, or
    // 13 x 13 at 0.5.
    const Case cases[] = {
        {"page at 1.0", 128, &page, 1.0f, {826, 626}},
        {"page at 0.5", 128, &page, 0.5f, {413, 313}},
        // Already at the target width: returned as it is.
        {"already fitted", 826, &page, 0.5f, {826, 96}},
        {"svg too late", 128, &late, 1.0f, {26, 26}},
        {"svg too late at 2", 128, &late, 2.0f, {52, 52}},
        {"stroke-width only", 128, &strokeOnly, 0.5f, {13, 13}},
        // "<svg" at the very first byte is read too.
        {"svg first", 128, &first, 1.0f, {426, 326}},
        {"no page", 128, nullptr, 1.0f, {128, 96}},
        {"too small", 128, &late, 0.01f, {0, 0}},
    };
    for (const Case& c : cases) {
        // Every preview is 96 high; only its width changes from case to case.
        const COrvelFilePath item = Item(c.previewWidth, 96, c.page);
        EXPECT_EQ(Fitted(item, true, c.scale), c.size) << c.name;
        // Without fitting, the stored preview always comes back at its own size.
        EXPECT_EQ(Fitted(item, false, c.scale), std::make_pair(UINT(c.previewWidth), 96u)) << c.name;
    }
}

TEST_F(GalleryItemPreviewTest, HostileSizesAndMissingPreviewsGiveNoPicture)
{
    // A number too large to read counts as no size at all.
    const std::string huge = "<svg width=\"99999999999999999999\" height=\"5\"/>";
    // The unreadable width counts as 0, which gives 26 x 26.
    EXPECT_EQ(Fitted(Item(128, 96, &huge), true, 1.0f), std::make_pair(26u, 26u));
    const std::string wide = "<svg width=\"2000000\" height=\"5\"/>";
    // A page two million units wide yields no picture at all.
    EXPECT_EQ(Fitted(Item(128, 96, &wide), true, 1.0f), std::make_pair(0u, 0u));
    // An item without preview.png gives nothing, even though it has a page.
    EXPECT_TRUE(WriteArchive(scratch.U8("none.galleryitem"), {{"page0.svg", "<svg/>"}}));
    EXPECT_EQ(Fitted(PathOf(scratch.U16("none.galleryitem")), true, 1.0f), std::make_pair(0u, 0u));
    // A file that doesn't exist gives nothing, even without fitting.
    EXPECT_EQ(Fitted(PathOf(scratch.U16("missing.galleryitem")), false, 1.0f), std::make_pair(0u, 0u));
}

TEST_F(GalleryItemPreviewTest, TemporaryCopiesAreDeleted)
{
    const COrvelDirectoryPath temp = COrvelDirectoryPath::GetTempFileDirectoryPath();
    // Counts files in the temp folder whose names start with the preview-copy prefix; rfind from 0
    // tests only the start. The error code turns a failed listing into a count of 0 instead of an
    // exception.
    const auto copies = [&] {
        size_t count = 0;
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(temp.GetDirectoryPathStringA().GetString()), ec))
            count += entry.path().filename().string().rfind("zrkdroppreviewimage", 0) == 0 ? 1 : 0;
        return count;
    };
    const size_t before = copies();
    const std::string page = "<svg width=\"100\" height=\"100\"/>";
    // A 100 x 100 page fits to 100 + 26 = 126 on each side.
    EXPECT_EQ(Fitted(Item(128, 96, &page), true, 1.0f), std::make_pair(126u, 126u));
    EXPECT_EQ(Fitted(Item(128, 96, &page), false, 1.0f), std::make_pair(128u, 96u));
    // The count is the same after both calls, so the copies made while reading are removed.
    EXPECT_EQ(copies(), before);
}

TEST(GalleryItemPreviewToken, ValuesAreFoundAfterWhiteSpaceOnly)
{
    struct Case
    {
        const char* text;
        size_t start;
        size_t expected;
    };
    // FindToken returns the index just past the value's opening quote, or 0 when the name isn't
    // found in that form; for "<svg width=\"8\"" it gives 12, where the 8 stands. A match needs
    // white space before the name, then optional white space, '=', optional white space and a
    // quote. "stroke-width" fails on its '-', and "<svgwidth" fails on its 'g'.
    const Case cases[] = {
        {"<svg width=\"8\"", 5, 12},
        {"<svg\twidth \n= \r\"8\"", 5, 16},
        {"<svg stroke-width=\"8\"", 5, 0},
        {"<svg width=8", 5, 0},
        {"<svg width", 5, 0},
        {"<svgwidth=\"8\"", 4, 0},
    };
    for (const Case& c : cases) {
        // Zero-filled and one byte longer than kPageBytes, so the copied text always ends in a
        // zero byte.
        char buffer[CGalleryItemPreview::kPageBytes + 1] = {};
        std::copy(c.text, c.text + std::strlen(c.text), buffer);
        EXPECT_EQ(CGalleryItemPreview::FindToken(buffer, c.start, "width"), c.expected) << c.text;
    }
    // A value whose quote would stand past the last place looked at.
    char buffer[CGalleryItemPreview::kPageBytes + 1] = {};
    // Spaces fill the buffer, " width" sits at 984..989 and '=' at 991, so the quote would have to
    // stand at 992.
    std::fill(buffer, buffer + 985, ' ');
    std::copy_n(" width", 6, buffer + 984);
    buffer[990] = ' ';
    buffer[991] = '=';
    EXPECT_EQ(CGalleryItemPreview::FindToken(buffer, 0, "width"), 0u);
}

} // namespace
