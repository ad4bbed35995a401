// Discovery of the board service through the loopback multicast group.
#include "SocketLib/Exceptions.h"
#include "SocketLib/MessageConstants.h"
#include "SocketLib/ServerFinder.h"
#include "SocketLib/SocketLibSettings.h"

#include "SocketLib/TestSupport/SocketLibTestSupport.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace SocketLibTest;

namespace {
const unsigned char kDiscoveryIdentifier[16] = {0xD1, 0x5C, 0x0F, 0xE7, 0x10, 0x20, 0x30, 0x40,
                                                0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0};

class CRecordingCallback : public CServerFinderCallbackIntf
{
public:
    void OnServerPortFound(unsigned short port) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_ports.push_back(port);
    }
    std::vector<unsigned short> Ports()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_ports;
    }

private:
    std::mutex m_lock;
    std::vector<unsigned short> m_ports;
};

class DiscoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!LoopbackMulticastWorks())
            GTEST_SKIP() << "this machine does not carry multicast on the loopback interface";
        // A private group port, so that no real service and no parallel test answers.
        m_port = FreeUdpPort();
        SocketLibSettings::SetDiscoveryPort(m_port);
    }
    void TearDown() override { SocketLibSettings::ResetToDefaults(); }

    bool NeedPython() { return !FindPython().empty(); }

    void SendToGroup(const std::vector<char>& datagram) { ASSERT_TRUE(SendToDiscoveryGroup(m_port, datagram)); }

    uint16_t m_port = 0;
};
} // namespace

TEST_F(DiscoveryTest, FindsTheFakeServicesPort)
{
    if (!NeedPython())
        GTEST_SKIP() << "python3 not found: the fake board service cannot run";
    CFakeBoardService fake;
    ASSERT_TRUE(fake.Start(kDiscoveryIdentifier, {}, {"--discovery-port", std::to_string(m_port)}));
    unsigned short port = CServerFinder::FindServerPort(CSocketBase::LOCALHOST_ADDRESS, kDiscoveryIdentifier, 3000);
    EXPECT_EQ(port, fake.Port());
    EXPECT_GE(fake.LogLinesWithPrefix("QUERY from=127.0.0.1").size(), 1u);
}

TEST_F(DiscoveryTest, GivesUpAfterThreeRoundsWithoutAnswer)
{
    if (!NeedPython())
        GTEST_SKIP() << "python3 not found: the fake board service cannot run";
    CFakeBoardService fake;
    ASSERT_TRUE(fake.Start(kDiscoveryIdentifier, {},
                           {"--discovery-port", std::to_string(m_port), "--discovery-reply", "silent"}));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CServerFinder::FindServerPort(CSocketBase::LOCALHOST_ADDRESS, kDiscoveryIdentifier, 600), 0);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(590));
    EXPECT_LT(elapsed, std::chrono::seconds(5));
    // One query per round.
    EXPECT_TRUE(fake.WaitForLog("QUERY", 3, std::chrono::seconds(2)));
    EXPECT_EQ(fake.LogLinesWithPrefix("QUERY").size(), 3u);
}

TEST_F(DiscoveryTest, MalformedRepliesOfTheServiceAreIgnored)
{
    if (!NeedPython())
        GTEST_SKIP() << "python3 not found: the fake board service cannot run";
    for (const char* mode : {"wrong-size", "wrong-id", "wrong-identifier"}) {
        CFakeBoardService fake;
        ASSERT_TRUE(fake.Start(kDiscoveryIdentifier, {},
                               {"--discovery-port", std::to_string(m_port), "--discovery-reply", mode}));
        EXPECT_EQ(CServerFinder::FindServerPort(CSocketBase::LOCALHOST_ADDRESS, kDiscoveryIdentifier, 450), 0) << mode;
        EXPECT_GE(fake.LogLinesWithPrefix("QUERY").size(), 1u) << mode;
    }
}

TEST_F(DiscoveryTest, FinderIgnoresEverythingButAnExactReply)
{
    CRecordingCallback callback;
    CServerFinder finder(CSocketBase::LOCALHOST_ADDRESS, kDiscoveryIdentifier, &callback);
    finder.Start();
    unsigned char otherIdentifier[16];
    std::memcpy(otherIdentifier, kDiscoveryIdentifier, 16);
    otherIdentifier[7] ^= 1;

    // Its own query comes back through the group and is dropped by its size.
    EXPECT_GE(finder.SendQueryPacket(), CServerFinder::SERVER_QUERY_MESSAGE_SIZE);
    SendToGroup(DiscoveryReply(101, kDiscoveryIdentifier, 1111, 1)); // 23 bytes
    SendToGroup(DiscoveryReply(102, kDiscoveryIdentifier, 2222));    // wrong id
    SendToGroup(DiscoveryReply(101, otherIdentifier, 3333));         // wrong identifier
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(callback.Ports().empty());
    SendToGroup(DiscoveryReply(101, kDiscoveryIdentifier, 4242));
    ASSERT_TRUE(WaitUntil([&] { return !callback.Ports().empty(); }, std::chrono::seconds(5)));
    finder.Stop();
    finder.Join();
    EXPECT_EQ(callback.Ports(), std::vector<unsigned short>{4242});
}

TEST_F(DiscoveryTest, QueriesSentWhileTheFinderWaitsLeaveItListening)
{
    // Every query sent on the caller's thread changes what the finder's
    // socket waits for, while the finder's thread builds its wait from it.
    CRecordingCallback callback;
    CServerFinder finder(CSocketBase::LOCALHOST_ADDRESS, kDiscoveryIdentifier, &callback);
    finder.Start();
    for (int i = 0; i < 20; ++i)
        EXPECT_GE(finder.SendQueryPacket(), CServerFinder::SERVER_QUERY_MESSAGE_SIZE);
    SendToGroup(DiscoveryReply(101, kDiscoveryIdentifier, 4343));
    ASSERT_TRUE(WaitUntil([&] { return !callback.Ports().empty(); }, std::chrono::seconds(5)));
    finder.Join();
    EXPECT_EQ(callback.Ports(), std::vector<unsigned short>{4343});
}

TEST_F(DiscoveryTest, ReplyFromAnAddressOutsideThisMachineIsIgnored)
{
    // A source address of this machine that is not loopback.
    in_addr outside{};
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0) {
        for (ifaddrs* i = interfaces; i; i = i->ifa_next) {
            if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET) {
                in_addr address = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr;
                if (!CSocketBase::IsLoopbackAddress(address.s_addr)) {
                    outside = address;
                    break;
                }
            }
        }
        freeifaddrs(interfaces);
    }
    if (outside.s_addr == 0)
        GTEST_SKIP() << "this machine has no address outside loopback";

    auto sendFromOutside = [&](uint16_t port, const std::vector<char>& datagram) {
        int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr = outside;
        bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ssize_t sent =
            sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof(target));
        close(fd);
        return sent == static_cast<ssize_t>(datagram.size());
    };

    // First make sure such a datagram is delivered at all on this machine.
    {
        CDatagramSocket control;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        uint16_t controlPort = FreeUdpPort();
        local.sin_port = htons(controlPort);
        ASSERT_EQ(bind(control.GetDescriptor(), reinterpret_cast<sockaddr*>(&local), sizeof(local)), 0);
        if (!sendFromOutside(controlPort, DiscoveryReply(101, kDiscoveryIdentifier, 1)))
            GTEST_SKIP() << "cannot send from the outside address";
        pollfd entry{control.GetDescriptor(), POLLIN, 0};
        if (poll(&entry, 1, 1000) != 1)
            GTEST_SKIP() << "datagrams from the outside address do not reach loopback here";
    }

    CRecordingCallback callback;
    CServerFinder finder(CSocketBase::LOCALHOST_ADDRESS, kDiscoveryIdentifier, &callback);
    finder.Start();
    ASSERT_TRUE(sendFromOutside(m_port, DiscoveryReply(101, kDiscoveryIdentifier, 5555)));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(callback.Ports().empty());
    SendToGroup(DiscoveryReply(101, kDiscoveryIdentifier, 6666));
    ASSERT_TRUE(WaitUntil([&] { return !callback.Ports().empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(callback.Ports(), std::vector<unsigned short>{6666});
}

TEST_F(DiscoveryTest, BackgroundFinderReportsAnUnsolicitedAnnouncementOnce)
{
    if (!NeedPython())
        GTEST_SKIP() << "python3 not found: the fake board service cannot run";
    CRecordingCallback callback;
    uint16_t servicePort = 0;
    {
        CServerFinder finder(CSocketBase::LOCALHOST_ADDRESS, kDiscoveryIdentifier, &callback);
        finder.Start();
        CFakeBoardService fake;
        ASSERT_TRUE(
            fake.Start(kDiscoveryIdentifier, {},
                       {"--discovery-port", std::to_string(m_port), "--discovery-reply", "silent", "--announce", "2"}));
        servicePort = fake.Port();
        ASSERT_TRUE(WaitUntil([&] { return !callback.Ports().empty(); }, std::chrono::seconds(5)));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Found once; the finder ended then and its destruction reports nothing more.
    EXPECT_EQ(callback.Ports(), std::vector<unsigned short>{servicePort});
}

TEST_F(DiscoveryTest, StoppingAFinderThatFoundNothingReportsZero)
{
    CRecordingCallback callback;
    {
        CServerFinder finder(CSocketBase::LOCALHOST_ADDRESS, kDiscoveryIdentifier, &callback);
        finder.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(callback.Ports(), std::vector<unsigned short>{0});
}

TEST(DiscoveryConstantsTest, ProtocolValues)
{
    EXPECT_EQ(CServerPublisherSocket::PUBLISHER_PORT, 35000);
    EXPECT_STREQ(CServerPublisherSocket::PUBLISHER_MCAST_GROUP, "225.1.2.34");
    EXPECT_STREQ(CSocketBase::LOCALHOST_ADDRESS, "127.0.0.1");
    EXPECT_EQ(CServerFinder::SERVER_QUERY_MESSAGE_SIZE, 20);
    EXPECT_EQ(CServerFinder::SERVER_QUERY_RESPONSE_MESSAGE_SIZE, 22);
    EXPECT_EQ(SocketLibSettings::GetDiscoveryPort(), 35000);
    EXPECT_EQ(SocketLibSettings::GetHandshakeTimeoutMs(), 10000u);
}

TEST(DatagramSocketTest, SendsOnlyToThisMachineOrTheGroup)
{
    CDatagramSocket socket;
    const char byte = 1;
    EXPECT_EQ(socket.SendTo("192.0.2.1", 9, &byte, 1), -1);
    EXPECT_EQ(socket.SendTo("name.that.does.not.resolve.invalid", 9, &byte, 1), -1);
}

// A finder told to query sends its queries while it listens, then goes on
// listening: a service that stays silent through them is still found when
// it announces itself.
TEST_F(DiscoveryTest, QueryingFinderAsksThenListensOn)
{
    if (!NeedPython())
        GTEST_SKIP() << "python3 not found: the fake board service cannot run";
    CFakeBoardService fake;
    ASSERT_TRUE(fake.Start(kDiscoveryIdentifier, {},
                           {"--discovery-port", std::to_string(m_port), "--discovery-reply", "silent"}));
    CRecordingCallback callback;
    CServerFinder finder(CSocketBase::LOCALHOST_ADDRESS, kDiscoveryIdentifier, &callback);
    finder.QueryWhileListening(3, 20);
    finder.Start();
    ASSERT_TRUE(fake.WaitForLog("QUERY", 3, std::chrono::seconds(10)));
    EXPECT_TRUE(callback.Ports().empty());
    SendToGroup(DiscoveryReply(101, kDiscoveryIdentifier, 4444));
    ASSERT_TRUE(WaitUntil([&] { return !callback.Ports().empty(); }, std::chrono::seconds(5)));
    finder.Join();
    EXPECT_EQ(callback.Ports(), std::vector<unsigned short>{4444});
    EXPECT_EQ(fake.LogLinesWithPrefix("QUERY").size(), 3u);
}

TEST(DiscoveryReplyTest, OnlyAnExactReplyNamesAPort)
{
    unsigned char other[16];
    std::memcpy(other, kDiscoveryIdentifier, 16);
    other[15] ^= 0x80;
    struct Case
    {
        const char* name;
        std::vector<char> datagram;
        unsigned short port;
    };
    std::vector<char> truncated = DiscoveryReply(101, kDiscoveryIdentifier, 7000);
    truncated.pop_back();
    const Case cases[] = {
        {"a reply", DiscoveryReply(101, kDiscoveryIdentifier, 7000), 7000},
        {"the highest port", DiscoveryReply(101, kDiscoveryIdentifier, 65535), 65535},
        {"port 0", DiscoveryReply(101, kDiscoveryIdentifier, 0), 0},
        {"a byte too many", DiscoveryReply(101, kDiscoveryIdentifier, 7000, 1), 0},
        {"a byte short", truncated, 0},
        {"the query's id", DiscoveryReply(100, kDiscoveryIdentifier, 7000), 0},
        {"another identifier", DiscoveryReply(101, other, 7000), 0},
        {"nothing", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CServerFinder::ParseReply(c.datagram.data(), c.datagram.size(), kDiscoveryIdentifier), c.port);
    }
}
