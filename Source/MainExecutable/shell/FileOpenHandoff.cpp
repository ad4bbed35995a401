/*
 * Passes file paths from one copy of the program to a running copy over a local socket. HandOff is
 * the sending side: it makes the paths absolute, encodes them, checks that the peer runs as the
 * same user, sends the request and waits for a one-byte answer. Listen builds the receiving side.
 * Each connection from the accepted user gets a COpenRequestReader, which buffers until
 * DecodeOpenRequest reports a complete request, answers kTaken, and delivers the paths later by
 * emitting filesReceived.
 */
#include "shell/FileOpenHandoff.h"

#include "instance/OpenRequest.h"
#include "shell/KDIPCServer.h"
#include "shell/UserLocalSocket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The one-byte answer that tells HandOff the paths were accepted.
constexpr char kTaken = '\x01';
// A peer that has not sent its whole request by then is dropped, so that a
// stalled client cannot hold memory or a connection for ever.
constexpr int kRequestTimeoutMs = 5000;

// The request for paths, as UTF-8.
std::string Request(const QStringList& paths)
{
    std::vector<std::string> utf8;
    for (const QString& path : paths)
        utf8.push_back(path.toStdString());
    return EncodeOpenRequest(utf8);
}

// The paths of a complete request.
QStringList Paths(const std::vector<std::string>& utf8)
{
    QStringList paths;
    for (const std::string& path : utf8)
        paths.append(QString::fromStdString(path));
    return paths;
}

// One client of the server: collects its request and answers once.
class COpenRequestReader : public QObject
{
public:
    COpenRequestReader(QLocalSocket* socket, CFileOpenHandoff* owner,
                       std::function<void(const QStringList&)> deliver)
        : QObject(owner), m_socket(socket), m_deliver(std::move(deliver))
    {
        // The reader owns the socket and is a child of the handoff. A disconnect deletes the
        // reader, and the Read call below takes any data that arrived before readyRead was
        // connected.
        socket->setParent(this);
        connect(socket, &QLocalSocket::readyRead, this, [this] { Read(); });
        connect(socket, &QLocalSocket::disconnected, this, &QObject::deleteLater);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { Drop(); });
        m_timer.start(kRequestTimeoutMs);
        Read();
    }

private:
    void Read()
    {
        if (m_done)
            return;
        // A request may come in several reads, so the whole buffer is decoded again after each
        // one.
        m_buffer.append(m_socket->readAll());
        std::vector<std::string> utf8;
        switch (DecodeOpenRequest(std::string_view(m_buffer.constData(), static_cast<size_t>(m_buffer.size())), &utf8)) {
        case eOpenRequest::Incomplete:
            return;
        case eOpenRequest::Invalid:
            Drop();
            return;
        case eOpenRequest::Complete:
            break;
        }
        m_done = true;
        m_timer.stop();
        const QStringList paths = Paths(utf8);
        // The answer goes out before the paths are delivered, so the sender's wait does not last
        // as long as the opening.
        m_socket->write(&kTaken, 1);
        m_socket->flush();
        m_socket->disconnectFromServer();
        // Opening may run dialogs; it happens after this handler returns.
        QTimer::singleShot(0, parent(), [deliver = m_deliver, paths] { deliver(paths); });
    }
    void Drop()
    {
        // m_done keeps a readyRead that arrives later from reading the aborted socket.
        m_done = true;
        m_socket->abort();
        deleteLater();
    }

    QLocalSocket* m_socket;
    std::function<void(const QStringList&)> m_deliver;
    QByteArray m_buffer;
    QTimer m_timer;
    bool m_done = false;
};

} // namespace

QString CFileOpenHandoff::DefaultSocketPath()
{
    return KDIPCServer::SocketPath(QStringLiteral("Vantrica.open"));
}

bool CFileOpenHandoff::HandOff(const QString& socketPath, const QStringList& paths, int timeoutMs)
{
    QStringList absolute;
    // The receiving copy has its own working directory, so relative paths would resolve elsewhere.
    for (const QString& path : paths)
        absolute.append(QFileInfo(path).absoluteFilePath());
    const std::string request = Request(absolute);
    // A request that does not decode as complete is never sent.
    if (DecodeOpenRequest(request, nullptr) != eOpenRequest::Complete)
        return false;

    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Only a copy run by this user may receive the paths.
    if (!UserLocalSocket::IsPeerOf(socket.socketDescriptor(), ::geteuid())) {
        socket.abort();
        return false;
    }
    socket.write(request.data(), static_cast<qint64>(request.size()));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Waits until at least the one answer byte is there. Each wait may take up to timeoutMs.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == kTaken;
}

std::unique_ptr<CFileOpenHandoff> CFileOpenHandoff::Listen(const QString& socketPath, uid_t acceptedUid)
{
    std::unique_ptr<CFileOpenHandoff> server(new CFileOpenHandoff(acceptedUid));
    if (!server->Register(socketPath))
        return nullptr;
    return server;
}

CFileOpenHandoff::CFileOpenHandoff(uid_t acceptedUid) : m_acceptedUid(acceptedUid)
{
    connect(&m_server, &QLocalServer::newConnection, this, &CFileOpenHandoff::AcceptConnections);
}

CFileOpenHandoff::~CFileOpenHandoff()
{
    // The direct children are deleted before the server closes, the readers and their sockets
    // among them.
    const auto readers = findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(readers);
    m_server.close();
    // The descriptor that UserLocalSocket::Listen filled in stays open for the server's life and
    // is closed last.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool CFileOpenHandoff::Register(const QString& path)
{
    m_path = path;
    return UserLocalSocket::Listen(m_server, path, m_lockFd);
}

void CFileOpenHandoff::AcceptConnections()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        // A connection from any other user is aborted before anything is read from it.
        if (!UserLocalSocket::IsPeerOf(socket->socketDescriptor(), m_acceptedUid)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new COpenRequestReader(socket, this, [this](const QStringList& paths) { emit filesReceived(paths); });
    }
}
