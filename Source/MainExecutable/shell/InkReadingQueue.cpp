/*
 * Readings are queued on the main thread and read on one worker thread, and their outcome is
 * posted back to the main thread. ReadLater stores the callback under a fresh id in m_waitingDone
 * and pushes the phrases under m_lock. Work pops each reading, reads its phrases with m_read and
 * posts the result to m_delivery, so Finish runs on the main thread. Finish always removes and
 * frees the callback, but calls it only when the reading was not dropped and its ticket is still
 * held.
 */
#include "shell/InkReadingQueue.h"

#include <QMetaObject>

#include <utility>

CInkReadingQueue::CInkReadingQueue(ReadPhrase read) : m_read(std::move(read)) {}

CInkReadingQueue::~CInkReadingQueue()
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        // Set under the lock so the worker cannot test its wait predicate and then sleep through
        // the notify below.
        m_bEnding = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

IInkReadingQueue::Ticket CInkReadingQueue::ReadLater(std::vector<InkPhrase> phrases, Done done)
{
    // The caller keeps the only owning pointer and the queue keeps weak ones, so letting go of the
    // ticket cancels the reading.
    auto ticket = std::make_shared<char>();
    // m_nextID and m_waitingDone are touched only here and in Finish, both on the main thread, so
    // they need no lock.
    const uint64_t id = m_nextID++;
    m_waitingDone.emplace(id, std::move(done));
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_waiting.push_back({id, std::move(phrases), ticket});
    }
    if (!m_worker.joinable())
        m_worker = std::thread([this] { Work(); });
    m_wake.notify_one();
    return ticket;
}

void CInkReadingQueue::Work()
{
    for (;;) {
        tagREADING reading;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_wake.wait(hold, [this] { return m_bEnding || !m_waiting.empty(); });
            if (m_bEnding)
                return;
            reading = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        std::vector<InkPhraseAnswers> answers;
        bool dropped = false;
        for (const InkPhrase& phrase : reading.phrases) {
            // Checked before each phrase, so the first reading of a released ticket reads nothing.
            if (m_bEnding || reading.ticket.expired()) {
                dropped = true;
                break;
            }
            answers.push_back(m_read(phrase));
        }
        // Every reading ends on the main thread, read or not, so that its
        // callback is freed there.
        QMetaObject::invokeMethod(
            &m_delivery,
            [this, id = reading.id, ticket = reading.ticket, answers = std::move(answers), dropped]() mutable {
                Finish(id, ticket, dropped ? nullptr : &answers);
            },
            Qt::QueuedConnection);
    }
}

void CInkReadingQueue::Finish(uint64_t id, const std::weak_ptr<void>& ticket, std::vector<InkPhraseAnswers>* answers)
{
    const auto found = m_waitingDone.find(id);
    if (found == m_waitingDone.end())
        return;
    const Done done = std::move(found->second);
    m_waitingDone.erase(found);
    // A dropped reading's callback is freed here without being called.
    if (answers == nullptr)
        return;
    // Held while the caller hears the answers, which may let go of it.
    if (const std::shared_ptr<void> held = ticket.lock())
        done(std::move(*answers));
}
