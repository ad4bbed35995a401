// CMainLoopPort: a port on the main thread's event loop, as the Mac's ports
// on the main run loop in its default mode. Any thread sends a message; the
// main thread hands the messages to the port's delegate one at a time, one
// per turn of the event loop, in the order they were sent, and only while
// the loop is in its default mode (no application-modal dialog and no
// pop-up menu open): messages sent meanwhile wait and follow once it closes.
#pragma once

#include "shell/DefaultRunLoopMode.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

// A port message: its id and its one data component.
struct tagPORTMESSAGE
{
    uint32_t msgid;
    uint64_t data;
};

class IPortDelegate
{
public:
    virtual ~IPortDelegate() = default;
    // Main thread, once per message.
    virtual void handlePortMessage(const tagPORTMESSAGE& message) = 0;
};

class CMainLoopPort : public QObject
{
    Q_OBJECT

public:
    // Made on the main thread; the delegate (not owned) outlives the port.
    explicit CMainLoopPort(IPortDelegate* delegate, QObject* parent = nullptr);

    // Any thread. False once the port is invalidated. Senders stop before
    // the port is destroyed.
    [[nodiscard]] bool sendMessage(const tagPORTMESSAGE& message);
    // Drops the waiting messages and refuses every later one.
    void invalidate();
    bool isValid() const;
    // The messages sent and not yet handed to the delegate.
    size_t waitingMessages() const;

private:
    // Asks the event loop for one delivery; called with m_lock held.
    void PostDeliveryLocked();
    // Once the loop is back in its default mode.
    void ResumeDelivery();
    void DeliverOne();

    IPortDelegate* m_delegate;
    CDefaultModeWaiter m_waiter;
    mutable std::mutex m_lock;
    std::deque<tagPORTMESSAGE> m_messages;
    bool m_bDeliveryPosted = false;
    bool m_bValid = true;
};
