// The application's board event handler. The board client calls it with each
// decoded board message on the main thread; it forwards the pens' contacts,
// the pen tray's tool descriptions and buttons, and the board-status change
// to the page view that takes board events now (the document window that
// became active last names it), and passes every other event by. The note
// that a message was queued goes to the application, which hands the
// message to the main thread.
#pragma once

#include "board/KDSDK2EventHandler.h"
#include "board/KDSDKHandOff.h"

#include <cstdint>

// What receives the board's events: a page view. Every call comes on the
// main thread, one board message at a time. A projected board's contacts
// must be taken; every other event does nothing unless the target takes it.
class IBoardEventTarget
{
public:
    virtual ~IBoardEventTarget() = default;
    // A pen on a projected board, in view pixels from the view's top left.
    virtual void OnXYDown(int32_t x, int32_t y, int32_t z, int32_t pointerId) = 0;
    virtual void OnXYMove(int32_t x, int32_t y, int32_t z, int32_t pointerId) = 0;
    virtual void OnXYUp(int32_t x, int32_t y, int32_t z, int32_t pointerId) = 0;
    // A pen on a board without projection, in board units (0 to 4095).
    virtual void OnXYNonProjectedDown(int32_t /*x*/, int32_t /*y*/, int32_t /*z*/, int32_t /*pointerId*/) {}
    virtual void OnXYNonProjectedMove(int32_t /*x*/, int32_t /*y*/, int32_t /*z*/, int32_t /*pointerId*/) {}
    virtual void OnXYNonProjectedUp(int32_t /*x*/, int32_t /*y*/, int32_t /*z*/, int32_t /*pointerId*/) {}
    virtual void OnXMLAnnotW(const char16_t* /*xml*/) {}
    // The pen tray's tool for a pointer, described in XML.
    virtual void OnXMLToolChangeW(int32_t /*pointerId*/, const char16_t* /*xml*/) {}
    // The pen tray's buttons.
    virtual void OnPrint(int32_t /*board*/) {}
    virtual void OnNext(int32_t /*board*/) {}
    virtual void OnPrevious(int32_t /*board*/) {}
    virtual void OnClear(int32_t /*board*/) {}
    virtual void OnKDSDKBoardStatusChange() {}
};

class CKDSDK2EventHandlerImpl : public CKDSDK2EventHandler
{
public:
    // The application (not owned; it outlives the board client) hands queued
    // messages to the main thread; without one they are processed at once
    // on the thread that queued them.
    explicit CKDSDK2EventHandlerImpl(KDSDK2PortMessageLoopbackProtocol* application) : m_pApplication(application) {}

    // Main thread. Where the events go; none (the start) drops them. The
    // target's owner takes it away before it goes.
    void SetEventHandler(IBoardEventTarget* target) { m_pTarget = target; }
    IBoardEventTarget* GetEventHandler() const { return m_pTarget; }

    void OnXYDown(int32_t x, int32_t y, int32_t z, int32_t pointerId) override;
    void OnXYMove(int32_t x, int32_t y, int32_t z, int32_t pointerId) override;
    void OnXYUp(int32_t x, int32_t y, int32_t z, int32_t pointerId) override;
    void OnXYNonProjectedDown(int32_t x, int32_t y, int32_t z, int32_t pointerId) override;
    void OnXYNonProjectedMove(int32_t x, int32_t y, int32_t z, int32_t pointerId) override;
    void OnXYNonProjectedUp(int32_t x, int32_t y, int32_t z, int32_t pointerId) override;
    void OnXMLAnnotW(const char16_t* xml) override;
    void OnXMLToolChangeW(int32_t pointerId, const char16_t* xml) override;
    void OnPrint(int32_t board) override;
    void OnNext(int32_t board) override;
    void OnPrevious(int32_t board) override;
    void OnClear(int32_t board) override;
    void OnKDSDKBoardStatusChange() override;
    // Sets LastProcessDataTimestamp, from which the view tells a move's age.
    void OnMessageQueuedAt(uint64_t monotonicNs) override;
    // The client's delivery thread.
    int OnMessageReceived() override;

private:
    KDSDK2PortMessageLoopbackProtocol* m_pApplication;
    IBoardEventTarget* m_pTarget = nullptr;
};
