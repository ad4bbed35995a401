/*
 * The owner pointer is read and cleared only under m_ownerLock. Once DisconnectFromKDSDKInternal
 * returns, no delivery to the owner is running and none will start later.
 */
#include "board/KDSDKClientObject.h"

#include "board/KDSDKInternal.h"

#include "SocketLib/Messages.h"

void CKDSDKClientObject::Create(COrvelPointer<ConnectedObjectIntf>* out, CKDSDKInternal* owner, int32_t clientKind)
{
    *out = new CKDSDKClientObject(owner, clientKind);
}

void CKDSDKClientObject::DisconnectFromKDSDKInternal()
{
    CCriticalSectionProtectScope scope(&m_ownerLock);
    m_pOwner = nullptr;
}

void CKDSDKClientObject::OnMessageReceived(MessageBufferIntf* body)
{
    CCriticalSectionProtectScope scope(&m_ownerLock);
    if (m_pOwner)
        m_pOwner->OnMessageReceived(body);
}

// The lock is not needed here: registration uses only the client kind, never the owner.
void CKDSDKClientObject::OnConnected()
{
    MessagePtr registration;
    CRegistrationMessage::Create(&registration, m_clientKind);
    TransmitMessage(registration);
}

void CKDSDKClientObject::OnDisconnected()
{
    CCriticalSectionProtectScope scope(&m_ownerLock);
    if (m_pOwner)
        m_pOwner->OnDisconnected();
}
