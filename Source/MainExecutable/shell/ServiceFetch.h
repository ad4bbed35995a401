// One GET from the update service, held to what a hostile service can make
// of it. It speaks HTTP/1.1 over its own socket in the main thread, so that
// it alone decides when bytes are taken off the connection: the socket
// holds at most a small read buffer and reads no more from the peer while
// that is full, the body is handed on piece by piece as it is read (neither
// memory nor the event queue grows with it), no more than a set number of
// bytes are taken, and a fetch that ends early closes its connection at
// once. Each answer's head is judged before its body is read
// (JudgeServiceReply: status, announced length, encoding, redirects, which
// are followed here, to allowed addresses only). The end is reported from
// the event loop, after the connection has been given up, never from
// within the socket's signals: the caller may run a modal window then.
// Main thread only.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CHttpResponseReader;
class QTcpSocket;
struct CServiceReplyHead;

// True for an https address, and for an http one whose host is a literal
// loopback address.
bool IsAllowedServiceAddress(const QUrl& address);

class CServiceFetch : public QObject
{
public:
    // The socket holds at most this much of a body the event loop has not
    // taken yet.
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

    CServiceFetch();
    ~CServiceFetch() override;

    // Tests: the certificates to trust.
    void setTlsConfiguration(const QSslConfiguration& configuration) { m_tls = configuration; }

    // Starts the fetch (stopping one that runs, unreported). timeoutMs: the
    // longest wait for the connection or for any byte; maxBytes: the most of
    // the body taken.
    void start(const QUrl& address, int timeoutMs, qint64 maxBytes, CHandlers handlers);
    // Stops it; finished is not called.
    void cancel();
    // From start until finished is called or the fetch is cancelled.
    bool isRunning() const { return m_running; }

private:
    void ask(const QUrl& address);
    void sendRequest();
    void takeBytes();
    void onClosed();
    void onSocketError();
    bool judgeHead(const CServiceReplyHead& head);
    bool takeBody(const char* data, size_t size);
    void follow(const std::string& location);
    void end(const QString& failure);
    void dropConnection();

    std::optional<QSslConfiguration> m_tls;
    QPointer<QTcpSocket> m_socket;
    std::unique_ptr<CHttpResponseReader> m_reader;
    // Fires when the connection has been silent for the time start was given.
    QTimer m_silence;
    QUrl m_address;
    CHandlers m_handlers;
    QByteArray m_piece;
    qint64 m_maxBytes = 0;
    qint64 m_taken = 0;
    int m_redirects = 0;
    bool m_running = false;
    // Why a handler of the reader stopped it, or the redirect it asks to
    // follow.
    QString m_stopReason;
    std::optional<std::string> m_redirectTo;
    // Tells a reported end from one of a fetch started since.
    quint64 m_generation = 0;
};
