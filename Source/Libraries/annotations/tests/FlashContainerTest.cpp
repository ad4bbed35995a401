// The placeholder player container, what a document shows where no Flash
// player can run, and the factory that gives an object the plug-in's
// container or the placeholder.
#include "TestSupport/ScratchFolder.h"
#include "annotations/AnnotationResource.h"
#include "annotations/FakeFlashContainer.h"
#include "annotations/TestSupport/FlashMovieFiles.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One recorded DrawImage call. The source origin is checked when the call is made, so only the
// source width and height are kept.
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
    // Built on a null window handle, so it has no real surface. Only the overridden DrawImage
    // records anything.
    RecordingContext() : KXGraphicsContext(static_cast<HWND__*>(nullptr)) {}
    using KXGraphicsContext::DrawImage;
    HRESULT DrawImage(KXImage* image, const RectF& dest, int srcx, int srcy, int srcwidth, int srcheight, eKXUnit unit,
                      const KXImageAttributes*) override
    {
        // Every drawing of the placeholder must take the picture from its top-left corner. A
        // nonzero origin fails the test at once instead of being recorded.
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
    // Returns whatever the test stored, null included, so a test can see what the container does
    // when the host has no picture.
    KXImage* GetNoFlashImage() override { return noPlayer; }
    KXImage* noPlayer = nullptr;
};

// Installs host services for one test and takes them away after.
class InstalledHost
{
public:
    // Saves the global host-services pointer and restores it in the destructor, so a failing test
    // still leaves the global as it found it. Copying is deleted because two copies would each
    // restore the pointer.
    explicit InstalledHost(IAnnotationResource* host) : m_saved(pAnnotationResource_G) { pAnnotationResource_G = host; }
    ~InstalledHost() { pAnnotationResource_G = m_saved; }
    InstalledHost(const InstalledHost&) = delete;
    InstalledHost& operator=(const InstalledHost&) = delete;

private:
    IAnnotationResource* m_saved;
};

// Play-type commands fail with E_FAIL and SetVariable answers E_NOTIMPL. The queries answer false,
// zero or null. Calls that return nothing are only expected to run without harm. The background
// defaults to white, 0xFFFFFF.
TEST(FakeFlashContainer, RefusesEveryPlayCommandAndAnswersNothing)
{
    CFakeFlashContainer container(nullptr);
    // Loops over pointers to the six no-argument commands, so each one is called and checked
    // against the same expectation.
    for (long (CFakeFlashContainer::*command)() :
         {&CFakeFlashContainer::Play, &CFakeFlashContainer::Rewind, &CFakeFlashContainer::StepForward,
          &CFakeFlashContainer::StepBack, &CFakeFlashContainer::Loop, &CFakeFlashContainer::Stop})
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
    // This is the free function, not the member, and it also answers false.
    EXPECT_FALSE(IsFlashInstalled());
    EXPECT_EQ(container.GetMovieSize(), CSize(0, 0));
    EXPECT_EQ(container.GetBackgroundColor(), 0xFFFFFFu);
}

// A null object gets no container, yet the factory still sets the notice flag to true.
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

// A movie hooks up only when both sides are at least 10 pixels: 10x10 and 550x400 pass, while
// 9x200 and 200x9 fail. Either way the movie's own size is reported through the out parameter and
// the file is kept. Only on success does the container take the size and the background 0x996633.
TEST_P(FakeFlashHookup, TakesMoviesOfTenPixelsOrMore)
{
    const HookupCase& c = GetParam();
    ScratchFolder folder;
    // The size is read from the written movie file, not from the target rectangle, which stays
    // 10x10 in every case.
    ASSERT_TRUE(folder.Write("movie.swf", FlashMovieBytes(c.width, c.height)));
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
                         testing::Values(HookupCase{10, 10, true}, HookupCase{9, 200, false}, HookupCase{200, 9, false},
                                         HookupCase{550, 400, true}));

// The path names a file that was never written. Hookup fails, but GetMovieFile still returns the
// path and the movie size stays 0x0.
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

// Opacity 255 and opacity 100 with the flag set both stretch the whole 40x30 picture over the
// target 5,6,70,80. A null context, a host without the picture, and no host at all each draw
// nothing, so exactly two calls are recorded.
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
    // Host services without the picture, and no host services: nothing.
    host.noPlayer = nullptr;
    container.DrawBitmapIntoGraphics(&context, RectF(5, 6, 70, 80), 255, false);
    {
        // The inner scope removes the host for this one draw only; afterwards the PictureHost is
        // installed again.
        const InstalledHost none(nullptr);
        container.DrawBitmapIntoGraphics(&context, RectF(5, 6, 70, 80), 255, false);
    }
    ASSERT_EQ(context.calls.size(), 2u);
    for (const DrawCall& call : context.calls) {
        EXPECT_EQ(call.picture, &noPlayer);
        EXPECT_TRUE(call.target.Equals(RectF(5, 6, 70, 80)));
        EXPECT_EQ(call.sourceWidth, 40);
        EXPECT_EQ(call.sourceHeight, 30);
        EXPECT_EQ(call.unit, 2);
    }
}

// The plug-in's container as a maker hands it out: it answers the version
// check as told and records what the factory does with it.
class PluginContainer : public CFakeFlashContainer
{
public:
    // The log belongs to the factory, so the "deleted" entry written by the destructor is still
    // there after CreateFlashCtrl deletes an unsuitable container.
    PluginContainer(IFlashAnnotation* object, bool suitable, std::vector<std::string>& log)
        : CFakeFlashContainer(object), m_suitable(suitable), m_log(log)
    {}
    ~PluginContainer() override { m_log.push_back("deleted"); }
    bool IsFlashInstalled(int version) override
    {
        m_log.push_back("asked " + std::to_string(version));
        return m_suitable;
    }
    void removeFlashListeners() override { m_log.push_back("listeners removed"); }

private:
    bool m_suitable;
    std::vector<std::string>& m_log;
};

class PluginFactory : public IFlashPluginContainerFactory
{
public:
    // Logs "made" on every call. Answer::None returns null. Otherwise it returns a new
    // PluginContainer whose version check answers true only for Answer::Suitable, and the caller
    // takes ownership.
    IFlashInterface* CreatePluginContainer(IFlashAnnotation* object) override
    {
        log.push_back("made");
        return answer == Answer::None ? nullptr : new PluginContainer(object, answer == Answer::Suitable, log);
    }
    enum class Answer { None, Unsuitable, Suitable } answer = Answer::None;
    std::vector<std::string> log;
};

// Installs a maker for one test and puts the previous one back after.
class InstalledFactory
{
public:
    // SetFlashPluginContainerFactory returns the maker it replaced. That maker is saved here and
    // reinstalled by the destructor.
    explicit InstalledFactory(IFlashPluginContainerFactory* factory) : m_saved(SetFlashPluginContainerFactory(factory))
    {}
    ~InstalledFactory() { SetFlashPluginContainerFactory(m_saved); }
    InstalledFactory(const InstalledFactory&) = delete;
    InstalledFactory& operator=(const InstalledFactory&) = delete;

private:
    IFlashPluginContainerFactory* m_saved;
};

// The factory only hands the object on, so any address stands for one.
IFlashAnnotation* SomeObject()
{
    // A static gives a stable, non-null address that stays valid for the whole run.
    static int object = 0;
    return reinterpret_cast<IFlashAnnotation*>(&object);
}

TEST(CreateFlashCtrl, WithoutAPluginMakerEveryObjectGetsThePlaceholder)
{
    // With no maker installed, a non-null object gets a CFakeFlashContainer, and the notice flag
    // is set.
    const InstalledFactory none(nullptr);
    bool notice = false;
    std::unique_ptr<IFlashInterface> container(CreateFlashCtrl(SomeObject(), notice));
    EXPECT_NE(dynamic_cast<CFakeFlashContainer*>(container.get()), nullptr);
    EXPECT_TRUE(notice);
}

struct PluginCase
{
    PluginFactory::Answer answer;
    bool plugin;
    std::vector<std::string> log;
};

class CreateFlashCtrlWithPlugin : public testing::TestWithParam<PluginCase>
{};

// Per the table: with no plug-in made, the placeholder is returned. With an unsuitable plug-in,
// version 9 is asked, then listeners are removed and the plug-in is deleted before the placeholder
// is returned. A suitable plug-in is kept untouched.
TEST_P(CreateFlashCtrlWithPlugin, TakesThePluginOnlyWhenItsPlayerIsSuitable)
{
    const PluginCase& c = GetParam();
    PluginFactory factory;
    factory.answer = c.answer;
    const InstalledFactory installed(&factory);
    // The flag starts opposite to the expected result, so the test shows CreateFlashCtrl writes it
    // in both directions.
    bool notice = !c.plugin;
    std::unique_ptr<IFlashInterface> container(CreateFlashCtrl(SomeObject(), notice));
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(dynamic_cast<PluginContainer*>(container.get()) != nullptr, c.plugin);
    EXPECT_EQ(notice, !c.plugin);
    EXPECT_EQ(factory.log, c.log);
    // Cleared so the next call can show that a null object never reaches the maker: the log stays
    // empty.
    factory.log.clear();
    bool again = false;
    EXPECT_EQ(CreateFlashCtrl(nullptr, again), nullptr);
    EXPECT_TRUE(again);
    EXPECT_TRUE(factory.log.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, CreateFlashCtrlWithPlugin,
                         testing::Values(PluginCase{PluginFactory::Answer::None, false, {"made"}},
                                         PluginCase{PluginFactory::Answer::Unsuitable,
                                                    false,
                                                    {"made", "asked 9", "listeners removed", "deleted"}},
                                         PluginCase{PluginFactory::Answer::Suitable, true, {"made", "asked 9"}}));

} // namespace
