// CInkReadingQueue: the handwriting recogniser's reading queue, on one
// worker thread of its own, started by the first reading. Reading a page of
// ink takes seconds; read here, it leaves the main thread free, and the
// window keeps answering.
//
// The worker reads each phrase with the read function the queue is made
// with, which must be safe to call from it. The answers come back on the
// main thread through a queued call into its event loop: also while a menu
// or a modal dialog runs, so that an open menu waiting for its candidates
// gets them. A reading whose ticket is let go before it begins is skipped,
// and one let go while it is read stops after the phrase under way. The
// callers' callbacks (which hold page objects) are kept, called and freed on
// the main thread only. The queue's end waits for the phrase under way.
#pragma once

#include "activecontent/InkRecognizer.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

class CInkReadingQueue : public IInkReadingQueue
{
public:
    using ReadPhrase = std::function<InkPhraseAnswers(const InkPhrase& phrase)>;

    // Made on the main thread.
    explicit CInkReadingQueue(ReadPhrase read);
    ~CInkReadingQueue() override;
    CInkReadingQueue(const CInkReadingQueue&) = delete;
    CInkReadingQueue& operator=(const CInkReadingQueue&) = delete;

    // Main thread.
    [[nodiscard]] Ticket ReadLater(std::vector<InkPhrase> phrases, Done done) override;
    // Whether the worker thread has been started.
    bool HasWorker() const { return m_worker.joinable(); }

private:
    struct tagREADING
    {
        uint64_t id;
        std::vector<InkPhrase> phrases;
        std::weak_ptr<void> ticket;
    };

    void Work();
    // Main thread: the reading's end, with its answers unless it was dropped.
    void Finish(uint64_t id, const std::weak_ptr<void>& ticket, std::vector<InkPhraseAnswers>* answers);

    const ReadPhrase m_read;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<tagREADING> m_waiting;
    std::atomic<bool> m_bEnding{false};
    std::thread m_worker;
    // Main thread only.
    uint64_t m_nextID = 1;
    std::map<uint64_t, Done> m_waitingDone;
    // What the answers are delivered through; its posted calls go with it.
    QObject m_delivery;
};
