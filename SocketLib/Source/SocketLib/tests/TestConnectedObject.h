// A connected object for tests: records frames and connection changes, and
// can send a registration message when it connects.
#pragma once

#include "SocketLib/ConnectedObjectBase.h"
#include "SocketLib/Messages.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace SocketLibTest {
// Test double for a connected object: OnMessageReceived copies each received body into a
// mutex-guarded frame list, so Frames and FrameCount can be read from another thread while
// messages still arrive. OnConnected and OnDisconnected bump atomic counters. When built with a
// registration value of zero or more, each OnConnected also sends a registration message carrying
// that value.
class CTestConnectedObject : public CConnectedObjectBase
{
public:
    // The default of -1 means no registration message is sent on connect.
    explicit CTestConnectedObject(int registrationValue = -1) : m_registrationValue(registrationValue) {}

    void OnMessageReceived(MessageBufferIntf* body) override
    {
        char* data = nullptr;
        uint32_t size = 0;
        body->GetInternalBuffer(&data, &size);
        std::lock_guard<std::mutex> guard(m_framesLock);
        // The string is built from a pointer range, so bytes after an embedded zero are kept.
        m_frames.emplace_back(data, data + size);
    }

    void OnConnected() override
    {
        ++m_connections;
        if (m_registrationValue >= 0) {
            MessagePtr registration;
            CRegistrationMessage::Create(&registration, m_registrationValue);
            TransmitMessage(registration);
        }
    }

    void OnDisconnected() override { ++m_disconnections; }

    std::vector<std::string> Frames()
    {
        std::lock_guard<std::mutex> guard(m_framesLock);
        // Returns a copy, so callers can look at the frames without holding the lock.
        return m_frames;
    }
    size_t FrameCount()
    {
        std::lock_guard<std::mutex> guard(m_framesLock);
        return m_frames.size();
    }

    std::atomic<int> m_connections{0};
    std::atomic<int> m_disconnections{0};

private:
    int m_registrationValue;
    std::mutex m_framesLock;
    std::vector<std::string> m_frames;
};
} // namespace SocketLibTest
