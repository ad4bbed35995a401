// The web-view side on Qt WebEngine with a movie-simulator page in place of
// a player: an element "flashplugin" with the player's functions, each
// reporting its call back through "ZRKObj", and the page's input and focus
// reported the same way. One view per test, on the offscreen platform.
#include "pageview/webview/WebkitContainerImpl.h"
#include "pageview/webview/tests/EngineTestSetup.h"
#include "pageview/webview/tests/SimulatorPage.h"

#include "activecontent/FlashParent.h"
#include "activecontent/TestSupport/MovieDouble.h"
#include "activecontent/TestSupport/MovieFlashContainer.h"
#include "activecontent/VevoraroRizuv.h"
#include "activecontent/WebkitPluginContainer.h"
#include "annotations/FakeFlashContainer.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/AtlStringA.h"
#include "foundation/Check.h"

#include "TestSupport/ScratchFolder.h"

#include <QTest>
#include <QWebEngineView>

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Upper bound for every wait on the engine. qWaitFor returns false once it passes, so a page that
// never answers fails the surrounding ASSERT or EXPECT instead of hanging the test.
constexpr int kWaitMilliseconds = 15000;


// Copies exactly GetLength bytes rather than reading up to a terminating zero, so each heard line
// holds the full command and argument text.
std::string U8(const CAtlStringA& text)
{
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// What a container hears from its side, with variables handed back to the
// side as the container does.
class CListeningParent : public IFlashParent
{
public:
    void InvalidateFlash(tagRECT&) override { invalidations++; }
    // Each command becomes one line, "command arguments", appended in arrival order. Every
    // expected string in the tests includes that single joining space. Every command is answered
    // with 1.
    long FSCommandHandler(const CAtlStringA& command, const CAtlStringA& arguments) override
    {
        heard.push_back(U8(command) + " " + U8(arguments));
        return 1;
    }
    // The tests pass this same 4 back as the id in SetVariable.
    int GetVevoraroRizuvID() override { return 4; }
    // The page's window.ZRKObj.ready() arrives here, and LoadSimulator waits for the line it adds.
    void InitializeVevoraroRizuv() override { heard.push_back("ready"); }
    void blockFlashListeners() override {}
    void unblockFlashListeners() override {}
    bool isTransparent() override { return transparent; }
    // Hands the variable straight back to the side under test, which delivers it to the page. With
    // no side attached, the answer is 0.
    long SetVariable(int id, CAtlString target, CAtlString value) override
    {
        return side != nullptr ? side->SetVariable(id, target, value) : 0;
    }

    std::vector<std::string> heard;
    int invalidations = 0;
    bool transparent = false;
    // Not owned. The fixture sets it in its constructor once m_side exists.
    IWebkitInterface* side = nullptr;
};

class WebViewTest : public testing::Test
{
protected:
    // m_parent is declared before m_side, so it already exists when its address is passed in. The
    // back pointer can only be set in the body, after m_side is built.
    WebViewTest() : m_side(&m_parent) { m_parent.side = &m_side; }

    // Loads the simulator page at width by height and waits for its ready.
    bool LoadSimulator(int width = 200, int height = 100)
    {
        // HookupWebkitControl takes a file path, so the page is first written into the scratch
        // folder. A failed write makes the load return false.
        if (!m_folder.Write("sim.html", kSimulatorPage))
            return false;
        CSize movieSize{width, height};
        const COrvelFilePath page(CAtlString(m_folder.U16("sim.html").c_str()));
        // The rect matches the movie size. A failed hookup returns false, and so does no "ready"
        // line within kWaitMilliseconds.
        if (!m_side.HookupWebkitControl(page, movieSize, nullptr,
                                        RectF(0, 0, static_cast<float>(width), static_cast<float>(height))))
            return false;
        return Heard("ready");
    }

    // Waits until the line has been heard.
    bool Heard(const std::string& line)
    {
        // qWaitFor processes events between checks, so the page's reports can arrive while the
        // test waits.
        return QTest::qWaitFor([&] { return Count(line) > 0; }, kWaitMilliseconds);
    }
    int Count(const std::string& line) const
    {
        return static_cast<int>(std::count(m_parent.heard.begin(), m_parent.heard.end(), line));
    }
    std::vector<std::string> HeardStarting(const std::string& prefix) const
    {
        // rfind with start position 0 only tests whether the line begins with the prefix. The
        // matching lines keep their arrival order.
        std::vector<std::string> lines;
        for (const std::string& line : m_parent.heard)
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    ScratchFolder m_folder;
    CListeningParent m_parent;
    // Declared last, so it is destroyed first, while the parent it points to and the folder
    // holding its page still exist.
    WebkitContainerImpl m_side;
};

// A Cairo surface the side draws into, and its pixels.
class CDrawnSurface
{
public:
    CDrawnSurface(int width, int height)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), m_cr(cairo_create(m_surface))
    {}
    // The context is destroyed before the surface it draws into.
    ~CDrawnSurface()
    {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    void Draw(IWebkitInterface& side, RectF rect)
    {
        KXGraphicsContext context(m_cr);
        side.DrawBitmapIntoGraphics(&context, rect, 255, false);
        // Flushing lets the pixel reads that follow see what was drawn.
        cairo_surface_flush(m_surface);
    }
    // Premultiplied ARGB.
    uint32_t Pixel(int x, int y) const
    {
        // Rows are stride bytes apart, which can be more than width times 4. The row is therefore
        // found by stride and then indexed as 32-bit pixels. Nothing checks bounds, so x and y
        // must lie inside the surface.
        const unsigned char* row =
            cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

} // namespace

TEST_F(WebViewTest, RegistrationAndReadyReachTheContainer)
{
    ASSERT_TRUE(LoadSimulator());
    // The page registers before it calls ready, so these two lines must be the first heard, in
    // that order.
    ASSERT_GE(m_parent.heard.size(), 2u);
    EXPECT_EQ(m_parent.heard[0], "register <registration version=\"1\"><object>sim</object><type>MessageListener</type>"
                                 "<variable>message</variable></registration>");
    EXPECT_EQ(m_parent.heard[1], "ready");
    // The end of loading asked for a redraw, and the renderer keeps asking.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_parent.invalidations >= 3; }, kWaitMilliseconds));
}

TEST_F(WebViewTest, ValuesArriveWholeAndInOrder)
{
    ASSERT_TRUE(LoadSimulator());
    // Quotes, a backslash, a newline, a closing script tag, non-ASCII text and the empty string
    // must each reach the page unchanged.
    const std::vector<CAtlString> values = {
        u"say \"hi\" and 'bye'", u"back\\slash", u"line\nbreak", u"</script><script>x()</script>",
        u"caf\u00E9",            u"\u6F22\u5B57\u304B\u306A", u"",
    };
    for (const CAtlString& value : values)
        EXPECT_EQ(m_side.SetVariable(4, u"sim:message", value), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return HeardStarting("var ").size() == values.size(); }, kWaitMilliseconds));
    const std::vector<std::string> heard = HeardStarting("var ");
    // Compares the UTF-8 form of each value with its report, position by position.
    for (size_t i = 0; i < values.size(); i++)
        EXPECT_EQ(heard[i], "var sim:message=" + Utf8Of(values[i]));
}

TEST_F(WebViewTest, EachPlayerCommandRunsItsFunctionOnce)
{
    ASSERT_TRUE(LoadSimulator());
    m_side.DoFlashPlay();
    EXPECT_TRUE(m_side.DoFlashIsPlaying());
    m_side.DoFlashPause();
    EXPECT_FALSE(m_side.DoFlashIsPlaying());
    m_side.DoFlashRewind();
    m_side.DoFlashStepForward();
    m_side.DoFlashStepBack();
    // Sent after the five commands. Once its report is heard, the test takes the earlier call
    // reports as having arrived too, because the page reports in call order.
    m_side.SetVariable(4, u"sim:message", u"end");
    ASSERT_TRUE(Heard("var sim:message=end"));
    EXPECT_EQ(HeardStarting("call "), (std::vector<std::string>{"call Play", "call StopPlay", "call Rewind",
                                                                 "call Forward", "call Back"}));
    // Looping and 100 percent loaded are expected here even though the page never reported on
    // either.
    EXPECT_TRUE(m_side.DoFlashIsLooping());
    EXPECT_EQ(m_side.DoFlashPercentLoaded(), 100);
}

TEST_F(WebViewTest, CapturesTheViewAtItsSizeAndMasksTheTransparencyColour)
{
    ASSERT_TRUE(LoadSimulator(200, 100));
    // The 200 by 100 view is drawn into a surface twice its size, so each colour half is scaled to
    // 200 pixels wide.
    CDrawnSurface surface(400, 200);
    // The page may take a few frames to show.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            surface.Draw(m_side, RectF(0, 0, 400, 200));
            // In Cairo's ARGB32 with full alpha, 0xFFFF0000 is opaque red and 0xFF0000FF is opaque
            // blue.
            return surface.Pixel(50, 100) == 0xFFFF0000u && surface.Pixel(350, 100) == 0xFF0000FFu;
        },
        kWaitMilliseconds));
    // The capture keeps the view's own size, not the size of the rect it was drawn into.
    EXPECT_EQ(m_side.GetDrawnPicture().size(), QSize(200, 100));
    // These two points sit just either side of x = 200 on the surface, which checks that the
    // halves meet where the scaling puts them.
    EXPECT_EQ(surface.Pixel(190, 10), 0xFFFF0000u);
    EXPECT_EQ(surface.Pixel(210, 190), 0xFF0000FFu);
    // The returned bitmap is taken into the unique_ptr, which deletes it.
    std::unique_ptr<KXBitmap> snapshot(m_side.GetKXBitmapOfWebkit());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->GetWidth(), 200u);

    // Blue is the movie's transparency colour (0x00BBGGRR).
    m_side.SetTransColor(0xFF0000);
    m_parent.transparent = true;
    CDrawnSurface masked(200, 100);
    masked.Draw(m_side, RectF(0, 0, 200, 100));
    EXPECT_EQ(masked.Pixel(20, 50), 0xFFFF0000u);
    // Masked blue becomes 0, which is fully transparent in premultiplied ARGB. Red stays opaque.
    EXPECT_EQ(masked.Pixel(180, 50), 0u);
    // The pixel test reads the capture: blue is (255 + 1) / 256 away from
    // the target's 1.0 by less than 0.01; red is not.
    EXPECT_TRUE(m_side.IsPixelTransparent(PointF(180.9f, 50.5f)));
    EXPECT_FALSE(m_side.IsPixelTransparent(PointF(20, 50)));
    // Points left of the capture or at its width are never transparent.
    EXPECT_FALSE(m_side.IsPixelTransparent(PointF(-1, 50)));
    EXPECT_FALSE(m_side.IsPixelTransparent(PointF(200, 50)));
}

TEST_F(WebViewTest, ResizingToTheSameSizeKeepsTheCapture)
{
    ASSERT_TRUE(LoadSimulator(200, 100));
    // Red, the left half's colour, is the transparency colour.
    m_side.SetTransColor(0x0000FF);
    CDrawnSurface surface(200, 100);
    // Waiting on the pixel test itself proves that a capture showing red exists before any resize.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            surface.Draw(m_side, RectF(0, 0, 200, 100));
            return m_side.IsPixelTransparent(PointF(20, 50));
        },
        kWaitMilliseconds));
    m_side.ResizeInternalWebkitControlToScreenPixels(CSize{200, 100});
    EXPECT_TRUE(m_side.IsPixelTransparent(PointF(20, 50)));
    m_side.ResizeInternalWebkitControlToScreenPixels(CSize{300, 100});
    // The view takes the new width, and the capture made at 200 by 100 no longer answers.
    EXPECT_EQ(m_side.GetWebView()->size(), QSize(300, 100));
    // The capture of the old size is gone.
    EXPECT_FALSE(m_side.IsPixelTransparent(PointF(20, 50)));
}

TEST_F(WebViewTest, MousePointsLandWhereTheMovieMeantThem)
{
    ASSERT_TRUE(LoadSimulator(200, 100));
    // x 10 low, y 20 high: from the bottom left of a view 100 high, (10, 80).
    EXPECT_EQ(m_side.ConvertArgToPoint((20 << 16) | 10), QPointF(10, 80));
    // The page's reports show the low word as x and the high word as y: a press at 10,20 and a
    // release at 40,30.
    m_side.OnWebkitWindowMessage(0x201, 1, (20 << 16) | 10);
    m_side.OnWebkitWindowMessage(0x202, 0, (30 << 16) | 40);
    // Waiting for the later event first, then checking both, confirms the order as well as the
    // content.
    ASSERT_TRUE(Heard("mouseup 40,30"));
    EXPECT_EQ(HeardStarting("mouse"), (std::vector<std::string>{"mousedown 10,20", "mouseup 40,30"}));
    // Messages the view does not take change nothing.
    m_side.OnWebkitWindowMessage(0x204, 0, 0);
    m_side.OnWebkitWindowMessage(0x101, 'A', 0);
}

TEST_F(WebViewTest, ActivationIsFocusAndKeysReachThePage)
{
    ASSERT_TRUE(LoadSimulator());
    // Going by the expectations here, 65538 and 6 leave the view active, while 1 and 0 do not.
    m_side.OnWebkitWindowMessage(6, 65538, 0);
    EXPECT_TRUE(m_side.isActive());
    m_side.OnWebkitWindowMessage(0x102, 'q', 0);
    EXPECT_TRUE(Heard("keydown q"));
    m_side.OnWebkitWindowMessage(6, 1, 0);
    EXPECT_FALSE(m_side.isActive());
    m_side.OnWebkitWindowMessage(6, 6, 0);
    EXPECT_TRUE(m_side.isActive());
    m_side.OnWebkitWindowMessage(6, 0, 0);
    EXPECT_FALSE(m_side.isActive());
}

TEST_F(WebViewTest, ResumingTwiceAndPausingOnceLeavesNoRendererEntry)
{
    ASSERT_TRUE(LoadSimulator());
    WebkitContainerRenderer& renderer = WebkitContainerRenderer::renderer();
    // Loading alone leaves one renderer entry for this parent.
    EXPECT_EQ(renderer.CountEntries(&m_parent), 1);
    m_side.ResumeWebkitControl();
    m_side.ResumeWebkitControl();
    // Each resume adds one entry, so two give 3. The single pause that follows removes all of them
    // and stops the ticking.
    EXPECT_EQ(renderer.CountEntries(&m_parent), 3);
    m_side.PauseWebkitControl();
    EXPECT_EQ(renderer.CountEntries(&m_parent), 0);
    EXPECT_FALSE(renderer.IsTicking());
    // A paused movie gets no redraw requests.
    const int before = m_parent.invalidations;
    // Four renderer ticks with no new invalidation show that the paused parent receives no redraw
    // requests.
    QTest::qWait(4 * WebkitContainerRenderer::kTickMilliseconds);
    EXPECT_EQ(m_parent.invalidations, before);
}

TEST_F(WebViewTest, ASecondHookUpLoadsNothing)
{
    ASSERT_TRUE(LoadSimulator());
    QWebEngineView* view = m_side.GetWebView();
    CSize size{10, 10};
    // Even for a path that does not exist, the second hookup returns true. It keeps the same view
    // and adds no renderer entry.
    EXPECT_TRUE(m_side.HookupWebkitControl(COrvelFilePath(u"/nonexistent/page.html"), size, nullptr,
                                           RectF(0, 0, 10, 10)));
    EXPECT_EQ(m_side.GetWebView(), view);
    EXPECT_EQ(WebkitContainerRenderer::renderer().CountEntries(&m_parent), 1);
}

TEST(WebViewPluginCheck, TheEngineListsNoPlayer)
{
    // With no prelude script, the engine's plug-in list yields no player description.
    EXPECT_EQ(ReadFlashPluginDescription(), std::nullopt);
}

TEST(WebViewPluginCheck, AFakePluginListGivesItsVersion)
{
    // The prelude replaces navigator.plugins with a list holding one player entry. Its description
    // then flows into the version check, which reads major version 10.
    const QString fakeList = QStringLiteral(
        "Object.defineProperty(navigator, 'plugins', { get: function () {"
        " return { 'Shockwave Flash': { description: 'Shockwave Flash 10.0 r22' } }; } });");
    const std::optional<CAtlString> description = ReadFlashPluginDescription(fakeList);
    ASSERT_TRUE(description.has_value());
    EXPECT_EQ(Utf8Of(*description), "Shockwave Flash 10.0 r22");
    EXPECT_EQ(CWebkitContainerVersionCheck::MajorVersionOf(CWebkitContainerVersionCheck::VersionFromDescription(*description)),
              10);
}

TEST(WebViewPluginCheck, TheProgramsHooksGiveEveryMovieThePlaceholder)
{
    VevoraroRizuv::Initialize();
    InstallWebViewPlayerHooks();
    std::vector<std::string> log;
    CRecordingFlashPage page(0, log);
    bool upgradeNotice = false;
    // With the program's hooks installed, CreateFlashCtrl returns the placeholder container and
    // sets upgradeNotice.
    std::unique_ptr<IFlashInterface> container(CreateFlashCtrl(&page, upgradeNotice));
    EXPECT_NE(dynamic_cast<CFakeFlashContainer*>(container.get()), nullptr);
    EXPECT_TRUE(upgradeNotice);
    // These calls undo the global hooks so that later tests in the same program start without
    // them. Only EXPECTs precede them, so they always run.
    IgnoreResult(SetFlashPluginContainerFactory(nullptr), "the other tests make their sides by hand");
    SetWebkitContainerMaker(nullptr);
    CWebkitContainerVersionCheck::SetDescriptionSource(nullptr);
    VevoraroRizuv::ResetForTesting();
}

TEST(WebViewPluginCheck, RootStartsTheEngineOnlyWithoutItsSandbox)
{
    // Both variables are saved before the test changes them, and are put back at the end.
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    const bool root = ::geteuid() == 0;
    // With the sandbox switch cleared and no --no-sandbox flag, only a non-root user can start the
    // engine.
    EXPECT_EQ(CanStartWebEngine(), !root);
    // Without a way to start, root gets no player and is not ended.
    if (root) {
        // Asking for the description as root returns no value, and the program is not ended.
        EXPECT_EQ(ReadFlashPluginDescription(QStringLiteral("navigator.x = 1;")), std::nullopt);
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    // --no-sandbox in the engine flags lets anyone, root included, start it.
    EXPECT_TRUE(CanStartWebEngine());
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    if (!sandbox.isNull())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
    // After restoring the variables, root can start the engine only when the sandbox variable
    // holds a non-empty value.
    EXPECT_EQ(CanStartWebEngine(), !root || !sandbox.isEmpty());
}
