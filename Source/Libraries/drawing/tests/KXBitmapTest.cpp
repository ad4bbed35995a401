/*
 * Checks KXBitmap, a picture held in a Cairo ARGB32 image surface whose memory GetRawMem exposes
 * at four bytes a pixel. The tests write that memory directly and mark the surface dirty so Cairo
 * sees the change. They flush before reading, so Cairo's drawing is in memory. Cairo keeps pixels
 * premultiplied; LockBits with KXPixelFormat32bppARGB hands out straight colours and UnlockBits
 * premultiplies them back, both for the whole-image lock and for a caller's own buffer. Other
 * cases cover the mirror flip, copies, GetPixel, the fixed answers of operations without a picture
 * or not provided, and FromFile on files ImageMagick wrote.
 */
#include "TestSupport/ScratchFolder.h"
#include "drawing/KXImage.h"
#include "foundation/FilePathText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Paints an opaque rectangle into the bitmap with Cairo itself, as another
// user of the surface would, and flushes it.
void PaintWithCairo(KXBitmap& bitmap, double red, double green, double blue, RectF rect)
{
    // Cairo draws into the surface the bitmap keeps; the flush after the context is destroyed
    // makes the pixels visible through GetRawMem.
    cairo_t* cr = cairo_create(bitmap.GetRawImage());
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_rectangle(cr, rect.X, rect.Y, rect.Width, rect.Height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(bitmap.GetRawImage());
}

} // namespace

TEST(KXBitmap, NewBitmapIsZeroedMemory)
{
    KXBitmap bitmap(10, 20);
    EXPECT_EQ(bitmap.GetWidth(), 10u);
    EXPECT_EQ(bitmap.GetHeight(), 20u);
    const unsigned char* bytes = static_cast<const unsigned char*>(bitmap.GetRawMem());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(cairo_image_surface_get_data(bitmap.GetRawImage()), bytes);
    // 10 pixels at 4 bytes make a 40-byte stride, and 20 rows of it make the 800 bytes checked
    // below.
    EXPECT_EQ(cairo_image_surface_get_stride(bitmap.GetRawImage()), 40);
    for (int i = 0; i < 800; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
}

TEST(KXBitmap, DrawingIntoTheContextChangesThePixels)
{
    KXBitmap bitmap(4, 4);
    PaintWithCairo(bitmap, 1, 0, 0, RectF(0, 0, 2, 1));
    const uint32_t* pixels = static_cast<const uint32_t*>(bitmap.GetRawMem());
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[1], 0xFFFF0000u);
    // The width is 4, so pixel 2 is the first one right of the rectangle and pixel 4 starts the
    // second row.
    EXPECT_EQ(pixels[2], 0u);
    EXPECT_EQ(pixels[4], 0u);
}

TEST(KXBitmap, MirrorsInPlaceHorizontallyOnly)
{
    // Three columns in two rows, each pixel its own value.
    KXBitmap bitmap(3, 2);
    uint32_t* pixels = static_cast<uint32_t*>(bitmap.GetRawMem());
    ASSERT_NE(pixels, nullptr);
    // The stride is counted in pixels here because pixels is a uint32_t pointer.
    const int stride = cairo_image_surface_get_stride(bitmap.GetRawImage()) / 4;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            pixels[y * stride + x] = 0xFF000000u | uint32_t(y * 16 + x + 1);
    cairo_surface_mark_dirty(bitmap.GetRawImage());
    // Type 4 mirrors left to right in the same memory: the pixel at x takes the value that was at
    // 2 - x, and rows stay where they were.
    EXPECT_EQ(bitmap.RotateFlip(4), S_OK);
    EXPECT_EQ(bitmap.GetRawMem(), static_cast<void*>(pixels));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixels[y * stride + x], 0xFF000000u | uint32_t(y * 16 + (2 - x) + 1)) << x << "," << y;
    EXPECT_EQ(bitmap.RotateFlip(4), S_OK); // and back
    EXPECT_EQ(pixels[0], 0xFF000001u);
    // Rotations are not made.
    for (int type : {1, 2, 3, 5, 6, 7, 8, -1})
        EXPECT_EQ(bitmap.RotateFlip(type), E_FAIL) << type;
    EXPECT_EQ(pixels[0], 0xFF000001u);

    // A copy of a picture turns the same way.
    KXBitmap copy(static_cast<const KXImage*>(&bitmap));
    EXPECT_EQ(copy.RotateFlip(4), S_OK);
    cairo_surface_t* turned = copy.GetRawImage();
    cairo_surface_flush(turned);
    const uint32_t* first = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(turned));
    // The copy's first pixel now holds what was column 2 of row 0, value 3.
    EXPECT_EQ(first[0], 0xFF000003u);
    // A width of -1 gives a bitmap with no picture, so there is nothing to flip.
    EXPECT_EQ(KXBitmap(-1, 1).RotateFlip(4), E_FAIL); // no picture
}

TEST(KXBitmap, LockOnlyTheWholeImage)
{
    KXBitmap bitmap(10, 20);
    static_cast<uint32_t*>(bitmap.GetRawMem())[0] = 0xFF123456u;
    cairo_surface_mark_dirty(bitmap.GetRawImage());
    KXBitmapData data;
    const KXRect part{0, 0, 5, 20};
    // A rectangle smaller than the image is refused. Only the size is compared, not the position:
    // 7,-3 with the full 10 by 20 is accepted below.
    EXPECT_EQ(bitmap.LockBits(&part, 0, 0, &data), E_NOTIMPL);
    const KXRect whole{7, -3, 10, 20};
    EXPECT_EQ(bitmap.LockBits(nullptr, 0, 0, &data), E_INVALIDARG);
    EXPECT_EQ(bitmap.LockBits(&whole, 0, 0, nullptr), E_INVALIDARG);
    ASSERT_EQ(bitmap.LockBits(&whole, 0, 0, &data), S_OK);
    EXPECT_EQ(data.Width, 10u);
    EXPECT_EQ(data.Height, 20u);
    EXPECT_EQ(data.Stride, 40);
    ASSERT_NE(data.Scan0, nullptr);
    // The lock hands out a buffer separate from the bitmap's memory, filled with its pixels.
    EXPECT_NE(data.Scan0, bitmap.GetRawMem());
    uint32_t* locked = static_cast<uint32_t*>(data.Scan0);
    EXPECT_EQ(locked[0], 0xFF123456u);
    locked[1] = 0xFF00FF00u;

    KXBitmapData wrong = data;
    wrong.Width = 9;
    // Unlocking with a width that no longer matches the lock is refused.
    EXPECT_EQ(bitmap.UnlockBits(&wrong), E_NOTIMPL);
    EXPECT_EQ(bitmap.UnlockBits(nullptr), E_INVALIDARG);
    ASSERT_EQ(bitmap.UnlockBits(&data), S_OK);
    // After unlocking, the locked buffer becomes the bitmap's memory and the surface's data, so
    // the value written to locked[1] is kept in place.
    EXPECT_EQ(bitmap.GetRawMem(), data.Scan0);
    EXPECT_EQ(cairo_image_surface_get_data(bitmap.GetRawImage()), data.Scan0);
    // Unlocking the same buffer again changes nothing.
    EXPECT_EQ(bitmap.UnlockBits(&data), S_OK);

    PaintWithCairo(bitmap, 0, 0, 1, RectF(2, 0, 1, 1));
    // Cairo now draws into that same buffer: pixel 2 turns blue while pixel 1 keeps the value
    // written under the lock.
    EXPECT_EQ(locked[1], 0xFF00FF00u);
    EXPECT_EQ(locked[2], 0xFF0000FFu);
}

TEST(KXBitmap, StraightArgbLockRoundTripsTranslucentPixels)
{
    // Premultiplied as Cairo keeps them: half-transparent red, quarter-opaque
    // grey, fully transparent, opaque.
    const uint32_t premultiplied[4] = {0x80800000u, 0x40202020u, 0x00000000u, 0xFF123456u};
    KXBitmap bitmap(2, 2);
    // The memory is written while no lock is held, then marked dirty so Cairo sees it.
    std::memcpy(bitmap.GetRawMem(), premultiplied, sizeof premultiplied);
    cairo_surface_mark_dirty(bitmap.GetRawImage());
    const KXRect whole{0, 0, 2, 2};
    KXBitmapData data;
    ASSERT_EQ(bitmap.LockBits(&whole, 0, KXPixelFormat32bppARGB, &data), S_OK);
    EXPECT_EQ(data.PixelFormat, KXPixelFormat32bppARGB);
    uint32_t* locked = static_cast<uint32_t*>(data.Scan0);
    // 0x80 * 255 / 0x80 = 255; 0x20 * 255 / 0x40 = 127.5, rounded to 128.
    EXPECT_EQ(locked[0], 0x80FF0000u);
    EXPECT_EQ(locked[1], 0x40808080u);
    EXPECT_EQ(locked[2], 0x00000000u);
    EXPECT_EQ(locked[3], 0xFF123456u);
    ASSERT_EQ(bitmap.UnlockBits(&data), S_OK);
    // Unlocking premultiplies again and gives back exactly the values first written; a second
    // unlock leaves them as they are.
    EXPECT_EQ(std::memcmp(bitmap.GetRawMem(), premultiplied, sizeof premultiplied), 0);
    EXPECT_EQ(bitmap.UnlockBits(&data), S_OK);
    EXPECT_EQ(std::memcmp(bitmap.GetRawMem(), premultiplied, sizeof premultiplied), 0);
}

TEST(KXBitmap, StraightArgbRoundTripOfEveryPremultipliedValue)
{
    // Every valid premultiplied channel value for every alpha survives the
    // trip through straight colours unchanged.
    KXBitmap bitmap(256, 256);
    uint32_t* pixels = static_cast<uint32_t*>(bitmap.GetRawMem());
    // Row a holds alpha a, and column c holds min(c, a) in all three colours, so every value is a
    // valid premultiplied one; columns past a repeat a.
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c)
            pixels[a * 256 + c] = (a << 24) | (std::min(c, a) * 0x010101u);
    std::vector<uint32_t> before(pixels, pixels + 256 * 256);
    cairo_surface_mark_dirty(bitmap.GetRawImage());
    const KXRect whole{0, 0, 256, 256};
    KXBitmapData data;
    ASSERT_EQ(bitmap.LockBits(&whole, 0, KXPixelFormat32bppARGB, &data), S_OK);
    ASSERT_EQ(bitmap.UnlockBits(&data), S_OK);
    const uint32_t* after = static_cast<const uint32_t*>(bitmap.GetRawMem());
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(after[i], before[i]) << i;
}

TEST(KXBitmap, StraightArgbWritesArePremultipliedOnUnlock)
{
    KXBitmap bitmap(2, 1);
    const KXRect whole{0, 0, 2, 1};
    KXBitmapData data;
    ASSERT_EQ(bitmap.LockBits(&whole, 0, KXPixelFormat32bppARGB, &data), S_OK);
    uint32_t* locked = static_cast<uint32_t*>(data.Scan0);
    locked[0] = 0x00FFFFFFu;
    locked[1] = 0x80FF8000u;
    ASSERT_EQ(bitmap.UnlockBits(&data), S_OK);
    const uint32_t* pixels = static_cast<const uint32_t*>(bitmap.GetRawMem());
    // An alpha of zero makes the whole pixel 0, whatever colour was written with it.
    EXPECT_EQ(pixels[0], 0u);
    // 255 * 128 / 255 = 128; 128 * 128 / 255 = 64.25, rounded to 64.
    EXPECT_EQ(pixels[1], 0x80804000u);
}

// A bitmap of width x height whose pixel (x, y) is, as Cairo keeps it,
// opaque with x in red and y in green, except where listed.
std::unique_ptr<KXBitmap> Numbered(int width, int height)
{
    // Pixels are indexed as y * width + x, which matches Cairo's ARGB32 stride of four bytes a
    // pixel; x and y each fit their byte only up to 255.
    auto bitmap = std::make_unique<KXBitmap>(width, height);
    uint32_t* pixels = static_cast<uint32_t*>(bitmap->GetRawMem());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = 0xFF000000u | (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) << 8);
    cairo_surface_mark_dirty(bitmap->GetRawImage());
    return bitmap;
}

uint32_t PixelAt(KXBitmap& bitmap, int x, int y)
{
    cairo_surface_flush(bitmap.GetRawImage());
    // Indexes by width, as Numbered does, after a flush so Cairo's drawing is in memory.
    return static_cast<const uint32_t*>(bitmap.GetRawMem())[y * static_cast<int>(bitmap.GetWidth()) + x];
}

TEST(KXBitmap, CallerBufferLockReadsAndWritesOnlyItsRectangle)
{
    auto bitmap = Numbered(30, 6);
    // Translucent pixels inside a block of sixteen and in the tail after it.
    uint32_t* pixels = static_cast<uint32_t*>(bitmap->GetRawMem());
    pixels[2 * 30 + 5] = 0x80400000u;
    pixels[2 * 30 + 25] = 0x40202020u;
    cairo_surface_mark_dirty(bitmap->GetRawImage());
    void* const ownMemory = bitmap->GetRawMem();

    // Rows 1 .. 3, columns 4 .. 26, in a buffer with two spare pixels a row.
    constexpr int kStride = 25;
    // Each buffer row is 25 pixels wide, so 23 are used and two are spare.
    std::vector<uint32_t> buffer(kStride * 3, 0xDEADBEEFu);
    // The rectangle 4,1,23,3 covers columns 4 to 26 and rows 1 to 3.
    const KXRect rect{4, 1, 23, 3};
    KXBitmapData data;
    data.Scan0 = buffer.data();
    data.Stride = kStride * 4;
    ASSERT_EQ(bitmap->LockBits(&rect, KXImageLockModeRead | KXImageLockModeWrite | KXImageLockModeUserInputBuf,
                               KXPixelFormat32bppARGB, &data),
              S_OK);
    EXPECT_EQ(data.Scan0, buffer.data());
    EXPECT_EQ(data.Width, 23u);
    EXPECT_EQ(data.Height, 3u);
    EXPECT_EQ(data.Stride, kStride * 4);
    // buffer[0] is pixel 4,1, with red 4 and green 1; buffer[22] is pixel 26,1, whose red 0x1A is
    // 26.
    EXPECT_EQ(buffer[0], 0xFF040100u);
    EXPECT_EQ(buffer[22], 0xFF1A0100u);
    // The spare pixels are the caller's.
    EXPECT_EQ(buffer[23], 0xDEADBEEFu);
    // Straight colours: 0x40 * 255 / 0x80 = 127.5 rounds to 128; 0x20 * 255 / 0x40 to 128.
    EXPECT_EQ(buffer[kStride + 1], 0x80800000u);
    EXPECT_EQ(buffer[kStride + 21], 0x40808080u);

    // buffer[0] goes back to pixel 4,1 fully transparent, and the last used pixel of the third
    // buffer row goes to pixel 26,3.
    buffer[0] = 0x00FFFFFFu;
    buffer[2 * kStride + 22] = 0x80FF8000u;
    ASSERT_EQ(bitmap->UnlockBits(&data), S_OK);
    // Written back premultiplied and in place; the buffer keeps what was written.
    EXPECT_EQ(bitmap->GetRawMem(), ownMemory);
    EXPECT_EQ(PixelAt(*bitmap, 4, 1), 0u);
    // 0x80FF8000 premultiplies to 0x80804000, as worked out in
    // StraightArgbWritesArePremultipliedOnUnlock.
    EXPECT_EQ(PixelAt(*bitmap, 26, 3), 0x80804000u);
    EXPECT_EQ(buffer[2 * kStride + 22], 0x80FF8000u);
    // Translucent pixels that were not changed come back as they were.
    EXPECT_EQ(PixelAt(*bitmap, 5, 2), 0x80400000u);
    EXPECT_EQ(PixelAt(*bitmap, 25, 2), 0x40202020u);
    // Outside the rectangle nothing changed.
    EXPECT_EQ(PixelAt(*bitmap, 3, 1), 0xFF030100u);
    EXPECT_EQ(PixelAt(*bitmap, 27, 3), 0xFF1B0300u);
    EXPECT_EQ(PixelAt(*bitmap, 4, 0), 0xFF040000u);
    EXPECT_EQ(PixelAt(*bitmap, 4, 4), 0xFF040400u);
}

TEST(KXBitmap, CallerBufferLockWithoutWriteLeavesThePicture)
{
    auto bitmap = Numbered(8, 8);
    std::vector<uint32_t> buffer(8 * 2);
    const KXRect rect{0, 3, 8, 2};
    KXBitmapData data;
    data.Scan0 = buffer.data();
    data.Stride = 8 * 4;
    ASSERT_EQ(bitmap->LockBits(&rect, KXImageLockModeRead | KXImageLockModeUserInputBuf, 0, &data), S_OK);
    // buffer[9] is column 1 of the second locked row, which is pixel 1,4.
    EXPECT_EQ(buffer[9], 0xFF010400u);
    buffer[9] = 0u;
    ASSERT_EQ(bitmap->UnlockBits(&data), S_OK);
    // Without Write, the zero put into the buffer is not copied back.
    EXPECT_EQ(PixelAt(*bitmap, 1, 4), 0xFF010400u);

    // Write without Read: the buffer is not filled, but goes back whole.
    std::fill(buffer.begin(), buffer.end(), 0xFF0000FFu);
    ASSERT_EQ(bitmap->LockBits(&rect, KXImageLockModeWrite | KXImageLockModeUserInputBuf, 0, &data), S_OK);
    EXPECT_EQ(buffer[9], 0xFF0000FFu);
    ASSERT_EQ(bitmap->UnlockBits(&data), S_OK);
    // All 16 buffer pixels are written back, so pixel 1,4 turns blue.
    EXPECT_EQ(PixelAt(*bitmap, 1, 4), 0xFF0000FFu);
    // Row 5 lies outside the rectangle of rows 3 and 4 and keeps its number.
    EXPECT_EQ(PixelAt(*bitmap, 1, 5), 0xFF010500u);
}

TEST(KXBitmap, CallerBufferLockRefusesBadRequests)
{
    auto bitmap = Numbered(10, 5);
    std::vector<uint32_t> buffer(10 * 5);
    const UINT mode = KXImageLockModeRead | KXImageLockModeWrite | KXImageLockModeUserInputBuf;
    auto lock = [&](KXRect rect, void* scan0, INT stride, KXBitmapData& data) {
        data.Scan0 = scan0;
        data.Stride = stride;
        return bitmap->LockBits(&rect, mode, KXPixelFormat32bppARGB, &data);
    };
    // Each of these rectangles starts off the 10 by 5 picture, reaches past its edge (9 + 2 > 10,
    // 4 + 2 > 5), has a size of 0 or less, or has coordinates whose sum would overflow an int.
    const KXRect bad[] = {{-1, 0, 2, 2},        {0, -1, 2, 2},        {9, 0, 2, 1},         {0, 4, 1, 2},
                          {0, 0, 0, 1},         {0, 0, 1, 0},         {0, 0, -3, 1},        {0, 0, 11, 5},
                          {INT32_MAX, 0, 1, 1}, {0, INT32_MAX, 1, 1}, {1, 1, INT32_MAX, 1}, {1, 1, 1, INT32_MAX},
                          {INT32_MIN, 0, 1, 1}};
    for (const KXRect& rect : bad) {
        KXBitmapData data;
        EXPECT_EQ(lock(rect, buffer.data(), 40, data), E_INVALIDARG)
            << rect.X << "," << rect.Y << " " << rect.Width << "x" << rect.Height;
    }
    KXBitmapData data;
    EXPECT_EQ(lock({0, 0, 10, 5}, nullptr, 40, data), E_INVALIDARG);
    // A 36-byte stride is less than 10 pixels at 4 bytes, so it cannot hold a row; a negative
    // stride is refused too.
    EXPECT_EQ(lock({0, 0, 10, 5}, buffer.data(), 36, data), E_INVALIDARG);
    EXPECT_EQ(lock({0, 0, 10, 5}, buffer.data(), -40, data), E_INVALIDARG);

    // One caller lock at a time.
    KXBitmapData first;
    ASSERT_EQ(lock({0, 0, 10, 1}, buffer.data(), 40, first), S_OK);
    KXBitmapData second;
    // A second caller lock fails while the first is held, and succeeds once the first is unlocked.
    EXPECT_EQ(lock({0, 1, 10, 1}, buffer.data() + 10, 40, second), E_FAIL);
    ASSERT_EQ(bitmap->UnlockBits(&first), S_OK);
    ASSERT_EQ(lock({0, 1, 10, 1}, buffer.data() + 10, 40, second), S_OK);
    ASSERT_EQ(bitmap->UnlockBits(&second), S_OK);
    // Pixel 9,4 lies outside both locked rows and keeps its number.
    EXPECT_EQ(PixelAt(*bitmap, 9, 4), 0xFF090400u);

    // A bitmap without a picture has nothing to lock.
    KXBitmap empty(static_cast<HBITMAP>(nullptr));
    KXBitmapData none;
    none.Scan0 = buffer.data();
    none.Stride = 40;
    const KXRect zero{0, 0, 1, 1};
    EXPECT_NE(empty.LockBits(&zero, mode, 0, &none), S_OK);
}

TEST(KXBitmap, CopiesOfPictures)
{
    KXBitmap original(3, 2);
    static_cast<uint32_t*>(original.GetRawMem())[5] = 0xFFABCDEFu;
    cairo_surface_mark_dirty(original.GetRawImage());

    KXBitmap fromImage(&original);
    ASSERT_NE(fromImage.GetRawMem(), nullptr);
    // A copy made from an image has memory of its own with the same pixels; index 5 is pixel 2,1
    // of the 3 by 2 picture.
    EXPECT_NE(fromImage.GetRawMem(), original.GetRawMem());
    EXPECT_EQ(static_cast<uint32_t*>(fromImage.GetRawMem())[5], 0xFFABCDEFu);

    KXBitmap fromSurface(original.GetRawImage());
    EXPECT_EQ(static_cast<uint32_t*>(fromSurface.GetRawMem())[5], 0xFFABCDEFu);

    std::unique_ptr<KXImage> clone(original.Clone());
    EXPECT_EQ(clone->GetWidth(), 3u);
    // Clone returns a KXImage, which is cast back here to reach its memory.
    EXPECT_EQ(static_cast<uint32_t*>(static_cast<KXBitmap*>(clone.get())->GetRawMem())[5], 0xFFABCDEFu);
}

TEST(KXBitmap, FixedAnswers)
{
    KXBitmap bitmap(2, 2);
    GUID dummy{};
    KXPropertyItem item;
    RectF bounds;
    eKXUnit unit = 0;
    struct Case
    {
        HRESULT actual, expected;
    };
    // Each case pairs a call's result with the fixed answer expected from it; where a pointer
    // argument matters, the null and non-null calls are listed side by side.
    const Case cases[] = {
        {bitmap.GetPixel(0, 0, nullptr), E_INVALIDARG},
        {bitmap.SetPixel(0, 0, 0), E_FAIL},
        {bitmap.RotateFlip(0), E_FAIL},
        {bitmap.SaveAdd(nullptr), E_FAIL},
        {bitmap.SaveAdd(nullptr, nullptr), E_INVALIDARG},
        {bitmap.SelectActiveFrame(nullptr, 0), E_INVALIDARG},
        {bitmap.SelectActiveFrame(&dummy, 0), E_FAIL},
        {bitmap.GetPropertyItem(PropertyTagFrameDelay, 4, nullptr), E_INVALIDARG},
        {bitmap.GetPropertyItem(PropertyTagFrameDelay, 4, &item), E_FAIL},
        {bitmap.GetBounds(&bounds, &unit), E_FAIL},
        {bitmap.GetBounds(nullptr, &unit), E_INVALIDARG},
        {bitmap.GetRawFormat(&dummy), E_FAIL},
        {bitmap.SetPalette(nullptr), E_INVALIDARG},
        {bitmap.Save(static_cast<IStream*>(nullptr), &CLSID_ImagePNG), E_INVALIDARG},
        {bitmap.Save(static_cast<IStream*>(nullptr), &CLSID_ImagePNG, nullptr), E_NOTIMPL},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << i;
    EXPECT_EQ(bitmap.GetFrameCount(&dummy), 0u);
    EXPECT_EQ(bitmap.GetFrameCount(nullptr), 0x80070057u);
    EXPECT_EQ(bitmap.GetFrameDimensionsCount(), 0u);
    EXPECT_EQ(bitmap.GetPropertyItemSize(PropertyTagFrameDelay), 0u);
}

TEST(KXBitmap, EncoderIdentifiers)
{
    // Each identifier is 16 bytes long: the first 13 are zero and the last three are the letters
    // listed for it.
    const BYTE* ids[] = {reinterpret_cast<const BYTE*>(&CLSID_ImageBMP), reinterpret_cast<const BYTE*>(&CLSID_ImageGIF),
                         reinterpret_cast<const BYTE*>(&CLSID_ImageJPG), reinterpret_cast<const BYTE*>(&CLSID_ImagePNG),
                         reinterpret_cast<const BYTE*>(&CLSID_ImageTIF)};
    const char* letters[] = {"BMP", "GIF", "JPG", "PHG", "TIF"};
    for (int k = 0; k < 5; ++k) {
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(ids[k][i], 0);
        EXPECT_EQ(ids[k][13], letters[k][0]);
        EXPECT_EQ(ids[k][14], letters[k][1]);
        EXPECT_EQ(ids[k][15], letters[k][2]);
    }
}

TEST(KXBitmap, HandleAndStreamFormsHoldNoPicture)
{
    int marker = 0;
    void* handle = &marker;
    KXBitmap fromHandle(static_cast<HBITMAP>(handle));
    KXBitmap fromContext(10, 10, static_cast<KXGraphicsContext*>(nullptr));
    KXBitmap fromStream(static_cast<IStream*>(nullptr));
    KXBitmap fromResource(static_cast<HINSTANCE>(handle), u"picture");
    for (KXBitmap* bitmap : {&fromHandle, &fromContext, &fromStream, &fromResource}) {
        // None of these forms builds a surface or any memory.
        EXPECT_EQ(bitmap->GetRawImage(), nullptr);
        EXPECT_EQ(bitmap->GetRawMem(), nullptr);
    }
    EXPECT_EQ(KXBitmap::FromHBITMAP(handle, nullptr), nullptr);
    EXPECT_EQ(KXBitmap::FromHICON(handle), nullptr);
    EXPECT_EQ(KXBitmap::FromStream(nullptr, FALSE), nullptr);
    EXPECT_EQ(KXBitmap::FromResource(handle, u"picture"), nullptr);

    KXBitmap bitmap(4, 4);
    HBITMAP out = nullptr;
    HICON icon = nullptr;
    EXPECT_EQ(bitmap.GetHBITMAP(0, nullptr), E_INVALIDARG);
    // The failing calls leave their output handles null.
    EXPECT_EQ(bitmap.GetHBITMAP(0, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(bitmap.GetHICON(nullptr), E_INVALIDARG);
    EXPECT_EQ(bitmap.GetHICON(&icon), E_FAIL);
    EXPECT_EQ(icon, nullptr);
}

TEST(KXBitmap, GetPixelReadsStraightColoursInsideThePicture)
{
    KXBitmap bitmap(3, 2);
    auto* pixels = static_cast<uint32_t*>(bitmap.GetRawMem());
    // Premultiplied, as the surface keeps them: opaque, transparent, half.
    pixels[0] = 0xFF102030u;
    pixels[1] = 0x00000000u;
    // This half-transparent premultiplied pixel reads straight as 0x80804020: 0x40 * 255 / 0x80 =
    // 127.5 rounds to 0x80, 0x20 gives 0x40 and 0x10 gives 0x20.
    pixels[2] = 0x80402010u;
    // Index 5 of a picture 3 wide is pixel 2,1.
    pixels[5] = 0xFFFFFFFFu;
    cairo_surface_mark_dirty(bitmap.GetRawImage());

    struct Case
    {
        INT x, y;
        HRESULT result;
        uint32_t colour;
    };
    const Case cases[] = {
        {0, 0, S_OK, 0xFF102030u},          {1, 0, S_OK, 0x00000000u},
        {2, 0, S_OK, 0x80804020u},          {2, 1, S_OK, 0xFFFFFFFFu},
        {0, 1, S_OK, 0x00000000u},          {-1, 0, E_INVALIDARG, 0xDEADBEEFu},
        {0, -1, E_INVALIDARG, 0xDEADBEEFu}, {3, 0, E_INVALIDARG, 0xDEADBEEFu},
        {0, 2, E_INVALIDARG, 0xDEADBEEFu},  {INT32_MIN, INT32_MAX, E_INVALIDARG, 0xDEADBEEFu},
    };
    for (const Case& c : cases) {
        // colour starts as 0xDEADBEEF so the out-of-range cases show that it is left unwritten.
        uint32_t colour = 0xDEADBEEFu;
        EXPECT_EQ(bitmap.GetPixel(c.x, c.y, &colour), c.result) << c.x << "," << c.y;
        EXPECT_EQ(colour, c.colour) << c.x << "," << c.y;
    }
    EXPECT_EQ(bitmap.GetPixel(0, 0, nullptr), E_INVALIDARG);

    // Drawing through the context is what the next read sees.
    cairo_t* cr = cairo_create(bitmap.GetRawImage());
    cairo_set_source_rgba(cr, 0, 0, 1, 1);
    cairo_rectangle(cr, 1, 0, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    uint32_t colour = 0;
    // The test flushes nothing before this read, so GetPixel itself sees what Cairo drew.
    EXPECT_EQ(bitmap.GetPixel(1, 0, &colour), S_OK);
    EXPECT_EQ(colour, 0xFF0000FFu);
}

TEST(KXBitmap, GetPixelWithoutAPictureFails)
{
    KXBitmap empty(static_cast<HBITMAP>(nullptr));
    uint32_t colour = 0x12345678u;
    EXPECT_EQ(empty.GetPixel(0, 0, &colour), E_FAIL);
    // A failed read leaves the output untouched.
    EXPECT_EQ(colour, 0x12345678u);

    // A copy of a picture without alpha reads opaque, whatever the spare
    // byte of its pixels held.
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_surface_flush(rgb);
    *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(rgb)) = 0x00112233u;
    cairo_surface_mark_dirty(rgb);
    KXBitmap copy(rgb);
    cairo_surface_destroy(rgb);
    EXPECT_EQ(copy.GetPixel(0, 0, &colour), S_OK);
    // The spare top byte held 0, yet the copy reads with alpha 0xFF.
    EXPECT_EQ(colour, 0xFF112233u);
}

namespace {

CAtlString WidePath(const std::string& utf8)
{
    const std::u16string units = FilePathText::FromUtf8(utf8);
    // Built with an explicit length from the UTF-16 units of the path.
    return CAtlString(units.c_str(), static_cast<int>(units.size()));
}

bool HaveConvert()
{
    // The shell's command -v exits 0 only when convert is on the path, and system then returns 0.
    return std::system("command -v convert >/dev/null 2>&1") == 0;
}

} // namespace

TEST(KXBitmap, FromFileDecodesAPictureImageMagickWrote)
{
    if (!HaveConvert())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.IsReady());
    const std::string png = scratch.File("three.png");
    // Three 1 by 1 pixels are joined side by side: opaque red, transparent black and
    // half-transparent blue. PNG32 makes the file keep an alpha channel.
    const std::string command = "convert -size 1x1 xc:'rgba(255,0,0,1)' xc:'rgba(0,0,0,0)' "
                                "xc:'rgba(0,0,255,0.5)' +append PNG32:'" +
                                png + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const std::unique_ptr<KXBitmap> bitmap(KXBitmap::FromFile(WidePath(png)));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 3u);
    EXPECT_EQ(bitmap->GetHeight(), 1u);
    uint32_t colour = 0;
    ASSERT_EQ(bitmap->GetPixel(0, 0, &colour), S_OK);
    EXPECT_EQ(colour, 0xFFFF0000u);
    ASSERT_EQ(bitmap->GetPixel(1, 0, &colour), S_OK);
    EXPECT_EQ(colour >> 24, 0u);
    ASSERT_EQ(bitmap->GetPixel(2, 0, &colour), S_OK);
    // Half of 255 is rounded either way by the writer; the colour comes
    // back through premultiplication within a step.
    EXPECT_NEAR(static_cast<int>(colour >> 24), 128, 1);
    EXPECT_NEAR(static_cast<int>(colour & 0xFF), 255, 2);
    EXPECT_EQ((colour >> 8) & 0xFFFF, 0u);
    // Column 3 lies past the width of 3.
    EXPECT_EQ(bitmap->GetPixel(3, 0, &colour), E_INVALIDARG);
}

TEST(KXBitmap, FromFileRefusesWhatGivesNoPicture)
{
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.IsReady());
    const std::string garbage = scratch.File("garbage.png");
    // The PNG signature followed by text that is not a picture.
    std::ofstream(garbage, std::ios::binary) << "\x89PNG\r\n\x1a\nthis is not a picture at all";
    EXPECT_EQ(KXBitmap::FromFile(WidePath(garbage)), nullptr);
    EXPECT_EQ(KXBitmap::FromFile(WidePath(scratch.File("missing.png"))), nullptr);
    // This path is the folder itself, not a file.
    EXPECT_EQ(KXBitmap::FromFile(WidePath(scratch.Path())), nullptr);

    if (!HaveConvert())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string made = scratch.File("made.png");
    ASSERT_EQ(std::system(("convert -size 64x64 plasma:fractal -seed 7 PNG24:'" + made + "' 2>/dev/null").c_str()), 0);
    std::vector<char> bytes;
    {
        std::ifstream in(made, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Eight signature bytes plus the 25 bytes of the header chunk make 33, so the edits below fall
    // inside a complete header.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_NE(std::unique_ptr<KXBitmap>(KXBitmap::FromFile(WidePath(made))), nullptr);
    auto write = [&scratch](const std::string& name, const std::vector<char>& content) {
        const std::string path = scratch.File(name);
        std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        return path;
    };
    // A header that claims no width, and a file that ends inside its header.
    std::vector<char> zeroWidth = bytes;
    // Bytes 16 to 19 hold the header's width, which is set to 0 here.
    std::fill(zeroWidth.begin() + 16, zeroWidth.begin() + 20, '\0');
    EXPECT_EQ(KXBitmap::FromFile(WidePath(write("zero-width.png", zeroWidth))), nullptr);
    // Keeping only 30 bytes ends the file inside that header.
    EXPECT_EQ(KXBitmap::FromFile(WidePath(write("cut.png", std::vector<char>(bytes.begin(), bytes.begin() + 30)))),
              nullptr);
}
