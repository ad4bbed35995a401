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

#include "PortalStandIn.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QUrl>

#include <cstdio>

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
