// The board client's endpoint of its connection to the service: the object
// the connection manager connects and the incoming-message queue delivers
// to. It registers the client with the service as soon as a connection
// stands, and passes every received message and the loss of the connection
// on to its owner until the owner lets go of it.
#pragma once

#include "SocketLib/ConnectedObjectBase.h"
#include "SocketLib/CriticalSection.h"

#include <cstdint>

class CKDSDKInternal;

class CKDSDKClientObject : public CConnectedObjectBase
{
public:
    static void Create(COrvelPointer<ConnectedObjectIntf>* out, CKDSDKInternal* owner, int32_t clientKind);

    // From now on received messages and the connection loss are ignored.
    void DisconnectFromKDSDKInternal();

    void OnMessageReceived(MessageBufferIntf* body) override;
    ~CKDSDKClientObject() override = default;
    // Sends the registration message with the client kind.
    void OnConnected() override;
    void OnDisconnected() override;

private:
    CKDSDKClientObject(CKDSDKInternal* owner, int32_t clientKind) : m_pOwner(owner), m_clientKind(clientKind) {}

    CKDSDKInternal* m_pOwner;
    int32_t m_clientKind;
    // Held while a message or the loss is delivered, so that the owner
    // cannot let go (and go) in the middle of one.
    CSCriticalSection m_ownerLock;
};
