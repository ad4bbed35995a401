/*
 * Gathers gallery objects into m_list under the gallery lock. ThreadProc runs List, which picks
 * folders according to the browsed object's type and hands each one to Browse; List then sorts,
 * filters and titles the result. After each folder that List hands over, the test hook runs and
 * the cancelled flag is read, and a set flag ends the walk early; Browse reads that flag at every
 * level too. With BrowseChunking each folder level is sorted as it is gathered; otherwise the
 * whole list is sorted once at the end. m_bFinished is set once gathering ends, and Reset clears
 * it again.
 */
#include "gallery/threads/GalleryBrowseThread.h"

#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/install/GalleryOnlineResources.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GallerySearchResults.h"

// Null unless a test sets it.
void (*CGalleryBrowseThread::AfterFolderHookForTests)(CGalleryBrowseThread* thread) = nullptr;

CGalleryBrowseThread::CGalleryBrowseThread(CGalleryObject* object, bool notify) : m_pObject(object), m_bNotify(notify)
{}

CGalleryBrowseThread::~CGalleryBrowseThread()
{
    Reset();
}

void CGalleryBrowseThread::Reset()
{
    // Clearing the object as well makes a later ThreadProc return E_INVALIDARG.
    m_bFinished.store(false);
    m_title.Empty();
    m_pObject = nullptr;
    m_list.RemoveAll();
}

long CGalleryBrowseThread::ThreadProc()
{
    // The online resources and the search results are not browsed here.
    if (m_pObject == nullptr || m_pObject == CGallery::OnlineResources || m_pObject == CGallery::SearchResults)
        return E_INVALIDARG;
    HRESULT hr = E_ABORT;
    try {
        hr = List();
    } catch (...) {
        // The lock scope was left on the way out.
        return E_ABORT;
    }
    if (FAILED(hr))
        return hr;
    // After the lock is released: an observer may hand the news to a thread
    // that waits for the lock.
    if (m_bNotify)
        CGallery::NotifyObservers(eGalleryNotifyBrowseFinished, nullptr);
    return S_OK;
}

HRESULT CGalleryBrowseThread::List()
{
    // The lock is held from the first folder until the title is set.
    const CGalleryLockScope lock;
    // Returns true while browsing should go on.
    const auto afterFolder = [this] {
        if (AfterFolderHookForTests != nullptr)
            AfterFolderHookForTests(this);
        return !IsCancelled();
    };
    switch (m_pObject->GetType()) {
    case eGalleryObjectManifest: {
        CGalleryOrganizationEnumerator organizations =
            static_cast<CGalleryManifest*>(m_pObject)->GetOrganizations()->GetEnumerator();
        bool going = true;
        // going ends both loops at once, for organizations and for their folders.
        while (going && organizations.MoveNext()) {
            CGalleryActivityEnumerator folders = organizations.GetCurrent()->GetActivities()->GetEnumerator();
            while (going && folders.MoveNext()) {
                Browse(folders.GetCurrent(), m_list);
                going = afterFolder();
            }
        }
        break;
    }
    case eGalleryObjectOrganization: {
        CGalleryActivityEnumerator folders =
            static_cast<CGalleryOrganization*>(m_pObject)->GetActivities()->GetEnumerator();
        while (folders.MoveNext()) {
            Browse(folders.GetCurrent(), m_list);
            if (!afterFolder())
                break;
        }
        break;
    }
    case eGalleryObjectActivity: {
        CGalleryActivity* folder = static_cast<CGalleryActivity*>(m_pObject);
        // A folder whose manifest is not top-level is browsed on its own.
        if (!CGallery::IsTopLevelManifest(folder->GetManifest())) {
            Browse(folder, m_list);
            afterFolder();
            break;
        }
        // The folder standing in its place in every top-level collection.
        CAtlArray<CGalleryManifest*> manifests;
        CGallery::GetTopLevelManifests(manifests);
        for (UINT i = 0; i < manifests.GetCount(); ++i) {
            CGalleryActivity* match = manifests[i]->GetMatchingActivity(folder);
            if (match == nullptr)
                continue;
            Browse(match, m_list);
            if (!afterFolder())
                break;
        }
        break;
    }
    default:
        break;
    }
    // Finished is set before filtering, so IsFinished can be true while the list still holds items
    // that are about to go.
    m_bFinished.store(true);
    if (!CGallery::BrowseChunking)
        SortUnique(m_list);
    // The items the current language or the running programs do not allow
    // go; the others keep their order.
    UINT kept = 0;
    // The list is compacted in place: [A visible, B hidden, C visible] becomes [A, C] with kept at
    // 2. Items without metadata go as well.
    for (UINT i = 0; i < m_list.GetCount(); ++i) {
        const CGalleryMetadata* metadata = m_list[i]->GetMetadata();
        if (metadata != nullptr && metadata->IsVisibleInLanguage(nullptr) && metadata->MeetsRequirements())
            m_list[kept++] = m_list[i];
    }
    m_list.SetCount(kept);
    if (m_pObject->GetType() == eGalleryObjectManifest) {
        // A collection's title is the name of the folder that holds its XML file.
        const COrvelFilePath xmlPath(CAtlString(static_cast<CGalleryManifest*>(m_pObject)->GetXmlPath()));
        m_title = xmlPath.GetDirectoryPath().GetLastDirectoryName();
    } else {
        m_title = m_pObject->GetDisplayTitle();
    }
    // A cancelled browse keeps what it gathered but reports E_ABORT.
    return IsCancelled() ? E_ABORT : S_OK;
}

bool CGalleryBrowseThread::SortUnique(CAtlArray<CGalleryObject*>& objects) const
{
    // The cancelled flag is atomic; the sort is given none and the flag is
    // read once it is done.
    IgnoreResult(CGalleryObject::SortRemoveDuplicates(objects, nullptr), "an empty array is no failure here");
    // The sort's own result is dropped; only the flag decides whether to go on.
    return !IsCancelled();
}

void CGalleryBrowseThread::Browse(CGalleryActivity* folder, CAtlArray<CGalleryObject*>& list)
{
    if (folder == nullptr || IsCancelled())
        return;
    // Without chunking, the folder's files go in enumerator order and then each sub-folder
    // depth-first; List sorts all of it afterwards.
    if (!CGallery::BrowseChunking) {
        CGalleryFileEnumerator files = CGalleryFileCollection::GetEnumerator(folder->GetFiles());
        while (files.MoveNext())
            list.Add(files.GetCurrent());
        if (IsCancelled())
            return;
        CGalleryActivityEnumerator folders = folder->GetActivities()->GetEnumerator();
        while (folders.MoveNext() && !IsCancelled())
            Browse(folders.GetCurrent(), list);
        return;
    }
    // Each level sorted on its own: the list comes out in display order.
    CAtlArray<CGalleryObject*> items;
    CGalleryFileEnumerator files = CGalleryFileCollection::GetEnumerator(folder->GetFiles());
    while (files.MoveNext())
        items.Add(files.GetCurrent());
    // A cancelled sort returns before anything of this level is appended.
    if (!SortUnique(items))
        return;
    list.Append(items);
    CAtlArray<CGalleryObject*> folders;
    CGalleryActivityEnumerator children = folder->GetActivities()->GetEnumerator();
    while (children.MoveNext())
        folders.Add(children.GetCurrent());
    if (!SortUnique(folders))
        return;
    // Sub-folders are visited in their sorted order, each finishing its whole subtree before the
    // next. The cast brings back the folder type that the array of objects does not carry.
    for (UINT i = 0; i < folders.GetCount() && !IsCancelled(); ++i)
        Browse(static_cast<CGalleryActivity*>(folders[i]), list);
}
