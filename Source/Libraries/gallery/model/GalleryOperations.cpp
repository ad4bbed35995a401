// What the gallery window changes: items and collection files added, new
// folders, items and folders moved or copied, deleted, and exported as a
// collection file.
#include "gallery/model/Gallery.h"
#include "gallery/model/GallerySearchResults.h"

#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/ResultCodes.h"
#include "foundation/WideCString.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/install/GalleryInstallationTarget.h"
#include "gallery/install/GalleryOldStyleImport.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GalleryStagedItems.h"

#include <unordered_set>
#include <vector>

namespace {

bool IsOperationFolder(const CGalleryObject* object)
{
    return object != nullptr &&
           (object->GetType() == eGalleryObjectActivity || object->GetType() == eGalleryObjectDisconnectedActivity);
}

// The result of adding files: failed paths (the caller's included) win,
// then whether anything was added.
HRESULT AddResult(const CAtlArray<COrvelFilePath>& failed, const CAtlArray<CGalleryObject*>& added)
{
    if (!failed.IsEmpty())
        return E_FAIL;
    return added.IsEmpty() ? S_FALSE : S_OK;
}

void SaveManifest(CGalleryManifest* manifest, const char* why)
{
    if (manifest != nullptr)
        IgnoreResult(manifest->SaveChanges(), why);
}

// Takes a folder out of its parent's sub-folders, or a top folder out of its
// organization's folders; false when neither held it.
bool DetachFolder(CGalleryActivity* folder)
{
    CGalleryActivityCollection* list = nullptr;
    if (folder->GetParent() != nullptr)
        list = folder->GetParent()->GetActivities();
    else if (folder->GetOrganization() != nullptr)
        list = folder->GetOrganization()->GetActivities();
    if (list == nullptr)
        return false;
    const uint32_t index = list->IndexOf(folder);
    return index != CGallery::MaxIndex && list->RemoveAt(index) == S_OK;
}

bool DetachItem(CGalleryFile* item)
{
    CGalleryActivity* folder = item->GetParent();
    if (folder == nullptr)
        return false;
    const uint32_t index = folder->GetFiles()->IndexOf(item);
    return index != CGallery::MaxIndex && folder->GetFiles()->RemoveAt(index) == S_OK;
}

// Whether an item of the folder or below has the href.
bool FolderNamesHref(const CGalleryActivity* folder, const char16_t* href)
{
    CGalleryFileEnumerator files = CGalleryFileCollection::GetEnumerator(folder->GetFiles());
    while (files.MoveNext())
        if (ucacmp(files.GetCurrent()->GetHref(), href) == 0)
            return true;
    CGalleryActivityEnumerator folders = folder->GetActivities()->GetEnumerator();
    while (folders.MoveNext())
        if (FolderNamesHref(folders.GetCurrent(), href))
            return true;
    return false;
}

// An item being deleted with the collection it was in and its file,
// resolved before anything was released.
struct CDeletedItemFile
{
    CGalleryFile* m_pItem;
    CGalleryManifest* m_pManifest;
    COrvelFilePath m_path;
};

// Deletes the item's file unless another item of the collection names it.
// Only paths that passed the item's href gate are deleted.
void DeleteItemFile(const CDeletedItemFile& entry)
{
    if (entry.m_pManifest == nullptr)
        return;
    CGalleryOrganizationEnumerator organizations = entry.m_pManifest->GetOrganizations()->GetEnumerator();
    while (organizations.MoveNext()) {
        CGalleryActivityEnumerator folders = organizations.GetCurrent()->GetActivities()->GetEnumerator();
        while (folders.MoveNext())
            if (FolderNamesHref(folders.GetCurrent(), entry.m_pItem->GetHref()))
                return;
    }
    CGallery::GetDisplayResources().DeleteFileThumbnail(entry.m_pItem);
    const COrvelFilePath notFound =
        COrvelDirectoryPath::GetVantricaTempDirectoryPath().CreateFilePath(u"filenotfound.galleryitem");
    if (!entry.m_path.IsEqualPath(notFound))
        IgnoreResult(CFileManipulator::DeleteFile(entry.m_path), "a file that stays behind only takes room");
}

// The item files of a folder and its sub-folders (sub-folders first).
void CollectFolderFiles(CGalleryActivity* folder, CGalleryManifest* manifest, std::vector<CDeletedItemFile>& out)
{
    CGalleryActivityEnumerator folders = folder->GetActivities()->GetEnumerator();
    while (folders.MoveNext())
        CollectFolderFiles(folders.GetCurrent(), manifest, out);
    CGalleryFileEnumerator files = CGalleryFileCollection::GetEnumerator(folder->GetFiles());
    while (files.MoveNext())
        out.push_back({files.GetCurrent(), manifest, files.GetCurrent()->GetHrefFilePath()});
}

bool ListContains(const CAtlArray<CGalleryObject*>& list, const CGalleryObject* object)
{
    for (UINT i = 0; i < list.GetCount(); ++i)
        if (list[i] == object)
            return true;
    return false;
}

// Whether deleting the object takes away a search hit: an item that is one,
// or a folder that is one or holds one.
bool TakesSearchHit(const CGalleryObject* object)
{
    if (CGallery::GetSearchResults() == nullptr)
        return false;
    const CAtlArray<CGalleryObject*>& hits = CGallery::GetSearchResults()->GetList();
    if (ListContains(hits, object))
        return true;
    if (!IsOperationFolder(object))
        return false;
    for (UINT i = 0; i < hits.GetCount(); ++i) {
        CAtlArray<CGalleryObject*> ancestry;
        CGalleryObject::GetAncestry(hits[i], ancestry);
        if (ListContains(ancestry, object))
            return true;
    }
    return false;
}

// The records an export wraps the objects in, released (not what they
// point to) when it goes.
struct CExportWrappers
{
    ~CExportWrappers()
    {
        if (m_pFolder != nullptr) {
            m_pFolder->Finalize();
            CGalleryActivity::DeleteInstance(&m_pFolder);
        }
        if (m_pOrganization != nullptr) {
            m_pOrganization->Finalize();
            CGalleryOrganization::DeleteInstance(&m_pOrganization);
        }
        if (m_pManifest != nullptr) {
            m_pManifest->Finalize();
            CGalleryManifest::DeleteInstance(&m_pManifest);
        }
    }

    CGalleryManifest* m_pManifest = nullptr;
    CGalleryOrganization* m_pOrganization = nullptr;
    CGalleryActivity* m_pFolder = nullptr;
};

// A new wrapper's identifier and version.
HRESULT DescribeWrapper(CGalleryObject* wrapper, const char16_t* type)
{
    HRESULT hr = wrapper->GetMetadata()->SetIdentifier(CGallery::NewIdentifier(CAtlString(type)));
    KeepFirstFailure(hr, wrapper->GetMetadata()->SetVersion(CGalleryMetadata::NewVersion(false)));
    return hr;
}

// An added item once its file lies in the collection's folder: its
// identifier from its folder's and its href, a title when it has none, and
// its metadata written into the file.
void FinishAddedItem(CGalleryActivity* target, CGalleryFile* item, const COrvelFilePath& file)
{
    CGalleryMetadata* metadata = item->GetMetadata();
    IgnoreResult(metadata->SetIdentifier(CAtlString(target->GetIdentifier()) + CAtlString(u"/") +
                                         CGallery::EncodeFileURI(item->GetHref(), nullptr, u'%')),
                 "a failed copy of the text leaves the item without identifier");
    if (CGallery::IsEmptyString(metadata->GetTitle()->GetString(nullptr))) {
        const char16_t* language = CGallery::GetCurrentLanguage();
        IgnoreResult(metadata->GetTitle()->ReplaceString(CGallery::IsEmptyString(language) ? CGallery::DefaultLanguage
                                                                                           : language,
                                                         file.GetBaseFileName()),
                     "an item without title shows as untitled");
    }
    IgnoreResult(metadata->Write(file, false), "the collection keeps the item's metadata as well");
}

} // namespace

HRESULT CGalleryOperations::AddFilePathsToGallery(CGalleryActivity* target, CAtlArray<COrvelFilePath>& paths,
                                                  CAtlArray<COrvelFilePath>& failed, bool notify)
{
    // Holds the gallery lock for the whole loop and releases it only around observer
    // notifications. Each path is handled by its extension. Items added directly are announced
    // once at the end, while installed or copied collection files are announced inside the loop.
    CGallery::Lock();
    CAtlArray<CGalleryObject*> added;
    // A null target, or a target without a collection, returns from AddResult with nothing tried:
    // E_FAIL if the caller's failed array already holds paths, otherwise S_FALSE.
    CGalleryManifest* manifest = target != nullptr ? target->GetManifest() : nullptr;
    if (manifest == nullptr) {
        CGallery::Unlock();
        return AddResult(failed, added);
    }
    // A collection that is not up to date makes the call return E_ABORT before any path is looked
    // at, and the failed array is left as it was.
    if (!manifest->IsUpToDate()) {
        CGallery::Unlock();
        return E_ABORT;
    }
    for (UINT p = 0; p < paths.GetCount(); ++p) {
        const COrvelFilePath& path = paths[p];
        // Extensions are compared without regard to case, so ".GalleryItem" takes the same branch
        // as ".galleryitem".
        const CAtlString extension = path.GetFileExtension();
        bool pathFailed = false;
        if (extension.CompareNoCase(u".galleryitem") == 0 || extension.CompareNoCase(u".vantrica") == 0) {
            // A copy that fails adds nothing: the item would name a file
            // that is not there. The file is placed only once copied whole.
            CGalleryStagedItems staged(manifest);
            // An empty path means staging did not produce a copy. DropLast then undoes this path's
            // staging so that a later Commit does not see it.
            const COrvelFilePath copy = staged.Stage(path);
            CGalleryFile* item = nullptr;
            if (copy.IsEmptyPath() || FAILED(CGalleryFile::CreateInstance(&item))) {
                staged.DropLast();
                failed.Add(path);
                continue;
            }
            // Once the record exists but cannot be listed in the target, it is disposed and its
            // staging is dropped before the path counts as failed.
            if (FAILED(target->GetFiles()->Add(item))) {
                CGallery::DisposeRecord(&item);
                staged.DropLast();
                failed.Add(path);
                continue;
            }
            item->SetParent(target);
            CGalleryMetadata* metadata = item->GetMetadata();
            // Metadata is loaded from the staged copy first. The creation time and version set
            // next overwrite whatever the file carried, so neither survives the add.
            IgnoreResult(metadata->Load(copy), "a file without metadata gets the new item's own");
            metadata->SetCreationDateTime(CGalleryMetadata::NowDateTime());
            IgnoreResult(metadata->SetVersion(CGalleryMetadata::NewVersion(false)), "the version is a description");
            // The callback runs when Commit places the file. Identifier, title and the metadata
            // write in FinishAddedItem therefore see the final file path, not the staged one.
            staged.Adopt(item, [target](CGalleryFile* placed, const COrvelFilePath& file) {
                FinishAddedItem(target, placed, file);
                return S_OK;
            });
            added.Add(item);
            // Any result other than S_OK, S_FALSE included, puts the path in failed even though
            // the item was already listed in added.
            if (staged.Commit(added) != S_OK)
                failed.Add(path);
        } else if (extension.CompareNoCase(u".gallery") == 0) {
            // Cleared for each collection file, so a value left by an earlier path is not mistaken
            // for this one's.
            CGallery::LastInstalledObject = nullptr;
            CGalleryManifest* pack = nullptr;
            // Failing to create the pack record returns at once with the lock released. Items
            // added for earlier paths stay in the target, but this call neither saves nor
            // announces them.
            HRESULT hr = CGalleryManifest::CreateInstance(&pack);
            if (FAILED(hr)) {
                CGallery::Unlock();
                return hr;
            }
            // An unreadable collection file marks only this path as failed, and the loop goes on.
            hr = pack->Open(path.GetFilePathString(), nullptr, false);
            if (FAILED(hr)) {
                pathFailed = true;
            } else if (CGalleryManifest* receiving =
                           CGalleryInstallationTarget::GetDefaultInstallationManifest(pack->GetIdentifier());
                       receiving != CGallery::GetMyContentManifest()) {
                CGalleryActivity* installed = nullptr;
                // The pack goes into the collection its identifier selects, unless that collection
                // is My Content; in that case it takes the copy branch below.
                hr = receiving->Install(&pack, &installed);
                if (FAILED(hr)) {
                    pathFailed = true;
                } else {
                    // Only S_OK is announced (lock dropped so observers may take it) or remembered
                    // in LastInstalledObject. Other success codes do neither, but the receiving
                    // collection is still saved.
                    if (hr == S_OK && notify) {
                        CGallery::Unlock();
                        CGallery::NotifyObservers(eGalleryNotifyObjectChanged, receiving);
                        CGallery::Lock();
                    } else if (hr == S_OK) {
                        CGallery::LastInstalledObject = installed;
                    }
                    SaveManifest(receiving, "the installed content shows and is saved with the next change");
                }
            } else {
                // Copied into the target: the pack's records go with it.
                CAtlArray<CGalleryObject*> folders;
                // The top folders of every organization in the pack are collected and handed to
                // the copy path. Their organization is the pack's, not the target's, so each is
                // copied with its files rather than moved.
                CGalleryOrganizationEnumerator organizations = pack->GetOrganizations()->GetEnumerator();
                while (organizations.MoveNext()) {
                    CGalleryActivityEnumerator tops = organizations.GetCurrent()->GetActivities()->GetEnumerator();
                    while (tops.MoveNext())
                        folders.Add(tops.GetCurrent());
                }
                CAtlArray<CGalleryObject*> copied;
                hr = ImplCopyOrMoveObjectsWithinGallery(folders, target, copied);
                // S_FALSE or an empty result announces nothing. Without notify, only the first
                // copied object is remembered as LastInstalledObject.
                if (hr == S_OK && !copied.IsEmpty()) {
                    if (notify) {
                        CGallery::Unlock();
                        CGallery::NotifyObservers(eGalleryNotifyObjectsAdded, copied);
                        CGallery::Lock();
                    } else {
                        CGallery::LastInstalledObject = copied[0];
                    }
                }
                if (FAILED(hr))
                    pathFailed = true;
                else
                    SaveManifest(CGallery::GetMyContentManifest(),
                                 "the copied content shows and is saved with the next change");
            }
            // The pack record is released after every outcome of this branch except a failed
            // CreateInstance, which has already returned.
            CGallery::DisposeRecord(&pack);
        } else if (path.GetFileName() == CAtlString(CGalleryOldStyleImport::IndexFileName)) {
            // The earlier My Content, always from its own fixed folder.
            CGalleryManifest* myContent = CGallery::GetMyContentManifest();
            SaveManifest(myContent, "the import saves again after it");
            // Only the file name of the given path is matched. The import always reads the index
            // file from the old My Content folder and its cache path.
            const HRESULT hr = CGalleryOldStyleImport::OpenOldStyleManifest(
                CGallery::GetMyContent(),
                CGallery::GetOldMyContentFolderPath().CreateFilePath(CGalleryOldStyleImport::IndexFileName),
                CGallery::GetOldMyContentCachePath(), nullptr);
            // A failed import returns the failure at once. Like the create failure above, earlier
            // additions are not announced by this call.
            if (FAILED(hr)) {
                CGallery::Unlock();
                return hr;
            }
            SaveManifest(myContent, "the imported content shows and is saved with the next change");
            // The whole My Content root is announced as added, not the individual imported
            // objects.
            if (CGallery::GetMyContent() != nullptr)
                added.Add(CGallery::GetMyContent());
        } else {
            // Any other extension counts the path as failed.
            pathFailed = true;
        }
        if (pathFailed)
            failed.Add(path);
    }
    // The target's collection is saved once after all paths, before the lock is released and
    // observers are told.
    SaveManifest(manifest, "the added items show and are saved with the next change");
    CGallery::Unlock();
    if (!added.IsEmpty())
        CGallery::NotifyObservers(eGalleryNotifyObjectsAdded, added);
    return AddResult(failed, added);
}

HRESULT CGalleryOperations::AddNewActivityToGallery(CGalleryObject* parent, CGalleryActivity** created)
{
    // The output is cleared first, so every failure leaves the caller with null.
    if (created != nullptr)
        *created = nullptr;
    CGallery::Lock();
    CGalleryManifest* manifest = parent != nullptr ? parent->GetManifest() : nullptr;
    // A null parent returns E_ABORT, not E_INVALIDARG, because its collection cannot be found.
    if (manifest == nullptr || !manifest->IsUpToDate()) {
        CGallery::Unlock();
        return E_ABORT;
    }
    // A new folder belongs in a folder or an organization; anywhere else it
    // would hang from nothing.
    if (!IsOperationFolder(parent) && parent->GetType() != eGalleryObjectOrganization) {
        CGallery::Unlock();
        return E_INVALIDARG;
    }
    CGalleryActivity* folder = nullptr;
    HRESULT hr = CGalleryActivity::CreateInstance(&folder);
    if (FAILED(hr)) {
        CGallery::Unlock();
        return hr;
    }
    CGalleryMetadata* metadata = folder->GetMetadata();
    // Identifier is the parent's identifier, "/" and a new GUID. The creation time is set whatever
    // happens. KeepFirstFailure keeps an identifier failure ahead of a version failure.
    hr = metadata->SetIdentifier(CAtlString(parent->GetIdentifier()) + CAtlString(u"/") + CGallery::NewGuid());
    metadata->SetCreationDateTime(CGalleryMetadata::NowDateTime());
    KeepFirstFailure(hr, metadata->SetVersion(CGalleryMetadata::NewVersion(false)));
    if (SUCCEEDED(hr)) {
        // Inside a folder, the new folder takes that folder as parent and its organization. Under
        // an organization it has no parent, which is the case DetachFolder later looks up in the
        // organization's list.
        if (IsOperationFolder(parent)) {
            CGalleryActivity* parentFolder = static_cast<CGalleryActivity*>(parent);
            folder->SetParent(parentFolder);
            folder->SetOrganization(parentFolder->GetOrganization());
            hr = parentFolder->GetActivities()->Add(folder);
        } else {
            CGalleryOrganization* organization = static_cast<CGalleryOrganization*>(parent);
            folder->SetOrganization(organization);
            hr = organization->GetActivities()->Add(folder);
        }
    }
    // Any failure, including a failed Add, disposes the new record, so nothing half-made stays in
    // the tree.
    if (FAILED(hr)) {
        CGallery::DisposeRecord(&folder);
        CGallery::Unlock();
        return hr;
    }
    manifest->SetUpdated(true);
    SaveManifest(manifest, "the new folder shows and is saved with the next change");
    CGallery::Unlock();
    // Observers hear of the folder after the lock is released, and before the caller receives the
    // pointer.
    CGallery::NotifyObservers(eGalleryNotifyObjectsAdded, folder);
    if (created != nullptr)
        *created = folder;
    return S_OK;
}

HRESULT CGalleryOperations::ImplCopyOrMoveObjectsWithinGallery(CAtlArray<CGalleryObject*>& objects,
                                                               CGalleryActivity* target,
                                                               CAtlArray<CGalleryObject*>& added)
{
    // Objects in the target's organization are moved by detaching and re-adding their records.
    // Objects from another organization are copied, with their files staged. All staged files are
    // committed once at the end. Nothing is announced here; callers do that.
    CGallery::Lock();
    CGalleryManifest* manifest = target != nullptr ? target->GetManifest() : nullptr;
    if (manifest == nullptr || !manifest->IsUpToDate()) {
        CGallery::Unlock();
        return E_ABORT;
    }
    CGalleryOrganization* organization = target->GetOrganization();
    // One staging object is shared by every copy in this call, including nested folder copies, so
    // all copied files are placed by the single Commit below.
    CGalleryStagedItems staged(manifest);
    for (UINT i = 0; i < objects.GetCount(); ++i) {
        CGalleryObject* object = objects[i];
        // Null entries are skipped, and objects that are neither items nor folders fall through
        // both branches untouched.
        if (object == nullptr)
            continue;
        if (object->GetType() == eGalleryObjectFile) {
            CGalleryFile* item = static_cast<CGalleryFile*>(object);
            if (item->GetOrganization() != organization) {
                IgnoreResult(DoFileCopy(item, target, added, staged),
                             "a copy that fails is left out of what was added");
                continue;
            }
            // One organization shares one folder of files: the file stays.
            if (!DetachItem(item))
                continue;
            item->SetParent(target);
            // After a failed re-add the item is already out of its old folder, so its parent is
            // cleared and the record is disposed rather than left hanging.
            if (target->GetFiles()->Add(item) != S_OK) {
                item->SetParent(nullptr);
                CGallery::DisposeRecord(&item);
                continue;
            }
            manifest->SetUpdated(true);
            added.Add(item);
        } else if (IsOperationFolder(object)) {
            CGalleryActivity* folder = static_cast<CGalleryActivity*>(object);
            if (folder->GetOrganization() != organization) {
                IgnoreResult(DoActivityCopy(folder, target, added, staged), "what was copied stays and is listed");
                continue;
            }
            // A folder moved into itself or below itself would leave the
            // tree as a loop.
            CAtlArray<CGalleryObject*> ancestry;
            // The target's ancestry is checked before detaching. For example, moving folder A into
            // A/B finds A among B's ancestors and skips A, leaving it in place.
            CGalleryObject::GetAncestry(target, ancestry);
            if (folder == target || ListContains(ancestry, folder) || !DetachFolder(folder))
                continue;
            folder->SetParent(target);
            // The new organization is set on the folder and everything below it, which keeps later
            // organization checks on nested objects consistent.
            CGalleryActivity::RecursiveSetOrganization(folder, organization);
            if (target->GetActivities()->Add(folder) != S_OK) {
                CGallery::DisposeRecord(&folder);
                continue;
            }
            manifest->SetUpdated(true);
            added.Add(folder);
        }
    }
    // Committing after the loop places every staged file together. Per the reason given, copies
    // whose file could not be placed are dropped from added.
    IgnoreResult(staged.Commit(added), "a copy whose file could not be placed is left out of what was added");
    SaveManifest(manifest, "the moved objects show and are saved with the next change");
    CGallery::Unlock();
    // S_FALSE means nothing was moved or copied, which callers use to skip notifying.
    return added.IsEmpty() ? S_FALSE : S_OK;
}

HRESULT CGalleryOperations::DoFileCopy(CGalleryFile* item, CGalleryActivity* target, CAtlArray<CGalleryObject*>& added,
                                       CGalleryStagedItems& staged)
{
    // Staging the source item's file comes first. If it fails, nothing else is made and E_FAIL is
    // returned.
    if (staged.Stage(item->GetHrefFilePath()).IsEmptyPath())
        return E_FAIL;
    CGalleryFile* file = nullptr;
    HRESULT hr = CGalleryFile::CreateInstance(&file);
    if (FAILED(hr)) {
        staged.DropLast();
        return hr;
    }
    file->SetParent(target);
    hr = target->GetFiles()->Add(file);
    // Records whether the new item reached the target's list, so the rollback removes it from the
    // list only when it was actually added.
    const bool appended = SUCCEEDED(hr);
    if (SUCCEEDED(hr))
        hr = item->GetMetadata()->CopyTo(file->GetMetadata());
    if (FAILED(hr)) {
        if (appended)
            CantFail(target->GetFiles()->RemoveAt(target->GetFiles()->IndexOf(file)));
        CGallery::DisposeRecord(&file);
        staged.DropLast();
        return hr;
    }
    // At Commit, the identifier becomes the target's identifier, "/" and the placed href as it is
    // (FinishAddedItem encodes the href instead). Metadata is written into the file only when that
    // succeeded, and the identifier result is returned to Commit.
    staged.Adopt(file, [target](CGalleryFile* placed, const COrvelFilePath& path) {
        const HRESULT result = placed->GetMetadata()->SetIdentifier(CAtlString(target->GetIdentifier()) +
                                                                    CAtlString(u"/") + CAtlString(placed->GetHref()));
        if (SUCCEEDED(result))
            IgnoreResult(placed->GetMetadata()->Write(path, false), "the collection keeps the item's metadata as well");
        return result;
    });
    if (CGalleryManifest* manifest = target->GetManifest())
        manifest->SetUpdated(true);
    // The copy is listed before Commit, so it appears in added even though its file is only placed
    // at the end.
    added.Add(file);
    return S_OK;
}

HRESULT CGalleryOperations::DoActivityCopy(CGalleryActivity* folder, CGalleryActivity* target,
                                           CAtlArray<CGalleryObject*>& added, CGalleryStagedItems& staged)
{
    CGalleryActivity* copy = nullptr;
    // Copies the folder record, then its items, then its sub-folders, depth first. Folder A
    // holding x, y and sub-folder B adds A', x', y', B' and then B's contents, in that order.
    HRESULT hr = CGalleryActivity::CreateInstance(&copy);
    if (FAILED(hr))
        return hr;
    // Parent and organization are set from the target before the copy is added, matching how new
    // folders are set up.
    copy->SetParent(target);
    copy->SetOrganization(target->GetOrganization());
    // Metadata is copied and then given a fresh identifier under the target, so the copy does not
    // share the source folder's identifier.
    hr = folder->GetMetadata()->CopyTo(copy->GetMetadata());
    if (SUCCEEDED(hr))
        hr = copy->GetMetadata()->SetIdentifier(CAtlString(target->GetIdentifier()) + CAtlString(u"/") +
                                                CGallery::NewGuid());
    if (SUCCEEDED(hr))
        hr = target->GetActivities()->Add(copy);
    if (FAILED(hr)) {
        CGallery::DisposeRecord(&copy);
        return hr;
    }
    if (CGalleryManifest* manifest = target->GetManifest())
        manifest->SetUpdated(true);
    // The folder copy is listed before its contents. If a later copy fails, the folder and
    // whatever was copied so far stay in the target and in added, and the rest is not attempted.
    added.Add(copy);
    CGalleryFileEnumerator files = CGalleryFileCollection::GetEnumerator(folder->GetFiles());
    while (files.MoveNext()) {
        hr = DoFileCopy(files.GetCurrent(), copy, added, staged);
        if (FAILED(hr))
            return hr;
    }
    CGalleryActivityEnumerator folders = folder->GetActivities()->GetEnumerator();
    while (folders.MoveNext()) {
        hr = DoActivityCopy(folders.GetCurrent(), copy, added, staged);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CGalleryOperations::CopyOrMoveObjectsWithinGallery(CAtlArray<CGalleryObject*>& objects,
                                                           CGalleryActivity* target)
{
    CAtlArray<CGalleryObject*> added;
    // Observers are told only on S_OK, and only after ImplCopyOrMoveObjectsWithinGallery has
    // released the lock.
    const HRESULT hr = ImplCopyOrMoveObjectsWithinGallery(objects, target, added);
    if (hr == S_OK)
        CGallery::NotifyObservers(eGalleryNotifyObjectsAdded, added);
    return hr;
}

bool CGalleryOperations::WillCopyOrMoveObjectWithinGallery(CGalleryObject* object, CGalleryActivity* target)
{
    if (object == target)
        return false;
    // A folder whose parent already is the target would not change, so this returns false.
    if (IsOperationFolder(object) && static_cast<CGalleryActivity*>(object)->GetParent() == target)
        return false;
    CAtlArray<CGalleryObject*> ancestry;
    CGalleryObject::GetAncestry(target, ancestry);
    // Returns false when the object is among the target's ancestors, the same loop case that
    // ImplCopyOrMoveObjectsWithinGallery skips.
    return !ListContains(ancestry, object);
}

HRESULT CGalleryOperations::DeleteObjectsFromGallery(CAtlArray<CGalleryObject*>& objects)
{
    CGallery::Lock();
    // Each object once, and only items and folders: the others are not
    // taken out of anything here.
    std::vector<CGalleryObject*> deleted;
    std::vector<CGalleryManifest*> manifests;
    std::unordered_set<CGalleryObject*> seen;
    for (UINT i = 0; i < objects.GetCount(); ++i) {
        CGalleryObject* object = objects[i];
        // The seen set drops nulls and repeated pointers, so an object listed twice is handled
        // once.
        if (object == nullptr || !seen.insert(object).second)
            continue;
        CGalleryManifest* manifest = object->GetManifest();
        // A single object whose collection is missing or not up to date aborts the whole call
        // before anything is changed.
        if (manifest == nullptr || !manifest->IsUpToDate()) {
            CGallery::Unlock();
            return E_ABORT;
        }
        if (object->GetType() == eGalleryObjectFile || IsOperationFolder(object)) {
            deleted.push_back(object);
            manifests.push_back(manifest);
        }
    }
    // The files to delete, resolved while every record is still there.
    std::vector<CDeletedItemFile> files;
    // Only records marked detached here are disposed at the end; the others stay allocated.
    std::vector<bool> detached(deleted.size(), false);
    for (size_t i = 0; i < deleted.size(); ++i) {
        CGalleryObject* object = deleted[i];
        if (object->GetType() == eGalleryObjectFile) {
            CGalleryFile* item = static_cast<CGalleryFile*>(object);
            // The file path is taken from the href before detaching, while the item still has its
            // parent.
            const COrvelFilePath path = item->GetHrefFilePath();
            detached[i] = DetachItem(item);
            if (detached[i])
                files.push_back({item, manifests[i], path});
        } else {
            CGalleryActivity* folder = static_cast<CGalleryActivity*>(object);
            // The folder's items are collected before it is detached, so they are listed even if
            // detaching then fails.
            CollectFolderFiles(folder, manifests[i], files);
            detached[i] = DetachFolder(folder);
        }
        if (detached[i])
            manifests[i]->SetUpdated(true);
    }
    // A collection appears once per deleted object. Clearing its updated flag after the first save
    // means each collection is saved only once.
    for (CGalleryManifest* manifest : manifests) {
        if (!manifest->GetUpdated())
            continue;
        SaveManifest(manifest, "the deletion shows and is saved with the next change");
        manifest->SetUpdated(false);
    }
    bool searchCleared = false;
    // Stops at the first detached object that takes a search hit; objects that stayed in the
    // gallery never clear the search.
    for (size_t i = 0; i < deleted.size() && !searchCleared; ++i)
        searchCleared = detached[i] && TakesSearchHit(deleted[i]);
    if (searchCleared) {
        IgnoreResult(CGallery::SearchResults->SetSearchText(CAtlString(), false),
                     "an empty text only clears the search");
        // The search results object is put in front so observers receive it together with the
        // removed objects. It is taken out again after notifying, which leaves the caller's array
        // as it was.
        objects.InsertAt(0, CGallery::SearchResults);
    }
    CGallery::Unlock();
    // Observers get the caller's whole list, including nulls, duplicates and objects that could
    // not be detached.
    CGallery::NotifyObservers(eGalleryNotifyObjectsRemoved, objects);
    if (searchCleared && !objects.IsEmpty() && objects[0] == CGallery::SearchResults)
        objects.RemoveAt(0);

    // Records that were not in the gallery any more are not released here:
    // another list may still hold them.
    for (const CDeletedItemFile& entry : files)
        DeleteItemFile(entry);
    // Files are deleted before records are disposed because DeleteItemFile still reads each item's
    // href.
    for (size_t i = 0; i < deleted.size(); ++i) {
        if (!detached[i])
            continue;
        if (deleted[i]->GetType() == eGalleryObjectFile) {
            CGalleryFile* item = static_cast<CGalleryFile*>(deleted[i]);
            CGallery::DisposeRecord(&item);
        } else {
            CGalleryActivity* folder = static_cast<CGalleryActivity*>(deleted[i]);
            CGallery::DisposeRecord(&folder);
        }
    }
    // Once the checks have passed the result is always S_OK, even when nothing could be detached.
    return S_OK;
}

HRESULT CGalleryOperations::ExportObjectsAsCollection(CAtlArray<CGalleryObject*>& objects, const COrvelFilePath& file)
{
    // An empty list fails at once and creates no file.
    if (objects.IsEmpty())
        return E_FAIL;
    // Exactly one non-null object picks one of the direct cases below; a single null entry falls
    // through to the wrapper folder.
    const bool one = objects.GetCount() == 1 && objects[0] != nullptr;
    if (one && objects[0]->GetType() == eGalleryObjectManifest)
        return static_cast<CGalleryManifest*>(objects[0])->SaveAs(file.GetFilePathString(), false);

    CExportWrappers wrappers;
    HRESULT hr = CGalleryManifest::CreateInstance(&wrappers.m_pManifest);
    if (FAILED(hr))
        return hr;
    hr = DescribeWrapper(wrappers.m_pManifest, u"manifest");
    // The creation time is set even when describing the manifest failed, before that failure is
    // returned.
    wrappers.m_pManifest->GetMetadata()->SetCreationDateTime(CGalleryMetadata::NowDateTime());
    if (FAILED(hr))
        return hr;
    if (one && objects[0]->GetType() == eGalleryObjectOrganization) {
        // A single organization is placed directly in the new manifest, with no wrapper
        // organization or folder.
        hr = wrappers.m_pManifest->GetOrganizations()->Add(static_cast<CGalleryOrganization*>(objects[0]));
        return FAILED(hr) ? hr : wrappers.m_pManifest->SaveAs(file.GetFilePathString(), false);
    }
    hr = CGalleryOrganization::CreateInstance(&wrappers.m_pOrganization);
    if (FAILED(hr))
        return hr;
    wrappers.m_pOrganization->SetManifest(wrappers.m_pManifest);
    hr = DescribeWrapper(wrappers.m_pOrganization, u"organization");
    if (SUCCEEDED(hr))
        hr = wrappers.m_pManifest->GetOrganizations()->Add(wrappers.m_pOrganization);
    if (FAILED(hr))
        return hr;
    if (one && IsOperationFolder(objects[0])) {
        // A single folder is placed directly in the wrapper organization.
        hr = wrappers.m_pOrganization->GetActivities()->Add(static_cast<CGalleryActivity*>(objects[0]));
        return FAILED(hr) ? hr : wrappers.m_pManifest->SaveAs(file.GetFilePathString(), false);
    }
    // Any other selection goes into one wrapper folder. For example, {item, folder, null} gives
    // manifest, organization and wrapper folder holding the item and the folder. Other types and
    // nulls are skipped, and the first failed Add stops the loop.
    hr = CGalleryActivity::CreateInstance(&wrappers.m_pFolder);
    if (FAILED(hr))
        return hr;
    wrappers.m_pFolder->SetOrganization(wrappers.m_pOrganization);
    hr = DescribeWrapper(wrappers.m_pFolder, u"activity");
    for (UINT i = 0; i < objects.GetCount() && SUCCEEDED(hr); ++i) {
        if (objects[i] == nullptr)
            continue;
        if (objects[i]->GetType() == eGalleryObjectFile)
            hr = wrappers.m_pFolder->GetFiles()->Add(static_cast<CGalleryFile*>(objects[i]));
        else if (IsOperationFolder(objects[i]))
            hr = wrappers.m_pFolder->GetActivities()->Add(static_cast<CGalleryActivity*>(objects[i]));
    }
    if (SUCCEEDED(hr))
        hr = wrappers.m_pOrganization->GetActivities()->Add(wrappers.m_pFolder);
    if (FAILED(hr))
        return hr;
    // The wrappers are released by CExportWrappers when this returns, after the save, whatever its
    // result.
    return wrappers.m_pManifest->SaveAs(file.GetFilePathString(), false);
}
