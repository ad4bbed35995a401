// The desktop's screenshot portal (org.freedesktop.portal.Screenshot) on
// the session bus: where a session offers it (always under Wayland, where
// no program may read the screen itself), the desktop takes the picture,
// asking the user what to capture when the call is interactive, saves it
// to a file and names the file in its answer.
//
// The answer comes as a signal on a request object whose path the caller
// can tell in advance from its own bus name and a token; the signal is
// subscribed before the call, so an answer can never come first. The
// portal's file is the desktop's: it is read, not removed.
#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>

enum class ePortalResult
{
    Taken,     // the picture is there
    Cancelled, // the user cancelled in the portal's dialog
    Failed,    // no answer in time, an error, or an answer without a readable picture
};

// How long the portal may take to say whether it is there, and to answer a
// call (the user may be choosing an area meanwhile).
constexpr std::chrono::milliseconds kPortalProbeTimeLimit{5000};
constexpr std::chrono::milliseconds kPortalAnswerTimeLimit{10 * 60 * 1000};

class CPortalScreenshot : public QObject
{
    Q_OBJECT

public:
    // Whether the bus has a portal that answers for its screenshot
    // interface (asking starts a portal the bus can start).
    static bool IsOffered(const QDBusConnection& bus,
                          std::chrono::milliseconds limit = kPortalProbeTimeLimit);

    explicit CPortalScreenshot(const QDBusConnection& bus, QObject* parent = nullptr);
    ~CPortalScreenshot() override;

    // Tests shorten the wait for the answer.
    void SetAnswerTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }

    // Asks for a picture of the screen; finished arrives once, later.
    void Take(bool interactive);

signals:
    void finished(ePortalResult result, const QImage& picture);

private slots:
    void OnResponse(uint response, const QVariantMap& results);

private:
    void Listen(const QString& requestPath);
    void StopListening();
    void Finish(ePortalResult result, const QImage& picture = QImage());

    QDBusConnection m_bus;
    QString m_requestPath;
    QTimer m_timer;
    std::chrono::milliseconds m_limit = kPortalAnswerTimeLimit;
    bool m_bFinished = false;
};
