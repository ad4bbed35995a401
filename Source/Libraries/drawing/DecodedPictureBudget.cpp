// The process-wide cap on kept decoded pictures, least recently drawn
// released first.
#include "drawing/DecodedPictureBudget.h"

CDecodedPictureBudget& CDecodedPictureBudget::Instance()
{
    // The budget is a function-local static, built once on the first call.
    static CDecodedPictureBudget budget;
    return budget;
}

void CDecodedPictureBudget::SetLimit(uint64_t bytes)
{
    // Victims are gathered under the lock and released after the guard's scope ends. This lets a
    // holder call Use or Forget from ReleaseDecodedPicture without locking the mutex it already
    // holds.
    KeptList victims;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_limit = bytes;
        victims = TakeOverflowLocked();
    }
    Release(victims);
}

uint64_t CDecodedPictureBudget::GetLimit() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_limit;
}

void CDecodedPictureBudget::Use(IDecodedPictureHolder* holder, uint64_t bytes)
{
    if (holder == nullptr)
        return;
    KeptList victims;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_index.find(holder);
        // When a holder reports again, its old size is first taken back and its entry moved to the
        // front, so it is counted once. Reporting 10 bytes and then 30 raises m_held by 20 in all.
        if (found != m_index.end()) {
            m_held -= found->second->bytes;
            m_kept.erase(found->second);
        }
        m_kept.push_front(Kept{holder, bytes});
        m_index[holder] = m_kept.begin();
        m_held += bytes;
        victims = TakeOverflowLocked();
    }
    Release(victims);
}

void CDecodedPictureBudget::Forget(IDecodedPictureHolder* holder)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_index.find(holder);
    if (found == m_index.end())
        return;
    m_held -= found->second->bytes;
    m_kept.erase(found->second);
    // Forget drops the entry without calling ReleaseDecodedPicture.
    m_index.erase(found);
}

uint64_t CDecodedPictureBudget::GetHeldBytes() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_held;
}

size_t CDecodedPictureBudget::GetHeldCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_kept.size();
}

CDecodedPictureBudget::KeptList CDecodedPictureBudget::TakeOverflowLocked()
{
    KeptList victims;
    // The front entry is never taken. With a limit of 100 and a list of A 80 (front) and B 50, B
    // is taken and 80 is left. With A at 150 alone, nothing is taken.
    while (m_held > m_limit && m_kept.size() > 1) {
        auto last = std::prev(m_kept.end());
        m_held -= last->bytes;
        m_index.erase(last->holder);
        // Splice moves the node into victims without copying it.
        victims.splice(victims.end(), m_kept, last);
    }
    return victims;
}

void CDecodedPictureBudget::Release(KeptList& victims)
{
    // Unlocked: a holder may report or forget pictures while it frees.
    for (const Kept& victim : victims)
        victim.holder->ReleaseDecodedPicture();
}
