// Helpers shared by the tests of the messaging library and of the board
// client: the fake board service as a child process, sockets over existing
// descriptors, and bounded waiting.
#pragma once

#include "SocketLib/MessageBase.h"
#include "SocketLib/Sockets.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace SocketLibTest {
// The python3 interpreter on PATH, or empty.
std::string FindPython();

std::string ToHex(const void* data, size_t size);
// The body a message serialises to, as a buffer and as bytes, and the frame
// that carries a body.
COrvelPointer<MessageBufferIntf> BodyOf(MessageIntf* message);
std::string SerializedBody(MessageIntf* message);
std::string FrameOf(const std::string& body);
std::vector<unsigned char> FromHex(const std::string& hex);
uint32_t Crc32(const void* data, size_t size);

// Runs the fake service's codec ("encode ..."/"decode ...") and returns its
// first output line; empty when it failed.
std::string RunCodec(const std::vector<std::string>& arguments);
// Runs several codec commands in one process; one output line per command.
std::vector<std::string> RunCodecBatch(const std::vector<std::vector<std::string>>& commands);

// Bounded waits (WaitUntil) and scratch folders come from the shared test
// support; it needs nothing of the engine, so this library stays alone.
using ::WaitUntil;

// The fake board service, started with "serve" and the given options.
class CFakeBoardService
{
public:
    CFakeBoardService() = default;
    ~CFakeBoardService();

    // Identifier as 16 bytes; script lines are the fake's actions.
    bool Start(const unsigned char* identifier, const std::vector<std::string>& script,
               const std::vector<std::string>& options = {});
    // One script per connection, in the order the connections come; the
    // last one serves every later connection.
    bool StartWithScripts(const unsigned char* identifier, const std::vector<std::vector<std::string>>& scripts,
                          const std::vector<std::string>& options = {});
    void StopProcess();

    uint16_t Port() const { return m_port; }
    std::vector<std::string> LogLines() const;
    // Waits until the log holds at least `count` lines beginning with `prefix`.
    bool WaitForLog(const std::string& prefix, size_t count, std::chrono::milliseconds timeout) const;
    std::vector<std::string> LogLinesWithPrefix(const std::string& prefix) const;
    // The lines about connection `number` (1 for the first) that begin with
    // `prefix`.
    std::vector<std::string> ConnectionLines(int number, const std::string& prefix) const;

private:
    ScratchFolder m_folder;
    int m_pid = -1;
    uint16_t m_port = 0;
};

// A UDP port of the loopback interface that nothing uses at the moment: a
// private discovery group port for one test.
uint16_t FreeUdpPort();
// Whether a datagram sent to the discovery group through the loopback
// interface comes back to a member on this machine (asked once).
bool LoopbackMulticastWorks();
// Sends a datagram to the discovery group at that port from a socket of the
// test's own; true when all of it went out.
bool SendToDiscoveryGroup(uint16_t groupPort, const std::vector<char>& datagram);
// The discovery reply of a service: id, identifier and TCP port, with
// `extra` zero bytes behind it.
std::vector<char> DiscoveryReply(int32_t id, const unsigned char* identifier, uint16_t port, size_t extra = 0);

// A CSocketBase over a descriptor the test already has (one end of a
// socketpair, an accepted connection).
class CAdoptedSocket : public CSocketBase
{
public:
    explicit CAdoptedSocket(int descriptor) { m_socket = descriptor; }
};

// A connected pair of stream sockets (AF_UNIX), both ends close-on-exec.
bool MakeSocketPair(int* a, int* b);

// A TCP listener on 127.0.0.1 with a free port.
class CLoopbackListener
{
public:
    CLoopbackListener();
    ~CLoopbackListener();
    uint16_t Port() const { return m_port; }
    // Accepts one connection within the timeout; -1 when none came.
    int Accept(std::chrono::milliseconds timeout);

private:
    int m_socket = -1;
    uint16_t m_port = 0;
};
} // namespace SocketLibTest
