/*
 * Feeds JPEG byte strings made by JpegPicture and ProgressiveJpegEndingInItsFirstScan through
 * DecodeJpeg. It checks the Cairo ARGB32 surface that comes back, or the error text set when none
 * does. Colours are compared per channel within a tolerance because the format is lossy. The cases
 * cover four kinds of picture, data cut short, a scan count past kMaxJpegScans, the memory budget,
 * and the file path through DecodeStill with LastErrorText.
 */
#include "drawing/JpegDecoder.h"
#include "drawing/TestSupport/JpegPictures.h"
#include "TestSupport/ScratchFolder.h"
#include "drawing/ImageCodecs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace KXImageCodecs;

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface Decode(const std::string& bytes, std::string& error, uint64_t maxBytes = kMaxPictureBytes)
{
    const std::vector<unsigned char> data(bytes.begin(), bytes.end());
    // The unique_ptr owns the surface and destroys it with cairo_surface_destroy; a null result
    // gives an empty Surface that tests false.
    return Surface(DecodeJpeg(data, maxBytes, error), cairo_surface_destroy);
}

uint32_t PixelAt(cairo_surface_t* surface, int x, int y)
{
    // Flushed so the memory holds everything Cairo drew; each row starts stride bytes after the
    // one before.
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// Each channel of a lossy picture within a small distance of the expected.
void ExpectNear(uint32_t actual, uint32_t expected)
{
    // Steps over all four bytes of the pixel, alpha included, and allows 12 either way in each
    // one.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        EXPECT_LE(std::abs(a - e), 12) << std::hex << actual << " is not near " << expected;
    }
}

} // namespace

TEST(JpegDecoder, DecodesEveryKindOfPictureOpaque)
{
    const struct
    {
        JpegKind kind;
        uint32_t left, right;
    } cases[] = {
        {JpegKind::Baseline, 0xFFFF0000u, 0xFF0000FFu},
        {JpegKind::ProgressiveArithmetic, 0xFFFF0000u, 0xFF0000FFu},
        {JpegKind::Grey, 0xFFC8C8C8u, 0xFF323232u},
        {JpegKind::Cmyk, 0xFFFF0000u, 0xFF0000FFu},
    };
    for (const auto& c : cases) {
        std::string error;
        Surface picture = Decode(JpegPicture(40, 24, c.kind), error);
        ASSERT_TRUE(picture) << static_cast<int>(c.kind) << ": " << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(cairo_image_surface_get_format(picture.get()), CAIRO_FORMAT_ARGB32);
        EXPECT_EQ(cairo_image_surface_get_width(picture.get()), 40);
        EXPECT_EQ(cairo_image_surface_get_height(picture.get()), 24);
        // Columns 4 and 35 of 40 lie well inside the left and right halves, away from the edge
        // between the two colours.
        ExpectNear(PixelAt(picture.get(), 4, 12), c.left);
        ExpectNear(PixelAt(picture.get(), 35, 12), c.right);
    }
}

// A damaged progressive picture ends, at once, in no picture; a sequential
// one cut short still shows the rows that arrived.
TEST(JpegDecoder, DataEndingEarly)
{
    std::string error;
    EXPECT_FALSE(Decode(ProgressiveJpegEndingInItsFirstScan(), error));
    EXPECT_NE(error, "");

    const std::string progressive = JpegPicture(64, 64, JpegKind::ProgressiveArithmetic);
    EXPECT_FALSE(Decode(progressive.substr(0, progressive.size() / 2), error));
    EXPECT_NE(error, "");

    const std::string baseline = JpegPicture(64, 64, JpegKind::Baseline);
    // This is the position of the first scan marker; the cut keeps everything before it and half
    // of what follows.
    const size_t data = baseline.find("\xFF\xDA");
    ASSERT_NE(data, std::string::npos);
    Surface cut = Decode(baseline.substr(0, data + (baseline.size() - data) / 2), error);
    ASSERT_TRUE(cut) << error;
    // Row 2 is among the top rows, which were decoded before the data ran out.
    ExpectNear(PixelAt(cut.get(), 4, 2), 0xFFFF0000u);

    // Empty data, only the two opening bytes, and plain text each fail with an error.
    for (const std::string& nothing : {std::string(), std::string("\xFF\xD8", 2), std::string("not a picture")}) {
        EXPECT_FALSE(Decode(nothing, error));
        EXPECT_NE(error, "");
    }
}

TEST(JpegDecoder, RefusesMoreScansThanAllowed)
{
    // The last scan of a progressive picture again and again: each one is
    // a whole pass over the picture.
    const std::string picture = JpegPicture(16, 16, JpegKind::ProgressiveArithmetic);
    const size_t lastScan = picture.rfind("\xFF\xDA");
    ASSERT_NE(lastScan, std::string::npos);
    // The scan runs from its marker to just before the two closing bytes, which are dropped from
    // the picture and put back once at the end.
    const std::string scan = picture.substr(lastScan, picture.size() - 2 - lastScan);
    std::string many = picture.substr(0, picture.size() - 2);
    // Adding kMaxJpegScans copies to the picture's own scans takes the count past the limit.
    for (size_t i = 0; i < kMaxJpegScans; ++i)
        many += scan;
    many += "\xFF\xD9";
    std::string error;
    EXPECT_FALSE(Decode(many, error));
    EXPECT_EQ(error, "the picture has more scans than allowed");
    // The untouched picture still decodes, so the refusal came from the scan count.
    EXPECT_TRUE(Decode(picture, error)) << error;
}

TEST(JpegDecoder, RefusesPicturesOverTheBudgetBeforeDecoding)
{
    std::string error;
    const std::string picture = JpegPicture(32, 32, JpegKind::Baseline);
    // 32 * 32 pixels at 4 bytes is 4096: one byte less is refused and exactly 4096 is accepted, so
    // the limit is inclusive.
    EXPECT_FALSE(Decode(picture, error, 32 * 32 * 4 - 1));
    EXPECT_EQ(error, "the picture claims more memory than allowed");
    EXPECT_TRUE(Decode(picture, error, 32 * 32 * 4));
}

// The picture reader takes JPEG files through this decoder: a damaged one is
// no picture, a good one is the picture.
TEST(JpegDecoder, PictureFilesOfJpeg)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.Write("damaged.jpg", ProgressiveJpegEndingInItsFirstScan()));
    ASSERT_TRUE(folder.Write("good.jpg", JpegPicture(20, 10, JpegKind::ProgressiveArithmetic)));
    EXPECT_EQ(DecodeStill(folder.U8("damaged.jpg")), nullptr);
    EXPECT_NE(LastErrorText(), "");
    Surface good(DecodeStill(folder.U8("good.jpg")), cairo_surface_destroy);
    ASSERT_TRUE(good);
    EXPECT_EQ(cairo_image_surface_get_width(good.get()), 20);
    // A successful decode clears the error text left by the failure before it.
    EXPECT_EQ(LastErrorText(), "");
}
