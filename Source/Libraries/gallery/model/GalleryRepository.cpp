/*
 * Builds the tree of repositories behind the folders the user registered, and keeps that
 * registration in one preference string. CreateInstance allocates a repository and has Initialize
 * scan its folder. The scan recurses through CreateInstance for each sub-folder that holds no
 * manifest, and each nested repository points up through its container. RegisterRepository and
 * UnregisterRepository first rewrite the stored list, then change the gallery's repository list
 * under CGallery's lock, and tell the observers only after unlocking.
 */
#include "gallery/model/GalleryRepository.h"

#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "foundation/PreferenceStore.h"
#include "gallery/model/Gallery.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/threads/GalleryMultiprocHelper.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

constexpr const char16_t* kRepositoriesValue = u"Repositories";
constexpr const char16_t* kRepositoriesSeparator = u"|";

void ReadRegisteredFolders(CAtlArray<CAtlString>& folders)
{
    // status is not looked at: a missing value yields the empty default, which is split like any
    // stored text.
    ULONG status = kPreferenceNotFound;
    const CAtlString stored =
        GetPreferenceString(kUserPreferences, CAtlString(CGallery::PreferencesPath), CAtlString(kRepositoriesValue),
                            CAtlString(), &status, CAtlString(CGallery::PreferenceFile));
    CGallery::Split(stored, folders, kRepositoriesSeparator);
}

void WriteRegisteredFolders(const CAtlArray<CAtlString>& folders)
{
    IgnoreResult(WritePreferenceString(kUserPreferences, CAtlString(CGallery::PreferencesPath),
                                       CAtlString(kRepositoriesValue),
                                       CGallery::Join(folders, kRepositoriesSeparator),
                                       CAtlString(CGallery::PreferenceFile)),
                 "an unstored registration only holds until the program ends");
}

// Paths are told apart unit by unit: case and composition count.
bool SameText(const char16_t* a, const char16_t* b)
{
    // A null side counts as the empty text, so two nulls are equal.
    return std::u16string_view(a != nullptr ? a : u"") == std::u16string_view(b != nullptr ? b : u"");
}

// A link to a folder is not followed: one pointing back up would nest
// without end.
bool IsLink(const COrvelDirectoryPath& folder)
{
    std::error_code error;
    // The error_code overload does not throw: a folder whose status cannot be read gives false and
    // is scanned like any other.
    return std::filesystem::is_symlink(FilePathText::ToUtf8(folder.GetDirectoryPathString()), error);
}

// Makes a collection, adds it to the list and opens it from the file.
HRESULT AddManifest(CGalleryManifestCollection* manifests, const COrvelFilePath& file)
{
    CGalleryManifest* manifest = nullptr;
    // The record is in the list before Open runs, so a collection that fails to open is still in
    // the list when its failure is returned.
    const HRESULT hr = CGallery::CreateRecordIn(manifests, &manifest);
    if (FAILED(hr))
        return hr;
    return manifest->Open(file.GetFilePathString(), nullptr, !CGallery::SafeMode);
}

} // namespace

// ---- The repository ----------------------------------------------------------

HRESULT CGalleryRepository::CreateInstance(const COrvelDirectoryPath& folder, CGalleryRepository** pp)
{
    // The caller must pass a pointer set to null; one already filled is refused rather than
    // overwritten.
    if (pp == nullptr || *pp != nullptr)
        return E_INVALIDARG;
    CGalleryRepository* repository = nullptr;
    HRESULT hr = CGallery::Allocate(1, &repository);
    if (FAILED(hr))
        return hr;
    hr = repository->Initialize(folder);
    if (FAILED(hr)) {
        // What the scan had added goes too, not only the two lists.
        repository->Dispose();
        CGallery::Free(&repository);
        return hr;
    }
    *pp = repository;
    return S_OK;
}

void CGalleryRepository::DeleteInstance(CGalleryRepository** pp)
{
    CGallery::DeleteRecord(pp);
}

HRESULT CGalleryRepository::Initialize(const COrvelDirectoryPath& folder)
{
    m_pMetadata = nullptr;
    m_eType = eGalleryObjectRepository;
    m_pManifests = nullptr;
    m_pRepositories = nullptr;
    m_pContainer = nullptr;
    m_pwszDirectory = CGallery::EmptyString;
    // Stored standardized, so IndexOf and UnregisterRepository, which standardize their argument
    // too, compare like with like.
    const COrvelDirectoryPath directory = CGallery::StandardizePath(folder);
    HRESULT hr = CGallery::AllocateString(directory.GetDirectoryPathString(), &m_pwszDirectory);
    if (FAILED(hr))
        return hr;
    hr = CGallery::CreateRecords(&m_pManifests, &m_pRepositories);
    if (FAILED(hr))
        return hr;

    const COrvelFilePath own = directory.CreateFilePath(CAtlString(CGallery::ImsManifestXml));
    // A folder holding a manifest is one collection: its sub-folders are not looked at, and Open's
    // result is the result of Initialize.
    if (own.FileExists())
        return AddManifest(m_pManifests, own);

    // A folder that is not there cannot be read: no empty repository
    // stands for it.
    if (!directory.DirectoryExists())
        return E_FAIL;
    CAtlArray<COrvelDirectoryPath> folders;
    // Every sub-folder ("*.*" here would want a dot in the name).
    directory.ListSubDirectories(CAtlString(u"*"), folders, false);
    for (UINT i = 0; i < folders.GetCount(); ++i) {
        const COrvelDirectoryPath& sub = folders[i];
        // A sub-folder with exactly that name, case counting through SameText, is skipped, as is
        // any link.
        if (SameText(sub.GetLastDirectoryName(), u"CVS") || IsLink(sub))
            continue;
        const COrvelFilePath manifestFile = sub.CreateFilePath(CAtlString(CGallery::ImsManifestXml));
        if (manifestFile.FileExists()) {
            hr = AddManifest(m_pManifests, manifestFile);
            if (FAILED(hr))
                return hr;
            continue;
        }
        // A sub-folder without a manifest becomes a nested repository whatever it holds, so an
        // empty sub-folder gives an empty nested repository; a failure inside it ends this scan
        // too.
        CGalleryRepository* nested = nullptr;
        hr = CreateInstance(sub, &nested);
        if (FAILED(hr))
            return hr;
        // The container link is set before Add, so every nested repository in the list points up;
        // on a failed Add it is disposed here because no list holds it.
        nested->SetContainer(this);
        hr = m_pRepositories->Add(nested);
        if (FAILED(hr)) {
            CGallery::DisposeRecord(&nested);
            return hr;
        }
    }
    return S_OK;
}

void CGalleryRepository::Finalize()
{
    CGallery::DeleteRecords(&m_pManifests, &m_pRepositories);
    CGallery::FreeString(&m_pwszDirectory);
}

void CGalleryRepository::Dispose()
{
    CGallery::DisposeEach(m_pRepositories, m_pManifests);
    Finalize();
}

COrvelDirectoryPath CGalleryRepository::GetDirectoryPath() const
{
    return COrvelDirectoryPath(CAtlString(m_pwszDirectory != nullptr ? m_pwszDirectory : u""));
}

bool CGalleryRepository::PerformSanityChecks(const CGalleryRepository* repository, bool deep)
{
    if (repository == nullptr || repository->m_eType != eGalleryObjectRepository)
        return false;
    if (!deep)
        return true;
    if (!CGalleryRepositoryCollection::PerformSanityChecks(repository->m_pRepositories, true))
        return false;
    // The container gets only the shallow check, which keeps the check from climbing back up the
    // tree.
    return repository->m_pContainer == nullptr || PerformSanityChecks(repository->m_pContainer, false);
}

HRESULT CGalleryRepository::GetRegisteredRepositories(CAtlArray<COrvelDirectoryPath>& folders)
{
    CAtlArray<CAtlString> stored;
    ReadRegisteredFolders(stored);
    // Folders that are missing now are only left out of the answer; the stored list is not
    // rewritten.
    for (UINT i = 0; i < stored.GetCount(); ++i) {
        const COrvelDirectoryPath folder(stored[i]);
        if (folder.DirectoryExists())
            folders.Add(folder);
    }
    return S_OK;
}

HRESULT CGalleryRepository::RegisterRepository(const COrvelDirectoryPath& folder)
{
    CAtlArray<CAtlString> stored;
    ReadRegisteredFolders(stored);
    // Stored as given, neither standardized nor checked against an equal entry.
    stored.Add(folder.GetDirectoryPathString());
    WriteRegisteredFolders(stored);

    CGalleryRepository* repository = nullptr;
    // The scan reads the disk before any lock is taken; every outcome returns S_OK, since the
    // registration is already written.
    if (FAILED(CreateInstance(folder, &repository)))
        return S_OK; // registered all the same; the next start tries again
    CGallery::Lock();
    CGalleryRepositoryCollection* repositories = CGallery::GetRepositories();
    // A gallery without a repository list counts as a failed Add: the new repository is disposed
    // and nobody is told.
    const HRESULT hr = repositories != nullptr ? repositories->Add(repository) : E_FAIL;
    CGallery::Unlock();
    if (FAILED(hr)) {
        CGallery::DisposeRecord(&repository);
        return S_OK;
    }
    CGallery::NotifyObservers(eGalleryNotifyObjectsAdded, repository);
    return S_OK;
}

HRESULT CGalleryRepository::UnregisterRepository(const COrvelDirectoryPath& folder)
{
    const COrvelDirectoryPath directory = CGallery::StandardizePath(folder);
    CAtlArray<CAtlString> stored;
    ReadRegisteredFolders(stored);
    for (UINT i = 0; i < stored.GetCount(); ++i) {
        // Both sides are standardized, so a stored path spelled differently from the argument
        // still matches; only the first match is removed.
        if (SameText(CGallery::StandardizePath(COrvelDirectoryPath(stored[i])).GetDirectoryPathString(),
                     directory.GetDirectoryPathString())) {
            stored.RemoveAt(i);
            break;
        }
    }
    WriteRegisteredFolders(stored);

    CGallery::Lock();
    CGalleryRepository* repository = nullptr;
    if (CGalleryRepositoryCollection* repositories = CGallery::GetRepositories()) {
        const uint32_t index = repositories->IndexOf(directory);
        // When GetAt gives null, nothing is removed and no observer is told.
        repository = repositories->GetAt(index);
        if (repository != nullptr)
            IgnoreResult(repositories->RemoveAt(index), "the index was just found");
    }
    CGallery::Unlock();
    if (repository == nullptr)
        return S_OK;
    // The observers are told with the lock released, while the repository is still alive.
    CGallery::NotifyObservers(eGalleryNotifyObjectsRemoved, repository);
    // A check of the watcher may be reading inside it with the lock
    // released: it then goes when that check ends.
    CGallery::Lock();
    CGalleryMultiprocHelper::Release(repository);
    CGallery::Unlock();
    return S_OK;
}

// ---- The list of repositories ---------------------------------------------------

uint32_t CGalleryRepositoryCollection::IndexOf(const COrvelDirectoryPath& folder) const
{
    // Only the argument needs standardizing here: Initialize stored each repository's folder in
    // that form.
    const CAtlString directory = CGallery::StandardizePath(folder).GetDirectoryPathString();
    for (uint32_t i = 0; i < m_nCount; ++i)
        if (m_ppItems[i] != nullptr && SameText(directory, m_ppItems[i]->GetDirectoryString()))
            return i;
    return CGalleryConstants::MaxIndex;
}

HRESULT CGalleryRepositoryCollection::GrowByOne()
{
    // Grows only when full, and uses the file list's NextCapacity so that both lists grow in the
    // same steps.
    if (m_nCount < m_nCapacity)
        return S_OK;
    const uint32_t capacity = CGalleryFileCollection::NextCapacity(m_nCapacity);
    const HRESULT hr = CGallery::Reallocate(m_nCount, capacity, &m_ppItems);
    if (FAILED(hr))
        return hr;
    // The capacity is raised only after Reallocate succeeds, so a failure leaves the count and
    // capacity as they were.
    m_nCapacity = capacity;
    return S_OK;
}
