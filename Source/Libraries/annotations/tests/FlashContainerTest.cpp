// The placeholder player container and the still picture of a Flash object:
// what a document shows where no Flash player can run, in the program and in
// a headless conversion.
#include "TestSupport/ScratchFolder.h"
#include "annotations/AnnotationFlash.h"
#include "annotations/AnnotationResource.h"
#include "annotations/FakeFlashContainer.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/ComPtr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A movie whose header gives width by height pixels (a stage rectangle of
// 15-bit fields in twips), with a blue-grey background.
std::string Movie(int width, int height)
{
    std::vector<bool> bits;
    auto put = [&bits](uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bits.push_back(((value >> i) & 1u) != 0);
    };
    put(15, 5);
    for (int v : {0, width * 20, 0, height * 20})
        put(static_cast<uint32_t>(v), 15);
    std::string rect((bits.size() + 7) / 8, '\0');
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            rect[i / 8] = static_cast<char>(rect[i / 8] | (0x80 >> (i % 8)));
    const std::string body = rect + std::string("\x00\x0C\x01\x00\x43\x02\x33\x66\x99\x00\x00", 11) + std::string(40, '\0');
    const uint32_t length = static_cast<uint32_t>(8 + body.size());
    std::string header("FWS\x06", 4);
    for (int i = 0; i < 4; ++i)
        header.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    return header + body;
}

struct DrawCall
{
    KXImage* picture;
    RectF target;
    int sourceWidth;
    int sourceHeight;
    int unit;
};

// Records the stretched picture drawings.
class RecordingContext : public KXGraphicsContext
{
public:
    RecordingContext() : KXGraphicsContext(static_cast<HWND__*>(nullptr)) {}
    using KXGraphicsContext::DrawImage;
    HRESULT DrawImage(KXImage* image, const RectF& dest, int srcx, int srcy, int srcwidth, int srcheight, eKXUnit unit,
                      const KXImageAttributes*) override
    {
        EXPECT_EQ(srcx, 0);
        EXPECT_EQ(srcy, 0);
        calls.push_back({image, dest, srcwidth, srcheight, unit});
        return S_OK;
    }
    std::vector<DrawCall> calls;
};

// Host services whose pictures the test picks.
class PictureHost : public CMockPlatformServicesForLibraries
{
public:
    KXImage* GetNoFlashImage() override { return noPlayer; }
    KXImage* noPlayer = nullptr;
};

// Installs host services for one test and takes them away after.
class InstalledHost
{
public:
    explicit InstalledHost(IAnnotationResource* host) : m_saved(pAnnotationResource_G) { pAnnotationResource_G = host; }
    ~InstalledHost() { pAnnotationResource_G = m_saved; }
    InstalledHost(const InstalledHost&) = delete;
    InstalledHost& operator=(const InstalledHost&) = delete;

private:
    IAnnotationResource* m_saved;
};

TEST(FakeFlashContainer, RefusesEveryPlayCommandAndAnswersNothing)
{
    CFakeFlashContainer container(nullptr);
    for (long (CFakeFlashContainer::*command)() : {&CFakeFlashContainer::Play, &CFakeFlashContainer::Rewind,
                                                   &CFakeFlashContainer::StepForward, &CFakeFlashContainer::StepBack,
                                                   &CFakeFlashContainer::Loop, &CFakeFlashContainer::Stop})
        EXPECT_EQ((container.*command)(), static_cast<long>(E_FAIL));
    EXPECT_EQ(container.SetVariable(3, u"target", u"value"), static_cast<long>(E_NOTIMPL));
    EXPECT_EQ(container.ShowFlashMenu(), 0);
    EXPECT_EQ(container.GetFlashSnapshotAsKXImagePtr(), nullptr);
    container.ResumeFlashControl();
    container.SetActive(true);
    container.OnFlashWindowMessage(512, 1, 0);
    container.OnPenDown(PointF(1, 2), u"255", u"0", u"0", u"3", 1);
    EXPECT_FALSE(container.IsPlaying());
    EXPECT_FALSE(container.IsLooping());
    EXPECT_FALSE(container.IsScaleModeSetToNoScale());
    EXPECT_FALSE(container.IsFlashPersistant());
    EXPECT_FALSE(container.IsFlashInstalled(9));
    EXPECT_FALSE(container.IsPixelTransparent(PointF(1, 1)));
    EXPECT_FALSE(IsFlashInstalled());
    EXPECT_EQ(container.GetMovieSize(), CSize(0, 0));
    EXPECT_EQ(container.GetBackgroundColor(), 0xFFFFFFu);
}

TEST(FakeFlashContainer, TheFactoryGivesNothingForNoObjectAndAsksForTheNotice)
{
    bool notice = false;
    EXPECT_EQ(CreateFlashCtrl(nullptr, notice), nullptr);
    EXPECT_TRUE(notice);
}

struct HookupCase
{
    int width;
    int height;
    bool hooked;
};

class FakeFlashHookup : public testing::TestWithParam<HookupCase>
{};

TEST_P(FakeFlashHookup, TakesMoviesOfTenPixelsOrMore)
{
    const HookupCase& c = GetParam();
    ScratchFolder folder;
    ASSERT_TRUE(folder.Write("movie.swf", Movie(c.width, c.height)));
    const COrvelFilePath movie(CAtlString(folder.U16("movie.swf").c_str()));
    CFakeFlashContainer container(nullptr);
    CSize size(0, 0);
    EXPECT_EQ(container.HookupFlashControl(movie, size, nullptr, RectF(0, 0, 10, 10)), c.hooked);
    EXPECT_EQ(size, CSize(c.width, c.height));
    EXPECT_EQ(container.GetMovieFile().GetFilePathString(), movie.GetFilePathString());
    EXPECT_EQ(container.GetMovieSize(), c.hooked ? CSize(c.width, c.height) : CSize(0, 0));
    EXPECT_EQ(container.GetBackgroundColor(), c.hooked ? 0x996633u : 0xFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Table, FakeFlashHookup,
                         testing::Values(HookupCase{10, 10, true}, HookupCase{9, 200, false},
                                         HookupCase{200, 9, false}, HookupCase{550, 400, true}));

TEST(FakeFlashContainer, AMissingMovieDoesNotHookUpButIsKept)
{
    ScratchFolder folder;
    const COrvelFilePath movie(CAtlString(folder.U16("gone.swf").c_str()));
    CFakeFlashContainer container(nullptr);
    CSize size(0, 0);
    EXPECT_FALSE(container.HookupFlashControl(movie, size, nullptr, RectF()));
    EXPECT_EQ(container.GetMovieFile().GetFilePathString(), movie.GetFilePathString());
    EXPECT_EQ(container.GetMovieSize(), CSize(0, 0));
}

TEST(FakeFlashContainer, DrawsTheNoPlayerPictureWhateverTheOpacity)
{
    KXBitmap noPlayer(40, 30);
    PictureHost host;
    host.noPlayer = &noPlayer;
    const InstalledHost installed(&host);
    CFakeFlashContainer container(nullptr);
    RecordingContext context;
    container.DrawBitmapIntoGraphics(&context, RectF(5, 6, 70, 80), 255, false);
    container.DrawBitmapIntoGraphics(&context, RectF(5, 6, 70, 80), 100, true);
    container.DrawBitmapIntoGraphics(nullptr, RectF(5, 6, 70, 80), 255, false);
    ASSERT_EQ(context.calls.size(), 2u);
    for (const DrawCall& call : context.calls) {
        EXPECT_EQ(call.picture, &noPlayer);
        EXPECT_TRUE(call.target.Equals(RectF(5, 6, 70, 80)));
        EXPECT_EQ(call.sourceWidth, 40);
        EXPECT_EQ(call.sourceHeight, 30);
        EXPECT_EQ(call.unit, 2);
    }
}

// A headless conversion has no stock picture beside it: the Flash object's
// still picture is the blank 100 by 100 one, stretched over the object.
TEST(HeadlessFlashObject, IsDrawnAsTheBlankHundredByHundredPicture)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsReady());
    std::filesystem::create_directories(folder.U8("a/b/c/d"));
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(folder.U8("a/b/c/d"));
    {
        CMockPlatformServicesForLibraries host;
        const InstalledHost installed(&host);
        CComPtr<CoAnnotationFlash> movie;
        movie.Attach(new CoAnnotationFlash(nullptr, ANNOTATION_FLASH_MOVIE));
        ASSERT_EQ(movie->put_RawPosition(30, 40, 330, 240), S_OK);
        RecordingContext context;
        EXPECT_EQ(movie->DrawAnnotation(&context, RectF(0, 0, 10000, 10000), true, 1.0f), S_OK);
        // The live road draws the no-player picture, which this host has not.
        EXPECT_EQ(movie->DrawAnnotation(&context, RectF(0, 0, 10000, 10000), false, 1.0f), S_OK);
        ASSERT_EQ(context.calls.size(), 1u);
        EXPECT_EQ(context.calls[0].picture, host.GetFlashBitmap());
        EXPECT_EQ(context.calls[0].sourceWidth, 100);
        EXPECT_EQ(context.calls[0].sourceHeight, 100);
        EXPECT_TRUE(context.calls[0].target.Equals(RectF(30, 40, 300, 200)));
    }
    std::filesystem::current_path(saved);
}

TEST(HeadlessFlashObject, DrawsNothingWithoutHostServices)
{
    const InstalledHost installed(nullptr);
    CComPtr<CoAnnotationFlash> movie;
    movie.Attach(new CoAnnotationFlash(nullptr, ANNOTATION_FLASH_VIDEO));
    RecordingContext context;
    EXPECT_EQ(movie->DrawGalleryThumbnail(&context), S_OK);
    EXPECT_EQ(movie->DrawGalleryThumbnail(nullptr), E_INVALIDARG);
    EXPECT_TRUE(context.calls.empty());
}

} // namespace
