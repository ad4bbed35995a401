// What is known of an installed content pack from the copy of its manifest
// kept in its collection's "Uninstall" folder: its identifier, its version
// and its string versions, read by a small reader that stops as soon as it
// has both identifier and version. CGalleryInstalledManifestMap holds the
// record of every pack installed into one collection, by identifier.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "gallery/manifest/GallerySax.h"

#include <map>
#include <string>

class CGalleryInstalledManifest : public ORVELSaxContentHandler
{
public:
    CGalleryInstalledManifest() = default;
    CGalleryInstalledManifest(const CGalleryInstalledManifest&) = default;
    CGalleryInstalledManifest& operator=(const CGalleryInstalledManifest&) = default;

    // S_OK when both identifier and version were read, else E_FAIL.
    [[nodiscard]] HRESULT Open(const COrvelFilePath& path);
    // The same for a manifest's text (the path is left as it is).
    [[nodiscard]] HRESULT Read(const char* data, unsigned long length);
    const CAtlString& GetIdentifier() const { return m_identifier; }
    const COrvelFilePath& GetFilePath() const { return m_path; }
    const CAtlString& GetVersion() const { return m_version; }
    // Language to version text.
    const std::map<std::u16string, std::u16string>& GetStringVersions() const { return m_stringVersions; }

    HRESULT startElement(const ORVELSaxString& uri, const ORVELSaxString& localName, const ORVELSaxString& name,
                         const ORVELSaxAttributes& attributes, const ORVELSaxString& text, unsigned long position,
                         unsigned long length) override;
    HRESULT endElement(const ORVELSaxString& uri, const ORVELSaxString& localName, const ORVELSaxString& name,
                       unsigned long position, unsigned long length) override;

private:
    int32_t m_state = -1;
    HRESULT m_result = E_FAIL;
    COrvelFilePath m_path;
    CAtlString m_identifier;
    bool m_bIdentifierFound = false;
    CAtlString m_version;
    bool m_bVersionFound = false;
    std::map<std::u16string, std::u16string> m_stringVersions;
};

class CGalleryInstalledManifestMap
{
public:
    // Reads every "imsmanifest*.xml" of the folder, in name order; a later
    // copy of one identifier replaces an earlier one, a copy that cannot be
    // read is left out. Always S_OK.
    HRESULT Open(const COrvelDirectoryPath& folder);
    // Null when no pack of that identifier is installed.
    const CGalleryInstalledManifest* operator[](const char16_t* identifier) const;
    size_t GetCount() const { return m_records.size(); }

private:
    std::map<std::u16string, CGalleryInstalledManifest> m_records;
};
