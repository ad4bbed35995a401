/*
 * Routes the gallery engine's notices for one window. galleryNotify handles the reasons that carry
 * no objects itself: start-up, search history, search start and finish, and online resources. It
 * passes every other reason with a non-empty list to dispatchObjects. dispatchObjects reads the
 * objects under a CGalleryReadScope and decides whether to rebuild the tree, which folder to show
 * and which added item to select. It then hands that decision to whenTreeIdle, which runs work at
 * once when the tree model is not busy, or else retries on later event-loop turns until it is
 * idle, unless the window is closing.
 */
#include "docwindow/gallery/GalleryWndNotifications.h"

#include "docwindow/gallery/GalleryDisplayArea.h"
#include "docwindow/gallery/GalleryOptionsMenu.h"
#include "docwindow/gallery/GalleryToolbar.h"
#include "docwindow/gallery/GalleryTreeModel.h"
#include "docwindow/gallery/GalleryWnd.h"
#include "docwindow/gallery/GalleryWndSearch.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryCachedObject.h"
#include "gallery/model/GalleryFile.h"

#include <QTimer>

#include <vector>

namespace {

// True for the container kinds that make dispatchObjects rebuild the tree; files and every other
// type give false and are only looked at in dispatchObjects' second pass.
bool IsGalleryFolderKind(const CGalleryObject* object)
{
    switch (object->GetType()) {
    case eGalleryObjectActivity:
    case eGalleryObjectOrganization:
    case eGalleryObjectManifest:
    case eGalleryObjectSearchResults:
    case eGalleryObjectRepository:
    case eGalleryObjectDisconnectedManifest:
    case eGalleryObjectDisconnectedActivity:
        return true;
    default:
        return false;
    }
}

} // namespace

CGalleryWndNotifications::CGalleryWndNotifications(CGalleryWnd& window) : m_window(window) {}

void CGalleryWndNotifications::galleryNotify(int reason, CAtlArray<CGalleryObject*>* objects)
{
    // A closing window drops every reason, those carrying objects included.
    if (m_window.isClosing())
        return;
    switch (reason) {
    case eGalleryNotifyInitialized:
        // Deferred because notificationInitialized reloads the tree, which must not happen while a
        // tree query waits for the gallery lock.
        whenTreeIdle([this] { notificationInitialized(); });
        return;
    case eGalleryNotifySearchHistoryChanged:
        m_window.toolbar().searchBox()->updateSearchHistory();
        return;
    case eGalleryNotifySearchFinished:
        m_window.search().notificationSearchFinished();
        return;
    case eGalleryNotifySearchStarted:
        m_window.search().notificationSearchStarted();
        return;
    case eGalleryNotifyOnlineResourcesReady: {
        // The pointer is only read under the scope and afterwards just compared; the display is
        // refreshed only when the tree already has that node selected.
        CGalleryObject* online = nullptr;
        {
            const CGalleryReadScope lock;
            online = CGallery::OnlineResources;
        }
        if (online != nullptr && m_window.tree()->selectedObject() == online)
            m_window.displayArea()->display(online);
        return;
    }
    default:
        break;
    }
    // Reasons not handled by the switch arrive here; a null or empty list does nothing.
    if (objects != nullptr && objects->GetCount() > 0)
        dispatchObjects(reason, *objects);
}

void CGalleryWndNotifications::dispatchObjects(int reason, CAtlArray<CGalleryObject*>& objects)
{
    // Filled by the first pass from folder-kind objects or, failing that, by the second pass from
    // files; with several folder-kind objects the last one seen wins.
    CGalleryObject* folder = nullptr;
    bool rebuild = false;
    CAtlArray<CGalleryObject*> items;
    {
        const CGalleryReadScope lock;
        for (UINT i = 0; i < objects.GetCount(); ++i) {
            CGalleryObject* object = objects[i];
            // Null entries and non-folder kinds are skipped here, so a list of files alone leaves
            // folder null and rebuild false.
            if (object == nullptr || !IsGalleryFolderKind(object))
                continue;
            switch (reason) {
            case eGalleryNotifyObjectsAdded:
            case eGalleryNotifyObjectChanged:
                rebuild = true;
                folder = object;
                break;
            case eGalleryNotifyObjectsRemoved: {
                // A removed folder can no longer be shown: its nearest living relative is shown
                // instead, or My Content when it has none.
                CGalleryObject* relative = CGallery::GetNearestLivingRelative(object);
                folder = relative != nullptr ? relative : CGallery::GetMyContent();
                rebuild = true;
                break;
            }
            case eGalleryNotifyTeamContentChanged:
                // The folder the command context acts in has no counterpart
                // until the gallery commands keep a context; the tree is
                // rebuilt after the last collection.
                if (i + 1 == objects.GetCount())
                    rebuild = true;
                break;
            default:
                break;
            }
        }
        // Runs only while no folder is known, and stops at the first file that sets one. For added
        // files A and B in folder F, folder becomes F and items holds only A.
        for (UINT i = 0; folder == nullptr && i < objects.GetCount(); ++i) {
            CGalleryObject* object = objects[i];
            if (object == nullptr || object->GetType() != eGalleryObjectFile)
                continue;
            if (reason == eGalleryNotifyObjectsAdded) {
                folder = static_cast<CGalleryFile*>(object)->GetParent();
                items.Add(object);
            } else {
                // For any reason other than an add, a file keeps the display on whatever it shows
                // now.
                folder = m_window.displayArea()->currentObject();
            }
        }
    }
    // The objects live as long as this notification; a tree busy past it
    // finds the folder again by its record. (The display's object may be
    // gone already: it is only compared, never read, unless recorded here.)
    const bool immediate = !m_window.treeModel()->isBusy();
    // Stays empty unless the tree is busy and the folder differs from the display's current
    // object; only then is a cached record taken under the lock, for the deferred work to find the
    // folder again.
    CGalleryCachedObject target;
    if (!immediate && folder != nullptr && folder != m_window.displayArea()->currentObject()) {
        const CGalleryReadScope lock;
        target = CGalleryCachedObject(folder);
    }
    // Copied into a std::vector so that the deferred lambda carries its own copy of the selection.
    std::vector<CGalleryObject*> selection;
    for (UINT i = 0; i < items.GetCount(); ++i)
        selection.push_back(items[i]);
    // Everything is captured by value except this; the lambda only runs through whenTreeIdle,
    // which checks that the window is not closing before each retry.
    whenTreeIdle([this, rebuild, target, selection, folder, immediate] {
        if (rebuild)
            m_window.tree()->reloadTree();
        CGalleryObject* found = folder;
        // Deferred: the folder pointer is used again only if it is still the display's current
        // object; otherwise the cached record's GetObject result is used, which may be null.
        if (!immediate) {
            const CGalleryReadScope lock;
            found = folder == m_window.displayArea()->currentObject() ? folder : target.GetObject();
        }
        // Without a folder nothing is shown, for example a change of files while the display shows
        // nothing.
        if (found != nullptr)
            m_window.galleryNotifyChangeFolder(found);
        // Only an immediate run selects the added items; a deferred run skips the selection.
        if (immediate && !selection.empty()) {
            CAtlArray<CGalleryObject*> chosen;
            for (CGalleryObject* item : selection)
                chosen.Add(item);
            m_window.displayArea()->select(chosen);
        }
    });
}

void CGalleryWndNotifications::whenTreeIdle(std::function<void()> work)
{
    // Idle: the work runs synchronously inside the notification, while the engine's objects are
    // still valid.
    if (!m_window.treeModel()->isBusy()) {
        work();
        return;
    }
    // A zero-delay single shot with m_window as its context is dropped if the window is destroyed
    // first. Each shot checks busy again, so the work can be postponed over several loop turns.
    QTimer::singleShot(0, &m_window, [this, work = std::move(work)] {
        if (!m_window.isClosing())
            whenTreeIdle(work);
    });
}

// The tree is reloaded before the folder change, and the history then restarts at the same My
// Content object that was shown.
void CGalleryWndNotifications::notificationInitialized()
{
    // Without an on-screen keyboard program the Pen input button stays
    // disabled.
    m_window.toolbar().enableAfterStart(!CGalleryOptionsMenu::KeyboardProgram().isEmpty());
    m_window.tree()->reloadTree();
    CGalleryObject* myContent = nullptr;
    {
        const CGalleryReadScope lock;
        myContent = CGallery::GetMyContent();
    }
    m_window.galleryNotifyChangeFolder(myContent);
    m_window.search().restartHistory(myContent);
    // A gallery file handed over while the engine was starting.
    m_window.optionsMenu().doInstallAfterInitialize();
}

