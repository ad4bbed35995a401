/*
 * Passes gallery notifications to a window on the main thread. CGalleryWndSink registers itself as
 * a gallery observer on construction and hands each notification, with a shared target, to
 * CGalleryNotifier::notify. That call runs the window's galleryNotify through
 * RunOnGalleryMainThread, and does nothing once Detach has cleared the window. While a
 * notification from another thread is handled, a counter is raised, and CGalleryReadScope then
 * takes no gallery lock.
 */
#include "docwindow/GalleryWndSink.h"

#include "dialogs/GalleryQtServices.h"
#include "gallery/Gallery.h"

#include <QCoreApplication>
#include <QThread>

namespace {

bool IsGalleryMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // Without a QCoreApplication, every thread counts as the main one.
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

bool CGalleryReadScope::IsHandlingForeignNotification()
{
    return g_foreignNotifications > 0;
}

void CGalleryNotifier::notify(const std::shared_ptr<tagGALLERYNOTIFY_TARGET>& target, int reason,
                              CAtlArray<CGalleryObject*>* objects)
{
    const CGalleryNotifier notifier(reason, objects);
    const bool foreign = !IsGalleryMainThread();
    RunOnGalleryMainThread([&target, &notifier, foreign] {
        // A sink detached before this runs leaves a null window, and the notification is dropped.
        if (target->window == nullptr)
            return;
        if (foreign)
            ++g_foreignNotifications;
        notifier.invokeGalleryNotify(target->window);
        if (foreign)
            --g_foreignNotifications;
    });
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
    // The window is cleared before unregistering, so a notification that still reaches the shared
    // target finds no window.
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
