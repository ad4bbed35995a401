// CGalleryMultiprocHelper: the checks that keep the gallery in step with
// what other programs and users change on disk: a collection rewritten
// (read anew and swapped in), a collection folder added to or removed from
// a repository, a nested repository appearing or vanishing, a team-content
// share going away or coming back. The watcher runs one check at a time;
// the gallery window runs the team-content refresh itself.
//
// Every check is called with the gallery-wide lock held and releases it
// around reading a collection from disk and around telling the observers.
// Meanwhile other threads may take things out of the gallery: whatever the
// gallery lets go of while a check runs (an unregistered repository, a
// collection replaced by a re-read) is released only when the last running
// check has ended, so that no check finds its objects freed under it.
#pragma once

#include "foundation/AtlArray.h"

class CGalleryManifestCollection;
class CGalleryRepositoryCollection;
struct CGalleryManifest;
struct CGalleryObject;
struct CGalleryRepository;

class CGalleryMultiprocHelper
{
public:
    // A collection (Check of the manifest) or a repository (Check of the
    // repository); false for anything else.
    static bool Check(CGalleryObject* object);
    // Re-scans the repository's folder: new collection folders and nested
    // repositories join it, vanished ones leave it, rewritten collections
    // are read anew; a repository whose folder is gone leaves the gallery.
    // Whether anything changed.
    static bool Check(CGalleryRepository* repository);
    // The manifest to use from now on: the same one while its file is
    // unchanged (or cannot be read or checked anew), null when the file is
    // gone, else a copy read anew. With a collection the copy takes the old
    // one's place there, the observers are told (notification 11) and the
    // old one is released.
    static CGalleryManifest* Check(CGalleryManifest* manifest, CGalleryManifestCollection* collection);
    // My Content and stock: swapped for a copy read anew when their file
    // changed, the search cleared and the observers told (notification 2).
    // Team content: the two-argument check on the team-content list. Whether
    // the manifest was replaced (or its file is gone).
    static bool Check(CGalleryManifest* manifest);
    // Connects a team-content placeholder whose file is back, or turns a
    // collection whose file is gone into a placeholder.
    static void RefreshManifest(CGalleryManifest* manifest, bool& changed);
    // Puts the manifest into the team-content list in place of the entry
    // with the same file; the result of the append.
    static HRESULT LoadManifest(CGalleryManifest* manifest);
    // Replaces a team-content manifest by a disconnected placeholder.
    static void UnloadManifest(CGalleryManifest* manifest);
    // Refreshes every team-content collection an extension record names,
    // telling the observers of those that changed (notification 11).
    static void TeamContentExtensionCheck();
    // The gallery window's refresh of one team-content collection.
    static void RefreshTeamContentFolderFromGUI(CGalleryManifest* manifest);

    // Takes leave of a repository or collection that is no longer in the
    // gallery: disposed and deleted now, or when the running checks have
    // ended. Called with the gallery lock held.
    static void Release(CGalleryRepository* repository);
    static void Release(CGalleryManifest* manifest);

    // Called each time a check has released the lock, on the checking
    // thread, before it takes the lock again: lets a test change the
    // gallery in the middle of a check.
    static void (*UnlockedHookForTests)();
};

// Appends every repository of the collection, each followed at once by its
// nested repositories (depth first, in collection order).
void GetObjectListHelper(CGalleryRepositoryCollection* repositories, CAtlArray<CGalleryObject*>& list);
