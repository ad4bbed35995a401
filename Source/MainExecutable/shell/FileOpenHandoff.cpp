#include "shell/FileOpenHandoff.h"

#include "shell/KDIPCServer.h"
#include "shell/UserLocalSocket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMagic[] = "VOP1";
constexpr int kMagicBytes = 4;
constexpr char kTaken = '\x01';
// A peer that has not sent its whole request by then is dropped, so that a
// stalled client cannot hold memory or a connection for ever.
constexpr int kRequestTimeoutMs = 5000;

void AppendBigEndian(QByteArray& data, quint32 value)
{
    data.append(static_cast<char>((value >> 24) & 0xFF));
    data.append(static_cast<char>((value >> 16) & 0xFF));
    data.append(static_cast<char>((value >> 8) & 0xFF));
    data.append(static_cast<char>(value & 0xFF));
}

bool ReadBigEndian(const QByteArray& data, qsizetype& offset, quint32* value)
{
    if (data.size() - offset < 4)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData() + offset);
    *value = (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
    offset += 4;
    return true;
}

// One client of the server: collects its request and answers once.
class COpenRequestReader : public QObject
{
public:
    COpenRequestReader(QLocalSocket* socket, CFileOpenHandoff* owner,
                       std::function<void(const QStringList&)> deliver)
        : QObject(owner), m_socket(socket), m_deliver(std::move(deliver))
    {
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
        m_buffer.append(m_socket->readAll());
        QStringList paths;
        switch (DecodeOpenRequest(m_buffer, &paths)) {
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
        m_socket->write(&kTaken, 1);
        m_socket->flush();
        m_socket->disconnectFromServer();
        // Opening may run dialogs; it happens after this handler returns.
        QTimer::singleShot(0, parent(), [deliver = m_deliver, paths] { deliver(paths); });
    }
    void Drop()
    {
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

QByteArray EncodeOpenRequest(const QStringList& paths)
{
    QByteArray data(kMagic, kMagicBytes);
    AppendBigEndian(data, static_cast<quint32>(paths.size()));
    for (const QString& path : paths) {
        const QByteArray bytes = path.toUtf8();
        AppendBigEndian(data, static_cast<quint32>(bytes.size()));
        data.append(bytes);
    }
    return data;
}

eOpenRequest DecodeOpenRequest(const QByteArray& data, QStringList* paths)
{
    const qsizetype known = std::min<qsizetype>(data.size(), kMagicBytes);
    if (data.left(known) != QByteArray(kMagic, known))
        return eOpenRequest::Invalid;
    if (data.size() < kMagicBytes)
        return eOpenRequest::Incomplete;
    qsizetype offset = kMagicBytes;
    quint32 count = 0;
    if (!ReadBigEndian(data, offset, &count))
        return eOpenRequest::Incomplete;
    if (count > static_cast<quint32>(kOpenRequestMaxPaths))
        return eOpenRequest::Invalid;
    QStringList result;
    for (quint32 i = 0; i < count; i++) {
        quint32 length = 0;
        if (!ReadBigEndian(data, offset, &length))
            return eOpenRequest::Incomplete;
        if (length == 0 || length > static_cast<quint32>(kOpenRequestMaxPathBytes))
            return eOpenRequest::Invalid;
        if (data.size() - offset < static_cast<qsizetype>(length))
            return eOpenRequest::Incomplete;
        const QByteArray bytes = data.mid(offset, length);
        offset += length;
        // A path is opened as given: it must name a place on its own, not
        // one relative to wherever the running copy happens to be, and
        // carry no byte that no file name holds.
        if (bytes.contains('\0'))
            return eOpenRequest::Invalid;
        const QString path = QString::fromUtf8(bytes);
        if (path.toUtf8() != bytes || !QDir::isAbsolutePath(path))
            return eOpenRequest::Invalid;
        result.append(path);
    }
    if (offset != data.size())
        return eOpenRequest::Invalid;
    if (paths != nullptr)
        *paths = result;
    return eOpenRequest::Complete;
}

QString CFileOpenHandoff::DefaultSocketPath()
{
    return KDIPCServer::SocketPath(QStringLiteral("Vantrica.open"));
}

bool CFileOpenHandoff::HandOff(const QString& socketPath, const QStringList& paths, int timeoutMs)
{
    QStringList absolute;
    for (const QString& path : paths)
        absolute.append(QFileInfo(path).absoluteFilePath());
    const QByteArray request = EncodeOpenRequest(absolute);
    QStringList check;
    if (DecodeOpenRequest(request, &check) != eOpenRequest::Complete)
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
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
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
    const auto readers = findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(readers);
    m_server.close();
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
        if (!UserLocalSocket::IsPeerOf(socket->socketDescriptor(), m_acceptedUid)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new COpenRequestReader(socket, this, [this](const QStringList& paths) { emit filesReceived(paths); });
    }
}
