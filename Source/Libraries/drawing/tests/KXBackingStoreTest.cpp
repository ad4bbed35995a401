/*
 * Exercises KXBackingStore, a bitmap with its own graphics, through these steps: saving to files,
 * clearing, rendering part or all of it into a ContextCanvas, checking bounds and handing its
 * bitmap over. Pixels are read straight from the Cairo surface behind GetOneTimeReadOnlyBitmap
 * after a flush.
 */
#include "drawing/KXBackingStore.h"

#include "GraphicsTestCanvas.h"
#include "TestSupport/ScratchFolder.h"
#include "drawing/KXBrush.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

uint32_t StorePixel(KXBackingStore& store, int x, int y)
{
    cairo_surface_t* s = store.GetOneTimeReadOnlyBitmap()->GetRawImage();
    cairo_surface_flush(s);
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                             y * cairo_image_surface_get_stride(s))[x];
}

} // namespace

TEST(KXBackingStore, SaveChoosesTheFormatFromTheExtension)
{
    ScratchFolder folder;
    KXBackingStore store(8, 8, false);
    store.Clear(Color(0xFF00FF00u));
    const struct
    {
        const char* name;
        std::string magic;
    } cases[] = {{"a.TIFF", "II*"}, {"b.unknown", "\x89PNG"}, {"c.jpeg", "\xFF\xD8"}, {"d.Gif", "GIF8"}};
    // The extension picks the format without regard to case, and an unknown extension gives the
    // same leading bytes as PNG; each file is checked only by its first bytes.
    for (const auto& k : cases) {
        EXPECT_TRUE(SUCCEEDED(store.Save(CAtlString(folder.U16(k.name).c_str()), nullptr)));
        EXPECT_EQ(folder.Read(k.name).substr(0, k.magic.size()), k.magic) << k.name;
    }
    // An explicit type overrides the extension, and an unknown type writes no file at all.
    EXPECT_TRUE(FAILED(store.Save(CAtlString(folder.U16("e.png").c_str()), u"image/x-unknown")));
    EXPECT_FALSE(folder.Exists("e.png"));
    EXPECT_TRUE(SUCCEEDED(store.Save(CAtlString(folder.U16("f.png").c_str()), u"image/bmp")));
    EXPECT_EQ(folder.Read("f.png").substr(0, 2), "BM");
}

TEST(KXBackingStore, SaveReportsWhatWasNotWritten)
{
    ScratchFolder folder;
    KXBackingStore store(8, 8, false);
    EXPECT_EQ(store.Save(CAtlString(folder.U16("ok.png").c_str()), nullptr), S_OK);
    // Saving into a folder that does not exist fails, and the folder is not created.
    EXPECT_TRUE(FAILED(store.Save(CAtlString(folder.U16("missing/x.png").c_str()), nullptr)));
    EXPECT_EQ(store.Save(CAtlString(folder.U16("e.png").c_str()), u"image/x-unknown"), E_INVALIDARG);
    EXPECT_FALSE(folder.Exists("missing"));
}

TEST(KXBackingStore, ClearPaintsWithNormalBlending)
{
    KXBackingStore store(4, 4, true);
    store.Clear(Color(0xFFFF0000u));
    EXPECT_EQ(StorePixel(store, 2, 2), 0xFFFF0000u);
    // Half-transparent blue over red is blended rather than replaced, so the pixel stays opaque
    // with both red and blue above 100.
    store.Clear(Color(0x800000FFu));
    const uint32_t mixed = StorePixel(store, 2, 2);
    EXPECT_EQ(mixed >> 24, 0xFFu);
    EXPECT_GT((mixed >> 16) & 0xFF, 100u);
    EXPECT_GT(mixed & 0xFF, 100u);
}

TEST(KXBackingStore, RenderTruncatesAndCanUseTheStoreSize)
{
    KXBackingStore store(10, 10, false);
    store.Clear(Color(0xFFFF0000u));
    ContextCanvas part(20, 20);
    // The float coordinates are cut to whole pixels, so 0.9 and 5.9 act as 0 and 5: pixel 4 is
    // drawn and pixel 7 stays transparent.
    ASSERT_EQ(store.Render(&part.g(), 0.9f, 0.9f, 5.9f, 5.9f, 0.0f, 0.0f, false), S_OK);
    EXPECT_EQ(part.Pixel(4, 4), 0xFFFF0000u);
    EXPECT_EQ(part.Alpha(7, 7), 0);
    ContextCanvas whole(20, 20);
    // With the last argument true, the given 5 by 5 size is ignored and the store's full 10 by 10
    // is drawn.
    ASSERT_EQ(store.Render(&whole.g(), 0.0f, 0.0f, 5.0f, 5.0f, 0.0f, 0.0f, true), S_OK);
    EXPECT_EQ(whole.Pixel(9, 9), 0xFFFF0000u);
    EXPECT_EQ(whole.Alpha(11, 11), 0);
}

TEST(KXBackingStore, CanPaint)
{
    KXBackingStore store(100, 50, false);
    // The cases fit a whole-number form that takes right and bottom edges and a float form that
    // takes width and height: 10 + 90 = 100 fits, 10 + 91 does not.
    EXPECT_TRUE(store.CanPaint(90, 40, 100, 50));
    EXPECT_FALSE(store.CanPaint(0, 0, 101, 50));
    EXPECT_TRUE(store.CanPaint(10.0f, 10.0f, 90.0f, 40.0f));
    EXPECT_FALSE(store.CanPaint(10.0f, 10.0f, 91.0f, 40.0f));
    EXPECT_EQ(store.GetWidth(), 100);
    EXPECT_EQ(store.GetHeight(), 50);
}

TEST(KXBackingStore, DetachHandsTheBitmapOver)
{
    auto store = std::make_unique<KXBackingStore>(6, 6, false);
    store->Clear(Color(0xFF0000FFu));
    std::unique_ptr<KXBitmap> bitmap(store->Detach());
    ASSERT_NE(bitmap, nullptr);
    // After Detach the store holds neither bitmap nor graphics, so the Clear that follows cannot
    // reach the bitmap it handed over.
    EXPECT_EQ(store->GetOneTimeReadOnlyBitmap(), nullptr);
    EXPECT_EQ(store->GetGraphics(), nullptr);
    store->Clear(Color(0xFFFF0000u));
    store.reset();
    cairo_surface_flush(bitmap->GetRawImage());
    // The bitmap outlives the store and keeps the blue it had when it was detached.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(bitmap->GetRawImage()))[0], 0xFF0000FFu);
}
