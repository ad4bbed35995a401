/*
 * Remembers a gallery object by kind, identifier and content folder, and finds it again by
 * searching My Content, stock, team content and the repositories. The Resolve overloads descend
 * from repositories to manifests, organizations, top folders, sub-folders and items. Each returns
 * true as soon as it meets the remembered pointer itself, while candidate collects a same-kind,
 * same-identifier object from a manifest in the same folder. Objects that are not of the manifest
 * model are handed back without a search.
 */
#include "gallery/model/GalleryCachedObject.h"

#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GalleryRepository.h"

namespace {

// The placeholder of an unreachable collection and its folder stand where
// a collection and a folder do.
eGalleryObjectType SearchKind(eGalleryObjectType type)
{
    // This only chooses which branch searches; Matches still compares the exact kind, so a
    // placeholder matches only placeholders.
    switch (type) {
    case eGalleryObjectDisconnectedManifest:
        return eGalleryObjectManifest;
    case eGalleryObjectDisconnectedActivity:
        return eGalleryObjectActivity;
    default:
        return type;
    }
}

} // namespace

CGalleryCachedObject::CGalleryCachedObject(CGalleryObject* object)
    : m_pObject(object), m_type(object != nullptr ? object->GetType() : eGalleryObjectNone),
      m_bManifestModel(object != nullptr && object->IsManifestObjectModelType())
{
    // A null object leaves kind none, no manifest model, and an empty identifier and folder.
    if (object == nullptr)
        return;
    if (m_bManifestModel)
        m_identifier = object->GetIdentifier();
    // A repository is remembered by its own directory, anything else by its manifest's content
    // directory; an object without manifest keeps an empty one.
    if (m_type == eGalleryObjectRepository)
        m_directory = static_cast<CGalleryRepository*>(object)->GetDirectoryPath();
    else if (const CGalleryManifest* manifest = object->GetManifest())
        m_directory = manifest->GetContentDirectoryPath();
}

bool CGalleryCachedObject::Matches(const CGalleryObject* object) const
{
    // Kind and identifier only; the directory is compared by Resolve before any of a manifest's
    // objects are tested.
    return object != nullptr && object->GetType() == m_type && m_identifier == object->GetIdentifier();
}

CGalleryObject* CGalleryCachedObject::GetObject() const
{
    if (!m_bManifestModel)
        return m_pObject;
    CGalleryObject* candidate = nullptr;
    // The searches run in this order and stop at the first exact hit; candidate carries over from
    // one search to the next.
    if (Resolve(CGallery::GetMyContentManifest(), candidate) || Resolve(CGallery::GetStockManifest(), candidate) ||
        Resolve(CGallery::GetTeamContentManifests(), candidate) || Resolve(CGallery::GetRepositories(), candidate))
        return m_pObject;
    // Null when no search found a matching object.
    return candidate;
}

bool CGalleryCachedObject::ResolveInFolder(CGalleryActivity* folder, CGalleryObject*& candidate) const
{
    // The folder is tested before its items and sub-folders, so an outer matching folder becomes
    // candidate ahead of inner ones.
    if (SearchKind(m_type) == eGalleryObjectActivity && Matches(folder)) {
        if (folder == m_pObject)
            return true;
        if (candidate == nullptr)
            candidate = folder;
    }
    // Items are scanned only when an item is remembered; for folders only the folder tree is
    // walked.
    if (m_type == eGalleryObjectFile) {
        CGalleryFileEnumerator items = CGalleryFileCollection::GetEnumerator(folder->GetFiles());
        while (items.MoveNext()) {
            CGalleryFile* item = items.GetCurrent();
            if (!Matches(item))
                continue;
            if (item == m_pObject)
                return true;
            if (candidate == nullptr)
                candidate = item;
        }
    }
    if (folder->GetActivities() == nullptr)
        return false;
    CGalleryActivityEnumerator subfolders = folder->GetActivities()->GetEnumerator();
    while (subfolders.MoveNext())
        if (ResolveInFolder(subfolders.GetCurrent(), candidate))
            return true;
    return false;
}

bool CGalleryCachedObject::Resolve(CGalleryManifest* manifest, CGalleryObject*& candidate) const
{
    // The directories are compared as strings; a manifest in another folder is skipped whole, so
    // its objects never become candidates.
    if (manifest == nullptr ||
        manifest->GetContentDirectoryPath().GetDirectoryPathString() != m_directory.GetDirectoryPathString())
        return false;
    switch (SearchKind(m_type)) {
    case eGalleryObjectManifest:
        // A matching manifest replaces any earlier candidate, unlike folders and items, where the
        // first match found is kept.
        if (Matches(manifest)) {
            candidate = manifest;
            return manifest == m_pObject;
        }
        return false;
    case eGalleryObjectOrganization:
    case eGalleryObjectActivity:
    case eGalleryObjectFile: {
        if (manifest->GetOrganizations() == nullptr)
            return false;
        CGalleryOrganizationEnumerator organizations = manifest->GetOrganizations()->GetEnumerator();
        while (organizations.MoveNext()) {
            CGalleryOrganization* organization = organizations.GetCurrent();
            // For an organization the search stops at this level, and a later matching
            // organization replaces the candidate.
            if (m_type == eGalleryObjectOrganization) {
                if (Matches(organization)) {
                    candidate = organization;
                    if (organization == m_pObject)
                        return true;
                }
                continue;
            }
            CGalleryActivityEnumerator folders = organization->GetActivities()->GetEnumerator();
            while (folders.MoveNext())
                if (ResolveInFolder(folders.GetCurrent(), candidate))
                    return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool CGalleryCachedObject::Resolve(const CGalleryManifestCollection* manifests, CGalleryObject*& candidate) const
{
    if (manifests == nullptr)
        return false;
    CGalleryManifestEnumerator entries = manifests->GetEnumerator();
    while (entries.MoveNext())
        if (Resolve(entries.GetCurrent(), candidate))
            return true;
    return false;
}

bool CGalleryCachedObject::Resolve(const CGalleryRepositoryCollection* repositories, CGalleryObject*& candidate) const
{
    if (repositories == nullptr)
        return false;
    CGalleryRepositoryEnumerator entries = repositories->GetEnumerator();
    while (entries.MoveNext()) {
        CGalleryRepository* repository = entries.GetCurrent();
        // Repositories are matched by directory alone; for every other kind the search goes into
        // this repository's manifests.
        if (m_type == eGalleryObjectRepository) {
            if (repository->GetDirectoryPath().GetDirectoryPathString() == m_directory.GetDirectoryPathString()) {
                if (repository == m_pObject)
                    return true;
                if (candidate == nullptr)
                    candidate = repository;
            }
        } else if (Resolve(repository->GetManifests(), candidate)) {
            return true;
        }
        // Nested repositories are searched for every kind, depth first, after the repository's own
        // manifests.
        if (Resolve(repository->GetRepositories(), candidate))
            return true;
    }
    return false;
}
