// An observer that counts the gallery's notifications of one kind, for the
// tests that wait for a worker to report: a subclass keeps what came with
// each (Noted, under the counter's lock) or checks the moment it came
// (Arrived, before it is counted).
#pragma once

#include "foundation/AtlArray.h"
#include "gallery/model/GalleryObserver.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

class CNotificationCounter : public IGalleryObserver
{
public:
    CNotificationCounter(eGalleryNotificationType type, std::chrono::seconds patience)
        : m_type(type), m_patience(patience)
    {}

    void GalleryNotify(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& objects) override
    {
        if (type != m_type)
            return;
        Arrived();
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count;
        Noted(objects);
        m_changed.notify_all();
    }
    // Whether count notifications have come within a generous time.
    bool WaitFor(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, m_patience, [&] { return m_count >= count; });
    }
    int Count()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

protected:
    virtual void Arrived() {}
    virtual void Noted(CAtlArray<CGalleryObject*>& /*objects*/) {}

    std::mutex m_mutex;

private:
    const eGalleryNotificationType m_type;
    const std::chrono::seconds m_patience;
    std::condition_variable m_changed;
    int m_count = 0;
};
