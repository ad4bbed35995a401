#include "shell/KDIPCServer.h"

#include "shell/KDIPCConnection.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a connect to a socket left at the name may take before its
// server counts as gone. A local connect is answered at once; the limit only
// matters for a server too busy to take connections.
constexpr int kLiveServerProbeMs = 1000;

bool IsPeerOf(qintptr descriptor, uid_t uid)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    return length == sizeof(peer) && peer.uid == uid;
}

// What lies at the socket's path: nothing, a socket, or something else.
enum class ePathKind { Missing, Socket, Other };

ePathKind KindOfPath(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT ? ePathKind::Missing : ePathKind::Other;
    return S_ISSOCK(status.st_mode) ? ePathKind::Socket : ePathKind::Other;
}

bool ServerAnswers(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool answers = probe.waitForConnected(kLiveServerProbeMs);
    probe.abort();
    return answers;
}

} // namespace

QString KDIPCServer::ConnectionName(int windowNumber)
{
    return QStringLiteral("com.quelbrix.ORVELBoardSoftwareDistributedObjectsServer") +
           QString::number(static_cast<uint32_t>(windowNumber), 16);
}

QString KDIPCServer::SocketPath(const QString& connectionName)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return runtime + QLatin1Char('/') + connectionName;
    return QDir::tempPath() + QLatin1Char('/') + connectionName + QLatin1Char('-') + QString::number(::geteuid());
}

std::unique_ptr<KDIPCServer> KDIPCServer::initWithWnd(int windowNumber, ServerObjectProtocol* rootObject)
{
    return initWithWnd(windowNumber, rootObject, ::geteuid());
}

std::unique_ptr<KDIPCServer> KDIPCServer::initWithWnd(int windowNumber, ServerObjectProtocol* rootObject,
                                                      uid_t acceptedUid)
{
    std::unique_ptr<KDIPCServer> server(new KDIPCServer(rootObject, acceptedUid));
    if (!server->Register(SocketPath(ConnectionName(windowNumber))))
        return nullptr;
    return server;
}

KDIPCServer::KDIPCServer(ServerObjectProtocol* rootObject, uid_t acceptedUid)
    : m_pRootObject(rootObject), m_acceptedUid(acceptedUid)
{
    connect(&m_server, &QLocalServer::newConnection, this, &KDIPCServer::AcceptConnections);
}

KDIPCServer::~KDIPCServer()
{
    // The connections are children: they close before the socket goes.
    const auto connections = findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(connections);
    m_server.close();
    // The lock file stays: removing it could let two processes lock two
    // different files of the same name.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool KDIPCServer::Register(const QString& path)
{
    m_path = path;
    // The name belongs to whoever holds the lock beside the socket; the
    // system releases it when its holder ends, crashed or not.
    m_lockFd = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0)
        return false;
    switch (KindOfPath(path)) {
    case ePathKind::Missing:
        break;
    case ePathKind::Socket:
        // Left by a crashed instance, unless something still answers on it.
        if (ServerAnswers(path))
            return false;
        QLocalServer::removeServer(path);
        break;
    case ePathKind::Other:
        return false;
    }
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    return m_server.listen(path);
}

void KDIPCServer::AcceptConnections()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        if (!IsPeerOf(socket->socketDescriptor(), m_acceptedUid)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new CKDIPCConnection(socket, m_pRootObject, this);
    }
}
