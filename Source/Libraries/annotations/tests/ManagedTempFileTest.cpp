#include "annotations/ManagedTempFile.h"

#include "annotations/AnnotationTick.h"
#include "annotations/TestSupport/PictureFiles.h"

#include <gtest/gtest.h>

namespace {

DWORD g_tick = 0;
DWORD FakeTick()
{
    return g_tick;
}

class ManagedTempFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_tick = 1000;
        SetAnnotationTickSource(&FakeTick);
    }
    void TearDown() override { SetAnnotationTickSource(nullptr); }

    COrvelFilePath Path(const std::string& name) const { return COrvelFilePath(CAtlString(folder.U16(name).c_str())); }

    ScratchFolder folder;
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
    g_tick = 5000;
    KXImage* reloaded = entry.GetImage();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetWidth(), 16u);
    EXPECT_TRUE(entry.IsImageLoaded());
    EXPECT_EQ(entry.GetLastUse(), 5000u);
    EXPECT_EQ(entry.GetThumbnail(), thumbnail);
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
