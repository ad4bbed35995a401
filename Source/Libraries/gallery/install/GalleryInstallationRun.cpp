// The run of a content installation: removals, downloads, installs and
// uninstalls item by item, language packs, and the target repaired or
// saved at the end.
//
// What the observer is told, per file, with the run's percentage of planned
// steps done (a file counts one step from a folder, two from a server: its
// download and its install; an uninstalled pack one):
//   from a server, file by file:  1 (0), the transfer's percentages, 1 (100),
//                                 then 2 (0) and 2 (100), or 7 (100)
//   from a server, downloads first: 1 (0) and 1 (100) for every file and
//                                 language pack first; then per file 1 (0),
//                                 1 (100), 2 (0) and 2 (100), or 7 (100)
//   from a folder:                1 (0), 1 (100), 2 (0) and 2 (100), or 7
//   uninstalling:                 3 (0) and 3 (100), or 7 (100)
// A "100" carries the percentage after its step, a "0" the one before.
#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "gallery/model/Gallery.h"
#include "gallery/text/GalleryI18N.h"
#include "gallery/install/GalleryInstallation.h"
#include "gallery/install/GalleryInstallationItem.h"
#include "gallery/manifest/GalleryManifest.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGalleryInstallationRun
{
public:
    explicit CGalleryInstallationRun(CGalleryInstallation& installation)
        : m_installation(installation)
        , m_target(*installation.m_pManifest)
        , m_bServer(CGalleryInstallation::IsBaseUrl(installation.m_base.GetString()))
        , m_bDownloadOnly(installation.m_bDownloadOnly)
    {
    }

    HRESULT Run()
    {
        m_installation.m_bRepairNeeded = false;
        PlanSteps();
        ApplyRemovals();
        if (m_bServer && m_installation.m_sequencing == eGalleryInstallationSequencingDownloadFirst)
            DownloadFirst();
        for (UINT i = 0; i < Items().GetCount() && !Cancelled(); ++i)
            RunItem(Items()[i]);
        if (!Cancelled())
            ApplyLanguagePacks();
        return Cancelled() ? Abort() : Finish();
    }

private:
    CAtlArray<CGalleryInstallationItem*>& Items() { return m_installation.m_catalogue.GetItems(); }
    bool Cancelled() const { return m_installation.m_bCancelled.load(); }

    static bool Installs(eGalleryInstallationAction action)
    {
        return action == eGalleryInstallationActionInstall || action == eGalleryInstallationActionInstallWithoutLanguages ||
               action == eGalleryInstallationActionUpdate;
    }
    static bool TakesLanguagePacks(eGalleryInstallationAction action)
    {
        return action == eGalleryInstallationActionInstall || action == eGalleryInstallationActionUpdate;
    }
    static bool OnlyUpdates(eGalleryInstallationAction action) { return action == eGalleryInstallationActionUpdate; }

    int Percent() const
    {
        if (m_planned == 0)
            return 0;
        // Language packs fetched first are steps the plan does not hold.
        return int(std::min<uint64_t>(m_done * 100 / m_planned, 100));
    }

    void Notify(eGalleryInstallationProgress kind, CGalleryInstallationItem* item, const CAtlString& text, int value)
    {
        m_installation.NotifyObserver(kind, item, text.GetString(), value, Percent());
    }

    void PlanSteps()
    {
        for (UINT i = 0; i < Items().GetCount(); ++i) {
            const CGalleryInstallationItem* item = Items()[i];
            const uint64_t files = item->GetFileCount();
            if (item->GetAction() == eGalleryInstallationActionUninstall)
                m_planned += files;
            else if (Installs(item->GetAction()))
                m_planned += files * (m_bServer ? 2 : 1);
        }
    }

    // Installed packs the catalogue removes: their copies go, and the target
    // is rebuilt from the others at the end.
    void ApplyRemovals()
    {
        const CAtlArray<CAtlString>& removals = m_installation.m_catalogue.GetRemovals();
        for (UINT i = 0; i < removals.GetCount(); ++i) {
            const COrvelFilePath copy =
                CGalleryManifest::GetUninstallFilePath(removals[i].GetString(), m_target.GetContentDirectoryPath());
            if (copy.FileExists() && CFileManipulator::DeleteFile(copy))
                m_installation.m_bRepairNeeded = true;
        }
    }

    HRESULT DownloadNow(const CAtlString& name, CGalleryInstallationItem* item, COrvelFilePath& path,
                        bool& downloaded)
    {
        return m_installation.Download(name.GetString(), path, downloaded, item, Percent(),
                                       m_installation.m_packLimit);
    }

    void DownloadFirst()
    {
        m_bDownloadedFirst = true;
        for (UINT i = 0; i < Items().GetCount() && !Cancelled(); ++i) {
            CGalleryInstallationItem* item = Items()[i];
            const eGalleryInstallationAction action = item->GetAction();
            if (!Installs(action))
                continue;
            CAtlArray<CAtlString> names;
            item->GetFileNames(names, OnlyUpdates(action));
            if (TakesLanguagePacks(action))
                item->GetLanguagePacks(names, OnlyUpdates(action));
            for (UINT n = 0; n < names.GetCount() && !Cancelled(); ++n) {
                const std::u16string key(names[n].GetString());
                if (m_fetched.count(key) != 0)
                    continue;
                COrvelFilePath path;
                bool downloaded = false;
                const HRESULT hr = DownloadNow(names[n], item, path, downloaded);
                ++m_done;
                if (SUCCEEDED(hr))
                    m_fetched[key] = path;
            }
        }
    }

    // A file fetched first, from the map.
    HRESULT TakeFetched(const CAtlString& name, COrvelFilePath& path) const
    {
        const auto found = m_fetched.find(std::u16string(name.GetString()));
        if (found == m_fetched.end())
            return E_FAIL;
        path = found->second;
        return S_OK;
    }

    void RunItem(CGalleryInstallationItem* item)
    {
        const eGalleryInstallationAction action = item->GetAction();
        if (action == eGalleryInstallationActionNone) {
            item->SetStatus(S_FALSE);
            item->SetFinished(true);
        } else if (action == eGalleryInstallationActionUninstall) {
            UninstallItem(item);
        } else if (Installs(action)) {
            InstallItem(item);
        }
    }

    void UninstallItem(CGalleryInstallationItem* item)
    {
        m_bSucceeded = true;
        CAtlArray<COrvelFilePath> paths;
        item->GetFilePaths(paths);
        for (UINT i = 0; i < paths.GetCount(); ++i) {
            const CAtlString text = paths[i].GetFilePathString();
            const bool cancelled = Cancelled();
            HRESULT hr = E_ABORT;
            if (!cancelled) {
                Notify(eGalleryInstallationProgressUninstalling, item, text, 0);
                hr = UninstallFile(paths[i]);
                ++m_done;
            }
            item->SetStatus(hr);
            if (FAILED(hr)) {
                Notify(eGalleryInstallationProgressFailed, item, text, 100);
                m_bSucceeded = false;
            } else {
                Notify(eGalleryInstallationProgressUninstalling, item, text, 100);
            }
            // An item left unfinished is aborted with the run.
            if (cancelled)
                return;
        }
        item->SetFinished(true);
    }

    // Opens the pack file and, when that succeeds, hands the pack and the
    // opening's result to use, which may take the pack; whatever is left
    // of it goes afterwards.
    template <typename TUse>
    static HRESULT UsePack(const COrvelFilePath& path, TUse use)
    {
        CGalleryManifest* pack = nullptr;
        HRESULT hr = CGalleryManifest::CreateInstance(&pack);
        if (FAILED(hr))
            return hr;
        hr = pack->Open(path.GetFilePathString(), nullptr, false);
        if (SUCCEEDED(hr))
            hr = use(&pack, hr);
        CGallery::DisposeRecord(&pack);
        return hr;
    }

    HRESULT UninstallFile(const COrvelFilePath& path)
    {
        return UsePack(path, [this](CGalleryManifest** pack, HRESULT) {
            const HRESULT hr = m_target.Uninstall(pack);
            m_target.SetUpdated(true);
            return hr;
        });
    }

    void InstallItem(CGalleryInstallationItem* item)
    {
        CAtlArray<CAtlString> names;
        item->GetFileNames(names, OnlyUpdates(item->GetAction()));
        for (UINT i = 0; i < names.GetCount(); ++i) {
            // An item left unfinished is aborted with the run.
            if (Cancelled())
                return;
            InstallFile(item, names[i]);
        }
        item->SetFinished(true);
    }

    void InstallFile(CGalleryInstallationItem* item, const CAtlString& name)
    {
        COrvelFilePath path;
        bool downloaded = false;
        HRESULT hr = S_OK;
        if (m_bServer && !m_bDownloadedFirst) {
            // The transfer announces itself, with its percentages between.
            hr = DownloadNow(name, item, path, downloaded);
            ++m_done;
        } else {
            Notify(eGalleryInstallationProgressDownloading, item, name, 0);
            if (m_bDownloadedFirst) {
                hr = TakeFetched(name, path);
                downloaded = SUCCEEDED(hr);
            } else {
                // A folder: the file is opened where it lies.
                hr = CGalleryDownloads::Download(m_installation.m_base.GetString(), name.GetString(), u"", path,
                                                 downloaded, static_cast<CGalleryInstallationMetaObserver*>(nullptr),
                                                 item, Percent());
            }
            Notify(eGalleryInstallationProgressDownloading, item, name, 100);
        }
        if (SUCCEEDED(hr) && !m_bDownloadOnly) {
            if (Cancelled()) {
                hr = E_ABORT;
            } else {
                Notify(eGalleryInstallationProgressInstalling, item, name, 0);
                hr = InstallPack(path);
            }
        }
        // The install step is dealt with, done or not.
        ++m_done;
        if (downloaded && !m_bDownloadOnly)
            IgnoreResult(CFileManipulator::DeleteFile(path), "the private folder goes with the installation");
        item->SetStatus(hr);
        if (FAILED(hr)) {
            Notify(eGalleryInstallationProgressFailed, item, name, 100);
            m_bFailed = true;
        } else {
            if (!m_bDownloadOnly)
                Notify(eGalleryInstallationProgressInstalling, item, name, 100);
            m_bSucceeded = true;
        }
    }

    HRESULT InstallPack(const COrvelFilePath& path)
    {
        return UsePack(path, [this](CGalleryManifest** pack, HRESULT opened) {
            // Nothing to read (no such file, a folder without a manifest) is
            // no pack.
            if (opened == S_FALSE)
                return E_FAIL;
            const HRESULT hr = m_target.Install(pack, nullptr);
            m_target.SetUpdated(true);
            if (hr == 4)
                m_installation.m_bRepairNeeded = true;
            return hr;
        });
    }

    // The language packs of the items that take them, read in item order,
    // then offered in that order to every installed pack's copy.
    void ApplyLanguagePacks()
    {
        std::vector<std::unique_ptr<CGalleryI18N>> packs;
        // Transfers without progress, still stopped by a cancel.
        CGalleryInstallationMetaObserver quiet;
        quiet.SetCancelFlag(&m_installation.m_bCancelled);
        for (UINT i = 0; i < Items().GetCount() && !Cancelled(); ++i) {
            const eGalleryInstallationAction action = Items()[i]->GetAction();
            if (!TakesLanguagePacks(action))
                continue;
            CAtlArray<CAtlString> names;
            Items()[i]->GetLanguagePacks(names, OnlyUpdates(action));
            for (UINT n = 0; n < names.GetCount() && !Cancelled(); ++n) {
                COrvelFilePath path;
                bool downloaded = false;
                HRESULT hr = S_OK;
                if (m_bDownloadedFirst) {
                    hr = TakeFetched(names[n], path);
                    downloaded = SUCCEEDED(hr);
                } else {
                    hr = CGalleryDownloads::Download(m_installation.m_base.GetString(), names[n].GetString(),
                                                     m_installation.m_tempFolder.GetDirectoryPathString().GetString(),
                                                     path, downloaded, &quiet, nullptr, 0, m_installation.m_packLimit);
                }
                // Downloading only: the language packs stay with the files.
                if (m_bDownloadOnly)
                    continue;
                m_installation.m_bRepairNeeded = true;
                auto pack = std::make_unique<CGalleryI18N>();
                if (SUCCEEDED(hr) && pack->Read(path) == S_OK)
                    packs.push_back(std::move(pack));
                if (downloaded)
                    IgnoreResult(CFileManipulator::DeleteFile(path), "the private folder goes with the installation");
            }
        }
        if (packs.empty() || Cancelled())
            return;
        CAtlArray<COrvelFilePath> copies;
        m_target.GetUninstallDirectoryPath().FindFilesInDirectory(CAtlString(u"imsmanifest*.xml"), copies);
        for (UINT i = 0; i < copies.GetCount(); ++i)
            TranslateCopy(copies[i], packs);
    }

    static void TranslateCopy(const COrvelFilePath& copy, const std::vector<std::unique_ptr<CGalleryI18N>>& packs)
    {
        CGalleryManifest* manifest = nullptr;
        if (FAILED(CGalleryManifest::CreateInstance(&manifest)))
            return;
        if (manifest->Open(copy.GetFilePathString(), nullptr, false) == S_OK) {
            for (const auto& pack : packs) {
                const HRESULT hr = pack->Update(manifest);
                if (hr == S_OK)
                    IgnoreResult(manifest->SaveAs(copy.GetFilePathString(), false),
                                 "a copy left as it was keeps its earlier texts");
                if (hr != S_FALSE)
                    break;
            }
        }
        CGallery::DisposeRecord(&manifest);
    }

    HRESULT Finish()
    {
        HRESULT kept = S_OK;
        if (m_installation.m_bRepairNeeded) {
            kept = m_target.Repair();
        } else if (m_target.GetUpdated()) {
            kept = m_target.SaveAs(m_target.GetXmlPath(), false);
            m_target.SetUpdated(false);
        }
        // The packs are in, but a target that was not written does not
        // show them: that is no success.
        if (FAILED(kept))
            return kept;
        if (m_bFailed)
            return m_bSucceeded ? S_FALSE : E_FAIL;
        return m_bSucceeded ? S_OK : S_FALSE;
    }

    HRESULT Abort()
    {
        if (m_target.GetUpdated()) {
            IgnoreResult(m_target.SaveAs(m_target.GetXmlPath(), false), "a cancelled run answers E_ABORT whatever");
            m_target.SetUpdated(false);
        }
        for (UINT i = 0; i < Items().GetCount(); ++i) {
            CGalleryInstallationItem* item = Items()[i];
            if (!item->GetFinished() && item->GetAction() != eGalleryInstallationActionNone) {
                item->SetStatus(E_ABORT);
                item->SetFinished(true);
            }
        }
        return E_ABORT;
    }

    CGalleryInstallation& m_installation;
    CGalleryManifest& m_target;
    const bool m_bServer;
    const bool m_bDownloadOnly;
    bool m_bDownloadedFirst = false;
    uint64_t m_planned = 0;
    uint64_t m_done = 0;
    bool m_bFailed = false;
    bool m_bSucceeded = false;
    // Files fetched first: the path each name was stored at.
    std::map<std::u16string, COrvelFilePath> m_fetched;
};

HRESULT CGalleryInstallation::Run()
{
    if (m_pManifest == nullptr)
        return E_FAIL;
    CGalleryInstallationRun run(*this);
    return run.Run();
}
