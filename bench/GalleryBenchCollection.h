// The collection the gallery benchmarks work on: one organization whose top
// folders each hold the same number of sub-folders, every folder listed,
// tops first within each group.
#pragma once

#include "gallery/model/GalleryActivity.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GalleryOrganization.h"

#include <vector>

// Makes *manifest (which must be null) with the folders; false when a record
// could not be made (what was made stays in *manifest for the caller to
// release).
inline bool MakeBenchCollection(CGalleryManifest** manifest, int topFolders, int subFolders,
                                std::vector<CGalleryActivity*>& folders)
{
    CGalleryOrganization* organization = nullptr;
    if (FAILED(CGalleryManifest::CreateInstance(manifest)) ||
        FAILED(CGalleryOrganization::CreateInstance(&organization)) ||
        FAILED((*manifest)->GetOrganizations()->Add(organization)))
        return false;
    organization->SetManifest(*manifest);
    for (int t = 0; t < topFolders; ++t) {
        CGalleryActivity* top = nullptr;
        if (FAILED(CGalleryActivity::CreateInstance(&top)) || FAILED(organization->GetActivities()->Add(top)))
            return false;
        top->SetOrganization(organization);
        folders.push_back(top);
        for (int s = 0; s < subFolders; ++s) {
            CGalleryActivity* sub = nullptr;
            if (FAILED(CGalleryActivity::CreateInstance(&sub)) || FAILED(top->GetActivities()->Add(sub)))
                return false;
            sub->SetOrganization(organization);
            sub->SetParent(top);
            folders.push_back(sub);
        }
    }
    return true;
}
