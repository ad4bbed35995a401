/*
 * Takes a screenshot through the desktop portal over D-Bus. IsOffered probes with a blocking
 * property read. Take makes a random handle token and subscribes to the Response signal at the
 * request path derived from it; it then calls Screenshot asynchronously and starts a timer. If the
 * call's reply names another path, the subscription moves there. OnResponse reads the picture from
 * the named local file, and Finish, which runs once, stops the timer, unsubscribes and emits
 * finished.
 */
#include "ScreenCapture/PortalScreenshot.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QImageReader>
#include <QRandomGenerator>
#include <QUrl>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The portal's answers.
constexpr uint kResponseSuccess = 0;
constexpr uint kResponseCancelled = 1;

// The request object the portal makes for a token: named after the
// caller's unique bus name without its colon, dots made underscores.
QString RequestPath(const QDBusConnection& bus, const QString& token)
{
    // For a unique name such as ":1.42", the path segment becomes "1_42".
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// The picture of a local file the portal named; null for anything else.
QImage PictureAt(const QString& uri)
{
    // Strict parsing and the local-file check reject any URI that is not a file path; a file
    // QImageReader cannot decode also gives a null picture.
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return QImage();
    QImageReader reader(url.toLocalFile());
    return reader.read();
}

} // namespace

bool CPortalScreenshot::IsOffered(const QDBusConnection& bus, std::chrono::milliseconds limit)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kScreenshotInterface << QStringLiteral("version");
    // Only a normal reply counts as offered; an error or a timeout does not, and the property's
    // value itself is never looked at.
    return bus.call(get, QDBus::Block, static_cast<int>(limit.count())).type() == QDBusMessage::ReplyMessage;
}

CPortalScreenshot::CPortalScreenshot(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus)
{
    m_timer.setSingleShot(true);
    // On timeout, the portal is asked, without waiting, to close the still-open request, and then
    // the take fails.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_requestPath.isEmpty())
            m_bus.call(QDBusMessage::createMethodCall(kPortalService, m_requestPath, kRequestInterface,
                                                      QStringLiteral("Close")),
                       QDBus::NoBlock);
        Finish(ePortalResult::Failed);
    });
}

CPortalScreenshot::~CPortalScreenshot()
{
    StopListening();
}

void CPortalScreenshot::Take(bool interactive)
{
    const QString token = QStringLiteral("vantrica%1").arg(QRandomGenerator::global()->generate());
    Listen(RequestPath(m_bus, token));
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kScreenshotInterface, QStringLiteral("Screenshot"));
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("interactive"), interactive},
                              {QStringLiteral("modal"), true}};
    // No parent window: the program has none of its own while the desktop
    // asks.
    call << QString() << options;
    m_timer.start(m_limit);
    // The call carries the same limit as the timer, so an error reply from a call timeout and the
    // timer's own timeout both end in Failed; whichever comes first wins.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, static_cast<int>(m_limit.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *done;
        if (reply.isError()) {
            Finish(ePortalResult::Failed);
            return;
        }
        // An older portal names a request path of its own.
        if (!m_bFinished && reply.value().path() != m_requestPath)
            Listen(reply.value().path());
    });
}

void CPortalScreenshot::Listen(const QString& requestPath)
{
    // Only one subscription exists at a time; moving to a new path drops the old one first.
    StopListening();
    m_requestPath = requestPath;
    m_bus.connect(kPortalService, m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(OnResponse(uint, QVariantMap)));
}

void CPortalScreenshot::StopListening()
{
    if (m_requestPath.isEmpty())
        return;
    m_bus.disconnect(kPortalService, m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                     SLOT(OnResponse(uint, QVariantMap)));
    m_requestPath.clear();
}

void CPortalScreenshot::OnResponse(uint response, const QVariantMap& results)
{
    if (response == kResponseCancelled) {
        // A cancel needs no picture. Any code other than success or cancel gets a null picture and
        // so ends as Failed.
        Finish(ePortalResult::Cancelled);
        return;
    }
    const QImage picture =
        response == kResponseSuccess ? PictureAt(results.value(QStringLiteral("uri")).toString()) : QImage();
    Finish(picture.isNull() ? ePortalResult::Failed : ePortalResult::Taken, picture);
}

void CPortalScreenshot::Finish(ePortalResult result, const QImage& picture)
{
    if (m_bFinished)
        return;
    // The flag turns every later path (timer, error reply, late response) into a no-op, so
    // finished is emitted once.
    m_bFinished = true;
    m_timer.stop();
    StopListening();
    emit finished(result, picture);
}
