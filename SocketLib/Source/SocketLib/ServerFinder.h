// Discovery of the board service: a query datagram to a multicast group on
// the loopback interface, answered with the service's TCP port.
//
// Query (20 bytes): int32 100 | 16-byte service identifier.
// Reply (22 bytes): int32 101 | the same identifier | uint16 TCP port.
// A reply is accepted only from a loopback address, with exactly that size,
// id and identifier.
#pragma once

#include "SocketLib/Sockets.h"
#include "SocketLib/ThreadBase.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CServerFinderCallbackIntf
{
public:
    virtual void OnServerPortFound(unsigned short port) = 0;
    virtual ~CServerFinderCallbackIntf() = default;
};

class CFindServerPortCallbackHandler : public CServerFinderCallbackIntf
{
public:
    explicit CFindServerPortCallbackHandler(CWaitEvent* event) : m_pEvent(event) {}
    void OnServerPortFound(unsigned short port) override;
    unsigned short GetPort() const { return m_port.load(); }

private:
    CWaitEvent* m_pEvent;
    std::atomic<unsigned short> m_port{0};
};

class CServerFinder : public CThreadBase
{
public:
    static constexpr int32_t SERVER_QUERY_MESSAGE_ID = 100;
    static constexpr int32_t SERVER_QUERY_RESPONSE_MESSAGE_ID = 101;
    static constexpr int SERVER_QUERY_MESSAGE_SIZE = 4 + 16;
    static constexpr int SERVER_QUERY_RESPONSE_MESSAGE_SIZE = 4 + 2 + 16;
    static constexpr int RECEIVE_BUFFER_SIZE = 1024;
    static constexpr int IDENTIFIER_SIZE = 16;
    static constexpr int MAX_QUERY_SENDS = 3;

    // Socket failures throw CSocketException.
    CServerFinder(const char* host, const unsigned char* identifier, CServerFinderCallbackIntf* callback);
    ~CServerFinder() override;

    int SendQueryPacket();
    // Before Start: the thread sends the query `count` times, `intervalMs`
    // apart, while it listens; then it goes on listening (without it, it
    // only listens). Replies are taken whether they answer a query or not.
    void QueryWhileListening(int count, uint32_t intervalMs);
    void* Run() override;

    // The port a reply datagram names, or 0 unless it is a reply (exactly
    // the reply's size, its id) carrying the identifier.
    static unsigned short ParseReply(const char* data, size_t size, const unsigned char* identifier);

    // The service's port, or 0 when none answered within the time-out.
    static unsigned short FindServerPort(const char* host, const unsigned char* identifier, uint32_t timeoutMs);

private:
    // The port of an acceptable reply, or 0.
    unsigned short ReadReply();
    // How long the thread may wait before its next query is due.
    uint32_t WaitBeforeNextQuery();

    std::unique_ptr<CMulticastSocket> m_pSocket;
    std::string m_host;
    unsigned char m_identifier[IDENTIFIER_SIZE];
    std::unique_ptr<char[]> m_pQuery;
    CServerFinderCallbackIntf* m_pCallback;
    // The thread's own once started.
    int m_queriesLeft = 0;
    uint32_t m_queryIntervalMs = 0;
    std::chrono::steady_clock::time_point m_nextQuery;
};

class CWinServerFinderCallbackIntf
{
public:
    virtual void OnServerPortFound(unsigned short port) = 0;
    virtual ~CWinServerFinderCallbackIntf() = default;
};

// The discovery of another platform; inert here.
class CWinServerFinder
{
public:
    explicit CWinServerFinder(CWinServerFinderCallbackIntf* callback) : m_pCallback(callback) {}
    static bool UseWinServerFinder() { return false; }
    static unsigned short FindServerPort(const char*, const unsigned char*, uint32_t) { return 0; }
    void* Run() { return nullptr; }
    static const char* GetClientIPAddressAsString();

private:
    [[maybe_unused]] CWinServerFinderCallbackIntf* m_pCallback;
};
