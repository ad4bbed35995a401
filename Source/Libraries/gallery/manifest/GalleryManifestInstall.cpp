// Merging a pack into a collection, installing and uninstalling packs, and
// rebuilding a collection from its installed packs. Item files are only
// ever reached through CGalleryFile::GetHrefFilePath, so a pack whose hrefs
// leave its folder copies and deletes nothing outside it.
#include "gallery/manifest/GalleryManifest.h"

#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryInstalledManifest.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/text/GalleryText.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>
#include <string>

namespace {

// Replaces the target's titles and keywords by copies of the source's.
HRESULT CopyTitleAndKeywords(const CGalleryObject* source, CGalleryObject* target)
{
    // Keywords are cleared and refilled before the title, so if the keyword copy fails the title
    // is left as it was while the keywords have already been cleared.
    CGalleryMetadata* to = target->GetMetadata();
    const CGalleryMetadata* from = source->GetMetadata();
    to->GetKeywords()->RemoveAll();
    HRESULT hr = to->GetKeywords()->AddRange(from->GetKeywords());
    if (FAILED(hr))
        return hr;
    to->GetTitle()->RemoveAll();
    hr = to->GetTitle()->AddRange(from->GetTitle());
    return FAILED(hr) ? hr : S_OK;
}

// An item that stays takes the newer pack's href and descriptive texts.
HRESULT UpdateFile(const CGalleryFile* source, CGalleryFile* target)
{
    // Each step runs only if the one before succeeded, so a failure part way leaves the earlier
    // fields already changed.
    HRESULT hr = target->SetHref(source->GetHref());
    if (SUCCEEDED(hr))
        hr = CopyTitleAndKeywords(source, target);
    if (SUCCEEDED(hr))
        hr = target->GetMetadata()->SetFormat(source->GetMetadata()->GetFormat());
    if (SUCCEEDED(hr))
        hr = target->GetMetadata()->SetSortOverride(source->GetMetadata()->GetSortOverride());
    return hr;
}

// Folds the source folders into the target list, matched by identifier. A source folder with no
// match is moved whole, subtree included, and re-pointed at the given parent and organization. A
// matched one takes the source's texts, has its subfolders merged recursively and receives the
// source's new items. Moved records leave the source; matched folders and items stay there.
HRESULT MergeGalleryActivities(CGalleryOrganization* organization, CGalleryActivity* parent,
                               CGalleryActivityCollection* target, CGalleryActivityCollection* source)
{
    // The index advances only past a matched folder, because a move removes the folder from the
    // source. Example: source A, B with only B in the target: at i = 0 A is moved and B shifts to
    // index 0, is merged, and i becomes 1, ending the loop.
    for (uint32_t i = 0; i < source->GetCount();) {
        CGalleryActivity* from = source->GetAt(i);
        CGalleryActivity* into = target->GetByIdentifier(from->GetIdentifier());
        if (into == nullptr) {
            // Added to the target before being removed from the source, so a failed Add returns
            // with the folder still in the source.
            HRESULT hr = target->Add(from);
            if (FAILED(hr))
                return hr;
            CantFail(source->RemoveAt(i));
            from->SetParent(parent);
            // Every folder in the moved subtree is set to the new organization, not only the top
            // one.
            CGalleryActivity::RecursiveSetOrganization(from, organization);
            continue; // the next folder moved into this index
        }
        HRESULT hr = CopyTitleAndKeywords(from, into);
        if (SUCCEEDED(hr) && from->GetActivities()->GetCount() > 0)
            hr = MergeGalleryActivities(organization, into, into->GetActivities(), from->GetActivities());
        if (FAILED(hr))
            return hr;
        CGalleryFileCollection* files = from->GetFiles();
        // Same pattern for items: one already in the target is updated in place and stays in the
        // source, so j advances; a new one is moved and j stays on the index the next item shifts
        // into.
        for (uint32_t j = 0; j < files->GetCount();) {
            CGalleryFile* file = files->GetAt(j);
            CGalleryFile* existing = into->GetFiles()->GetByIdentifier(file->GetIdentifier());
            if (existing != nullptr) {
                hr = UpdateFile(file, existing);
                if (FAILED(hr))
                    return hr;
                ++j;
                continue;
            }
            hr = into->GetFiles()->Add(file);
            if (FAILED(hr))
                return hr;
            CantFail(files->RemoveAt(j));
            file->SetParent(into);
        }
        ++i;
    }
    return S_OK;
}

// Removes from the target every folder and item that the source pack also has, matched by
// identifier at each level. Removed items are not disposed: each goes into removed with its item
// file path, for DeleteUnreferencedFiles to decide on. A target folder left with no items and no
// subfolders is removed and disposed.
HRESULT UnMergeGalleryActivities(CGalleryActivityCollection* target, CGalleryActivityCollection* source,
                                 std::vector<std::pair<CGalleryFile*, COrvelFilePath>>& removed)
{
    for (uint32_t i = source->GetCount(); i-- > 0;) {
        const CGalleryActivity* from = source->GetAt(i);
        // The index is looked up afresh for each source folder, since earlier removals shift the
        // target's indices; a folder the target lacks is skipped with everything under it.
        const uint32_t index = target->IndexOf(from->GetIdentifier());
        if (index == CGalleryConstants::MaxIndex)
            continue;
        CGalleryActivity* into = target->GetAt(index);
        // Recursion happens only when both sides have subfolders; otherwise nothing below can
        // match.
        if (from->GetActivities()->GetCount() > 0 && into->GetActivities()->GetCount() > 0) {
            const HRESULT hr = UnMergeGalleryActivities(into->GetActivities(), from->GetActivities(), removed);
            if (FAILED(hr))
                return hr;
        }
        const CGalleryFileCollection* files = from->GetFiles();
        // The loop also stops once the target folder has no items left, since no further
        // identifier can match.
        for (uint32_t j = files->GetCount(); j-- > 0 && into->GetFiles()->GetCount() > 0;) {
            const uint32_t at = into->GetFiles()->IndexOf(files->GetAt(j)->GetIdentifier());
            if (at == CGalleryConstants::MaxIndex)
                continue;
            // The path now: the folder may go before the file is deleted.
            CGalleryFile* file = into->GetFiles()->GetAt(at);
            removed.emplace_back(file, file->GetHrefFilePath());
            CantFail(into->GetFiles()->RemoveAt(at));
        }
        // Checked after the subfolder pass, so a folder emptied only by removals deeper down is
        // removed as well.
        if (into->GetFiles()->GetCount() == 0 && into->GetActivities()->GetCount() == 0) {
            CantFail(target->RemoveAt(index));
            CGallery::DisposeRecord(&into);
        }
    }
    return S_OK;
}

// Drops the items whose item file is missing and the folders left empty,
// and collects the names of the item files that are there.
void RemoveMissingItems(CGalleryActivityCollection* folders, std::multiset<std::u16string>& present)
{
    // Subfolders are cleaned first, so a folder holding only subfolders that became empty is
    // removed in the same pass. Walking backwards keeps the unvisited indices valid after each
    // RemoveAt.
    for (uint32_t i = folders->GetCount(); i-- > 0;) {
        CGalleryActivity* folder = folders->GetAt(i);
        RemoveMissingItems(folder->GetActivities(), present);
        CGalleryFileCollection* files = folder->GetFiles();
        for (uint32_t j = files->GetCount(); j-- > 0;) {
            CGalleryFile* file = files->GetAt(j);
            const COrvelFilePath path = file->GetHrefFilePath();
            if (path.FileExists()) {
                // A multiset, since two records can name the same item file; Repair uses up one
                // entry for each file it finds on disk.
                present.insert(std::u16string(path.GetFilePathString().GetString()));
                continue;
            }
            CantFail(files->RemoveAt(j));
            CGallery::DisposeRecord(&file);
        }
        if (files->GetCount() == 0 && folder->GetActivities()->GetCount() == 0) {
            CantFail(folders->RemoveAt(i));
            CGallery::DisposeRecord(&folder);
        }
    }
}

bool EndsWithNoCase(const CAtlString& text, const char16_t* suffix)
{
    CAtlString lower = text;
    lower.MakeLower();
    const std::u16string_view view(lower.GetString());
    const std::u16string_view tail(suffix);
    return view.size() >= tail.size() && view.substr(view.size() - tail.size()) == tail;
}

} // namespace

// Moves the other manifest's contents into this one, with PlaceFilesOf run before any record
// changes hands. An organization new here is moved whole and re-pointed at this manifest; one
// already present takes the other's texts and has its folders merged. The other manifest keeps
// only what matched. firstFolder ends as the first folder of the last organization visited that
// has any, possibly a folder already here, and is untouched if none has folders.
HRESULT CGalleryManifest::Merge(CGalleryManifest* other, CGalleryActivity** firstFolder)
{
    if (other == nullptr)
        return E_INVALIDARG;
    HRESULT hr = PlaceFilesOf(*other);
    if (FAILED(hr))
        return hr;
    CGalleryOrganizationCollection* theirs = other->GetOrganizations();
    for (uint32_t i = 0; i < theirs->GetCount();) {
        CGalleryOrganization* organization = theirs->GetAt(i);
        CGalleryOrganization* target = m_pOrganizations->GetByIdentifier(organization->GetIdentifier());
        if (target != nullptr) {
            hr = CopyTitleAndKeywords(organization, target);
            if (SUCCEEDED(hr))
                hr = MergeGalleryActivities(target, nullptr, target->GetActivities(), organization->GetActivities());
            if (FAILED(hr))
                return hr;
            ++i;
        } else {
            hr = m_pOrganizations->Add(organization);
            if (FAILED(hr))
                return hr;
            CantFail(theirs->RemoveAt(i));
            organization->SetManifest(this);
            target = organization;
        }
        if (firstFolder != nullptr && target->GetActivities()->GetCount() > 0)
            *firstFolder = target->GetActivities()->GetAt(0);
    }
    return S_OK;
}

// Names the stored copy of a pack: the hashes of the identifier and of its reversed characters, in
// hex, form imsmanifest then both hashes then .xml inside the Uninstall folder of contentFolder.
// Install checks this name to find an earlier copy of the same pack. A null identifier is hashed
// as an empty text.
COrvelFilePath CGalleryManifest::GetUninstallFilePath(const char16_t* identifier,
                                                      const COrvelDirectoryPath& contentFolder)
{
    COrvelDirectoryPath folder = contentFolder;
    folder.AddDirectoryToPath(u"Uninstall");
    IgnoreResult(CDirectoryManipulator::CreateDirectory(folder),
                 "copying into a missing folder fails and says so");
    const std::u16string forward(identifier != nullptr ? identifier : u"");
    const std::u16string backward(forward.rbegin(), forward.rend());
    // The name has at most 31 characters: an 11-character prefix, two hex numbers of up to 8
    // digits and the 4-character extension.
    char name[64];
    std::snprintf(name, sizeof name, "imsmanifest%x%x.xml", unsigned(CGalleryText::GetHashFromString(forward.c_str())),
                  unsigned(CGalleryText::GetHashFromString(backward.c_str())));
    return folder.CreateFilePath(CAtlString(name));
}

// Stores a copy of the pack's XML under the name from GetUninstallFilePath, then merges the pack
// and disposes it. The copy is made before the merge, so a failed copy leaves the collection
// unchanged; a failed merge leaves the copy in place and the pack not disposed. An earlier copy
// for the same identifier is deleted first, with E_FAIL if that fails, and its presence makes the
// result 4 instead of S_OK.
HRESULT CGalleryManifest::Install(CGalleryManifest** pack, CGalleryActivity** firstFolder)
{
    if (pack == nullptr || *pack == nullptr)
        return E_INVALIDARG;
    const COrvelDirectoryPath content = GetContentDirectoryPath();
    if (!CDirectoryManipulator::CreateDirectory(GetUninstallDirectoryPath()))
        return E_FAIL;
    const COrvelFilePath copy = GetUninstallFilePath((*pack)->GetIdentifier(), content);
    const bool installedBefore = copy.FileExists();
    if (installedBefore && !CFileManipulator::DeleteFile(copy))
        return E_FAIL;
    if (!CFileManipulator::CopyFileTo(COrvelFilePath(CAtlString((*pack)->GetXmlPath())), copy, false))
        return E_FAIL;
    const HRESULT hr = Merge(*pack, firstFolder);
    if (FAILED(hr))
        return hr;
    CGallery::DisposeRecord(pack);
    return installedBefore ? HRESULT(4) : S_OK;
}

// Takes a pack's folders and items back out of this collection, walking its organizations
// backwards. A matching organization loses what the pack also has and is removed and disposed once
// it has no folders. The removed item records are handed to DeleteUnreferencedFiles, which deletes
// unshared item files and disposes the records.
HRESULT CGalleryManifest::UnMerge(CGalleryManifest* other)
{
    if (other == nullptr)
        return E_INVALIDARG;
    std::vector<std::pair<CGalleryFile*, COrvelFilePath>> removed;
    const CGalleryOrganizationCollection* theirs = other->GetOrganizations();
    for (uint32_t i = theirs->GetCount(); i-- > 0;) {
        const CGalleryOrganization* organization = theirs->GetAt(i);
        const uint32_t index = m_pOrganizations->IndexOf(organization->GetIdentifier());
        if (index == CGalleryConstants::MaxIndex)
            continue;
        CGalleryOrganization* target = m_pOrganizations->GetAt(index);
        const HRESULT hr = UnMergeGalleryActivities(target->GetActivities(), organization->GetActivities(), removed);
        if (FAILED(hr))
            return hr;
        if (target->GetActivities()->GetCount() == 0) {
            CantFail(m_pOrganizations->RemoveAt(index));
            CGallery::DisposeRecord(&target);
        }
    }
    DeleteUnreferencedFiles(removed, true);
    return S_OK;
}

// Captures each record's item file path while the record is still in place, then empties the
// caller's vector because the pair overload may dispose the records.
void CGalleryManifest::DeleteUnreferencedFiles(std::vector<CGalleryFile*>& files, bool dispose)
{
    std::vector<std::pair<CGalleryFile*, COrvelFilePath>> removed;
    for (CGalleryFile* file : files)
        removed.emplace_back(file, file->GetHrefFilePath());
    files.clear();
    DeleteUnreferencedFiles(removed, dispose);
}

// Deletes the item files of the given records unless still needed, and disposes the records when
// dispose is set. It first walks every folder of every organization with an explicit stack, noting
// each record still in the tree and each path still in use. A record still held is skipped
// entirely. Example: two records share one file and only one is removed: its path is in used, so
// the file stays while the record is disposed.
void CGalleryManifest::DeleteUnreferencedFiles(std::vector<std::pair<CGalleryFile*, COrvelFilePath>>& files,
                                               bool dispose)
{
    // The records some folder still holds, and the item files some folder
    // still uses under another record.
    std::set<const CGalleryFile*> held;
    std::set<std::u16string> used;
    CGalleryOrganizationEnumerator organizations = m_pOrganizations->GetEnumerator();
    while (organizations.MoveNext()) {
        std::vector<const CGalleryActivityCollection*> pending{organizations.GetCurrent()->GetActivities()};
        while (!pending.empty()) {
            const CGalleryActivityCollection* folders = pending.back();
            pending.pop_back();
            CGalleryActivityEnumerator walk = folders->GetEnumerator();
            while (walk.MoveNext()) {
                pending.push_back(walk.GetCurrent()->GetActivities());
                CGalleryFileEnumerator items = walk.GetCurrent()->GetFiles()->GetEnumerator();
                while (items.MoveNext()) {
                    held.insert(items.GetCurrent());
                    used.insert(std::u16string(items.GetCurrent()->GetHrefFilePath().GetFilePathString().GetString()));
                }
            }
        }
    }
    // Paths come from the href gate: nothing outside the content folder is
    // ever named here.
    const std::u16string content(GetContentDirectoryPath().GetDirectoryPathString().GetString());
    for (auto& [file, path] : files) {
        if (held.count(file) != 0)
            continue;
        const std::u16string name(path.GetFilePathString().GetString());
        // rfind at position 0 tests for a prefix only; an empty content path deletes nothing.
        if (!content.empty() && name.rfind(content, 0) == 0 && used.count(name) == 0 && path.FileExists())
            IgnoreResult(CFileManipulator::DeleteFile(path), "a file that stays is only left over");
        if (dispose) {
            CGallery::DisposeRecord(&file);
        }
    }
    files.clear();
}

// Unmerges the pack, deletes the file at its XML path, then disposes it. If the deletion fails,
// E_FAIL comes back with the collection already unmerged and the pack not disposed.
HRESULT CGalleryManifest::Uninstall(CGalleryManifest** pack)
{
    if (pack == nullptr || *pack == nullptr)
        return E_INVALIDARG;
    HRESULT hr = UnMerge(*pack);
    if (FAILED(hr))
        return hr;
    if (!CFileManipulator::DeleteFile(COrvelFilePath(CAtlString((*pack)->GetXmlPath()))))
        return E_FAIL;
    CGallery::DisposeRecord(pack);
    return S_OK;
}

// Finds this manifest's folder at the same place as a folder of another tree: the chain of
// identifiers from the outermost folder down, under an organization with the same identifier.
// Example: C inside B inside A gives A, B, C, matched level by level. Each organization with that
// identifier is tried in turn; null when none holds the whole chain or when the folder has no
// organization.
CGalleryActivity* CGalleryManifest::GetMatchingActivity(const CGalleryActivity* folder) const
{
    if (folder == nullptr || folder->GetOrganization() == nullptr)
        return nullptr;
    std::vector<const char16_t*> path; // outermost first
    for (const CGalleryActivity* at = folder; at != nullptr; at = at->GetParent())
        path.insert(path.begin(), at->GetIdentifier());
    const char16_t* organizationId = folder->GetOrganization()->GetIdentifier();
    CGalleryOrganizationEnumerator organizations = m_pOrganizations->GetEnumerator();
    while (organizations.MoveNext()) {
        const CGalleryOrganization* organization = organizations.GetCurrent();
        if (CGallery::CompareStrings(organization->GetIdentifier(), organizationId) != 0)
            continue;
        const CGalleryActivityCollection* level = organization->GetActivities();
        CGalleryActivity* match = nullptr;
        for (const char16_t* identifier : path) {
            match = level != nullptr ? level->GetByIdentifier(identifier) : nullptr;
            if (match == nullptr)
                break;
            level = match->GetActivities();
        }
        if (match != nullptr)
            return match;
    }
    return nullptr;
}

// Builds an upper-cased file name not yet in targetFolder: the name from the title, _0x and the
// source file's checksum as eight hex digits, for n above 0 three decimal digits of n, then the
// source's extension. Example: checksum 0x1a2b3c4d and n = 12 give _0x1a2b3c4d_012. Values of n
// from 0 to 998 are tried before the checksum is raised by one for another round.
CAtlString CGalleryManifest::GenerateNewFileName(const char16_t* title, const CAtlString& sourceName,
                                                 const COrvelDirectoryPath& sourceFolder,
                                                 const COrvelDirectoryPath& targetFolder)
{
    const COrvelFilePath source = sourceFolder.CreateFilePath(sourceName);
    uint32_t checksum = uint32_t(source.GetFileChecksum());
    const CAtlString extension = source.GetFileExtension();
    const CAtlString base = CGallery::GetFileNameFromTitle(title);
    const auto candidate = [&](int n) {
        char number[32];
        if (n == 0)
            std::snprintf(number, sizeof number, "_0x%08x", unsigned(checksum));
        else
            std::snprintf(number, sizeof number, "_0x%08x_%d%d%d", unsigned(checksum), n / 100 % 10, n / 10 % 10,
                          n % 10);
        CAtlString name = base + CAtlString(number) + extension;
        name.MakeUpper();
        return name;
    };
    // checksum is a uint32_t, so raising it past 0xffffffff wraps to 0.
    for (int32_t round = 0; round < INT32_MAX; ++round, ++checksum)
        for (int n = 0; n <= 998; ++n) {
            const CAtlString name = candidate(n);
            if (!targetFolder.CreateFilePath(name).FileExists())
                return name;
        }
    return candidate(0);
}

// Rebuilds the collection from the stored pack copies, under the gallery lock, which is released
// on every return path. Copies are merged as in Merge into a fresh manifest, so where packs share
// an organization, folder or item the later copy's texts win. Items whose file is missing are
// dropped, the rebuilt organizations are swapped in and saved, and .galleryitem files in the
// content folder that no kept item names are deleted.
HRESULT CGalleryManifest::Repair()
{
    CGallery::Lock();
    CAtlArray<COrvelFilePath> copies;
    GetUninstallDirectoryPath().FindFilesInDirectory(u"imsmanifest*.xml", copies);
    // Sorting by path string makes the merge order, and so which texts win, the same on every run.
    std::sort(copies.GetData(), copies.GetData() + copies.GetCount(),
              [](const COrvelFilePath& a, const COrvelFilePath& b) {
                  return std::u16string_view(a.GetFilePathString().GetString()) <
                         std::u16string_view(b.GetFilePathString().GetString());
              });
    CGalleryManifest* rebuilt = nullptr;
    HRESULT hr = CreateInstance(&rebuilt);
    if (FAILED(hr)) {
        CGallery::Unlock();
        return hr;
    }
    for (size_t i = 0; i < copies.GetCount() && SUCCEEDED(hr); ++i) {
        CGalleryManifest* pack = nullptr;
        hr = CreateInstance(&pack);
        if (FAILED(hr))
            break;
        // Only exactly S_OK counts; a copy that fails to open or opens with another success code
        // is skipped without stopping the rebuild.
        if (pack->Open(copies[i].GetFilePathString(), nullptr, false) == S_OK) {
            CGalleryOrganizationCollection* theirs = pack->GetOrganizations();
            for (uint32_t j = 0; j < theirs->GetCount() && SUCCEEDED(hr);) {
                CGalleryOrganization* organization = theirs->GetAt(j);
                CGalleryOrganization* target =
                    rebuilt->GetOrganizations()->GetByIdentifier(organization->GetIdentifier());
                // j stays put after a move, since RemoveAt shifts the next organization into index
                // j; a failed Add ends the loop through its condition.
                if (target == nullptr) {
                    hr = rebuilt->GetOrganizations()->Add(organization);
                    if (SUCCEEDED(hr)) {
                        CantFail(theirs->RemoveAt(j));
                        organization->SetManifest(rebuilt);
                    }
                    continue;
                }
                hr = CopyTitleAndKeywords(organization, target);
                if (SUCCEEDED(hr))
                    hr = MergeGalleryActivities(target, nullptr, target->GetActivities(), organization->GetActivities());
                ++j;
            }
        }
        CGallery::DisposeRecord(&pack);
    }
    if (SUCCEEDED(hr))
        hr = m_pMetadata->CopyTo(rebuilt->m_pMetadata);
    if (SUCCEEDED(hr))
        hr = rebuilt->SetXmlPath(m_pwszXmlPath);
    if (FAILED(hr)) {
        CGallery::Unlock();
        CGallery::DisposeRecord(&rebuilt);
        return hr;
    }
    CAtlArray<COrvelFilePath> present;
    GetContentDirectoryPath().FindFilesInDirectory(u"*.*", present);
    std::multiset<std::u16string> kept;
    CGalleryOrganizationEnumerator organizations = rebuilt->GetOrganizations()->GetEnumerator();
    while (organizations.MoveNext())
        RemoveMissingItems(organizations.GetCurrent()->GetActivities(), kept);
    // After the swap rebuilt holds the old organizations, and the new ones still name rebuilt as
    // their manifest, so each is re-pointed at this one.
    std::swap(m_pOrganizations, rebuilt->m_pOrganizations);
    organizations = m_pOrganizations->GetEnumerator();
    while (organizations.MoveNext())
        organizations.GetCurrent()->SetManifest(this);
    rebuilt->GetOrganizations()->Dispose(); // the old ones
    m_bUpdated = true;
    IgnoreResult(SaveChanges(), "a collection that cannot be saved is rebuilt again next time");
    // Only unreferenced item files go: a teacher's own files in the folder
    // stay, whatever their name.
    for (size_t i = 0; i < present.GetCount(); ++i) {
        const COrvelFilePath& file = present[i];
        if (!EndsWithNoCase(file.GetFileName(), u".galleryitem"))
            continue;
        // Each file found on disk uses up one kept entry; a .galleryitem file with no entry left
        // is referenced by no item and is deleted.
        const auto entry = kept.find(std::u16string(file.GetFilePathString().GetString()));
        if (entry != kept.end())
            kept.erase(entry);
        else
            IgnoreResult(CFileManipulator::DeleteFile(file), "a stray file left is harmless");
    }
    // Observers are notified only after the lock is released.
    CGallery::Unlock();
    CGallery::NotifyObservers(eGalleryNotifyObjectChanged, this);
    CGallery::DisposeRecord(&rebuilt);
    return S_OK;
}

// Reads the pack copies stored in the Uninstall folder into map, returning whatever the map's Open
// returns.
HRESULT CGalleryManifest::GetInstalledManifests(CGalleryInstalledManifestMap& map) const
{
    return map.Open(GetUninstallDirectoryPath());
}
