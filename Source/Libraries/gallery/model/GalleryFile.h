// CGalleryFile: one item of a collection (a ".galleryitem" file), kept by
// its folder. Its href names the item file inside the collection's folder;
// GetHrefFilePath is the one way from an href to a path.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "gallery/model/GalleryObject.h"

struct CGalleryActivity;
struct CGalleryOrganization;

struct CGalleryFile : CGalleryObjectRecord<CGalleryFile>
{
    // Kind 1, empty metadata, no href.
    [[nodiscard]] HRESULT Initialize();
    void Finalize();
    void Dispose() { Finalize(); }

    CGalleryActivity* GetParent() const { return m_pParent; }
    void SetParent(CGalleryActivity* parent) { m_pParent = parent; }
    // The folder's organization; null without folder.
    CGalleryOrganization* GetOrganization() const;
    bool GetOrganizationReadOnly() const;
    CGalleryManifest* GetManifest() const;
    const char16_t* GetHref() const { return m_pwszHref; }
    // Copies the text (null: empty).
    [[nodiscard]] HRESULT SetHref(const char16_t* href);
    // The item file: the collection's folder joined with the href. An href
    // that is empty, absolute or climbs out with ".." (either separator),
    // and a file of no collection, give "filenotfound.galleryitem" in the
    // program's temporary folder: hrefs come from shared and downloaded
    // collections, and no item file is read, copied or deleted elsewhere.
    COrvelFilePath GetHrefFilePath() const;
    // Whether an href names an item file inside its collection's folder (the
    // hrefs GetHrefFilePath follows): not empty, not absolute, no "..".
    static bool IsContainedHref(const char16_t* href);
    eGalleryAction GetActions() const;
    // False for null or another kind; deep also checks the metadata, the
    // href and the folder.
    static bool PerformSanityChecks(const CGalleryFile* file, bool deep);

    CGalleryActivity* m_pParent;
    char16_t* m_pwszHref;
};
