// What the gallery window asks of the tree: the children of a node, the
// items below an object, objects found again by identifier or file, and
// what to select when an object has gone.
#include "gallery/model/Gallery.h"
#include "gallery/model/GallerySearchResults.h"

#include "foundation/Check.h"
#include "foundation/WideCString.h"
#include "gallery/display/GalleryBrowseDisplay.h"
#include "gallery/install/GalleryOldVantricaContent.h"
#include "gallery/install/GalleryOnlineResources.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GalleryRepository.h"
#include "gallery/threads/GalleryBrowseThread.h"

namespace {

bool IsNavigationFolder(const CGalleryObject* object)
{
    // Both connected and disconnected folders count.
    return object != nullptr &&
           (object->GetType() == eGalleryObjectActivity || object->GetType() == eGalleryObjectDisconnectedActivity);
}

// 2 for the My Content or stock collection, 1 for a team-content
// collection, 0 for anything else.
int TopLevelManifestKind(const CGalleryObject* object)
{
    // Anything that is not a collection, including a null object, gives 0.
    if (object == nullptr || object->GetType() != eGalleryObjectManifest)
        return 0;
    const CGalleryManifest* manifest = static_cast<const CGalleryManifest*>(object);
    if (manifest == CGallery::GetMyContentManifest() || manifest == CGallery::GetStockManifest())
        return 2;
    const CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
    return team != nullptr && team->Contains(manifest) ? 1 : 0;
}

void AppendFolders(const CGalleryActivityCollection* folders, CAtlArray<CGalleryObject*>& out)
{
    // Appends in enumeration order; each caller sorts and removes duplicates afterwards.
    CGalleryActivityEnumerator walk = folders->GetEnumerator();
    while (walk.MoveNext())
        out.Add(walk.GetCurrent());
}

// The items of a folder as a browse lists them, on the calling thread,
// leaving the gallery's own browse thread alone (its owner may hold the lock
// that it waits for).
void ListItems(CGalleryObject* folder, CAtlArray<CGalleryObject*>& out)
{
    // Built and started the same way as the waiting branch of Browse; a failed exit code leaves
    // out as it was.
    CGalleryBrowseThread thread(folder, false);
    thread.Start(true);
    if (SUCCEEDED(thread.GetExitCode()))
        out.Append(thread.GetList());
}

// The walk of the display's tiles that finds the neighbours of one item.
// The walk's callback takes a number, not a pointer: the state is the
// walking thread's own.
struct CNeighbourWalk
{
    CGalleryObject* m_pItem = nullptr;
    CGalleryObject* m_pBefore = nullptr;
    CGalleryObject* m_pAfter = nullptr;
    bool m_bPassed = false;
};
// One pointer per thread, set by ItemNeighbour only for the length of its walk.
thread_local CNeighbourWalk* t_pNeighbourWalk = nullptr;

long NeighbourProc(unsigned int /*context*/, CGalleryObject* object)
{
    // Called for each tile in display order. Tiles before the item overwrite m_pBefore, so it ends
    // as the one just before. Once the item has been passed, the next tile becomes m_pAfter and 1
    // is returned. Example: tiles A, item, B give before A and after B.
    CNeighbourWalk& walk = *t_pNeighbourWalk;
    if (walk.m_bPassed) {
        walk.m_pAfter = object;
        return 1;
    }
    if (object == walk.m_pItem)
        walk.m_bPassed = true;
    else
        walk.m_pBefore = object;
    return 0;
}

// The tile shown before the item, else after it, else the folder, as the
// folder's content would show with the item in it.
CGalleryObject* ItemNeighbour(CGalleryActivity* parent, CGalleryObject* item)
{
    CAtlArray<CGalleryObject*> items;
    ListItems(parent, items);
    // The item is added so that the sorted list places it where it would be shown even when the
    // folder no longer holds it; if it is still listed, SortRemoveDuplicates keeps it once.
    items.Add(item);
    IgnoreResult(CGalleryObject::SortRemoveDuplicates(items, nullptr), "the list holds the item at least");
    CGalleryBrowseDisplay display(CAtlString(u"Untitled"), nullptr);
    for (UINT i = 0; i < items.GetCount(); ++i)
        if (items[i]->GetType() == eGalleryObjectFile)
            display.AddGalleryFile(static_cast<CGalleryFile*>(items[i]));
    CNeighbourWalk walk;
    walk.m_pItem = item;
    // The previous pointer is saved and restored, so a walk nested on the same thread keeps its
    // own state.
    CNeighbourWalk* const outer = t_pNeighbourWalk;
    t_pNeighbourWalk = &walk;
    display.EnumItems(0, NeighbourProc);
    t_pNeighbourWalk = outer;
    if (walk.m_pBefore != nullptr)
        return walk.m_pBefore;
    if (walk.m_pAfter != nullptr)
        return walk.m_pAfter;
    // When the item is the only tile, the folder itself is chosen.
    return parent;
}

// Depth first: the folder, its items, then its sub-folders.
CGalleryObject* FindInFolder(CGalleryActivity* folder, const char16_t* identifier, eGalleryObjectType kind)
{
    // eGalleryObjectNone matches objects of every kind.
    const bool any = kind == eGalleryObjectNone;
    if ((any || kind == eGalleryObjectActivity) && ucacmp(folder->GetIdentifier(), identifier) == 0)
        return folder;
    if (any || kind == eGalleryObjectFile) {
        CGalleryFileEnumerator files = CGalleryFileCollection::GetEnumerator(folder->GetFiles());
        while (files.MoveNext())
            if (ucacmp(files.GetCurrent()->GetIdentifier(), identifier) == 0)
                return files.GetCurrent();
    }
    // Sub-folders are searched for every kind, since items and folders at any depth lie below
    // them.
    CGalleryActivityEnumerator folders = folder->GetActivities()->GetEnumerator();
    while (folders.MoveNext())
        if (CGalleryObject* found = FindInFolder(folders.GetCurrent(), identifier, kind))
            return found;
    return nullptr;
}

CGalleryFile* FindFileInFolder(CGalleryActivity* folder, const COrvelFilePath& file)
{
    CGalleryFileEnumerator files = CGalleryFileCollection::GetEnumerator(folder->GetFiles());
    while (files.MoveNext()) {
        // Each item path is standardized before it is compared; the caller passes a path that is
        // already standardized.
        const COrvelFilePath path = CGallery::StandardizePath(files.GetCurrent()->GetHrefFilePath());
        if (ucacmp(path.GetFilePathString().GetString(), file.GetFilePathString().GetString()) == 0)
            return files.GetCurrent();
    }
    CGalleryActivityEnumerator folders = folder->GetActivities()->GetEnumerator();
    while (folders.MoveNext())
        if (CGalleryFile* found = FindFileInFolder(folders.GetCurrent(), file))
            return found;
    return nullptr;
}

} // namespace

bool CGalleryNavigation::Tree(CGalleryObject* parent, CAtlArray<CGalleryObject*>& children)
{
    // A null parent asks for the root: every top-level folder plus the gallery's special nodes.
    if (parent == nullptr) {
        CAtlArray<CGalleryActivity*> tops;
        CGallery::GetTopLevelActivities(tops);
        CAtlArray<CGalleryObject*> folders;
        for (UINT i = 0; i < tops.GetCount(); ++i)
            if (tops[i] != CGallery::GetMyContent())
                folders.Add(tops[i]);
        IgnoreResult(CGalleryObject::SortRemoveDuplicates(folders, nullptr), "an empty gallery has no folders");
        // Repositories are appended after the sorted folders only while the content creator tools
        // are enabled.
        if (CGallery::EnableContentCreatorTools)
            if (const CGalleryRepositoryCollection* repositories = CGallery::GetRepositories())
                for (uint32_t i = 0; i < repositories->GetCount(); ++i)
                    folders.Add(repositories->GetAt(i));
        // at counts the places taken at the front, so My Content, online resources and unfinished
        // old content keep that order ahead of the sorted folders. Example: with all three present
        // they take places 0, 1 and 2.
        UINT at = 0;
        if (CGallery::GetMyContent() != nullptr)
            folders.InsertAt(at++, CGallery::GetMyContent());
        if (CGallery::OnlineResources != nullptr)
            folders.InsertAt(at++, CGallery::OnlineResources);
        if (CGallery::OldVantricaContent != nullptr && !CGallery::OldVantricaContent->IsFinished())
            folders.InsertAt(at++, CGallery::OldVantricaContent);
        // Search results come last, and only while there is search text.
        if (CGallery::SearchResults != nullptr &&
            !CGallery::IsEmptyString(CGallery::SearchResults->GetSearchText().GetString()))
            folders.Add(CGallery::SearchResults);
        children.Append(folders);
        return !children.IsEmpty();
    }
    // Online resources add no children here; the result only reflects what children held already.
    if (parent == CGallery::OnlineResources)
        return !children.IsEmpty();
    switch (parent->GetType()) {
    case eGalleryObjectActivity:
    case eGalleryObjectDisconnectedActivity: {
        CGalleryActivity* folder = static_cast<CGalleryActivity*>(parent);
        CAtlArray<CGalleryObject*> folders;
        // For a folder of a top-level collection, the sub-folders of the matching folder in every
        // top-level collection are gathered, and the sort removes the duplicates.
        if (CGallery::IsTopLevelManifest(folder->GetManifest())) {
            // Folders of one identifier in several collections show as one.
            CAtlArray<CGalleryManifest*> manifests;
            CGallery::GetTopLevelManifests(manifests);
            for (UINT i = 0; i < manifests.GetCount(); ++i)
                if (const CGalleryActivity* match = manifests[i]->GetMatchingActivity(folder))
                    AppendFolders(match->GetActivities(), folders);
        } else {
            AppendFolders(folder->GetActivities(), folders);
        }
        IgnoreResult(CGalleryObject::SortRemoveDuplicates(folders, nullptr), "a folder may have no sub-folders");
        children.Append(folders);
        break;
    }
    case eGalleryObjectOrganization: {
        CAtlArray<CGalleryObject*> folders;
        AppendFolders(static_cast<CGalleryOrganization*>(parent)->GetActivities(), folders);
        IgnoreResult(CGalleryObject::SortRemoveDuplicates(folders, nullptr), "an organization may have no folders");
        children.Append(folders);
        break;
    }
    case eGalleryObjectManifest:
    case eGalleryObjectDisconnectedManifest: {
        // Organizations are added in the collection's order, without sorting.
        CGalleryOrganizationEnumerator organizations =
            static_cast<CGalleryManifest*>(parent)->GetOrganizations()->GetEnumerator();
        while (organizations.MoveNext())
            children.Add(organizations.GetCurrent());
        break;
    }
    case eGalleryObjectRepository: {
        // Sub-repositories come before the repository's collections.
        const CGalleryRepository* repository = static_cast<CGalleryRepository*>(parent);
        if (const CGalleryRepositoryCollection* repositories = repository->GetRepositories())
            for (uint32_t i = 0; i < repositories->GetCount(); ++i)
                children.Add(repositories->GetAt(i));
        if (const CGalleryManifestCollection* manifests = repository->GetManifests())
            for (uint32_t i = 0; i < manifests->GetCount(); ++i)
                children.Add(manifests->GetAt(i));
        break;
    }
    default:
        break;
    }
    // True when children holds anything, including entries that were there before the call.
    return !children.IsEmpty();
}

HRESULT CGalleryNavigation::Browse(CGalleryObject* object, CAtlArray<CGalleryObject*>* list)
{
    // Any background browse is cancelled and freed first, in both branches.
    ResetBrowseThread();
    if (list != nullptr) {
        // Waiting branch: the thread is started with true and its result read straight away, any
        // list is appended to the caller's, and the thread is deleted here.
        CGalleryBrowseThread* thread = new CGalleryBrowseThread(object, false);
        thread->Start(true);
        const HRESULT hr = HRESULT(thread->GetExitCode());
        if (SUCCEEDED(hr))
            list->Append(thread->GetList());
        delete thread;
        return hr;
    }
    // Background branch: the thread stays in BrowseThread until the next ResetBrowseThread, and
    // the result is what Start returns.
    CGallery::BrowseThread = new CGalleryBrowseThread(object, true);
    return HRESULT(CGallery::BrowseThread->Start(false));
}

void CGalleryNavigation::ResetBrowseThread()
{
    CGalleryBrowseThread* thread = CGallery::BrowseThread;
    if (thread == nullptr)
        return;
    // The global is cleared before the thread is cancelled and joined, so it no longer names a
    // thread that is being stopped.
    CGallery::BrowseThread = nullptr;
    thread->Cancel();
    thread->Join();
    delete thread;
}

CGalleryObject* CGalleryNavigation::GetNearestLivingRelative(CGalleryObject* object)
{
    if (object == nullptr)
        return nullptr;
    CAtlArray<CGalleryObject*> ancestry;
    CGalleryObject::GetAncestry(object, ancestry);
    // With no ancestors the object is itself the top. A collection-model object survives only if
    // it is a team-content collection, so My Content and stock collections give null; an object
    // outside the collection model is returned as it is.
    if (ancestry.IsEmpty())
        return object->IsManifestObjectModelType() && TopLevelManifestKind(object) != 1 ? nullptr : object;
    const UINT count = ancestry.GetCount();
    // The ancestry is read from nearest to farthest: its last entry is the collection, the one
    // before that the organization, and entry 0 the object's parent.
    CGalleryObject* top = ancestry[count - 1];
    const int kind = TopLevelManifestKind(top);
    // A top that is not a My Content, stock or team-content collection gives null.
    if (kind == 0)
        return nullptr;
    const bool team = kind == 1;
    CGalleryManifest* manifest = static_cast<CGalleryManifest*>(top);
    // A count of 1 means the object sits directly below the collection, so the object itself must
    // be the organization.
    CGalleryObject* organizationObject = count >= 2 ? ancestry[count - 2] : object;
    if (organizationObject->GetType() != eGalleryObjectOrganization ||
        !manifest->GetOrganizations()->Contains(static_cast<CGalleryOrganization*>(organizationObject)))
        return team ? manifest : nullptr;
    if (count == 1)
        return object; // an organization its collection still holds
    // Down from the organization: each ancestor in its predecessor's list.
    CGalleryObject* living = organizationObject;
    // The loop decrements before each pass, so i runs from count-3 down to 0. Example: count 4
    // (folder, folder, organization, collection) checks ancestry[1] in the organization's list,
    // then ancestry[0] in ancestry[1]'s; count 2 makes no pass.
    for (UINT i = count - 2; i-- > 0;) {
        CGalleryActivity* folder = static_cast<CGalleryActivity*>(ancestry[i]);
        const CGalleryActivityCollection* list = living == organizationObject
                                                     ? static_cast<CGalleryOrganization*>(living)->GetActivities()
                                                     : static_cast<CGalleryActivity*>(living)->GetActivities();
        if (!list->Contains(folder))
            return IsNavigationFolder(living) || team ? living : nullptr;
        living = folder;
    }
    // Every ancestor is still linked, so this is the object's direct parent.
    CGalleryObject* parent = living;
    // An item still in its folder is returned as it is; otherwise the tile next to where it would
    // be shown is taken.
    if (object->GetType() == eGalleryObjectFile) {
        CGalleryActivity* folder = static_cast<CGalleryActivity*>(parent);
        if (folder->GetFiles()->Contains(static_cast<CGalleryFile*>(object)))
            return object;
        return ItemNeighbour(folder, object);
    }
    const CGalleryActivityCollection* siblings = parent == organizationObject
                                                     ? static_cast<CGalleryOrganization*>(parent)->GetActivities()
                                                     : static_cast<CGalleryActivity*>(parent)->GetActivities();
    // A folder its parent still holds is returned as it is.
    if (IsNavigationFolder(object) && siblings->Contains(static_cast<CGalleryActivity*>(object)))
        return object;
    // Otherwise the object is sorted in among its parent's tree children and the entry just before
    // it is taken, else the one after it, else the parent.
    CAtlArray<CGalleryObject*> nodes;
    Tree(parent, nodes);
    nodes.Add(object);
    IgnoreResult(CGalleryObject::SortRemoveDuplicates(nodes, nullptr), "the list holds the object at least");
    for (UINT i = 0; i < nodes.GetCount(); ++i) {
        if (nodes[i] != object)
            continue;
        if (i == 0)
            return nodes.GetCount() > 1 ? nodes[1] : parent;
        return nodes[i - 1];
    }
    return parent;
}

CGalleryObject* CGalleryNavigation::GetExistingObject(const char16_t* identifier, eGalleryObjectType kind)
{
    // No identifier names nothing (records without one have the empty text).
    if (identifier == nullptr)
        return nullptr;
    // Search order: each top-level collection, its organizations, then their folders depth first;
    // the first match of an allowed kind is returned.
    const bool any = kind == eGalleryObjectNone;
    CAtlArray<CGalleryManifest*> manifests;
    CGallery::GetTopLevelManifests(manifests);
    for (UINT m = 0; m < manifests.GetCount(); ++m) {
        CGalleryManifest* manifest = manifests[m];
        if ((any || kind == eGalleryObjectManifest) && ucacmp(manifest->GetIdentifier(), identifier) == 0)
            return manifest;
        CGalleryOrganizationEnumerator organizations = manifest->GetOrganizations()->GetEnumerator();
        while (organizations.MoveNext()) {
            CGalleryOrganization* organization = organizations.GetCurrent();
            if ((any || kind == eGalleryObjectOrganization) && ucacmp(organization->GetIdentifier(), identifier) == 0)
                return organization;
            // When only collections or organizations are wanted, the folder walk is skipped.
            if (!any && kind != eGalleryObjectActivity && kind != eGalleryObjectFile)
                continue;
            CGalleryActivityEnumerator folders = organization->GetActivities()->GetEnumerator();
            while (folders.MoveNext())
                if (CGalleryObject* found = FindInFolder(folders.GetCurrent(), identifier, kind))
                    return found;
        }
    }
    return nullptr;
}

CGalleryFile* CGalleryNavigation::GetExistingFileByHrefFilePath(const COrvelFilePath& file)
{
    // The wanted path is standardized once, and the first matching item in top-level collection
    // order wins.
    const COrvelFilePath wanted = CGallery::StandardizePath(file);
    CAtlArray<CGalleryManifest*> manifests;
    CGallery::GetTopLevelManifests(manifests);
    for (UINT m = 0; m < manifests.GetCount(); ++m) {
        CGalleryOrganizationEnumerator organizations = manifests[m]->GetOrganizations()->GetEnumerator();
        while (organizations.MoveNext()) {
            CGalleryActivityEnumerator folders = organizations.GetCurrent()->GetActivities()->GetEnumerator();
            while (folders.MoveNext())
                if (CGalleryFile* found = FindFileInFolder(folders.GetCurrent(), wanted))
                    return found;
        }
    }
    return nullptr;
}
