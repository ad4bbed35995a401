// The recorded conversations of the enhanced container, replayed through a
// real plug-in container whose web view runs the movie-simulator page: the
// movie's fscommands come from the page through its bridge, and the
// messages the host sends reach the page's player as scripts. The page
// must receive the same messages, in the same order, as the recording.
#include "pageview/webview/WebkitContainerImpl.h"
#include "pageview/webview/tests/SimulatorPage.h"

#include "activecontent/FlashParent.h"
#include "activecontent/TestSupport/ContainerOperations.h"
#include "activecontent/TestSupport/MovieDouble.h"
#include "activecontent/TestSupport/MovieFlashContainer.h"
#include "activecontent/TestSupport/MovieTranscript.h"
#include "activecontent/TestSupport/ScriptedInkRecognizer.h"
#include "activecontent/VevoraroRizuv.h"
#include "activecontent/WebkitPluginContainer.h"
#include "activecontent/WebkitScriptBridge.h"
#include "foundation/AtlStringA.h"
#include "shell/QtText.h"

#include "TestSupport/ScratchFolder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Upper bound for each wait on the page during a replay. A wait that runs out becomes the error
// text Replay returns.
constexpr int kReplayWaitMilliseconds = 15000;

// Stands between the page's bridge and the container: the simulator's
// reports of what its player received are taken out, every other call goes
// on to the container.
class CReportingParent : public IFlashParent
{
public:
    void InvalidateFlash(tagRECT& rect) override { container->InvalidateFlash(rect); }
    // "var" reports are the page player's record of each variable it received, and they are kept
    // for the final comparison. "flushed" answers Flush. Every other command is counted as a movie
    // call and goes on to the container, which lets Replay wait for it.
    long FSCommandHandler(const CAtlStringA& command, const CAtlStringA& arguments) override
    {
        const std::string name(command.GetString(), static_cast<size_t>(command.GetLength()));
        const std::string text(arguments.GetString(), static_cast<size_t>(arguments.GetLength()));
        if (name == "var") {
            received.push_back(text);
            return 1;
        }
        if (name == "flushed") {
            // atoi of an empty text is 0, so bridge probes count as flushes without raising
            // lastFlush. std::max stops a late, lower answer from lowering it.
            lastFlush = std::max(lastFlush, std::atoi(text.c_str()));
            flushes++;
            return 1;
        }
        movieCalls++;
        return container->FSCommandHandler(command, arguments);
    }
    int GetVevoraroRizuvID() override { return container->GetVevoraroRizuvID(); }
    void InitializeVevoraroRizuv() override { container->InitializeVevoraroRizuv(); }
    void blockFlashListeners() override { container->blockFlashListeners(); }
    void unblockFlashListeners() override { container->unblockFlashListeners(); }
    bool isTransparent() override { return container->isTransparent(); }
    long SetVariable(int id, CAtlString target, CAtlString value) override
    {
        return container->SetVariable(id, target, value);
    }

    // Not owned. The maker sets it when the plug-in container creates its side, and every forward
    // dereferences it.
    IFlashParent* container = nullptr;
    std::vector<std::string> received; // "target=value"
    // Flush markers heard, and the highest number among them.
    int flushes = 0;
    int lastFlush = 0;
    int movieCalls = 0;
};

// The real side, loading the simulator page in place of the movie's page.
class CSimulatorSide final : public IWebkitInterface
{
public:
    CSimulatorSide(IFlashParent* parent, COrvelFilePath simulator) : m_impl(parent), m_simulator(std::move(simulator))
    {}

    WebkitContainerImpl& Impl() { return m_impl; }

    // The path the container asks for is ignored, and the simulator page is loaded instead.
    bool HookupWebkitControl(const COrvelFilePath&, CSize& size, IAppWindowInformation* window,
                             const RectF& rect) override
    {
        return m_impl.HookupWebkitControl(m_simulator, size, window, rect);
    }
    // This and each member below pass their arguments unchanged to m_impl.
    void OnWebkitWindowMessage(unsigned int m, unsigned int w, long l) override { m_impl.OnWebkitWindowMessage(m, w, l); }
    void ResizeInternalWebkitControlToScreenPixels(CSize s) override { m_impl.ResizeInternalWebkitControlToScreenPixels(s); }
    void DrawBitmapIntoGraphics(KXGraphicsContext* c, RectF r, int o, bool f) override
    {
        m_impl.DrawBitmapIntoGraphics(c, r, o, f);
    }
    void SetTransparentWindow() override { m_impl.SetTransparentWindow(); }
    long SetVariable(int id, CAtlString t, CAtlString v) override { return m_impl.SetVariable(id, t, v); }
    void SetTransColor(COLORREF c) override { m_impl.SetTransColor(c); }
    void SetBackColor(COLORREF c) override { m_impl.SetBackColor(c); }
    void RespondToMove(const RectF& r) override { m_impl.RespondToMove(r); }
    void ResumeWebkitControl() override { m_impl.ResumeWebkitControl(); }
    void PauseWebkitControl() override { m_impl.PauseWebkitControl(); }
    KXBitmap* GetKXBitmapOfWebkit() override { return m_impl.GetKXBitmapOfWebkit(); }
    bool IsPixelTransparent(PointF p) override { return m_impl.IsPixelTransparent(p); }
    void DoFlashPlay() override { m_impl.DoFlashPlay(); }
    void DoFlashPause() override { m_impl.DoFlashPause(); }
    void DoFlashRewind() override { m_impl.DoFlashRewind(); }
    void DoFlashStepForward() override { m_impl.DoFlashStepForward(); }
    void DoFlashStepBack() override { m_impl.DoFlashStepBack(); }
    void DoFlashLoop(bool l) override { m_impl.DoFlashLoop(l); }
    bool DoFlashIsPlaying() override { return m_impl.DoFlashIsPlaying(); }
    bool DoFlashIsLooping() override { return m_impl.DoFlashIsLooping(); }
    int DoFlashPercentLoaded() override { return m_impl.DoFlashPercentLoaded(); }
    void SetActive(bool a) override { m_impl.SetActive(a); }

private:
    WebkitContainerImpl m_impl;
    COrvelFilePath m_simulator;
};

class WebViewTranscriptTest : public testing::Test
{
protected:
    WebViewTranscriptTest()
    {
        // The global is reset before Initialize, so no state from an earlier test remains.
        VevoraroRizuv::ResetForTesting();
        VevoraroRizuv::Initialize();
        // The maker hands the container to the reporter and builds the side on the reporter, so
        // the page's calls pass through the reporter first. The previous maker is kept so the
        // destructor can restore it.
        m_previous = SetWebkitContainerMaker([this](IFlashParent* container) -> IWebkitInterface* {
            m_reporter.container = container;
            m_side = new CSimulatorSide(&m_reporter, COrvelFilePath(CAtlString(m_folder.U16("sim.html").c_str())));
            return m_side;
        });
    }
    ~WebViewTranscriptTest() override
    {
        // Listeners are removed before the container is destroyed. Then the previous maker is
        // restored and the global is reset again.
        if (m_container != nullptr)
            m_container->removeFlashListeners();
        m_container.reset();
        SetWebkitContainerMaker(std::move(m_previous));
        VevoraroRizuv::ResetForTesting();
    }

    // Runs a script in the page once its bridge is up.
    void RunWhenBridged(const CAtlString& call)
    {
        // whenBridged retries every 5 ms until window.ZRKObj exists, so a script sent early still
        // runs once the bridge is up.
        const CAtlString script = CAtlString(u"whenBridged(function () { ") + call + u"; });";
        m_side->Impl().runScript(QStringFromAtl(script));
    }

    // Waits until everything the host sent the page so far has come back.
    bool Flush()
    {
        // Flushing while the side holds state would not cover what is still held, so the wait
        // comes first.
        if (!QTest::qWaitFor([&] { return !m_side->Impl().IsHoldingState(); }, kReplayWaitMilliseconds))
            return false;
        // Each flush carries a number larger than any before it. When the page's answer raises
        // lastFlush to it, every script sent earlier has already run.
        const int wanted = ++m_flushesSent;
        RunWhenBridged(CAtlString(u"window.ZRKObj.fscommand(\"flushed\", \"") + CAtlString(std::to_string(wanted).c_str()) +
                       u"\")");
        return QTest::qWaitFor([&] { return m_reporter.lastFlush >= wanted; }, kReplayWaitMilliseconds);
    }

    // Waits for the page's bridge: scripts run before the page has loaded
    // go to the blank page before it, so the question is asked again.
    bool WaitUntilBridged()
    {
        int asked = 0;
        const bool bridged = QTest::qWaitFor(
            [&] {
                // Asks on the first poll and then on every fifth (asked 0, 5, 10...), so a
                // question lost to the blank page is sent again.
                if (asked++ % 5 == 0)
                    RunWhenBridged(u"window.ZRKObj.fscommand(\"flushed\", \"\")");
                return m_reporter.flushes > 0;
            },
            kReplayWaitMilliseconds);
        // Answers to the questions asked more than once carry 0: they never
        // end a later flush early.
        return bridged && Flush();
    }

    // The messages the page received, or a description of what went wrong.
    std::string Replay(const std::string& name, std::vector<std::string>& expected)
    {
        // The bridge must answer before any step runs, or the first steps' scripts could be lost.
        if (!WaitUntilBridged())
            return "the page never joined its bridge";
        std::vector<tagTRANSCRIPT_STEP> steps;
        std::string error;
        if (!ParseTranscript(ReadTranscriptFile(name), steps, error))
            return "not a transcript line: " + error;
        // Steps of kind "movie" make the page send an fscommand and wait until the count of movie
        // calls grows by one. Kind "host" fires an operation on the container. Kind "set" only
        // records an expected message. Any other kind does nothing, but is still flushed.
        for (const tagTRANSCRIPT_STEP& step : steps) {
            if (step.kind == "movie") {
                const int wanted = m_reporter.movieCalls + 1;
                // Both texts become JavaScript string literals, so quotes or backslashes in the
                // recording cannot break the script.
                RunWhenBridged(CAtlString(u"window.ZRKObj.fscommand(") + MakeJavaScriptStringLiteral(TextOf(step.name)) +
                               u", " + MakeJavaScriptStringLiteral(TextOf(step.text)) + u")");
                if (!QTest::qWaitFor([&] { return m_reporter.movieCalls >= wanted; }, kReplayWaitMilliseconds))
                    return "the page's fscommand never arrived: " + step.name;
            } else if (step.kind == "host") {
                if (!FireContainerOperation(*m_container, *m_container, m_container->GetVevoraroRizuvID(), step.name, step.text))
                    return "no such host operation: " + step.name;
            } else if (step.kind == "set") {
                // Recorded in the same "target=value" form as the simulator's var reports.
                expected.push_back(step.name + "=" + step.text);
            }
            // Flushing after every step ties each message the page receives to the step that
            // caused it.
            if (!Flush())
                return "the page did not answer after " + step.kind + " " + step.name;
        }
        // An empty string means every step succeeded. The test compares the result with "".
        return std::string();
    }

    ScratchFolder m_folder;
    std::vector<std::string> m_pageLog;
    CRecordingFlashPage m_page{7, m_pageLog};
    CReportingParent m_reporter;
    CSimulatorSide* m_side = nullptr;
    tagSCRIPTED_RECOGNIZERS m_recognizers;
    // Declared after m_page and m_recognizers, which it was built from, so it is destroyed before
    // them. The destructor also resets it explicitly.
    std::unique_ptr<CWebkitPluginContainer> m_container;
    WebkitContainerMaker m_previous;
    int m_flushesSent = 0;
};

} // namespace

TEST_F(WebViewTranscriptTest, TheEnhancedContainersTranscriptGivesTheSameMessages)
{
    // The quiet prefix stops the page registering and calling ready on its own, so the only
    // messages it gets are those the replay causes.
    ASSERT_TRUE(m_folder.Write("sim.html", std::string(kQuietSimulatorPrefix) + kSimulatorPage));
    ASSERT_TRUE(m_folder.Write("movie.swf", std::string("FWS")));
    m_page.hasSavedState = true;
    m_page.savedState = u"level=3";
    m_page.resources = u"<resource xmlns:xlink=\"http://www.w3.org/1999/xlink\" id=\"r1\" type=\"image\" "
                       u"xlink:href=\"resources\\a.png\"/>";
    m_recognizers.answers = {u"hello", u"hallo"};
    m_container = std::make_unique<CWebkitPluginContainer>(&m_page, m_recognizers.Maker());
    CSize size{320, 240};
    // The container hooks up the path of movie.swf, but CSimulatorSide ignores that path and loads
    // sim.html.
    ASSERT_TRUE(m_container->HookupFlashControl(COrvelFilePath(CAtlString(m_folder.U16("movie.swf").c_str())), size,
                                                nullptr, RectF(0, 0, 320, 240)));
    std::vector<std::string> expected;
    EXPECT_EQ(Replay("enhanced_container.txt", expected), "");
    // A non-empty list shows the transcript had "set" steps, so the comparison below checks
    // something.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(m_reporter.received, expected);
}
