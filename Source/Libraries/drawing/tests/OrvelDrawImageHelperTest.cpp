/*
 * Exercises the image helper against real files in a scratch folder: encoder lookup by MIME type,
 * saving by file extension, scaling, thumbnail fitting, PNG conversion, metafile measuring, and
 * animation frames and delays. Most tests draw a one-colour bitmap with Picture, save or transform
 * it, and then check the written file's leading signature bytes or its measured size instead of
 * decoding every pixel. PathIn turns a plain name into the wide path the helper takes. Each
 * success is paired with failure cases that check the returned HRESULT, false, null or zero size.
 */
#include "drawing/OrvelDrawImageHelper.h"

#include "GraphicsTestCanvas.h"
#include "TestSupport/ScratchFolder.h"
#include "drawing/KXBrush.h"
#include "drawing/TestSupport/AnimatedGif.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Returns a caller-owned bitmap filled edge to edge with one colour, so any pixel of a scaled copy
// should keep that colour. A failed fill is reported but does not stop the test.
std::unique_ptr<KXBitmap> Picture(int width, int height)
{
    auto bitmap = std::make_unique<KXBitmap>(width, height);
    KXGraphicsContext g(bitmap.get());
    KXSolidBrush brush{Color(0xFF3366CCu)};
    EXPECT_TRUE(SUCCEEDED(g.FillRectangle(&brush, 0, 0, width, height)));
    return bitmap;
}

// Joins the name to the scratch folder as UTF-16 and wraps it in the string type the helper's path
// overloads take.
CAtlString PathIn(const ScratchFolder& folder, const std::string& name)
{
    return CAtlString(folder.U16(name).c_str());
}

} // namespace

// The MIME comparison is exact, so uppercase "IMAGE/PNG" returns -1. A match returns 1 and writes
// the encoder's CLSID, which is compared as the 16 raw bytes of the GUID.
TEST(OrvelDrawImageHelper, EncoderByMimeTypeIsCaseSensitive)
{
    _GUID clsid{};
    EXPECT_EQ(OrvelDrawImageHelper::GetEncoderClsid(u"IMAGE/PNG", &clsid), -1);
    EXPECT_EQ(OrvelDrawImageHelper::GetEncoderClsid(u"image/tiff", &clsid), 1);
    EXPECT_EQ(std::memcmp(&clsid, &CLSID_ImageTIF, 16), 0);
    const struct
    {
        const char16_t* mime;
        const _GUID* encoder;
    } cases[] = {{u"image/jpeg", &CLSID_ImageJPG},
                 {u"image/gif", &CLSID_ImageGIF},
                 {u"image/bmp", &CLSID_ImageBMP},
                 {u"image/png", &CLSID_ImagePNG}};
    for (const auto& k : cases) {
        ASSERT_EQ(OrvelDrawImageHelper::GetEncoderClsid(k.mime, &clsid), 1);
        EXPECT_EQ(std::memcmp(&clsid, k.encoder, 16), 0);
    }
}

// The extension is matched regardless of case (".TIF", ".JPEG"). The cases expect ".jpe", like a
// name with no extension, to fall back to PNG output.
TEST(OrvelDrawImageHelper, SavePicksTheFormatByExtension)
{
    ScratchFolder folder;
    auto picture = Picture(4, 4);
    const struct
    {
        const char* name;
        std::string magic;
    } cases[] = {{"a.TIF", "II*"}, {"b.jpe", "\x89PNG"}, {"c.JPEG", "\xFF\xD8"},
                 {"d.bmp", "BM"},  {"e.gif", "GIF8"},    {"f", "\x89PNG"}};
    for (const auto& k : cases) {
        ASSERT_EQ(OrvelDrawImageHelper::OrvelDrawImageSave(picture.get(), PathIn(folder, k.name), nullptr), S_OK)
            << k.name;
        EXPECT_EQ(folder.Read(k.name).substr(0, k.magic.size()), k.magic) << k.name;
    }
    // A null picture is rejected with E_INVALIDARG before any file is touched, and the stream
    // overload returns E_NOTIMPL.
    EXPECT_EQ(OrvelDrawImageHelper::OrvelDrawImageSave(nullptr, PathIn(folder, "x.png"), nullptr), E_INVALIDARG);
    EXPECT_EQ(OrvelDrawImageHelper::OrvelDrawImageSave(picture.get(), static_cast<IStream*>(nullptr), u"image/png"),
              E_NOTIMPL);
}

// A zero width or height yields null rather than an empty bitmap. A non-null result is owned by
// the caller.
TEST(OrvelDrawImageHelper, ScaleImageNeedsPositiveSizes)
{
    auto picture = Picture(4, 4);
    EXPECT_EQ(OrvelDrawImageHelper::ScaleImage(0, 10, picture.get()), nullptr);
    EXPECT_EQ(OrvelDrawImageHelper::ScaleImage(10, 0, picture.get()), nullptr);
    std::unique_ptr<KXBitmap> scaled(OrvelDrawImageHelper::ScaleImage(20, 10, picture.get()));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->GetWidth(), 20u);
    EXPECT_EQ(scaled->GetHeight(), 10u);
    // The surface is flushed before its memory is read, so drawing still pending in cairo is
    // included.
    cairo_surface_flush(scaled->GetRawImage());
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(scaled->GetRawImage()));
    // Index 19 + 9 * 20 is the bottom-right pixel of the 20 x 10 copy, read with the row length
    // taken as the width. It checks that the colour reaches the far corner.
    EXPECT_EQ(pixels[19 + 9 * 20], 0xFF3366CCu);
}

// The cases show three rules. The aspect ratio is kept when it fits: 400x200 into 100x100 gives
// 100x50. No side drops below 1: 1000x1 gives 100x1. Neither limit is exceeded even where the
// ratio then bends: 300x100 into 90x20 gives 90x20.
TEST(OrvelDrawImageHelper, ShrunkSizes)
{
    const struct
    {
        int w, h, maxW, maxH, outW, outH;
    } cases[] = {{400, 200, 100, 100, 100, 50}, {200, 400, 100, 100, 50, 100}, {100, 400, 10, 100, 10, 100},
                 {1000, 1, 100, 100, 100, 1},   {1, 1000, 100, 100, 1, 100},   {300, 100, 90, 20, 90, 20}};
    for (const auto& k : cases) {
        const CSize s = OrvelDrawImageHelper::ShrunkSize(k.w, k.h, k.maxW, k.maxH);
        EXPECT_EQ(s.cx, k.outW) << k.w << "x" << k.h;
        EXPECT_EQ(s.cy, k.outH) << k.w << "x" << k.h;
    }
}

// The fitted copy's format follows the destination extension, as in Save: ".JPG" writes JPEG. An
// image with no pixels returns false.
TEST(OrvelDrawImageHelper, ShrinkToFileWritesTheFittedCopy)
{
    ScratchFolder folder;
    auto picture = Picture(400, 200);
    ASSERT_TRUE(OrvelDrawImageHelper::ShrinkToFile(*picture, PathIn(folder, "thumb.png"), 100, 100));
    EXPECT_EQ(OrvelDrawImageHelper::GetImageFileSize(PathIn(folder, "thumb.png")), CSize(100, 50));
    ASSERT_TRUE(OrvelDrawImageHelper::ShrinkToFile(*picture, PathIn(folder, "thumb.JPG"), 100, 100));
    EXPECT_EQ(folder.Read("thumb.JPG").substr(0, 2), "\xFF\xD8");
    KXImage empty;
    EXPECT_FALSE(OrvelDrawImageHelper::ShrinkToFile(empty, PathIn(folder, "none.png"), 100, 100));
}

TEST(OrvelDrawImageHelper, PngConversion)
{
    ScratchFolder folder;
    auto picture = Picture(6, 3);
    // The source is first written as a BMP, so the conversion reads a real picture in a format
    // other than PNG.
    ASSERT_EQ(picture->Save(folder.U16("in.bmp").c_str(), &CLSID_ImageBMP), S_OK);
    // Every failure path returns false: a missing source, an empty destination, a destination in a
    // folder that does not exist, and a source that is not a picture.
    EXPECT_FALSE(OrvelDrawImageHelper::CreatePNGFromImageFile(PathIn(folder, "missing.bmp"), PathIn(folder, "o.png")));
    EXPECT_FALSE(OrvelDrawImageHelper::CreatePNGFromImageFile(PathIn(folder, "in.bmp"), CAtlString()));
    // A picture that cannot be saved, or a file that is no picture, is a
    // failure, not a success with nothing written.
    EXPECT_FALSE(OrvelDrawImageHelper::CreatePNGFromImageFile(PathIn(folder, "in.bmp"), PathIn(folder, "no/o.png")));
    folder.Write("text.bmp", "not a picture");
    EXPECT_FALSE(OrvelDrawImageHelper::CreatePNGFromImageFile(PathIn(folder, "text.bmp"), PathIn(folder, "t.png")));
    EXPECT_FALSE(folder.Exists("t.png"));
    ASSERT_TRUE(OrvelDrawImageHelper::CreatePNGFromImageFile(PathIn(folder, "in.bmp"), PathIn(folder, "out.png")));
    EXPECT_EQ(folder.Read("out.png").substr(0, 4), "\x89PNG");
    EXPECT_EQ(OrvelDrawImageHelper::GetImageFileSize(PathIn(folder, "out.png")), CSize(6, 3));
    // GetImageFileSize reports 0 x 0 for a file it cannot open, instead of failing.
    EXPECT_EQ(OrvelDrawImageHelper::GetImageFileSize(PathIn(folder, "missing.png")), CSize(0, 0));
}

TEST(OrvelDrawImageHelper, MetafilesAreMeasuredAt96Dpi)
{
    // 960 x 480 recorded at 192 dpi is 480 x 240 at 96 dpi. The second case expects a resolution
    // far below one to still give a small finite size, 10 x 5.
    EXPECT_EQ(OrvelDrawImageHelper::MetafileSizeAt96Dpi(960, 480, 192.0f), CSize(480, 240));
    EXPECT_EQ(OrvelDrawImageHelper::MetafileSizeAt96Dpi(1000, 500, 0.05f), CSize(10, 5));
}

TEST(OrvelDrawImageHelper, FramesAndDelays)
{
    _GUID dimension;
    // A null image, or a null dimension pointer even with a real image, counts as zero frames. A
    // still picture has one frame.
    EXPECT_EQ(OrvelDrawImageHelper::GetNumberOfFrames(nullptr, &dimension), 0u);
    auto still = Picture(2, 2);
    EXPECT_EQ(OrvelDrawImageHelper::GetNumberOfFrames(still.get(), nullptr), 0u);
    EXPECT_EQ(OrvelDrawImageHelper::GetNumberOfFrames(still.get(), &dimension), 1u);
    CAtlArray<LONG> delays;
    delays.Add(7);
    // GetFrameDelays empties the array before failing, so the 7 added above must be gone
    // afterwards.
    EXPECT_EQ(OrvelDrawImageHelper::GetFrameDelays(still.get(), delays), E_FAIL);
    EXPECT_EQ(delays.GetCount(), 0u);
    EXPECT_EQ(OrvelDrawImageHelper::GetFrameDelays(nullptr, delays), E_FAIL);

    ScratchFolder folder;
    folder.Write("anim.gif", AnimatedGif(0, 5, 20));
    KXImage* loaded = nullptr;
    // The loader allocates the image and hands it back through the out pointer, and the test takes
    // ownership at once.
    ASSERT_EQ(OrvelDrawImageHelper::OrvelDrawImageLoadfromFile(&loaded, PathIn(folder, "anim.gif")), S_OK);
    std::unique_ptr<KXImage> animation(loaded);
    EXPECT_EQ(OrvelDrawImageHelper::GetNumberOfFrames(animation.get(), &dimension), 3u);
    ASSERT_EQ(OrvelDrawImageHelper::GetFrameDelays(animation.get(), delays), S_OK);
    ASSERT_EQ(delays.GetCount(), 3u);
    EXPECT_EQ(delays[0], 100);
    EXPECT_EQ(delays[1], 100);
    EXPECT_EQ(delays[2], 200);
}

// A missing file and a file that is not a picture both give E_FAIL, and the out pointer stays
// null.
TEST(OrvelDrawImageHelper, LoadingFailsForMissingAndUnreadableFiles)
{
    ScratchFolder folder;
    folder.Write("junk.png", "not a picture");
    KXImage* image = nullptr;
    EXPECT_EQ(OrvelDrawImageHelper::OrvelDrawImageLoadfromFile(&image, PathIn(folder, "missing.png")), E_FAIL);
    EXPECT_EQ(OrvelDrawImageHelper::OrvelDrawImageLoadfromFile(&image, PathIn(folder, "junk.png")), E_FAIL);
    EXPECT_EQ(image, nullptr);
}
