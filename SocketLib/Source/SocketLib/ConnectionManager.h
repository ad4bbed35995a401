// Turns a host and port into a live messaging connection: connects, checks
// the 16-byte identifier the service sends first, and wires the socket into
// the incoming-message queue and a socket I/O thread.
#pragma once

#include "SocketLib/CriticalSection.h"
#include "SocketLib/MessagingInterfaces.h"

#include <cstdint>
#include <vector>

class CIncomingMessageQueue;
class CSocketIOThread;
class CWaitEvent;

// How a connection attempt ended.
enum class eConnectResult {
    Connected,
    NoConnection,      // no socket, or the connect failed
    HandshakeTimedOut, // the service did not send its identifier in time
    HandshakeFailed,   // it sent another one, or closed the connection
    Aborted,           // the abort event was set during the wait
    NotAdded           // the I/O thread refused the socket
};

class CConnectionManager
{
public:
    static constexpr int HANDSHAKE_SIZE = 16;

    CConnectionManager();
    virtual ~CConnectionManager();
    CConnectionManager(const CConnectionManager&) = delete;
    CConnectionManager& operator=(const CConnectionManager&) = delete;

    // True when the connection is live. Only loopback hosts are reached, and
    // nothing but the identifier is read before it has matched.
    bool ConnectClientObject(ConnectedObjectIntf* object, const char* host, unsigned short port,
                             const unsigned char* handshake, bool noDelay);
    // The same with a wait for the identifier of the caller's choosing,
    // ended at once when the abort event (none: never) is set.
    eConnectResult ConnectClientObjectWithin(ConnectedObjectIntf* object, const char* host, unsigned short port,
                                             const unsigned char* handshake, bool noDelay, uint32_t handshakeWaitMs,
                                             CWaitEvent* abort);
    bool AddConnection(ConnectedObjectIntf* object, MessagingSocketIntf* socket);
    void RemoveConnection(ConnectedObjectIntf* object);
    // Any thread: a receiver has room again (the incoming queue, or an
    // object that said it was backlogged): the sockets that stopped reading
    // for it go on.
    void ResumeReading();

    static bool DoHandshakeStringsMatch(const unsigned char* a, const unsigned char* b);

    int GetNumberOfIOThreads();
    CIncomingMessageQueue* GetIncomingQueue() { return m_pIncomingQueue; }

private:
    CIncomingMessageQueue* m_pIncomingQueue = nullptr;
    CSCriticalSection m_lock;
    std::vector<CSocketIOThread*> m_ioThreads;
};

// The process-wide manager and its user count, both guarded by CSCM_G.
extern CConnectionManager* pConnManager_G;
extern int32_t iCMRefCount_G;
extern CSCriticalSection CSCM_G;
