/*
 * Remembers a gallery object by its kind, its identifier and the standardised path of its
 * manifest, and later finds it again by walking the current top-level manifests. The constructor
 * records these keys only for objects of the manifest model. GetObject picks the manifests whose
 * path matches and searches each one: the manifest itself, its organizations and their activity
 * trees. Other objects are returned through the stored pointer.
 */
#include "gallery/GalleryCachedObject.h"

#include "foundation/WideCString.h"
#include "gallery/Gallery.h"
#include "gallery/GalleryActivity.h"
#include "gallery/GalleryCollections.h"
#include "gallery/GalleryFile.h"
#include "gallery/GalleryManifest.h"
#include "gallery/GalleryOrganization.h"

namespace {

// Returns empty when there is no manifest or no XML path. Standardising lets two spellings of the
// same file compare equal.
CAtlString StandardManifestPath(const CGalleryManifest* manifest)
{
    if (manifest == nullptr || manifest->GetXmlPath() == nullptr)
        return CAtlString();
    return CGallery::StandardizePath(COrvelFilePath(CAtlString(manifest->GetXmlPath()))).GetFilePathString();
}

// Null is tolerated here, and the kind must match before the identifiers are compared, so objects
// of different kinds that share an identifier never match.
bool IsCachedMatch(const CGalleryObject* object, eGalleryObjectType kind, const CAtlString& identifier)
{
    return object != nullptr && object->GetType() == kind && ucacmp(object->GetIdentifier(), identifier.GetString()) == 0;
}

// Searches depth-first: the folder, then its files (only when a file is sought), then each
// subfolder. The first match wins. The folder must not be null, because it is dereferenced once
// the match test fails.
CGalleryObject* FindCachedInFolder(CGalleryActivity* folder, eGalleryObjectType kind, const CAtlString& identifier)
{
    if (IsCachedMatch(folder, kind, identifier))
        return folder;
    if (kind == eGalleryObjectFile) {
        CGalleryFileEnumerator files = CGalleryFileCollection::GetEnumerator(folder->GetFiles());
        while (files.MoveNext())
            if (IsCachedMatch(files.GetCurrent(), kind, identifier))
                return files.GetCurrent();
    }
    CGalleryActivityEnumerator folders = folder->GetActivities()->GetEnumerator();
    while (folders.MoveNext())
        if (CGalleryObject* found = FindCachedInFolder(folders.GetCurrent(), kind, identifier))
            return found;
    return nullptr;
}

CGalleryObject* FindCachedInManifest(CGalleryManifest* manifest, eGalleryObjectType kind, const CAtlString& identifier)
{
    if (IsCachedMatch(manifest, kind, identifier))
        return manifest;
    // Files are reached only through activities; at this level the manifest and its organizations
    // are tested only as themselves.
    CGalleryOrganizationEnumerator organizations = manifest->GetOrganizations()->GetEnumerator();
    while (organizations.MoveNext()) {
        CGalleryOrganization* organization = organizations.GetCurrent();
        if (IsCachedMatch(organization, kind, identifier))
            return organization;
        CGalleryActivityEnumerator folders = organization->GetActivities()->GetEnumerator();
        while (folders.MoveNext())
            if (CGalleryObject* found = FindCachedInFolder(folders.GetCurrent(), kind, identifier))
                return found;
    }
    return nullptr;
}

} // namespace

CGalleryCachedObject::CGalleryCachedObject(CGalleryObject* object)
    : m_pObject(object)
{
    // A null object keeps the defaults, type none and not model, so GetObject returns null.
    if (object == nullptr)
        return;
    m_eType = object->GetType();
    m_bModelType = object->IsManifestObjectModelType();
    // Objects outside the model keep only their pointer; the identifier and path stay empty.
    if (m_bModelType) {
        m_identifier = CAtlString(object->GetIdentifier());
        m_manifestPath = StandardManifestPath(object->GetManifest());
    }
}

CGalleryObject* CGalleryCachedObject::GetObject() const
{
    if (!m_bModelType)
        return m_pObject;
    CAtlArray<CGalleryManifest*> manifests;
    CGallery::GetTopLevelManifests(manifests);
    for (UINT m = 0; m < manifests.GetCount(); ++m) {
        CGalleryManifest* manifest = manifests[m];
        // If several top-level manifests share the path, the search moves on to the next one
        // whenever an earlier one holds no match.
        if (manifest == nullptr || StandardManifestPath(manifest).Compare(m_manifestPath) != 0)
            continue;
        if (CGalleryObject* found = FindCachedInManifest(manifest, m_eType, m_identifier))
            return found;
    }
    return nullptr;
}
