// CGalleryManifest: one gallery collection as the manifest file lists it:
// organizations of folders ("item" elements) holding item files
// ("resource" elements), each with its LOM record. This is the part that
// writes a collection: its "imsmanifest.xml" text, and the collection saved
// as a folder or zipped into one ".gallery" file.
#pragma once

#include "gallery/GalleryMetadata.h"

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

#include <string>
#include <vector>

class IORVELXMLWriter;

// An item of a collection: its file is the href inside the collection's
// content folder.
struct CGalleryFile
{
    CGalleryMetadata m_metadata;
    CAtlString m_href;
};

struct CGalleryActivity
{
    CGalleryMetadata m_metadata;
    std::vector<CGalleryActivity> m_subFolders;
    std::vector<CGalleryFile> m_files;
};

struct CGalleryOrganization
{
    CGalleryMetadata m_metadata;
    bool m_readOnly = false;
    std::vector<CGalleryActivity> m_folders;
};

class CGalleryManifest
{
public:
    // The folder that holds the manifest file and the item files.
    void SetContentDirectoryPath(const COrvelDirectoryPath& folder) { m_contentFolder = folder; }
    const COrvelDirectoryPath& GetContentDirectoryPath() const { return m_contentFolder; }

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

    CGalleryMetadata m_metadata;
    std::vector<CGalleryOrganization> m_organizations;

private:
    COrvelDirectoryPath m_contentFolder;
};
