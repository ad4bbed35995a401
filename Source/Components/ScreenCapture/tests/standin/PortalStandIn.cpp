// A stand-in for the desktop's screenshot portal, for the tests of the
// capture program's portal road on a private session bus. It owns the
// portal's name, answers the screenshot call with a request path made from
// the caller's name and token, as the portal does, and then sends that
// request's Response signal, as told by its command line:
//
//   --picture FILE   answers with FILE's URI (response 0)
//   --uri URI        answers with this URI instead
//   --response N     the response code (1 cancelled, 2 failed)
//   --silent         never answers
//   --no-screenshot  owns the name without the screenshot interface
//   --record FILE    writes the call's parent window and options there
//
// It prints "ready" once it owns the name.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <cstdio>

class CScreenshotStandIn : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)

public:
    uint version() const { return 2; }

    QString uri;
    uint response = 0;
    bool silent = false;
    QString record;

public slots:
    QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options)
    {
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/') +
                             options.value(QStringLiteral("handle_token")).toString();
        if (!record.isEmpty()) {
            QFile file(record);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                QStringList lines{QStringLiteral("parent_window=") + parentWindow};
                for (auto it = options.begin(); it != options.end(); ++it)
                    lines << it.key() + QLatin1Char('=') + it.value().toString();
                file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
            }
        }
        if (!silent) {
            // After the reply, as the portal answers once the user is done.
            const QDBusConnection bus = connection();
            QTimer::singleShot(0, this, [bus, path, this] {
                QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                                 QStringLiteral("Response"));
                signal << response << QVariantMap{{QStringLiteral("uri"), uri}};
                QDBusConnection(bus).send(signal);
            });
        }
        return QDBusObjectPath(path);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption picture(QStringLiteral("picture"), QString(), QStringLiteral("file"));
    const QCommandLineOption uri(QStringLiteral("uri"), QString(), QStringLiteral("uri"));
    const QCommandLineOption response(QStringLiteral("response"), QString(), QStringLiteral("code"));
    const QCommandLineOption silent(QStringLiteral("silent"));
    const QCommandLineOption noScreenshot(QStringLiteral("no-screenshot"));
    const QCommandLineOption record(QStringLiteral("record"), QString(), QStringLiteral("file"));
    parser.addOptions({picture, uri, response, silent, noScreenshot, record});
    parser.process(application);

    CScreenshotStandIn portal;
    portal.uri = parser.isSet(uri) ? parser.value(uri) : QUrl::fromLocalFile(parser.value(picture)).toString();
    portal.response = parser.value(response).toUInt();
    portal.silent = parser.isSet(silent);
    portal.record = parser.value(record);

    QDBusConnection bus = QDBusConnection::sessionBus();
    QObject other;
    QObject* exported = parser.isSet(noScreenshot) ? &other : static_cast<QObject*>(&portal);
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), exported,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "portal stand-in: cannot own the portal's name\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

#include "PortalStandIn.moc"
