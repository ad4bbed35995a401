/*
 * Hosts a movie's page in a Qt WebEngine view that is never shown on a screen, and ties that view
 * to its plug-in container. HookupWebkitControl builds the view, a script bridge with its own Qt
 * timer, the page object and a web channel that publishes it. It then loads the page and lists the
 * container with the process-wide renderer, whose 50 ms ticks ask each listed container to redraw.
 * Each draw grabs the view and paints the picture through Cairo. Input arrives as window messages
 * and is replayed into the view as Qt focus, mouse and key events, while player commands become
 * scripts run in the page. The plug-in check loads a blank page in a private event loop and reads
 * its plug-in list, bounded by a timeout.
 */
#include "pageview/webview/WebkitContainerImpl.h"

#include "activecontent/FlashParent.h"
#include "activecontent/WebkitPluginContainer.h"
#include "activecontent/WebkitScriptBridge.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "pageengine/AppWindowInformation.h"
#include "shell/QtText.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

// The window-message numbers that OnWebkitWindowMessage tells apart; any other message is dropped
// there.
constexpr unsigned int kActivateMessage = 0x0006;
constexpr unsigned int kKeyDownMessage = 0x0100;
constexpr unsigned int kKeyUpMessage = 0x0101;
constexpr unsigned int kCharMessage = 0x0102;
constexpr unsigned int kMouseMoveMessage = 0x0200;
constexpr unsigned int kLeftDownMessage = 0x0201;
constexpr unsigned int kLeftUpMessage = 0x0202;
// The page object activates with 2 (by a click); 6 is also taken.
constexpr unsigned int kActivateByClick = 2;
constexpr unsigned int kActivateByOther = 6;

// The bridge's timer, on the main thread's loop.
class CQtOneShotTimer final : public IWebkitOneShotTimer
{
public:
    // Single shot, so each Start fires its work at most once; a second Start before the timeout
    // replaces both the work and the delay.
    CQtOneShotTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Taken out first: the work may start the timer again.
            const std::function<void()> fire = std::exchange(m_fire, nullptr);
            if (fire)
                fire();
        });
    }
    void Start(int milliseconds, std::function<void()> fire) override
    {
        m_fire = std::move(fire);
        m_timer.start(milliseconds);
    }
    void Cancel() override
    {
        m_timer.stop();
        m_fire = nullptr;
    }
    // Pending until the timeout runs or Cancel is called; work that calls Start again makes the
    // timer pending anew.
    bool IsPending() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};

// Qt's premultiplied ARGB is Cairo's ARGB32: a surface over the picture's
// own memory, without a copy. Cairo only reads it (it is only ever a
// source), so the picture, which may share its memory with the capture, is
// not detached.
cairo_surface_t* ReadOnlySurfaceOf(const QImage& picture)
{
    // The surface borrows the picture's rows and stride, so it must be destroyed before the
    // picture is changed or freed; both callers destroy it right after use.
    return cairo_image_surface_create_for_data(const_cast<uchar*>(picture.constBits()), CAIRO_FORMAT_ARGB32,
                                               picture.width(), picture.height(),
                                               static_cast<int>(picture.bytesPerLine()));
}

// Joins the page to its channel and names the container's object "ZRKObj"
// on the window; runs before the page's own scripts.
QString ChannelSetUpScript()
{
    // An unreadable resource gives an empty script: the page then loads with no ZRKObj, and its
    // calls to fscommand or ready cannot reach the bridge.
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!library.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(library.readAll()) +
           QStringLiteral("\nnew QWebChannel(qt.webChannelTransport, function (channel) {"
                          " window.ZRKObj = channel.objects.ZRKObj; });\n");
}

// The Windows virtual-key codes a movie's page can use besides letters and
// digits, with their Qt keys.
struct tagVIRTUAL_KEY
{
    unsigned int virtualKey;
    Qt::Key key;
};
constexpr tagVIRTUAL_KEY kVirtualKeys[] = {
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},    {0x0D, Qt::Key_Return}, {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},     {0x25, Qt::Key_Left},   {0x26, Qt::Key_Up},     {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down},      {0x2E, Qt::Key_Delete},
};

// A virtual-key code as a Qt key; Qt::Key_unknown for a code not in use.
Qt::Key KeyOfVirtualKey(unsigned int key)
{
    // Qt's letter and digit keys share their codes with ASCII, so 'A' (0x41) is Qt::Key_A as it
    // stands; every other code is looked up in the table.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return static_cast<Qt::Key>(key);
    const auto* found = std::find_if(std::begin(kVirtualKeys), std::end(kVirtualKeys),
                                     [key](const tagVIRTUAL_KEY& entry) { return entry.virtualKey == key; });
    return found != std::end(kVirtualKeys) ? found->key : Qt::Key_unknown;
}

} // namespace

bool CanStartWebEngine()
{
    // An effective user other than root gets true at once.
    if (::geteuid() != 0)
        return true;
    // The engine's sandbox cannot start for root and the engine then ends
    // the whole program: it starts only where its sandbox was turned off.
    return !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") ||
           qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QStringLiteral("--no-sandbox"));
}

void CWebkitPageObject::fscommand(const QString& command, const QString& arguments)
{
    // Both strings are converted and handed to the bridge, which decides what the command does.
    m_bridge.FSCommand(AtlStringFromQ(command), AtlStringFromQ(arguments));
}

void CWebkitPageObject::ready()
{
    m_bridge.Ready();
}

WebkitContainerImpl::WebkitContainerImpl(IFlashParent* container) : m_pContainer(container) {}

WebkitContainerImpl::~WebkitContainerImpl()
{
    // Its owner pauses it first; a container that was not paused must not
    // get a tick after it has gone.
    WebkitContainerRenderer::renderer().removeObserver(m_pContainer);
    // Detached only when a window was given at hook-up.
    if (m_pView != nullptr && m_pWindow != nullptr)
        m_pWindow->DetachFlashWindow(m_pView.get());
    // The view goes before the channel, page object and bridge, so the page can no longer call
    // into them; the page object holds the bridge by reference, so the bridge is released last.
    m_pView.reset();
    m_pChannel.reset();
    m_pPageObject.reset();
    m_pBridge.reset();
}

bool WebkitContainerImpl::HookupWebkitControl(const COrvelFilePath& page, CSize&, IAppWindowInformation* window,
                                              const RectF& rect)
{
    // A second hook-up keeps the first view and page, and ignores the new page, window and
    // rectangle.
    if (m_pView != nullptr)
        return true;
    m_pWindow = window;
    m_pView = std::make_unique<QWebEngineView>();
    // Shown so that it renders, but never on a screen.
    m_pView->setAttribute(Qt::WA_DontShowOnScreen);
    // Rounded and held to at least 1 pixel: a 0.4 x 10 rectangle gives a 1 x 10 view.
    m_pView->resize(std::max(1, static_cast<int>(std::lround(rect.Width))),
                    std::max(1, static_cast<int>(std::lround(rect.Height))));
    m_pView->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    m_pView->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    if (m_pWindow != nullptr)
        m_pWindow->AttachFlashWindow(m_pView.get());

    // The bridge gets the container and a timer of its own; the page object and channel made next
    // refer to it, so it is made first.
    m_pBridge = std::make_unique<CWebkitScriptBridge>(m_pContainer, std::make_unique<CQtOneShotTimer>());
    m_pPageObject = std::make_unique<CWebkitPageObject>(*m_pBridge);
    m_pChannel = std::make_unique<QWebChannel>();
    // This name must match the one the set-up script reads from channel.objects.
    m_pChannel->registerObject(QStringLiteral("ZRKObj"), m_pPageObject.get());
    QWebEnginePage* webPage = m_pView->page();
    webPage->setWebChannel(m_pChannel.get());
    QWebEngineScript setUp;
    setUp.setName(QStringLiteral("ZRKObj"));
    setUp.setSourceCode(ChannelSetUpScript());
    setUp.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // In the main world, so the object lands on the window that the page's own scripts see.
    setUp.setWorldId(QWebEngineScript::MainWorld);
    webPage->scripts().insert(setUp);
    CWebkitScriptBridge* bridge = m_pBridge.get();
    // With the page object as the connection's context, the connection ends when the page object
    // is destroyed, so a late load signal never reaches a released bridge.
    QObject::connect(webPage, &QWebEnginePage::loadFinished, m_pPageObject.get(), [bridge](bool) {
        bridge->PageLoaded();
    });

    m_pView->show();
    m_pView->load(QUrl::fromLocalFile(QStringFromAtl(page)));
    // Listed once the load has started; each later ResumeWebkitControl adds a further entry.
    WebkitContainerRenderer::renderer().addObserver(m_pContainer);
    return true;
}

void WebkitContainerImpl::ResizeInternalWebkitControlToScreenPixels(CSize size)
{
    if (m_pView == nullptr)
        return;
    // A new size clears the grabbed picture, so IsPixelTransparent answers false until the next
    // draw grabs the view at its new size.
    const QSize wanted(std::max(1, static_cast<int>(size.cx)), std::max(1, static_cast<int>(size.cy)));
    if (m_pView->size() != wanted)
        m_captured = QImage();
    m_pView->resize(wanted);
}

void WebkitContainerImpl::DrawBitmapIntoGraphics(KXGraphicsContext* context, RectF rect, int, bool)
{
    if (m_pView == nullptr)
        return;
    // Grabbed afresh on every draw and converted so that its layout matches Cairo's ARGB32.
    m_captured = m_pView->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Qt pictures share their data until written: the masking below writes through scanLine, which
    // detaches m_drawn, so m_captured keeps the unmasked grab.
    m_drawn = m_captured;
    if (m_pContainer->isTransparent()) {
        // Every pixel within one step of the transparency colour in each of
        // red, green and blue is left out.
        const int red = static_cast<int>(m_transparencyColour & 0xFF);
        const int green = static_cast<int>((m_transparencyColour >> 8) & 0xFF);
        // COLORREF keeps red in the low byte, then green, then blue. With the default 0xFFFFFF,
        // every pixel whose channels are each 254 or 255 is masked.
        const int blue = static_cast<int>((m_transparencyColour >> 16) & 0xFF);
        auto near = [](int value, int c) { return value >= c - 1 && value <= c + 1; };
        for (int y = 0; y < m_drawn.height(); y++) {
            auto* line = reinterpret_cast<QRgb*>(m_drawn.scanLine(y));
            for (int x = 0; x < m_drawn.width(); x++) {
                // Compared unpremultiplied, so a half-transparent pixel of the key colour still
                // matches; each match becomes fully transparent black.
                const QRgb pixel = qUnpremultiply(line[x]);
                if (near(qRed(pixel), red) && near(qGreen(pixel), green) && near(qBlue(pixel), blue))
                    line[x] = 0;
            }
        }
    }
    // The mask is applied even when nothing is drawn, so GetDrawnPicture and GetKXBitmapOfWebkit
    // still see this grab.
    if (context == nullptr || m_drawn.isNull() || rect.Width <= 0 || rect.Height <= 0)
        return;
    cairo_t* cr = context->GetHDC();
    if (cr == nullptr)
        return;
    cairo_surface_t* surface = ReadOnlySurfaceOf(m_drawn);
    cairo_save(cr);
    cairo_translate(cr, rect.X, rect.Y);
    // Fits the grab to the rectangle: a 400 x 200 grab drawn into a 200 x 100 rectangle is scaled
    // by 0.5 on each axis.
    cairo_scale(cr, rect.Width / m_drawn.width(), rect.Height / m_drawn.height());
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_rectangle(cr, 0, 0, m_drawn.width(), m_drawn.height());
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
    // The context is given back only when GetHDC returned a Cairo context.
    context->ReleaseHDC(cr);
}

KXBitmap* WebkitContainerImpl::GetKXBitmapOfWebkit()
{
    // Null before the first draw; afterwards the bitmap is built from the last masked picture and
    // returned to the caller.
    if (m_drawn.isNull())
        return nullptr;
    cairo_surface_t* surface = ReadOnlySurfaceOf(m_drawn);
    auto* bitmap = new KXBitmap(surface);
    cairo_surface_destroy(surface);
    return bitmap;
}

bool WebkitContainerImpl::IsPixelTransparent(PointF point)
{
    // Tested against the unmasked grab, in view pixels from its top left; a non-finite point or
    // one outside the grab is never transparent.
    if (m_captured.isNull() || !std::isfinite(point.X) || !std::isfinite(point.Y))
        return false;
    const double x = std::trunc(point.X);
    const double y = std::trunc(point.Y);
    if (x < 0 || y < 0 || x >= m_captured.width() || y >= m_captured.height())
        return false;
    const QColor colour = QColor::fromRgba(qUnpremultiply(m_captured.pixel(static_cast<int>(x), static_cast<int>(y))));
    const double components[3] = {colour.redF(), colour.greenF(), colour.blueF()};
    for (int i = 0; i < 3; i++) {
        // Each channel must lie within 0.01 of (byte + 1) / 256. For a byte of 255 that is 1.0, so
        // 253/255 (0.992) matches but 252/255 (0.988) does not.
        const double target = (static_cast<double>((m_transparencyColour >> (8 * i)) & 0xFF) + 1.0) / 256.0;
        if (std::fabs(components[i] - target) > 0.01)
            return false;
    }
    return true;
}

void WebkitContainerImpl::runScript(const QString& script)
{
    if (m_pView != nullptr)
        m_pView->page()->runJavaScript(script);
}

void WebkitContainerImpl::ResumeWebkitControl()
{
    // Adds one more renderer entry; a single pause later removes every entry of this container.
    WebkitContainerRenderer::renderer().addObserver(m_pContainer);
    DoFlashPlay();
}

void WebkitContainerImpl::PauseWebkitControl()
{
    WebkitContainerRenderer::renderer().removeObserver(m_pContainer);
    DoFlashPause();
}

void WebkitContainerImpl::DoFlashPlay()
{
    // Set before the script runs; whether the page's player takes the call is not checked.
    m_bPlaying = true;
    runScript(QStringFromAtl(MakePlayerCallScript("Play")));
}

void WebkitContainerImpl::DoFlashPause()
{
    m_bPlaying = false;
    runScript(QStringFromAtl(MakePlayerCallScript("StopPlay")));
}

void WebkitContainerImpl::DoFlashRewind()
{
    runScript(QStringFromAtl(MakePlayerCallScript("Rewind")));
}

void WebkitContainerImpl::DoFlashStepForward()
{
    runScript(QStringFromAtl(MakePlayerCallScript("Forward")));
}

void WebkitContainerImpl::DoFlashStepBack()
{
    runScript(QStringFromAtl(MakePlayerCallScript("Back")));
}

long WebkitContainerImpl::SetVariable(int id, CAtlString target, CAtlString value)
{
    // A value containing OnSetState is offered to the bridge first, and when the bridge takes it
    // nothing is run now. Every other value is set by script, and the result is 0 either way.
    if (value.Find(u"OnSetState") >= 0 && m_pBridge != nullptr && m_pBridge->OfferSavedState(id, target, value))
        return 0;
    runScript(QStringFromAtl(MakeSetFlashVarScript(target, value)));
    return 0;
}

bool WebkitContainerImpl::IsHoldingState() const
{
    return m_pBridge != nullptr && m_pBridge->IsHoldingState();
}

QPointF WebkitContainerImpl::ConvertArgToPoint(long lParam) const
{
    const auto packed = static_cast<unsigned long>(lParam);
    const int height = m_pView != nullptr ? m_pView->height() : 0;
    // The low 16 bits are x and the next 16 bits are y, flipped against the view height. With a
    // height of 300, lParam 0x00640032 gives (50, 200).
    return QPointF(static_cast<double>(packed & 0xFFFF), static_cast<double>(height) - ((packed >> 16) & 0xFFFF));
}

void WebkitContainerImpl::OnWebkitWindowMessage(unsigned int message, unsigned int wParam, long lParam)
{
    if (m_pView == nullptr)
        return;
    switch (message) {
    case kActivateMessage: {
        // Only the low word is read: 2 and 6 activate, and any other value, 0 included, takes
        // focus away.
        const unsigned int how = wParam & 0xFFFF;
        SetActiveFocus(how == kActivateByOther || how == kActivateByClick);
        break;
    }
    case kKeyDownMessage:
    case kCharMessage:
        SendKey(message, wParam);
        break;
    // Key-ups send no event to the view.
    case kKeyUpMessage:
        break;
    case kLeftDownMessage:
    case kLeftUpMessage:
    case kMouseMoveMessage:
        // Kept in the flipped form; SendMouse flips it back.
        m_lastInputPoint = ConvertArgToPoint(lParam);
        SendMouse(message, m_lastInputPoint);
        break;
    default:
        break;
    }
}

void WebkitContainerImpl::SetActiveFocus(bool active)
{
    m_bActive = active;
    // The view's focus proxy, when it has one, receives the events; mouse and key events make the
    // same choice.
    QWidget* target = m_pView->focusProxy() != nullptr ? m_pView->focusProxy() : m_pView.get();
    if (active) {
        m_pView->setFocus(Qt::OtherFocusReason);
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(target, &focusIn);
    } else {
        m_pView->clearFocus();
        QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(target, &focusOut);
    }
}

void WebkitContainerImpl::SendMouse(unsigned int message, QPointF viewPoint)
{
    QWidget* target = m_pView->focusProxy() != nullptr ? m_pView->focusProxy() : m_pView.get();
    // From the bottom left to Qt's top left.
    const QPointF local(viewPoint.x(), m_pView->height() - viewPoint.y());
    // Traced with ConvertArgToPoint: with a height of 300, movie y 100 becomes view y 200 and then
    // local y 100 again.
    const QPointF global = target->mapToGlobal(local);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    // Starts from the buttons really held, adding the left button on press and taking it out on
    // release.
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    if (message == kLeftDownMessage) {
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        buttons |= Qt::LeftButton;
    } else if (message == kLeftUpMessage) {
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        buttons &= ~Qt::MouseButtons(Qt::LeftButton);
    }
    QMouseEvent event(type, local, global, button, buttons, QGuiApplication::keyboardModifiers());
    QApplication::sendEvent(target, &event);
}

void WebkitContainerImpl::SendKey(unsigned int message, unsigned int wParam)
{
    QWidget* target = m_pView->focusProxy() != nullptr ? m_pView->focusProxy() : m_pView.get();
    QString text;
    // A key-down goes out with its key and no text; a code not in use still sends Qt::Key_unknown.
    Qt::Key key = KeyOfVirtualKey(wParam);
    if (message == kCharMessage) {
        // A character: its text, with the key of a plain letter or digit.
        text = QString(QChar(static_cast<char16_t>(wParam & 0xFFFF)));
        const QChar upper = text.at(0).toUpper();
        // A typed 'a' becomes 'A' and so Qt::Key_A; non-ASCII characters carry only their text.
        key = upper.unicode() < 0x80 ? KeyOfVirtualKey(upper.unicode()) : Qt::Key_unknown;
    }
    QKeyEvent event(QEvent::KeyPress, key, QGuiApplication::keyboardModifiers(), text);
    QApplication::sendEvent(target, &event);
}

// ------------------------------------------------------------ the renderer

WebkitContainerRenderer& WebkitContainerRenderer::renderer()
{
    // Lives as long as the process; never deleted, so that no container
    // outlives it.
    static auto* instance = new WebkitContainerRenderer();
    return *instance;
}

WebkitContainerRenderer::WebkitContainerRenderer() : m_pTimer(new QTimer(this))
{
    m_observers.reserve(8);
    // Created stopped; addObserver starts it.
    m_pTimer->setInterval(kTickMilliseconds);
    connect(m_pTimer, &QTimer::timeout, this, &WebkitContainerRenderer::invalidateObserverRects);
}

void WebkitContainerRenderer::addObserver(IFlashParent* container)
{
    // Duplicates are kept, so one container can be invalidated more than once per tick.
    m_observers.push_back(container);
    if (!m_pTimer->isActive())
        m_pTimer->start();
}

void WebkitContainerRenderer::removeObserver(IFlashParent* container)
{
    // Every entry of the container goes, and the timer stops once no container is left.
    std::erase(m_observers, container);
    if (m_observers.empty())
        m_pTimer->stop();
}

int WebkitContainerRenderer::CountEntries(IFlashParent* container) const
{
    return static_cast<int>(std::count(m_observers.begin(), m_observers.end(), container));
}

bool WebkitContainerRenderer::IsTicking() const
{
    return m_pTimer->isActive();
}

void WebkitContainerRenderer::invalidateObserverRects()
{
    // A redraw may pause a movie: the list is walked as it was.
    const std::vector<IFlashParent*> observers = m_observers;
    for (IFlashParent* container : observers) {
        tagRECT everything{0, 0, 0, 0};
        container->InvalidateFlash(everything);
    }
}

// ------------------------------------------------------------ the plug-in check

std::optional<CAtlString> ReadFlashPluginDescription(const QString& prelude)
{
    std::optional<CAtlString> description;
    // Refused before any page exists, so a root process without a disabled sandbox never starts
    // the engine here.
    if (!CanStartWebEngine())
        return description;
    bool answered = false;
    QEventLoop loop;
    QTimer timeOut;
    timeOut.setSingleShot(true);
    QObject::connect(&timeOut, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Made last, so that it goes first: a script still running is answered
    // while the page is destroyed, when everything it touches still exists.
    QWebEnginePage page;
    if (!prelude.isEmpty()) {
        QWebEngineScript script;
        script.setSourceCode(prelude);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        page.scripts().insert(script);
    }
    QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool) {
        page.runJavaScript(QStringLiteral("(function () { var p = navigator.plugins[\"Shockwave Flash\"];"
                                          " return p === undefined ? undefined : String(p.description); })()"),
                           [&](const QVariant& result) {
                               // Only the first answer counts.
                               if (answered)
                                   return;
                               answered = true;
                               // A missing plug-in yields undefined, which is not a string, so
                               // description stays empty; a found one gives its description text.
                               if (result.typeId() == QMetaType::QString)
                                   description = AtlStringFromQ(result.toString());
                               loop.quit();
                           });
    });
    // When the timeout fires, the loop quits with description still empty.
    timeOut.start(kPluginQueryMilliseconds);
    page.setHtml(QStringLiteral("<html><body></body></html>"));
    // Entered only while no answer has come; user input waits until the answer or the timeout.
    if (!answered)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A late answer, during the page's destruction, changes nothing.
    answered = true;
    return description;
}

void InstallWebViewPlayerHooks()
{
    IgnoreResult(SetWebkitContainerMaker([](IFlashParent* container) -> IWebkitInterface* {
                     // Null for a process where CanStartWebEngine refuses, so no view is ever
                     // built there.
                     return CanStartWebEngine() ? new WebkitContainerImpl(container) : nullptr;
                 }),
                 "the program installs its maker once");
    // The plug-in check runs with no prelude, against the engine's own plug-in list.
    IgnoreResult(CWebkitContainerVersionCheck::SetDescriptionSource([] { return ReadFlashPluginDescription(); }),
                 "the program installs its source once");
    InstallWebkitPluginContainers();
}
