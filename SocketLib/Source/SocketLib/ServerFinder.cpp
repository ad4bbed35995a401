/*
 * Discovers the port of a service on this machine by multicasting a query that carries an
 * identifier and waiting for a matching reply. A CServerFinder thread (Run) waits on its stop
 * event and the socket, may resend queries on a schedule set by QueryWhileListening, and reports
 * through the callback: the port on success, 0 when stopped or on a socket error. FindServerPort
 * drives one finder synchronously, sending queries itself in timed attempts and taking the port
 * from CFindServerPortCallbackHandler once its event is set.
 */
#include "SocketLib/ServerFinder.h"

#include "SocketLib/ConnectionManager.h"
#include "SocketLib/Exceptions.h"
#include "SocketLib/MessageConstants.h"
#include "SocketLib/Serializer.h"
#include "SocketLib/SocketLibSettings.h"

#include <algorithm>
#include <cstring>

void CFindServerPortCallbackHandler::OnServerPortFound(unsigned short port)
{
    // The port is stored before the event is set, so a waiter woken by the event reads it.
    m_port.store(port);
    if (m_pEvent)
        m_pEvent->Set();
}

CServerFinder::CServerFinder(const char* host, const unsigned char* identifier, CServerFinderCallbackIntf* callback)
    : m_host(host ? host : ""), m_pCallback(callback)
{
    // A null identifier leaves all zeros; otherwise exactly IDENTIFIER_SIZE bytes are copied.
    std::memset(m_identifier, 0, sizeof(m_identifier));
    if (identifier)
        std::memcpy(m_identifier, identifier, IDENTIFIER_SIZE);
    m_pSocket =
        std::make_unique<CMulticastSocket>(CServerPublisherSocket::PUBLISHER_MCAST_GROUP,
                                           SocketLibSettings::GetDiscoveryPort(), CSocketBase::LOCALHOST_ADDRESS, 0);
    m_pSocket->SetNonBlockingModeNoWriteEvent();
}

CServerFinder::~CServerFinder()
{
    Stop();
    Join();
}

int CServerFinder::SendQueryPacket()
{
    // Built once and reused: the 4-byte query id followed by the identifier.
    if (!m_pQuery) {
        m_pQuery.reset(new char[SERVER_QUERY_MESSAGE_SIZE]);
        CWriteCursor cursor(m_pQuery.get(), SERVER_QUERY_MESSAGE_SIZE);
        CSerializer::SerializeLong(cursor, SERVER_QUERY_MESSAGE_ID);
        if (char* identifier = cursor.Take(IDENTIFIER_SIZE))
            std::memcpy(identifier, m_identifier, IDENTIFIER_SIZE);
    }
    int result = -1;
    // Sent up to MAX_QUERY_SENDS times until one send takes the whole message; the last send's
    // result is returned.
    for (int sends = 0; sends < MAX_QUERY_SENDS; ++sends) {
        result = m_pSocket->SendTo(CServerPublisherSocket::PUBLISHER_MCAST_GROUP, SocketLibSettings::GetDiscoveryPort(),
                                   m_pQuery.get(), SERVER_QUERY_MESSAGE_SIZE);
        if (result >= SERVER_QUERY_MESSAGE_SIZE)
            break;
    }
    return result;
}

unsigned short CServerFinder::ParseReply(const char* data, size_t size, const unsigned char* identifier)
{
    // The finder's own queries come back through the group and are dropped
    // by their size.
    if (!data || size != static_cast<size_t>(SERVER_QUERY_RESPONSE_MESSAGE_SIZE))
        return 0;
    // Reply layout: 4-byte response id, the identifier, then a 2-byte port; any mismatch gives 0,
    // which callers treat as no answer.
    CReadCursor cursor(data, size);
    if (CSerializer::DeserializeLong(cursor) != SERVER_QUERY_RESPONSE_MESSAGE_ID)
        return 0;
    const char* received = cursor.Take(IDENTIFIER_SIZE);
    if (!CConnectionManager::DoHandshakeStringsMatch(reinterpret_cast<const unsigned char*>(received), identifier))
        return 0;
    // Read as signed 16 bits and cast back, so a port such as 65535 comes through unchanged.
    return static_cast<unsigned short>(CSerializer::DeserializeShort(cursor));
}

unsigned short CServerFinder::ReadReply()
{
    char buffer[RECEIVE_BUFFER_SIZE];
    sockaddr_in sender{};
    int size = m_pSocket->ReadFrom(buffer, sizeof(buffer), &sender);
    // Only the service on this machine may answer.
    if (size <= 0 || !CSocketBase::IsLoopbackAddress(sender.sin_addr.s_addr))
        return 0;
    return ParseReply(buffer, static_cast<size_t>(size), m_identifier);
}

void CServerFinder::QueryWhileListening(int count, uint32_t intervalMs)
{
    m_queriesLeft = count;
    m_queryIntervalMs = intervalMs;
    m_nextQuery = std::chrono::steady_clock::now();
}

// Sends a query that is due and returns the time until the next. Example: interval 500 ms; when
// due a query goes out and 500 is returned, and a call 380 ms later returns 120; after the last
// query it returns INFINITE_WAIT.
uint32_t CServerFinder::WaitBeforeNextQuery()
{
    if (m_queriesLeft <= 0)
        return INFINITE_WAIT;
    const auto now = std::chrono::steady_clock::now();
    if (now >= m_nextQuery) {
        SendQueryPacket();
        --m_queriesLeft;
        m_nextQuery = now + std::chrono::milliseconds(m_queryIntervalMs);
        if (m_queriesLeft <= 0)
            return INFINITE_WAIT;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_nextQuery - now).count();
    return static_cast<uint32_t>(std::max<int64_t>(left, 0));
}

void* CServerFinder::Run()
{
    tagLINUX_EVENT_HANDLE* handles[2] = {GetStopEvent()->GetNativeEvent(),
                                         m_pSocket->GetSocketEvent()->GetNativeEvent()};
    while (true) {
        // Index 0 is the stop event, 1 the socket; a timeout falls to continue, which recomputes
        // the wait and sends any due query.
        int result = WaitForEvents(handles, 2, WaitBeforeNextQuery());
        if (result == 0)
            break;
        if (result != 1)
            continue;
        unsigned char mask = m_pSocket->GetSocketEvent()->GetEventMask();
        if (mask & (CSocketEvent::ERROR_EVENT | CSocketEvent::CLOSE_EVENT))
            break;
        if (!(mask & CSocketEvent::READ_EVENT))
            continue;
        unsigned short port = ReadReply();
        if (port != 0) {
            if (m_pCallback)
                m_pCallback->OnServerPortFound(port);
            // Returns past the 0 report below, so the callback hears once.
            return nullptr;
        }
    }
    if (m_pCallback)
        m_pCallback->OnServerPortFound(0);
    return nullptr;
}

unsigned short CServerFinder::FindServerPort(const char* host, const unsigned char* identifier, uint32_t timeoutMs)
{
    unsigned short port = 0;
    try {
        CWaitEvent event(false);
        CFindServerPortCallbackHandler handler(&event);
        {
            // The finder is destroyed at the end of this block, stopping and joining its thread
            // before the handler and event it calls go out of scope.
            CServerFinder finder(host, identifier, &handler);
            finder.Start();
            tagLINUX_EVENT_HANDLE* handles[1] = {event.GetNativeEvent()};
            // Each attempt waits timeoutMs / FIND_SERVER_ATTEMPTS, and the port is read only when
            // the event was signalled.
            for (int attempt = 0; attempt < SocketLibSettings::FIND_SERVER_ATTEMPTS && port == 0; ++attempt) {
                finder.SendQueryPacket();
                if (WaitForEvents(handles, 1, timeoutMs / SocketLibSettings::FIND_SERVER_ATTEMPTS) == 0)
                    port = handler.GetPort();
            }
        }
    } catch (CExceptionBase& error) {
        error.PrintDebugTrace();
    }
    return port;
}

const char* CWinServerFinder::GetClientIPAddressAsString()
{
    // One static buffer shared by every call; at most 15 bytes are copied and the last byte stays
    // zero, so the text is always terminated.
    static char address[16];
    std::strncpy(address, CSocketBase::LOCALHOST_ADDRESS, sizeof(address) - 1);
    return address;
}
