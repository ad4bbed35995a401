// KDIPCServer: the single-instance server through which other programs of
// the board software find the running program and send it window-style
// messages (KDIPCFrames.h). It listens on a local socket named after the
// program's window class; only one process of the user can hold the name,
// and a second copy of the program runs on without a server.
//
// Only processes of the same user are served: the socket is the user's
// alone, and each connection's peer is checked before anything it sends is
// read. Requests are run on the main thread while the main loop is in its
// default mode (DefaultRunLoopMode.h), one request at a time.
#pragma once

#include "instance/KDIPCFrames.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <memory>

#include <sys/types.h>

class KDIPCServer : public QObject
{
    Q_OBJECT

public:
    // "com.quelbrix.ORVELBoardSoftwareDistributedObjectsServer" followed by
    // the window number in lower-case hexadecimal.
    static QString ConnectionName(int windowNumber);
    // Where the socket of a connection name lies: in the user's runtime
    // folder ($XDG_RUNTIME_DIR), or, where there is none, in the temporary
    // folder with the user's id after the name.
    static QString SocketPath(const QString& connectionName);

    // Registers rootObject (not owned; it outlives the server) under the
    // name of windowNumber. Null when a live server holds the name or the
    // socket cannot be made.
    static std::unique_ptr<KDIPCServer> initWithWnd(int windowNumber, ServerObjectProtocol* rootObject);
    // The same, serving only processes of acceptedUid.
    static std::unique_ptr<KDIPCServer> initWithWnd(int windowNumber, ServerObjectProtocol* rootObject,
                                                    uid_t acceptedUid);
    // Closes every connection, removes the socket and gives up the name.
    ~KDIPCServer() override;

    const QString& GetSocketPath() const { return m_path; }

private:
    KDIPCServer(ServerObjectProtocol* rootObject, uid_t acceptedUid);

    bool Register(const QString& path);
    void AcceptConnections();

    ServerObjectProtocol* m_pRootObject;
    uid_t m_acceptedUid;
    QLocalServer m_server;
    QString m_path;
    int m_lockFd = -1;
};
