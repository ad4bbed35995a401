// The plain-socket side of the messaging benchmarks: a loopback listener
// that greets each connection with a service identifier, as the board's
// service does, whole writes, frames as the messaging library writes them,
// a library object connected to such a listener, and the median of rounds.
#pragma once

#include "SocketLib/ConnectionManager.h"
#include "SocketLib/MessageBase.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <future>
#include <vector>

namespace LoopbackPeer {

inline bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The frame of a message: the body's length in 4 little-endian bytes, then
// the body.
inline std::vector<char> FrameOf(MessageIntf* message)
{
    COrvelPointer<MessageBufferIntf> body;
    message->Serialize(&body);
    char* data = nullptr;
    uint32_t size = 0;
    body->GetInternalBuffer(&data, &size);
    std::vector<char> frame(4 + size);
    for (int i = 0; i < 4; ++i)
        frame[static_cast<size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
    std::memcpy(frame.data() + 4, data, size);
    return frame;
}

// A TCP listener on 127.0.0.1 with a free port.
class CListener
{
public:
    // The 16 bytes each accepted connection is sent first.
    explicit CListener(const unsigned char* identifier) : m_pIdentifier(identifier)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_fd, 4);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~CListener() { ::close(m_fd); }
    CListener(const CListener&) = delete;
    CListener& operator=(const CListener&) = delete;

    uint16_t Port() const { return m_port; }
    const unsigned char* Identifier() const { return m_pIdentifier; }
    // Accepts one connection and sends it the identifier.
    int Accept() const
    {
        const int peer = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer >= 0)
            WriteAll(peer, reinterpret_cast<const char*>(m_pIdentifier), 16);
        return peer;
    }

private:
    const unsigned char* m_pIdentifier;
    int m_fd = -1;
    uint16_t m_port = 0;
};

// A connected object of the messaging library, made by a connection
// manager of its own and connected to an accepted peer; the peer's
// descriptor.
template <class Object>
struct CLibraryConnection
{
    CConnectionManager manager;
    COrvelPointer<Object> object{new Object()};
    int peer = -1;

    explicit CLibraryConnection(const CListener& listener)
    {
        auto accepted = std::async(std::launch::async, [&] { return listener.Accept(); });
        manager.ConnectClientObject(object, "127.0.0.1", listener.Port(), listener.Identifier(), true);
        peer = accepted.get();
    }
    ~CLibraryConnection()
    {
        manager.RemoveConnection(object);
        ::close(peer);
    }
    CLibraryConnection(const CLibraryConnection&) = delete;
    CLibraryConnection& operator=(const CLibraryConnection&) = delete;
};

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace LoopbackPeer
