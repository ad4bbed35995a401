// The stand-in's portal object: the screenshot call and its answer (see
// PortalStandIn.cpp for the program around it).
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

// Main sets the four public fields before it registers the object; the class info names the D-Bus
// interface under which the exported slot and property appear. QDBusContext lets Screenshot read
// the incoming call's message and connection.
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
    // Returns the request path at once; the Response signal on that path follows from the event
    // loop, or never when silent is set.
    QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options)
    {
        // A unique bus name such as ":1.42" loses its colon and its dots become underscores, so
        // with handle_token "t1" the path ends in "request/1_42/t1".
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/') +
                             options.value(QStringLiteral("handle_token")).toString();
        if (!record.isEmpty()) {
            QFile file(record);
            // Truncate leaves only the latest call's record; options follow in key order, each
            // value written through QVariant::toString.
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
            // A zero-delay single shot runs after this slot has returned and its reply has gone
            // out, so the caller already holds the path when Response arrives; response and uri
            // are read when it fires.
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
