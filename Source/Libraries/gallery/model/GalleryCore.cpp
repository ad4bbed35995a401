// The gallery's life cycle, its lock and its observers.
#include "gallery/model/Gallery.h"

#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "foundation/PreferenceStore.h"
#include "gallery/GalleryPlatform.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/install/GalleryOldVantricaContent.h"
#include "gallery/install/GalleryOnlineResources.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryRepository.h"
#include "gallery/model/GallerySearchHistory.h"
#include "gallery/model/GallerySearchResults.h"
#include "gallery/text/GalleryStringCollection.h"
#include "gallery/threads/GalleryInitializeThread.h"
#include "gallery/threads/GalleryThreadBase.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace {

std::atomic<int> g_iInitCount{0};

// Stops a worker and lets it go: the threads are deleted, the records that
// run workers of their own go through their DeleteInstance.
void DeleteWorker(CGalleryThreadBase** thread)
{
    delete *thread;
    *thread = nullptr;
}
template <typename T>
void DeleteWorker(T** record)
{
    T::DeleteInstance(record);
}
template <typename T>
void CancelAndDelete(T*& worker)
{
    if (worker == nullptr)
        return;
    worker->Cancel();
    worker->Join();
    DeleteWorker(&worker);
}

// Where the board software keeps the language chosen for it.
constexpr const char16_t* kBoardLanguageKey = u"Software\\Quarnholt.\\ORVEL Board Software\\Language";

// The registered observers, in order. Observers register on the main thread
// while workers notify: the list has a lock of its own, and each
// notification walks a copy, so that an observer may unregister itself.
std::mutex g_observersMutex;
std::vector<IGalleryObserver*>& Observers()
{
    static std::vector<IGalleryObserver*>* const observers = new std::vector<IGalleryObserver*>();
    return *observers;
}
// The threads delivering a notification now, one entry per delivery (under
// g_observersMutex): a delivery walks a copy of the list, so an observer
// that unregistered may still be called until they are done.
std::vector<std::thread::id>& Deliveries()
{
    static std::vector<std::thread::id>* const deliveries = new std::vector<std::thread::id>();
    return *deliveries;
}
bool OtherThreadDelivers()
{
    const std::lock_guard<std::mutex> lock(g_observersMutex);
    for (const std::thread::id& thread : Deliveries())
        if (thread != std::this_thread::get_id())
            return true;
    return false;
}

// The path made absolute, so that the converter never reads it as an
// option.
CAtlString AbsolutePath(const COrvelFilePath& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(FilePathText::ToUtf8(path), error);
    return CAtlString(FilePathText::FromUtf8(error ? FilePathText::ToUtf8(path) : absolute.string()).c_str());
}

} // namespace

CGalleryThreadBase* CGallery::InitializeThread = nullptr;
COrvelFilePath CGallery::ConverterPath;
HRESULT (*CGallery::ConverterStandIn)(const COrvelFilePath&, const COrvelFilePath&) = nullptr;

HRESULT CGallery::Initialize(bool full)
{
    if (g_iInitCount.fetch_add(1) + 1 != 1)
        return S_OK;
    Lock();
    IgnoreResult(GetProgramVersions(), "made here, once, for the process's life; its readers handle a missing list");
    HRESULT hr = SetCurrentLanguage(DefaultLanguage, false);
    if (DisplayResources == nullptr)
        DisplayResources = new CGalleryDisplayResources();
    InitializeThread = new CGalleryInitializeThread(full);
    Unlock();
    // A reduced start-up runs to its end on the calling thread, which then
    // holds no lock while the observers are told.
    const long started = InitializeThread->Start(!full);
    if (SUCCEEDED(hr))
        hr = HRESULT(started);
    return hr;
}

long CGallery::Uninitialize()
{
    const int left = g_iInitCount.fetch_sub(1) - 1;
    if (left != 0)
        return left;
    CGalleryNavigation::ResetBrowseThread();
    CancelAndDelete(InitializeThread);
    CancelAndDelete(OldVantricaContent);
    CancelAndDelete(Watcher);
    CGalleryRepositoryCollection* repositories = GetRepositories();
    SetRepositories(nullptr);
    DisposeRecord(&repositories);
    delete SearchHistory;
    SearchHistory = nullptr;
    CancelAndDelete(SearchResults);
    LastInstalledObject = nullptr;
    if (OnlineResources != nullptr) {
        // A build is not cancelled: it ends by itself, its transfers bounded.
        OnlineResources->Join();
        delete OnlineResources;
        OnlineResources = nullptr;
    }
    CGalleryManifestCollection* team = GetTeamContentManifests();
    SetTeamContentManifests(nullptr);
    DisposeRecord(&team);
    CGalleryManifest* stock = GetStockManifest();
    SetStockManifest(nullptr);
    DisposeRecord(&stock);
    CGalleryManifest* myContent = GetMyContentManifest();
    SetMyContent(nullptr, nullptr, nullptr);
    DisposeRecord(&myContent);
    ClearCurrentLanguage();
    delete DisplayResources;
    DisplayResources = nullptr;
    return 0;
}

long CGallery::Lock()
{
    CocoaLock();
    return 0;
}

void CGallery::Unlock()
{
    CocoaUnlock();
}

bool CGallery::TryLock()
{
    return CocoaTryLock();
}

void CGallery::RegisterObserver(IGalleryObserver* observer)
{
    const std::lock_guard<std::mutex> lock(g_observersMutex);
    Observers().push_back(observer);
}

void CGallery::UnregisterObserver(IGalleryObserver* observer)
{
    {
        const std::lock_guard<std::mutex> lock(g_observersMutex);
        auto& observers = Observers();
        for (auto it = observers.begin(); it != observers.end(); ++it) {
            if (*it == observer) {
                observers.erase(it);
                break;
            }
        }
    }
    // A delivery that copied the list before may still reach the observer,
    // which its owner frees next. Its sender may be waiting for this thread
    // (a window's observer hands each notification to the main thread), so
    // the wait turns the run loop. Deliveries on this thread are the
    // caller's own and end after it.
    while (OtherThreadDelivers())
        TurnGalleryRunLoop(kGalleryLockStepSeconds);
}

void CGallery::NotifyObservers(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& objects)
{
    std::vector<IGalleryObserver*> observers;
    {
        const std::lock_guard<std::mutex> lock(g_observersMutex);
        observers = Observers();
        Deliveries().push_back(std::this_thread::get_id());
    }
    for (IGalleryObserver* observer : observers)
        if (observer != nullptr)
            observer->GalleryNotify(type, objects);
    const std::lock_guard<std::mutex> lock(g_observersMutex);
    auto& deliveries = Deliveries();
    deliveries.erase(std::find(deliveries.begin(), deliveries.end(), std::this_thread::get_id()));
}

void CGallery::NotifyObservers(eGalleryNotificationType type, CGalleryObject* object)
{
    CAtlArray<CGalleryObject*> objects;
    if (object != nullptr)
        objects.Add(object);
    NotifyObservers(type, objects);
}

CAtlString CGallery::GetBoardLanguage()
{
    CAtlString language = GetBoardLang_Mac();
    // A language chosen for the board software overrides the user's.
    ULONG status = kPreferenceNotFound;
    const INT id = GetPreferenceInt(kMachinePreferences, CAtlString(kBoardLanguageKey), CAtlString(u"LanguageID"), 0,
                                    &status, CAtlString(PreferenceFile));
    if (status == kPreferenceFound)
        language = GetGalleryLanguageId(uint32_t(id));
    return language;
}

CAtlString CGallery::GetBoardLang_Mac()
{
    return GetBoardLanguage_Mac();
}

CAtlString CGallery::GetGalleryLanguageId(uint32_t /*id*/)
{
    return CAtlString(DefaultLanguage);
}

CAtlString CGallery::GetExecutingProgramVersion()
{
    return CocoaGetExecutingProgramVersion();
}

CAtlString CGallery::GetFileNameFromTitle(const char16_t* title)
{
    if (IsEmptyString(title))
        title = UntitledForFilenames;
    std::u16string name;
    bool afterSpace = false;
    for (const char16_t* c = title; *c != 0 && name.size() < MaxTitleLengthForNewFile; ++c) {
        if (IsWhiteSpace(*c)) {
            if (!afterSpace)
                name += u'_';
            afterSpace = true;
            continue;
        }
        if ((*c >= u'0' && *c <= u'9') || (*c >= u'A' && *c <= u'Z'))
            name += *c;
        else if (*c >= u'a' && *c <= u'z')
            name += char16_t(*c - u'a' + u'A');
        else
            continue; // dropped, and the run of white space goes on
        afterSpace = false;
    }
    return CAtlString(name.c_str());
}

HRESULT CGallery::ConvertFile(const COrvelFilePath& source, const COrvelFilePath& destination)
{
    const COrvelFilePath converter = ConverterPath.IsEmptyPath() ? GetConverterProgramPath() : ConverterPath;
    if (ConverterStandIn == nullptr && (converter.IsEmptyPath() || !converter.FileExists()))
        return E_FAIL;
    const COrvelFilePath output(AbsolutePath(destination));
    const bool existed = output.FileExists();
    bool converted = false;
    if (ConverterStandIn != nullptr) {
        converted = SUCCEEDED(ConverterStandIn(COrvelFilePath(AbsolutePath(source)), output));
    } else {
        CAtlArray<CAtlString> arguments;
        arguments.Add(AbsolutePath(source));
        arguments.Add(output.GetFilePathString());
        int status = 0;
        const HRESULT hr = CocoaLaunch(converter.GetFilePathString(), arguments, true, &status);
        converted = SUCCEEDED(hr) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (converted && output.FileExists())
        return S_OK;
    // What a failed or killed converter left is no converted file.
    if (!existed) {
        std::error_code error;
        std::filesystem::remove(FilePathText::ToUtf8(output), error);
    }
    return E_FAIL;
}
