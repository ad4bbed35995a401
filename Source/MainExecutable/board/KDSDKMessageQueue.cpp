/*
 * Positions in arrival order are kept as sequence numbers: m_firstSequence numbers the front
 * entry, so a remembered move's slot is its number minus that. Take advances m_firstSequence and
 * leaves m_latestMoves alone, so a remembered number below it marks a move already taken. Every
 * public method takes the queue's lock.
 */
#include "board/KDSDKMessageQueue.h"

#include <algorithm>

namespace {
size_t BytesOf(MessageBufferIntf* buffer)
{
    return buffer ? buffer->GetBufferSize() : 0;
}
} // namespace

void CKDSDKMessageQueue::QueueData(MessageBufferIntf* buffer, const tagQUEUED_CONTACT& contact, uint64_t queuedAt)
{
    CCriticalSectionProtectScope scope(&m_lock);
    // A merge keeps the entry's place and swaps in the new buffer and moment; the byte total moves
    // by the size difference.
    if (tagENTRY* target = MergeTarget(contact)) {
        m_bytes -= BytesOf(target->buffer);
        m_bytes += BytesOf(buffer);
        target->buffer = buffer;
        target->queuedAt = queuedAt;
        ++m_merged;
    } else {
        m_messages.push_back({COrvelPointer<MessageBufferIntf>(buffer), queuedAt});
        m_bytes += BytesOf(buffer);
        if (contact.bMove)
            NoteLatestMove(contact);
        else
            // Nothing merges across another kind of message: what it says
            // (a tool, a contact's end) may matter to the moves around it.
            m_latestMoves.clear();
    }
    // Only Take ends a backlog, at 512 messages and half the bytes, so the observer is not told on
    // each message near the limit.
    if (!m_bBacklogged && (m_messages.size() >= BACKLOG_LENGTH || m_bytes >= BACKLOG_BYTES))
        SetBacklogged(true);
}

void CKDSDKMessageQueue::SetBacklogged(bool backlogged)
{
    m_bBacklogged = backlogged;
    if (m_backlogObserver)
        m_backlogObserver(backlogged);
}

CKDSDKMessageQueue::tagENTRY* CKDSDKMessageQueue::MergeTarget(const tagQUEUED_CONTACT& contact)
{
    // Below MERGE_LENGTH queued messages nothing merges, so a short queue passes every position
    // on.
    if (!contact.bMove || m_messages.size() < MERGE_LENGTH)
        return nullptr;
    for (const tagLATEST_MOVE& latest : m_latestMoves) {
        if (latest.contact.pointerId != contact.pointerId)
            continue;
        const bool same = latest.contact.messageId == contact.messageId && latest.contact.action == contact.action;
        // The move may have been taken meanwhile.
        if (!same || latest.sequence < m_firstSequence)
            return nullptr;
        // For example, with the front at number 1000 and the contact's move at 1300, the entry to
        // replace is the 301st, index 300.
        return &m_messages[static_cast<size_t>(latest.sequence - m_firstSequence)];
    }
    return nullptr;
}

void CKDSDKMessageQueue::NoteLatestMove(const tagQUEUED_CONTACT& contact)
{
    // The move was just pushed as the back entry: a front at 10 with three entries queued gives
    // 12.
    const uint64_t sequence = m_firstSequence + m_messages.size() - 1;
    // A contact's move replaces what was remembered of it, a move of
    // another kind (a hover after moves) too: merging never reorders one
    // contact's messages.
    auto same = std::find_if(m_latestMoves.begin(), m_latestMoves.end(),
                             [&](const tagLATEST_MOVE& latest) { return latest.contact.pointerId == contact.pointerId; });
    if (same != m_latestMoves.end()) {
        same->contact = contact;
        same->sequence = sequence;
        return;
    }
    // At sixteen, the contact noted first goes, since an update keeps its place.
    if (m_latestMoves.size() >= TRACKED_CONTACTS)
        m_latestMoves.erase(m_latestMoves.begin());
    m_latestMoves.push_back({contact, sequence});
}

bool CKDSDKMessageQueue::Take(COrvelPointer<MessageBufferIntf>* buffer, uint64_t* queuedAt, int* remaining,
                              bool* drained)
{
    CCriticalSectionProtectScope scope(&m_lock);
    *drained = false;
    if (m_messages.empty())
        return false;
    tagENTRY& front = m_messages.front();
    m_bytes -= BytesOf(front.buffer);
    *buffer = front.buffer;
    *queuedAt = front.queuedAt;
    m_messages.pop_front();
    ++m_firstSequence;
    *remaining = static_cast<int>(m_messages.size());
    // Example: a backlog entered at 1024 messages ends on the take that leaves 512, if at most 4
    // MiB are still queued.
    if (m_bBacklogged && m_messages.size() <= MERGE_LENGTH && m_bytes <= BACKLOG_BYTES / 2) {
        SetBacklogged(false);
        *drained = true;
    }
    return true;
}

void CKDSDKMessageQueue::Clear()
{
    std::deque<tagENTRY> dropped;
    CCriticalSectionProtectScope scope(&m_lock);
    // dropped is declared before the lock's scope, so it and its buffers are destroyed after the
    // lock is let go.
    dropped.swap(m_messages);
    // Advancing the front number keeps numbers increasing across a clear.
    m_firstSequence += dropped.size();
    m_bytes = 0;
    if (m_bBacklogged)
        SetBacklogged(false);
    m_latestMoves.clear();
}

size_t CKDSDKMessageQueue::GetCount() const
{
    CCriticalSectionProtectScope scope(&m_lock);
    return m_messages.size();
}

bool CKDSDKMessageQueue::IsBacklogged() const
{
    CCriticalSectionProtectScope scope(&m_lock);
    return m_bBacklogged;
}

uint64_t CKDSDKMessageQueue::GetMergedCount() const
{
    CCriticalSectionProtectScope scope(&m_lock);
    return m_merged;
}
