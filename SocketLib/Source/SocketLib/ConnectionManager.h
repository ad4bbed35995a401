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
    bool AddConnection(ConnectedObjectIntf* object, MessagingSocketIntf* socket);
    void RemoveConnection(ConnectedObjectIntf* object);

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
