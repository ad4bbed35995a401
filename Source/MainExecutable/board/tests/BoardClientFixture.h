// The board client against the fake board service on loopback: a private
// discovery port, shortened time-outs, a stand-in for the main thread and a
// recording event handler.
#pragma once

#include "board/KDSDKInternal.h"
#include "board/TestSupport/BoardTestSupport.h"

#include "SocketLib/SocketLibSettings.h"
#include "SocketLib/TestSupport/SocketLibTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace BoardTest {
// The shortened time-outs of the tests, in milliseconds: each leaves a
// fake service on a loaded machine time to answer, and the handshake's
// stands out from the discovery budget. The services of these tests answer
// the flush at once, so that no client's end waits for it.
constexpr uint32_t kFindBudgetMs = 1000;
constexpr uint32_t kHandshakeMs = 3000;
constexpr uint32_t kBlockingMs = 3000;
// Long enough for anything that should happen to happen on a loaded
// machine under the sanitizers.
constexpr std::chrono::seconds kPatience{10};

// One frame of the fake's log.
struct LoggedFrame
{
    int id = 0;
    int kind = 0;
    std::string hex; // the body
};
std::vector<LoggedFrame> ParseFrames(const std::vector<std::string>& lines);

// Little-endian hex of a 32-bit value, as in a body.
std::string IntHex(int32_t value);

class BoardClientTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The fake's options: discovery on the private port, and the flush
    // answered at once unless a test answers it itself.
    std::vector<std::string> ServiceOptions(bool answerFlush = true) const;
    // Starts m_fake with one script per connection and ServiceOptions.
    bool StartService(const std::vector<std::vector<std::string>>& scripts,
                      const std::vector<std::string>& options = {}, bool answerFlush = true);
    // Makes m_client and starts its search.
    void MakeClient();
    // The same, then waits until it is connected.
    bool MakeConnectedClient();
    // Starts the client's search and waits until it is connected.
    static bool ConnectClient(CKDSDKInternal* client);
    // The service's announcement, sent by the test itself.
    bool Announce();
    std::vector<LoggedFrame> FramesOf(int connection) const;
    bool WaitForFrames(int connection, size_t count) const;

    uint16_t m_discoveryPort = 0;
    SocketLibTest::CFakeBoardService m_fake;
    CMainThreadQueue m_mainThread;
    CRecordingEventHandler m_handler{&m_mainThread};
    std::unique_ptr<CKDSDKInternal> m_client;
};
} // namespace BoardTest
