// One GET from the update service, held to what a hostile service can make
// of it. libcurl does the transfer (the connection, TLS checked against the
// system's trust store, the body's framing) on the main thread: the Qt event
// loop drives curl's multi interface through its socket and timer callbacks,
// so nothing blocks and no thread is started here. What curl hands on is
// judged as it comes: every head line, interim heads included, against one
// bound for the answer's heads (CServiceReplyHeadReader); the final head by
// JudgeServiceReply before a byte of the body is taken; redirects are
// followed here, to allowed addresses only. The body is handed on piece by
// piece as it arrives (neither memory nor the event queue grows with it),
// no more than a set number of bytes of it. The limits start is given
// bound the time: the longest silence, a deadline for the whole fetch and
// the lowest rate it may fall to. A fetch that ends early closes its
// connection at once. The end is reported from the event loop, after the
// connection has been given up, never from within curl's callbacks: the
// caller may run a modal window then. No proxy is used, whatever the
// environment names. Main thread only.
#pragma once

#include "gallery/install/CurlLibrary.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CServiceReplyHeadReader;
class QSocketNotifier;
struct CServiceReplyHead;

// True for an https address, and for an http one whose host is a literal
// loopback address.
bool IsAllowedServiceAddress(const QUrl& address);

class CServiceFetch : public QObject
{
public:
    struct CHandlers
    {
        // The body begins; the length the server announces, -1 for none.
        std::function<void(qint64 announcedBytes)> started;
        // A piece of the body; false stops the fetch (it could not be kept).
        std::function<bool(const char* data, qint64 size)> received;
        // The end: an empty failure when the whole body was taken.
        std::function<void(const QString& failure)> finished;
    };

    struct CLimits
    {
        // The longest wait for the connection or for any byte.
        int idleMs = 0;
        // The whole fetch, redirects included; 0 for no deadline.
        int deadlineMs = 0;
        // The most of the body taken.
        qint64 maxBytes = 0;
        // The fetch ends when its average rate stays below
        // lowSpeedBytesPerSecond for lowSpeedSeconds; 0 for no such rule.
        long lowSpeedBytesPerSecond = 0;
        long lowSpeedSeconds = 0;
    };

    CServiceFetch();
    ~CServiceFetch() override;

    // Tests: the certificates to trust (PEM) instead of the system's store;
    // empty for the system's.
    void setTrustedCertificates(const QByteArray& pem) { m_trustedPem = pem; }

    // Starts the fetch (stopping one that runs, unreported). Not from within
    // the handlers started and received.
    void start(const QUrl& address, const CLimits& limits, CHandlers handlers);
    // Stops it; finished is not called.
    void cancel();
    // From start until finished is called or the fetch is cancelled.
    bool isRunning() const { return m_running; }

private:
    // The notifiers of one of curl's sockets.
    struct CSocketWatch
    {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    static int OnSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int OnTimer(CURLM* multi, long timeoutMs, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);

    void ask(const QUrl& address);
    CURLcode prepare(CURL* easy, CURLU* address, long deadlineLeftMs);
    void watchSocket(curl_socket_t socket, int what);
    void setNotifier(QSocketNotifier*& notifier, curl_socket_t socket, bool wanted, int event);
    void drive(curl_socket_t socket, int events);
    void takeMessages();
    void onTransferDone(CURLcode result);
    bool takeHeadLine(std::string_view line);
    bool judgeHead(const CServiceReplyHead& head);
    bool takeBody(const char* data, size_t size);
    void follow(const std::string& location);
    void end(const QString& failure);
    void dropTransfer();

    CurlMulti m_multi;
    CurlList m_requestFields;
    // One transfer per address asked, the redirects' targets among them.
    CurlEasy m_easy;
    CurlUrl m_curlAddress;
    std::unique_ptr<CServiceReplyHeadReader> m_heads;
    std::map<curl_socket_t, CSocketWatch> m_sockets;
    // Wakes curl when it asks to be woken.
    QTimer m_curlTimer;
    // Fires when the connection has been silent for the time start was given.
    QTimer m_silence;
    std::optional<QDeadlineTimer> m_deadline;
    QByteArray m_trustedPem;
    char m_curlError[CURL_ERROR_SIZE] = {};
    QUrl m_address;
    CLimits m_limits;
    CHandlers m_handlers;
    qint64 m_taken = 0;
    int m_redirects = 0;
    bool m_running = false;
    bool m_bodyTaken = false;
    // Within curl_multi_socket_action: curl's handles may not be touched,
    // and a transfer given up meanwhile is dropped once curl is back.
    bool m_inCurl = false;
    bool m_dropWhenBack = false;
    // Why a callback stopped the transfer, or the redirect it asks to follow.
    QString m_stopReason;
    std::optional<std::string> m_redirectTo;
    // Tells a reported end from one of a fetch started since.
    quint64 m_generation = 0;
};
