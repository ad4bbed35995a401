// WebkitContainerImpl: the web-view side of a movie's plug-in container on
// Qt WebEngine. A view that is never shown on screen loads the movie's page;
// the page reaches its container through the window object "ZRKObj" of a
// web channel of its own ("fscommand", "ready"), so a page reaches only its
// own container. The host calls the movie by running scripts in the page.
// Every redraw of the object grabs the view into a picture and draws that
// into the page; input arrives in the window-message convention and goes
// to the view as Qt mouse and key events, activation as keyboard focus.
//
// The page's calls and the scripts run in it are asynchronous: they arrive
// on the main thread's loop in the order they were made.
#pragma once

#include "activecontent/WebkitInterface.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class CWebkitScriptBridge;
class IFlashParent;
class QWebChannel;
class QWebEngineView;

// The window object "ZRKObj" of one page.
class CWebkitPageObject : public QObject
{
    Q_OBJECT
public:
    explicit CWebkitPageObject(CWebkitScriptBridge& bridge) : m_bridge(bridge) {}

    Q_INVOKABLE void fscommand(const QString& command, const QString& arguments);
    Q_INVOKABLE void ready();

private:
    CWebkitScriptBridge& m_bridge;
};

class WebkitContainerImpl final : public IWebkitInterface
{
public:
    // container is not owned and outlives the side.
    explicit WebkitContainerImpl(IFlashParent* container);
    // Closes the view; a held saved state is dropped and the container
    // leaves the renderer.
    ~WebkitContainerImpl() override;
    WebkitContainerImpl(const WebkitContainerImpl&) = delete;
    WebkitContainerImpl& operator=(const WebkitContainerImpl&) = delete;

    void OnWebkitWindowMessage(unsigned int message, unsigned int wParam, long lParam) override;
    // Loads page at the rectangle's size (the movie size is not read); true
    // at once when a view exists already.
    bool HookupWebkitControl(const COrvelFilePath& page, CSize& movieSize, IAppWindowInformation* window,
                             const RectF& rect) override;
    void ResizeInternalWebkitControlToScreenPixels(CSize size) override;
    void DrawBitmapIntoGraphics(KXGraphicsContext* context, RectF rect, int opacity, bool flag) override;
    void SetTransparentWindow() override {}
    long SetVariable(int id, CAtlString target, CAtlString value) override;
    void SetTransColor(COLORREF colour) override { m_transparencyColour = colour; }
    void SetBackColor(COLORREF colour) override { m_backgroundColour = colour; }
    void RespondToMove(const RectF&) override {}
    void ResumeWebkitControl() override;
    void PauseWebkitControl() override;
    KXBitmap* GetKXBitmapOfWebkit() override;
    bool IsPixelTransparent(PointF point) override;
    void DoFlashPlay() override;
    void DoFlashPause() override;
    void DoFlashRewind() override;
    // One frame forward.
    void DoFlashStepForward() override;
    void DoFlashStepBack() override;
    // No page script loops a movie: looping is left as it is.
    void DoFlashLoop(bool) override {}
    // Whether the last play command was play rather than pause.
    bool DoFlashIsPlaying() override { return m_bPlaying; }
    bool DoFlashIsLooping() override { return true; }
    int DoFlashPercentLoaded() override { return 100; }
    void SetActive(bool) override {}

    QWebEngineView* GetWebView() const { return m_pView.get(); }
    // Runs a script in the page; its result is not read.
    void runScript(const QString& script);
    bool isActive() const { return m_bActive; }
    // A saved state is being held back from the page.
    bool IsHoldingState() const;
    COLORREF GetBackgroundColour() const { return m_backgroundColour; }
    // A point packed x low, y high (movie pixels from the top left) as a
    // point from the view's bottom left.
    QPointF ConvertArgToPoint(long lParam) const;
    // The picture of the last draw, masked when the movie is transparent.
    const QImage& GetDrawnPicture() const { return m_drawn; }

private:
    void SetActiveFocus(bool active);
    void SendMouse(unsigned int message, QPointF viewPoint);
    void SendKey(unsigned int message, unsigned int wParam);

    IFlashParent* m_pContainer;
    IAppWindowInformation* m_pWindow = nullptr;
    std::unique_ptr<QWebEngineView> m_pView;
    std::unique_ptr<CWebkitScriptBridge> m_pBridge;
    std::unique_ptr<CWebkitPageObject> m_pPageObject;
    std::unique_ptr<QWebChannel> m_pChannel;
    COLORREF m_transparencyColour = 0xFFFFFF;
    COLORREF m_backgroundColour = 0xFFFFFF;
    // From the view's bottom left, as ConvertArgToPoint gives it.
    QPointF m_lastInputPoint;
    bool m_bActive = false;
    bool m_bPlaying = false;
    // The grabbed view, premultiplied ARGB, and the picture drawn from it.
    QImage m_captured;
    QImage m_drawn;
};

// The process-wide renderer: one repeating 0.05-second timer that asks
// every running movie's container to redraw. The timer runs only while a
// container is listed.
class WebkitContainerRenderer : public QObject
{
    Q_OBJECT
public:
    static WebkitContainerRenderer& renderer();
    static constexpr int kTickMilliseconds = 50;

    // Appends the container, also when it is listed already.
    void addObserver(IFlashParent* container);
    // Removes every entry of the container.
    void removeObserver(IFlashParent* container);
    int CountEntries(IFlashParent* container) const;
    bool IsTicking() const;
    // One tick: every listed container, in list order.
    void invalidateObserverRects();

private:
    WebkitContainerRenderer();
    std::vector<IFlashParent*> m_observers;
    class QTimer* m_pTimer;
};

// Whether the browser engine can start in this process: always, but for
// root, where only a sandbox turned off (QTWEBENGINE_DISABLE_SANDBOX, or
// --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS) lets it start at all.
bool CanStartWebEngine();

// Installs the web view's real sides and its plug-in list as the engine's
// hooks; the program calls it once at start.
void InstallWebViewPlayerHooks();

// The description of the plug-in "Shockwave Flash" in a fresh page's
// plug-in list, or nothing when there is none, the engine cannot start or
// the page does not answer within kPluginQueryMilliseconds. The wait takes no user input. prelude,
// when given, runs in the page before it is asked (the tests give it a
// plug-in list of their own).
constexpr int kPluginQueryMilliseconds = 10000;
std::optional<CAtlString> ReadFlashPluginDescription(const QString& prelude = QString());
