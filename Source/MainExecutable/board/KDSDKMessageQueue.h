// The messages a board client has received and not yet processed, in
// arrival order, each with the moment it was queued. The delivery thread
// appends while the main thread takes; the lock is held only for one append
// or one take, never while a message is handled.
//
// The queue is bounded. Once it holds MERGE_LENGTH messages, a pen
// contact's move takes the place of that contact's latest queued move
// (keeping the newer position and moment) as long as nothing but other
// contacts' moves was queued after it; every other message, a contact
// going down or up among them, is always queued. At BACKLOG_LENGTH
// messages, or BACKLOG_BYTES, the queue is backlogged: its client then asks
// the connection to stop reading until the main thread has taken it back
// down to MERGE_LENGTH and half the bytes. So a service that sends faster
// than the window handles costs no more memory than that, every stroke
// still begins and ends, and a stroke's moves end at its latest position.
#pragma once

#include "SocketLib/CriticalSection.h"
#include "SocketLib/MessageBuffer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// What the queue knows of a message for merging: whether it is a pen
// contact's move (or hover), and which contact and kind of message.
struct tagQUEUED_CONTACT
{
    bool bMove = false;
    int32_t messageId = 0;
    int32_t pointerId = 0;
    int32_t action = 0;
};

class CKDSDKMessageQueue
{
public:
    static constexpr size_t MERGE_LENGTH = 512;
    static constexpr size_t BACKLOG_LENGTH = 1024;
    static constexpr size_t BACKLOG_BYTES = 8u * 1024u * 1024u;
    // The contacts whose latest move is remembered for merging; a board
    // has a few pens, more contacts than this only merge less.
    static constexpr size_t TRACKED_CONTACTS = 16;

    // Told, under the queue's lock, when the queue becomes backlogged and
    // when it stops being so. Set before the queue is used.
    void SetBacklogObserver(std::function<void(bool backlogged)> observer) { m_backlogObserver = std::move(observer); }

    // Appends the message (or merges it, see above), taking a reference.
    void QueueData(MessageBufferIntf* buffer, const tagQUEUED_CONTACT& contact, uint64_t queuedAt);
    // Takes the oldest message; false when the queue is empty. *remaining
    // receives the number still queued after it, *queuedAt its moment, and
    // *drained whether this take ended a backlog.
    bool Take(COrvelPointer<MessageBufferIntf>* buffer, uint64_t* queuedAt, int* remaining, bool* drained);
    void Clear();
    size_t GetCount() const;
    bool IsBacklogged() const;
    // How many moves took the place of an earlier one so far.
    uint64_t GetMergedCount() const;

private:
    struct tagENTRY
    {
        COrvelPointer<MessageBufferIntf> buffer;
        uint64_t queuedAt = 0;
    };
    // A contact's latest queued move, by its place in the arrival order.
    struct tagLATEST_MOVE
    {
        tagQUEUED_CONTACT contact;
        uint64_t sequence = 0;
    };

    // The queued move this one may take the place of, or none. Lock held.
    tagENTRY* MergeTarget(const tagQUEUED_CONTACT& contact);
    // Remembers the move just appended as its contact's latest. Lock held.
    void NoteLatestMove(const tagQUEUED_CONTACT& contact);
    // Lock held.
    void SetBacklogged(bool backlogged);

    mutable CSCriticalSection m_lock;
    std::deque<tagENTRY> m_messages;
    // The arrival number of the front message.
    uint64_t m_firstSequence = 0;
    size_t m_bytes = 0;
    bool m_bBacklogged = false;
    uint64_t m_merged = 0;
    std::vector<tagLATEST_MOVE> m_latestMoves;
    std::function<void(bool)> m_backlogObserver;
};
