// CGalleryWndNotifications: how a gallery window follows the engine's
// notices (brought to the main thread by the window's sink). The end of
// the engine's start-up enables the toolbar and shows My Content; the
// search notices turn the Search button; added, changed and removed
// folders rebuild the tree and show the folder concerned; added items are
// selected in the display area. Work that would rebuild the tree while one
// of its queries waits for the gallery lock waits until the tree is idle.
// A closing window follows nothing. Main thread only.
#pragma once

#include "foundation/AtlArray.h"
#include "shell/NonCopyable.h"

#include <functional>

class CGalleryWnd;
struct CGalleryObject;

class CGalleryWndNotifications : private CNonCopyable
{
public:
    explicit CGalleryWndNotifications(CGalleryWnd& window);

    // The dispatch of each notification reason.
    void galleryNotify(int reason, CAtlArray<CGalleryObject*>* objects);
    // The engine has started: the toolbar, the tree, My Content shown and
    // the history starting there.
    void notificationInitialized();

private:
    // The dispatch of the reasons that carry objects.
    void dispatchObjects(int reason, CAtlArray<CGalleryObject*>& objects);
    // Runs work now, or once the tree has finished the query that waits
    // for the gallery lock: a rebuild meanwhile would free its node.
    void whenTreeIdle(std::function<void()> work);

    CGalleryWnd& m_window;
};
