/*
 * Manages connections: it connects a client socket, reads and compares the peer's 16-byte
 * identifier, then registers the socket with a socket I/O thread and the shared incoming queue.
 * I/O threads are created when needed, each taking up to CSocketIOThread::MAX_SOCKETS sockets, and
 * RemoveConnection deletes a thread once it is left empty. The incoming queue lives as long as the
 * manager; the destructor stops it before closing sockets and deleting threads. m_lock guards the
 * thread list.
 */
#include "SocketLib/ConnectionManager.h"

#include "SocketLib/ErrorLog.h"
#include "SocketLib/IncomingMessageQueue.h"
#include "SocketLib/MessagingSocket.h"
#include "SocketLib/SocketIOThread.h"
#include "SocketLib/SocketLibSettings.h"

#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>

CConnectionManager* pConnManager_G = nullptr;
int32_t iCMRefCount_G = 0;
CSCriticalSection CSCM_G;

CConnectionManager::CConnectionManager()
{
    ObjectModelStartup();
    // The tracer user added here is released near the end of the destructor.
    StartDebugTracer();
    m_pIncomingQueue = new CIncomingMessageQueue(this);
    m_pIncomingQueue->Start();
}

CConnectionManager::~CConnectionManager()
{
    // The queue thread is stopped and joined first, so no event is processed while sockets close
    // and threads are deleted.
    m_pIncomingQueue->Stop();
    m_pIncomingQueue->Join();
    std::vector<CSocketIOThread*> threads;
    {
        CCriticalSectionProtectScope scope(&m_lock);
        // The list is taken out under the lock, so the closing below runs without m_lock held.
        threads.swap(m_ioThreads);
    }
    // Each live connection's closing notice lands in the stopped queue, which
    // tells its object on the way out, while the threads the objects point at
    // still exist; only then do the threads go.
    for (CSocketIOThread* thread : threads)
        thread->CloseAllSockets();
    delete m_pIncomingQueue;
    m_pIncomingQueue = nullptr;
    for (CSocketIOThread* thread : threads)
        delete thread;
    EndDebugTracer();
    ObjectModelShutdown();
}

bool CConnectionManager::DoHandshakeStringsMatch(const unsigned char* a, const unsigned char* b)
{
    // Two null identifiers match and one null does not; otherwise exactly HANDSHAKE_SIZE bytes are
    // compared, with no terminator expected.
    if (!a && !b)
        return true;
    if (!a || !b)
        return false;
    for (int i = 0; i < HANDSHAKE_SIZE; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool CConnectionManager::ConnectClientObject(ConnectedObjectIntf* object, const char* host, unsigned short port,
                                             const unsigned char* handshake, bool noDelay)
{
    // Uses the settings' handshake wait and no abort event, and turns every result other than
    // Connected into false.
    return ConnectClientObjectWithin(object, host, port, handshake, noDelay, SocketLibSettings::GetHandshakeTimeoutMs(),
                                     nullptr) == eConnectResult::Connected;
}

eConnectResult CConnectionManager::ConnectClientObjectWithin(ConnectedObjectIntf* object, const char* host,
                                                             unsigned short port, const unsigned char* handshake,
                                                             bool noDelay, uint32_t handshakeWaitMs, CWaitEvent* abort)
{
    // hold keeps a COrvelPointer on the object for the whole call.
    COrvelPointer<ConnectedObjectIntf> hold(object);
    // Without an identifier the peer cannot be checked: refuse.
    if (!object || !handshake)
        return eConnectResult::NoConnection;
    COrvelPointer<MessagingSocketIntf> socket;
    CMessagingSocket::CreateClient(&socket, host, port, AF_INET, SOCK_STREAM, IPPROTO_TCP, noDelay);
    if (!socket)
        return eConnectResult::NoConnection;
    unsigned char received[HANDSHAKE_SIZE];
    // Exactly HANDSHAKE_SIZE bytes are read before anything else, and each way the read can end
    // maps to its own eConnectResult.
    switch (socket->ReadFullyUnless(reinterpret_cast<char*>(received), HANDSHAKE_SIZE, handshakeWaitMs, abort)) {
    case eReadResult::Complete:
        break;
    case eReadResult::Aborted:
        return eConnectResult::Aborted;
    case eReadResult::TimedOut:
        LogError("CConnectionManager::ConnectClientObject: Client timed out waiting for server handshake string.");
        return eConnectResult::HandshakeTimedOut;
    case eReadResult::Failed:
        LogError("CConnectionManager::ConnectClientObject: Client timed out waiting for server handshake string.");
        return eConnectResult::HandshakeFailed;
    }
    if (!DoHandshakeStringsMatch(received, handshake)) {
        LogError("CConnectionManager::ConnectClientObject: Handshake strings do not match.");
        return eConnectResult::HandshakeFailed;
    }
    // AddConnection also refuses a socket that a thread already holds, which gives NotAdded.
    return AddConnection(object, socket) ? eConnectResult::Connected : eConnectResult::NotAdded;
}

bool CConnectionManager::AddConnection(ConnectedObjectIntf* object, MessagingSocketIntf* socket)
{
    // The search and the registration both run under m_lock, so two calls cannot both take a
    // thread's last free slot or both add the same socket.
    CCriticalSectionProtectScope scope(&m_lock);
    if (!object || !socket)
        return false;
    CSocketIOThread* candidate = nullptr;
    for (CSocketIOThread* thread : m_ioThreads) {
        if (thread->IsContained(socket))
            return false;
        // The first thread below MAX_SOCKETS is chosen, so earlier threads fill before later ones;
        // a new thread is started only when every thread is full or there is none.
        if (!candidate && thread->GetNumberOfSockets() < CSocketIOThread::MAX_SOCKETS)
            candidate = thread;
    }
    socket->SetEventQueue(m_pIncomingQueue);
    socket->SetConnectedObject(object);
    if (!candidate) {
        candidate = new CSocketIOThread(this);
        m_ioThreads.push_back(candidate);
        candidate->Start();
    }
    // The object gets its queue and socket before the thread takes the socket, so a frame read at
    // once finds the object already linked; if the thread refuses, all three links are cleared
    // again.
    object->SetConnectionState(candidate, m_pIncomingQueue, socket);
    bool added = candidate->AddSocket(socket);
    if (!added) {
        object->SetConnectionState(nullptr, nullptr, nullptr);
        socket->SetEventQueue(nullptr);
        socket->SetConnectedObject(nullptr);
    }
    return added;
}

void CConnectionManager::RemoveConnection(ConnectedObjectIntf* object)
{
    if (!object)
        return;
    COrvelPointer<MessagingSocketIntf> socket;
    object->GetSocket(&socket);
    if (!socket)
        return;
    // The object is cut off before the manager's lock is taken, so later sends find no socket.
    object->SetConnectionState(nullptr, nullptr, nullptr);
    CCriticalSectionProtectScope scope(&m_lock);
    for (CSocketIOThread* thread : m_ioThreads) {
        // A socket sits in at most one thread, so the search stops at the first thread that
        // removes it.
        if (thread->RemoveSocket(socket))
            break;
    }
    // Threads left with no sockets move to the end while the others keep their order, then they
    // are deleted and dropped; with two threads holding 3 and 0 sockets, only the second goes.
    auto idle = std::stable_partition(m_ioThreads.begin(), m_ioThreads.end(),
                                      [](CSocketIOThread* thread) { return thread->GetNumberOfSockets() > 0; });
    for (auto it = idle; it != m_ioThreads.end(); ++it)
        delete *it;
    m_ioThreads.erase(idle, m_ioThreads.end());
}

void CConnectionManager::ResumeReading()
{
    CCriticalSectionProtectScope scope(&m_lock);
    // Every thread is woken, whichever sockets had paused.
    for (CSocketIOThread* thread : m_ioThreads)
        thread->WakeToResumeReading();
}

int CConnectionManager::GetNumberOfIOThreads()
{
    CCriticalSectionProtectScope scope(&m_lock);
    return static_cast<int>(m_ioThreads.size());
}
