// CGalleryCachedObject: a record of a gallery object that outlives it. The
// gallery window remembers its expanded and selected folders this way
// before it rebuilds its tree, because a reload of a collection frees the
// objects and makes new ones with the same identifiers. Read under the
// gallery-wide lock.
#pragma once

#include "foundation/AtlString.h"
#include "gallery/GalleryObject.h"

class CGalleryCachedObject
{
public:
    CGalleryCachedObject() = default;
    explicit CGalleryCachedObject(CGalleryObject* object);

    // The object of that kind with that identifier in the collection whose
    // manifest file it lay in, among the top-level collections: the same
    // object while it still exists, else its successor after a reload, else
    // null. Objects outside the collections' model (search results, online
    // resources), which live as long as the gallery, are returned as they
    // are. The remembered pointer of a model object is never read, so a
    // freed one does no harm.
    CGalleryObject* GetObject() const;

    eGalleryObjectType GetType() const { return m_eType; }
    const CAtlString& GetIdentifier() const { return m_identifier; }

private:
    CGalleryObject* m_pObject = nullptr;
    CAtlString m_identifier;
    // The standardised path of the collection's manifest file.
    CAtlString m_manifestPath;
    eGalleryObjectType m_eType = eGalleryObjectNone;
    bool m_bModelType = false;
};
