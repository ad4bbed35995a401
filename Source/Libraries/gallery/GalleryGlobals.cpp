/*
 * Holds the gallery's process-wide model pointers in file-scope variables behind static getters
 * and setters, and gives the public static members their start values. The setters only store
 * pointers; nothing here creates, copies or frees the objects they point to. The top-level list is
 * rebuilt from these pointers on each call, and the activity and membership queries are built on
 * that list, so they reflect whatever was set last. The program versions and the fallback display
 * resources are made lazily, once per process.
 */
#include "gallery/GalleryGlobals.h"

#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/text/GalleryKeyedStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GalleryOrganization.h"

#include <mutex>

namespace {

// Each of these is null until set. Every getter returns the stored pointer as it is, so callers
// must handle null before start-up or after clearing.
CGalleryManifest* g_pgmStockManifest = nullptr;
CGalleryManifest* g_pgmPersonalManifest = nullptr;
CGalleryManifestCollection* g_pgmcCollections = nullptr;
CGalleryOrganization* g_pgoMyContentOrganization = nullptr;
CGalleryActivity* g_pgaMyContentActivity = nullptr;
CGalleryRepositoryCollection* g_pgrcRepositories = nullptr;

} // namespace

CGalleryDisplayResources* CGalleryGlobals::DisplayResources = nullptr;
bool CGalleryGlobals::SafeMode = false;
bool CGalleryGlobals::EnableContentCreatorTools = false;
bool CGalleryGlobals::BrowseChunking = false;
CGallerySearchHistory* CGalleryGlobals::SearchHistory = nullptr;
CGallerySearchResults* CGalleryGlobals::SearchResults = nullptr;
CGalleryOnlineResources* CGalleryGlobals::OnlineResources = nullptr;
CGalleryOldVantricaContent* CGalleryGlobals::OldVantricaContent = nullptr;
CGalleryThreadBase* CGalleryGlobals::Watcher = nullptr;
CGalleryObject* CGalleryGlobals::LastInstalledObject = nullptr;
CGalleryBrowseThread* CGalleryGlobals::BrowseThread = nullptr;

CGalleryManifest* CGalleryGlobals::GetMyContentManifest()
{
    return g_pgmPersonalManifest;
}

CGalleryOrganization* CGalleryGlobals::GetMyContentOrganization()
{
    return g_pgoMyContentOrganization;
}

CGalleryActivity* CGalleryGlobals::GetMyContent()
{
    return g_pgaMyContentActivity;
}

void CGalleryGlobals::SetMyContent(CGalleryManifest* manifest, CGalleryOrganization* organization,
                                   CGalleryActivity* activity)
{
    // The three are replaced together, so passing nulls clears My Content as a whole. The previous
    // objects are not released here.
    g_pgmPersonalManifest = manifest;
    g_pgoMyContentOrganization = organization;
    g_pgaMyContentActivity = activity;
}

CGalleryManifest* CGalleryGlobals::GetStockManifest()
{
    return g_pgmStockManifest;
}

CGalleryManifestCollection* CGalleryGlobals::GetTeamContentManifests()
{
    return g_pgmcCollections;
}

void CGalleryGlobals::SetStockManifest(CGalleryManifest* manifest)
{
    g_pgmStockManifest = manifest;
}

void CGalleryGlobals::SetTeamContentManifests(CGalleryManifestCollection* manifests)
{
    g_pgmcCollections = manifests;
}

CGalleryRepositoryCollection* CGalleryGlobals::GetRepositories()
{
    return g_pgrcRepositories;
}

void CGalleryGlobals::SetRepositories(CGalleryRepositoryCollection* repositories)
{
    g_pgrcRepositories = repositories;
}

bool CGalleryGlobals::IsTopLevelManifest(const CGalleryManifest* manifest)
{
    if (manifest == nullptr)
        return false;
    // The full list is rebuilt on each call and compared by pointer identity, so an equal but
    // distinct collection object is not found.
    CAtlArray<CGalleryManifest*> manifests;
    GetTopLevelManifests(manifests);
    for (UINT i = 0; i < manifests.GetCount(); ++i)
        if (manifests[i] == manifest)
            return true;
    return false;
}

void CGalleryGlobals::GetTopLevelManifests(CAtlArray<CGalleryManifest*>& out)
{
    // Appends without clearing out first, so any entries the caller already has stay ahead of
    // these.
    if (g_pgmPersonalManifest != nullptr)
        out.Add(g_pgmPersonalManifest);
    if (g_pgmStockManifest != nullptr)
        out.Add(g_pgmStockManifest);
    if (g_pgmcCollections == nullptr)
        return;
    // Null entries in the team list are skipped, so the output holds only non-null collections.
    for (uint32_t i = 0; i < g_pgmcCollections->GetCount(); ++i)
        if (CGalleryManifest* manifest = g_pgmcCollections->GetAt(i))
            out.Add(manifest);
}

void CGalleryGlobals::GetTopLevelActivities(CAtlArray<CGalleryActivity*>& out)
{
    CAtlArray<CGalleryManifest*> manifests;
    GetTopLevelManifests(manifests);
    for (UINT m = 0; m < manifests.GetCount(); ++m) {
        // Every manifest here is non-null, because GetTopLevelManifests adds only non-null
        // pointers. Manifests without an organization list are skipped.
        const CGalleryOrganizationCollection* organizations = manifests[m]->GetOrganizations();
        if (organizations == nullptr)
            continue;
        for (uint32_t o = 0; o < organizations->GetCount(); ++o) {
            const CGalleryOrganization* organization = organizations->GetAt(o);
            // A null organization, or one with no activity list, contributes nothing. Output order
            // is manifest, then organization, then activity.
            const CGalleryActivityCollection* activities =
                organization != nullptr ? organization->GetActivities() : nullptr;
            if (activities == nullptr)
                continue;
            for (uint32_t a = 0; a < activities->GetCount(); ++a)
                if (CGalleryActivity* activity = activities->GetAt(a))
                    out.Add(activity);
        }
    }
}

CGalleryKeyedStringCollection* CGalleryGlobals::GetProgramVersions()
{
    static CGalleryKeyedStringCollection* versions = nullptr;
    static std::once_flag made;
    // call_once makes the creation run exactly once, even when several threads ask first. A failed
    // creation is not retried, so every later call gets null.
    std::call_once(made, [] {
        // Without memory there is no list: every requirement then fails.
        if (FAILED(CGalleryKeyedStringCollection::CreateInstance(&versions)))
            versions = nullptr;
    });
    return versions;
}

CGalleryDisplayResources& CGalleryGlobals::GetDisplayResources()
{
    // The fallback is built on first use and kept until the process exits. DisplayResources is
    // checked on each call, so setting it later takes effect at once.
    static CGalleryDisplayResources plain;
    return DisplayResources != nullptr ? *DisplayResources : plain;
}
