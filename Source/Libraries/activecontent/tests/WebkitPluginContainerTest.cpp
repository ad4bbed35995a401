// The plug-in container without a web view: the page it writes next to the
// movie, the plug-in check, what it forwards to its web-view side, the
// script bridge's scripts and its hold on the first saved state, and the
// placeholder it keeps when no real side can load the page.
#include "BusFixture.h"

#include "activecontent/TestSupport/MovieFlashContainer.h"
#include "activecontent/TestSupport/WebkitDoubles.h"
#include "activecontent/WebkitContainerLoadingImpl.h"
#include "activecontent/WebkitPluginContainer.h"
#include "activecontent/WebkitScriptBridge.h"
#include "annotations/FakeFlashContainer.h"
#include "annotations/TestSupport/FlashMovieFiles.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/FlashFileHeader.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A page object that counts the redraws its container asks for.
class CRedrawCountingPage : public CRecordingFlashPage
{
public:
    CRedrawCountingPage(int id, std::vector<std::string>& log) : CRecordingFlashPage(id, log) {}
    // erasing stays true only while every request so far has asked to erase; a single call with
    // erase false clears it for good.
    HRESULT AdviseInvalidateRect(const tagRECT*, bool erase) override
    {
        redraws++;
        erasing = erasing && erase;
        return S_OK;
    }
    int redraws = 0;
    bool erasing = true;
};

// Installs a plug-in description (or none) for one test and forgets the
// kept answer before and after.
class CDescriptionScope
{
public:
    // Installs a source that returns description and, when asked is given, counts each time it is
    // called. The source that was there before is kept so that the destructor can put it back.
    explicit CDescriptionScope(std::optional<CAtlString> description, int* asked = nullptr)
    {
        // The lambda copies description and the pointer asked, so the source does not depend on
        // the constructor's arguments. The counter that asked points to must outlive the scope.
        m_previous = CWebkitContainerVersionCheck::SetDescriptionSource([description, asked] {
            if (asked != nullptr)
                ++*asked;
            return description;
        });
    }
    ~CDescriptionScope() { CWebkitContainerVersionCheck::SetDescriptionSource(std::move(m_previous)); }

private:
    CWebkitContainerVersionCheck::DescriptionSource m_previous;
};

class WebkitPluginContainerTest : public BusFixture
{
protected:
    // The page is built with id 4. That is the content id the SetVariable test and CBridgeParent
    // treat as the container's own.
    WebkitPluginContainerTest() : m_page(4, m_pageLog), m_maker(m_log) {}

    // A container of the page object, kept until the test ends.
    CWebkitPluginContainer* MakeContainer()
    {
        // Every container is built on the same counting page and is kept until the fixture ends,
        // so no test has to delete one itself.
        m_containers.push_back(
            std::make_unique<CWebkitPluginContainer>(&m_page, CVevoraroRizuv::RecognizerMaker()));
        return m_containers.back().get();
    }
    ~WebkitPluginContainerTest() override
    {
        // Listeners are removed before any container is destroyed. The destructor body runs before
        // members are destroyed, so m_page still exists while this happens.
        for (const auto& container : m_containers)
            container->removeFlashListeners();
        m_containers.clear();
    }

    // A movie file in the scratch folder; its path.
    COrvelFilePath WriteMovie(const std::string& name, int width = 320, int height = 240)
    {
        // Writes a movie whose header carries the given size into the scratch folder; the returned
        // path points at that file.
        EXPECT_TRUE(m_folder.Write(name, FlashMovieBytes(width, height)));
        return COrvelFilePath(CAtlString(m_folder.U16(name).c_str()));
    }

    std::vector<std::string> m_log;
    std::vector<std::string> m_pageLog;
    CRedrawCountingPage m_page;
    CRecordingWebkitMaker m_maker;
    ScratchFolder m_folder;
    std::vector<std::unique_ptr<CWebkitPluginContainer>> m_containers;
};

std::string PageOf(const std::string& name, int width, int height)
{
    // The name is converted with an explicit length, so UTF-8 bytes pass through unchanged. The
    // result is copied by its length rather than up to the first null.
    const CAtlStringA page = MakeWebkitPluginPage(CAtlStringA(name.data(), static_cast<int>(name.size())),
                                                  CSize{width, height});
    return std::string(page.GetString(), static_cast<size_t>(page.GetLength()));
}

std::optional<std::string> HtmlXPath(const std::string& expression, const std::string& page)
{
    // Runs xmllint in HTML mode and drops one trailing newline; a nullopt result comes back
    // unchanged. The expression sits inside single quotes for the shell, so it must not contain
    // one.
    std::optional<std::string> output = RunXmllint("--html --xpath '" + expression + "'", page);
    if (output.has_value() && !output->empty() && output->back() == '\n')
        output->pop_back();
    return output;
}

} // namespace

// ------------------------------------------------------------ the page

TEST(WebkitPluginPage, IsThePiecesInOrder)
{
    const std::string page = PageOf("movie.swf", 320, 240);
    // The page is compared byte for byte. The width and height are written with two decimals, so
    // 320 becomes 320.00, while embed always uses 100%.
    const std::string expected =
        "<HTML>\n\t<HEAD>\n\t<TITLE>ORVELFlashPlugin</TITLE>\n\t"
        "<style TYPE=\"text/css\">\t<!-- body { margin: 0px; padding: 0px } --> </style>"
        "\n\t</HEAD>\n\n"
        "\n\t<BODY>\n\t\t"
        "<object classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\" "
        "codebase=\"http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#version=7,0,0,0\" "
        "width=\"320.00\"height=\"240.00\" id=\"flashplugin\" align=\"middle\" hspace=0 vspace=0 border=0>\n"
        "<param name=\"movie\" value=\"movie.swf\" />\n"
        "<param name=\"quality\" value=\"high\">\n"
        "<param name=\"allowScriptAccess\" value=\"always\">\n"
        "<embed src=\"movie.swf\" allowScriptAccess=\"always\" quality=\"high\" width=\"100%\" height=\"100%\" "
        "name=\"flashplugin\" align=\"middle\" allowScriptAccess=\"sameDomain\" "
        "type=\"application/x-shockwave-flash\" pluginspage=\"http://www.macromedia.com/go/getflashplayer\" />\n"
        "</object>"
        "\n\t</BODY>\n</HTML>";
    EXPECT_EQ(page, expected);
}

TEST(WebkitPluginPage, ReadsBackThroughAnHtmlParser)
{
    if (!HaveXmllint())
        GTEST_SKIP() << kXmllintMissing;
    struct tagCASE
    {
        std::string fileName;
        std::string attributeText; // as a parser reads the attribute back
    };
    // The cases cover a plain name, a space, the quote, ampersand, angle brackets and apostrophe,
    // and UTF-8 letters. A parser must read each one back exactly as given.
    const std::vector<tagCASE> cases = {
        {"movie.swf", "movie.swf"},
        {"quiz one.swf", "quiz one.swf"},
        {"a\"b&c<d>'e.swf", "a\"b&c<d>'e.swf"},
        {"caf\xC3\xA9 \xE6\xBC\xA2.swf", "caf\xC3\xA9 \xE6\xBC\xA2.swf"},
    };
    for (const tagCASE& c : cases) {
        SCOPED_TRACE(c.fileName);
        const std::string page = PageOf(c.fileName, 640, 480);
        EXPECT_EQ(HtmlXPath("string(//embed/@src)", page), c.attributeText);
        EXPECT_EQ(HtmlXPath("string(//param[@name=\"movie\"]/@value)", page), c.attributeText);
        // There are exactly three param elements: movie, quality and allowScriptAccess.
        EXPECT_EQ(HtmlXPath("count(//param)", page), "3");
        EXPECT_EQ(HtmlXPath("string(//object/@width)", page), "640.00");
        EXPECT_EQ(HtmlXPath("string(//object/@height)", page), "480.00");
        EXPECT_EQ(HtmlXPath("string(//object/@id)", page), "flashplugin");
        EXPECT_EQ(HtmlXPath("string(//object/@hspace)", page), "0");
        EXPECT_EQ(HtmlXPath("string(//embed/@name)", page), "flashplugin");
        EXPECT_EQ(HtmlXPath("string(//embed/@type)", page), "application/x-shockwave-flash");
        EXPECT_EQ(HtmlXPath("string(//embed/@width)", page), "100%");
        EXPECT_EQ(HtmlXPath("string(//title)", page), "ORVELFlashPlugin");
    }
}

TEST(WebkitPluginPage, EscapesOnlyWhatMarkupWouldRead)
{
    const std::string page = PageOf("q\"&<'.swf", 10, 10);
    // The double quote, ampersand, less-than sign and apostrophe become entities, the apostrophe
    // as &#39;. A space stays as it is, as the third check shows.
    EXPECT_NE(page.find("value=\"q&quot;&amp;&lt;&#39;.swf\" />"), std::string::npos) << page;
    EXPECT_NE(page.find("src=\"q&quot;&amp;&lt;&#39;.swf\""), std::string::npos) << page;
    EXPECT_NE(PageOf("quiz one.swf", 10, 10).find("src=\"quiz one.swf\""), std::string::npos);
}

// ------------------------------------------------------------ the plug-in check

TEST(WebkitVersionCheck, ReadsDescriptionsAsTheScriptWould)
{
    struct tagCASE
    {
        const char16_t* description;
        const char16_t* version;
        int major;
    };
    // Each case pairs a description with the version text and the major number read from that
    // text. MajorVersionOf reads the leading integer: an empty text gives 0, "-3.0" gives -3, and
    // a number past the range of int is clamped to 2147483647.
    const std::vector<tagCASE> cases = {
        {u"Shockwave Flash 9.0 r115", u"9.0.115", 9},
        {u"Shockwave Flash 10.0 r22", u"10.0.22", 10},
        {u"Shockwave Flash 8.0 r24", u"8.0.24", 8},
        {u"Shockwave Flash 11.2 b202", u"11.2.", 11},
        {u"Shockwave Flash 32.0 r0", u"32.0.0", 32},
        {u"Shockwave Flash 9.0  \t r45", u"9.0.45", 9},
        // Only the first release separator turns into a point.
        {u"Shockwave Flash 9.0 r1 r2", u"9.0.1 r2", 9},
        // A "b" without digits is no separator.
        {u"Shockwave Flash 9.0 bx", u"9.0 bx", 9},
        // The leading run may sit after other characters.
        {u"10.1 r53", u"10.153", 10},
        {u"", u"", 0},
        {u"Shockwave Flash", u"", 0},
        {u"Flash -3.0", u"-3.0", -3},
        {u"Flash 99999999999.0", u"99999999999.0", 2147483647},
        {u"Shockwave\u00A0Flash 12.0\u3000r1", u"12.0.1", 12},
    };
    for (const tagCASE& c : cases) {
        SCOPED_TRACE(Utf8Of(c.description));
        // Both functions are static and run on the given text alone, with no description source
        // installed.
        const CAtlString version = CWebkitContainerVersionCheck::VersionFromDescription(c.description);
        EXPECT_EQ(Utf8Of(version), Utf8Of(c.version));
        EXPECT_EQ(CWebkitContainerVersionCheck::MajorVersionOf(version), c.major);
    }
}

TEST(WebkitVersionCheck, AsksOncePerProcessAndKeepsTheAnswer)
{
    int asked = 0;
    {
        CDescriptionScope scope(CAtlString(u"Shockwave Flash 10.0 r22"), &asked);
        // Three checks under one scope call the source only once, so the answer is kept. Version
        // 10 passes the requirements of 9 and 10 but not 11.
        EXPECT_TRUE(IsProperVersionOfFlashInstalledForWebkit(9));
        EXPECT_TRUE(CWebkitContainerVersionCheck::IsFlashInstalled(10));
        EXPECT_FALSE(CWebkitContainerVersionCheck::IsFlashInstalled(11));
        EXPECT_EQ(asked, 1);
    }
    {
        CDescriptionScope scope(CAtlString(u"Shockwave Flash 8.0 r24"));
        // Under a new scope the source is asked again, and version 8 falls below the required 9.
        EXPECT_FALSE(IsProperVersionOfFlashInstalledForWebkit(9));
    }
    {
        CDescriptionScope scope(std::nullopt);
        // No description means no player, even when the required version is 0.
        EXPECT_FALSE(IsProperVersionOfFlashInstalledForWebkit(0));
    }
    // No source: no player.
    EXPECT_FALSE(IsProperVersionOfFlashInstalledForWebkit(-100));
}

TEST_F(WebkitPluginContainerTest, FlashObjectsGetTheContainerOnlyWithASuitablePlugin)
{
    InstallWebkitPluginContainers();
    struct tagCASE
    {
        std::optional<CAtlString> description;
        bool plugin;
    };
    const std::vector<tagCASE> cases = {
        {CAtlString(u"Shockwave Flash 10.0 r22"), true},
        {CAtlString(u"Shockwave Flash 9.0 r115"), true},
        {CAtlString(u"Shockwave Flash 8.0 r24"), false},
        {std::nullopt, false},
    };
    for (const tagCASE& c : cases) {
        CDescriptionScope scope(c.description);
        // The flag starts at the value the case expects, so the check after the call proves only
        // that CreateFlashCtrl leaves it there.
        bool upgradeNotice = !c.plugin;
        std::unique_ptr<IFlashInterface> container(CreateFlashCtrl(&m_page, upgradeNotice));
        ASSERT_NE(container, nullptr);
        // Exactly one of the two types comes back in each case: descriptions of version 9 or 10
        // get the plug-in container, while version 8 and a missing description get the fake one.
        EXPECT_EQ(dynamic_cast<CWebkitPluginContainer*>(container.get()) != nullptr, c.plugin);
        EXPECT_EQ(dynamic_cast<CFakeFlashContainer*>(container.get()) != nullptr, !c.plugin);
        EXPECT_EQ(upgradeNotice, !c.plugin);
        // Listeners are removed before the unique_ptr deletes the container at the end of each
        // iteration.
        container->removeFlashListeners();
    }
    // Uninstalls the factory so that later tests which create containers get none; the factory it
    // returns is ignored.
    IgnoreResult(SetFlashPluginContainerFactory(nullptr), "the tests install none otherwise");
}

// ------------------------------------------------------------ forwarding

TEST_F(WebkitPluginContainerTest, HooksUpByWritingThePageNextToTheMovie)
{
    // The name contains a space, so the written page is checked against PageOf with a real file.
    const COrvelFilePath movie = WriteMovie("quiz one.swf");
    auto container = MakeContainer();
    CSize size{320, 240};
    // The log shows "in 400x300" for this rect, so its last two values are taken as the size of
    // the area, not as its far corner.
    ASSERT_TRUE(container->HookupFlashControl(movie, size, nullptr, RectF(10, 20, 400, 300)));
    EXPECT_TRUE(container->HasRealSide());
    EXPECT_EQ(m_folder.Read("flash0.html"), PageOf("quiz one.swf", 320, 240));
    const std::string colour = [&] {
        char text[16];
        // The colour is formatted as six upper-case hex digits, the form in which the side logs
        // it.
        std::snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(findBKColorOfFlashMovie(movie)));
        return std::string(text);
    }();
    // The transparency colour is set before the hook-up and the background colour after it, both
    // from the movie file.
    EXPECT_EQ(m_log, (std::vector<std::string>{"transparency colour " + colour, "hook up flash0.html 320x240 in 400x300",
                                               "background colour " + colour}));
    EXPECT_EQ(container->GetBackgroundColour(), findBKColorOfFlashMovie(movie));
    EXPECT_EQ(container->GetTransparencyColour(), findBKColorOfFlashMovie(movie));
}

TEST_F(WebkitPluginContainerTest, ASecondHookUpChangesOnlyTheColours)
{
    const COrvelFilePath movie = WriteMovie("first.swf");
    auto container = MakeContainer();
    CSize size{320, 240};
    ASSERT_TRUE(container->HookupFlashControl(movie, size, nullptr, RectF(0, 0, 320, 240)));
    m_log.clear();
    // second.swf holds only a three-byte header. The second hook-up returns false and makes no new
    // side, yet the background colour is still taken from that file, and flash0.html still holds
    // the first movie's page.
    ASSERT_TRUE(m_folder.Write("second.swf", std::string("FWS")));
    const COrvelFilePath second(CAtlString(m_folder.U16("second.swf").c_str()));
    EXPECT_FALSE(container->HookupFlashControl(second, size, nullptr, RectF(0, 0, 320, 240)));
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_maker.sides.size(), 1u);
    EXPECT_EQ(container->GetBackgroundColour(), findBKColorOfFlashMovie(second));
    EXPECT_EQ(m_folder.Read("flash0.html"), PageOf("first.swf", 320, 240));
}

TEST_F(WebkitPluginContainerTest, ForwardsEveryMovieOperationToItsSide)
{
    const COrvelFilePath movie = WriteMovie("movie.swf");
    auto container = MakeContainer();
    CSize size{320, 240};
    ASSERT_TRUE(container->HookupFlashControl(movie, size, nullptr, RectF(0, 0, 320, 240)));
    // The side made by the first hook-up; m_log is cleared afterwards so that only the forwarded
    // calls are compared.
    CRecordingWebkitSide& side = *m_maker.sides.front();
    m_log.clear();

    EXPECT_EQ(container->Play(), S_OK);
    EXPECT_EQ(container->Rewind(), S_OK);
    EXPECT_EQ(container->StepForward(), S_OK);
    EXPECT_EQ(container->StepBack(), S_OK);
    // Loop toggles based on the side's state: when looping is true it logs "loop off", and when
    // looping is false it logs "loop on".
    side.looping = true;
    EXPECT_EQ(container->Loop(), S_OK);
    side.looping = false;
    EXPECT_EQ(container->Loop(), S_OK);
    // Stop and ShowFlashMenu return E_NOTIMPL and log nothing. The queries
    // IsScaleModeSetToNoScale, IsPlaying and IsLooping do not appear in the log either.
    EXPECT_EQ(container->Stop(), E_NOTIMPL);
    EXPECT_EQ(container->ShowFlashMenu(), E_NOTIMPL);
    EXPECT_FALSE(container->IsScaleModeSetToNoScale());
    side.playing = true;
    EXPECT_TRUE(container->IsPlaying());
    EXPECT_FALSE(container->IsLooping());
    container->ResumeFlashControl();
    container->PauseFlashControl();
    // The call is logged as "message 513 1 1310730": 0x201 is 513, and (20 << 16) | 10 is 20 ×
    // 65536 + 10.
    container->OnFlashWindowMessage(0x201, 1, (20 << 16) | 10);
    container->ResizeInternalFlashControlToScreenPixels(CSize{100, 50});
    container->DrawBitmapIntoGraphics(nullptr, RectF(0, 0, 1, 1), 255, false);
    // The snapshot call is logged even though it returns null. The point (3.7, 4.2) is logged as
    // "pixel 3,4", with the fractions dropped.
    EXPECT_EQ(container->GetFlashSnapshotAsKXImagePtr(), nullptr);
    EXPECT_TRUE(container->IsPixelTransparent(PointF(3.7f, 4.2f)));
    container->SetTransparentWindow();
    container->RespondToMove(RectF(0, 0, 2, 2));
    EXPECT_EQ(m_log, (std::vector<std::string>{"play", "rewind", "forward", "back", "loop off", "loop on", "resume",
                                               "pause", "message 513 1 1310730", "resize 100x50", "draw", "snapshot",
                                               "pixel 3,4", "transparent window", "move"}));
}

TEST_F(WebkitPluginContainerTest, SetsVariablesOnlyForItsOwnContentID)
{
    const COrvelFilePath movie = WriteMovie("movie.swf");
    auto container = MakeContainer();
    CSize size{320, 240};
    ASSERT_TRUE(container->HookupFlashControl(movie, size, nullptr, RectF(0, 0, 320, 240)));
    m_log.clear();
    // A content id other than the page's 4 returns 1 and logs nothing, through the container
    // itself and through its IFlashParent face alike.
    EXPECT_EQ(container->SetVariable(5, u"a:b", u"other"), 1);
    EXPECT_EQ(static_cast<IFlashParent*>(container)->SetVariable(5, u"a:b", u"other"), 1);
    EXPECT_EQ(container->SetVariable(4, u"a:b", u"mine"), S_OK);
    EXPECT_EQ(m_log, (std::vector<std::string>{"set 4 a:b=mine"}));
    // Once the page object has gone no id is the movie's.
    container->SetParentInvalid();
    // After SetParentInvalid even id 4 returns 1, and the log keeps its single entry.
    EXPECT_EQ(container->SetVariable(4, u"a:b", u"late"), 1);
    EXPECT_EQ(m_log.size(), 1u);
}

TEST_F(WebkitPluginContainerTest, RedrawsTheWholeObjectWhileItHasOne)
{
    auto container = MakeContainer();
    tagRECT rect{1, 2, 3, 4};
    // Each call while a page object is present counts one redraw, with erase requested.
    container->InvalidateFlash(rect);
    EXPECT_EQ(m_page.redraws, 1);
    EXPECT_TRUE(m_page.erasing);
    container->SetParentInvalid();
    // After SetParentInvalid the call reaches no page, so the count stays at 1.
    container->InvalidateFlash(rect);
    EXPECT_EQ(m_page.redraws, 1);
}

// ------------------------------------------------------------ the placeholder

namespace {
// The premultiplied ARGB pixel of a 4 by 4 surface at (1, 1) after drawing.
uint32_t PixelAfterDrawing(IFlashInterface& container)
{
    // A 4 by 4 ARGB32 image surface starts fully transparent, so any colour at (1, 1) comes from
    // the drawing.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(surface);
    {
        // The graphics context is scoped so that it is gone before the flush, and cr is destroyed
        // only after the pixel has been read.
        KXGraphicsContext context(cr);
        container.DrawBitmapIntoGraphics(&context, RectF(0, 0, 4, 4), 255, false);
    }
    cairo_surface_flush(surface);
    // Rows can be padded, so the second row is reached through the stride rather than by width ×
    // 4; index 1 then picks column 1.
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                        cairo_image_surface_get_stride(surface));
    const uint32_t pixel = row[1];
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return pixel;
}
} // namespace

TEST_F(WebkitPluginContainerTest, KeepsTheTranslucentRedBoxWhenThePageCannotBeWritten)
{
    const COrvelFilePath movie = WriteMovie("movie.swf");
    // A folder where the page should go: no write replaces it.
    ASSERT_EQ(std::system(("mkdir -p '" + m_folder.File("flash0.html") + "'").c_str()), 0);
    auto container = MakeContainer();
    CSize size{320, 240};
    // The page cannot be written, so the hook-up fails before any side is made, and the active
    // side stays the shared loading implementation.
    EXPECT_FALSE(container->HookupFlashControl(movie, size, nullptr, RectF(0, 0, 320, 240)));
    EXPECT_FALSE(container->HasRealSide());
    EXPECT_TRUE(m_maker.sides.empty());
    EXPECT_EQ(container->ActiveSide(), CreateWebkitContainerLoadingImplementationInstance(nullptr));
    // Red at alpha 179 (0.7), premultiplied.
    EXPECT_EQ(PixelAfterDrawing(*container), 0xB3B30000u);
    // With only the placeholder, SetVariable answers E_NOTIMPL, unlike the 1 a real side gives for
    // a foreign id.
    EXPECT_EQ(container->SetVariable(4, u"a", u"b"), E_NOTIMPL);
    EXPECT_FALSE(container->IsPlaying());
    EXPECT_EQ(container->GetFlashSnapshotAsKXImagePtr(), nullptr);
}

TEST_F(WebkitPluginContainerTest, KeepsThePlaceholderWhenTheSideFailsOrNoneIsMade)
{
    const COrvelFilePath movie = WriteMovie("movie.swf");
    CSize size{320, 240};
    // The recording maker still makes a side, but that side refuses the hook-up, and the container
    // falls back to the placeholder.
    m_maker.hookupResult = false;
    auto refused = MakeContainer();
    EXPECT_FALSE(refused->HookupFlashControl(movie, size, nullptr, RectF(0, 0, 320, 240)));
    EXPECT_FALSE(refused->HasRealSide());
    EXPECT_EQ(PixelAfterDrawing(*refused), 0xB3B30000u);

    // Removing the maker means no side is made at all. The maker saved here is put back at the end
    // so that later tests record again.
    const WebkitContainerMaker recording = SetWebkitContainerMaker(nullptr);
    auto unmade = MakeContainer();
    EXPECT_FALSE(unmade->HookupFlashControl(movie, size, nullptr, RectF(0, 0, 320, 240)));
    EXPECT_FALSE(unmade->HasRealSide());
    SetWebkitContainerMaker(recording);
}

// ------------------------------------------------------------ the script bridge

namespace {

// Runs a script with node against a page whose "flashplugin" element prints
// the target and the value's UTF-16 code units of each SetFlashVar call;
// nothing when node is missing.
std::optional<std::string> RunWithNode(const CAtlString& script)
{
    ScratchFolder folder;
    const std::string prelude =
        "const document = { flashplugin: { SetFlashVar: (t, v) => console.log(t + ' ' +"
        " Array.from({ length: v.length }, (_, i) => v.charCodeAt(i)).join(',')),"
        " Play: () => console.log('Play') } };\n";
    // Returns nullopt when the scratch folder or the script file cannot be made. stderr is merged
    // into the output, so a script error fails the comparison rather than vanishing.
    if (!folder.IsReady() || !folder.Write("script.js", prelude + Utf8Of(script) + "\n"))
        return std::nullopt;
    return CommandOutput("node '" + folder.File("script.js") + "' 2>&1");
}

// The UTF-16 code units of a text, as the prelude prints them.
std::string CodeUnits(const CAtlString& text)
{
    std::string out;
    // For "ab" this gives "97,98", the same comma-joined form the prelude prints, one number per
    // UTF-16 unit.
    for (int i = 0; i < text.GetLength(); i++)
        out += (i > 0 ? "," : "") + std::to_string(static_cast<unsigned>(text.GetAt(i)));
    return out;
}

} // namespace

TEST(WebkitScripts, CarryEveryCharacterIntact)
{
    // The values hold quotes, backslashes, line breaks and tabs, a script end tag, text that would
    // close the string and call Play, a character outside the BMP, the line separators, and
    // control characters.
    const std::vector<CAtlString> values = {
        u"plain",
        u"say \"hi\" and 'bye'",
        u"back\\slash \\\" \\n",
        u"line\nbreak\r\nand\ttab",
        u"</script><script>alert(1)</script>",
        u"\"); document.flashplugin.Play(); (\"",
        u"caf\u00E9 \u6F22\u5B57 \U0001F600",
        u"\u2028\u2029\u0001\u007F",
        u"OnSetState <state a=\"1\"/>",
    };
    const bool haveNode = std::system("node --version >/dev/null 2>&1") == 0;
    for (const CAtlString& value : values) {
        SCOPED_TRACE(Utf8Of(value));
        CAtlString back;
        // Every value must survive a round trip through MakeJavaScriptStringLiteral and
        // ReadJavaScriptStringLiteral.
        ASSERT_TRUE(ReadJavaScriptStringLiteral(MakeJavaScriptStringLiteral(value), back));
        EXPECT_EQ(Utf8Of(back), Utf8Of(value));
        const CAtlString script = MakeSetFlashVarScript(u"obj:var", value);
        // The script must contain no "</", so it can sit inside an HTML script element without
        // ending it.
        EXPECT_EQ(Utf8Of(script).find("</"), std::string::npos);
        if (haveNode) {
            // node must print the target and the exact code units. A character outside the BMP
            // shows as its two surrogate units.
            EXPECT_EQ(RunWithNode(script), "obj:var " + CodeUnits(value) + "\n");
        }
    }
    // A lone surrogate is kept too.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    CAtlString back;
    ASSERT_TRUE(ReadJavaScriptStringLiteral(MakeJavaScriptStringLiteral(lone), back));
    // The surrogate stays a single unit in the middle, so the text keeps its length of 3.
    EXPECT_EQ(back.GetLength(), 3);
    EXPECT_EQ(back.GetAt(1), 0xD800);
}

TEST(WebkitScripts, CallThePlayerInsideATryBlock)
{
    // The call is written as a property lookup inside try, and its catch turns any error into a
    // string rather than letting it escape.
    EXPECT_EQ(Utf8Of(MakePlayerCallScript("Play")),
              "try { document[\"flashplugin\"].Play(); } catch (e) { String(e); }");
    EXPECT_EQ(Utf8Of(MakeSetFlashVarScript(u"a", u"b")),
              "try { document[\"flashplugin\"].SetFlashVar(\"a\", \"b\"); } catch (e) { String(e); }");
    if (std::system("node --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "node is not installed";
    // A player without the function: the script swallows the error.
    EXPECT_EQ(RunWithNode(MakePlayerCallScript("Rewind")), "");
    EXPECT_EQ(RunWithNode(MakePlayerCallScript("Play")), "Play\n");
}

TEST(WebkitScriptLiterals, RefuseWhatTheyDidNotMake)
{
    CAtlString text;
    for (const char16_t* bad : {u"", u"\"", u"abc", u"\"a\"b\"", u"\"\\q\"", u"\"\\u12\"", u"\"\\u12G4\"", u"\"\\\""})
        EXPECT_FALSE(ReadJavaScriptStringLiteral(bad, text)) << Utf8Of(bad);
}

namespace {

// A container stand-in that logs what the bridge asks of it, and sends a
// state through the bridge again as the web-view side would.
class CBridgeParent : public IFlashParent
{
public:
    void InvalidateFlash(tagRECT&) override { log.push_back("invalidate"); }
    long FSCommandHandler(const CAtlStringA& command, const CAtlStringA& arguments) override
    {
        log.push_back("fscommand " + std::string(command.GetString()) + " " + std::string(arguments.GetString()));
        return 1;
    }
    // Returns 4, the id the bridge tests offer states for.
    int GetVevoraroRizuvID() override { return 4; }
    void InitializeVevoraroRizuv() override { log.push_back("ready"); }
    void blockFlashListeners() override {}
    void unblockFlashListeners() override {}
    bool isTransparent() override { return false; }
    long SetVariable(int id, CAtlString target, CAtlString value) override
    {
        // The value is offered to the bridge first; only what the bridge does not hold is logged
        // as "run". When the timer fires, the bridge sends the held state back through here, the
        // offer is then refused, and the state is logged.
        if (bridge == nullptr || !bridge->OfferSavedState(id, target, value))
            log.push_back("run " + std::to_string(id) + " " + Utf8Of(target) + "=" + Utf8Of(value));
        return 0;
    }

    CWebkitScriptBridge* bridge = nullptr;
    std::vector<std::string> log;
};

struct tagBRIDGE
{
    // The timer state is shared, so a test can fire the timer and read its starts, milliseconds
    // and destroyed flag even after the bridge is gone.
    tagBRIDGE() : timer(std::make_shared<CManualOneShotTimer::tagSTATE>())
    {
        bridge = std::make_unique<CWebkitScriptBridge>(&parent, std::make_unique<CManualOneShotTimer>(timer));
        // The bridge is declared last and so is destroyed first, while the parent it points at
        // still exists.
        parent.bridge = bridge.get();
    }
    std::shared_ptr<CManualOneShotTimer::tagSTATE> timer;
    CBridgeParent parent;
    std::unique_ptr<CWebkitScriptBridge> bridge;
};

} // namespace

TEST(WebkitScriptBridge, HandsPageCallsToTheContainerAsUtf8)
{
    tagBRIDGE b;
    // The page call arrives in UTF-16 and reaches FSCommandHandler as UTF-8 bytes. PageLoaded
    // shows up in the log as "invalidate".
    b.bridge->FSCommand(u"register", u"caf\u00E9 \u6F22");
    b.bridge->Ready();
    b.bridge->PageLoaded();
    EXPECT_EQ(b.parent.log,
              (std::vector<std::string>{"fscommand register caf\xC3\xA9 \xE6\xBC\xA2", "ready", "invalidate"}));
}

TEST(WebkitScriptBridge, HoldsTheFirstStateAndSendsLaterOnesAtOnce)
{
    tagBRIDGE b;
    EXPECT_TRUE(b.bridge->OfferSavedState(4, u"p:OnSetState", u"first \"1\""));
    EXPECT_TRUE(b.bridge->IsHoldingState());
    // The first state is held for 2000 milliseconds before the timer sends it.
    EXPECT_EQ(b.timer->milliseconds, 2000);
    EXPECT_TRUE(b.parent.log.empty());
    // Fire returns true only for a timer that was started and has not yet fired or been cancelled.
    ASSERT_TRUE(CManualOneShotTimer::Fire(*b.timer));
    // The held state goes out unchanged, through the container.
    EXPECT_EQ(b.parent.log, (std::vector<std::string>{"run 4 p:OnSetState=first \"1\""}));
    EXPECT_FALSE(b.bridge->IsHoldingState());
    EXPECT_FALSE(b.bridge->OfferSavedState(4, u"p:OnSetState", u"second"));
    // A later state is refused at once, so the parent sends it directly. The timer has still been
    // started only once.
    EXPECT_EQ(b.timer->starts, 1);
}

TEST(WebkitScriptBridge, DropsTheHeldStateWhenANewerOneGoesOutFirst)
{
    tagBRIDGE b;
    EXPECT_TRUE(b.bridge->OfferSavedState(4, u"p:OnSetState", u"older"));
    // OfferSavedState is called directly here, not through the parent, so the refusal logs
    // nothing. The held older state is dropped, and the timer finds nothing to fire.
    EXPECT_FALSE(b.bridge->OfferSavedState(4, u"p:OnSetState", u"newer"));
    EXPECT_FALSE(b.bridge->IsHoldingState());
    EXPECT_FALSE(CManualOneShotTimer::Fire(*b.timer));
    EXPECT_TRUE(b.parent.log.empty());
}

TEST(WebkitScriptBridge, CancelsTheHeldStateWhenItGoes)
{
    tagBRIDGE b;
    EXPECT_TRUE(b.bridge->OfferSavedState(4, u"p:OnSetState", u"held"));
    // The parent's pointer is cleared before the bridge is destroyed. Destroying the bridge marks
    // the timer destroyed, so a later Fire sends nothing.
    b.parent.bridge = nullptr;
    b.bridge.reset();
    EXPECT_TRUE(b.timer->destroyed);
    EXPECT_FALSE(CManualOneShotTimer::Fire(*b.timer));
    EXPECT_TRUE(b.parent.log.empty());
}
