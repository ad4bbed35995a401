/*
 * Wraps POSIX socket calls for the library's sockets. The base class owns the descriptor and the
 * event that reports readiness, closes the descriptor at most once, and updates that event's write
 * interest after every write from the write's result. Address rules live in one place:
 * GetClientIPAddress turns a host into an IPv4 address, and the loopback and multicast tests
 * decide which destinations Connect and SendTo accept. CMulticastSocket builds on the datagram
 * socket: it binds the group's port, joins the group and picks its outgoing interface.
 */
#include "SocketLib/Sockets.h"

#include "SocketLib/Exceptions.h"
#include "SocketLib/WaitEvent.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

CSocketBase::CSocketBase(int domain, int type, int protocol, bool noDelay)
{
    // SOCK_CLOEXEC keeps the descriptor out of any child process the program starts.
    m_socket = socket(domain, type | SOCK_CLOEXEC, protocol);
    if (m_socket < 0)
        throw CSocketException();
    // Linux has no SO_NOSIGPIPE: every send passes MSG_NOSIGNAL instead.
    if (noDelay) {
        int one = 1;
        // A throwing constructor gets no destructor call, so the descriptor is closed here before
        // the exception leaves.
        if (setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one)) != 0) {
            CSocketException error;
            Close();
            throw error;
        }
    }
}

CSocketBase::~CSocketBase()
{
    Close();
    delete m_pSocketEvent;
}

int CSocketBase::Close()
{
    // -1 marks a closed socket, so a second Close, including the destructor's, makes no system
    // call and returns -1.
    if (m_socket == -1)
        return -1;
    int result = close(m_socket);
    m_socket = -1;
    return result;
}

bool CSocketBase::CreateEvent(unsigned char enableMask)
{
    // Only the first call creates the event; later calls keep the existing event and its mask and
    // only report whether it has a native handle.
    if (!m_pSocketEvent)
        m_pSocketEvent = new CSocketEvent(this, enableMask);
    return m_pSocketEvent->GetNativeEvent() != nullptr;
}

bool CSocketBase::SetNonBlockingMode()
{
    return CreateEvent(CSocketEvent::READ_EVENT | CSocketEvent::WRITE_EVENT | CSocketEvent::CLOSE_EVENT);
}

int CSocketBase::Read(char* data, int length)
{
    if (m_socket == -1)
        return -1;
    // Returns recv's result as is: 0 when the peer has shut down its side, -1 on error, -1 at once
    // once the socket is closed.
    return static_cast<int>(recv(m_socket, data, static_cast<size_t>(length), 0));
}

int CSocketBase::Write(const char* data, int length)
{
    if (m_socket == -1)
        return -1;
    // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE.
    int result = static_cast<int>(send(m_socket, data, static_cast<size_t>(length), MSG_NOSIGNAL));
    ResetLinuxSocketWriteEvent(result, m_pSocketEvent);
    return result;
}

int CSocketBase::WriteGathered(const iovec* pieces, int count)
{
    if (m_socket == -1)
        return -1;
    msghdr message{};
    // msghdr's field is not const; sendmsg only reads the pieces. No address is set, so the socket
    // must already be connected.
    message.msg_iov = const_cast<iovec*>(pieces);
    message.msg_iovlen = static_cast<size_t>(count);
    int result = static_cast<int>(sendmsg(m_socket, &message, MSG_NOSIGNAL));
    ResetLinuxSocketWriteEvent(result, m_pSocketEvent);
    return result;
}

uint32_t CSocketBase::GetClientIPAddress(const char* host)
{
    if (!host)
        return INVALID_ADDRESS;
    // The literal loopback address is converted directly, without a resolver call.
    if (std::strcmp(host, LOCALHOST_ADDRESS) == 0)
        return inet_addr(host);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    // Only IPv4 results are asked for, and the first one is used; a failed lookup gives
    // INVALID_ADDRESS.
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return INVALID_ADDRESS;
    uint32_t address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return address;
}

bool CSocketBase::IsLoopbackAddress(uint32_t networkAddress)
{
    return (ntohl(networkAddress) >> 24) == 127;
}

bool CSocketBase::IsMulticastAddress(uint32_t networkAddress)
{
    return (ntohl(networkAddress) >> 28) == 0xE;
}

void ResetLinuxSocketWriteEvent(int result, CSocketEvent* event)
{
    if (!event)
        return;
    // Write interest stays on only while the last write was refused for lack of room (EAGAIN or
    // EWOULDBLOCK). A success, or any other failure, turns it off. errno is examined only when the
    // write returned -1.
    event->SetWriteInterest(result == -1 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

CClientSockets::CClientSockets(int domain, int type, int protocol, bool noDelay)
    : CSocketBase(domain, type, protocol, noDelay)
{}

int CClientSockets::Connect(const char* host, unsigned short port)
{
    uint32_t address = GetClientIPAddress(host);
    // The board service runs on this machine: refuse anything else.
    if (address == INVALID_ADDRESS || !IsLoopbackAddress(address))
        return -1;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    int result;
    do {
        result = connect(m_socket, reinterpret_cast<sockaddr*>(&peer), sizeof(peer));
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        throw CSocketException();
    return 0;
}

CDatagramSocket::CDatagramSocket() : CSocketBase(AF_INET, SOCK_DGRAM, 0, false)
{}

int CDatagramSocket::SendTo(const char* host, unsigned short port, const char* data, int length)
{
    uint32_t address = GetClientIPAddress(host);
    if (address == INVALID_ADDRESS || m_socket == -1)
        return -1;
    // Any other destination gets -1 and nothing is sent.
    if (!IsLoopbackAddress(address) && !IsMulticastAddress(address))
        return -1;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    int result = static_cast<int>(sendto(m_socket, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                                         reinterpret_cast<sockaddr*>(&peer), sizeof(peer)));
    ResetLinuxSocketWriteEvent(result, m_pSocketEvent);
    return result;
}

int CDatagramSocket::ReadFrom(char* data, int length, sockaddr_in* sender)
{
    if (m_socket == -1)
        return -1;
    sockaddr_in from{};
    socklen_t size = sizeof(from);
    int result = static_cast<int>(
        recvfrom(m_socket, data, static_cast<size_t>(length), 0, reinterpret_cast<sockaddr*>(&from), &size));
    // The sender is filled even when recvfrom fails; it then holds the zeroed address.
    if (sender)
        *sender = from;
    return result;
}

CMulticastSocket::CMulticastSocket(const char* group, unsigned short port, const char* interfaceAddress, int timeToLive)
{
    // Used for every failure below: the descriptor is closed before the throw, since a throwing
    // constructor gets no destructor call.
    auto fail = [this]() {
        CSocketException error;
        Close();
        throw error;
    };
    int one = 1;
    // Both reuse options let more than one socket bind the same discovery port on this machine.
    if (setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0)
        fail();
    if (setsockopt(m_socket, SOL_SOCKET, SO_REUSEPORT, &one, sizeof(one)) != 0)
        fail();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // Bound to every local address at the group's port, so datagrams sent to the group on that
    // port reach this socket.
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0)
        fail();
    ip_mreq membership{};
    membership.imr_multiaddr.s_addr = GetClientIPAddress(group);
    // The group is joined on the given interface, or on any interface the system picks when none
    // is given.
    membership.imr_interface.s_addr = interfaceAddress ? inet_addr(interfaceAddress) : htonl(INADDR_ANY);
    if (setsockopt(m_socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof(membership)) != 0)
        fail();
    if (setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_TTL, &timeToLive, sizeof(timeToLive)) != 0)
        fail();
    if (interfaceAddress) {
        in_addr outgoing{};
        outgoing.s_addr = inet_addr(interfaceAddress);
        // Multicast sends leave through the given interface instead of the default route.
        if (setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_IF, &outgoing, sizeof(outgoing)) != 0)
            fail();
    }
}

bool CMulticastSocket::SetNonBlockingModeNoWriteEvent()
{
    // Read and close interest only, unlike SetNonBlockingMode's mask.
    return CreateEvent(CSocketEvent::READ_EVENT | CSocketEvent::CLOSE_EVENT);
}
