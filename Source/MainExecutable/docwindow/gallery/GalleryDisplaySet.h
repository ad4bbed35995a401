// CGalleryDisplaySet: what the gallery display area shows: one of the
// engine's display objects (the browse display of a folder, that of the
// search results, the message of a search that found nothing, that of the
// online resources that could not be reached, or the waiting display with
// the timer that animates it) and the collections of files, folders and
// suggestions the shown display reads, together with the object shown and
// the items the panel asked to select. Each show follows a clear(). The
// recursive lock guards all of it and is held while a display lays out,
// paints or animates. Main thread only.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "gallery/display/GalleryShortcutMenu.h"
#include "shell/NonCopyable.h"

#include <mutex>

class QObject;
class QTimer;

class CGalleryActivityCollection;
class CGalleryBrowseDisplay;
class CGalleryDisplay;
class CGalleryFileCollection;
struct CGallerySearchResults;
class CGalleryStringCollection;
class CGalleryUnsuccessfulOnlineDisplay;
class CGalleryUnsuccessfulSearchDisplay;
class CGalleryWaitDisplay;
class IGalleryDisplayWnd;
class KXBitmap;
struct CGalleryObject;

class CGalleryDisplaySet : private CNonCopyable
{
public:
    // The waiting display's animation step, in milliseconds.
    static constexpr int kAnimationMilliseconds = 84;
    // The shortcut-menu contexts of the shown display.
    static constexpr int kBrowseContext = CGalleryShortcutMenu::eContextBrowse;
    static constexpr int kSearchContext = CGalleryShortcutMenu::eContextSearch;

    CGalleryDisplaySet() = default;
    ~CGalleryDisplaySet();

    std::recursive_mutex& lock() { return m_lock; }
    // The display shown, or none.
    CGalleryDisplay* current() const { return m_pCurrentDisplay; }
    // The object shown, or none.
    CGalleryObject* object() const { return m_pCurrentObject; }
    void setObject(CGalleryObject* object) { m_pCurrentObject = object; }

    // Drops every display and collection, the object and the animation.
    void clear();
    // An object is shown: counted (tests read how often).
    void countDisplay() { ++m_displayCount; }
    int displayCount() const { return m_displayCount; }
    // The display objects call the window (none after the area shut down).
    // A folder's items; its sub-folders stay in the tree.
    void showFolder(CGalleryObject* folder, KXBitmap* icon, const CAtlArray<CGalleryObject*>& contents,
                    IGalleryDisplayWnd* window);
    // The results of a successful search, else its suggestions.
    void showSearchResults(CGallerySearchResults* results, KXBitmap* icon, IGalleryDisplayWnd* window);
    // The online resources could not be reached.
    void showUnsuccessfulOnline(KXBitmap* icon, IGalleryDisplayWnd* window);
    // The waiting display, animated by a timer (a child of timerParent)
    // that the caller starts.
    void showWait(const CAtlString& title, const CAtlString& subtitle, IGalleryDisplayWnd* window,
                  QObject* timerParent);
    QTimer* animationTimer() const { return m_timer; }
    // Drops the waiting display when it is shown; true when it was.
    bool endWait();

    // Remembers the items the panel asked to select and selects those of
    // them that have a tile; false when nothing is shown.
    bool select(const CAtlArray<CGalleryObject*>& items);
    const CAtlArray<CGalleryObject*>& requestedSelection() const { return m_requestedSelection; }

    // Whether a folder's or a search's items are shown.
    bool browseOrSearchShown() const;
    // The context of the shown display: browse, search, or 0 for none of
    // them.
    int shortcutMenuContext() const;

private:
    void show(CGalleryDisplay* display, IGalleryDisplayWnd* window);
    // The displays, the collections and the object go (the lock held).
    void clearDisplays();
    void deleteCollections();
    // The waiting display's next picture, while it is shown.
    void animate();

    std::recursive_mutex m_lock;
    CGalleryDisplay* m_pCurrentDisplay = nullptr;
    CGalleryBrowseDisplay* m_pBrowseDisplay = nullptr;
    CGalleryBrowseDisplay* m_pSearchDisplay = nullptr;
    CGalleryUnsuccessfulSearchDisplay* m_pUnsuccessfulSearchDisplay = nullptr;
    CGalleryUnsuccessfulOnlineDisplay* m_pUnsuccessfulOnlineDisplay = nullptr;
    CGalleryWaitDisplay* m_pWaitDisplay = nullptr;
    CGalleryFileCollection* m_pgfcFiles = nullptr;
    CGalleryActivityCollection* m_pgacActivities = nullptr;
    CGalleryStringCollection* m_pgscSuggestions = nullptr;
    CGalleryObject* m_pCurrentObject = nullptr;
    QTimer* m_timer = nullptr;
    CAtlArray<CGalleryObject*> m_requestedSelection;
    int m_displayCount = 0;
};
