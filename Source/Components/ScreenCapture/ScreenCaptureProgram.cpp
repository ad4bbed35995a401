/*
 * Runs one capture from start to exit status. Start tries the screenshot portal when the session
 * bus offers it, and otherwise grabs the screens itself. Each road ends either in HandOver, which
 * turns the picture into capture text and passes it to a CCaptureHandover, or directly in Finish.
 * The portal, the region chooser and the hand-over live in unique_ptr members, so each outlives
 * the signals it sends into this object. Finish lets finished out only once, whichever road
 * reaches it first.
 */
#include "ScreenCapture/ScreenCaptureProgram.h"

#include "ScreenCapture/CaptureHandover.h"
#include "ScreenCapture/CaptureXml.h"
#include "ScreenCapture/PortalScreenshot.h"
#include "ScreenCapture/RegionChooser.h"
#include "ScreenCapture/ScreenGrab.h"

#include "foundation/WindowMessages.h"
#include "instance/KDIPCAddress.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

namespace {

// The main program's window class, whose number names its server.
constexpr const char16_t kMainWindowClass[] = u"VantricaUniqueClass";

} // namespace

QString MainProgramSocketPath()
{
    // Chains three lookups: the main program's window by its class, then its connection name, then
    // the socket path that connection listens on.
    return QString::fromStdString(KDIPCSocketPath(KDIPCConnectionName(FindWindow(kMainWindowClass, nullptr))));
}

CScreenCaptureProgram::CScreenCaptureProgram(const tagCAPTUREOPTIONS& options, const QDBusConnection& bus,
                                             const QString& socketPath, QObject* parent)
    : QObject(parent), m_options(options), m_bus(bus), m_socketPath(socketPath)
{}

CScreenCaptureProgram::~CScreenCaptureProgram() = default;

void CScreenCaptureProgram::Start()
{
    if (CPortalScreenshot::IsOffered(m_bus))
        TakeFromPortal();
    else
        TakeFromWindowSystem();
}

void CScreenCaptureProgram::TakeFromPortal()
{
    m_portal = std::make_unique<CPortalScreenshot>(m_bus);
    // A failed portal falls back to grabbing only on the xcb platform. Elsewhere the run ends with
    // kCaptureNoPicture.
    connect(m_portal.get(), &CPortalScreenshot::finished, this, [this](ePortalResult result, const QImage& picture) {
        if (result == ePortalResult::Taken)
            HandOver(picture);
        else if (result == ePortalResult::Cancelled)
            Finish(kCaptureCancelled);
        // A portal that fails still leaves the window system, where there
        // is one to read.
        else if (QGuiApplication::platformName() == QLatin1String("xcb"))
            TakeFromWindowSystem();
        else
            Finish(kCaptureNoPicture);
    });
    // The portal's own dialog lets the user choose what to capture.
    m_portal->Take(m_options.chooseRegion);
}

void CScreenCaptureProgram::TakeFromWindowSystem()
{
    const QImage picture = GrabScreens();
    // GrabScreens gives a null picture when there is no screen or any one screen cannot be read.
    if (picture.isNull()) {
        std::fprintf(stderr, "ScreenCapture: the screen cannot be read here\n");
        Finish(kCaptureNoPicture);
        return;
    }
    if (!m_options.chooseRegion) {
        HandOver(picture);
        return;
    }
    // The chooser gets the already-grabbed picture and the screens' joint geometry, so the user
    // picks an area on the frozen screen.
    m_chooser = std::make_unique<CRegionChooser>(picture, ScreensGeometry());
    connect(m_chooser.get(), &CRegionChooser::chosen, this, [this, picture](const QRect& part) {
        m_chooser->hide();
        QImage chosen = picture.copy(part);
        // Keeps the source's pixel ratio on the cut-out, since the capture text sizes the picture
        // from it.
        chosen.setDevicePixelRatio(picture.devicePixelRatio());
        HandOver(chosen);
    });
    connect(m_chooser.get(), &CRegionChooser::cancelled, this, [this] {
        m_chooser->hide();
        Finish(kCaptureCancelled);
    });
    m_chooser->show();
}

void CScreenCaptureProgram::HandOver(const QImage& picture)
{
    const QByteArray capture = ScreenCaptureXml(picture);
    // An empty text comes from a picture that could not be turned into capture text, such as a
    // null one.
    if (capture.isEmpty()) {
        Finish(kCaptureNoPicture);
        return;
    }
    m_handover = std::make_unique<CCaptureHandover>(capture, m_options.newPage, m_socketPath);
    connect(m_handover.get(), &CCaptureHandover::finished, this, [this](eHandOverResult result) {
        if (result == eHandOverResult::NoProgram)
            std::fprintf(stderr, "ScreenCapture: Vantrica is not running to take the capture\n");
        else if (result == eHandOverResult::NotTaken)
            std::fprintf(stderr, "ScreenCapture: Vantrica did not take the capture\n");
        // NoProgram and NotTaken both exit with kCaptureNotTaken, so only the stderr line above
        // tells them apart.
        Finish(result == eHandOverResult::Taken ? kCaptureTaken : kCaptureNotTaken);
    });
    m_handover->Start();
}

void CScreenCaptureProgram::Finish(int status)
{
    // Later calls do nothing, so the exit status is whatever reached Finish first.
    if (m_bFinished)
        return;
    m_bFinished = true;
    emit finished(status);
}
