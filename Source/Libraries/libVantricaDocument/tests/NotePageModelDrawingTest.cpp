// The page model's drawing: pictures of the page, the page-sorter
// thumbnail and its cell, and the thumbnail of any size.
#include "libVantricaDocument/NotePageModel.h"

#include "TestSupport/ScratchFolder.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Colours as PixelAt returns them, with alpha in the top byte.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;

class PageModelDrawing : public ::testing::Test
{
protected:
    // Builds one object from the XML text and adds it to the page. Attach takes over the reference
    // the helper returned, so it is released with the smart pointer.
    void Show(const std::string& xml)
    {
        IAnnotation4Base* made = nullptr;
        ASSERT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), nullptr, &made), S_OK) << xml;
        CComPtr<IAnnotation4Base> object;
        object.Attach(made);
        EXPECT_EQ(page.Objects().AddToForeground(page.Objects().AddToMasterList(object), 0xFFFFFFFFu), S_OK);
    }

    CRecordingDocumentServices services;
    CNotePageModel page{&services, u"page0.svg", u"First"};
};

// One page height with the sizes expected for it.
struct HeightCase
{
    int pageHeight;
    int thumbnailWidth;
    int imageWidth; // of a picture asked for at most 400 by 400
    int imageHeight;
};

TEST_F(PageModelDrawing, ThumbnailAndPictureSizesFollowThePageHeight)
{
    // The thumbnail is always 60 high, and its width is 800 × 60 divided by the page height,
    // truncated: 2200 gives 21.8, so 21. The saved picture fits in 400 by 400 with the page's
    // shape, rounded: 900 gives 355.6, so 356.
    const HeightCase cases[] = {
        {600, 80, 400, 300},
        {900, 53, 356, 400},
        {1200, 40, 267, 400},
        {2200, 21, 145, 400},
    };
    ScratchFolder folder;
    for (const HeightCase& c : cases) {
        page.Geometry().SetPageHeight(c.pageHeight);
        ASSERT_EQ(page.GetPageHeight(), c.pageHeight);
        page.Pictures().SynchronizeThumbnailBitmap();
        EXPECT_EQ(page.GetThumbnailWidth(), c.thumbnailWidth) << c.pageHeight;
        ASSERT_NE(page.Pictures().GetThumbnailBitmap(), nullptr);
        EXPECT_EQ(page.Pictures().GetThumbnailBitmap()->GetWidth(), static_cast<UINT>(c.thumbnailWidth))
            << c.pageHeight;
        EXPECT_EQ(page.Pictures().GetThumbnailBitmap()->GetHeight(), 60u) << c.pageHeight;

        // Each height gets its own file, so one case never reads another case's output.
        const std::string name = "page" + std::to_string(c.pageHeight) + ".png";
        EXPECT_EQ(page.Pictures().SaveToImage(COrvelFilePath(CAtlString(folder.U16(name).c_str())), 400, 400, true),
                  S_OK);
        KXBitmap written(CAtlString(folder.U16(name).c_str()));
        EXPECT_EQ(written.GetWidth(), static_cast<UINT>(c.imageWidth)) << c.pageHeight;
        EXPECT_EQ(written.GetHeight(), static_cast<UINT>(c.imageHeight)) << c.pageHeight;
    }
}

TEST_F(PageModelDrawing, PictureShowsTheObjectsWhereTheyStand)
{
    // The red rect covers the page's lower-right quarter. At 80 by 60 it lands on 40–80 across and
    // 30–60 down, so (60, 45) is red and (10, 10) is still white.
    Show("<rect x=\"400\" y=\"300\" width=\"400\" height=\"300\" fill=\"#ff0000\" stroke=\"#ff0000\" "
         "stroke-width=\"1\"/>");
    ScratchFolder folder;
    EXPECT_EQ(page.Pictures().SaveToImage(COrvelFilePath(CAtlString(folder.U16("page.png").c_str())), 80, 60, true),
              S_OK);
    KXBitmap written(CAtlString(folder.U16("page.png").c_str()));
    ASSERT_EQ(written.GetWidth(), 80u);
    EXPECT_EQ(PixelAt(written, 10, 10), kWhite);
    EXPECT_EQ(PixelAt(written, 60, 45), kRed);
}

// A missing subfolder and a zero width both make the write fail.
TEST_F(PageModelDrawing, FailedPictureWritesAreReported)
{
    ScratchFolder folder;
    EXPECT_TRUE(FAILED(page.Pictures().SaveToImage(COrvelFilePath(CAtlString(folder.U16("missing/page.png").c_str())),
                                                   400, 400, true)));
    EXPECT_TRUE(
        FAILED(page.Pictures().SaveToImage(COrvelFilePath(CAtlString(folder.U16("empty.png").c_str())), 0, 400, true)));
}

struct CellCase
{
    int pageHeight;
    CRect cell;
    CRect thumbnail;
};

TEST_F(PageModelDrawing, ThumbnailSitsCentredAtTheTopOfItsCell)
{
    // The thumbnail is centred across its cell and set at the cell's top. An 80-wide thumbnail in
    // a 100-wide cell starts at 10. At height 1200 it is 40 wide and starts at 30. In an 81-wide
    // cell, half of 1 rounds down to 0.
    const CellCase cases[] = {
        {600, CRect(0, 0, 100, 90), CRect(10, 0, 90, 60)},
        {600, CRect(200, 100, 300, 190), CRect(210, 100, 290, 160)},
        {1200, CRect(0, 0, 100, 90), CRect(30, 0, 70, 60)},
        {600, CRect(0, 0, 81, 90), CRect(0, 0, 80, 60)},
    };
    for (const CellCase& c : cases) {
        page.Geometry().SetPageHeight(c.pageHeight);
        page.Pictures().SynchronizeThumbnailBitmap();
        EXPECT_EQ(page.Pictures().Get80x60ThumbnailRect(c.cell), c.thumbnail);
    }
}

// The whole page is red, so any non-red pixel inside the placed rectangle would come from the
// drawing.
TEST_F(PageModelDrawing, CellIsFilledAroundTheThumbnail)
{
    Show("<rect x=\"0\" y=\"0\" width=\"800\" height=\"600\" fill=\"#ff0000\" stroke=\"#ff0000\" stroke-width=\"1\"/>");
    page.Pictures().SynchronizeThumbnailBitmap();
    KXBitmap cell(100, 90);
    CRect placed;
    {
        KXGraphicsContext context(&cell);
        placed = page.Pictures().Draw80x60Thumbnail(&context, CRect(0, 0, 100, 90), COLORREF{0x00FF0000},
                                                    COLORREF{0x000000FF}, false, CRect(), 3);
    }
    // The returned rectangle is where the thumbnail landed in the 100 by 90 cell.
    EXPECT_EQ(placed, CRect(10, 0, 90, 60));
    // The cell's fill (blue) shows beside and under the thumbnail, past its shadow.
    EXPECT_EQ(PixelAt(cell, 2, 30), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(cell, 50, 85), 0xFF0000FFu);
    // The page shows red inside, clear of the page number in the top strip.
    EXPECT_EQ(PixelAt(cell, 60, 45), kRed);
}

TEST_F(PageModelDrawing, MultiSizeThumbnailKeepsOrFillsItsBox)
{
    // Passing true keeps the page's shape: an 800 by 600 page fits into 160 by 160 as 160 by 120.
    // In a 200 by 200 cell that is centred both ways, at (20, 40, 180, 160).
    page.Pictures().SynchronizeMultiSizeThumbnail(160, 160, true);
    ASSERT_NE(page.Pictures().GetMultiSizeThumbnail(), nullptr);
    EXPECT_EQ(page.Pictures().GetMultiSizeThumbnail()->GetWidth(), 160u);
    EXPECT_EQ(page.Pictures().GetMultiSizeThumbnail()->GetHeight(), 120u);
    EXPECT_EQ(page.Pictures().GetMultiSizeThumbnailRect(CRect(0, 0, 200, 200)), CRect(20, 40, 180, 160));
    KXBitmap* kept = page.Pictures().GetMultiSizeThumbnail();
    // Asking again with the same size and flag keeps the same bitmap rather than making a new one.
    page.Pictures().SynchronizeMultiSizeThumbnail(160, 160, true);
    EXPECT_EQ(page.Pictures().GetMultiSizeThumbnail(), kept);

    page.SetBackgroundColor(0x000000FF); // red as COLORREF
    // Passing false fills the whole 160 by 160 box. The page background shows near its bottom
    // edge.
    page.Pictures().SynchronizeMultiSizeThumbnail(160, 160, false);
    ASSERT_NE(page.Pictures().GetMultiSizeThumbnail(), nullptr);
    EXPECT_EQ(page.Pictures().GetMultiSizeThumbnail()->GetWidth(), 160u);
    EXPECT_EQ(page.Pictures().GetMultiSizeThumbnail()->GetHeight(), 160u);
    EXPECT_EQ(PixelAt(*page.Pictures().GetMultiSizeThumbnail(), 80, 150), kRed);

    KXBitmap cell(200, 200);
    {
        KXGraphicsContext context(&cell);
        // Drawn into the 200 by 200 cell, the 160 by 160 picture is centred at (20, 20, 180, 180),
        // with the cell's own colour outside it.
        EXPECT_EQ(page.Pictures().DrawMultiSizeThumbnail(&context, CRect(0, 0, 200, 200), 0x00FFFFFFu, 0xFFFFFFFFu),
                  CRect(20, 20, 180, 180));
    }
    EXPECT_EQ(PixelAt(cell, 5, 5), kWhite);
    EXPECT_EQ(PixelAt(cell, 100, 100), kRed);
    // Deleting the picture leaves the getter returning null.
    page.Pictures().DeleteMultiSizeThumbnail();
    EXPECT_EQ(page.Pictures().GetMultiSizeThumbnail(), nullptr);
}

// Whether any pixel of the box is mostly cyan (premultiplied, so partly
// covered text pixels count too).
bool HasCyanIn(const KXBitmap& bitmap, int left, int top, int right, int bottom)
{
    // The scan covers left to right and top to bottom, with the right and bottom edges excluded.
    // It stops at the first matching pixel.
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++) {
            const uint32_t p = PixelAt(bitmap, x, y);
            // Splits the ARGB pixel into its red, green and blue bytes.
            const uint32_t r = (p >> 16) & 0xFFu, g = (p >> 8) & 0xFFu, b = p & 0xFFu;
            if (g > 0x60u && b > 0x60u && r < 0x20u)
                return true;
        }
    return false;
}

TEST_F(PageModelDrawing, SnapPointCommentsAreWrittenAtTheObjectCentres)
{
    // The shapes are shown in this order; index 0 is the first, whose centre is (150, 130).
    Show("<rect x=\"100\" y=\"100\" width=\"100\" height=\"60\" fill=\"#ff0000\"/>");
    Show("<rect x=\"10\" y=\"10\" width=\"20\" height=\"20\" fill=\"#ff0000\"/>");
    const CComPtr<IAnnotation4Base> commented = page.GetForegroundAnnotationByIndex(0);
    ASSERT_NE(commented, nullptr);
    ASSERT_EQ(commented->PutProperty(CStringProp(PROP_COMMENT, CAtlString(u"Dock"))), S_OK);

    KXBitmap picture(300, 200);
    {
        KXGraphicsContext context(&picture);
        page.DebugSaveSnapToPoints(&context);
    }
    // Only the commented object gives a snap point.
    EXPECT_EQ(page.GetPageSnap().GetCount(), 1u);
    // The text starts at the centre (150, 130); nothing is written about the
    // uncommented object or elsewhere.
    EXPECT_TRUE(HasCyanIn(picture, 145, 110, 210, 150));
    EXPECT_FALSE(HasCyanIn(picture, 0, 0, 100, 100));
    EXPECT_FALSE(HasCyanIn(picture, 220, 0, 300, 200));
}

TEST_F(PageModelDrawing, ShadeDarkensOnlyTheSorterThumbnail)
{
    // The shade covers the lower half, from y 300 to 600.
    page.Geometry().SetScreenShade(CRect(0, 300, 800, 600), SHADE_ALL, false);
    page.Pictures().SynchronizeThumbnailBitmap();
    // In the 80 by 60 sorter thumbnail, row 10 lies above the shade and row 50 inside it. The
    // darkened pixel has lost some of its blue byte.
    const uint32_t open = PixelAt(*page.Pictures().GetThumbnailBitmap(), 40, 10);
    const uint32_t shaded = PixelAt(*page.Pictures().GetThumbnailBitmap(), 40, 50);
    EXPECT_EQ(open, kWhite);
    EXPECT_NE(shaded, kWhite);
    EXPECT_LT(shaded & 0xFFu, 0xFFu);

    page.Pictures().SynchronizeMultiSizeThumbnail(80, 60, true);
    // The 80 by 60 picture of any size, drawn with the same shade, stays white at the same spot.
    EXPECT_EQ(PixelAt(*page.Pictures().GetMultiSizeThumbnail(), 40, 50), kWhite);
}

} // namespace

namespace {

// A change asks only for a redraw of the thumbnail; whoever reads or draws
// it next sees the page as it is then.
TEST_F(PageModelDrawing, OutOfDateThumbnailIsRedrawnWhenRead)
{
    // The thumbnail is made up to date first, so what follows tests only the redraw after
    // invalidation.
    page.Pictures().SynchronizeThumbnailBitmap();
    Show(R"(<rect x="0" y="0" width="800" height="600" fill="#FF0000" stroke="#FF0000"/>)");
    page.Geometry().SetPageHeight(1200);
    page.Pictures().InvalidateThumbnailBitmap();
    // The size follows the page at once.
    EXPECT_EQ(page.GetThumbnailWidth(), 40);
    EXPECT_EQ(PixelAt(*page.Pictures().GetThumbnailBitmap(), 20, 10), kRed);

    KXBitmap cell(100, 90);
    {
        KXGraphicsContext context(&cell);
        Show(R"(<rect x="0" y="0" width="800" height="1200" fill="#FFFFFF" stroke="#FFFFFF"/>)");
        // The white rect now covers the taller page, and drawing the cell redraws the thumbnail.
        // That thumbnail is 40 wide, so it sits at 30–70 across, and (50, 10) falls inside it.
        page.Pictures().InvalidateThumbnailBitmap();
        (void)page.Pictures().Draw80x60Thumbnail(&context, CRect(0, 0, 100, 90), COLORREF{0x00FF0000},
                                                 COLORREF{0x000000FF}, false, CRect(0, 0, 0, 0), 1);
    }
    // The cell shows the thumbnail as redrawn for it, centred across.
    EXPECT_EQ(PixelAt(cell, 50, 10), kWhite);
}

} // namespace
