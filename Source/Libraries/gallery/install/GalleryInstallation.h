// The content installation and what it tells its observer; the download
// entry points it fetches through are in GalleryDownloads.h.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"
#include "gallery/install/GalleryDownloads.h"
#include "gallery/install/GalleryInstallationCatalogue.h"
#include "gallery/install/GalleryInstallationTarget.h"

#include <atomic>
#include <cstdint>

class CGalleryInstallationItem;
class CGalleryThreadBase;

// What an installation tells its observer it is doing.
enum eGalleryInstallationProgress : int32_t {
    eGalleryInstallationProgressDownloading = 1,
    eGalleryInstallationProgressInstalling = 2,
    eGalleryInstallationProgressUninstalling = 3,
    eGalleryInstallationProgressReadingCatalogue = 4,
    eGalleryInstallationProgressFailed = 7,
};

// Implemented by the user of an installation; called on the thread that
// runs it.
class IGalleryInstallationObserver
{
public:
    virtual ~IGalleryInstallationObserver() = default;
    // text: a file name or path; value: 0 at the start, 100 at the end, or
    // a transfer's percentage; percent: the whole run's progress.
    virtual void InstallationProgress(eGalleryInstallationProgress kind, CGalleryInstallationItem* item,
                                      const char16_t* text, int value, int percent) = 0;
};

// An observer that the user of an installation attaches for a part of the
// program standing between the two; the installation keeps it and hands it
// out, and never calls it.
class IProxyObserver
{
public:
    virtual ~IProxyObserver() = default;
};

// Passes an installation's progress on to its observer, and turns a
// transfer's byte counts into a percentage of the download last announced.
class CGalleryInstallationMetaObserver
{
public:
    CGalleryInstallationMetaObserver() = default;
    explicit CGalleryInstallationMetaObserver(IGalleryInstallationObserver* observer) : m_pObserver(observer) {}
    virtual ~CGalleryInstallationMetaObserver() = default;
    CGalleryInstallationMetaObserver(const CGalleryInstallationMetaObserver&) = delete;
    CGalleryInstallationMetaObserver& operator=(const CGalleryInstallationMetaObserver&) = delete;

    void SetObserver(IGalleryInstallationObserver* observer) { m_pObserver = observer; }
    IGalleryInstallationObserver* GetObserver() const { return m_pObserver; }
    // Kept for whoever asks; never called.
    void SetProxyObserver(IProxyObserver* observer) { m_pProxyObserver = observer; }
    IProxyObserver* GetProxyObserver() const { return m_pProxyObserver; }
    // The installation's cancelled flag, which stops a running transfer
    // (null: transfers are not stopped).
    void SetCancelFlag(const std::atomic<bool>* cancelled) { m_pCancelled = cancelled; }
    bool IsCancelled() const { return m_pCancelled != nullptr && m_pCancelled->load(); }

    // Without an observer nothing happens. Otherwise the kind is kept, for
    // a download also the item, text, value and percent, and all five are
    // passed on.
    void InstallationProgress(eGalleryInstallationProgress kind, CGalleryInstallationItem* item, const char16_t* text,
                              int value, int percent);
    // A transfer's progress: done × 100 / total (0 when total is 0) passed
    // on as the value of the last announced download. Returns 0.
    virtual unsigned long OnProgress(unsigned long done, unsigned long total, unsigned long unused,
                                     const char16_t* text);

private:
    IProxyObserver* m_pProxyObserver = nullptr;
    IGalleryInstallationObserver* m_pObserver = nullptr;
    const std::atomic<bool>* m_pCancelled = nullptr;
    eGalleryInstallationProgress m_lastKind = eGalleryInstallationProgressDownloading;
    CGalleryInstallationItem* m_pLastItem = nullptr;
    CAtlString m_lastText;
    int m_lastValue = 0;
    int m_lastPercent = 0;
};

// How a run fetches the pack files of a server.
enum eGalleryInstallationSequencing : int32_t {
    // Each file is downloaded and installed before the next.
    eGalleryInstallationSequencingFileByFile = 0,
    // Every file and language pack first, then the installs.
    eGalleryInstallationSequencingDownloadFirst = 1,
};

// The content installation: opens a target collection, reads the catalogue
// of content packs for it from a source (a server address or a folder),
// and runs the action chosen for each item of it: download the pack files
// (from a server only, into a private folder), install them into the
// target, uninstall them, translate the installed packs with language
// packs, and finally repair or save the target. Packs are outside input
// that nobody signs: they come only through the download entry points
// (size limits, no redirects), unpack only within the archive limits and
// with safe member names, their item files only inside their folder; the
// Flash movies they bring are stored, never run.
//
// The collection a pack goes to (GetDefaultInstallationManifest) comes from
// the installation target.
class CGalleryInstallation : public CGalleryInstallationTarget
{
public:
    // The catalogue's file name.
    static constexpr const char16_t* GalleryCategoriesXml = CGalleryInstallationCatalogue::GalleryCategoriesXml;
    // The local folder of content packs, in the application folder.
    static constexpr const char16_t* GalleryDataFiles = u"Gallery Data Files";
    // The maker's content server: the source when no local folder holds a
    // catalogue. Only ever "https", so that nobody on the way can swap the
    // packs.
    static constexpr const char16_t* DefaultContentServer = u"https://downloads.orvel.invalid/software/vantrica";

    // E_INVALIDARG when pp is null or *pp is set; else a new installation
    // with its private download folder made (E_FAIL when it cannot be).
    [[nodiscard]] static HRESULT CreateInstance(CGalleryInstallation** pp);
    // Deletes the items, the private download folder with what is left in
    // it, and the target.
    static void DeleteInstance(CGalleryInstallation** pp);
    CGalleryInstallation(const CGalleryInstallation&) = delete;
    CGalleryInstallation& operator=(const CGalleryInstallation&) = delete;

    // Opens the target collection of contentFolder ("imsmanifest.xml") and
    // reads the catalogue: the local copy in its "Uninstall" folder unless
    // forceDownload or there is none, else the one fetched from base (then
    // kept as the local copy). E_FAIL when a target is open already; the
    // failure of the target, of the fetch when there is no local copy, or
    // of the reading.
    [[nodiscard]] HRESULT Open(const COrvelDirectoryPath& contentFolder, const CAtlString& base, bool forceDownload);
    // Reads the local catalogue again against the packs installed now.
    [[nodiscard]] HRESULT Reopen();
    // Carries out the items' actions. E_FAIL when files failed and none
    // succeeded, S_FALSE when some failed or nothing was done, S_OK when
    // all succeeded, E_ABORT when cancelled; a target that cannot be saved
    // or repaired answers with that failure.
    [[nodiscard]] HRESULT Run();
    // Stops Open or Run at its next check, a transfer at once.
    void Cancel() { m_bCancelled.store(true); }
    bool IsCancelled() const { return m_bCancelled.load(); }

    UINT GetCount() const { return m_catalogue.GetCount(); }
    // Null beyond the count.
    CGalleryInstallationItem* GetAt(UINT index) const { return m_catalogue.GetAt(index); }
    CGalleryInstallationItem* GetByIdentifier(const char16_t* identifier) const
    {
        return m_catalogue.GetByIdentifier(identifier);
    }
    // The identifiers of installed packs the catalogue removes.
    const CAtlArray<CAtlString>& GetRemovals() const { return m_catalogue.GetRemovals(); }
    CGalleryManifest* GetManifest() const { return m_pManifest; }
    const CAtlString& GetBase() const { return m_base; }
    const COrvelDirectoryPath& GetTempDir() const { return m_tempFolder; }
    const COrvelFilePath& GetCataloguePath() const { return m_cataloguePath; }
    bool GetIsDownloadOnly() const { return m_bDownloadOnly; }
    // Pack files are then only downloaded, into folder, and left there.
    void SetDownloadOnly(const COrvelDirectoryPath& folder);
    void ClearDownloadOnly(const CAtlString& base);
    eGalleryInstallationSequencing GetSequencing() const { return m_sequencing; }
    void SetSequencing(eGalleryInstallationSequencing sequencing) { m_sequencing = sequencing; }
    void SetObserver(IGalleryInstallationObserver* observer) { m_relay.SetObserver(observer); }
    void SetProxyObserver(IProxyObserver* observer) { m_relay.SetProxyObserver(observer); }
    IProxyObserver* GetProxyObserver() const { return m_relay.GetProxyObserver(); }
    void NotifyObserver(eGalleryInstallationProgress kind, CGalleryInstallationItem* item, const char16_t* text,
                        int value, int percent)
    {
        m_relay.InstallationProgress(kind, item, text, value, percent);
    }
    // The largest pack file or language pack fetched (tests lower it).
    void SetPackDownloadLimit(uint64_t limit) { m_packLimit = limit; }

    // New workers for Open and Run on their own threads; the caller starts,
    // joins and deletes them. S_OK; E_INVALIDARG for a null or set pointer.
    [[nodiscard]] HRESULT CreateOpenInBackgroundThread(const COrvelDirectoryPath& contentFolder,
                                                       const CAtlString& base, bool forceDownload,
                                                       CGalleryThreadBase** thread);
    [[nodiscard]] HRESULT CreateRunInBackgroundThread(CGalleryThreadBase** thread);

    // Files are never scheduled for removal at a restart here: E_NOTIMPL.
    [[nodiscard]] HRESULT RemoveOnReboot(const CAtlString& path);
    [[nodiscard]] HRESULT RemoveOnReboot(const COrvelFilePath& path);
    [[nodiscard]] HRESULT RemoveOnReboot(const COrvelDirectoryPath& path);
    [[nodiscard]] HRESULT UndoRemoveOnReboot(const CAtlString& path);
    [[nodiscard]] HRESULT UndoRemoveOnReboot(const COrvelFilePath& path);
    [[nodiscard]] HRESULT UndoRemoveOnReboot(const COrvelDirectoryPath& path);

    // A size for display: "%d bytes", "%0.1lf KB", "%d KB", "%0.1lf MB",
    // "%d MB" or "%0.1f GB" by the size's step.
    static CAtlString GetSizeString(uint64_t bytes);
    // Where content comes from: 1 the local folder of content packs, 2 the
    // content server, 3 the local folder's bare name; any other kind the
    // local folder when it holds a catalogue, else the server.
    static CAtlString GetDefaultBase(int kind);

    // Fetches name from the base into the download folder, or points at it
    // in a folder base, reporting through this installation's observer.
    // limit: kGalleryDownloadSmallLimit for the catalogue; pack files are
    // fetched with the pack limit.
    [[nodiscard]] HRESULT Download(const char16_t* name, COrvelFilePath& path, bool& downloaded,
                                   CGalleryInstallationItem* item, int percent,
                                   uint64_t limit = kGalleryDownloadSmallLimit);
    uint64_t GetPackDownloadLimit() const { return m_packLimit; }
    // Whether the last run changed installed packs in a way that needed the
    // target rebuilt.
    bool GetRepairNeeded() const { return m_bRepairNeeded; }

    // The two version texts by the system's collation (null counts as
    // empty): negative, 0 or positive.
    static int CompareVersions(const char16_t* a, const char16_t* b);
    // Whether text begins with a run of scheme characters (0-9, a-z, A-Z,
    // "+", "-", "."; the run may be empty) and "://"; true for null, false
    // for an empty text.
    static bool IsBaseUrl(const char16_t* text);

private:
    friend class CGalleryInstallationRun;
    CGalleryInstallation() = default;
    ~CGalleryInstallation() = default;
    [[nodiscard]] HRESULT Initialize();
    void Finalize();
    [[nodiscard]] HRESULT FetchCatalogue();

    CAtlString m_base;
    std::atomic<bool> m_bCancelled{false};
    bool m_bDownloadOnly = false;
    CGalleryManifest* m_pManifest = nullptr;
    // The items and the removals.
    CGalleryInstallationCatalogue m_catalogue;
    COrvelDirectoryPath m_tempFolder;
    // The private folder made at initialisation, removed at the end.
    COrvelDirectoryPath m_ownFolder;
    COrvelFilePath m_cataloguePath;
    CGalleryInstallationMetaObserver m_relay;
    eGalleryInstallationSequencing m_sequencing = eGalleryInstallationSequencingFileByFile;
    bool m_bRepairNeeded = false;
    uint64_t m_packLimit = kGalleryDownloadLargeLimit;
};
