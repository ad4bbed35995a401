/*
 * Implements the board client fixture: SetUp points the client's settings at a private discovery
 * port with short time-outs, or skips the test when python3 or loopback multicast is missing, and
 * TearDown ends the client before restoring the defaults. The helpers start the fake service with
 * its common options, make and connect clients, and read back the frames the fake logged for a
 * connection.
 */
#include "BoardClientFixture.h"

#include <sstream>
#include <thread>

namespace BoardTest {
std::vector<LoggedFrame> ParseFrames(const std::vector<std::string>& lines)
{
    std::vector<LoggedFrame> frames;
    for (const std::string& line : lines) {
        LoggedFrame frame;
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            // Words of other forms are ignored, and "id=?" or "kind=?" leave the field 0. Example:
            // "FRAME id=14 kind=1 hex=0e000000" gives id 14, kind 1, hex "0e000000".
            if (word.rfind("id=", 0) == 0 && word != "id=?")
                frame.id = std::stoi(word.substr(3));
            else if (word.rfind("kind=", 0) == 0 && word != "kind=?")
                frame.kind = std::stoi(word.substr(5));
            else if (word.rfind("hex=", 0) == 0)
                frame.hex = word.substr(4);
        }
        frames.push_back(frame);
    }
    return frames;
}

std::string IntHex(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    // Bytes are taken least significant first, so 14 gives {0x0e, 0, 0, 0} and -1 gives four 0xff.
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    return SocketLibTest::ToHex(bytes, 4);
}

void BoardClientTest::SetUp()
{
    if (SocketLibTest::FindPython().empty())
        GTEST_SKIP() << "python3 not found: the fake board service cannot run";
    if (!SocketLibTest::LoopbackMulticastWorks())
        GTEST_SKIP() << "this machine does not carry multicast on the loopback interface";
    // A private group port, so that no real service and no parallel test answers.
    m_discoveryPort = SocketLibTest::FreeUdpPort();
    SocketLibSettings::SetDiscoveryPort(m_discoveryPort);
    SocketLibSettings::SetFindServerTimeoutMs(kFindBudgetMs);
    SocketLibSettings::SetHandshakeTimeoutMs(kHandshakeMs);
    SocketLibSettings::SetBlockingRequestTimeoutMs(kBlockingMs);
    // ThreadSanitizer starts a thread of its own with the first thread of
    // the process: let it be there before any test counts threads.
    std::thread([] {}).join();
}

void BoardClientTest::TearDown()
{
    // The client ends first, so its shutdown still runs under the test's short time-outs and
    // private port.
    m_client.reset();
    SocketLibSettings::ResetToDefaults();
}

std::vector<std::string> BoardClientTest::ServiceOptions(bool answerFlush) const
{
    std::vector<std::string> options = {"--discovery-port", std::to_string(m_discoveryPort)};
    // Added only when asked; a test that answers the flush itself passes false.
    if (answerFlush)
        options.insert(options.end(), {"--auto-reply", "8:9"});
    return options;
}

bool BoardClientTest::StartService(const std::vector<std::vector<std::string>>& scripts,
                                   const std::vector<std::string>& options, bool answerFlush)
{
    std::vector<std::string> all = ServiceOptions(answerFlush);
    // The fixture's options come first, then the test's own.
    all.insert(all.end(), options.begin(), options.end());
    return m_fake.StartWithScripts(KDSDKGUID, scripts, all);
}

void BoardClientTest::MakeClient()
{
    m_client = std::make_unique<CKDSDKInternal>(CKDSDKInternal::APPLICATION_CLIENT_KIND);
    m_client->StartSearch();
}

bool BoardClientTest::MakeConnectedClient()
{
    MakeClient();
    // False when no connection came within kPatience.
    return WaitUntil([&] { return m_client->IsConnected(); }, kPatience);
}

bool BoardClientTest::ConnectClient(CKDSDKInternal* client)
{
    client->StartSearch();
    return WaitUntil([&] { return client->IsConnected(); }, kPatience);
}

bool BoardClientTest::Announce()
{
    return SocketLibTest::SendToDiscoveryGroup(m_discoveryPort,
                                               SocketLibTest::DiscoveryReply(101, KDSDKGUID, m_fake.Port()));
}

std::vector<LoggedFrame> BoardClientTest::FramesOf(int connection) const
{
    return ParseFrames(m_fake.ConnectionLines(connection, "FRAME"));
}

bool BoardClientTest::WaitForFrames(int connection, size_t count) const
{
    return WaitUntil([&] { return FramesOf(connection).size() >= count; }, kPatience);
}
} // namespace BoardTest
