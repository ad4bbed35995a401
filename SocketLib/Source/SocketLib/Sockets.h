// The socket classes of the messaging library: a thin layer over POSIX
// sockets for the service connection (TCP) and for discovery (multicast UDP).
// Every destination is on this machine: connections go to loopback addresses
// only and datagrams to loopback or to the discovery group (time-to-live 0).
#pragma once

#include <cstdint>
#include <netinet/in.h>
#include <sys/uio.h>

class CSocketEvent;

class CSocketBase
{
public:
    static constexpr const char* LOCALHOST_ADDRESS = "127.0.0.1";
    static constexpr uint32_t INVALID_ADDRESS = 0xFFFFFFFF;

    CSocketBase(int domain, int type, int protocol, bool noDelay);
    virtual ~CSocketBase();
    CSocketBase(const CSocketBase&) = delete;
    CSocketBase& operator=(const CSocketBase&) = delete;

    virtual int Close();
    virtual bool SetNonBlockingMode();
    virtual int Read(char* data, int length);
    virtual int Write(const char* data, int length);
    // One send of the pieces in order, as Write does for one.
    virtual int WriteGathered(const iovec* pieces, int count);

    int GetDescriptor() const { return m_socket; }
    CSocketEvent* GetSocketEvent() const { return m_pSocketEvent; }

    // IPv4 address in network byte order, or INVALID_ADDRESS.
    static uint32_t GetClientIPAddress(const char* host);
    static bool IsLoopbackAddress(uint32_t networkAddress);
    static bool IsMulticastAddress(uint32_t networkAddress);

protected:
    CSocketBase() = default;
    bool CreateEvent(unsigned char enableMask);

    int m_socket = -1;
    CSocketEvent* m_pSocketEvent = nullptr;
};

// Adds or removes write interest after a write, so that writability wakes a
// waiter only while output is held up.
void ResetLinuxSocketWriteEvent(int result, CSocketEvent* event);

class CClientSockets : public CSocketBase
{
public:
    CClientSockets(int domain, int type, int protocol, bool noDelay);
    // 0 when connected; -1 when the host does not resolve to a loopback
    // address. A failed connect throws CSocketException.
    int Connect(const char* host, unsigned short port);
};

class CDatagramSocket : public CSocketBase
{
public:
    CDatagramSocket();
    int SendTo(const char* host, unsigned short port, const char* data, int length);
    // One datagram with its sender's address.
    int ReadFrom(char* data, int length, sockaddr_in* sender);
};

class CMulticastSocket : public CDatagramSocket
{
public:
    CMulticastSocket(const char* group, unsigned short port, const char* interfaceAddress, int timeToLive);
    bool SetNonBlockingModeNoWriteEvent();
};
