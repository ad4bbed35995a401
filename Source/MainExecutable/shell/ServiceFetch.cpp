#include "shell/ServiceFetch.h"

#include "services/HttpResponseReader.h"
#include "services/ServiceReply.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <utility>

namespace {

// The event loop takes the body in pieces of this size.
constexpr qsizetype kPieceBytes = 64 * 1024;

bool IsHttps(const QUrl& address)
{
    return address.scheme() == QLatin1String("https");
}

// The request line and fields of a GET of the address. QUrl's fully encoded
// forms hold no spaces or line ends, so nothing of the address can add a
// line of its own.
QByteArray GetRequest(const QUrl& address)
{
    QByteArray target = address.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (address.hasQuery())
        target += '?' + address.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = address.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (address.port() != -1)
        host += ':' + QByteArray::number(address.port());
    // The bytes as the service stores them: their digest is the package's.
    return "GET " + target + " HTTP/1.1\r\nHost: " + host +
           "\r\nUser-Agent: Mozilla/5.0\r\nAccept: */*\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
}

} // namespace

bool IsAllowedServiceAddress(const QUrl& address)
{
    return address.isValid() && IsAllowedServiceAddress(address.scheme().toStdString(), address.host().toStdString());
}

CServiceFetch::CServiceFetch()
{
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, [this] { end(QStringLiteral("timed out")); });
}

CServiceFetch::~CServiceFetch()
{
    cancel();
}

void CServiceFetch::start(const QUrl& address, int timeoutMs, qint64 maxBytes, CHandlers handlers)
{
    cancel();
    m_handlers = std::move(handlers);
    m_silence.setInterval(timeoutMs);
    m_maxBytes = maxBytes;
    m_taken = 0;
    m_redirects = 0;
    m_running = true;
    ask(address);
}

void CServiceFetch::cancel()
{
    dropConnection();
    m_running = false;
    m_handlers = {};
    ++m_generation;
}

void CServiceFetch::ask(const QUrl& address)
{
    dropConnection();
    m_address = address;
    m_stopReason.clear();
    m_redirectTo.reset();
    CHttpResponseReader::CHandlers read;
    read.head = [this](const CServiceReplyHead& head) { return judgeHead(head); };
    read.body = [this](const char* data, size_t size) { return takeBody(data, size); };
    m_reader = std::make_unique<CHttpResponseReader>(std::move(read));

    const bool https = IsHttps(address);
    QTcpSocket* socket = https ? new QSslSocket(this) : new QTcpSocket(this);
    m_socket = socket;
    // The socket stops reading from the peer while this much waits.
    socket->setReadBufferSize(kReadBufferBytes);
    connect(socket, &QTcpSocket::readyRead, this, &CServiceFetch::takeBytes);
    connect(socket, &QTcpSocket::disconnected, this, &CServiceFetch::onClosed);
    connect(socket, &QTcpSocket::errorOccurred, this, &CServiceFetch::onSocketError);
    m_silence.start();
    const quint16 port = static_cast<quint16>(address.port(https ? 443 : 80));
    if (auto* tlsSocket = qobject_cast<QSslSocket*>(socket)) {
        if (m_tls)
            tlsSocket->setSslConfiguration(*m_tls);
        connect(tlsSocket, &QSslSocket::encrypted, this, &CServiceFetch::sendRequest);
        tlsSocket->connectToHostEncrypted(address.host(), port);
    } else {
        connect(socket, &QTcpSocket::connected, this, &CServiceFetch::sendRequest);
        socket->connectToHost(address.host(), port);
    }
}

void CServiceFetch::sendRequest()
{
    m_silence.start();
    m_socket->write(GetRequest(m_address));
}

void CServiceFetch::takeBytes()
{
    m_silence.start();
    m_piece.resize(kPieceBytes);
    // end() drops the connection.
    while (m_socket != nullptr) {
        const qint64 size = m_socket->read(m_piece.data(), m_piece.size());
        if (size <= 0)
            return;
        const bool readOn = m_reader->Take(m_piece.constData(), static_cast<size_t>(size));
        if (!readOn && m_redirectTo) {
            follow(*m_redirectTo);
            return;
        }
        if (!readOn) {
            end(m_reader->IsStopped() ? m_stopReason : QString::fromStdString(m_reader->Failure()));
            return;
        }
        if (m_reader->IsDone()) {
            end(QString());
            return;
        }
    }
}

void CServiceFetch::onClosed()
{
    // What the socket still holds came before the close.
    takeBytes();
    if (m_socket == nullptr)
        return;
    end(m_reader->TakeClose() ? QString() : QString::fromStdString(m_reader->Failure()));
}

void CServiceFetch::onSocketError()
{
    // The peer's close ends a body without a length: onClosed judges it.
    if (m_socket == nullptr || m_socket->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    end(m_socket->errorString());
}

bool CServiceFetch::judgeHead(const CServiceReplyHead& head)
{
    const CServiceReplyVerdict verdict = JudgeServiceReply(head, m_maxBytes, m_redirects);
    switch (verdict.action) {
    case eServiceReplyAction::Read:
        if (m_handlers.started)
            m_handlers.started(verdict.announcedBytes);
        return true;
    case eServiceReplyAction::Follow:
        m_redirectTo = verdict.location;
        return false;
    case eServiceReplyAction::Refuse:
        m_stopReason = QString::fromStdString(verdict.reason);
        return false;
    }
    return false;
}

bool CServiceFetch::takeBody(const char* data, size_t size)
{
    m_taken += static_cast<qint64>(size);
    if (m_taken > m_maxBytes) {
        m_stopReason = QStringLiteral("longer than allowed");
        return false;
    }
    if (!m_handlers.received(data, static_cast<qint64>(size))) {
        m_stopReason = QStringLiteral("the body could not be kept");
        return false;
    }
    return true;
}

void CServiceFetch::follow(const std::string& location)
{
    const QUrl target = m_address.resolved(QUrl::fromEncoded(QByteArray::fromStdString(location)));
    if (!target.isValid() || !IsAllowedRedirect(m_address.scheme().toStdString(), target.scheme().toStdString(),
                                                target.host().toStdString())) {
        end(QStringLiteral("a redirect to a refused address"));
        return;
    }
    ++m_redirects;
    ask(target);
}

void CServiceFetch::end(const QString& failure)
{
    dropConnection();
    // From the event loop, once the connection is given up: the caller may
    // run a modal window, which must not hold a socket's signal open.
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation, failure] {
            if (generation != m_generation || !m_running)
                return;
            m_running = false;
            const auto finished = std::move(m_handlers.finished);
            m_handlers = {};
            if (finished)
                finished(failure);
        },
        Qt::QueuedConnection);
}

void CServiceFetch::dropConnection()
{
    m_silence.stop();
    if (QTcpSocket* socket = m_socket) {
        m_socket = nullptr;
        socket->disconnect(this);
        // Closes the connection at once, whatever of the body is still on
        // its way.
        socket->abort();
        socket->deleteLater();
    }
}
