// CGalleryOrganization: one organization of a collection, holding its
// top-level folders, the languages it is written in and whether it may be
// changed.
#pragma once

#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryObject.h"

class CGalleryStringCollection;

struct CGalleryOrganization : CGalleryObjectRecord<CGalleryOrganization>
{
    // Kind 3, writable, with empty metadata, folder list and languages.
    [[nodiscard]] HRESULT Initialize();
    void Finalize();
    // Disposes and deletes the folders, then Finalize.
    void Dispose();

    bool GetReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    CGalleryStringCollection* GetLanguages() const { return m_pLanguages; }
    CGalleryActivityCollection* GetActivities() const { return m_pActivities; }
    // A new top-level folder appended to the organization and linked to it.
    [[nodiscard]] HRESULT AddTopFolder(CGalleryActivity** folder);
    CGalleryManifest* GetManifest() const { return m_pManifest; }
    void SetManifest(CGalleryManifest* manifest) { m_pManifest = manifest; }
    eGalleryAction GetActions() const;
    static bool PerformSanityChecks(const CGalleryOrganization* organization, bool deep);

    CGalleryStringCollection* m_pLanguages;
    bool m_bReadOnly;
    CGalleryManifest* m_pManifest;
    CGalleryActivityCollection* m_pActivities;
};
