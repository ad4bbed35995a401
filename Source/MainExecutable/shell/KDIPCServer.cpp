/*
 * Turns a window number into a socket path, listens there, and hands each peer of the accepted uid
 * to a CKDIPCConnection. initWithWnd returns null when Register fails. AcceptConnections checks
 * every pending socket with IsPeerOf before anything it sends is read. The destructor deletes the
 * connections first, then closes the listener and the lock descriptor.
 */
#include "shell/KDIPCServer.h"

#include "instance/KDIPCAddress.h"
#include "shell/KDIPCConnection.h"
#include "shell/UserLocalSocket.h"

#include <QFile>
#include <QLocalSocket>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>


QString KDIPCServer::ConnectionName(int windowNumber)
{
    return QString::fromStdString(KDIPCConnectionName(windowNumber));
}

QString KDIPCServer::SocketPath(const QString& connectionName)
{
    return QString::fromStdString(KDIPCSocketPath(connectionName.toStdString()));
}

std::unique_ptr<KDIPCServer> KDIPCServer::initWithWnd(int windowNumber, ServerObjectProtocol* rootObject)
{
    // Serves only processes with this process's effective user id.
    return initWithWnd(windowNumber, rootObject, ::geteuid());
}

std::unique_ptr<KDIPCServer> KDIPCServer::initWithWnd(int windowNumber, ServerObjectProtocol* rootObject,
                                                      uid_t acceptedUid)
{
    std::unique_ptr<KDIPCServer> server(new KDIPCServer(rootObject, acceptedUid));
    // On failure the half-made server is destroyed by the unique_ptr.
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
    // The listener is a member, not a child, so only the connections are deleted here.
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
    return UserLocalSocket::Listen(m_server, path, m_lockFd);
}

void KDIPCServer::AcceptConnections()
{
    // One newConnection signal may stand for several sockets, so every pending one is taken.
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        if (!UserLocalSocket::IsPeerOf(socket->socketDescriptor(), m_acceptedUid)) {
            // The peer is dropped unread; deleteLater because this runs inside the server's
            // signal.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Parented to the server, so the destructor above deletes it if it has not already closed
        // itself.
        new CKDIPCConnection(socket, m_pRootObject, this);
    }
}
