#include "board/KDSDKMessageQueue.h"

void CKDSDKMessageQueue::QueueData(MessageBufferIntf* buffer)
{
    CCriticalSectionProtectScope scope(&m_lock);
    m_messages.emplace_back(buffer);
}

bool CKDSDKMessageQueue::Take(COrvelPointer<MessageBufferIntf>* buffer, int* remaining)
{
    CCriticalSectionProtectScope scope(&m_lock);
    if (m_messages.empty())
        return false;
    *buffer = m_messages.front();
    m_messages.pop_front();
    *remaining = static_cast<int>(m_messages.size());
    return true;
}

void CKDSDKMessageQueue::Clear()
{
    std::deque<COrvelPointer<MessageBufferIntf>> dropped;
    CCriticalSectionProtectScope scope(&m_lock);
    dropped.swap(m_messages);
}

size_t CKDSDKMessageQueue::GetCount() const
{
    CCriticalSectionProtectScope scope(&m_lock);
    return m_messages.size();
}
