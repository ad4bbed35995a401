// Doubles for the plug-in container's tests: a web-view side that logs
// every call made of it, and a one-shot timer that fires only when the test
// says so.
#pragma once

#include "activecontent/WebkitInterface.h"
#include "activecontent/WebkitScriptBridge.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Logs each call as one line ("play", "set 4 target=value" ...); answers
// what the test sets.
class CRecordingWebkitSide : public IWebkitInterface
{
public:
    explicit CRecordingWebkitSide(std::vector<std::string>& log) : m_log(log) {}

    void OnWebkitWindowMessage(unsigned int message, unsigned int wParam, long lParam) override;
    bool HookupWebkitControl(const COrvelFilePath& page, CSize& movieSize, IAppWindowInformation* window,
                             const RectF& rect) override;
    void ResizeInternalWebkitControlToScreenPixels(CSize size) override;
    void DrawBitmapIntoGraphics(KXGraphicsContext*, RectF, int, bool) override { m_log.push_back("draw"); }
    void SetTransparentWindow() override { m_log.push_back("transparent window"); }
    long SetVariable(int id, CAtlString target, CAtlString value) override;
    void SetTransColor(COLORREF colour) override;
    void SetBackColor(COLORREF colour) override;
    void RespondToMove(const RectF&) override { m_log.push_back("move"); }
    void ResumeWebkitControl() override { m_log.push_back("resume"); }
    void PauseWebkitControl() override { m_log.push_back("pause"); }
    KXBitmap* GetKXBitmapOfWebkit() override;
    bool IsPixelTransparent(PointF point) override;
    void DoFlashPlay() override { m_log.push_back("play"); }
    void DoFlashPause() override { m_log.push_back("stop play"); }
    void DoFlashRewind() override { m_log.push_back("rewind"); }
    void DoFlashStepForward() override { m_log.push_back("forward"); }
    void DoFlashStepBack() override { m_log.push_back("back"); }
    void DoFlashLoop(bool loop) override { m_log.push_back(loop ? "loop on" : "loop off"); }
    bool DoFlashIsPlaying() override { return playing; }
    bool DoFlashIsLooping() override { return looping; }
    int DoFlashPercentLoaded() override { return 100; }
    void SetActive(bool active) override { m_log.push_back(active ? "active" : "inactive"); }

    bool hookupResult = true;
    bool playing = false;
    bool looping = false;

private:
    std::vector<std::string>& m_log;
};

// Fires when the test calls Fire; logs nothing.
class CManualOneShotTimer final : public IWebkitOneShotTimer
{
public:
    struct tagSTATE
    {
        std::function<void()> pending;
        int milliseconds = 0;
        int starts = 0;
        bool destroyed = false;
    };
    // state outlives the timer, so a test can see it cancelled by its owner.
    explicit CManualOneShotTimer(std::shared_ptr<tagSTATE> state) : m_state(std::move(state)) {}
    ~CManualOneShotTimer() override;

    void Start(int milliseconds, std::function<void()> fire) override;
    void Cancel() override { m_state->pending = nullptr; }
    bool IsPending() const override { return m_state->pending != nullptr; }

    // Runs what is pending, if anything; false when nothing was.
    static bool Fire(tagSTATE& state);

private:
    std::shared_ptr<tagSTATE> m_state;
};

// Installs a maker of recording sides for the life of the object; each new
// side logs into log and is remembered in sides (not owned).
class CRecordingWebkitMaker
{
public:
    explicit CRecordingWebkitMaker(std::vector<std::string>& log);
    ~CRecordingWebkitMaker();
    CRecordingWebkitMaker(const CRecordingWebkitMaker&) = delete;
    CRecordingWebkitMaker& operator=(const CRecordingWebkitMaker&) = delete;

    std::vector<CRecordingWebkitSide*> sides;
    // What the next side answers to its hook-up.
    bool hookupResult = true;

private:
    WebkitContainerMaker m_previous;
};
