/*
 * Tests KXImage loading, saving, frame selection and property items, and KXImageCodecs' decoders
 * and memory budget. Inputs are made on the fly: gdk-pixbuf writes stills, giflib writes GIFs
 * frame by frame, and helpers build GIF, TIFF and icon bytes by hand or patch headers to claim
 * sizes the file can't hold. Results are read as Cairo ARGB32 surfaces and checked pixel by pixel.
 * The `file` tool or ImageMagick's convert, where installed, gives an independent reading, and
 * cases that need convert skip without it. Animation memory is measured in a forked child so that
 * the peak is its own.
 */
#include "drawing/KXImage.h"
#include "TestSupport/CommandOutput.h"
#include "TestSupport/ScratchFolder.h"
#include "drawing/ImageCodecs.h"
#include "drawing/TestSupport/AnimatedGif.h"
#include "foundation/FilePathText.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

CAtlString Wide(const std::string& utf8)
{
    // The CAtlString is built with an explicit length in UTF-16 units, so a non-ASCII name keeps
    // its multi-byte characters.
    const std::u16string units = FilePathText::FromUtf8(utf8);
    return CAtlString(units.c_str(), static_cast<int>(units.size()));
}

// A width x height picture: red on the left half, blue on the right, and a
// transparent top-left pixel.
GdkPixbuf* TestPixbuf(int width, int height, bool alpha)
{
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are addressed through the rowstride, which may be padded beyond width *
            // channels.
            guchar* p = pixels + y * gdk_pixbuf_get_rowstride(pixbuf) + x * channels;
            // For width 6, columns 0 to 2 are red and 3 to 5 are blue.
            const bool left = x < width / 2;
            p[0] = left ? 255 : 0;
            p[1] = 0;
            p[2] = left ? 0 : 255;
            if (alpha)
                p[3] = (x == 0 && y == 0) ? 0 : 255;
        }
    }
    return pixbuf;
}

struct Frame
{
    int delay; // hundredths of a second
    int x, y;  // the one pixel this frame paints
    // GIF disposal mode for the frame's control block: the tests use 1 to keep the frame, 2 to
    // clear it to the background and 3 to restore what was there before.
    int disposal;
};

// A GIF of 8 x 6 pixels, one image a frame, written with giflib.
bool WriteGif(const std::string& path, const std::vector<Frame>& frames)
{
    // Palette indices used below: 0 black, 1 red, 2 green, 3 white.
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        return false;
    EGifSetGifVersion(gif, true);
    // An 8 x 6 screen with colour resolution 2 and background index 0, using the four-colour map
    // for every frame.
    bool ok = EGifPutScreenDesc(gif, 8, 6, 2, 0, map) == GIF_OK;
    // Only an animation gets the looping application extension; a single frame is written without
    // it.
    if (frames.size() > 1) {
        unsigned char loop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        unsigned char count[] = {1, 0, 0};
        ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK &&
             EGifPutExtensionBlock(gif, sizeof count, count) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    for (size_t i = 0; ok && i < frames.size(); ++i) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = frames[i].disposal;
        gcb.DelayTime = frames[i].delay;
        // Frame 0 is opaque, while later frames make index 0 transparent so that only their own
        // pixel covers what came before.
        gcb.TransparentColor = i == 0 ? NO_TRANSPARENT_COLOR : 0;
        GifByteType extension[4];
        EGifGCBToExtension(&gcb, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
        ok = ok && EGifPutImageDesc(gif, 0, 0, 8, 6, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < 6; ++y) {
            GifPixelType row[8];
            for (int x = 0; x < 8; ++x) {
                // The first frame is white; later frames are transparent but
                // for their own pixel.
                row[x] = i == 0 ? 3 : 0;
                if (x == frames[i].x && y == frames[i].y)
                    row[x] = static_cast<GifPixelType>(1 + i % 2);
            }
            ok = EGifPutLine(gif, row, 8) == GIF_OK;
        }
    }
    // The file is closed even after an earlier failure, and the result reflects both.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    return ok;
}

uint32_t PixelAt(cairo_surface_t* s, int x, int y)
{
    // Flushing makes pending drawing reach the data before it is read directly. Pixels are native
    // 32-bit ARGB words, so 0xFF0000FF is opaque blue.
    cairo_surface_flush(s);
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                             y * cairo_image_surface_get_stride(s))[x];
}

std::string FileType(const std::string& path)
{
    // A failed command yields an empty string, so a caller's find simply misses.
    return CommandOutput("file -b '" + path + "' 2>/dev/null").value_or(std::string());
}

bool HaveFileTool()
{
    return HaveTool("file");
}

class KXImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test writes into this folder, so a folder that isn't ready stops the test here.
        ASSERT_TRUE(m_scratch.IsReady());
        m_dir = m_scratch.Path();
    }

    std::string Path(const std::string& name) const { return (fs::path(m_dir) / name).string(); }

    std::string SaveWithPixbuf(const std::string& name, const char* type, bool alpha)
    {
        GdkPixbuf* pixbuf = TestPixbuf(6, 4, alpha);
        GError* error = nullptr;
        const std::string path = Path(name);
        // The library's reason is only freed; the EXPECT names the format that failed.
        const gboolean ok = gdk_pixbuf_save(pixbuf, path.c_str(), type, &error, nullptr);
        if (error)
            g_error_free(error);
        g_object_unref(pixbuf);
        EXPECT_TRUE(ok) << type;
        return path;
    }

    static std::unique_ptr<KXImage> Load(const std::string& path)
    {
        // The caller owns what FromFile returns; a failed load yields a null pointer.
        return std::unique_ptr<KXImage>(KXImage::FromFile(Wide(path)));
    }

    // Decodes a 6 x 4 picture written by a case: one that loads has its
    // size, one refused was refused for the memory its header claims.
    static void ExpectDecodedWithinClaim(const std::string& path, bool loads, const char* name)
    {
        cairo_surface_t* surface = KXImageCodecs::DecodeStill(path);
        EXPECT_EQ(surface != nullptr, loads) << name;
        if (surface) {
            EXPECT_EQ(cairo_image_surface_get_width(surface), 6) << name;
            EXPECT_EQ(cairo_image_surface_get_height(surface), 4) << name;
            cairo_surface_destroy(surface);
        } else {
            // A refusal must be the budget refusal, not some other decoding failure.
            EXPECT_EQ(KXImageCodecs::LastErrorText(), "the picture claims more memory than allowed") << name;
        }
    }

    ScratchFolder m_scratch;
    std::string m_dir;
};

} // namespace

TEST_F(KXImageTest, EveryPictureFormatLoads)
{
    struct Case
    {
        const char* name;
        const char* type;
        bool alpha;
        // JPEG is lossy, so its colours are only compared roughly.
        bool exactColours;
    };
    const Case cases[] = {
        {"picture.png", "png", true, true},     {"picture.jpg", "jpeg", false, false},
        {"picture.JPEG", "jpeg", false, false}, {"picture.bmp", "bmp", false, true},
        {"picture.tif", "tiff", true, true},    {"picture.ico", "ico", true, true},
    };
    for (const Case& c : cases) {
        const std::string path = SaveWithPixbuf(c.name, c.type, c.alpha);
        std::unique_ptr<KXImage> image = Load(path);
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->GetWidth(), 6u) << c.name;
        EXPECT_EQ(image->GetHeight(), 4u) << c.name;
        EXPECT_EQ(image->GetFrameCount(nullptr), 1u);
        ASSERT_EQ(cairo_image_surface_get_format(image->GetRawImage()), CAIRO_FORMAT_ARGB32);
        // Rows top first: the top-right pixel is blue, the bottom-left red.
        const uint32_t topRight = PixelAt(image->GetRawImage(), 5, 0);
        const uint32_t bottomLeft = PixelAt(image->GetRawImage(), 0, 3);
        if (c.exactColours) {
            EXPECT_EQ(topRight, 0xFF0000FFu) << c.name;
            EXPECT_EQ(bottomLeft, 0xFFFF0000u) << c.name;
        } else {
            // In the lossy case, the top right's blue byte and the bottom left's red byte only
            // need to dominate.
            EXPECT_GT(topRight & 0xFF, 200u) << c.name;
            EXPECT_GT((bottomLeft >> 16) & 0xFF, 200u) << c.name;
        }
        if (c.alpha && c.exactColours) {
            // A premultiplied transparent pixel is zero in every channel, not only alpha.
            EXPECT_EQ(PixelAt(image->GetRawImage(), 0, 0), 0u) << c.name;
        }
    }
}

TEST_F(KXImageTest, StillGifLoadsAsOneFrame)
{
    const std::string path = Path("still.GIF");
    // One frame with no delay paints (2, 1) with index 1 (red) over a white field.
    ASSERT_TRUE(WriteGif(path, {{0, 2, 1, 0}}));
    std::unique_ptr<KXImage> image = Load(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFrameCount(nullptr), 1u);
    EXPECT_EQ(image->GetWidth(), 8u);
    EXPECT_EQ(PixelAt(image->GetRawImage(), 2, 1), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image->GetRawImage(), 0, 0), 0xFFFFFFFFu);
    // A still reports one frame-delay entry, yet GetPropertyItem for it answers not implemented.
    EXPECT_EQ(image->GetPropertyItemSize(PropertyTagFrameDelay), 1u);
    KXPropertyItem item;
    EXPECT_EQ(image->GetPropertyItem(PropertyTagFrameDelay, 4, &item), E_NOTIMPL);
    // On a still even frame 0 is refused, while an animation accepts a null dimension, as the
    // twelve-frame case shows.
    EXPECT_EQ(image->SelectActiveFrame(nullptr, 0), E_INVALIDARG);
}

TEST_F(KXImageTest, TwelveFrameGifReportsFramesAndDelays)
{
    std::vector<Frame> frames;
    for (int i = 0; i < 12; ++i)
        frames.push_back({(i + 1) * 5, i % 8, i / 8, 1});
    const std::string path = Path("anim.GiF");
    ASSERT_TRUE(WriteGif(path, frames));

    std::unique_ptr<KXImage> image = Load(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFrameCount(nullptr), 12u);
    EXPECT_EQ(image->GetPropertyItemSize(PropertyTagFrameDelay), 12u);
    KXPropertyItem item;
    // 48 bytes are 12 delays of 4 bytes each.
    ASSERT_EQ(image->GetPropertyItem(PropertyTagFrameDelay, 48, &item), S_OK);
    EXPECT_EQ(item.id, PropertyTagFrameDelay);
    EXPECT_EQ(item.length, 48u);
    const uint32_t* delays = static_cast<const uint32_t*>(item.value);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(delays[i], static_cast<uint32_t>((i + 1) * 5)) << i;
    // The caller owns the delay array and frees it as an array of uint32_t.
    delete[] static_cast<uint32_t*>(item.value);
    EXPECT_EQ(image->GetPropertyItem(0x1234, 4, &item), E_NOTIMPL);
    EXPECT_EQ(image->GetPropertyItem(PropertyTagFrameDelay, 4, nullptr), E_INVALIDARG);

    // Frames count from 0, so 12 is one past the last.
    EXPECT_EQ(image->SelectActiveFrame(nullptr, 12), E_INVALIDARG);
    EXPECT_EQ(image->SelectActiveFrame(nullptr, 11), S_OK);
    EXPECT_EQ(image->GetWidth(), 8u);
    EXPECT_EQ(image->GetHeight(), 6u);
    // Frames are composited: the last one still shows the white first frame
    // and every earlier frame's pixel.
    cairo_surface_t* last = image->GetRawImage();
    // No frame paints (7, 5), so it keeps frame 0's white. (0, 0) is frame 0's red, (1, 0) frame
    // 1's green and (3, 1) frame 11's green.
    EXPECT_EQ(PixelAt(last, 7, 5), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(last, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(last, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(last, 3, 1), 0xFF00FF00u);
    ASSERT_EQ(image->SelectActiveFrame(nullptr, 0), S_OK);
    // Going back to frame 0 rebuilds the canvas without the later frames, so (1, 0) is white
    // again.
    EXPECT_EQ(PixelAt(image->GetRawImage(), 1, 0), 0xFFFFFFFFu);
}

TEST_F(KXImageTest, GifDisposalMethods)
{
    // Frame 1 restores to the background (transparent) after itself; frame 2
    // restores to what was there before it.
    const std::string path = Path("disposal.gif");
    // Frame 0 fills the screen and is then cleared, so at frame 1 (5, 5) is transparent and (1, 0)
    // shows frame 1's green. Frame 1 then restores the cleared canvas, so at frame 3 (1, 0) is
    // transparent again while (2, 0) is red and (3, 0) green.
    ASSERT_TRUE(WriteGif(path, {{10, 0, 0, 2}, {10, 1, 0, 3}, {10, 2, 0, 1}, {10, 3, 0, 1}}));
    std::unique_ptr<KXImage> image = Load(path);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetFrameCount(nullptr), 4u);
    EXPECT_TRUE(SUCCEEDED(image->SelectActiveFrame(nullptr, 1)));
    EXPECT_EQ(PixelAt(image->GetRawImage(), 5, 5), 0u);
    EXPECT_EQ(PixelAt(image->GetRawImage(), 1, 0), 0xFF00FF00u);
    EXPECT_TRUE(SUCCEEDED(image->SelectActiveFrame(nullptr, 3)));
    EXPECT_EQ(PixelAt(image->GetRawImage(), 1, 0), 0u);
    EXPECT_EQ(PixelAt(image->GetRawImage(), 2, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image->GetRawImage(), 3, 0), 0xFF00FF00u);
}

TEST_F(KXImageTest, ExtensionThatLiesStillLoads)
{
    const std::string jpeg = SaveWithPixbuf("photo.jpg", "jpeg", false);
    const std::string renamed = Path("photo.png");
    // The JPEG now has a .png name, so the load has to go by the content rather than the
    // extension.
    fs::rename(jpeg, renamed);
    std::unique_ptr<KXImage> image = Load(renamed);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 6u);
}

TEST_F(KXImageTest, UndecodableFilesFailCleanly)
{
    const std::string garbage = Path("garbage.png");
    std::ofstream(garbage) << "this is not a picture at all";
    EXPECT_EQ(Load(garbage), nullptr);
    // The picture library's reason stays available for the log.
    EXPECT_FALSE(KXImageCodecs::LastErrorText().empty());
    EXPECT_EQ(Load(Path("missing.png")), nullptr);

    const std::string truncated = Path("truncated.gif");
    ASSERT_TRUE(WriteGif(truncated, {{10, 0, 0, 1}, {10, 1, 0, 1}}));
    // 20 bytes is less than the signature, screen descriptor and four-colour table together (6 + 7
    // + 12 = 25).
    fs::resize_file(truncated, 20);
    EXPECT_EQ(Load(truncated), nullptr);

    // A picture format outside the supported set is refused.
    const std::string xpm = Path("icon.png");
    // XPM text under a .png name.
    std::ofstream(xpm) << "/* XPM */\nstatic char * x[] = {\"1 1 1 1\", \"a c #FF0000\", \"a\"};\n";
    EXPECT_EQ(Load(xpm), nullptr);

    // The second argument says whether the object owns the file, as the next test shows. A failed
    // decode leaves zero size and no surface, and Save then fails without creating the file.
    KXImage empty(Wide(garbage), false);
    EXPECT_EQ(empty.GetWidth(), 0u);
    EXPECT_EQ(empty.GetHeight(), 0u);
    EXPECT_EQ(empty.GetRawImage(), nullptr);
    EXPECT_EQ(empty.Save(Wide(Path("out.png")), &CLSID_ImagePNG), E_FAIL);
    EXPECT_FALSE(fs::exists(Path("out.png")));
}

TEST_F(KXImageTest, OwnedFileIsDeletedEvenWhenUndecodable)
{
    const std::string garbage = Path("owned.bin");
    std::ofstream(garbage) << "junk";
    {
        // An owned file is deleted by the destructor, decoded or not; it stays while the object
        // lives.
        KXImage image(Wide(garbage), true);
        EXPECT_EQ(image.GetRawImage(), nullptr);
        EXPECT_TRUE(fs::exists(garbage));
    }
    EXPECT_FALSE(fs::exists(garbage));

    const std::string png = SaveWithPixbuf("owned.png", "png", true);
    {
        // A file that isn't owned stays in place.
        KXImage image(Wide(png), false);
        EXPECT_NE(image.GetRawImage(), nullptr);
    }
    EXPECT_TRUE(fs::exists(png));
}

TEST_F(KXImageTest, NonAsciiPathsWork)
{
    // The name contains a two-byte UTF-8 character.
    const std::string path = SaveWithPixbuf("t\xc3\xa4st.png", "png", true);
    std::unique_ptr<KXImage> image = Load(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 6u);
}

TEST_F(KXImageTest, EachEncoderWritesItsFormat)
{
    std::unique_ptr<KXImage> source = Load(SaveWithPixbuf("source.png", "png", true));
    ASSERT_NE(source, nullptr);
    const bool haveFile = HaveFileTool();
    struct Case
    {
        const CLSID* id;
        const char* name;
        const char* fileSays;
        const char* pixbufFormat;
    };
    // A CLSID that matches no encoder; like nullptr, it is expected to produce PNG.
    const CLSID unknown{1, 2, 3, {}};
    const Case cases[] = {
        {&CLSID_ImagePNG, "out.png", "PNG image", "png"},   {&CLSID_ImageJPG, "out.jpg", "JPEG image", "jpeg"},
        {&CLSID_ImageBMP, "out.bmp", "bitmap", "bmp"},      {&CLSID_ImageGIF, "out.gif", "GIF image", "gif"},
        {&CLSID_ImageTIF, "out.tif", "TIFF image", "tiff"}, {&unknown, "unknown.dat", "PNG image", "png"},
        {nullptr, "none.dat", "PNG image", "png"},
    };
    for (const Case& c : cases) {
        const std::string path = Path(c.name);
        ASSERT_EQ(source->Save(Wide(path), c.id), S_OK) << c.name;
        if (haveFile) {
            // FileType runs again here only to show what the tool said.
            EXPECT_NE(FileType(path).find(c.fileSays), std::string::npos) << c.name << ": " << FileType(path);
        }
        // gdk-pixbuf sniffs the written bytes, so this check runs even without the file tool.
        GdkPixbufFormat* format = gdk_pixbuf_get_file_info(path.c_str(), nullptr, nullptr);
        ASSERT_NE(format, nullptr) << c.name;
        gchar* formatName = gdk_pixbuf_format_get_name(format);
        EXPECT_STREQ(formatName, c.pixbufFormat) << c.name;
        g_free(formatName);

        std::unique_ptr<KXImage> back(new KXImage(Wide(path), false));
        ASSERT_NE(back->GetRawImage(), nullptr) << c.name;
        EXPECT_EQ(back->GetWidth(), 6u);
        EXPECT_EQ(back->GetHeight(), 4u);
        const uint32_t topRight = PixelAt(back->GetRawImage(), 5, 0);
        EXPECT_GT(topRight & 0xFF, 200u) << c.name;
        // The top right must stay strongly blue with little red after every encoder, lossy JPEG
        // and palette GIF included.
        EXPECT_LT((topRight >> 16) & 0xFF, 60u) << c.name;
    }
    // The skip comes after every case has run, so the gdk-pixbuf checks still count.
    if (!haveFile)
        GTEST_SKIP() << "the file tool is not installed; checked with gdk-pixbuf only";
}

TEST_F(KXImageTest, TransparencySurvivesPngAndGif)
{
    std::unique_ptr<KXImage> source = Load(SaveWithPixbuf("alpha.png", "png", true));
    ASSERT_NE(source, nullptr);
    for (const CLSID* id : {&CLSID_ImagePNG, &CLSID_ImageGIF}) {
        // Source pixel (0, 0) is fully transparent and (1, 0) is opaque; both formats must keep
        // that alpha.
        const std::string path = Path(id == &CLSID_ImagePNG ? "a.png" : "a.gif");
        ASSERT_EQ(source->Save(Wide(path), id), S_OK);
        std::unique_ptr<KXImage> back = Load(path);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(PixelAt(back->GetRawImage(), 0, 0) >> 24, 0u) << path;
        EXPECT_EQ(PixelAt(back->GetRawImage(), 1, 0) >> 24, 255u) << path;
    }
}

TEST_F(KXImageTest, SavingReplacesAndFailsWithoutLeavingDebris)
{
    std::unique_ptr<KXImage> source = Load(SaveWithPixbuf("src.png", "png", true));
    ASSERT_NE(source, nullptr);
    const std::string target = Path("target.png");
    // A stale file at the target must be replaced.
    std::ofstream(target) << "old contents";
    ASSERT_EQ(source->Save(Wide(target), &CLSID_ImagePNG), S_OK);
    EXPECT_NE(Load(target), nullptr);

    // A path in a folder that doesn't exist fails; an empty path is an argument error.
    EXPECT_EQ(source->Save(Wide(Path("no/such/folder/x.png")), &CLSID_ImagePNG), E_FAIL);
    EXPECT_EQ(source->Save(CAtlString(), &CLSID_ImagePNG), E_INVALIDARG);
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        (void)entry;
        ++entries;
    }
    // Only src.png and target.png remain: the failed saves left no partial or temporary files
    // behind.
    EXPECT_EQ(entries, 2u);
}

TEST_F(KXImageTest, UnsupportedImageOperations)
{
    std::unique_ptr<KXImage> image = Load(SaveWithPixbuf("ops.png", "png", true));
    ASSERT_NE(image, nullptr);
    RectF bounds;
    eKXUnit unit = 0;
    GUID dummy{};
    // Saving to a stream is not implemented, with or without encoder parameters.
    EXPECT_EQ(image->Save(static_cast<IStream*>(nullptr), &CLSID_ImagePNG), E_NOTIMPL);
    EXPECT_EQ(image->Save(static_cast<IStream*>(nullptr), &CLSID_ImagePNG, nullptr), E_NOTIMPL);
    EXPECT_EQ(image->SaveAdd(nullptr), E_INVALIDARG);
    EXPECT_EQ(image->SaveAdd(image.get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(image->GetBounds(nullptr, &unit), E_INVALIDARG);
    EXPECT_EQ(image->GetBounds(&bounds, &unit), E_NOTIMPL);
    EXPECT_EQ(image->GetFrameDimensionsList(nullptr, 1), E_INVALIDARG);
    EXPECT_EQ(image->GetFrameDimensionsList(&dummy, 1), E_NOTIMPL);
    EXPECT_EQ(image->GetRawFormat(&dummy), E_NOTIMPL);
    EXPECT_EQ(image->RotateFlip(1), E_NOTIMPL);
    // Stub answers: one frame dimension, zero resolution, pixel format and palette size, and no
    // size for an unknown property.
    EXPECT_EQ(image->GetFrameDimensionsCount(), 1u);
    EXPECT_EQ(image->GetHorizontalResolution(), 0.0f);
    EXPECT_EQ(image->GetPixelFormat(), 0);
    EXPECT_EQ(image->GetPaletteSize(), 0);
    EXPECT_EQ(image->GetPropertyItemSize(0x1234), 0u);

    std::unique_ptr<KXImage> clone(image->Clone());
    // The clone has its own surface with the same pixels: blue at the top right and fully
    // transparent at the top left.
    EXPECT_NE(clone->GetRawImage(), image->GetRawImage());
    EXPECT_EQ(PixelAt(clone->GetRawImage(), 5, 0), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(clone->GetRawImage(), 0, 0), 0u);

    KXImageAttributes attributes;
    KXColorMatrix matrix;
    // The attribute setters report failure; only a null matrix counts as an argument error.
    EXPECT_EQ(attributes.SetColorKey(0, 0), E_FAIL);
    EXPECT_EQ(attributes.SetColorMatrix(nullptr), E_INVALIDARG);
    EXPECT_EQ(attributes.SetColorMatrix(&matrix), E_FAIL);
    EXPECT_NE(matrix.GetRawMatrix(), nullptr);
}

TEST_F(KXImageTest, DamagedGifsLoadOrFailWithoutHarm)
{
    const std::string good = Path("good.gif");
    std::vector<Frame> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back({10, i, i, i % 4});
    ASSERT_TRUE(WriteGif(good, frames));
    std::ifstream in(good, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 40u);

    const std::string damaged = Path("damaged.gif");
    // Every third byte after the 6-byte signature is overwritten in turn with 0x00, 0xFF and 0x7F.
    // Any image that still decodes must have a width and at least one frame; otherwise the load
    // must simply fail.
    for (size_t at = 6; at < bytes.size(); at += 3) {
        for (const char value : {'\x00', '\xff', '\x7f'}) {
            std::vector<char> copy = bytes;
            copy[at] = value;
            std::ofstream(damaged, std::ios::binary | std::ios::trunc)
                .write(copy.data(), static_cast<std::streamsize>(copy.size()));
            KXImage image(Wide(damaged), false);
            if (image.GetRawImage()) {
                EXPECT_GT(image.GetWidth(), 0u);
                EXPECT_GE(image.GetFrameCount(nullptr), 1u);
            }
        }
        // Cutting the file at the same offset covers truncation there; only the width query after
        // the load is required to return.
        std::ofstream(damaged, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(at));
        KXImage truncated(Wide(damaged), false);
        (void)truncated.GetWidth();
    }
}

namespace {

bool HaveConvert()
{
    return HaveTool("convert");
}

// The 8-bit RGBA pixels of a file as ImageMagick reads them.
std::vector<unsigned char> ReadWithConvert(const std::string& path)
{
    // Raw 8-bit RGBA written to stdout, four bytes a pixel in row order.
    const std::string bytes =
        CommandOutput("convert '" + path + "' -depth 8 rgba:- 2>/dev/null").value_or(std::string());
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

bool RunConvert(const std::string& arguments)
{
    // Arguments pass through a shell, which is why callers wrap file names in single quotes.
    return std::system(("convert " + arguments + " 2>/dev/null").c_str()) == 0;
}

// Straight colours of some translucent and opaque pixels, one a column.
const char* const kTranslucentColours[] = {"rgba(200,100,50,0.5)", "rgba(10,250,128,0.25)", "rgba(255,255,255,0.75)",
                                           "rgba(30,60,90,1)", "rgba(0,0,0,0)"};

std::string ColoursRow()
{
    std::string arguments = "-size 1x1";
    for (const char* colour : kTranslucentColours)
        arguments += std::string(" xc:'") + colour + "'";
    return arguments + " +append -depth 8";
}

// Our premultiplied pixels against straight RGBA that another decoder read:
// the colours agree within what premultiplying at 8 bits can keep.
void ExpectSamePixels(cairo_surface_t* surface, const std::vector<unsigned char>& straight, const std::string& what)
{
    const int width = cairo_image_surface_get_width(surface);
    // The straight data must be exactly one row of width pixels.
    ASSERT_EQ(straight.size(), static_cast<size_t>(width) * 4) << what;
    for (int x = 0; x < width; ++x) {
        const uint32_t p = PixelAt(surface, x, 0);
        const int a = static_cast<int>(p >> 24);
        const unsigned char* s = &straight[static_cast<size_t>(x) * 4];
        // Alpha may differ by one step of rounding.
        EXPECT_NEAR(a, s[3], 1) << what << " alpha of pixel " << x;
        // A fully transparent pixel keeps no colour, so its colour isn't compared.
        if (a == 0)
            continue;
        const int ours[3] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                             static_cast<int>(p & 0xFF)};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR((ours[c] * 255 + a / 2) / a, s[c], 255 / a + 1)
                << what << " channel " << c << " of pixel " << x;
    }
}

} // namespace

TEST_F(KXImageTest, TranslucentTiffPixelsReadAsImageMagickReadsThem)
{
    if (!HaveConvert())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    // TIFF alpha can be stored unassociated or associated with the colour; both must read as
    // convert reads them.
    for (const char* alpha : {"unassociated", "associated"}) {
        const std::string made = Path(std::string(alpha) + ".tif");
        ASSERT_TRUE(RunConvert(ColoursRow() + " -define tiff:alpha=" + alpha + " '" + made + "'"));
        const std::vector<unsigned char> expected = ReadWithConvert(made);
        std::unique_ptr<KXImage> image = Load(made);
        ASSERT_NE(image, nullptr) << alpha;
        ExpectSamePixels(image->GetRawImage(), expected, std::string(alpha) + " as made");

        // Saving and loading again, twice, changes nothing another decoder sees.
        std::string path = made;
        for (int round = 1; round <= 2; ++round) {
            const std::string saved = Path(std::string(alpha) + "-round" + std::to_string(round) + ".tif");
            std::unique_ptr<KXImage> current = Load(path);
            ASSERT_NE(current, nullptr);
            ASSERT_EQ(current->Save(Wide(saved), &CLSID_ImageTIF), S_OK);
            // convert reads the saved file and is compared with the first image's pixels, so each
            // save must write what was loaded.
            ExpectSamePixels(image->GetRawImage(), ReadWithConvert(saved), std::string(alpha) + " saved");
            std::unique_ptr<KXImage> back = Load(saved);
            ASSERT_NE(back, nullptr);
            // Reloading must match the first reading, so nothing drifts over the two rounds.
            ExpectSamePixels(back->GetRawImage(), expected, std::string(alpha) + " reloaded");
            path = saved;
        }
    }
}

TEST_F(KXImageTest, GifOfFewColoursKeepsThemExactly)
{
    if (!HaveConvert())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string made = Path("few.png");
    // Six pixels: five opaque colours, then a transparent one.
    ASSERT_TRUE(RunConvert("-size 1x1 xc:'#FFFFFF' xc:'#F0F0F0' xc:'#123456' xc:'#FE0102' xc:'#070707' "
                           "xc:'rgba(0,0,0,0)' +append -depth 8 '" +
                           made + "'"));
    std::unique_ptr<KXImage> image = Load(made);
    ASSERT_NE(image, nullptr);
    const std::string saved = Path("few.gif");
    ASSERT_EQ(image->Save(Wide(saved), &CLSID_ImageGIF), S_OK);
    const std::vector<unsigned char> pixels = ReadWithConvert(saved);
    const std::vector<unsigned char> expected = {0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xF0, 0xF0, 0xFF, 0x12, 0x34,
                                                 0x56, 0xFF, 0xFE, 0x01, 0x02, 0xFF, 0x07, 0x07, 0x07, 0xFF};
    ASSERT_EQ(pixels.size(), 24u);
    // A palette easily holds five colours, so the first 20 bytes must match exactly.
    EXPECT_EQ(std::vector<unsigned char>(pixels.begin(), pixels.begin() + 20), expected);
    // The transparent pixel's colour is unspecified, so only its alpha byte is checked.
    EXPECT_EQ(pixels[23], 0u);
}

TEST_F(KXImageTest, GifOfManyColoursIsStillWritten)
{
    if (!HaveConvert())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string made = Path("many.png");
    // A 64 x 64 gradient has far more than 256 colours, so the encoder must choose a palette.
    ASSERT_TRUE(RunConvert("-size 64x64 gradient:red-blue -depth 8 '" + made + "'"));
    std::unique_ptr<KXImage> image = Load(made);
    ASSERT_NE(image, nullptr);
    const std::string saved = Path("many.gif");
    ASSERT_EQ(image->Save(Wide(saved), &CLSID_ImageGIF), S_OK);
    const std::vector<unsigned char> pixels = ReadWithConvert(saved);
    ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
    // Top row red, bottom row blue, near enough for 256 chosen colours.
    EXPECT_GT(pixels[0], 240);
    EXPECT_LT(pixels[2], 16);
    // 63 * 64 * 4 is the first byte of the bottom row, where red must be low and blue high.
    EXPECT_LT(pixels[63 * 64 * 4], 16);
    EXPECT_GT(pixels[63 * 64 * 4 + 2], 240);
}

namespace {

int AppendBytes(GifFileType* gif, const GifByteType* data, int length)
{
    // giflib's write callback: UserData holds the vector given to EGifOpen, and returning length
    // reports every byte as taken.
    auto* out = static_cast<std::vector<unsigned char>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// A GIF87a of `frames` copies of one side x side frame of a single colour:
// each frame decodes to side * side bytes but compresses to very little.
std::vector<unsigned char> UniformAnimation(int side, int frames)
{
    std::vector<unsigned char> one;
    GifColorType colours[2] = {{255, 255, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    int error = 0;
    GifFileType* gif = EGifOpen(&one, AppendBytes, &error);
    // Colour resolution 1 suits the two-colour table, and the image covers the whole screen.
    bool ok = gif && EGifPutScreenDesc(gif, side, side, 1, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, side, side, false, nullptr) == GIF_OK;
    // Every row is index 0, which is white.
    std::vector<GifPixelType> row(static_cast<size_t>(side), 0);
    for (int y = 0; ok && y < side; ++y)
        ok = EGifPutLine(gif, row.data(), side) == GIF_OK;
    if (gif)
        ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    if (!ok)
        return {};
    // Header, screen and two-colour table take 19 bytes; the image runs to
    // the trailer.
    constexpr size_t kImageStart = 6 + 7 + 6;
    std::vector<unsigned char> out(one.begin(), one.begin() + kImageStart);
    for (int i = 0; i < frames; ++i)
        out.insert(out.end(), one.begin() + kImageStart, one.end() - 1);
    out.push_back(0x3B);
    return out;
}

// The peak memory, in KiB, that decoding the file as an animation costs, and
// whether it was accepted; measured in a child process so that the peak is
// its own.
bool PeakOfAnimationDecode(const std::string& path, long* peakKiB, bool* accepted)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        // The child keeps only the write end and reports through it.
        close(pipeFds[0]);
        auto highWater = [] {
            std::ifstream status("/proc/self/status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind("VmHWM:", 0) == 0)
                    return std::atol(line.c_str() + 6);
            return -1L;
        };
        // Resets the high-water mark to what is resident now.
        std::ofstream("/proc/self/clear_refs") << "5";
        // VmHWM is the peak resident size in kB, so the difference is the decode's own peak.
        const long before = highWater();
        KXImageCodecs::AnimatedFrames frames;
        const bool ok = KXImageCodecs::DecodeAnimatedGif(path, frames);
        // Two longs go back to the parent: the peak growth and whether decoding succeeded; the
        // frames are freed only after measuring.
        const long result[2] = {highWater() - before, ok ? 1L : 0L};
        for (cairo_surface_t* frame : frames.frames)
            cairo_surface_destroy(frame);
        const ssize_t written = write(pipeFds[1], result, sizeof result);
        // _exit leaves the forked copy without running the parent's exit handlers; the exit code
        // says whether both values were written.
        _exit(written == static_cast<ssize_t>(sizeof result) ? 0 : 1);
    }
    close(pipeFds[1]);
    long result[2] = {-1, 0};
    // A failed fork leaves the result at {-1, 0} and counts as unread.
    const bool read = child > 0 && ::read(pipeFds[0], result, sizeof result) == static_cast<ssize_t>(sizeof result);
    close(pipeFds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    *peakKiB = result[0];
    *accepted = result[1] != 0;
    // Success needs a full read and a clean exit of the child.
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Animations of large frames of one colour, small files: five 8192 x 8192
// frames would take 1.25 GiB as pictures and are turned down from the
// headers before a pixel is decoded; three 2048 x 2048 frames are decoded
// one line at a time, costing their pictures (3 x 16 MiB) and the canvas
// with one copy of it (32 MiB), not their decoded indices besides.
TEST_F(KXImageTest, AnimationMemoryStaysWithinTheFrameCap)
{
    struct Case
    {
        int side;
        int frames;
        bool accepted;
        long peakLimitKiB;
    };
    // 8192 x 8192 at 4 bytes is 256 MiB a frame, so five frames claim 1.25 GiB and must be refused
    // under 32 MiB of growth. 2048 x 2048 is 16 MiB a frame, and its limit is 3 x 16 + 32 MiB plus
    // another 8 MiB.
    const Case cases[] = {{8192, 5, false, 32 * 1024}, {2048, 3, true, (3 * 16 + 32 + 8) * 1024}};
    for (const Case& c : cases) {
        const std::vector<unsigned char> bytes = UniformAnimation(c.side, c.frames);
        ASSERT_FALSE(bytes.empty());
        // Uniform frames compress so well that even the 8192-pixel file stays under 2 MiB.
        EXPECT_LT(bytes.size(), 2u * 1024 * 1024);
        const std::string path = Path("uniform" + std::to_string(c.side) + ".gif");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        long peakKiB = 0;
        // Starts as the opposite of the expectation, so a result that never arrives can't pass.
        bool accepted = !c.accepted;
        ASSERT_TRUE(PeakOfAnimationDecode(path, &peakKiB, &accepted));
        EXPECT_EQ(accepted, c.accepted) << c.side;
        EXPECT_LT(peakKiB, c.peakLimitKiB) << c.side << ": KiB at peak";
    }

    // Reuses the file the second case wrote, decoding it in process to check its content.
    const std::string path = Path("uniform2048.gif");
    KXImageCodecs::AnimatedFrames frames;
    ASSERT_TRUE(KXImageCodecs::DecodeAnimatedGif(path, frames));
    ASSERT_EQ(frames.frames.size(), 3u);
    // The last frame's bottom-right pixel is palette index 0, opaque white.
    EXPECT_EQ(PixelAt(frames.frames[2], 2047, 2047), 0xFFFFFFFFu);
    for (cairo_surface_t* frame : frames.frames)
        cairo_surface_destroy(frame);
}

// Reading only the delays of an animation answers as decoding it would,
// for whole, single-frame, cut short and oversized files alike.
TEST_F(KXImageTest, DelaysAreReadAsTheAnimationDecodes)
{
    std::vector<unsigned char> cut = UniformAnimation(64, 3);
    // Drops the last quarter of the bytes, cutting into the frames.
    cut.resize(cut.size() - cut.size() / 4);
    const std::string timed = AnimatedGif(10, 5, 20);
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // three.png carries GIF bytes under another extension, and empty.gif has no bytes at all.
    const Case cases[] = {{"three.gif", UniformAnimation(64, 3)}, {"one.gif", UniformAnimation(64, 1)},
                          {"cut.gif", cut},                       {"over.gif", UniformAnimation(8192, 5)},
                          {"three.png", UniformAnimation(64, 3)}, {"empty.gif", {}},
                          {"timed.gif", std::vector<unsigned char>(timed.begin(), timed.end())}};
    for (const Case& c : cases) {
        const std::string path = Path(c.name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        KXImageCodecs::AnimatedFrames frames;
        const bool decoded = KXImageCodecs::DecodeAnimatedGif(path, frames);
        for (cairo_surface_t* frame : frames.frames)
            cairo_surface_destroy(frame);
        // Seeded with a stale value, so ReadAnimatedGifDelays must set the vector itself, on
        // failure too, to equal what decoding left in frames.delays.
        std::vector<uint32_t> delays{7};
        EXPECT_EQ(KXImageCodecs::ReadAnimatedGifDelays(path, delays), decoded) << c.name;
        EXPECT_EQ(delays, frames.delays) << c.name;
    }
}

namespace {

std::vector<unsigned char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutLittle(std::vector<unsigned char>& bytes, size_t at, uint32_t value, int count)
{
    // Writes the low count bytes of value, least significant first; at() throws if they run past
    // the vector.
    for (int i = 0; i < count; ++i)
        bytes.at(at + i) = static_cast<unsigned char>(value >> (8 * i));
}

// An uncompressed grey TIFF (little-endian) whose first directory claims
// width x height; its strip holds `rows` real rows of pixels. The width
// entry is a SHORT or a LONG as `longWidth` says: both are allowed.
std::vector<unsigned char> GreyTiff(uint32_t width, uint32_t height, uint32_t rows, bool longWidth)
{
    constexpr uint16_t kShort = 3, kLong = 4;
    struct Entry
    {
        uint16_t tag, type;
        uint32_t value;
    };
    const uint32_t entries = 9;
    // Pixels start after the 8-byte header, the 2-byte entry count, nine 12-byte entries and the
    // 4-byte next-directory offset: 8 + 2 + 108 + 4 = 122.
    const uint32_t pixelsAt = 8 + 2 + entries * 12 + 4;
    const Entry directory[entries] = {
        {256, longWidth ? kLong : kShort, width},
        {257, kLong, height},
        {258, kShort, 8},
        {259, kShort, 1},
        {262, kShort, 1},
        {273, kLong, pixelsAt},
        {277, kShort, 1},
        {278, kLong, height},
        {279, kLong, width * rows},
    };
    // Little-endian marker, the number 42, the first directory at offset 8, then the entry count.
    std::vector<unsigned char> out = {'I', 'I', 42, 0, 8, 0, 0, 0, entries, 0};
    for (const Entry& e : directory) {
        std::vector<unsigned char> field(12, 0);
        PutLittle(field, 0, e.tag, 2);
        PutLittle(field, 2, e.type, 2);
        // Each entry holds a count of one value, stored in place: 2 bytes for SHORT, 4 for LONG.
        PutLittle(field, 4, 1, 4);
        PutLittle(field, 8, e.value, e.type == kShort ? 2 : 4);
        out.insert(out.end(), field.begin(), field.end());
    }
    out.insert(out.end(), 4, 0); // no next directory
    // The mid-grey bytes match the strip byte count entry, width * rows, while the height entry
    // may claim more rows.
    out.insert(out.end(), static_cast<size_t>(width) * rows, 0x80);
    return out;
}

} // namespace

// Icons, TIFF and BMP files are refused from their headers when an icon's
// entry lies outside the file, a BMP's colour table runs past its end or a
// picture claims more than the budget: the loaders would reserve that memory
// before reading a pixel (a 187-byte icon made them reallocate gigabytes).
TEST_F(KXImageTest, IconTiffAndBmpHeadersClaimingTooMuchAreRefused)
{
    const std::vector<unsigned char> icon = FileBytes(SaveWithPixbuf("made.ico", "ico", true));
    // One directory entry, its bitmap header right after it.
    ASSERT_GE(icon.size(), 22u + 40u);
    // icon[4] is the entry count and icon[18] the first entry's data offset; pinning both makes
    // the patches below hit the intended fields.
    ASSERT_EQ(icon[4], 1);
    ASSERT_EQ(icon[6 + 12], 22);

    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        bool loads;
    };
    std::vector<Case> cases;
    cases.push_back({"icon.ico", icon, true});
    cases.push_back({"tiff-short.tif", GreyTiff(6, 4, 4, false), true});
    cases.push_back({"tiff-long.tif", GreyTiff(6, 4, 4, true), true});
    auto patchedIcon = [&icon](size_t at, uint32_t value, int count) {
        std::vector<unsigned char> bytes = icon;
        PutLittle(bytes, at, value, count);
        return bytes;
    };
    // Patched offsets: 6 + 12 is the entry's data offset, 4 the entry count, 6 + 8 the entry's
    // byte size, and 22 + 4 and 22 + 8 the bitmap header's width and height.
    cases.push_back({"entry-far-outside.ico", patchedIcon(6 + 12, 0x6a6a6a6a, 4), false});
    // With a file of N bytes, a 40-byte header starting at N - 39 would end one byte past the
    // file.
    const uint32_t headerPastEnd = static_cast<uint32_t>(icon.size()) - 39;
    cases.push_back({"entry-header-past-end.ico", patchedIcon(6 + 12, headerPastEnd, 4), false});
    cases.push_back({"more-entries-than-file.ico", patchedIcon(4, 40, 2), false});
    cases.push_back(
        {"entry-longer-than-file.ico", patchedIcon(6 + 8, static_cast<uint32_t>(icon.size()) - 21, 4), false});
    cases.push_back({"wide-bitmap.ico", patchedIcon(22 + 4, 100000, 4), false});
    // An icon's bitmap header stores twice the image height, so 80000 claims 40000 rows; the next
    // case claims the same as a negative height.
    cases.push_back({"tall-bitmap.ico", patchedIcon(22 + 8, 2 * 40000, 4), false});
    cases.push_back({"upside-down-tall-bitmap.ico", patchedIcon(22 + 8, static_cast<uint32_t>(-2 * 40000), 4), false});
    // 40000 x 1 fits a SHORT width; 30000 x 30000 at 4 bytes a pixel claims 3.6 billion bytes.
    cases.push_back({"wide-short.tif", GreyTiff(40000, 1, 1, false), false});
    cases.push_back({"huge-long.tif", GreyTiff(30000, 30000, 1, true), false});
    const std::vector<unsigned char> bitmap = FileBytes(SaveWithPixbuf("made.bmp", "bmp", false));
    ASSERT_GE(bitmap.size(), 54u);
    cases.push_back({"bitmap.bmp", bitmap, true});
    std::vector<unsigned char> hugeColourTable = bitmap;
    // Offset 46 is the colour-count field of the info header (a 14-byte file header plus 32); a
    // huge count makes the table run past the file.
    PutLittle(hugeColourTable, 46, 0xFF004040, 4);
    cases.push_back({"colour-table-past-end.bmp", hugeColourTable, false});
    std::vector<unsigned char> farDirectory = GreyTiff(6, 4, 4, false);
    // Moves the first-directory offset far outside the file.
    PutLittle(farDirectory, 4, 0x6a6a6a6a, 4);
    cases.push_back({"directory-outside.tif", farDirectory, false});

    for (const Case& c : cases) {
        const std::string path = Path(c.name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        ExpectDecodedWithinClaim(path, c.loads, c.name);
    }
}

// Portable bitmaps and X bitmaps load, and their text headers are read for
// the size they claim before a loader reserves it; a header that does not
// tell its size is refused.
TEST_F(KXImageTest, PortableAndXBitmapsLoadWithinTheirClaims)
{
    const std::string grey(24, '\x7f');
    // Loading headers claim 6 x 4. huge.ppm claims 100000 x 100000, 40 GB at 4 bytes a pixel;
    // endless-number claims a width beyond 32 bits; the no-size and no-height cases leave out a
    // dimension.
    const struct
    {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"colour.ppm", "P6\n6 4\n255\n" + std::string(72, '\x40'), true},
        {"commented.pgm", "P5\n# made by hand\n6 # width\n4\n255\n" + grey, true},
        {"plain.pbm", "P1\n6 4\n101010\n010101\n101010\n010101\n", true},
        {"mark.xbm", "#define mark_width 6\n#define mark_height 4\nstatic unsigned char mark_bits[] = {\n"
                     "0x01, 0x02, 0x04, 0x08 };\n",
         true},
        {"huge.ppm", "P6\n100000 100000\n255\n" + std::string(72, '\x40'), false},
        {"endless-number.ppm", "P6\n6000000000000 4\n255\n", false},
        {"no-size.ppm", "P6\n# nothing more\n", false},
        {"huge.xbm", "#define m_width 60000\n#define m_height 60000\nstatic char m_bits[] = { 0 };\n", false},
        {"no-height.xbm", "#define m_width 6\nstatic char m_bits[] = { 0 };\n", false},
    };
    for (const auto& c : cases) {
        const std::string path = Path(c.name);
        std::ofstream(path, std::ios::binary) << c.bytes;
        ExpectDecodedWithinClaim(path, c.loads, c.name);
    }
}

// The budget that tests and fuzzers may lower holds for icons and TIFF
// files too: a 6 x 4 picture takes 96 bytes.
TEST_F(KXImageTest, IconAndTiffFollowTheSettableBudget)
{
    const std::string icon = SaveWithPixbuf("budget.ico", "ico", true);
    const std::string tiff = Path("budget.tif");
    const std::vector<unsigned char> bytes = GreyTiff(6, 4, 4, false);
    std::ofstream(tiff, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The budget is a global, so it is saved here and restored after the loop.
    const uint64_t saved = KXImageCodecs::nMaxPictureBytes_G;
    for (const std::string& path : {icon, tiff}) {
        // 6 x 4 x 4 bytes is 96: one byte less must refuse, and exactly 96 must load.
        for (uint64_t budget : {uint64_t{95}, uint64_t{96}}) {
            KXImageCodecs::nMaxPictureBytes_G = budget;
            cairo_surface_t* surface = KXImageCodecs::DecodeStill(path);
            EXPECT_EQ(surface != nullptr, budget == 96) << path << " with " << budget;
            if (surface)
                cairo_surface_destroy(surface);
        }
    }
    KXImageCodecs::nMaxPictureBytes_G = saved;
}

namespace {

void PutLittle16(std::vector<unsigned char>& bytes, int value)
{
    // Little-endian 16-bit, the way GIF stores sizes.
    bytes.push_back(static_cast<unsigned char>(value & 0xFF));
    bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

// A GIF89a of an 8 x 6 screen and a two-colour table, then `between`, then
// one frame at the origin that claims width x height pixels but carries only
// a few bytes of compressed data.
std::vector<unsigned char> GifClaimingFrame(int width, int height, const std::vector<unsigned char>& between)
{
    std::vector<unsigned char> bytes = {'G', 'I', 'F', '8', '9', 'a'};
    PutLittle16(bytes, 8);
    PutLittle16(bytes, 6);
    bytes.insert(bytes.end(), {0x80, 0, 0, 0, 0, 0, 255, 0, 0});
    bytes.insert(bytes.end(), between.begin(), between.end());
    // 0x2C starts the image descriptor: origin, then the claimed width and height.
    bytes.push_back(0x2C);
    PutLittle16(bytes, 0);
    PutLittle16(bytes, 0);
    PutLittle16(bytes, width);
    PutLittle16(bytes, height);
    bytes.insert(bytes.end(), {0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});
    return bytes;
}

} // namespace

// A small GIF whose frame claims far more pixels than its screen is refused
// without decoding (or allocating) them, also when a stray byte stands
// before the frame, which one picture library skips and another refuses.
TEST_F(KXImageTest, StillGifFramesClaimingTooMuchAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // Each frame claims far more than the 8 x 6 screen; 65535 is the largest width a 16-bit field
    // holds.
    const Case cases[] = {
        {"huge-frame.gif", GifClaimingFrame(30000, 30000, {})},
        {"wide-frame.gif", GifClaimingFrame(65535, 2, {})},
        {"stray-byte-then-huge-frame.gif", GifClaimingFrame(18179, 17993, {0x00})},
    };
    for (const Case& c : cases) {
        const std::string path = Path(c.name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        // Both the codec and KXImage refuse, and the codec leaves a reason.
        EXPECT_EQ(KXImageCodecs::DecodeStill(path), nullptr) << c.name;
        EXPECT_FALSE(KXImageCodecs::LastErrorText().empty()) << c.name;
        EXPECT_EQ(Load(path), nullptr) << c.name;
    }
}

// An 8 x 6 still GIF takes 192 bytes as a picture.
TEST_F(KXImageTest, StillGifFollowsTheSettableBudget)
{
    const std::string path = Path("budget.gif");
    ASSERT_TRUE(WriteGif(path, {{0, 2, 1, 0}}));
    const uint64_t saved = KXImageCodecs::nMaxPictureBytes_G;
    // 8 x 6 x 4 bytes is 192: one byte less must refuse.
    for (uint64_t budget : {uint64_t{191}, uint64_t{192}}) {
        KXImageCodecs::nMaxPictureBytes_G = budget;
        cairo_surface_t* surface = KXImageCodecs::DecodeStill(path);
        EXPECT_EQ(surface != nullptr, budget == 192) << budget;
        if (surface)
            cairo_surface_destroy(surface);
    }
    KXImageCodecs::nMaxPictureBytes_G = saved;
}

// A still GIF that ImageMagick wrote, with a transparent pixel, reads as
// ImageMagick reads it.
TEST_F(KXImageTest, StillGifPixelsReadAsImageMagickReadsThem)
{
    if (!HaveConvert())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string path = Path("row.gif");
    ASSERT_TRUE(
        RunConvert("-size 1x1 xc:red xc:lime xc:blue xc:white xc:none xc:'rgb(10,20,30)' +append '" + path + "'"));
    const std::vector<unsigned char> straight = ReadWithConvert(path);
    cairo_surface_t* surface = KXImageCodecs::DecodeStill(path);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(cairo_image_surface_get_height(surface), 1);
    ExpectSamePixels(surface, straight, "row.gif");
    // The fifth pixel (x = 4) is the transparent one and must be zero in every channel.
    EXPECT_EQ(PixelAt(surface, 4, 0), 0u);
    cairo_surface_destroy(surface);
}
