// The hand-off of board messages to the main thread. The board connection
// receives messages on its own threads and queues them; after queueing each
// one its delivery thread calls OnMessageReceived, which posts one port
// message carrying the monotonic clock of that moment. On the main thread,
// each port message lets the board client take exactly one message from its
// queue, decode it and dispatch its events, with LastProcessDataTimestamp set
// to the message's stamp. Port messages wait while the main loop is out of
// its default mode (a modal dialog or a menu is open).
#pragma once

#include "board/KDSDKHandOff.h"
#include "shell/MainLoopPort.h"

#include <cstdint>

// The id of the port message that announces one queued board message.
constexpr uint32_t kKDSDKNewDataMessage = 100;
// How often a post that the port refuses is tried before it is given up.
constexpr int kMaxPortSendAttempts = 1000;

// The two halves of the hand-off, for whoever owns the port. Any thread:
// posts one port message stamped with the clock now, trying again while the
// port refuses, up to kMaxPortSendAttempts times; false when none went.
bool PostBoardMessageNotice(CMainLoopPort& port);
// Main thread: a port message with the board id sets the event clock's stamp
// and lets the processor (none: nothing happens) take one queued message.
void ProcessBoardMessageNotice(const tagPORTMESSAGE& message, IBoardMessageProcessor* processor);

class CBoardMessageHandOff : public KDSDK2PortMessageLoopbackProtocol, public IPortDelegate
{
public:
    // Made on the main thread.
    CBoardMessageHandOff();

    // The board client's processing; null (the default) until the client
    // exists, and port messages then change nothing. Main thread.
    void SetProcessor(IBoardMessageProcessor* processor) { m_pProcessor = processor; }

    // Delivery thread: posts one port message stamped with the clock now.
    // Always true; a message that cannot be posted stays in the client's
    // queue until a later port message takes one.
    bool OnMessageReceived() override;
    // Main thread: a port message with the board id processes one message.
    void handlePortMessage(const tagPORTMESSAGE& message) override;

    CMainLoopPort& GetPort() { return m_port; }
    // At termination: later posts fail and waiting port messages are dropped.
    void Invalidate() { m_port.invalidate(); }

private:
    IBoardMessageProcessor* m_pProcessor = nullptr;
    CMainLoopPort m_port;
};
