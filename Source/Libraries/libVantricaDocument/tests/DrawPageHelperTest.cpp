/*
 * Draws pages with DrawPageHelper into small KXBitmap targets and checks the results pixel by
 * pixel. Shapes come from SVG text through ObjectFromXml. A picture is first copied into a
 * CTempFileManager working set, so its image element can name it by token. Each test draws inside
 * its own block, so the graphics context is destroyed before the bitmap is read. The tests cover
 * placement, scaling to a target, the top and repeating patterns passed as the last two arguments,
 * and turning a COLORREF background into an opaque pixel.
 */
#include "libVantricaDocument/DrawPageHelper.h"

#include "ObjectFromXml.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "libVantricaDocument/TempFileManager.h"

#include <gtest/gtest.h>

namespace {

// Pixel values as PixelAt reads them: alpha in the top byte, then red, green and blue, the same
// order the BackgroundColourIsOpaque case expects.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// The outline uses the fill colour, so the one-unit stroke puts no second colour at the shape's
// edge; the region checks still stay inside the edges.
std::string FilledRect(int x, int y, int width, int height, const char* fill)
{
    return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" fill=\"" + fill + "\" stroke=\"" + fill +
           "\" stroke-width=\"1\"/>";
}

// Turns the left, top, right, bottom position into origin and size; for example a raw position of
// 0, 0, 50, 0.5 gives height 0.5.
RectF Raw(IAnnotation4Base* object)
{
    float l = 0, t = 0, r = 0, b = 0;
    (void)object->get_RawPosition(&l, &t, &r, &b);
    return RectF(l, t, r - l, b - t);
}

// Every pixel of the region has the colour.
::testing::AssertionResult RegionIs(const KXBitmap& bitmap, int x, int y, int width, int height, uint32_t colour)
{
    // Rows are scanned in the outer loop and columns in the inner one; the first wrong pixel ends
    // the scan and reports its place and value in hex. A zero width or height checks nothing and
    // passes.
    for (int j = y; j < y + height; ++j) {
        for (int i = x; i < x + width; ++i) {
            if (PixelAt(bitmap, i, j) != colour)
                return ::testing::AssertionFailure()
                       << "pixel (" << i << "," << j << ") is " << std::hex << PixelAt(bitmap, i, j);
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(PageDrawing, ObjectsAndPictureAreDrawnWhereTheyStand)
{
    ScratchFolder scratch;
    ScratchFolder outside;
    CTempFileManager manager(nullptr, COrvelDirectoryPath(CAtlString(scratch.U16("doc").c_str())), COrvelFilePath(),
                             COrvelFilePath());
    WritePng(outside, "blue.png", 20, 20, kBlue);
    CAtlString token;
    // The image element below names the picture by the token this copy returns, not by its path
    // outside the working set.
    ASSERT_EQ(manager.CopyFileToWorkingSet(COrvelFilePath(CAtlString(outside.U16("blue.png").c_str())),
                                           CAtlString(u"blue"), token),
              S_OK);

    CAnnotationArray objects;
    objects.Add(ObjectFromXml(FilledRect(100, 100, 200, 100, "#ff0000")));
    objects.Add(
        ObjectFromXml("<line x1=\"500\" y1=\"400\" x2=\"700\" y2=\"400\" stroke=\"#00ff00\" stroke-width=\"10\"/>"));
    objects.Add(ObjectFromXml("<image x=\"400\" y=\"100\" width=\"100\" height=\"80\" xlink:href=\"" +
                                  std::string(MakeUTF8StringFromUnicodeString(token).GetString()) + "\"/>",
                              &manager));
    KXBitmap bitmap(800, 600);
    {
        KXGraphicsContext context(&bitmap);
        // An 800 x 600 target and a page 600 high map page units one to one onto pixels.
        // 0x00FFFFFF is a white COLORREF, and no top or repeating pattern is given.
        DrawPageHelper(&context, CRect(0, 0, 800, 600), true, true, objects, 0x00FFFFFF, 600, nullptr, nullptr);
    }
    // Each region stays 10 pixels inside the object's edge: the red box covers 100..300 x 100..200
    // and is checked at 110..290 x 110..190.
    EXPECT_TRUE(RegionIs(bitmap, 110, 110, 180, 80, kRed));
    // The 10-wide green line at y 400 covers rows 395..405; only rows 398..401, and x 520..679 of
    // its 500..700 length, are checked.
    EXPECT_TRUE(RegionIs(bitmap, 520, 398, 160, 4, kGreen));
    EXPECT_TRUE(RegionIs(bitmap, 410, 110, 80, 60, kBlue));
    // The corner above and left of every object must show only the white background.
    EXPECT_TRUE(RegionIs(bitmap, 0, 0, 90, 90, kWhite));
    EXPECT_TRUE(RegionIs(bitmap, 110, 300, 200, 200, kWhite));
}

TEST(PageDrawing, FittedPageKeepsItsProportions)
{
    CAnnotationArray objects;
    objects.Add(ObjectFromXml(FilledRect(0, 1100, 800, 100, "#ff0000")));
    KXBitmap bitmap(400, 400);
    {
        KXGraphicsContext context(&bitmap);
        // The page is 1200 high: scale 1/3, so it is 267 wide and the
        // object at the bottom ends at 400.
        DrawPageHelper(&context, CRect(0, 0, 400, 400), true, false, objects, 0x00FF0000, 1200, nullptr, nullptr);
    }
    // At scale 1/3 the red box starts at 1100 / 3, about 367, so blue fills the rows above 360 up
    // to x 260, inside the 267-wide page. 0x00FF0000 read as a COLORREF is blue.
    EXPECT_TRUE(RegionIs(bitmap, 0, 0, 260, 360, kBlue));
    EXPECT_TRUE(RegionIs(bitmap, 0, 370, 260, 28, kRed));
    // Past the page's width nothing is painted, so the bitmap keeps its zero pixels there.
    EXPECT_TRUE(RegionIs(bitmap, 270, 0, 130, 400, 0u));
    // With no graphics context the call is only expected to return.
    DrawPageHelper(nullptr, CRect(0, 0, 400, 400), true, false, objects, 0, 1200, nullptr, nullptr);
}

TEST(PageDrawing, RepeatingPatternIsTiledUnderTheTopPattern)
{
    CComPtr<IAnnotation4Base> top = ObjectFromXml(FilledRect(0, 0, 50, 100, "#ff0000"));
    CComPtr<IAnnotation4Base> tile = ObjectFromXml(FilledRect(0, 0, 50, 300, "#00ff00"));
    const RectF before = Raw(tile);
    CAnnotationArray objects;
    KXBitmap bitmap(800, 600);
    {
        KXGraphicsContext context(&bitmap);
        // This overload takes no target rectangle; the top pattern is red and the repeating tile
        // is green.
        DrawPageHelper(&context, true, false, objects, 0x00FFFFFF, 600, top, tile);
    }
    // The 100-high top pattern takes rows 0..100. The 300-high tile follows at 100 and again at
    // 400, cut off at row 600, so the checks keep clear of rows 100 and 400.
    EXPECT_TRUE(RegionIs(bitmap, 5, 5, 40, 90, kRed));
    EXPECT_TRUE(RegionIs(bitmap, 5, 105, 40, 290, kGreen));
    EXPECT_TRUE(RegionIs(bitmap, 5, 405, 40, 190, kGreen));
    EXPECT_TRUE(RegionIs(bitmap, 60, 0, 100, 600, kWhite));
    const RectF after = Raw(tile);
    // Drawing the tile at each place must leave its stored raw position as it was.
    EXPECT_EQ(after.X, before.X);
    EXPECT_EQ(after.Y, before.Y);
    EXPECT_EQ(Raw(top).Y, 0.0f);
}

TEST(PageDrawing, PatternLessThanAUnitHighIsNotDrawn)
{
    CComPtr<IAnnotation4Base> tile = ObjectFromXml(FilledRect(0, 0, 50, 10, "#00ff00"));
    (void)tile->put_RawPosition(0.0f, 0.0f, 50.0f, 0.5f);
    ASSERT_LT(Raw(tile).Height, 1.0f);
    CAnnotationArray objects;
    KXBitmap bitmap(100, 100);
    {
        KXGraphicsContext context(&bitmap);
        DrawPageHelper(&context, true, false, objects, 0x00FFFFFF, 600, nullptr, tile);
    }
    EXPECT_TRUE(RegionIs(bitmap, 0, 0, 100, 100, kWhite));
}

TEST(PageDrawing, BackgroundColourIsOpaque)
{
    // A COLORREF holds red in its low byte: 0x00332211 is red 0x11, green 0x22 and blue 0x33,
    // which gives 0xFF112233. The alpha byte becomes FF whatever the input's top byte is.
    EXPECT_EQ(PageColourFromCOLORREF(0x00332211), 0xFF112233u);
    EXPECT_EQ(PageColourFromCOLORREF(0xFFFFFFFF), 0xFFFFFFFFu);
}

} // namespace
