#include "shell/KDIPCConnection.h"

#include <QLocalSocket>

CKDIPCConnection::CKDIPCConnection(QLocalSocket* socket, ServerObjectProtocol* rootObject, QObject* parent)
    : QObject(parent), m_socket(socket), m_pRootObject(rootObject), m_waiter([this] { Pump(); }, this)
{
    socket->setParent(this);
    connect(socket, &QLocalSocket::readyRead, this, &CKDIPCConnection::Pump);
    connect(socket, &QLocalSocket::disconnected, this, [this] {
        m_bPeerGone = true;
        Pump();
    });
    Pump();
}

// Reads and runs one request at a time, so that a request that opens a modal
// dialog holds back the ones after it.
void CKDIPCConnection::Pump()
{
    // A call that runs a nested event loop may bring more data; the outer
    // pump reads it when the call returns.
    if (m_bPumping)
        return;
    m_bPumping = true;
    while (!m_reader.IsBroken() && m_socket->bytesAvailable() > 0) {
        if (QWidget* blocker = DefaultModeBlocker()) {
            m_waiter.Wait(blocker);
            break;
        }
        ReadSome();
    }
    m_bPumping = false;
    // A client that sent its last request and left at once still has it run.
    if (m_reader.IsBroken() || (m_bPeerGone && !m_waiter.IsWaiting()))
        Close();
}

void CKDIPCConnection::ReadSome()
{
    uint8_t bytes[kKDIPCRequestSize];
    const qint64 count = m_socket->read(reinterpret_cast<char*>(bytes), static_cast<qint64>(m_reader.BytesWanted()));
    if (count <= 0)
        return;
    size_t used = 0;
    tagKDIPCREQUEST request{};
    if (m_reader.Read(bytes, static_cast<size_t>(count), &used, &request) != CKDIPCRequestReader::eResult::Request)
        return;
    if (const auto answer = DispatchKDIPCRequest(request, *m_pRootObject)) {
        const auto reply = EncodeKDIPCAnswer(*answer);
        m_socket->write(reinterpret_cast<const char*>(reply.data()), static_cast<qint64>(reply.size()));
    }
}

void CKDIPCConnection::Close()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    // Answers already written still go out before the socket closes.
    m_socket->disconnectFromServer();
    deleteLater();
}
