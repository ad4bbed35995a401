/*
 * Messages from any thread join a queue under m_lock, and the main thread takes them through
 * queued calls of DeliverOne. m_bDeliveryPosted keeps at most one such call pending. Each delivery
 * pops the front message and posts the next call before handing the message over. So three quick
 * sends post one call, and each delivery posts the next.
 */
#include "shell/MainLoopPort.h"

CMainLoopPort::CMainLoopPort(IPortDelegate* delegate, QObject* parent)
    : QObject(parent), m_delegate(delegate), m_waiter([this] { ResumeDelivery(); }, this)
{}

bool CMainLoopPort::sendMessage(const tagPORTMESSAGE& message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bValid)
        return false;
    m_messages.push_back(message);
    PostDeliveryLocked();
    return true;
}

void CMainLoopPort::invalidate()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bValid = false;
    m_messages.clear();
}

bool CMainLoopPort::isValid() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bValid;
}

size_t CMainLoopPort::waitingMessages() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_messages.size();
}

void CMainLoopPort::PostDeliveryLocked()
{
    if (m_bDeliveryPosted || m_messages.empty())
        return;
    m_bDeliveryPosted = true;
    // A posted call is thread-safe, and Qt delivers the calls posted while
    // it delivers others in its next pass, so one message per pass.
    QMetaObject::invokeMethod(this, &CMainLoopPort::DeliverOne, Qt::QueuedConnection);
}

void CMainLoopPort::ResumeDelivery()
{
    std::lock_guard<std::mutex> lock(m_lock);
    PostDeliveryLocked();
}

void CMainLoopPort::DeliverOne()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Cleared first, so that a send or ResumeDelivery from here on may post again, even when
        // this delivery stops for a blocker.
        m_bDeliveryPosted = false;
    }
    if (QWidget* blocker = DefaultModeBlocker()) {
        // The message stays queued; m_waiter was built with ResumeDelivery, which posts delivery
        // again.
        m_waiter.Wait(blocker);
        return;
    }
    tagPORTMESSAGE message;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_messages.empty())
            return;
        message = m_messages.front();
        m_messages.pop_front();
        PostDeliveryLocked();
    }
    // Called outside the lock, so the delegate may send to this port without locking the mutex
    // twice.
    m_delegate->handlePortMessage(message);
}
