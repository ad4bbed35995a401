/*
 * Holds the connection state (socket, outgoing queue and incoming queue) under one recursive lock
 * and sends through it. A blocking request is registered with the incoming queue before it is sent
 * and cleared after the wait, all while the lock is held.
 */
#include "SocketLib/ConnectedObjectBase.h"

#include "SocketLib/MessageConstants.h"

void CConnectedObjectBase::SetConnectionState(COutgoingMessageQueueIntf* outgoing, CIncomingMessageQueueIntf* incoming,
                                              MessagingSocketIntf* socket)
{
    CCriticalSectionProtectScope scope(&m_lock);
    m_pOutgoing = outgoing;
    m_pIncoming = incoming;
    m_socket = socket;
    // The hooks run with the lock held; the lock is recursive, so a hook may call back into this
    // object on the same thread.
    if (socket)
        OnConnected();
    else
        OnDisconnected();
}

bool CConnectedObjectBase::IsConnected()
{
    CCriticalSectionProtectScope scope(&m_lock);
    // Connected only while all three links were set by the last SetConnectionState.
    return m_socket && m_pOutgoing && m_pIncoming;
}

void CConnectedObjectBase::GetSocket(COrvelPointer<MessagingSocketIntf>* out)
{
    if (!out)
        return;
    CCriticalSectionProtectScope scope(&m_lock);
    *out = m_socket;
}

void CConnectedObjectBase::TransmitMessage(MessageIntf* message)
{
    // The lock keeps the socket for the whole call: no reference of its own
    // is needed.
    CCriticalSectionProtectScope scope(&m_lock);
    if (m_socket && m_pOutgoing)
        m_pOutgoing->OnSendMessage(m_socket, message);
}

void CConnectedObjectBase::TransmitBlockingMessage(MessageIntf* request, COrvelPointer<MessageBufferIntf>* response,
                                                   uint32_t timeoutMs)
{
    CCriticalSectionProtectScope scope(&m_lock);
    if (!m_pIncoming || !request || request->GetMessageType() != CMessageConstants::MESSAGE_TYPE_BLOCKING_REQUEST)
        return;
    auto* blocking = dynamic_cast<CBlockingRequestMessageBase*>(request);
    if (!blocking)
        return;
    CIncomingMessageQueueIntf* incoming = m_pIncoming;
    // Registration is queued before the request is sent, so the queue thread adds it to its list
    // before it can handle the response frame, which is queued later.
    incoming->MonitorBlockingRequest(request);
    // TransmitMessage takes the lock again, which works because the lock is recursive.
    TransmitMessage(request);
    blocking->GetResponse(response, timeoutMs);
    incoming->ClearBlockingRequest(request);
}
