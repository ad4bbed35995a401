// The working folder's registered files and their decoded pictures on
// their own: tokens, the same bytes found again, frame data, and the freeing
// of idle pictures by count and by time on a clock the tests move.
#include "libVantricaDocument/PictureCache.h"

#include "ChecksumTwin.h"
#include "FakeTicks.h"
#include "TestPaths.h"
#include "TestSupport/ScratchFolder.h"
#include "annotations/AnnotationTick.h"
#include "annotations/ManagedTempFile.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "drawing/KXImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every test runs on fake ticks that start at 1000 and are moved by setting g_fakeTicks; TearDown
// removes the fake source so later tests do not read it.
class PictureCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.IsReady());
        g_fakeTicks = 1000;
        SetAnnotationTickSource(&FakeTicks);
    }
    void TearDown() override { SetAnnotationTickSource(nullptr); }

    // The path of a name inside the scratch folder; names may contain subfolders.
    COrvelFilePath In(const std::string& name) const { return COrvelFilePath(CAtlString(folder.U16(name).c_str())); }
    // Registers a file of the folder; its token.
    CAtlString Add(const std::string& name) { return cache.Add(In(name)); }
    // Writes and registers pictures "p0.png" ... of four by four pixels,
    // each of its own colour; their tokens.
    std::vector<CAtlString> AddPictures(int count)
    {
        // All the files are written before any is registered. Their colours, 0xFF000000 plus the
        // index, are fully opaque and differ only in the low byte.
        for (int i = 0; i < count; ++i)
            WritePng(folder, "p" + std::to_string(i) + ".png", 4, 4, 0xFF000000u + static_cast<ARGB>(i));
        std::vector<CAtlString> tokens;
        for (int i = 0; i < count; ++i)
            tokens.push_back(Add("p" + std::to_string(i) + ".png"));
        return tokens;
    }

    ScratchFolder folder;
    CPictureCache cache;
};

TEST_F(PictureCacheTest, TokensNameTheFolderAndTheFile)
{
    // The token is the path relative to the folder, and lookups compare it exactly.
    std::filesystem::create_directories(folder.U8("images"));
    WritePng(folder, "images/photo.png", 8, 8);
    const CAtlString token = Add("images/photo.png");
    EXPECT_EQ(Text(token), u"images/photo.png");
    ASSERT_NE(cache.Lookup(token), nullptr);
    EXPECT_TRUE(cache.Lookup(token)->GetPath().IsEqualPath(In("images/photo.png")));
    EXPECT_EQ(cache.Lookup(CAtlString()), nullptr);
    EXPECT_EQ(cache.Lookup(CAtlString(u"IMAGES/photo.png")), nullptr) << "tokens are compared exactly";
    // The same token again replaces the entry (and counts once more).
    WritePng(folder, "images/photo.png", 16, 16);
    EXPECT_EQ(Text(Add("images/photo.png")), u"images/photo.png");
    // The earlier token now yields the 16-pixel picture, because re-adding replaced the entry.
    EXPECT_EQ(cache.GetImage(token)->GetWidth(), 16u);
    EXPECT_EQ(cache.GetLoadedImageCount(), 2u);
}

TEST_F(PictureCacheTest, TheSameBytesAreFoundAgainButNotTheSameChecksum)
{
    const std::string first(64, 'a');
    // The twin's bytes differ from the first file's; only the copy is expected to match.
    const std::string twin = ChecksumTwinOf(first);
    ASSERT_TRUE(folder.Write("a.xml", first));
    ASSERT_TRUE(folder.Write("copy.xml", first));
    ASSERT_TRUE(folder.Write("twin.xml", twin));
    const CAtlString token = Add("a.xml");
    const CManagedTempFile* same = cache.FindSameContent(In("copy.xml"));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(Text(same->GetToken()), Text(token));
    EXPECT_EQ(cache.FindSameContent(In("twin.xml")), nullptr);
    // Registered files are not matched against themselves.
    EXPECT_EQ(cache.FindSameContent(In("a.xml")), nullptr) << "a file is not its own duplicate";
}

TEST_F(PictureCacheTest, FramesOfAnimatedAndStillPictures)
{
    ASSERT_TRUE(folder.Write("anim.gif", AnimatedGif(10, 5, 20)));
    WritePng(folder, "still.png", 8, 8);
    ASSERT_TRUE(folder.Write("notes.txt", "no picture"));
    const CAtlString anim = Add("anim.gif");
    const CAtlString still = Add("still.png");
    const CAtlString notes = Add("notes.txt");
    // Seeded with a marker value so the test can see that an unknown token leaves it unwritten.
    _GUID dimension{0x12345678, 0, 0, {}};
    EXPECT_EQ(cache.GetNumberOfFrames(CAtlString(u"x/unknown.png"), &dimension), 0);
    EXPECT_EQ(dimension.Data1, 0x12345678u);
    EXPECT_EQ(cache.GetNumberOfFrames(anim, &dimension), 3);
    // The expected delays are 100, 100 and 200. Indexes outside the frames, such as 3 and -1, give
    // 0, and a still picture gives a single frame with delay 0.
    EXPECT_EQ(cache.GetFrameDelay(anim, 0), 100);
    EXPECT_EQ(cache.GetFrameDelay(anim, 1), 100) << "delays below 100 ms are shown for 100";
    EXPECT_EQ(cache.GetFrameDelay(anim, 2), 200);
    EXPECT_EQ(cache.GetFrameDelay(anim, 3), 0);
    EXPECT_EQ(cache.GetFrameDelay(anim, -1), 0);
    EXPECT_EQ(cache.GetNumberOfFrames(still, nullptr), 1);
    EXPECT_EQ(cache.GetFrameDelay(still, 0), 0);
    // A registered file that is not a picture decodes to nothing.
    EXPECT_EQ(cache.GetImage(notes), nullptr);
    EXPECT_EQ(cache.GetImage(CAtlString(u"x/unknown.png")), nullptr);
    EXPECT_EQ(cache.GetThumbnail(CAtlString(u"x/unknown.png")), nullptr);
    KXImage* thumbnail = cache.GetThumbnail(still);
    ASSERT_NE(thumbnail, nullptr);
    // The thumbnail always has the fixed managed size, whatever the picture's own size.
    EXPECT_EQ(thumbnail->GetWidth(), static_cast<UINT>(kManagedThumbnailWidth));
    EXPECT_EQ(thumbnail->GetHeight(), static_cast<UINT>(kManagedThumbnailHeight));
}

TEST_F(PictureCacheTest, IdlePicturesAreFreedByCountAndTime)
{
    const std::vector<CAtlString> tokens = AddPictures(5);
    EXPECT_EQ(cache.GetLoadedImageCount(), 5u);

    // Five loaded pictures stay loaded after 100000 idle ticks but are freed after 120001.
    g_fakeTicks += 100000;
    cache.FlushIdlePictures();
    for (const CAtlString& token : tokens)
        EXPECT_TRUE(cache.Lookup(token)->IsImageLoaded());

    g_fakeTicks += 20001;
    cache.FlushIdlePictures();
    for (const CAtlString& token : tokens)
        EXPECT_FALSE(cache.Lookup(token)->IsImageLoaded());
    EXPECT_EQ(cache.GetLoadedImageCount(), 0u);

    // Getting a freed picture decodes it again and counts it.
    EXPECT_NE(cache.GetImage(tokens[0]), nullptr);
    // Decoding again counts the picture again, so the loaded count goes from 0 to 1.
    EXPECT_EQ(cache.GetLoadedImageCount(), 1u);
    EXPECT_NE(cache.GetThumbnail(tokens[1]), nullptr);
}

TEST_F(PictureCacheTest, SixLoadedPicturesGoAfterOneSecond)
{
    const std::vector<CAtlString> tokens = AddPictures(6);
    g_fakeTicks += 500;
    (void)cache.GetImage(tokens[5]);
    g_fakeTicks += 600;
    cache.FlushIdlePictures();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(cache.Lookup(tokens[i])->IsImageLoaded()) << i;
    EXPECT_TRUE(cache.Lookup(tokens[5])->IsImageLoaded());
    EXPECT_EQ(cache.GetLoadedImageCount(), 1u);

    // The idle time is an unsigned difference, so it survives the wrap.
    g_fakeTicks = 0xFFFFFF00u;
    (void)cache.GetImage(tokens[0]);
    // Touched at 0xFFFFFF00 and flushed at 0x100, the unsigned difference is 0x200, which is 512
    // ticks, so the picture stays loaded.
    g_fakeTicks = 0x100u;
    cache.FlushIdlePictures();
    EXPECT_TRUE(cache.Lookup(tokens[0])->IsImageLoaded());
}

} // namespace
