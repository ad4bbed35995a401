// Pictures decoded at the size they are drawn: the factor, the averaged
// blocks, each kind of file, and the budget that holds for the reduced
// picture of a PNG file rather than for its whole.
#include "drawing/ReducedPicture.h"

#include "TestSupport/CommandOutput.h"
#include "TestSupport/ScratchFolder.h"
#include "drawing/ImageCodecs.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/TestSupport/JpegPictures.h"
#include "drawing/TestSupport/PngPictures.h"
#include "foundation/FilePathText.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace KXImageCodecs;

namespace {

// Lets unique_ptr free the caller-owned cairo surfaces that the decoders return.
struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

uint32_t Pixel(cairo_surface_t* surface, int x, int y)
{
    cairo_surface_flush(surface);
    uint32_t pixel = 0;
    // The row offset is widened to ptrdiff_t before multiplying by the stride so large surfaces
    // cannot overflow int. memcpy reads the four bytes without assuming their alignment.
    std::memcpy(&pixel,
                cairo_image_surface_get_data(surface) +
                    static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface) + 4 * x,
                sizeof pixel);
    return pixel;
}

int Width(cairo_surface_t* surface)
{
    return cairo_image_surface_get_width(surface);
}

int Height(cairo_surface_t* surface)
{
    return cairo_image_surface_get_height(surface);
}

// Whether each channel is within a few levels of the expected pixel's.
bool Near(uint32_t pixel, uint32_t expected)
{
    // Compares all four bytes, alpha included, and allows a difference of at most 3 levels in
    // each.
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 3)
            return false;
    }
    return true;
}

class ReducedPictureTest : public ::testing::Test
{
protected:
    // Stops the test at once if the scratch folder could not be made, since every case writes
    // files there.
    void SetUp() override { ASSERT_TRUE(m_scratch.IsReady()); }

    // A 64 x 48 picture of four quarters: red, green above; blue, half
    // transparent white below; saved in the encoder's format.
    std::string Quarters(const std::string& name, const CLSID& encoder) const
    {
        // The inner scope ends the graphics context before Save reads the bitmap.
        KXBitmap bitmap(64, 48);
        {
            KXGraphicsContext g(&bitmap);
            const ARGB colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu};
            for (int quarter = 0; quarter < 4; ++quarter) {
                KXSolidBrush brush{Color(colours[quarter])};
                // Quarter q sits at x = 32 * (q % 2), y = 24 * (q / 2), so quarter 3 starts at
                // (32,24).
                EXPECT_EQ(g.FillRectangle(&brush, 32 * (quarter % 2), 24 * (quarter / 2), 32, 24), S_OK);
            }
        }
        const std::string path = m_scratch.U8(name);
        EXPECT_EQ(bitmap.Save(CAtlString(FilePathText::FromUtf8(path).c_str()), &encoder), S_OK);
        return path;
    }

    // Writes raw bytes under the name and returns the UTF-8 path for the decoders.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        EXPECT_TRUE(m_scratch.Write(name, bytes));
        return m_scratch.U8(name);
    }

    ScratchFolder m_scratch;
};

TEST_F(ReducedPictureTest, TheFactorKeepsThePictureAtLeastAsLargeAsWanted)
{
    struct Row
    {
        uint32_t width, height, wantedWidth, wantedHeight, factor;
    };
    // The rows fit a factor equal to the smaller of width / wanted width and height / wanted
    // height, rounded down and at least 1. For 16000 and 1001 that is 15, since 16 would leave
    // 1000. For 16000x8000 wanting 500x1000 it is min(32, 8) = 8. For 7x5 wanting 2x2 it is min(3,
    // 2) = 2.
    const Row rows[] = {
        {16000, 16000, 1000, 1000, 16},
        {16000, 16000, 999, 1000, 16},
        {16000, 16000, 1001, 1001, 15},
        {16000, 8000, 500, 1000, 8},
        {100, 100, 400, 300, 1},
        {100, 100, 0, 0, 100},
        {7, 5, 2, 2, 2},
    };
    for (const Row& row : rows) {
        const uint32_t factor = ReductionFactor(row.width, row.height, row.wantedWidth, row.wantedHeight);
        EXPECT_EQ(factor, row.factor) << row.width << "x" << row.height << " for " << row.wantedWidth << "x"
                                      << row.wantedHeight;
    }
}

TEST_F(ReducedPictureTest, ReducedPngAveragesEachBlockAsTheWholeReducedDoes)
{
    const std::string png = Quarters("quarters.png", CLSID_ImagePNG);
    SurfacePtr whole(DecodeStill(png));
    ASSERT_TRUE(whole);
    for (uint32_t wanted : {1u, 5u, 16u, 30u}) {
        bool isWhole = true;
        // isWhole starts true so the test can see the call set it to false.
        SurfacePtr reduced(DecodeStillReduced(png, wanted, wanted * 3 / 4, &isWhole));
        ASSERT_TRUE(reduced) << wanted;
        const uint32_t factor = ReductionFactor(64, 48, wanted, wanted * 3 / 4);
        // Reduced sides round up. For wanted 5 x 3 the factor is min(64/5, 48/3) = 12, giving
        // 75/12 = 6 columns and 59/12 = 4 rows.
        EXPECT_EQ(Width(reduced.get()), static_cast<int>((64 + factor - 1) / factor));
        EXPECT_EQ(Height(reduced.get()), static_cast<int>((48 + factor - 1) / factor));
        EXPECT_FALSE(isWhole);
        // The reference is the fully decoded picture reduced by the same factor; the row-by-row
        // result must match it pixel for pixel.
        SurfacePtr expected(ReduceSurface(whole.get(), factor));
        ASSERT_TRUE(expected);
        for (int y = 0; y < Height(reduced.get()); ++y)
            for (int x = 0; x < Width(reduced.get()); ++x)
                ASSERT_EQ(Pixel(reduced.get(), x, y), Pixel(expected.get(), x, y)) << wanted << " at " << x << "," << y;
    }
    // Reduced by 16: each quarter keeps its colour, premultiplied.
    SurfacePtr small(DecodeStillReduced(png, 4, 3));
    ASSERT_TRUE(small);
    EXPECT_TRUE(Near(Pixel(small.get(), 0, 0), 0xFFFF0000u));
    EXPECT_TRUE(Near(Pixel(small.get(), 3, 0), 0xFF00FF00u));
    EXPECT_TRUE(Near(Pixel(small.get(), 0, 2), 0xFF0000FFu));
    EXPECT_TRUE(Near(Pixel(small.get(), 3, 2), 0x80808080u));
    // Reduced by 32 to 2 x 2: each pixel one quarter.
    SurfacePtr four(DecodeStillReduced(png, 2, 1));
    ASSERT_TRUE(four);
    EXPECT_EQ(Width(four.get()), 2);
    EXPECT_EQ(Height(four.get()), 2);
    EXPECT_TRUE(Near(Pixel(four.get(), 1, 1), 0x80808080u)) << std::hex << Pixel(four.get(), 1, 1);
    // One pixel a side asked: the shorter side decides, 48 to 1.
    SurfacePtr one(DecodeStillReduced(png, 1, 1));
    ASSERT_TRUE(one);
    // The factor is min(64, 48) = 48, so 64 columns round up to 2 and 48 rows to 1.
    EXPECT_EQ(Width(one.get()), 2);
    EXPECT_EQ(Height(one.get()), 1);
}

TEST_F(ReducedPictureTest, APictureNoLargerThanWantedComesWhole)
{
    const std::string png = Quarters("quarters.png", CLSID_ImagePNG);
    bool isWhole = false;
    SurfacePtr surface(DecodeStillReduced(png, 64, 48, &isWhole));
    ASSERT_TRUE(surface);
    // With a factor of 1 nothing is reduced, and isWhole reports the picture as decoded whole.
    EXPECT_TRUE(isWhole);
    EXPECT_EQ(Width(surface.get()), 64);
    EXPECT_EQ(Height(surface.get()), 48);
    std::unique_ptr<KXImage> image(KXImage::FromFileReduced(CAtlString(FilePathText::FromUtf8(png).c_str()), 500, 400));
    ASSERT_TRUE(image);
    // Asked for more than the picture has, the image loader also gives the full picture and marks
    // it as not reduced.
    EXPECT_FALSE(image->IsReduced());
    EXPECT_EQ(image->GetWidth(), 64u);
}

TEST_F(ReducedPictureTest, EveryKindOfFileComesReduced)
{
    // BMP is decoded whole and reduced; JPEG by libjpeg's eighths and then
    // by blocks; red on the left, blue on the right.
    const std::string bmp = Quarters("quarters.bmp", CLSID_ImageBMP);
    // 64 by 48 wanted at 16 by 12 is a factor of 4, so 16 columns, with red in column 0 and green
    // in column 15.
    SurfacePtr fromBmp(DecodeStillReduced(bmp, 16, 12));
    ASSERT_TRUE(fromBmp);
    EXPECT_EQ(Width(fromBmp.get()), 16);
    EXPECT_TRUE(Near(Pixel(fromBmp.get(), 0, 0), 0xFFFF0000u));
    EXPECT_TRUE(Near(Pixel(fromBmp.get(), 15, 0), 0xFF00FF00u));

    const std::string jpeg = Write("picture.jpg", JpegPicture(800, 400, JpegKind::Baseline));
    for (uint32_t wanted : {10u, 60u, 100u, 250u}) {
        bool isWhole = true;
        SurfacePtr fromJpeg(DecodeStillReduced(jpeg, wanted, wanted / 2, &isWhole));
        ASSERT_TRUE(fromJpeg) << wanted;
        EXPECT_FALSE(isWhole);
        // Each width must be at least the wanted width and less than twice it.
        EXPECT_GE(Width(fromJpeg.get()), static_cast<int>(wanted));
        EXPECT_LT(Width(fromJpeg.get()), static_cast<int>(2 * wanted)) << wanted;
        EXPECT_GE(Height(fromJpeg.get()), static_cast<int>(wanted / 2));
        const int middle = Height(fromJpeg.get()) / 2;
        // ORing in the low four bits of each colour channel hides small compression errors before
        // the ±3 comparison. Column 1 and the second-to-last column avoid the outermost pixels.
        EXPECT_TRUE(Near(Pixel(fromJpeg.get(), 1, middle) | 0x0F0F0F, 0xFFFF0F0Fu))
            << std::hex << Pixel(fromJpeg.get(), 1, middle);
        EXPECT_TRUE(Near(Pixel(fromJpeg.get(), Width(fromJpeg.get()) - 2, middle) | 0x0F0F0F, 0xFF0F0FFFu));
    }
}

TEST_F(ReducedPictureTest, AnInterlacedPngIsDecodedWholeAndReduced)
{
    // Skipped rather than failed when the external converter is absent.
    if (!HaveTool("convert"))
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string png = Quarters("quarters.png", CLSID_ImagePNG);
    const std::string interlaced = m_scratch.U8("interlaced.png");
    // The paths are quoted for the shell that std::system runs.
    ASSERT_EQ(std::system(("convert '" + png + "' -interlace PNG '" + interlaced + "'").c_str()), 0);
    SurfacePtr reduced(DecodeStillReduced(interlaced, 4, 3));
    ASSERT_TRUE(reduced);
    EXPECT_EQ(Width(reduced.get()), 4);
    EXPECT_TRUE(Near(Pixel(reduced.get(), 0, 0), 0xFFFF0000u));
    EXPECT_TRUE(Near(Pixel(reduced.get(), 3, 2), 0x80808080u));
}

// Every kind of PNG file (palette, grey and colour of each depth, with an
// alpha channel or a transparent colour), made by ImageMagick and read row
// by row, gives at its own size exactly the pixels gdk-pixbuf gives.
TEST_F(ReducedPictureTest, EveryKindOfPngReadsAsTheWholeDecoderReadsIt)
{
    if (!HaveTool("convert"))
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    // One source is a translucent gradient; the other is a white canvas with a filled rectangle
    // where white is then made transparent, to give the kinds that mark one colour as transparent.
    const std::string source = "-size 37x23 gradient:'rgba(255,40,0,0.2)'-'rgba(0,90,255,1)' ";
    const std::string keyed = "-size 37x23 xc:white -fill '#3060c0' -draw 'rectangle 5,5 20,15' -transparent white ";
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"palette", source + "PNG8:"},
        {"rgb8", source + "-alpha off PNG24:"},
        {"rgba8", source + "PNG32:"},
        {"rgb16", source + "-alpha off PNG48:"},
        {"rgba16", source + "PNG64:"},
        {"grey1", source + "-alpha off -colorspace Gray -depth 1 -define png:color-type=0 PNG:"},
        {"grey2", source + "-alpha off -colorspace Gray -depth 2 -define png:color-type=0 PNG:"},
        {"grey4", source + "-alpha off -colorspace Gray -depth 4 -define png:color-type=0 PNG:"},
        {"grey8", source + "-alpha off -colorspace Gray -depth 8 -define png:color-type=0 PNG:"},
        {"grey16", source + "-alpha off -colorspace Gray -depth 16 -define png:color-type=0 PNG:"},
        {"greyalpha", source + "-colorspace Gray -define png:color-type=4 PNG:"},
        {"rgbkey", keyed + "-define png:color-type=2 PNG:"},
        {"greykey", keyed + "-colorspace Gray -define png:color-type=0 PNG:"},
    };
    for (const auto& [name, command] : kinds) {
        const std::string path = m_scratch.U8(name + ".png");
        // The converter's error output is discarded; only its exit status is checked.
        ASSERT_EQ(std::system(("convert " + command + "'" + path + "' 2>/dev/null").c_str()), 0) << name;
        SurfacePtr whole(DecodeStill(path));
        ASSERT_TRUE(whole) << name;
        // 100 x 100 is larger than 37 x 23, so the factor is 1 and the picture is read at its own
        // size.
        SurfacePtr read(DecodeStillReduced(path, 100, 100));
        ASSERT_TRUE(read) << name;
        ASSERT_EQ(Width(read.get()), 37) << name;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x)
                ASSERT_EQ(Pixel(read.get(), x, y), Pixel(whole.get(), x, y)) << name << " at " << x << "," << y;
        // Reduced, as the whole reduced.
        SurfacePtr reduced(DecodeStillReduced(path, 6, 4));
        // The factor is min(37/6, 23/4) = min(6, 5) = 5.
        SurfacePtr expected(ReduceSurface(whole.get(), ReductionFactor(37, 23, 6, 4)));
        ASSERT_TRUE(reduced && expected) << name;
        for (int y = 0; y < Height(expected.get()); ++y)
            for (int x = 0; x < Width(expected.get()); ++x)
                ASSERT_EQ(Pixel(reduced.get(), x, y), Pixel(expected.get(), x, y)) << name << " at " << x << "," << y;
    }
}

// A PNG file whose whole picture is far beyond the budget is still shown
// reduced: read row by row, it costs the reduced picture. Other files must
// fit whole.
TEST_F(ReducedPictureTest, OnlyTheReducedPictureOfAPngMustFitTheBudget)
{
    const std::string png = Write("huge.png", OneColourPng(4000, 3000, 0x3366CC));
    // The global budget is changed for this test and set back at the end.
    const uint64_t saved = nMaxPictureBytes_G;
    nMaxPictureBytes_G = 4 << 20;
    // 4000 x 3000 at four bytes a pixel is 48,000,000 bytes, far over the 4,194,304 set here, so
    // whole decoding is refused. 400 x 300 needs only 480,000.
    EXPECT_EQ(SurfacePtr(DecodeStill(png)), nullptr);
    SurfacePtr reduced(DecodeStillReduced(png, 400, 300));
    ASSERT_TRUE(reduced);
    EXPECT_EQ(Width(reduced.get()), 400);
    EXPECT_EQ(Height(reduced.get()), 300);
    EXPECT_EQ(Pixel(reduced.get(), 0, 0), 0xFF3366CCu);
    EXPECT_EQ(Pixel(reduced.get(), 399, 299), 0xFF3366CCu);
    // Reduced too little to fit, it is refused.
    EXPECT_EQ(SurfacePtr(DecodeStillReduced(png, 2000, 1500)), nullptr);
    // 1600 x 1000 at four bytes a pixel is 6,400,000 bytes against a 1,048,576 budget. Since a
    // JPEG must fit whole, it is refused even though its 100 x 60 result would be small.
    const std::string jpeg = Write("big.jpg", JpegPicture(1600, 1000, JpegKind::Baseline));
    nMaxPictureBytes_G = 1 << 20;
    EXPECT_EQ(SurfacePtr(DecodeStillReduced(jpeg, 100, 60)), nullptr);
    nMaxPictureBytes_G = saved;
}

TEST_F(ReducedPictureTest, BrokenPngFilesFailCleanly)
{
    const std::string good = OneColourPng(300, 200, 0x102030);
    // The file is cut within the signature, in the header, halfway, and just before the end. Each
    // cut must give null rather than a partial picture.
    for (size_t cut : {size_t{8}, size_t{30}, good.size() / 2, good.size() - 13}) {
        const std::string path = Write("cut" + std::to_string(cut) + ".png", good.substr(0, cut));
        EXPECT_EQ(SurfacePtr(DecodeStillReduced(path, 30, 20)), nullptr) << cut;
    }
    std::string damaged = good;
    // Flipping bits of one byte in the middle damages the file without shortening it; that too
    // must give null.
    damaged[damaged.size() / 2] ^= 0x55;
    EXPECT_EQ(SurfacePtr(DecodeStillReduced(Write("damaged.png", damaged), 30, 20)), nullptr);
}

TEST_F(ReducedPictureTest, TheContextTellsThePixelsARectangleCovers)
{
    KXBitmap canvas(200, 100);
    KXGraphicsContext context(&canvas);
    float width = 0, height = 0;
    // GetPixelSize maps a size in the context's units to device pixels. With no transform, 40 x 30
    // stays 40 x 30.
    ASSERT_TRUE(context.GetPixelSize(40, 30, &width, &height));
    EXPECT_FLOAT_EQ(width, 40);
    EXPECT_FLOAT_EQ(height, 30);
    ASSERT_EQ(context.ScaleTransform(2.5f, 0.5f), S_OK);
    // After scaling by 2.5 and 0.5, 40 x 30 covers 100 x 15 pixels.
    ASSERT_TRUE(context.GetPixelSize(40, 30, &width, &height));
    EXPECT_FLOAT_EQ(width, 100);
    EXPECT_FLOAT_EQ(height, 15);
    // On a PDF page, pixels of print resolution.
    cairo_surface_t* pdf = cairo_pdf_surface_create(m_scratch.U8("page.pdf").c_str(), 200, 100);
    cairo_t* cr = cairo_create(pdf);
    {
        KXGraphicsContext printed(cr);
        // 72 by 36 points is one inch by half an inch, reported as 300 by 150 pixels.
        ASSERT_TRUE(printed.GetPixelSize(72, 36, &width, &height));
        EXPECT_NEAR(width, 300, 0.01);
        EXPECT_NEAR(height, 150, 0.01);
    }
    // The context is destroyed before its surface; destroying the PDF surface finishes the file.
    cairo_destroy(cr);
    cairo_surface_destroy(pdf);
}

} // namespace
