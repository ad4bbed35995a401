// CGalleryBrowseThread: lists every item below a collection, an
// organization or a folder, in the gallery's order, once each, leaving out
// the items the current language or the running programs do not allow. A
// folder of a top-level collection gathers the items of the folders standing
// in its place in every top-level collection, so that a folder shown once in
// the tree lists them all. The gallery runs it on the caller's thread for a
// list wanted at once, or on a thread of its own, after which the observers
// are told (notification 9) and the window reads the list from the gallery's
// browse thread.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "gallery/threads/GalleryThreadBase.h"

#include <atomic>

struct CGalleryActivity;
struct CGalleryObject;

class CGalleryBrowseThread : public CGalleryThreadBase
{
public:
    // Browses object (not owned); notify: tell the observers when done.
    CGalleryBrowseThread(CGalleryObject* object, bool notify);
    ~CGalleryBrowseThread() override;

    // Set once the listing is complete (before the filtering).
    bool IsFinished() const { return m_bFinished.load(); }
    // The items found; read only after the body has returned.
    CAtlArray<CGalleryObject*>& GetList() { return m_list; }
    CAtlString GetTitle() const { return m_title; }
    CGalleryObject* GetObject() const { return m_pObject; }
    void Reset();

    // Appends the items of the folder and of its sub-folders to the list;
    // returns at once when cancelled.
    void Browse(CGalleryActivity* folder, CAtlArray<CGalleryObject*>& list);

    // Called on the browsing thread, under the lock, after each folder of the
    // browsed object was listed (tests cancel there).
    static void (*AfterFolderHookForTests)(CGalleryBrowseThread* thread);

protected:
    long ThreadProc() override;

private:
    // The listing and filtering under the lock: S_OK, or E_ABORT when
    // cancelled.
    HRESULT List();
    void BrowseTopFolder(CGalleryActivity* folder);
    // Sorts and clears duplicates from the array. False when cancelled.
    bool SortUnique(CAtlArray<CGalleryObject*>& objects) const;

    std::atomic<bool> m_bFinished{false};
    CAtlString m_title;
    CGalleryObject* m_pObject;
    CAtlArray<CGalleryObject*> m_list;
    bool m_bNotify;
};
