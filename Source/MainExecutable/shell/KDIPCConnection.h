// CKDIPCConnection: one client's connection to the single-instance server.
// Its requests are read and run on the root object one at a time, in order,
// while the main loop is in its default mode, and the answers are written
// back; the connection closes when the client goes, when a frame is
// malformed, or when the server goes.
#pragma once

#include "shell/DefaultRunLoopMode.h"
#include "instance/KDIPCFrames.h"

#include <QObject>

class QLocalSocket;

class CKDIPCConnection : public QObject
{
public:
    // Takes the socket (a peer already checked) as its child; deletes itself
    // once closed.
    CKDIPCConnection(QLocalSocket* socket, ServerObjectProtocol* rootObject, QObject* parent);

private:
    void Pump();
    void ReadSome();
    void Close();

    QLocalSocket* m_socket;
    ServerObjectProtocol* m_pRootObject;
    CDefaultModeWaiter m_waiter;
    CKDIPCRequestReader m_reader;
    bool m_bPumping = false;
    bool m_bPeerGone = false;
    bool m_bClosed = false;
};
