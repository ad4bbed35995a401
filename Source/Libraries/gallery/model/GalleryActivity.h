// CGalleryActivity: a folder of a collection, holding items and sub-folders;
// a top-level folder has no parent and hangs from an organization. Kind 11
// marks the one placeholder folder of a collection that cannot be reached.
#pragma once

#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryObject.h"

struct CGalleryOrganization;

struct CGalleryActivity : CGalleryObjectRecord<CGalleryActivity>
{
    // Kind 2 with empty metadata, an empty file list and an empty folder
    // list.
    [[nodiscard]] HRESULT Initialize();
    // Releases the metadata and the two lists, not what they hold.
    void Finalize();
    // Disposes and deletes the items and sub-folders, then Finalize.
    void Dispose();

    CGalleryActivity* GetParent() const { return m_pParent; }
    void SetParent(CGalleryActivity* parent) { m_pParent = parent; }
    CGalleryOrganization* GetOrganization() const { return m_pOrganization; }
    void SetOrganization(CGalleryOrganization* organization) { m_pOrganization = organization; }
    // False without organization.
    bool GetOrganizationReadOnly() const;
    CGalleryManifest* GetManifest() const;
    CGalleryFileCollection* GetFiles() const { return m_pFiles; }
    CGalleryActivityCollection* GetActivities() const { return m_pActivities; }
    eGalleryAction GetActions() const;
    // No item here or in any sub-folder.
    bool IsEmpty() const;
    // Sets the organization of the folder and of every sub-folder.
    static void RecursiveSetOrganization(CGalleryActivity* activity, CGalleryOrganization* organization);
    static bool PerformSanityChecks(const CGalleryActivity* activity, bool deep);

    CGalleryActivity* m_pParent;
    CGalleryOrganization* m_pOrganization;
    CGalleryFileCollection* m_pFiles;
    CGalleryActivityCollection* m_pActivities;
};
