// CGalleryManifest: one gallery collection, an IMS content package whose
// "imsmanifest.xml" lists organizations, folders ("item" elements) and item
// files ("resource" elements), each with its LOM record. The record owns its
// organizations, its memory block and the texts of its versions. So far it
// writes a collection: its "imsmanifest.xml" text, and the collection saved
// as a folder or zipped into one ".gallery" file.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "gallery/GalleryCollections.h"
#include "gallery/GalleryObject.h"

#include <string>

class CGalleryLanguageStringCollection;
struct CGalleryMemory;

struct CGalleryManifest : CGalleryObject
{
    [[nodiscard]] static HRESULT CreateInstance(CGalleryManifest** pp);
    static void DeleteInstance(CGalleryManifest** pp);
    // Kind 4, no paths, with empty metadata, organizations, string versions
    // and memory block.
    [[nodiscard]] HRESULT Initialize();
    // Releases what the record owns directly, the memory block last.
    void Finalize();
    // Disposes and deletes the organizations; a temporary collection's
    // unpacked folder is removed; then Finalize.
    void Dispose();

    CGalleryOrganizationCollection* GetOrganizations() const { return m_pOrganizations; }
    CGalleryMemory* GetMemory() const { return m_pMemory; }
    const char16_t* GetCachePath() const { return m_pwszCachePath; }
    [[nodiscard]] HRESULT SetCachePath(const char16_t* path);
    const char16_t* GetXmlPath() const { return m_pwszXmlPath; }
    // Stores the standardized path.
    [[nodiscard]] HRESULT SetXmlPath(const char16_t* path);
    bool GetUpdated() const { return m_bUpdated; }
    void SetUpdated(bool updated) { m_bUpdated = updated; }
    bool GetTemporary() const { return m_bTemporary; }
    void SetTemporary(bool temporary) { m_bTemporary = temporary; }
    CGalleryLanguageStringCollection* GetStringVersions() const { return m_pStringVersions; }
    // The folder of the XML file, which holds the item files.
    COrvelDirectoryPath GetContentDirectoryPath() const;
    // Its sub-folder "Uninstall".
    COrvelDirectoryPath GetUninstallDirectoryPath() const;
    eGalleryAction GetActions() const;
    // Kind 10 always passes; kind 4 deep-checks its parts.
    static bool PerformSanityChecks(const CGalleryManifest* manifest, bool deep);

    // The collection as "imsmanifest.xml" text (empty when writing failed).
    std::string XmlText() const;
    // A path with the extension ".gallery" (case ignored) gets the zipped
    // collection, replaced whole; a path naming a folder, or a path without
    // extension, gets the manifest and the item files in that folder; a
    // ".xml" path gets the manifest text alone. Other forms are not written
    // by this program (E_NOTIMPL).
    [[nodiscard]] HRESULT SaveAs(const COrvelFilePath& path) const;
    // Copies every item file into the folder; E_FAIL at the first that
    // cannot be copied or whose href is no plain file name.
    [[nodiscard]] HRESULT CopyFiles(const COrvelDirectoryPath& folder) const;

    char16_t* m_pwszXmlPath;
    char16_t* m_pwszCachePath;
    bool m_bUpdated;
    bool m_bTemporary;
    CGalleryMemory* m_pMemory;
    CGalleryLanguageStringCollection* m_pStringVersions;
    CGalleryOrganizationCollection* m_pOrganizations;
};
