#include "docwindow/GalleryWndSink.h"

#include "dialogs/GalleryQtServices.h"
#include "gallery/Gallery.h"

void CGalleryNotifier::notify(const std::shared_ptr<tagGALLERYNOTIFY_TARGET>& target, int reason,
                              CAtlArray<CGalleryObject*>* objects)
{
    const CGalleryNotifier notifier(reason, objects);
    RunOnGalleryMainThread([&target, &notifier] {
        if (target->window != nullptr)
            notifier.invokeGalleryNotify(target->window);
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
