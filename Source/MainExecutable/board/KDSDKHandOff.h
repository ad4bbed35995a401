// What the board client and the application promise each other about the
// messages the board's service sends. The client receives and queues each
// message on a thread of its own and then asks the application to have it
// processed; the application later has the client process queued messages
// on its main thread, where board events may reach its windows.
#pragma once

// Asked on the thread that queued a message, which must not wait: true
// promises one later KDSDKProcessData call for this message on the thread
// that should see its events; false makes the client process its whole
// queue at once on the asking thread.
class KDSDK2PortMessageLoopbackProtocol
{
public:
    virtual ~KDSDK2PortMessageLoopbackProtocol() = default;
    virtual bool OnMessageReceived() = 0;
};

// The client's processing of queued messages on the calling thread: up to
// count messages (a negative count: all), each decoded and dispatched to the
// board event handler; answers how many are still queued.
class IBoardMessageProcessor
{
public:
    virtual ~IBoardMessageProcessor() = default;
    virtual int KDSDKProcessData(int count) = 0;
};
