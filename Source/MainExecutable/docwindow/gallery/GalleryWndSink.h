// The bridge that carries the gallery engine's notifications to a gallery
// window on the main thread. CGalleryWndSink is the window's engine
// observer; CGalleryNotifier carries one notification: raised on the main
// thread it is handled at once, raised on another thread it is handed to the
// main thread and the raising thread waits until it has been handled, so
// that the engine's list stays valid and notifications keep their order.
//
// A window that closes detaches its sink first: a notification in transit
// then reaches nobody (the waiting thread is released all the same), and
// unregistering returns only when no other thread is still delivering.
#pragma once

#include "foundation/AtlArray.h"
#include "gallery/model/GalleryObserver.h"
#include "shell/NonCopyable.h"

#include <memory>

// What a notification is delivered to: the gallery window.
class IGalleryNotifyTarget
{
public:
    virtual ~IGalleryNotifyTarget() = default;
    virtual void galleryNotify(int reason, CAtlArray<CGalleryObject*>* objects) = 0;
};

// The window a sink delivers to, shared with the notifications in transit;
// read and changed on the main thread only.
struct tagGALLERYNOTIFY_TARGET
{
    IGalleryNotifyTarget* window = nullptr;
};

class CGalleryNotifier
{
public:
    CGalleryNotifier(int reason, CAtlArray<CGalleryObject*>* objects) : m_eReason(reason), m_pObjects(objects) {}

    // Delivers on the main thread and returns when it has been handled, or
    // dropped because the target was detached meanwhile.
    static void notify(const std::shared_ptr<tagGALLERYNOTIFY_TARGET>& target, int reason,
                       CAtlArray<CGalleryObject*>* objects);
    void invokeGalleryNotify(IGalleryNotifyTarget* target) const;

private:
    int m_eReason;
    // The engine's list, neither copied nor owned.
    CAtlArray<CGalleryObject*>* m_pObjects;
};

// How the window reads the engine's objects: under the gallery-wide lock,
// except while it handles a notification that another thread raised. That
// thread may hold the lock and waits for the handling (taking the lock then
// would wait for ever); it keeps the objects alive meanwhile. Main thread.
class CGalleryReadScope : private CNonCopyable
{
public:
    CGalleryReadScope();
    ~CGalleryReadScope();

    // Whether a notification of another thread is being handled now.
    static bool IsHandlingForeignNotification();

private:
    bool m_bLocked;
};

// A read that must not wait, such as a paint: it holds the gallery-wide
// lock only when the lock is free at once (or reading is allowed anyway, as
// in CGalleryReadScope). Waiting would turn the event loop, and a paint
// nested in a paint breaks the outer one. Main thread.
class CGalleryTryReadScope : private CNonCopyable
{
public:
    CGalleryTryReadScope();
    ~CGalleryTryReadScope();

    // Whether the engine's objects may be read now.
    bool CanRead() const { return m_bCanRead; }

private:
    bool m_bLocked = false;
    bool m_bCanRead = false;
};

class CGalleryWndSink : public IGalleryObserver
{
public:
    // Registers with the engine.
    explicit CGalleryWndSink(IGalleryNotifyTarget* window);
    // Detaches and unregisters.
    ~CGalleryWndSink() override;
    CGalleryWndSink(const CGalleryWndSink&) = delete;
    CGalleryWndSink& operator=(const CGalleryWndSink&) = delete;

    void GalleryNotify(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& objects) override;
    // From now on nothing reaches the window (main thread).
    void Detach();

private:
    std::shared_ptr<tagGALLERYNOTIFY_TARGET> m_target;
};
