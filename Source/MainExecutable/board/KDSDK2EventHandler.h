// The interface through which board events reach the application. Every
// operation does nothing unless an implementation overrides it, so an
// implementation takes only the events it needs.
//
// The contract of an implementation:
// - OnMessageReceived is called on the thread that queued a message (the
//   client's delivery thread, or its finder's thread for the client's own
//   re-registration message) and must return at once. A non-zero result
//   promises that KDSDKProcessData will be called later, once per message
//   queued, on the thread that should see the events; 0 makes the client
//   dispatch every queued message at once on the calling thread.
// - Every other operation is called during KDSDKProcessData (or that
//   immediate dispatch), on its thread, one message at a time, in arrival
//   order; OnMessageQueuedAt comes first for each message.
// - Texts belong to the decoded message and are valid only during the call;
//   a handler that keeps one copies it.
// - Each text message calls the wide operation and then the 8-bit one with
//   the same content.
// - The pointer id of the contact and tool-description operations maps to
//   the board number with KDSDKGetBoardNumberFromPointerID.
#pragma once

#include <cstdint>

class CKDSDK2EventHandler
{
public:
    virtual ~CKDSDK2EventHandler() = default;

    // A pen contact relative to a registered window.
    virtual void OnXYDown(int32_t /*x*/, int32_t /*y*/, int32_t /*z*/, int32_t /*pointerId*/) {}
    virtual void OnXYMove(int32_t /*x*/, int32_t /*y*/, int32_t /*z*/, int32_t /*pointerId*/) {}
    virtual void OnXYUp(int32_t /*x*/, int32_t /*y*/, int32_t /*z*/, int32_t /*pointerId*/) {}
    virtual void OnXYHover(int32_t /*x*/, int32_t /*y*/, int32_t /*z*/, int32_t /*pointerId*/) {}
    // A pen contact in the service's own coordinates.
    virtual void OnXYNonProjectedDown(int32_t /*x*/, int32_t /*y*/, int32_t /*z*/, int32_t /*pointerId*/) {}
    virtual void OnXYNonProjectedMove(int32_t /*x*/, int32_t /*y*/, int32_t /*z*/, int32_t /*pointerId*/) {}
    virtual void OnXYNonProjectedUp(int32_t /*x*/, int32_t /*y*/, int32_t /*z*/, int32_t /*pointerId*/) {}
    virtual void OnXYNonProjectedHover(int32_t /*x*/, int32_t /*y*/, int32_t /*z*/, int32_t /*pointerId*/) {}
    // Page-object XML written on the board.
    virtual void OnXMLAnnotW(const char16_t* /*text*/) {}
    virtual void OnXMLAnnotA(const char* /*text*/) {}
    // The pen-tray tool taken up, by kind; the argument is the message's
    // first integer.
    virtual void OnNoTool(int32_t) {}
    virtual void OnPen(int32_t) {}
    virtual void OnEraser(int32_t) {}
    virtual void OnRectangle(int32_t) {}
    virtual void OnLine(int32_t) {}
    virtual void OnCircle(int32_t) {}
    virtual void OnStamp(int32_t) {}
    // The pen-tray tool of a pointer, described in XML.
    virtual void OnXMLToolChangeW(int32_t /*pointerId*/, const char16_t* /*xml*/) {}
    virtual void OnXMLToolChangeA(int32_t /*pointerId*/, const char* /*xml*/) {}
    // Pen-tray buttons; the argument is the message's first integer.
    virtual void OnPrint(int32_t) {}
    virtual void OnNext(int32_t) {}
    virtual void OnPrevious(int32_t) {}
    virtual void OnClear(int32_t) {}
    // New board settings have arrived.
    virtual void OnKDSDKBoardStatusChange() {}
    // The moment the message about to be processed was queued: nanoseconds
    // of the monotonic clock (std::chrono::steady_clock since its epoch). A
    // move that took an earlier move's place in the queue brings its own.
    virtual void OnMessageQueuedAt(uint64_t /*monotonicNs*/) {}
    // A message has been queued (see above).
    virtual int OnMessageReceived() { return 0; }
};
