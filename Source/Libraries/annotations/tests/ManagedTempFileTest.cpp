#include "annotations/ManagedTempFile.h"

#include "annotations/TestSupport/FakeAnnotationTick.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "drawing/DecodedPictureBudget.h"
#include "drawing/ImageCodecs.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

class ManagedTempFileTest : public ::testing::Test
{
protected:
    void SetUp() override { tick.Set(1000); }
    void TearDown() override { CDecodedPictureBudget::Instance().SetLimit(CDecodedPictureBudget::kDefaultLimitBytes); }

    COrvelFilePath Path(const std::string& name) const { return COrvelFilePath(CAtlString(folder.U16(name).c_str())); }

    ScratchFolder folder;
    CFakeAnnotationTick tick;
};

TEST_F(ManagedTempFileTest, AnimatedPictureGivesItsFramesAndDelays)
{
    // A zero delay, like every delay below a tenth of a second, is shown for
    // a tenth of a second.
    folder.Write("anim.gif", AnimatedGif(10, 10, 0));
    CManagedTempFile entry(Path("anim.gif"), CAtlString(u"images/anim.gif"));
    ASSERT_EQ(entry.GetNumberOfFrames(), 3);
    for (LONG i = 0; i < 3; ++i)
        EXPECT_EQ(entry.GetFrameDelay(i), 100) << i;
    ASSERT_NE(entry.GetThumbnail(), nullptr);
    EXPECT_EQ(entry.GetThumbnail()->GetWidth(), 80u);
    EXPECT_EQ(entry.GetThumbnail()->GetHeight(), 60u);
    EXPECT_TRUE(entry.IsImageLoaded());
    EXPECT_EQ(std::u16string(entry.GetToken().GetString()), u"images/anim.gif");
}

TEST_F(ManagedTempFileTest, LongerDelaysAreKeptInMilliseconds)
{
    folder.Write("anim.gif", AnimatedGif(0, 5, 20));
    CManagedTempFile entry(Path("anim.gif"), CAtlString(u"images/anim.gif"));
    ASSERT_EQ(entry.GetNumberOfFrames(), 3);
    EXPECT_EQ(entry.GetFrameDelay(0), 100);
    EXPECT_EQ(entry.GetFrameDelay(1), 100);
    EXPECT_EQ(entry.GetFrameDelay(2), 200);
}

TEST_F(ManagedTempFileTest, SoundFileHasOneFrameAndNoPicture)
{
    folder.Write("bell.wav", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16));
    CManagedTempFile entry(Path("bell.wav"), CAtlString(u"sounds/bell.wav"));
    EXPECT_EQ(entry.GetNumberOfFrames(), 1);
    EXPECT_EQ(entry.GetThumbnail(), nullptr);
    EXPECT_EQ(entry.GetImage(), nullptr);
    EXPECT_EQ(entry.GetFileSize(), 16u);
}

TEST_F(ManagedTempFileTest, StillPictureHasOneFrameAndAStretchedThumbnail)
{
    WritePng(folder, "wide.png", 400, 100);
    CManagedTempFile entry(Path("wide.png"), CAtlString(u"images/wide.png"));
    EXPECT_EQ(entry.GetNumberOfFrames(), 1);
    ASSERT_NE(entry.GetThumbnail(), nullptr);
    EXPECT_EQ(entry.GetThumbnail()->GetWidth(), 80u);
    EXPECT_EQ(entry.GetThumbnail()->GetHeight(), 60u);
    ASSERT_NE(entry.GetImage(), nullptr);
    EXPECT_EQ(entry.GetImage()->GetWidth(), 400u);
}

TEST_F(ManagedTempFileTest, FlushedPictureReloadsOnDemandAndKeepsItsThumbnail)
{
    WritePng(folder, "a.png", 16, 16);
    CManagedTempFile entry(Path("a.png"), CAtlString(u"images/a.png"));
    EXPECT_EQ(entry.GetLastUse(), 1000u);
    KXBitmap* thumbnail = entry.GetThumbnail();
    ASSERT_NE(thumbnail, nullptr);
    entry.FlushImage();
    EXPECT_FALSE(entry.IsImageLoaded());
    tick.Set(5000);
    KXImage* reloaded = entry.GetImage();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetWidth(), 16u);
    EXPECT_TRUE(entry.IsImageLoaded());
    EXPECT_EQ(entry.GetLastUse(), 5000u);
    EXPECT_EQ(entry.GetThumbnail(), thumbnail);
}

// Registering a file reads it but decodes nothing: the frames of an
// animation are known, the picture waits for its first drawing and the
// thumbnail for its first asking, which keeps no picture behind.
TEST_F(ManagedTempFileTest, RegisteringDecodesNothing)
{
    folder.Write("anim.gif", AnimatedGif(10, 5, 20));
    WritePng(folder, "still.png", 40, 30);
    const uint64_t before = KXImage::GetFilesDecoded();
    CManagedTempFile anim(Path("anim.gif"), CAtlString(u"images/anim.gif"));
    CManagedTempFile still(Path("still.png"), CAtlString(u"images/still.png"));
    EXPECT_EQ(KXImage::GetFilesDecoded(), before);
    EXPECT_EQ(anim.GetNumberOfFrames(), 3);
    EXPECT_EQ(anim.GetFrameDelay(2), 200);
    EXPECT_FALSE(still.IsImageDecoded());
    EXPECT_TRUE(still.IsImageLoaded()) << "a new entry counts as loaded for the idle rule";

    ASSERT_NE(still.GetThumbnail(), nullptr);
    EXPECT_EQ(KXImage::GetFilesDecoded(), before + 1);
    EXPECT_FALSE(still.IsImageDecoded());
    EXPECT_EQ(still.GetThumbnail(), still.GetThumbnail());
    EXPECT_EQ(KXImage::GetFilesDecoded(), before + 1);
}

namespace {

std::vector<unsigned char> PixelsOf(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return std::vector<unsigned char>(data, data + static_cast<size_t>(cairo_image_surface_get_stride(surface)) *
                                                       static_cast<size_t>(cairo_image_surface_get_height(surface)));
}

} // namespace

// Under a budget that holds one picture, drawing the second frees the
// first, and drawing the first again decodes it again to the same pixels.
TEST_F(ManagedTempFileTest, APictureFreedByTheBudgetDecodesAgainTheSame)
{
    WritePng(folder, "a.png", 64, 48, 0xFF2040C0u);
    WritePng(folder, "b.png", 64, 48, 0xFFC04020u);
    CManagedTempFile a(Path("a.png"), CAtlString(u"images/a.png"));
    CManagedTempFile b(Path("b.png"), CAtlString(u"images/b.png"));
    CDecodedPictureBudget::Instance().SetLimit(64 * 48 * 4);

    ASSERT_NE(a.GetImage(), nullptr);
    const std::vector<unsigned char> first = PixelsOf(a.GetImage()->GetRawImage());
    const uint64_t before = KXImage::GetFilesDecoded();
    ASSERT_NE(b.GetImage(), nullptr);
    EXPECT_FALSE(a.IsImageDecoded());
    EXPECT_TRUE(a.IsImageLoaded()) << "the idle rule still counts it";
    EXPECT_TRUE(b.IsImageDecoded());

    KXImage* again = a.GetImage();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(KXImage::GetFilesDecoded(), before + 2);
    EXPECT_EQ(PixelsOf(again->GetRawImage()), first);
    EXPECT_FALSE(b.IsImageDecoded());
}

// An animation freed and decoded again keeps its frames.
TEST_F(ManagedTempFileTest, AnAnimationFreedByTheBudgetKeepsItsFrames)
{
    folder.Write("anim.gif", AnimatedGif(10, 5, 20));
    WritePng(folder, "b.png", 8, 8);
    CManagedTempFile anim(Path("anim.gif"), CAtlString(u"images/anim.gif"));
    CManagedTempFile b(Path("b.png"), CAtlString(u"images/b.png"));
    CDecodedPictureBudget::Instance().SetLimit(1);
    ASSERT_NE(anim.GetImage(), nullptr);
    EXPECT_EQ(anim.GetImage()->GetFrameCount(nullptr), 3u);
    ASSERT_NE(b.GetImage(), nullptr);
    EXPECT_FALSE(anim.IsImageDecoded());
    ASSERT_NE(anim.GetImage(), nullptr);
    EXPECT_EQ(anim.GetImage()->GetFrameCount(nullptr), 3u);
    EXPECT_EQ(anim.GetNumberOfFrames(), 3);
}

// A huge picture drawn small costs the small size: it is decoded reduced
// for drawing and for its thumbnail, and whole only when the whole is asked
// for (and then only within the budget of a whole picture).
TEST_F(ManagedTempFileTest, APictureIsDecodedAtTheSizeItIsDrawn)
{
    ASSERT_TRUE(folder.Write("huge.png", OneColourPng(4000, 3000, 0x3366CC)));
    CManagedTempFile entry(Path("huge.png"), CAtlString(u"images/huge.png"));
    const uint64_t savedBudget = KXImageCodecs::nMaxPictureBytes_G;
    // The whole picture (48 MB) is beyond what a picture may take here.
    KXImageCodecs::nMaxPictureBytes_G = 16 << 20;

    KXBitmap* thumbnail = entry.GetThumbnail();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(PixelAt(*thumbnail, 40, 30), 0xFF3366CCu);
    EXPECT_FALSE(entry.IsImageDecoded());

    KXImage* drawn = entry.GetImageForDrawing(300, 200);
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(drawn->IsReduced());
    EXPECT_GE(drawn->GetWidth(), 300u);
    EXPECT_GE(drawn->GetHeight(), 200u);
    EXPECT_LE(drawn->GetWidth(), 1000u);
    EXPECT_EQ(CDecodedPictureBudget::Instance().GetHeldBytes(), drawn->GetPixelBytes());
    // Asked again at a size it covers, it is not decoded again.
    const uint64_t decoded = KXImage::GetFilesDecoded();
    EXPECT_EQ(entry.GetImageForDrawing(250, 180), drawn);
    EXPECT_EQ(KXImage::GetFilesDecoded(), decoded);
    // Larger, it is decoded anew, larger.
    KXImage* larger = entry.GetImageForDrawing(1500, 1000);
    ASSERT_NE(larger, nullptr);
    EXPECT_GE(larger->GetWidth(), 1500u);
    EXPECT_EQ(KXImage::GetFilesDecoded(), decoded + 1);
    EXPECT_EQ(CDecodedPictureBudget::Instance().GetHeldBytes(), larger->GetPixelBytes());

    // The whole picture does not fit: it is refused, and drawing still works.
    EXPECT_EQ(entry.GetImage(), nullptr);
    KXImageCodecs::nMaxPictureBytes_G = savedBudget;
}

TEST_F(ManagedTempFileTest, AWholePictureHeldServesEveryDrawing)
{
    WritePng(folder, "a.png", 64, 48, 0xFF2040C0u);
    CManagedTempFile entry(Path("a.png"), CAtlString(u"images/a.png"));
    KXImage* whole = entry.GetImage();
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(whole->IsReduced());
    const uint64_t decoded = KXImage::GetFilesDecoded();
    EXPECT_EQ(entry.GetImageForDrawing(8, 6), whole);
    EXPECT_EQ(entry.GetImageForDrawing(640, 480), whole);
    EXPECT_EQ(KXImage::GetFilesDecoded(), decoded);
    // A picture smaller than it is drawn comes whole, and is not decoded
    // again at each drawing.
    CManagedTempFile small(Path("a.png"), CAtlString(u"images/small.png"));
    KXImage* first = small.GetImageForDrawing(640, 480);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsReduced());
    EXPECT_EQ(small.GetImageForDrawing(1280, 960), first);
    // A reduced picture gives way to the whole one when that is asked for.
    CManagedTempFile reduced(Path("a.png"), CAtlString(u"images/reduced.png"));
    ASSERT_NE(reduced.GetImageForDrawing(4, 3), nullptr);
    EXPECT_TRUE(reduced.GetImageForDrawing(4, 3)->IsReduced());
    KXImage* asWhole = reduced.GetImage();
    ASSERT_NE(asWhole, nullptr);
    EXPECT_FALSE(asWhole->IsReduced());
    EXPECT_EQ(asWhole->GetWidth(), 64u);
}

TEST_F(ManagedTempFileTest, SameBytesGiveTheSameSizeAndChecksum)
{
    WritePng(folder, "a.png", 8, 8);
    folder.Write("b.png", folder.Read("a.png"));
    WritePng(folder, "c.png", 8, 8, 0xFF00FF00u);
    CManagedTempFile a(Path("a.png"), CAtlString(u"images/a.png"));
    CManagedTempFile b(Path("b.png"), CAtlString(u"images/b.png"));
    CManagedTempFile c(Path("c.png"), CAtlString(u"images/c.png"));
    EXPECT_EQ(a.GetFileSize(), b.GetFileSize());
    EXPECT_EQ(a.GetChecksum(), b.GetChecksum());
    EXPECT_NE(a.GetChecksum(), c.GetChecksum());
}

TEST_F(ManagedTempFileTest, DestroyingTheEntryLeavesTheFile)
{
    WritePng(folder, "a.png", 4, 4);
    {
        CManagedTempFile entry(Path("a.png"), CAtlString(u"images/a.png"));
    }
    EXPECT_TRUE(folder.Exists("a.png"));
}

} // namespace
