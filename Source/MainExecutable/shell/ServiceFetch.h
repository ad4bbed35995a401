// One GET from the update service, held to what a hostile service can make
// of it: the body is handed on piece by piece through a small read buffer
// (the network thread stops reading while it is full, so neither memory nor
// the event queue grows with the body), no more than a set number of bytes
// are taken, and a fetch that ends early closes its connection at once.
// Each answer's head is judged before its body is read (JudgeServiceReply:
// status, announced length, encoding, redirects, which are followed here,
// to allowed addresses only). The end is reported from the event loop,
// after the connection has been given up, never from within the network's
// signals: the caller may run a modal window then.
// Main thread only.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// True for an https address, and for an http one whose host is a literal
// loopback address.
bool IsAllowedServiceAddress(const QUrl& address);

class CServiceFetch : public QObject
{
public:
    // The network thread holds at most this much of a body the event loop
    // has not taken yet.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    struct CHandlers
    {
        // The body begins; the length the server announces, -1 for none.
        std::function<void(qint64 announcedBytes)> started;
        // A piece of the body; false stops the fetch (it could not be kept).
        std::function<bool(const char* data, qint64 size)> received;
        // The end: an empty failure when the whole body was taken.
        std::function<void(const QString& failure)> finished;
    };

    explicit CServiceFetch(QNetworkAccessManager* network);
    ~CServiceFetch() override;

    // Tests: the certificates to trust.
    void setTlsConfiguration(const QSslConfiguration& configuration) { m_tls = configuration; }

    // Starts the fetch (stopping one that runs, unreported). timeoutMs: the
    // longest wait for any byte; maxBytes: the most of the body taken.
    void start(const QUrl& address, int timeoutMs, qint64 maxBytes, CHandlers handlers);
    // Stops it; finished is not called.
    void cancel();
    // From start until finished is called or the fetch is cancelled.
    bool isRunning() const { return m_running; }

private:
    void ask(const QUrl& address);
    bool judgeHead();
    void follow(const std::string& location);
    void takeBody();
    void onReplyFinished();
    void end(const QString& failure);
    void dropReply();

    QNetworkAccessManager* m_network;
    std::optional<QSslConfiguration> m_tls;
    QPointer<QNetworkReply> m_reply;
    QUrl m_address;
    CHandlers m_handlers;
    QByteArray m_piece;
    int m_timeoutMs = 0;
    qint64 m_maxBytes = 0;
    qint64 m_taken = 0;
    int m_redirects = 0;
    bool m_headJudged = false;
    bool m_running = false;
    // Tells a reported end from one of a fetch started since.
    quint64 m_generation = 0;
};
