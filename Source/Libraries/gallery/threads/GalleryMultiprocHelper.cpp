/*
 * Carries out the watcher's checks of single gallery objects. A repository is compared with its
 * folder: new collection folders and nested repositories are added, vanished ones removed, and
 * rewritten collections read again. A manifest that is not up to date is read anew from its XML
 * and swapped in. Reads and notifications run with the gallery lock released through
 * CUnlockedScope, which takes it back afterwards, so callers hold the lock on entry and the
 * gallery may change during a check. Indexes are therefore looked up again after each release, and
 * CCheckScope delays the disposal of released objects until the outermost check ends.
 */
#include "gallery/threads/GalleryMultiprocHelper.h"

#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GalleryRepository.h"
#include "gallery/model/GallerySearchResults.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The checks under way (touched only under the gallery lock) and what the
// gallery let go of meanwhile.
int g_checksRunning = 0;
// Each record is held at most once, since ReleaseAfterChecks looks before adding.
std::vector<CGalleryRepository*> g_releasedRepositories;
std::vector<CGalleryManifest*> g_releasedManifests;

template <typename T>
void DisposeAndDelete(T* record)
{
    // DisposeRecord gets the address of this local copy, so whatever it does to the pointer does
    // not reach the caller's variable.
    CGallery::DisposeRecord(&record);
}

// Deletes the record at once when no check runs; otherwise keeps it (once)
// for the last check to delete, since a check may still be reading it.
template <typename T>
void ReleaseAfterChecks(T* record, std::vector<T*>& released)
{
    if (record == nullptr)
        return;
    if (g_checksRunning == 0) {
        DisposeAndDelete(record);
        return;
    }
    // A record released twice during checks is kept once, so it is disposed only once.
    if (std::find(released.begin(), released.end(), record) == released.end())
        released.push_back(record);
}

// Marks a check as running for its scope; the last one to end releases what
// was let go of meanwhile.
class CCheckScope
{
public:
    CCheckScope() { ++g_checksRunning; }
    ~CCheckScope()
    {
        // Checks nest (Check of a manifest calls the two-argument Check, each with its own scope),
        // so only the outermost scope to end disposes.
        if (--g_checksRunning != 0)
            return;
        // Swapped out first, so the global lists are left empty and the loops walk copies that the
        // disposals cannot touch.
        std::vector<CGalleryRepository*> repositories;
        repositories.swap(g_releasedRepositories);
        std::vector<CGalleryManifest*> manifests;
        manifests.swap(g_releasedManifests);
        for (CGalleryRepository* repository : repositories)
            DisposeAndDelete(repository);
        for (CGalleryManifest* manifest : manifests)
            DisposeAndDelete(manifest);
    }
    CCheckScope(const CCheckScope&) = delete;
    CCheckScope& operator=(const CCheckScope&) = delete;
};

// The lock released for a read or a notification, taken again at the end.
class CUnlockedScope
{
public:
    CUnlockedScope() { CGallery::Unlock(); }
    ~CUnlockedScope()
    {
        // The hook runs while the lock is still free, so tests can change the gallery in that
        // window.
        if (CGalleryMultiprocHelper::UnlockedHookForTests != nullptr)
            CGalleryMultiprocHelper::UnlockedHookForTests();
        CGallery::Lock();
    }
    CUnlockedScope(const CUnlockedScope&) = delete;
    CUnlockedScope& operator=(const CUnlockedScope&) = delete;
};

void Notify(eGalleryNotificationType type, CGalleryObject* object)
{
    // Observers are told with the lock released.
    const CUnlockedScope unlocked;
    CGallery::NotifyObservers(type, object);
}

CGalleryObject* SearchObject()
{
    return CGallery::GetSearchResults();
}

// Forgets the search, whose hits may have gone, and tells the observers
// that what they show may have been removed (notification 2 with the
// search object, or none).
void ClearSearchAndNotify()
{
    if (CGallerySearchResults* search = CGallery::GetSearchResults())
        IgnoreResult(search->SetSearchText(CAtlString(), false), "an empty text only clears; a running search ends");
    Notify(eGalleryNotifyObjectsRemoved, SearchObject());
}

bool SamePath(const char16_t* a, const char16_t* b)
{
    // A null is read as an empty string, so two nulls match. The comparison is code unit by code
    // unit, with no change of case.
    return std::u16string_view(a != nullptr ? a : u"") == std::u16string_view(b != nullptr ? b : u"");
}

bool IsLinkedFolder(const COrvelDirectoryPath& folder)
{
    std::error_code error;
    // The error_code overload does not throw: a folder whose link state cannot be read counts as
    // not linked.
    return std::filesystem::is_symlink(FilePathText::ToUtf8(folder.GetDirectoryPathString()), error);
}

// A collection read from the file with the lock released; null when it
// does not open or fails its deep check.
CGalleryManifest* OpenUnlocked(const CAtlString& path)
{
    CGalleryManifest* manifest = nullptr;
    if (FAILED(CGalleryManifest::CreateInstance(&manifest)))
        return nullptr;
    HRESULT hr = S_OK;
    {
        const CUnlockedScope unlocked;
        // The new manifest is not yet in the gallery, so reading it without the lock touches
        // nothing shared.
        hr = manifest->Open(path.GetString(), nullptr, !CGallery::SafeMode);
    }
    // Any result other than S_OK, S_FALSE included, counts as a failure.
    if (hr != S_OK || !CGalleryManifest::PerformSanityChecks(manifest, true)) {
        DisposeAndDelete(manifest);
        return nullptr;
    }
    return manifest;
}

bool HoldsManifestFile(const CGalleryRepository* repository, const COrvelFilePath& xml)
{
    CGalleryManifestEnumerator manifests = repository->GetManifests()->GetEnumerator();
    while (manifests.MoveNext())
        if (SamePath(manifests.GetCurrent()->GetXmlPath(), xml.GetFilePathString()))
            return true;
    return false;
}

bool HoldsNestedFolder(const CGalleryRepository* repository, const COrvelDirectoryPath& folder)
{
    // The standardized form is used, so it compares with the nested repositories' folder strings.
    const CAtlString path = CGallery::StandardizePath(folder).GetDirectoryPathString();
    CGalleryRepositoryEnumerator nested = repository->GetRepositories()->GetEnumerator();
    while (nested.MoveNext())
        if (SamePath(nested.GetCurrent()->GetDirectoryString(), path))
            return true;
    return false;
}

// Step one of the repository check: collection folders and nested
// repositories that appeared.
bool AddNewFolders(CGalleryRepository* repository, const COrvelDirectoryPath& folder)
{
    bool changed = false;
    CAtlArray<COrvelDirectoryPath> subfolders;
    folder.ListSubDirectories(CAtlString(u"*"), subfolders, false);
    for (UINT i = 0; i < subfolders.GetCount(); ++i) {
        const COrvelDirectoryPath& sub = subfolders[i];
        // CVS folders and symbolic links are never scanned.
        if (sub.GetLastDirectoryName() == CAtlString(u"CVS") || IsLinkedFolder(sub))
            continue;
        // A folder holding the manifest XML is a collection; any other folder becomes a nested
        // repository.
        const COrvelFilePath xml = CGallery::StandardizePath(sub.CreateFilePath(CAtlString(CGallery::ImsManifestXml)));
        if (xml.FileExists()) {
            // Already held, so the same folder is not added on every pass.
            if (HoldsManifestFile(repository, xml))
                continue;
            CGalleryManifest* manifest = OpenUnlocked(xml.GetFilePathString());
            if (manifest == nullptr)
                continue;
            if (FAILED(repository->GetManifests()->Add(manifest))) {
                DisposeAndDelete(manifest);
                continue;
            }
        } else {
            if (HoldsNestedFolder(repository, sub))
                continue;
            CGalleryRepository* nested = nullptr;
            HRESULT hr = S_OK;
            {
                const CUnlockedScope unlocked;
                hr = CGalleryRepository::CreateInstance(sub, &nested);
            }
            // One that cannot be made now is tried again at the next check.
            if (FAILED(hr))
                continue;
            // The container is set before adding, so Detach later finds the list that holds it.
            nested->SetContainer(repository);
            if (FAILED(repository->GetRepositories()->Add(nested))) {
                DisposeAndDelete(nested);
                continue;
            }
        }
        // Each addition clears the search and notifies on its own, so observers may be told
        // several times in one check.
        ClearSearchAndNotify();
        changed = true;
    }
    return changed;
}

// Step two: nested repositories whose folder is gone leave.
bool RemoveVanishedNested(CGalleryRepository* repository)
{
    // Collected first and removed afterwards, because each ClearSearchAndNotify releases the lock
    // and the list may change under an open enumerator.
    std::vector<CGalleryRepository*> gone;
    CGalleryRepositoryEnumerator nested = repository->GetRepositories()->GetEnumerator();
    while (nested.MoveNext())
        if (!nested.GetCurrent()->GetDirectoryPath().DirectoryExists())
            gone.push_back(nested.GetCurrent());
    bool changed = false;
    for (CGalleryRepository* entry : gone) {
        // Looked up again, since the lock was free during the previous notification.
        const uint32_t index = repository->GetRepositories()->IndexOf(entry);
        if (index == CGalleryConstants::MaxIndex)
            continue; // taken out meanwhile
        IgnoreResult(repository->GetRepositories()->RemoveAt(index), "the index was just found");
        ClearSearchAndNotify();
        // A check scope is active here, so disposal waits for the outermost check to end.
        CGalleryMultiprocHelper::Release(entry);
        changed = true;
    }
    return changed;
}

// Step three: the repository's collections, read anew when rewritten and
// removed when their file is gone.
bool CheckCollections(CGalleryRepository* repository)
{
    // A snapshot, so replacements made during the loop do not disturb the walk.
    std::vector<CGalleryManifest*> manifests;
    CGalleryManifestEnumerator entries = repository->GetManifests()->GetEnumerator();
    while (entries.MoveNext())
        manifests.push_back(entries.GetCurrent());
    bool changed = false;
    for (CGalleryManifest* manifest : manifests) {
        CGalleryManifestCollection* list = repository->GetManifests();
        const uint32_t index = list->IndexOf(manifest);
        if (index == CGalleryConstants::MaxIndex)
            continue; // replaced meanwhile
        if (COrvelFilePath(CAtlString(manifest->GetXmlPath())).FileExists()) {
            // Given the list, Check puts a fresh copy at the old one's index; a different pointer
            // back counts as a change.
            if (CGalleryMultiprocHelper::Check(manifest, list) != manifest)
                changed = true;
            continue;
        }
        IgnoreResult(list->RemoveAt(index), "the index was just found");
        ClearSearchAndNotify();
        CGalleryMultiprocHelper::Release(manifest);
        changed = true;
    }
    return changed;
}

// Takes the repository out of whatever holds it.
void Detach(CGalleryRepository* repository)
{
    // A repository with no container sits in the gallery's top-level list.
    CGalleryRepositoryCollection* holder = repository->GetContainer() != nullptr
                                               ? repository->GetContainer()->GetRepositories()
                                               : CGallery::GetRepositories();
    if (holder == nullptr)
        return;
    const uint32_t index = holder->IndexOf(repository);
    if (index != CGalleryConstants::MaxIndex)
        IgnoreResult(holder->RemoveAt(index), "the index was just found");
}

// The My Content or stock manifest read anew: the replacement, or null.
CGalleryManifest* ReadAgain(CGalleryManifest* manifest, bool myContent)
{
    // Without a collection, Check only returns the fresh copy, which ReadAgain then owns and must
    // place or dispose.
    CGalleryManifest* fresh = CGalleryMultiprocHelper::Check(manifest, nullptr);
    if (fresh == manifest || fresh == nullptr)
        return nullptr;
    // Another thread may have set a new one while the file was read.
    const bool stillThere = manifest == (myContent ? CGallery::GetMyContentManifest() : CGallery::GetStockManifest());
    // A fresh copy that is not used is disposed here, so the caller keeps the old one.
    if (!stillThere || !CGalleryManifest::PerformSanityChecks(fresh, true)) {
        DisposeAndDelete(fresh);
        return nullptr;
    }
    return fresh;
}

} // namespace

void (*CGalleryMultiprocHelper::UnlockedHookForTests)() = nullptr;

void CGalleryMultiprocHelper::Release(CGalleryRepository* repository)
{
    ReleaseAfterChecks(repository, g_releasedRepositories);
}

void CGalleryMultiprocHelper::Release(CGalleryManifest* manifest)
{
    ReleaseAfterChecks(manifest, g_releasedManifests);
}

bool CGalleryMultiprocHelper::Check(CGalleryObject* object)
{
    if (object == nullptr)
        return false;
    switch (object->GetType()) {
    case eGalleryObjectManifest:
        return Check(static_cast<CGalleryManifest*>(object));
    case eGalleryObjectRepository:
        return Check(static_cast<CGalleryRepository*>(object));
    default:
        return false;
    }
}

bool CGalleryMultiprocHelper::Check(CGalleryRepository* repository)
{
    if (repository == nullptr)
        return false;
    const CCheckScope scope;
    const COrvelDirectoryPath folder = repository->GetDirectoryPath();
    if (!folder.DirectoryExists()) {
        // The vanished repository is taken out of its holder, and observers are told before it is
        // released, so it counts as a change.
        Detach(repository);
        ClearSearchAndNotify();
        Release(repository);
        return true;
    }
    bool changed = false;
    // A repository that is itself a collection folder has no sub-folders of
    // its own: its scan never looked into them either.
    if (!folder.CreateFilePath(CAtlString(CGallery::ImsManifestXml)).FileExists())
        changed = AddNewFolders(repository, folder);
    // The call comes before the ||, so it always runs; writing changed first would skip it once
    // something had changed.
    changed = RemoveVanishedNested(repository) || changed;
    changed = CheckCollections(repository) || changed;
    return changed;
}

CGalleryManifest* CGalleryMultiprocHelper::Check(CGalleryManifest* manifest, CGalleryManifestCollection* collection)
{
    if (manifest == nullptr)
        return nullptr;
    const CCheckScope scope;
    const CAtlString path(manifest->GetXmlPath());
    // Null marks a missing file, apart from the same pointer, which means unchanged or unreadable.
    if (!COrvelFilePath(path).FileExists())
        return nullptr;
    // The same pointer means no change to callers.
    if (manifest->IsUpToDate())
        return manifest;
    CGalleryManifest* fresh = OpenUnlocked(path);
    if (fresh == nullptr)
        return manifest;
    if (collection == nullptr)
        return fresh;
    // The manifest may have left the collection while the lock was free; then the copy is
    // appended.
    const uint32_t index = collection->IndexOf(manifest);
    HRESULT hr = S_OK;
    if (index != CGalleryConstants::MaxIndex) {
        // Removing and inserting at the same index keeps the order of the list.
        IgnoreResult(collection->RemoveAt(index), "the index was just found");
        hr = collection->Insert(index, fresh);
    } else {
        hr = collection->Add(fresh);
    }
    if (FAILED(hr)) {
        // Without room for the copy the old one stays where it was.
        if (index != CGalleryConstants::MaxIndex)
            IgnoreResult(collection->Insert(index, manifest), "the slot was just freed");
        DisposeAndDelete(fresh);
        return manifest;
    }
    Notify(eGalleryNotifyTeamContentChanged, fresh);
    // The old copy goes only after observers have the new one; the scope delays its disposal.
    Release(manifest);
    return fresh;
}

bool CGalleryMultiprocHelper::Check(CGalleryManifest* manifest)
{
    if (manifest == nullptr)
        return false;
    const CCheckScope scope;
    // The pointer's identity picks the path: My Content and stock are replaced through the
    // gallery, and any other manifest is looked for in the team-content list.
    const bool myContent = manifest == CGallery::GetMyContentManifest();
    if (!myContent && manifest != CGallery::GetStockManifest())
        return Check(manifest, CGallery::GetTeamContentManifests()) != manifest;

    CGalleryManifest* fresh = ReadAgain(manifest, myContent);
    if (fresh == nullptr)
        return false;
    if (myContent) {
        // The organization and top folder are looked up in the fresh copy; either may be null and
        // is passed on as such.
        CGalleryOrganization* organization =
            fresh->GetOrganizations()->GetByIdentifier(CGallery::MyContentOrganizationIdentifier());
        CGalleryActivity* folder =
            organization != nullptr
                ? organization->GetActivities()->GetByIdentifier(CGallery::MyContentActivityIdentifier())
                : nullptr;
        CGallery::SetMyContent(fresh, organization, folder);
    } else {
        CGallery::SetStockManifest(fresh);
    }
    ClearSearchAndNotify();
    Release(manifest);
    return true;
}

void CGalleryMultiprocHelper::RefreshManifest(CGalleryManifest* manifest, bool& changed)
{
    // Cleared first, so every early return reports no change.
    changed = false;
    if (manifest == nullptr)
        return;
    const CCheckScope scope;
    const CAtlString path(manifest->GetXmlPath());
    const bool exists = COrvelFilePath(path).FileExists();
    // A placeholder whose file came back is read and loaded, and a connected collection whose file
    // is gone is unloaded. The other two combinations leave it alone.
    if (exists && manifest->GetType() == eGalleryObjectDisconnectedManifest) {
        CGalleryManifest* fresh = nullptr;
        if (FAILED(CGalleryManifest::CreateInstance(&fresh)))
            return;
        HRESULT hr = S_OK;
        {
            const CUnlockedScope unlocked;
            hr = fresh->Open(path.GetString(), nullptr, !CGallery::SafeMode);
        }
        if (hr != S_OK) {
            DisposeAndDelete(fresh);
            return;
        }
        // Set once the read succeeds, even if loading then fails.
        changed = true;
        if (FAILED(LoadManifest(fresh)))
            DisposeAndDelete(fresh);
    } else if (!exists && manifest->GetType() == eGalleryObjectManifest) {
        changed = true;
        UnloadManifest(manifest);
    }
}

HRESULT CGalleryMultiprocHelper::LoadManifest(CGalleryManifest* manifest)
{
    CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
    if (team == nullptr || manifest == nullptr)
        return E_INVALIDARG;
    const CCheckScope scope;
    const uint32_t index = team->IndexOf(COrvelFilePath(CAtlString(manifest->GetXmlPath())));
    CGalleryManifest* replaced = team->GetAt(index);
    // The entry with the same XML path is taken out first, so the list never holds two entries for
    // one file.
    if (replaced != nullptr)
        IgnoreResult(team->RemoveAt(index), "the index was just found");
    const HRESULT hr = team->Add(manifest);
    if (FAILED(hr)) {
        // On failure the taken-out entry goes back to its slot and nothing is released.
        if (replaced != nullptr)
            IgnoreResult(team->Insert(index, replaced), "the slot was just freed");
        return hr;
    }
    // No longer in the gallery; freed once no check holds it.
    Release(replaced);
    return hr;
}

void CGalleryMultiprocHelper::UnloadManifest(CGalleryManifest* manifest)
{
    CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
    if (team == nullptr || manifest == nullptr)
        return;
    const uint32_t index = team->IndexOf(manifest);
    // A manifest not in the team list is left as it is and not released.
    if (index == CGalleryConstants::MaxIndex)
        return;
    const CCheckScope scope;
    IgnoreResult(team->RemoveAt(index), "the index was just found");
    CGalleryManifest* placeholder = nullptr;
    if (SUCCEEDED(CGalleryManifest::CreateInstance(&placeholder))) {
        IgnoreResult(placeholder->OpenDisconnected(manifest->GetXmlPath(), nullptr, !CGallery::SafeMode),
                     "a placeholder that could not be titled still stands for the collection");
        // When the placeholder cannot be added the collection leaves the list without one, and the
        // manifest is still released.
        if (FAILED(team->Add(placeholder)))
            DisposeAndDelete(placeholder);
    }
    Release(manifest);
}

void CGalleryMultiprocHelper::TeamContentExtensionCheck()
{
    CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
    if (team == nullptr)
        return;
    const CCheckScope scope;
    CAtlArray<CGalleryExtensionInfo> records;
    // Both kinds of record are gathered into one array.
    IgnoreResult(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::TeamContentExtensionType, records),
                 "no record is no team content");
    IgnoreResult(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::PersonalTeamContentExtensionType, records),
                 "as above");
    std::vector<CGalleryManifest*> listed;
    for (UINT i = 0; i < records.GetCount(); ++i) {
        // Records whose file is not in the team list are skipped.
        CGalleryManifest* manifest = team->GetAt(team->IndexOf(COrvelFilePath(records[i].m_imsManifestXml)));
        if (manifest == nullptr)
            continue;
        bool seen = false;
        // The two kinds of record may name the same file, so each manifest is refreshed once.
        for (const CGalleryManifest* entry : listed)
            seen = seen || entry == manifest;
        if (!seen)
            listed.push_back(manifest);
    }
    CAtlArray<CGalleryObject*> changed;
    for (CGalleryManifest* manifest : listed) {
        bool refreshed = false;
        RefreshManifest(manifest, refreshed);
        if (refreshed)
            changed.Add(manifest);
    }
    if (changed.IsEmpty())
        return;
    // One notification for all refreshed collections, with the lock released.
    const CUnlockedScope unlocked;
    CGallery::NotifyObservers(eGalleryNotifyTeamContentChanged, changed);
}

void CGalleryMultiprocHelper::RefreshTeamContentFolderFromGUI(CGalleryManifest* manifest)
{
    const CCheckScope scope;
    bool changed = false;
    RefreshManifest(manifest, changed);
    // When neither state changed, the collection gets an ordinary check, which may read it again.
    if (changed)
        Notify(eGalleryNotifyTeamContentChanged, manifest);
    else
        Check(manifest);
}

// Walks depth first and appends without clearing: A holding B, followed by C, gives A, B, C after
// whatever the list held.
void GetObjectListHelper(CGalleryRepositoryCollection* repositories, CAtlArray<CGalleryObject*>& list)
{
    if (repositories == nullptr)
        return;
    CGalleryRepositoryEnumerator entries = repositories->GetEnumerator();
    while (entries.MoveNext()) {
        list.Add(entries.GetCurrent());
        GetObjectListHelper(entries.GetCurrent()->GetRepositories(), list);
    }
}
