// Gallery items built from outside files: the wrapper pages and previews,
// read back by outside tools (unzip, xmllint, ImageMagick's identify) and by
// the document's own gallery-item reader.
#include "pageengine/ExternalDataConverter.h"
#include "pageengine/GalleryItemWrappers.h"

#include "TestSupport/CommandOutput.h"
#include "TestSupport/ScratchFolder.h"
#include "Utf8Paths.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/TestSupport/FlashMovieFiles.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "foundation/FilePathText.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/TestSupport/DocumentPtr.h"
#include "drawing/TestSupport/PngPictures.h"
#include "foundation/Check.h"
#include "annotations/ITempFileManager.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace {

// True when the shell's `command -v` finds the named program, so tests can drop checks that need
// it; the exit status of std::system is 0 only on success.
bool HaveBuilderTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Wraps text in single quotes for the shell, so spaces and other special characters pass through
// literally; for example a'b becomes 'a'\''b'.
std::string BuilderQuote(const std::string& text)
{
    // Inside single quotes nothing is special except the quote itself, so each embedded quote
    // closes the string, adds an escaped quote and reopens the string.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// "WxH" as identify prints it; empty without the tool or for no picture.
std::string IdentifiedSize(const std::string& path)
{
    // The format prints only width and height with no newline, so a successful run yields exactly
    // "WxH", which callers compare to strings such as "128x64".
    const std::optional<std::string> out = CommandOutput("identify -format '%wx%h' " + BuilderQuote(path) + " 2>/dev/null");
    return out ? *out : std::string();
}

// The names unzip lists for the archive, one per line as it prints them.
std::string ZipListing(const std::string& path)
{
    // With -Z1, unzip prints bare names with no sizes or headers, so Entries can split on newlines
    // alone.
    const std::optional<std::string> out = CommandOutput("unzip -Z1 " + BuilderQuote(path) + " 2>/dev/null");
    return out ? *out : std::string();
}

bool XmllintAccepts(const std::string& path)
{
    // Only the exit status counts: 0 means the file parsed as well-formed XML; all output is
    // thrown away.
    return std::system(("xmllint --noout " + BuilderQuote(path) + " >/dev/null 2>&1").c_str()) == 0;
}

// A member of the archive as text; empty when it is not there.
std::string ZipMember(const std::string& zip, const char16_t* name)
{
    // The unzip helper fills buffer and size; an empty string stands for both a missing member and
    // one of zero length.
    BYTE* buffer = nullptr;
    DWORD size = 0;
    if (!CZipHelper::UnzipToMemory(FilePathOfUtf8(zip), CAtlString(name), &buffer, &size))
        return std::string();
    std::string text(reinterpret_cast<const char*>(buffer), size);
    // The buffer is released with std::free once its bytes are copied into the string.
    std::free(buffer);
    return text;
}

// Parses one object from XML text. It uses EXPECT rather than ASSERT because the function returns
// a value; on failure it returns an empty pointer, which callers stop on with ASSERT_NE.
CComPtr<IAnnotation4Base> BuilderObject(const std::string& xml)
{
    IAnnotation4Base* made = nullptr;
    EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), nullptr, &made), S_OK) << xml;
    CComPtr<IAnnotation4Base> object;
    object.Attach(made);
    return object;
}

// The straight (not premultiplied) RGB of a PNG file's pixel; 0xFFFFFFFF
// when the file does not load.
uint32_t PreviewPixel(const std::string& png, int x, int y)
{
    // Loads the PNG through the drawing library and reads its cairo image surface directly.
    const std::unique_ptr<KXImage> image(KXImage::FromFile(CAtlString(FilePathText::FromUtf8(png).c_str())));
    if (image == nullptr)
        return 0xFFFFFFFFu;
    cairo_surface_t* surface = image->GetRawImage();
    // Flush so cairo finishes any pending drawing before the raw bytes are read.
    cairo_surface_flush(surface);
    // Rows are stride bytes apart, not 4 * width, so the row start must use the surface's stride.
    const unsigned char* row = cairo_image_surface_get_data(surface) +
                               static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
    uint32_t pixel = 0;
    // memcpy avoids an unaligned pointer cast. Cairo's ARGB32 words hold alpha in the top byte,
    // and the mask drops it, leaving 0xRRGGBB. Opaque red reads back as 0x00FF0000.
    std::memcpy(&pixel, row + 4 * x, sizeof pixel);
    return pixel & 0x00FFFFFFu;
}

constexpr uint32_t kPreviewWhite = 0x00FFFFFFu;
constexpr uint32_t kPreviewRed = 0x00FF0000u;

class GalleryItemWrapperTest : public ::testing::Test
{
protected:
    // The thumbnail background is a class-wide setting, so it is reset on both setup and teardown.
    // A test that changes it, such as the blue one, then cannot affect any later test.
    GalleryItemWrapperTest() { CAnnotationManipulator::SetThumbnailBackgroundColor(0x00FFFFFFu); }
    ~GalleryItemWrapperTest() override { CAnnotationManipulator::SetThumbnailBackgroundColor(0x00FFFFFFu); }

    // Maps a bare name to a path inside this test's scratch folder.
    COrvelFilePath File(const std::string& name) const { return FilePathOfUtf8(folder.U8(name)); }

    ScratchFolder folder;
};

TEST_F(GalleryItemWrapperTest, PictureWrapperIsAsLargeAsThePictureAndItsPreviewFitsTheLongerSide)
{
    struct tagPICTUREROW
    {
        int width;
        int height;
        const char* preview;
    };
    // Each row is a source size and the expected preview. The longer side is fitted to 128 and the
    // other side is scaled in proportion: 1000x500 gives 128x64, and 10x10 is enlarged to 128x128.
    // For 2000x5, 5 * 128 / 2000 = 0.32, yet the preview is 1 pixel high, so a side is never zero.
    for (const tagPICTUREROW& row : {tagPICTUREROW{1000, 500, "128x64"}, tagPICTUREROW{40, 80, "64x128"},
                                     tagPICTUREROW{10, 10, "128x128"}, tagPICTUREROW{2000, 5, "128x1"}}) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        WritePng(folder, "picture.png", row.width, row.height);
        const std::unique_ptr<KXImage> picture(KXImage::FromFile(CAtlString(folder.U16("picture.png").c_str())));
        ASSERT_NE(picture, nullptr);
        // The empty sound name asks for a plain picture page; the soundtoken check below confirms
        // that no sound attribute appears.
        WriteImageSvgAndThumbnail(picture.get(), CAtlStringA("images/picture.png"), File("preview.png"),
                                  File("page0.svg"), CAtlString());
        const std::string page = folder.Read("page0.svg");
        // The page is as large as the picture, and the picture is placed at 0,0 at full size.
        EXPECT_NE(page.find("width=\"" + std::to_string(row.width) + "\" height=\"" + std::to_string(row.height) +
                            "\"><image x=\"0\" y=\"0\" width=\"" + std::to_string(row.width) + "\""),
                  std::string::npos)
            << page;
        EXPECT_NE(page.find("xlink:href=\"images/picture.png\""), std::string::npos);
        EXPECT_EQ(page.find("soundtoken"), std::string::npos);
        unsigned width = 0, height = 0;
        ASSERT_TRUE(PngSize(folder.Read("preview.png"), width, height));
        EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height), row.preview);
        // xmllint is optional; without it only the string checks run.
        if (HaveBuilderTool("xmllint")) {
            EXPECT_TRUE(XmllintAccepts(folder.U8("page0.svg"))) << page;
        }
    }
}

TEST_F(GalleryItemWrapperTest, SoundReferenceComesBeforeThePlacementAndNullPictureWritesNothing)
{
    WritePng(folder, "bell.png", 30, 20);
    const std::unique_ptr<KXImage> picture(KXImage::FromFile(CAtlString(folder.U16("bell.png").c_str())));
    ASSERT_NE(picture, nullptr);
    WriteImageSvgAndThumbnail(picture.get(), CAtlStringA("images/soundimage.png"), File("preview.png"),
                              File("page0.svg"), CAtlString(u"sounds/B\u00e9ll.mp3"));
    const std::string page = folder.Read("page0.svg");
    // The sound attributes must come before the placement attributes, and the é in the name is
    // written as UTF-8 bytes.
    EXPECT_NE(page.find("<image soundtoken=\"sounds/B\xc3\xa9ll.mp3\" soundlaunch=\"1\" x=\"0\" y=\"0\" width=\"30\" "
                        "height=\"20\" xlink:href=\"images/soundimage.png\""),
              std::string::npos)
        << page;

    // A null picture returns before anything is written, so neither the preview nor the page
    // exists afterwards.
    WriteImageSvgAndThumbnail(nullptr, CAtlStringA("images/x.png"), File("none.png"), File("none.svg"), CAtlString());
    EXPECT_FALSE(folder.Exists("none.png"));
    EXPECT_FALSE(folder.Exists("none.svg"));
}

TEST_F(GalleryItemWrapperTest, FlashWrapperKeepsItsSizeAndVideoWrapperTakesTheLeastSize)
{
    // A Flash wrapper keeps the given 550x400 exactly, and the check below shows it writes no
    // preview file.
    WriteFlashSVGAndThumbnail(CSize(550, 400), CAtlStringA("flash/flash1/intro.swf"), File("preview.png"),
                              File("flash.svg"));
    EXPECT_NE(folder.Read("flash.svg").find("width=\"550\" height=\"400\"><flash x=\"0\" y=\"0\" width=\"550\" "
                                            "height=\"400\" xlink:href=\"flash/flash1/intro.swf\"/></svg>"),
              std::string::npos)
        << folder.Read("flash.svg");
    EXPECT_FALSE(folder.Exists("preview.png"));
    // A movie has no least size.
    WriteFlashSVGAndThumbnail(CSize(10, 5), CAtlStringA("flash/flash1/tiny.swf"), File("p.png"), File("tiny.svg"));
    EXPECT_NE(folder.Read("tiny.svg").find("width=\"10\" height=\"5\""), std::string::npos);

    // The explicit length is needed because the literal holds zero bytes, which would otherwise
    // end the string early.
    ASSERT_TRUE(folder.Write("clip.flv", std::string("FLV\x01\x05\x00\x00\x00\x09\x00\x00\x00\x00", 13)));
    EXPECT_TRUE(WriteVideoSvg(File("clip.flv"), CAtlString(u"videos/clip.flv"), File("video.svg")));
    // This short header gives no usable size, so the page takes the least size of 100x75 and
    // records the video type.
    EXPECT_NE(folder.Read("video.svg").find("width=\"100\" height=\"75\"><video x=\"0\" y=\"0\" width=\"100\" "
                                            "height=\"75\" type=\"video/x-flv\" xlink:href=\"videos/clip.flv\"/>"),
              std::string::npos)
        << folder.Read("video.svg");
    // A movie's header gives its own size when larger.
    ASSERT_TRUE(folder.Write("movie.flv", FlashMovieBytes(320, 240)));
    EXPECT_TRUE(WriteVideoSvg(File("movie.flv"), CAtlString(u"videos/movie.flv"), File("movie.svg")));
    EXPECT_NE(folder.Read("movie.svg").find("width=\"320\" height=\"240\""), std::string::npos);
    // An empty output path makes WriteVideoSvg report failure.
    EXPECT_FALSE(WriteVideoSvg(File("movie.flv"), CAtlString(u"videos/movie.flv"), COrvelFilePath()));
    if (HaveBuilderTool("xmllint")) {
        EXPECT_TRUE(XmllintAccepts(folder.U8("flash.svg")));
        EXPECT_TRUE(XmllintAccepts(folder.U8("video.svg")));
    }
}

TEST_F(GalleryItemWrapperTest, ObjectWrapperKeepsThePagePositionAndTruncatesItsSize)
{
    // The fractional width and height test the truncation checked below.
    const CComPtr<IAnnotation4Base> object =
        BuilderObject("<rect x=\"40\" y=\"60\" width=\"300.7\" height=\"150.9\" fill=\"#ff0000\"/>");
    ASSERT_NE(object, nullptr);
    WriteAnnotationSvgAndThumbnail(object, File("preview.png"), File("page0.svg"));
    const std::string page = folder.Read("page0.svg");
    // The page size is the integer part of the object's size: 300.7 becomes 300 and 150.9 becomes
    // 150, not rounded up.
    EXPECT_NE(page.find("width=\"300\" height=\"150\"><path"), std::string::npos) << page;
    // The path keeps the object's page position, 40,60, rather than moving it to the origin, and
    // writes coordinates with two decimals.
    EXPECT_NE(page.find("d=\"M40.00 60.00 "), std::string::npos) << page;
    unsigned width = 0, height = 0;
    ASSERT_TRUE(PngSize(folder.Read("preview.png"), width, height));
    // The preview is always the full 128x128 canvas, whatever the object's proportions.
    EXPECT_EQ(width, 128u);
    EXPECT_EQ(height, 128u);
    if (HaveBuilderTool("xmllint")) {
        EXPECT_TRUE(XmllintAccepts(folder.U8("page0.svg"))) << page;
    }
}

TEST_F(GalleryItemWrapperTest, ThumbnailShrinksToFitCentresAndNeverEnlarges)
{
    // 300 x 150: the width limits, scale 124 / 302; the object starts 2
    // pixels in and is centred vertically.
    const CComPtr<IAnnotation4Base> wide =
        BuilderObject("<rect x=\"500\" y=\"700\" width=\"300\" height=\"150\" fill=\"#ff0000\"/>");
    ASSERT_EQ(CAnnotationManipulator::CreateAnnotationThumbnail(wide, File("wide.png"), 128, 128), S_OK);
    // The formula treats the usable area as 124 pixels inside a 2-pixel border, and the object's
    // extent as 2 more than its size: 302x152. This gives s = 124 / 302, about 0.4106.
    const double s = 124.0 / 302.0;
    // (124 - 0.4106 * 152) / 2 + 2 is about 32.79, so the first fully red row is 33.
    const int top = static_cast<int>(std::ceil((124.0 - s * 152.0) * 0.5 + 2.0));
    // 32.79 + 0.4106 * 150 is about 94.38, so the last red row edge is 94.
    const int bottom = static_cast<int>(std::floor((124.0 - s * 152.0) * 0.5 + 2.0 + s * 150.0));
    const std::string wideFile = folder.U8("wide.png");
    // Each probe sits one pixel inside the red band, or two pixels outside it, which allows for
    // anti-aliased edges. Columns 0 and 127 fall in the border, so they stay white.
    EXPECT_EQ(PreviewPixel(wideFile, 64, 64), kPreviewRed);
    EXPECT_EQ(PreviewPixel(wideFile, 3, top + 1), kPreviewRed);
    EXPECT_EQ(PreviewPixel(wideFile, 124, bottom - 1), kPreviewRed);
    EXPECT_EQ(PreviewPixel(wideFile, 64, top - 2), kPreviewWhite);
    EXPECT_EQ(PreviewPixel(wideFile, 64, bottom + 2), kPreviewWhite);
    EXPECT_EQ(PreviewPixel(wideFile, 0, 64), kPreviewWhite);
    EXPECT_EQ(PreviewPixel(wideFile, 127, 64), kPreviewWhite);

    // 50 x 20 is drawn at scale 1, centred: 38..88 across, 53..73 down.
    const CComPtr<IAnnotation4Base> small =
        BuilderObject("<rect x=\"10\" y=\"10\" width=\"50\" height=\"20\" fill=\"#ff0000\"/>");
    ASSERT_EQ(CAnnotationManipulator::CreateAnnotationThumbnail(small, File("small.png"), 128, 128), S_OK);
    const std::string smallFile = folder.U8("small.png");
    // Each probe sits just inside or just outside the 38..88 and 53..73 edges from the comment
    // above. Matching sizes show the object was not scaled up.
    EXPECT_EQ(PreviewPixel(smallFile, 39, 54), kPreviewRed);
    EXPECT_EQ(PreviewPixel(smallFile, 87, 72), kPreviewRed);
    EXPECT_EQ(PreviewPixel(smallFile, 36, 63), kPreviewWhite);
    EXPECT_EQ(PreviewPixel(smallFile, 90, 63), kPreviewWhite);
    EXPECT_EQ(PreviewPixel(smallFile, 63, 51), kPreviewWhite);
    EXPECT_EQ(PreviewPixel(smallFile, 63, 75), kPreviewWhite);
}

TEST_F(GalleryItemWrapperTest, TurnedObjectIsFittedByItsTurnedOutline)
{
    // 300 x 100 turned a quarter: its outline is 100 wide and 300 high, so
    // the height limits and the picture stands upright in the middle.
    const CComPtr<IAnnotation4Base> turned =
        BuilderObject("<rect x=\"0\" y=\"0\" width=\"300\" height=\"100\" fill=\"#ff0000\"/>");
    // The rotation is set on the object before the thumbnail is made, so the fit uses the turned
    // outline.
    ASSERT_EQ(turned->put_Rotation(90.0f), S_OK);
    ASSERT_EQ(CAnnotationManipulator::CreateAnnotationThumbnail(turned, File("turned.png"), 128, 128), S_OK);
    const std::string file = folder.U8("turned.png");
    // The upright band spans most of the height, with rows 6 and 121 red. At about 0.41 scale it
    // is roughly 41 pixels wide around column 64, so columns 10 and 117 are white.
    EXPECT_EQ(PreviewPixel(file, 64, 6), kPreviewRed);
    EXPECT_EQ(PreviewPixel(file, 64, 121), kPreviewRed);
    EXPECT_EQ(PreviewPixel(file, 10, 64), kPreviewWhite);
    EXPECT_EQ(PreviewPixel(file, 117, 64), kPreviewWhite);

    PointF point(10.0f, 0.0f);
    // Turning (10,0) by +90 about the origin gives (0,10): positive angles move +x toward +y.
    TransformAroundPoint(point, PointF(0.0f, 0.0f), 90.0f);
    EXPECT_NEAR(point.X, 0.0f, 1e-4f);
    EXPECT_NEAR(point.Y, 10.0f, 1e-4f);
    point = PointF(5.0f, 5.0f);
    // For the second case the offset from the centre is (0,5); turning it by -90 gives (5,0), so
    // the point ends at (10,0).
    TransformAroundPoint(point, PointF(5.0f, 0.0f), -90.0f);
    EXPECT_NEAR(point.X, 10.0f, 1e-4f);
    EXPECT_NEAR(point.Y, 0.0f, 1e-4f);
}

TEST_F(GalleryItemWrapperTest, ThumbnailBackgroundIsTheChosenColourAndNullObjectWritesNothing)
{
    CAnnotationManipulator::SetThumbnailBackgroundColor(0x00FF8000u); // blue-ish, 0x00BBGGRR
    const CComPtr<IAnnotation4Base> object =
        BuilderObject("<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/>");
    // The canvas takes the requested 64x32 rather than a square, and its corner pixel shows the
    // background.
    ASSERT_EQ(CAnnotationManipulator::CreateAnnotationThumbnail(object, File("blue.png"), 64, 32), S_OK);
    unsigned width = 0, height = 0;
    ASSERT_TRUE(PngSize(folder.Read("blue.png"), width, height));
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 32u);
    // The colour is set as 0x00BBGGRR, while PreviewPixel returns 0xRRGGBB. Blue FF, green 80 and
    // red 00 therefore read back as 0x000080FF.
    EXPECT_EQ(PreviewPixel(folder.U8("blue.png"), 0, 0), 0x000080FFu);

    // A null object is refused with E_INVALIDARG before any file is created.
    EXPECT_EQ(CAnnotationManipulator::CreateAnnotationThumbnail(nullptr, File("null.png"), 128, 128), E_INVALIDARG);
    EXPECT_FALSE(folder.Exists("null.png"));
}

class GalleryItemBuilderTest : public ::testing::Test
{
protected:
    GalleryItemBuilderTest()
    {
        CAnnotationManipulator::SetThumbnailBackgroundColor(0x00FFFFFFu);
        // create_directories returns true only when it made the folder; the scratch folder is new,
        // so both calls should.
        EXPECT_TRUE(std::filesystem::create_directories(folder.U8("build")));
        EXPECT_TRUE(std::filesystem::create_directories(folder.U8("in")));
    }

    // Source files for each build live in the "in" subfolder.
    COrvelFilePath In(const std::string& name) const { return FilePathOfUtf8(folder.U8("in/" + name)); }
    std::string ItemPath() const { return folder.U8("item.galleryitem"); }
    // Builds the item from the file of the input folder; the result code.
    HRESULT Build(const std::string& name, bool copy = false)
    {
        // Every build uses the "build" subfolder as its working area. With copy false, the source
        // file is consumed, as the picture test checks.
        return converter.ConvertToOrvelGalleryFile(FolderPathOfUtf8(folder.U8("build")), In(name),
                                                   FilePathOfUtf8(ItemPath()), copy);
    }
    // The archive's file names, sorted, folders left out.
    std::vector<std::string> Entries() const
    {
        // Splits unzip's listing on newlines; the npos case handles a last line with no newline.
        std::vector<std::string> names;
        std::string listing = ZipListing(ItemPath());
        size_t start = 0;
        while (start < listing.size()) {
            size_t end = listing.find('\n', start);
            if (end == std::string::npos)
                end = listing.size();
            const std::string name = listing.substr(start, end - start);
            // Blank lines and folder entries, which end in '/', are dropped. Sorting makes the
            // comparison independent of archive order.
            if (!name.empty() && name.back() != '/')
                names.push_back(name);
            start = end + 1;
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every XML member of the item is accepted by xmllint.
    void ExpectXmlMembersWellFormed()
    {
        // Without xmllint the helper checks nothing.
        if (!HaveBuilderTool("xmllint"))
            return;
        for (const char16_t* member : {u"page0.svg", u"imsmanifest.xml", u"metadata.xml"}) {
            const std::string text = ZipMember(ItemPath(), member);
            // Items without one of these members, such as those without a page, skip it rather
            // than fail.
            if (text.empty())
                continue;
            // xmllint reads files, so each member is first written to a scratch file. An ASSERT
            // failure here returns only from this helper.
            ASSERT_TRUE(folder.Write("member.xml", text));
            EXPECT_TRUE(XmllintAccepts(folder.U8("member.xml"))) << Utf8Of(CAtlString(member)) << "\n" << text;
        }
    }
    // The objects the document's own reader makes of the item.
    void ReadBack(CAnnotationArray& objects)
    {
        // A fresh empty document is made on each call, so objects from earlier reads never mix in.
        DocumentPtr document(CreateVantricaDocument(u"Untitled", nullptr, COrvelFilePath(), COrvelFilePath()));
        EXPECT_EQ(document->CreateNewEmptyVantrica(), S_OK);
        CAtlArray<COrvelFilePath> files;
        files.Add(FilePathOfUtf8(ItemPath()));
        // The result code is ignored because each test checks the number and kind of objects
        // instead.
        IgnoreResult(document->GetTempFileManager()->CreateAnnotationsOnFiles(files, objects), "checked by count");
    }

    ScratchFolder folder;
    // This shared converter is built with the same three arguments as the sound test's second
    // converter, which is later given a picture through InitializeToFiles.
    CExternalDataConverter converter{false, 0, 0};
};

TEST_F(GalleryItemBuilderTest, PictureItemHoldsThePictureUnderItsNameAndOpensAsAPictureObject)
{
    struct tagBUILTPICTURE
    {
        const char* name;
        int width;
        int height;
        const char* preview;
    };
    // Names include an upper-case extension, and the stored member keeps the name exactly as
    // given. Preview sizes follow the same longer-side fit as the wrapper test.
    for (const tagBUILTPICTURE& row :
         {tagBUILTPICTURE{"Logo.png", 600, 300, "128x64"}, tagBUILTPICTURE{"Tall.PNG", 40, 80, "64x128"},
          tagBUILTPICTURE{"dot.png", 12, 12, "128x128"}}) {
        SCOPED_TRACE(row.name);
        WritePng(folder, std::string("in/") + row.name, row.width, row.height);
        ASSERT_EQ(Build(row.name), S_OK);
        // The default copy flag is false, so a successful build removes the source file.
        EXPECT_FALSE(folder.Exists(std::string("in/") + row.name)) << "the source is consumed";
        const std::vector<std::string> expected = {std::string("images/") + row.name, "imsmanifest.xml",
                                                   "metadata.xml", "page0.svg", "preview.png"};
        if (HaveBuilderTool("unzip")) {
            EXPECT_EQ(Entries(), expected);
        }
        ExpectXmlMembersWellFormed();
        const std::string page = ZipMember(ItemPath(), u"page0.svg");
        EXPECT_NE(page.find("width=\"" + std::to_string(row.width) + "\" height=\"" + std::to_string(row.height) +
                            "\""),
                  std::string::npos)
            << page;
        EXPECT_NE(page.find(std::string("xlink:href=\"images/") + row.name + "\""), std::string::npos);
        const std::string metadata = ZipMember(ItemPath(), u"metadata.xml");
        EXPECT_NE(metadata.find("application/x-quelbrix-galleryitem;x-original-type=image/png"), std::string::npos);
        // The bytes searched for are UTF-8 for U+FEFF.
        EXPECT_NE(metadata.find("\xEF\xBB\xBF"), std::string::npos) << "the title is U+FEFF";
        ASSERT_TRUE(folder.Write("preview.png", ZipMember(ItemPath(), u"preview.png")));
        if (HaveBuilderTool("identify")) {
            EXPECT_EQ(IdentifiedSize(folder.U8("preview.png")), row.preview);
        }
        CAnnotationArray objects;
        ReadBack(objects);
        // The reader must turn the item into exactly one picture object whose raw size equals the
        // source picture's pixel size.
        ASSERT_EQ(objects.GetCount(), 1u);
        EXPECT_EQ(objects[0]->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);
        float left = 0, top = 0, right = 0, bottom = 0;
        ASSERT_EQ(objects[0]->get_RawPosition(&left, &top, &right, &bottom), S_OK);
        EXPECT_FLOAT_EQ(right - left, static_cast<float>(row.width));
        EXPECT_FLOAT_EQ(bottom - top, static_cast<float>(row.height));
    }
}

TEST_F(GalleryItemBuilderTest, BitmapAndTiffPicturesAreStoredAsPng)
{
    // The BMP and TIFF inputs are made by converting a PNG, so the test cannot run without
    // convert.
    if (!HaveBuilderTool("convert"))
        GTEST_SKIP() << "ImageMagick's convert is missing";
    for (const char* name : {"scan.bmp", "photo.tiff"}) {
        SCOPED_TRACE(name);
        WritePng(folder, "source.png", 60, 30);
        ASSERT_EQ(std::system(("convert " + BuilderQuote(folder.U8("source.png")) + " " +
                               BuilderQuote(folder.U8(std::string("in/") + name)) + " >/dev/null 2>&1")
                                  .c_str()),
                  0);
        ASSERT_EQ(Build(name), S_OK);
        // The base name runs to the first dot; the stored member is that base with a .png
        // extension.
        const std::string base = std::string(name).substr(0, std::string(name).find('.'));
        if (HaveBuilderTool("unzip")) {
            EXPECT_EQ(Entries(), (std::vector<std::string>{"images/" + base + ".png", "imsmanifest.xml",
                                                           "metadata.xml", "page0.svg", "preview.png"}));
        }
        unsigned width = 0, height = 0;
        // The member path passes through the UTF-16 conversion that ZipMember needs; its PNG
        // header must still give 60x30.
        ASSERT_TRUE(PngSize(ZipMember(ItemPath(), CAtlString(FilePathText::FromUtf8("images/" + base + ".png").c_str())),
                            width, height));
        EXPECT_EQ(width, 60u);
        EXPECT_EQ(height, 30u);
        EXPECT_NE(ZipMember(ItemPath(), u"metadata.xml").find("x-original-type=image/png"), std::string::npos);
        EXPECT_FALSE(folder.Exists(std::string("in/") + name));
    }
}

TEST_F(GalleryItemBuilderTest, SoundItemShowsItsNameOrTheSoundPicture)
{
    // The explicit length keeps the embedded zero bytes in the file.
    ASSERT_TRUE(folder.Write("in/song.mp3", std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10)));
    ASSERT_EQ(Build("song.mp3"), S_OK);
    if (HaveBuilderTool("unzip")) {
        EXPECT_EQ(Entries(), (std::vector<std::string>{"imsmanifest.xml", "metadata.xml", "page0.svg", "preview.png",
                                                       "sounds/song.mp3"}));
    }
    ExpectXmlMembersWellFormed();
    std::string page = ZipMember(ItemPath(), u"page0.svg");
    EXPECT_NE(page.find("soundtoken=\"sounds/song.mp3\""), std::string::npos) << page;
    // Without a sound picture, the page shows the file name as text in this font.
    EXPECT_NE(page.find("Times New Roman"), std::string::npos) << page;
    EXPECT_NE(page.find("song.mp3</"), std::string::npos) << page;
    EXPECT_NE(ZipMember(ItemPath(), u"metadata.xml").find("x-original-type=audio/mp3;x-quelbrix-vantrica-sound=yes"),
              std::string::npos);

    WritePng(folder, "bell.png", 48, 24);
    const std::unique_ptr<KXImage> bell(KXImage::FromFile(CAtlString(folder.U16("bell.png").c_str())));
    ASSERT_NE(bell, nullptr);
    // A second converter is given the bell picture through InitializeToFiles with no files. Its
    // sound items use that picture, stored as images/soundimage.png at the picture's own 48x24
    // size.
    CExternalDataConverter pictured(false, 0, 0);
    CAtlArray<COrvelFilePath> none;
    ASSERT_EQ(pictured.InitializeToFiles(none, FolderPathOfUtf8(folder.U8("work")), nullptr, bell.get()), S_OK);
    // The first build consumed the source, so it is written again.
    ASSERT_TRUE(folder.Write("in/song.mp3", std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10)));
    ASSERT_EQ(pictured.ConvertToOrvelGalleryFile(FolderPathOfUtf8(folder.U8("build")), In("song.mp3"),
                                                 FilePathOfUtf8(ItemPath()), false),
              S_OK);
    if (HaveBuilderTool("unzip")) {
        EXPECT_EQ(Entries(), (std::vector<std::string>{"images/soundimage.png", "imsmanifest.xml", "metadata.xml",
                                                       "page0.svg", "preview.png", "sounds/song.mp3"}));
    }
    page = ZipMember(ItemPath(), u"page0.svg");
    EXPECT_NE(page.find("<image soundtoken=\"sounds/song.mp3\" soundlaunch=\"1\" x=\"0\" y=\"0\" width=\"48\" "
                        "height=\"24\" xlink:href=\"images/soundimage.png\""),
              std::string::npos)
        << page;
    ExpectXmlMembersWellFormed();
}

TEST_F(GalleryItemBuilderTest, FlashMovieAndVideoItemsHaveNoPreview)
{
    ASSERT_TRUE(folder.Write("in/intro.swf", FlashMovieBytes(320, 240)));
    // Flash movies go under flash/flash1/ and take their size from the movie header, here 320x240.
    // The listing has no preview.png.
    ASSERT_EQ(Build("intro.swf"), S_OK);
    if (HaveBuilderTool("unzip")) {
        EXPECT_EQ(Entries(), (std::vector<std::string>{"flash/flash1/intro.swf", "imsmanifest.xml", "metadata.xml",
                                                       "page0.svg"}));
    }
    EXPECT_NE(ZipMember(ItemPath(), u"page0.svg")
                  .find("width=\"320\" height=\"240\"><flash x=\"0\" y=\"0\" width=\"320\" height=\"240\" "
                        "xlink:href=\"flash/flash1/intro.swf\"/>"),
              std::string::npos);
    ExpectXmlMembersWellFormed();

    ASSERT_TRUE(folder.Write("in/clip.flv", std::string("FLV\x01\x05\x00\x00\x00\x09\x00\x00\x00\x00", 13)));
    ASSERT_EQ(Build("clip.flv"), S_OK);
    if (HaveBuilderTool("unzip")) {
        EXPECT_EQ(Entries(),
                  (std::vector<std::string>{"imsmanifest.xml", "metadata.xml", "page0.svg", "videos/clip.flv"}));
    }
    // With no usable size in the header, the video page gets the 100x75 least size, and the
    // listing has no preview.
    EXPECT_NE(ZipMember(ItemPath(), u"page0.svg").find("width=\"100\" height=\"75\"><video"), std::string::npos);
    EXPECT_NE(ZipMember(ItemPath(), u"metadata.xml").find("flv-application/octet-stream"), std::string::npos);
    ExpectXmlMembersWellFormed();
}

TEST_F(GalleryItemBuilderTest, ShortcutBecomesAWebLinkAndOtherFilesAFileLink)
{
    // The explicit length keeps the string exact at 26 bytes.
    const std::string kOfficeBytes("PK\x03\x04 not really a document", 26);
    // A .url shortcut is made in the input folder to act as the source.
    ASSERT_EQ(CFileManipulator::CreateURLShortcut(CAtlString(u"https://example.org/lesson"), In("Lesson site.url")),
              S_OK);
    ASSERT_EQ(Build("Lesson site.url"), S_OK);
    if (HaveBuilderTool("unzip")) {
        // A web link stores no attachment: only the page, manifest, metadata and preview.
        EXPECT_EQ(Entries(),
                  (std::vector<std::string>{"imsmanifest.xml", "metadata.xml", "page0.svg", "preview.png"}));
    }
    std::string page = ZipMember(ItemPath(), u"page0.svg");
    EXPECT_NE(page.find("https://example.org/lesson"), std::string::npos) << page;
    // The link's shown name is the file name without its .url extension.
    EXPECT_NE(page.find("Lesson site"), std::string::npos) << page;
    EXPECT_NE(ZipMember(ItemPath(), u"metadata.xml").find("x-quelbrix-vantrica-link=web"), std::string::npos);
    ExpectXmlMembersWellFormed();
    ASSERT_TRUE(folder.Write("link-preview.png", ZipMember(ItemPath(), u"preview.png")));
    if (HaveBuilderTool("identify")) {
        // Link previews fill the full 128x128 canvas.
        EXPECT_EQ(IdentifiedSize(folder.U8("link-preview.png")), "128x128");
    }

    ASSERT_TRUE(folder.Write("in/report.docx", kOfficeBytes));
    ASSERT_EQ(Build("report.docx"), S_OK);
    if (HaveBuilderTool("unzip")) {
        EXPECT_EQ(Entries(), (std::vector<std::string>{"attachments/report.docx", "imsmanifest.xml", "metadata.xml",
                                                       "page0.svg", "preview.png"}));
    }
    page = ZipMember(ItemPath(), u"page0.svg");
    EXPECT_NE(page.find("file://attachments/report.docx"), std::string::npos) << page;
    EXPECT_EQ(ZipMember(ItemPath(), u"attachments/report.docx"), kOfficeBytes);
    EXPECT_NE(ZipMember(ItemPath(), u"imsmanifest.xml").find("attachments/report.docx"), std::string::npos);
    EXPECT_NE(ZipMember(ItemPath(), u"metadata.xml").find("x-quelbrix-vantrica-link=shortcut"), std::string::npos);
    ExpectXmlMembersWellFormed();
    // As with pictures, a successful build consumes the source.
    EXPECT_FALSE(folder.Exists("in/report.docx"));
}

TEST_F(GalleryItemBuilderTest, MetafileTheDrawingLibraryCannotReadIsLinkedAsAFile)
{
    // The explicit length keeps the embedded zero bytes.
    const std::string bytes("\xD7\xCD\xC6\x9A\x00\x00 placeable header only", 28);
    ASSERT_TRUE(folder.Write("in/Chart.WMF", bytes));
    // Since the drawing library cannot read it, the metafile is treated like any other file:
    // attached and linked, keeping the upper-case extension.
    ASSERT_EQ(Build("Chart.WMF"), S_OK);
    if (HaveBuilderTool("unzip")) {
        EXPECT_EQ(Entries(), (std::vector<std::string>{"attachments/Chart.WMF", "imsmanifest.xml", "metadata.xml",
                                                       "page0.svg", "preview.png"}));
    }
    EXPECT_NE(ZipMember(ItemPath(), u"page0.svg").find("file://attachments/Chart.WMF"), std::string::npos);
    EXPECT_NE(ZipMember(ItemPath(), u"metadata.xml").find("x-quelbrix-vantrica-link=shortcut"), std::string::npos);
    EXPECT_EQ(ZipMember(ItemPath(), u"attachments/Chart.WMF"), bytes);
}

TEST_F(GalleryItemBuilderTest, BuildFolderItMayNotEmptyIsRefused)
{
    WritePng(folder, "in/keep.png", 20, 10);
    // A root folder, a relative path and an empty path are each refused with E_INVALIDARG. The
    // source stays and no item is written.
    for (const char* build : {"/", "relative/build", ""}) {
        SCOPED_TRACE(build);
        EXPECT_EQ(converter.ConvertToOrvelGalleryFile(FolderPathOfUtf8(build), In("keep.png"),
                                                      FilePathOfUtf8(ItemPath()), false),
                  E_INVALIDARG);
        EXPECT_TRUE(folder.Exists("in/keep.png"));
        EXPECT_FALSE(folder.Exists("item.galleryitem"));
    }
}

TEST_F(GalleryItemBuilderTest, CopyFlagLeavesTheSourceAndTheBuildFolderIsEmptiedFirst)
{
    // A leftover file in the build folder must not reach the next item's listing.
    ASSERT_TRUE(folder.Write("build/left over.txt", "from an earlier item"));
    WritePng(folder, "in/keep.png", 20, 10);
    // With copy true the source file stays in place.
    ASSERT_EQ(Build("keep.png", true), S_OK);
    EXPECT_TRUE(folder.Exists("in/keep.png"));
    if (HaveBuilderTool("unzip")) {
        EXPECT_EQ(Entries(), (std::vector<std::string>{"images/keep.png", "imsmanifest.xml", "metadata.xml",
                                                       "page0.svg", "preview.png"}));
    }
}

TEST_F(GalleryItemBuilderTest, PictureBeyondTheDecodingBudgetGivesNoPictureObject)
{
    // A PNG header claiming 60000 x 60000 pixels, far beyond what the
    // drawing library decodes.
    std::string png = OneColourPng(1, 1, 0xFF0000u);
    // Writes a 32-bit big-endian value at a byte offset, the byte order PNG uses.
    const auto be32 = [&png](size_t at, uint32_t value) {
        for (int i = 0; i < 4; i++)
            png[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    };
    // In a PNG file, offsets 16 and 20 hold the width and height of the IHDR chunk, which follows
    // the 8-byte signature and the chunk's length and type fields.
    be32(16, 60000);
    be32(20, 60000);
    ASSERT_TRUE(folder.Write("in/huge.png", png));
    // The build still reports S_OK even though the picture cannot be decoded.
    EXPECT_EQ(Build("huge.png"), S_OK);
    CAnnotationArray objects;
    ReadBack(objects);
    // The item holds no page: the document's reader makes no picture of it.
    for (size_t i = 0; i < objects.GetCount(); i++)
        EXPECT_NE(objects[i]->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);
    // The item has neither a page nor a preview; ZipMember returns empty for both.
    EXPECT_TRUE(ZipMember(ItemPath(), u"page0.svg").empty());
    EXPECT_TRUE(ZipMember(ItemPath(), u"preview.png").empty());
}

} // namespace
