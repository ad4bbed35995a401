#include "gallery/GalleryGlobals.h"

#include "gallery/GalleryDisplayResources.h"
#include "gallery/GalleryKeyedStringCollection.h"

#include <mutex>

namespace {

CGalleryManifest* g_pgmPersonalManifest = nullptr;
CGalleryOrganization* g_pgoMyContentOrganization = nullptr;
CGalleryActivity* g_pgaMyContentActivity = nullptr;

} // namespace

CGalleryDisplayResources* CGalleryGlobals::DisplayResources = nullptr;
bool CGalleryGlobals::SafeMode = false;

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
    g_pgmPersonalManifest = manifest;
    g_pgoMyContentOrganization = organization;
    g_pgaMyContentActivity = activity;
}

CGalleryKeyedStringCollection* CGalleryGlobals::GetProgramVersions()
{
    static CGalleryKeyedStringCollection* versions = nullptr;
    static std::once_flag made;
    std::call_once(made, [] {
        // Without memory there is no list: every requirement then fails.
        if (FAILED(CGalleryKeyedStringCollection::CreateInstance(&versions)))
            versions = nullptr;
    });
    return versions;
}

CGalleryDisplayResources& CGalleryGlobals::GetDisplayResources()
{
    static CGalleryDisplayResources plain;
    return DisplayResources != nullptr ? *DisplayResources : plain;
}
