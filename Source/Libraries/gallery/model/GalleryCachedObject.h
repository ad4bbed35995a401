// CGalleryCachedObject: a gallery object remembered by its kind, identifier
// and folder, so that the gallery window finds it again after the
// collection that held it was read anew (another process changed it) and
// its records were replaced. Made and asked under the gallery-wide lock.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"
#include "gallery/model/GalleryObject.h"

class CGalleryManifestCollection;
class CGalleryRepositoryCollection;
struct CGalleryActivity;

class CGalleryCachedObject
{
public:
    // A record of no object: GetObject gives null.
    CGalleryCachedObject() : CGalleryCachedObject(nullptr) {}
    explicit CGalleryCachedObject(CGalleryObject* object);

    // The remembered object while it still lives in the gallery; else the
    // first object of the same kind and identifier in a collection of the
    // same folder (My Content, stock, team content, then the repositories);
    // else null. Objects outside the collections' records (search results,
    // online resources, repositories) are given back as they are.
    CGalleryObject* GetObject() const;

    CGalleryObject* m_pObject;
    CAtlString m_identifier;
    COrvelDirectoryPath m_directory;
    eGalleryObjectType m_type;
    bool m_bManifestModel;

private:
    // Each returns true once it met the remembered object itself; until
    // then candidate holds the best stand-in found.
    bool Resolve(CGalleryManifest* manifest, CGalleryObject*& candidate) const;
    bool Resolve(const CGalleryManifestCollection* manifests, CGalleryObject*& candidate) const;
    bool Resolve(const CGalleryRepositoryCollection* repositories, CGalleryObject*& candidate) const;
    bool ResolveInFolder(CGalleryActivity* folder, CGalleryObject*& candidate) const;
    bool Matches(const CGalleryObject* object) const;
};
