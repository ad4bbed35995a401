// The hand-off of board messages to the main thread. The board connection
// receives messages on its own threads and queues them (a bounded queue);
// after queueing each one its delivery thread calls OnMessageReceived. One
// wake-up at a time goes to the main loop's port: a note that finds one on
// its way adds nothing, so the port holds at most one for the board however
// fast messages come. On the main thread the wake-up has the board client
// process up to kBoardMessagesPerTurn queued messages and sends the next
// wake-up while any remain, so that board input takes turns with the rest
// of the main loop's work. While the client processes a message, the event
// handler has set LastProcessDataTimestamp to the moment it was queued.
// Wake-ups wait while the main loop is out of its default mode (a modal
// dialog or a menu is open).
#pragma once

#include "board/KDSDKHandOff.h"
#include "shell/MainLoopPort.h"

#include <atomic>
#include <cstdint>

// The id of the port message that wakes the main thread for board messages.
constexpr uint32_t kKDSDKNewDataMessage = 100;
// The most board messages one turn of the main loop processes.
constexpr int kBoardMessagesPerTurn = 64;

// The one wake-up, for whoever owns the port.
class CBoardWakeUps
{
public:
    // Any thread: sends the wake-up, stamped with the clock now, unless one
    // is on its way. False when the port refused it (it was invalidated):
    // then none is sent again.
    bool Post(CMainLoopPort& port);
    // Main thread: a port message with the board id lets the processor
    // (none: nothing happens) process a turn's messages.
    void Handle(const tagPORTMESSAGE& message, IBoardMessageProcessor* processor, CMainLoopPort& port);
    bool IsPending() const { return m_bPending.load(); }

private:
    std::atomic<bool> m_bPending{false};
};

class CBoardMessageHandOff : public KDSDK2PortMessageLoopbackProtocol, public IPortDelegate
{
public:
    // Made on the main thread.
    CBoardMessageHandOff();

    // The board client's processing; null (the default) until the client
    // exists, and wake-ups then change nothing. Main thread.
    void SetProcessor(IBoardMessageProcessor* processor) { m_pProcessor = processor; }

    // Delivery thread: wakes the main thread unless a wake-up is on its
    // way. Always true; a message that wakes nothing waits in the client's
    // queue for the wake-up on its way, or for a later one.
    bool OnMessageReceived() override;
    // Main thread: a port message with the board id processes a turn.
    void handlePortMessage(const tagPORTMESSAGE& message) override;

    CMainLoopPort& GetPort() { return m_port; }
    // At termination: later wake-ups fail and a waiting one is dropped.
    void Invalidate() { m_port.invalidate(); }

private:
    IBoardMessageProcessor* m_pProcessor = nullptr;
    CMainLoopPort m_port;
    CBoardWakeUps m_wakeUps;
};
