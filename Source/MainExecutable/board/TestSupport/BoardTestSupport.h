// Doubles of the application's side of the board client, shared by the
// board tests, the fuzz target and the benchmark: a stand-in for the main
// thread (a queue that the test's own thread drains), an event handler that
// records every call, a lookup of listener owners with a fixed answer, and
// counts of the process's threads and descriptors.
#pragma once

#include "board/KDSDK2EventHandler.h"
#include "board/KDSDKHandOff.h"
#include "board/ServiceOwner.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace BoardTest {
// The main thread's port: each hand-off adds one pending turn, and the
// test's thread runs the turns, one KDSDKProcessData(1) each.
class CMainThreadQueue : public KDSDK2PortMessageLoopbackProtocol
{
public:
    bool OnMessageReceived() override;

    int Pending() const;
    int HandOffs() const;
    // Waits until at least count turns are pending.
    bool WaitForPending(int count, std::chrono::milliseconds timeout) const;
    // Runs every pending turn (and those that come meanwhile) on the calling
    // thread; returns how many ran.
    int Drain(IBoardMessageProcessor* processor);

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    int m_pending = 0;
    int m_handOffs = 0;
};

// One call of the event handler: its name, the arguments as text and the
// thread it came on.
struct RecordedCall
{
    std::string text;
    std::thread::id thread;
};

// Records every board event as "Name(arguments)"; the hand-off goes to the
// main-thread stand-in when one is given, else the handler answers 0.
class CRecordingEventHandler : public CKDSDK2EventHandler
{
public:
    explicit CRecordingEventHandler(KDSDK2PortMessageLoopbackProtocol* mainThread = nullptr) : m_pMainThread(mainThread)
    {}

    std::vector<RecordedCall> Calls() const;
    std::vector<std::string> CallTexts() const;
    size_t CallCount() const;
    // Calls whose text starts with prefix.
    size_t CountOf(const std::string& prefix) const;
    bool WaitForCalls(size_t count, std::chrono::milliseconds timeout) const;
    void Clear();

    void OnXYDown(int32_t x, int32_t y, int32_t z, int32_t id) override { Contact("OnXYDown", x, y, z, id); }
    void OnXYMove(int32_t x, int32_t y, int32_t z, int32_t id) override { Contact("OnXYMove", x, y, z, id); }
    void OnXYUp(int32_t x, int32_t y, int32_t z, int32_t id) override { Contact("OnXYUp", x, y, z, id); }
    void OnXYHover(int32_t x, int32_t y, int32_t z, int32_t id) override { Contact("OnXYHover", x, y, z, id); }
    void OnXYNonProjectedDown(int32_t x, int32_t y, int32_t z, int32_t id) override
    {
        Contact("OnXYNonProjectedDown", x, y, z, id);
    }
    void OnXYNonProjectedMove(int32_t x, int32_t y, int32_t z, int32_t id) override
    {
        Contact("OnXYNonProjectedMove", x, y, z, id);
    }
    void OnXYNonProjectedUp(int32_t x, int32_t y, int32_t z, int32_t id) override
    {
        Contact("OnXYNonProjectedUp", x, y, z, id);
    }
    void OnXYNonProjectedHover(int32_t x, int32_t y, int32_t z, int32_t id) override
    {
        Contact("OnXYNonProjectedHover", x, y, z, id);
    }
    void OnXMLAnnotW(const char16_t* text) override;
    void OnXMLAnnotA(const char* text) override;
    void OnNoTool(int32_t value) override { Record("OnNoTool(" + std::to_string(value) + ")"); }
    void OnPen(int32_t value) override { Record("OnPen(" + std::to_string(value) + ")"); }
    void OnEraser(int32_t value) override { Record("OnEraser(" + std::to_string(value) + ")"); }
    void OnRectangle(int32_t value) override { Record("OnRectangle(" + std::to_string(value) + ")"); }
    void OnLine(int32_t value) override { Record("OnLine(" + std::to_string(value) + ")"); }
    void OnCircle(int32_t value) override { Record("OnCircle(" + std::to_string(value) + ")"); }
    void OnStamp(int32_t value) override { Record("OnStamp(" + std::to_string(value) + ")"); }
    void OnXMLToolChangeW(int32_t id, const char16_t* xml) override;
    void OnXMLToolChangeA(int32_t id, const char* xml) override;
    void OnPrint(int32_t value) override { Record("OnPrint(" + std::to_string(value) + ")"); }
    void OnNext(int32_t value) override { Record("OnNext(" + std::to_string(value) + ")"); }
    void OnPrevious(int32_t value) override { Record("OnPrevious(" + std::to_string(value) + ")"); }
    void OnClear(int32_t value) override { Record("OnClear(" + std::to_string(value) + ")"); }
    void OnKDSDKBoardStatusChange() override { Record("OnKDSDKBoardStatusChange()"); }
    int OnMessageReceived() override;

    int HandOffRequests() const;

private:
    void Contact(const char* name, int32_t x, int32_t y, int32_t z, int32_t id);
    void Record(std::string text);

    KDSDK2PortMessageLoopbackProtocol* m_pMainThread;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<RecordedCall> m_calls;
    int m_handOffRequests = 0;
};

// Wide text as hex of its UTF-16 units ("null" for none), 8-bit text as hex
// of its bytes: how the recorder writes texts.
std::string UnitsHex(const char16_t* text);
std::string BytesHex(const char* text);

// Answers every port with the same owner, or with a failed lookup; made
// current for its own life.
class CFixedOwnerLookup : public IListenerOwnerLookup
{
public:
    explicit CFixedOwnerLookup(uint32_t owner);
    ~CFixedOwnerLookup() override;
    CFixedOwnerLookup(const CFixedOwnerLookup&) = delete;
    CFixedOwnerLookup& operator=(const CFixedOwnerLookup&) = delete;

    void SetOwner(uint32_t owner);
    void SetFailing(bool failing);
    int Lookups() const;
    bool GetListenerOwners(uint16_t port, std::vector<uint32_t>* owners) override;

private:
    mutable std::mutex m_lock;
    uint32_t m_owner;
    bool m_bFailing = false;
    int m_lookups = 0;
};

// Threads and open descriptors of this process.
int ThreadCount();
int DescriptorCount();
// The bytes the process has allocated and not freed: the sanitizer's count
// in a sanitizer build, the C library's otherwise.
size_t AllocatedBytes();
} // namespace BoardTest
