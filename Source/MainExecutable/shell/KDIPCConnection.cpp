#include "shell/KDIPCConnection.h"

#include <QLocalSocket>

namespace {

// A peer is held to a few requests' worth of memory: the socket buffers at
// most this many bytes it has not read (the system's socket buffer, and then
// the peer, wait for the rest) ...
constexpr qint64 kReadBufferBytes = 16 * static_cast<qint64>(kKDIPCRequestSize);
// ... and no request is read while this many bytes of answers wait for a
// peer that does not read them.
constexpr qint64 kUnsentAnswerBytes = 16 * static_cast<qint64>(kKDIPCAnswerSize);

} // namespace

CKDIPCConnection::CKDIPCConnection(QLocalSocket* socket, ServerObjectProtocol* rootObject, QObject* parent)
    : QObject(parent), m_socket(socket), m_pRootObject(rootObject), m_waiter([this] { Pump(); }, this)
{
    socket->setParent(this);
    socket->setReadBufferSize(kReadBufferBytes);
    connect(socket, &QLocalSocket::readyRead, this, &CKDIPCConnection::Pump);
    connect(socket, &QLocalSocket::bytesWritten, this, &CKDIPCConnection::Pump);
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
    while (!m_reader.IsBroken() && m_socket->bytesAvailable() > 0 &&
           m_socket->bytesToWrite() < kUnsentAnswerBytes) {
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
