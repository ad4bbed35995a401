// The content installation's life, the opening of its target and
// catalogue, its workers, and where content comes from by default.
#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "gallery/model/Gallery.h"
#include "gallery/install/GalleryInstallation.h"
#include "gallery/install/GalleryInstallationThreads.h"
#include "gallery/manifest/GalleryInstalledManifest.h"
#include "gallery/manifest/GalleryManifest.h"

#include <new>

namespace {

// The same file by the standardized form of both paths.
bool IsSameInstallationFile(const COrvelFilePath& a, const COrvelFilePath& b)
{
    // Both paths go through CGallery::StandardizePath before their strings are compared, so two
    // spellings that standardize alike count as one file.
    return CGallery::StandardizePath(a).GetFilePathString() == CGallery::StandardizePath(b).GetFilePathString();
}

} // namespace

HRESULT CGalleryInstallation::CreateInstance(CGalleryInstallation** pp)
{
    // The out-pointer must be non-null and must not already hold an instance, so an installation
    // it points to is never overwritten.
    if (pp == nullptr || *pp != nullptr)
        return E_INVALIDARG;
    // With nothrow new, a failed allocation comes back as E_OUTOFMEMORY instead of an exception.
    auto* installation = new (std::nothrow) CGalleryInstallation();
    if (installation == nullptr)
        return E_OUTOFMEMORY;
    // Finalize runs before the delete so that whatever Initialize set up is released too; on
    // failure the caller's pointer stays null.
    const HRESULT hr = installation->Initialize();
    if (FAILED(hr)) {
        installation->Finalize();
        delete installation;
        return hr;
    }
    *pp = installation;
    return S_OK;
}

// A null pointer or an already null instance does nothing, and the pointer is reset after the
// delete, so a second call is harmless.
void CGalleryInstallation::DeleteInstance(CGalleryInstallation** pp)
{
    if (pp == nullptr || *pp == nullptr)
        return;
    (*pp)->Finalize();
    delete *pp;
    *pp = nullptr;
}

HRESULT CGalleryInstallation::Initialize()
{
    // The relay is handed the address of this flag, so setting it later stops transfers that
    // report through m_relay.
    m_bCancelled.store(false);
    m_bDownloadOnly = false;
    m_bRepairNeeded = false;
    m_sequencing = eGalleryInstallationSequencingFileByFile;
    m_relay.SetCancelFlag(&m_bCancelled);
    // Downloads land in a folder of this installation's own inside the
    // process's private temporary folder.
    m_ownFolder = CDirectoryManipulator::CreateUniqueSubDirectory(COrvelDirectoryPath::GetTempDirectoryPath(),
                                                                  CAtlString(u"gallery"));
    // Downloads land in the private folder until SetDownloadOnly names another.
    m_tempFolder = m_ownFolder;
    // Initialize fails only when no unique subfolder could be made.
    return m_ownFolder.IsEmptyPath() ? E_FAIL : S_OK;
}

void CGalleryInstallation::Finalize()
{
    m_catalogue.Clear();
    // The private folder holds only what the runs left of their downloads;
    // a folder given for downloading only is the user's and stays whole.
    if (!m_ownFolder.IsEmptyPath())
        IgnoreResult(CDirectoryManipulator::RemoveDirectoryAndContents(m_ownFolder),
                     "the process's private temporary folder goes at its end");
    // Emptied so that a second Finalize does not try to remove the folder again.
    m_ownFolder = COrvelDirectoryPath();
    // The target manifest goes last, after the catalogue that was read against it has been
    // cleared.
    CGallery::DisposeRecord(&m_pManifest);
}

void CGalleryInstallation::SetDownloadOnly(const COrvelDirectoryPath& folder)
{
    // In this mode the run keeps what it downloads: it deletes a fetched file only when not
    // downloading only, and it installs nothing.
    m_bDownloadOnly = true;
    m_tempFolder = folder;
}

void CGalleryInstallation::ClearDownloadOnly(const CAtlString& base)
{
    // Returns to installing, with a new base to download from.
    m_bDownloadOnly = false;
    m_base = base;
    // A run deletes what it downloaded: never in the user's folder.
    m_tempFolder = m_ownFolder;
}

HRESULT CGalleryInstallation::Open(const COrvelDirectoryPath& contentFolder, const CAtlString& base,
                                   bool forceDownload)
{
    // An installation opens one target only; a manifest already held gives E_FAIL.
    if (m_pManifest != nullptr)
        return E_FAIL;
    CGalleryManifest* manifest = nullptr;
    HRESULT hr = CGalleryManifest::CreateInstance(&manifest);
    if (FAILED(hr))
        return hr;
    // The target is the ImsManifestXml file inside contentFolder; if it cannot be opened, the new
    // record is disposed and m_pManifest stays null, so Open can be tried again.
    hr = manifest->Open(contentFolder.CreateFilePath(CAtlString(CGallery::ImsManifestXml)).GetFilePathString(),
                        nullptr, false);
    if (FAILED(hr)) {
        CGallery::DisposeRecord(&manifest);
        return hr;
    }
    m_pManifest = manifest;
    m_base = base;
    // The catalogue's local copy lives in the target's uninstall folder.
    m_cataloguePath = m_pManifest->GetUninstallDirectoryPath().CreateFilePath(CAtlString(GalleryCategoriesXml));
    // A local copy that exists is read without any transfer unless forceDownload asks for a fresh
    // one.
    if (!forceDownload && m_cataloguePath.FileExists())
        return Reopen();
    return FetchCatalogue();
}

HRESULT CGalleryInstallation::FetchCatalogue()
{
    COrvelFilePath fetched;
    bool downloaded = false;
    // The catalogue is fetched for no item, at 0 percent, within kGalleryDownloadSmallLimit bytes.
    const HRESULT hr = Download(GalleryCategoriesXml, fetched, downloaded, nullptr, 0, kGalleryDownloadSmallLimit);
    if (SUCCEEDED(hr)) {
        // The folder is made first so that the copy below has somewhere to land.
        IgnoreResult(CDirectoryManipulator::CreateDirectory(m_pManifest->GetUninstallDirectoryPath()),
                     "a folder that cannot be made leaves the fetched catalogue in use");
        // When the fetched path already is the local copy, neither the copy nor the delete below
        // runs; otherwise the delete would remove the only copy.
        const bool same = IsSameInstallationFile(fetched, m_cataloguePath);
        if (!same)
            IgnoreResult(CFileManipulator::CopyFileTo(fetched, m_cataloguePath, false),
                         "without a local copy the fetched catalogue is read");
        // With no local copy after the attempt, the catalogue is read where it was fetched and
        // that file is kept; only a transferred file other than the local copy is deleted.
        if (!m_cataloguePath.FileExists())
            m_cataloguePath = fetched;
        else if (downloaded && !same)
            IgnoreResult(CFileManipulator::DeleteFile(fetched), "the private folder goes with the installation");
    }
    // A failed fetch still succeeds while an earlier local copy exists: for example, when the
    // server cannot be reached, the catalogue stored by a previous Open is read again.
    if (!m_cataloguePath.FileExists() && FAILED(hr))
        return hr;
    return Reopen();
}

HRESULT CGalleryInstallation::Reopen()
{
    if (m_pManifest == nullptr)
        return E_FAIL;
    // The observer hears 0 before the catalogue is read and 100 after; on a failure the 100 never
    // comes.
    NotifyObserver(eGalleryInstallationProgressReadingCatalogue, nullptr, GalleryCategoriesXml, 0, 0);
    // A cancel left from an earlier run is cleared so that it does not stop the next one, which
    // checks this flag.
    m_bCancelled.store(false);
    m_catalogue.Clear();
    CGalleryInstalledManifestMap installed;
    HRESULT hr = m_pManifest->GetInstalledManifests(installed);
    if (FAILED(hr))
        return hr;
    // The catalogue is opened together with the map of manifests the target already has installed.
    hr = m_catalogue.Open(m_cataloguePath, installed);
    if (FAILED(hr))
        return hr;
    NotifyObserver(eGalleryInstallationProgressReadingCatalogue, nullptr, GalleryCategoriesXml, 100, 100);
    return S_OK;
}

HRESULT CGalleryInstallation::Download(const char16_t* name, COrvelFilePath& path, bool& downloaded,
                                       CGalleryInstallationItem* item, int percent, uint64_t limit)
{
    // Files are fetched from m_base into m_tempFolder, with progress and cancel going through
    // m_relay; callers delete path afterwards only when downloaded is set.
    return CGalleryDownloads::Download(m_base.GetString(), name, m_tempFolder.GetDirectoryPathString().GetString(),
                                       path, downloaded, &m_relay, item, percent, limit);
}

HRESULT CGalleryInstallation::CreateOpenInBackgroundThread(const COrvelDirectoryPath& contentFolder,
                                                           const CAtlString& base, bool forceDownload,
                                                           CGalleryThreadBase** thread)
{
    // The same out-pointer rule as CreateInstance; the worker keeps a plain pointer to this
    // installation.
    if (thread == nullptr || *thread != nullptr)
        return E_INVALIDARG;
    *thread = new (std::nothrow) CGalleryInstallation_OpenInBackgroundThread(this, contentFolder, base, forceDownload);
    return *thread == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT CGalleryInstallation::CreateRunInBackgroundThread(CGalleryThreadBase** thread)
{
    if (thread == nullptr || *thread != nullptr)
        return E_INVALIDARG;
    *thread = new (std::nothrow) CGalleryInstallation_RunInBackgroundThread(this);
    return *thread == nullptr ? E_OUTOFMEMORY : S_OK;
}

long CGalleryInstallation_OpenInBackgroundThread::ThreadProc()
{
    // A worker holding no installation exits with E_FAIL; otherwise its exit code is the HRESULT
    // of Open.
    if (m_pInstallation == nullptr)
        return E_FAIL;
    return m_pInstallation->Open(m_contentFolder, m_base, m_bForceDownload);
}

long CGalleryInstallation_RunInBackgroundThread::ThreadProc()
{
    // Its exit code is the HRESULT of Run, or E_FAIL when no installation is held.
    if (m_pInstallation == nullptr)
        return E_FAIL;
    return m_pInstallation->Run();
}

HRESULT CGalleryInstallation::RemoveOnReboot(const CAtlString& /*path*/)
{
    return E_NOTIMPL;
}

HRESULT CGalleryInstallation::RemoveOnReboot(const COrvelFilePath& /*path*/)
{
    return E_NOTIMPL;
}

HRESULT CGalleryInstallation::RemoveOnReboot(const COrvelDirectoryPath& /*path*/)
{
    return E_NOTIMPL;
}

HRESULT CGalleryInstallation::UndoRemoveOnReboot(const CAtlString& /*path*/)
{
    return E_NOTIMPL;
}

HRESULT CGalleryInstallation::UndoRemoveOnReboot(const COrvelFilePath& /*path*/)
{
    return E_NOTIMPL;
}

HRESULT CGalleryInstallation::UndoRemoveOnReboot(const COrvelDirectoryPath& /*path*/)
{
    return E_NOTIMPL;
}

CAtlString CGalleryInstallation::GetSizeString(uint64_t bytes)
{
    // Units are binary, 1024 apart.
    constexpr uint64_t kilo = 1024;
    constexpr uint64_t mega = kilo * kilo;
    constexpr uint64_t giga = mega * kilo;
    CAtlString text;
    // Below 10 of a unit, one decimal is shown; from 10 up, the whole number, truncated: 1536
    // gives "1.5 KB", 20480 gives "20 KB", 15728640 gives "15 MB", and 3 GiB gives "3.0 GB".
    if (bytes < kilo)
        text.Format(u"%d bytes", int(bytes));
    else if (bytes < 10 * kilo)
        text.Format(u"%0.1lf KB", double(bytes) / double(kilo));
    else if (bytes < mega)
        text.Format(u"%d KB", int(bytes / kilo));
    else if (bytes < 10 * mega)
        text.Format(u"%0.1lf MB", double(bytes) / double(mega));
    else if (bytes < giga)
        text.Format(u"%d MB", int(bytes / mega));
    else
        text.Format(u"%0.1f GB", double(bytes) / double(giga));
    return text;
}

CAtlString CGalleryInstallation::GetDefaultBase(int kind)
{
    // The local candidate is the GalleryDataFiles folder under the application folder.
    COrvelDirectoryPath local = CGallery::GetApplicationDirectoryPath();
    local.AddDirectoryToPath(CAtlString(GalleryDataFiles));
    // Kind 1 gives that local path, 2 the default server, and 3 the bare folder name; any other
    // value gives the local path when it holds the categories file, else the server.
    switch (kind) {
    case 1:
        return local.GetDirectoryPathString();
    case 2:
        return CAtlString(DefaultContentServer);
    case 3:
        return CAtlString(GalleryDataFiles);
    default:
        return local.CreateFilePath(CAtlString(GalleryCategoriesXml)).FileExists() ? local.GetDirectoryPathString()
                                                                                  : CAtlString(DefaultContentServer);
    }
}
