/*
 * Brings up the gallery's global state on a thread of its own. ThreadProc holds the gallery lock
 * through Build and then CheckCollections. Build makes the globals, and in a full start opens the
 * stock collection, My Content, team content and repositories. When no My Content opened, Build
 * makes an empty one and migrates old content into it. CheckCollections deep-checks what was
 * opened, drops what fails and deletes the caches when anything went. Observers are told only
 * after the lock is released, and a full start then launches the watcher. Opening reports progress
 * back to this object, whose answer becomes a stop once the thread is cancelled.
 */
#include "gallery/threads/GalleryInitializeThread.h"

#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/PreferenceStore.h"
#include "gallery/install/GalleryInstallStaging.h"
#include "gallery/install/GalleryOldStyleImport.h"
#include "gallery/install/GalleryOnlineResources.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GalleryRepository.h"
#include "gallery/model/GallerySearchHistory.h"
#include "gallery/model/GallerySearchResults.h"
#include "gallery/text/GalleryStringCollection.h"
#include "gallery/threads/GalleryMultiproc.h"

#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <type_traits>

namespace {

bool MachineSwitch(const char16_t* name)
{
    // The status is not read, so a missing preference and a zero one both count as off.
    ULONG status = kPreferenceNotFound;
    return GetPreferenceInt(kMachinePreferences, CAtlString(CGallery::PreferencesPath), CAtlString(name), 0, &status,
                            CAtlString(CGallery::PreferenceFile)) != 0;
}

template <typename T>
void Release(T*& record)
{
    // Hands the record to the gallery's disposal.
    CGallery::DisposeRecord(&record);
}

// Takes the records that fail their deep checks out of the list and
// releases them; true when any went.
template <typename TCollection>
bool DropUnsound(TCollection* list)
{
    bool dropped = false;
    // Walks from the last entry down, so that RemoveAt moves no entry that is still to be checked.
    // With a count of 0 the first test fails at once.
    for (uint32_t i = list->GetCount(); i-- > 0;) {
        auto* record = list->GetAt(i);
        if (std::remove_pointer_t<decltype(record)>::PerformSanityChecks(record, true))
            continue;
        // The record leaves the list before it is released, so the list never refers to a released
        // record.
        IgnoreResult(list->RemoveAt(i), "the index is below the count");
        Release(record);
        dropped = true;
    }
    return dropped;
}

// My Content's organization and top folder, made when missing, and the
// three made global.
HRESULT SetUpMyContent(CGalleryManifest* manifest)
{
    CGalleryOrganization* organization = nullptr;
    CGalleryActivity* activity = nullptr;
    // The globals change only when the lookup succeeded.
    const HRESULT hr = CGalleryMyContent::FindOrAddMyContent(manifest, &organization, &activity);
    if (FAILED(hr))
        return hr;
    CGallery::SetMyContent(manifest, organization, activity);
    return S_OK;
}

// A new, empty My Content for the file, not yet saved.
HRESULT MakeMyContent(const COrvelFilePath& file, CGalleryManifest** out)
{
    HRESULT hr = CGalleryManifest::CreateInstance(out);
    if (FAILED(hr))
        return hr;
    // The path's result is tested only after SetTemporary has run, and the identifier is set only
    // when the path was.
    hr = (*out)->SetXmlPath(file.GetFilePathString());
    (*out)->SetTemporary(false);
    if (SUCCEEDED(hr))
        hr = (*out)->GetMetadata()->SetIdentifier(CGallery::MyContentManifestIdentifier());
    // On any failure the new manifest is released and the failure is returned.
    if (FAILED(hr))
        Release(*out);
    return hr;
}

// Deletes the collections' caches, so that the next start reads every
// collection from its XML file. Only the cache files go: whatever else the
// folder holds is not the start-up's.
void DeleteCaches()
{
    std::error_code error;
    const std::filesystem::path folder = FilePathText::ToUtf8(CGallery::GetCacheFolderPath().GetDirectoryPathString());
    // The error_code overloads keep these calls from throwing. A folder that cannot be read ends
    // the loop at once, and a file that cannot be removed is passed over.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        // Only regular files with the .cache extension are removed.
        if (it->path().extension() == ".cache" && it->is_regular_file(ignored))
            std::filesystem::remove(it->path(), ignored);
    }
}

} // namespace

// Both hooks stay null unless tests set them.
void (*CGalleryInitializeThread::ProgressHookForTests)(CGalleryInitializeThread*, float) = nullptr;
void (*CGalleryInitializeThread::BeforeChecksHookForTests)(bool) = nullptr;

CGalleryInitializeThread::CGalleryInitializeThread(bool full) : m_bFull(full)
{}

HRESULT CGalleryInitializeThread::NotifyOpenProgress(float fraction)
{
    // Stored atomically, so any thread may read the latest fraction.
    m_progress.store(fraction);
    if (ProgressHookForTests != nullptr)
        ProgressHookForTests(this, fraction);
    // E_FAIL is the answer the progress-reporting opener gets once the thread is cancelled.
    return IsCancelled() ? E_FAIL : S_OK;
}

CGalleryManifest* CGalleryInitializeThread::OpenManifest(const COrvelFilePath& path, bool allowDisconnected)
{
    CGalleryManifest* manifest = nullptr;
    if (FAILED(CGalleryManifest::CreateInstance(&manifest)))
        return nullptr;
    // Cancellation is checked before the staging cleanup and the opening both.
    if (IsCancelled()) {
        Release(manifest);
        return nullptr;
    }
    // An install killed on its way leaves its staging folder behind, and
    // maybe files it placed that the collection never came to list.
    CGalleryInstallStaging::RemoveAbandoned(path.GetDirectoryPath(), path);
    // The third argument is false in safe mode.
    const HRESULT hr = manifest->Open(path.GetFilePathString(), this, !CGallery::SafeMode);
    // On S_FALSE, a caller that allows it gets a placeholder from OpenDisconnected; otherwise the
    // manifest is released.
    if (hr == S_FALSE) {
        if (!allowDisconnected) {
            Release(manifest);
            return nullptr;
        }
        IgnoreResult(manifest->OpenDisconnected(path.GetFilePathString(), this, !CGallery::SafeMode),
                     "a placeholder that could not be titled still stands for the collection");
    }
    // S_FALSE is no failure, so a kept placeholder passes here and is returned.
    if (IsCancelled() || FAILED(hr)) {
        Release(manifest);
        return nullptr;
    }
    return manifest;
}

HRESULT CGalleryInitializeThread::MakeGlobals()
{
    const CAtlString board = CGallery::GetBoardLanguage();
    // An empty board language falls back to the default language.
    HRESULT hr = CGallery::SetCurrentLanguage(board.IsEmpty() ? CGallery::DefaultLanguage : board.GetString(), false);
    if (FAILED(hr))
        return hr;
    CGallery::EnableContentCreatorTools = MachineSwitch(u"EnableContentCreatorTools");
    CGallery::BrowseChunking = MachineSwitch(u"BrowseChunking");

    // Search history, online resources and search results are made only when missing. The team
    // content and repository lists are made anew on each run.
    if (CGallery::SearchHistory == nullptr)
        CGallery::SearchHistory = new CGallerySearchHistory();
    CGalleryManifestCollection* team = nullptr;
    hr = CGalleryManifestCollection::CreateInstance(&team);
    if (FAILED(hr))
        return hr;
    CGallery::SetTeamContentManifests(team);
    CGalleryRepositoryCollection* repositories = nullptr;
    hr = CGalleryRepositoryCollection::CreateInstance(&repositories);
    if (FAILED(hr))
        return hr;
    CGallery::SetRepositories(repositories);
    if (CGallery::OnlineResources == nullptr)
        CGallery::OnlineResources = new (std::nothrow) CGalleryOnlineResources();
    if (CGallery::SearchResults == nullptr)
        return CGallerySearchResults::CreateInstance(&CGallery::SearchResults);
    return S_OK;
}

HRESULT CGalleryInitializeThread::OpenTeamContent()
{
    CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
    // Both kinds of team content go into the one list; only the personal kind may stand as a
    // placeholder.
    for (const CAtlString* type :
         {&CGalleryExtensionInfo::TeamContentExtensionType, &CGalleryExtensionInfo::PersonalTeamContentExtensionType}) {
        CAtlArray<CGalleryExtensionInfo> records;
        IgnoreResult(CGalleryExtensionInfo::GetExtensions(*type, records), "none is no team content");
        for (UINT i = 0; i < records.GetCount(); ++i) {
            if (IsCancelled())
                return E_ABORT;
            CGalleryManifest* manifest =
                OpenManifest(COrvelFilePath(records[i].m_imsManifestXml), CGalleryExtensionInfo::IsPersonal(*type));
            // A manifest that failed to open is skipped, and one the list would not take is
            // released here.
            if (manifest != nullptr && FAILED(team->Add(manifest)))
                Release(manifest);
        }
    }
    return S_OK;
}

HRESULT CGalleryInitializeThread::OpenRepositories()
{
    CGalleryRepositoryCollection* repositories = CGallery::GetRepositories();
    CAtlArray<COrvelDirectoryPath> folders;
    IgnoreResult(CGalleryRepository::GetRegisteredRepositories(folders), "always S_OK");
    for (UINT i = 0; i < folders.GetCount(); ++i) {
        if (IsCancelled())
            return E_ABORT;
        CGalleryRepository* repository = nullptr;
        // A repository that cannot be made or added is skipped, so one bad folder does not stop
        // the rest.
        if (FAILED(CGalleryRepository::CreateInstance(folders[i], &repository)))
            continue;
        if (FAILED(repositories->Add(repository))) {
            CGallery::DisposeRecord(&repository);
        }
    }
    return S_OK;
}

HRESULT CGalleryInitializeThread::OpenCollections(const COrvelFilePath& myContentPath, CGalleryManifest*& myContent)
{
    // A stock collection that fails to open leaves the global null.
    CGallery::SetStockManifest(OpenManifest(CGallery::GetStockManifestXmlPath(), false));
    if (IsCancelled())
        return E_ABORT;
    myContent = OpenManifest(myContentPath, false);
    // My Content is made global even when null; Build then puts a new one in its place.
    CGallery::SetMyContent(myContent, nullptr, nullptr);
    if (IsCancelled())
        return E_ABORT;
    // Safe mode opens only the stock collection and My Content.
    if (!CGallery::SafeMode) {
        HRESULT hr = OpenTeamContent();
        if (SUCCEEDED(hr))
            hr = OpenRepositories();
        if (FAILED(hr))
            return hr;
    }
    return IsCancelled() ? E_ABORT : S_OK;
}

HRESULT CGalleryInitializeThread::MigrateOldMyContent(CGalleryManifest* myContent)
{
    // The first save writes My Content's file before the import adds to it; the second save keeps
    // what was imported.
    IgnoreResult(myContent->SaveChanges(), "a My Content that could not be saved is saved with the next change");
    if (IsCancelled())
        return E_ABORT;
    const COrvelFilePath index =
        CGallery::GetOldMyContentFolderPath().CreateFilePath(CAtlString(CGalleryOldStyleImport::IndexFileName));
    // Imports into the global My Content, which Build has already set to myContent.
    const HRESULT hr = CGalleryOldStyleImport::OpenOldStyleManifest(CGallery::GetMyContent(), index,
                                                                    CGallery::GetOldMyContentCachePath(), nullptr);
    if (FAILED(hr))
        return hr;
    IgnoreResult(myContent->SaveChanges(), "as above");
    return S_OK;
}

HRESULT CGalleryInitializeThread::Build(bool& migrate)
{
    HRESULT hr = MakeGlobals();
    if (FAILED(hr))
        return hr;
    const COrvelFilePath myContentPath = CGallery::GetMyContentManifestXmlPath();
    CGalleryManifest* myContent = nullptr;
    // A start that is not full opens nothing and only builds an empty, unsaved My Content.
    if (m_bFull) {
        hr = OpenCollections(myContentPath, myContent);
        if (FAILED(hr))
            return hr;
    }
    if (myContent == nullptr) {
        if (m_bFull) {
            const COrvelDirectoryPath folder = myContentPath.GetDirectoryPath();
            // The folder is made so that the later save has somewhere to write.
            if (!folder.DirectoryExists())
                IgnoreResult(CDirectoryManipulator::CreateDirectory(folder),
                             "the save reports a folder it cannot write");
        }
        hr = MakeMyContent(myContentPath, &myContent);
        if (FAILED(hr))
            return hr;
        CGallery::SetMyContent(myContent, nullptr, nullptr);
        // Migration runs only for a My Content made just now in a full start outside safe mode;
        // one that opened from its file is never migrated. The caller sees the choice through the
        // reference.
        migrate = m_bFull && !CGallery::SafeMode;
    }
    hr = SetUpMyContent(myContent);
    if (FAILED(hr))
        return hr;
    return migrate ? MigrateOldMyContent(myContent) : S_OK;
}

HRESULT CGalleryInitializeThread::CheckCollections()
{
    if (BeforeChecksHookForTests != nullptr)
        BeforeChecksHookForTests(false);
    bool dropped = false;

    CGalleryManifest* stock = CGallery::GetStockManifest();
    // The global is cleared before the release, so that no global points at a released manifest.
    if (stock != nullptr && !CGalleryManifest::PerformSanityChecks(stock, true)) {
        CGallery::SetStockManifest(nullptr);
        Release(stock);
        dropped = true;
    }
    if (DropUnsound(CGallery::GetTeamContentManifests()))
        dropped = true;
    if (DropUnsound(CGallery::GetRepositories()))
        dropped = true;

    HRESULT hr = S_OK;
    CGalleryManifest* myContent = CGallery::GetMyContentManifest();
    // My Content is never dropped for good here: a manifest that fails its checks is read again.
    if (!CGalleryManifest::PerformSanityChecks(myContent, true)) {
        dropped = true;
        // Read again from the XML file, past the cache that may be what is
        // damaged.
        CGallery::SetMyContent(nullptr, nullptr, nullptr);
        // The path is copied out before the manifest that holds it is released.
        const COrvelFilePath path(CAtlString(myContent->GetXmlPath()));
        Release(myContent);
        hr = MakeMyContent(path, &myContent);
        if (SUCCEEDED(hr)) {
            // Opened without progress and with the third argument false, then set up again as in
            // Build.
            hr = myContent->Open(path.GetFilePathString(), nullptr, false);
            if (SUCCEEDED(hr))
                hr = SetUpMyContent(myContent);
            if (FAILED(hr))
                Release(myContent);
        }
        if (SUCCEEDED(hr) && BeforeChecksHookForTests != nullptr)
            BeforeChecksHookForTests(true);
        // A second failure of the checks releases the new manifest as well.
        if (SUCCEEDED(hr) && !CGalleryManifest::PerformSanityChecks(myContent, true)) {
            CGallery::SetMyContent(nullptr, nullptr, nullptr);
            Release(myContent);
            hr = E_FAIL;
        }
        // Any failure in this branch leaves no My Content and returns E_FAIL.
        if (FAILED(hr)) {
            CGallery::SetMyContent(nullptr, nullptr, nullptr);
            hr = E_FAIL;
        }
    }
    // Caches are deleted when any collection was dropped or My Content was read again.
    if (dropped)
        DeleteCaches();
    return hr;
}

long CGalleryInitializeThread::ThreadProc()
{
    CGallery::Lock();
    bool migrate = false;
    HRESULT hr = Build(migrate);
    // A cancelled build reports E_FAIL like any other failure, and the checks are skipped.
    if (hr == E_ABORT)
        hr = E_FAIL; // cancelled
    if (SUCCEEDED(hr))
        hr = CheckCollections();
    // Unlocked before the notification, so observers may take the lock themselves.
    CGallery::Unlock();
    if (FAILED(hr))
        return hr;

    // Finished is set only on success, and before observers hear of it.
    m_bFinished.store(true);
    CGallery::NotifyObservers(eGalleryNotifyInitialized, nullptr);
    if (m_bFull) {
        CGallery::Lock();
        // Made only once: a later full start finds the watcher in place and leaves it.
        if (CGallery::Watcher == nullptr) {
            CGallery::Watcher = new CGalleryMultiproc();
            // A watcher that could not start is kept all the same: the
            // gallery works without it, and releases it as any other.
            IgnoreResult(CGallery::Watcher->Start(false), "without a thread the gallery only misses outside changes");
        }
        CGallery::Unlock();
    }
    return S_OK;
}
