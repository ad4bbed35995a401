// The messages a board client has received and not yet processed, in
// arrival order. The delivery thread appends while the main thread takes;
// the lock is held only for one append or one take, never while a message
// is handled. It has no bound: a main thread that stops taking lets it grow.
#pragma once

#include "SocketLib/CriticalSection.h"
#include "SocketLib/MessageBuffer.h"

#include <cstddef>
#include <deque>

class CKDSDKMessageQueue
{
public:
    void QueueData(MessageBufferIntf* buffer);
    // Takes the oldest message; false when the queue is empty. *remaining
    // receives the number still queued after it.
    bool Take(COrvelPointer<MessageBufferIntf>* buffer, int* remaining);
    void Clear();
    size_t GetCount() const;

private:
    mutable CSCriticalSection m_lock;
    std::deque<COrvelPointer<MessageBufferIntf>> m_messages;
};
