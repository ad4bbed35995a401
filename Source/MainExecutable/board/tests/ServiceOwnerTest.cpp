// Who may serve the board: the kernel's owners of listening sockets, and the
// rule that only this user or root is trusted.
#include "board/ServiceOwner.h"
#include "board/TestSupport/BoardTestSupport.h"

#include "SocketLib/TestSupport/SocketLibTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace BoardTest;

namespace {
// A TCP listener bound to an address of a family, on a free port.
class CListener
{
public:
    CListener(int family, const char* address)
    {
        m_fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_storage storage{};
        socklen_t size = 0;
        if (family == AF_INET) {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
            v4->sin_family = AF_INET;
            inet_pton(AF_INET, address, &v4->sin_addr);
            size = sizeof(*v4);
        } else {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
            v6->sin6_family = AF_INET6;
            inet_pton(AF_INET6, address, &v6->sin6_addr);
            size = sizeof(*v6);
        }
        m_ok = bind(m_fd, reinterpret_cast<sockaddr*>(&storage), size) == 0 && listen(m_fd, 1) == 0 &&
               getsockname(m_fd, reinterpret_cast<sockaddr*>(&storage), &size) == 0;
        m_port = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&storage)->sin_port
                                         : reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port);
    }
    ~CListener() { close(m_fd); }
    bool Ok() const { return m_ok; }
    uint16_t Port() const { return m_port; }

private:
    int m_fd = -1;
    bool m_ok = false;
    uint16_t m_port = 0;
};
} // namespace

TEST(ServiceOwnerTest, KernelNamesTheOwnerOfEveryListenerThatTakesLoopbackConnections)
{
    struct Case
    {
        int family;
        const char* address;
    };
    const Case cases[] = {{AF_INET, "127.0.0.1"}, {AF_INET, "0.0.0.0"}, {AF_INET6, "::"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        CListener listener(c.family, c.address);
        if (!listener.Ok()) {
            ADD_FAILURE() << "cannot listen on " << c.address;
            continue;
        }
        CKernelListenerOwnerLookup lookup;
        std::vector<uint32_t> owners;
        ASSERT_TRUE(lookup.GetListenerOwners(listener.Port(), &owners));
        EXPECT_EQ(owners, std::vector<uint32_t>{geteuid()});
        EXPECT_TRUE(BoardServiceOwner::IsTrusted(listener.Port()));
    }
}

TEST(ServiceOwnerTest, ListenersElsewhereAndFreePortsAreNotTheService)
{
    CKernelListenerOwnerLookup lookup;
    std::vector<uint32_t> owners = {99};
    // Only loopback and wildcard listeners take connections to 127.0.0.1.
    CListener elsewhere(AF_INET, "127.0.0.2");
    ASSERT_TRUE(elsewhere.Ok());
    ASSERT_TRUE(lookup.GetListenerOwners(elsewhere.Port(), &owners));
    EXPECT_TRUE(owners.empty());
    EXPECT_FALSE(BoardServiceOwner::IsTrusted(elsewhere.Port()));
    // A UDP port is no TCP listener.
    const uint16_t free = SocketLibTest::FreeUdpPort();
    ASSERT_TRUE(lookup.GetListenerOwners(free, &owners));
    EXPECT_TRUE(owners.empty());
    EXPECT_FALSE(BoardServiceOwner::IsTrusted(free));
}

TEST(ServiceOwnerTest, OnlyThisUserAndRootAreTrusted)
{
    const uint32_t user = geteuid();
    const uint32_t stranger = user == 4242 ? 4343 : 4242;
    CFixedOwnerLookup owners(user);
    EXPECT_TRUE(BoardServiceOwner::IsTrusted(1234));
    owners.SetOwner(0);
    EXPECT_TRUE(BoardServiceOwner::IsTrusted(1234));
    owners.SetOwner(stranger);
    EXPECT_FALSE(BoardServiceOwner::IsTrusted(1234));
    // A lookup that fails trusts nobody.
    owners.SetOwner(user);
    owners.SetFailing(true);
    EXPECT_FALSE(BoardServiceOwner::IsTrusted(1234));
    EXPECT_EQ(owners.Lookups(), 4);
}
