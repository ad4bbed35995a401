/*
 * Implements the gallery read scopes and the bridge that carries engine notices to a window.
 * CGalleryReadScope locks the gallery unless g_foreignNotifications is positive.
 * CGalleryTryReadScope takes the lock only if it is free at once. CGalleryNotifier::notify runs
 * the target's galleryNotify through RunOnGalleryMainThread, raising the counter around notices
 * raised on other threads so that reads inside them skip the lock. CGalleryWndSink registers
 * itself with the engine, forwards each notice through a shared target, and Detach clears that
 * target so that later deliveries reach nobody.
 */
#include "docwindow/gallery/GalleryWndSink.h"

#include "dialogs/GalleryQtServices.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {

bool IsGalleryMainThread()
{
    // With no application instance every thread counts as the main thread, so notices are then
    // never treated as foreign.
    const QCoreApplication* application = QCoreApplication::instance();
    return application == nullptr || QThread::currentThread() == application->thread();
}

// Notifications of other threads being handled on the main thread.
int g_foreignNotifications = 0;

} // namespace

CGalleryReadScope::CGalleryReadScope()
    : m_bLocked(!IsHandlingForeignNotification())
{
    if (m_bLocked)
        CGallery::Lock();
}

CGalleryReadScope::~CGalleryReadScope()
{
    if (m_bLocked)
        CGallery::Unlock();
}

CGalleryTryReadScope::CGalleryTryReadScope()
{
    // Reading is allowed without the lock; m_bLocked stays false, so the destructor does not
    // unlock.
    if (CGalleryReadScope::IsHandlingForeignNotification()) {
        m_bCanRead = true;
        return;
    }
    // TryLock never waits; when it fails, CanRead is false and the caller must skip reading.
    m_bLocked = CGallery::TryLock();
    m_bCanRead = m_bLocked;
}

CGalleryTryReadScope::~CGalleryTryReadScope()
{
    if (m_bLocked)
        CGallery::Unlock();
}

bool CGalleryReadScope::IsHandlingForeignNotification()
{
    return g_foreignNotifications > 0;
}

void CGalleryNotifier::notify(const std::shared_ptr<tagGALLERYNOTIFY_TARGET>& target, int reason,
                              CAtlArray<CGalleryObject*>* objects)
{
    const CGalleryNotifier notifier(reason, objects);
    // Decided on the raising thread, before the hand-over, since inside the lambda the current
    // thread is always the main thread.
    const bool foreign = !IsGalleryMainThread();
    // The hand-over to the main thread and back orders everything the two
    // threads do; these steps say so where a thread checker can see it
    // (Qt's own waiting is invisible to it).
    std::atomic<int> handOver{0};
    handOver.store(1, std::memory_order_release);
    // Captures by reference: this relies on the raising thread waiting until the lambda has run,
    // as the header states.
    RunOnGalleryMainThread([&target, &notifier, &handOver, foreign] {
        IgnoreResult(handOver.load(std::memory_order_acquire), "only orders what follows");
        // A detached target skips the call, but the final store still happens, so the waiting
        // thread is released.
        if (target->window != nullptr) {
            // Only foreign notices raise the counter; a notice raised on the main thread handles
            // its reads under the lock as usual.
            if (foreign)
                ++g_foreignNotifications;
            notifier.invokeGalleryNotify(target->window);
            if (foreign)
                --g_foreignNotifications;
        }
        handOver.store(2, std::memory_order_release);
    });
    IgnoreResult(handOver.load(std::memory_order_acquire), "only orders what follows");
}

void CGalleryNotifier::invokeGalleryNotify(IGalleryNotifyTarget* target) const
{
    target->galleryNotify(m_eReason, m_pObjects);
}

CGalleryWndSink::CGalleryWndSink(IGalleryNotifyTarget* window)
    : m_target(std::make_shared<tagGALLERYNOTIFY_TARGET>())
{
    m_target->window = window;
    CGallery::RegisterObserver(this);
}

CGalleryWndSink::~CGalleryWndSink()
{
    // Detach comes first, so a notice still in transit while unregistering finds a null window.
    Detach();
    CGallery::UnregisterObserver(this);
}

void CGalleryWndSink::GalleryNotify(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& objects)
{
    CGalleryNotifier::notify(m_target, type, &objects);
}

void CGalleryWndSink::Detach()
{
    m_target->window = nullptr;
}
