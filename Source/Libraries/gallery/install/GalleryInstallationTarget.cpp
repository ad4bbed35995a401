/*
 * Picks the installed manifest that receives content for a gallery identifier. The identifier's
 * domain is looked up among the team-content extension records, and that record's manifest path
 * among the loaded team-content manifests; a miss at any step falls back to My Content.
 */
#include "gallery/install/GalleryInstallationTarget.h"

#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/manifest/GalleryManifest.h"

CGalleryManifest* CGalleryInstallationTarget::GetDefaultInstallationManifest(const char16_t* identifier)
{
    CAtlString domain;
    if (CGallery::IsEmptyString(identifier) ||
        FAILED(CGalleryExtensionInfo::GetDomainFromIdentifier(identifier, domain)))
        return CGallery::GetMyContentManifest();
    CAtlArray<CGalleryExtensionInfo> records;
    IgnoreResult(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::TeamContentExtensionType, records),
                 "no record leaves the content to My Content");
    // CGallery::MaxIndex marks a domain that no record has.
    const uint32_t index = CGalleryExtensionInfo::IndexOf(records, domain);
    const CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
    if (index != CGallery::MaxIndex && team != nullptr) {
        // The collection is found by the record's manifest file path; a record whose collection is
        // not loaded also falls back.
        const uint32_t at = team->IndexOf(COrvelFilePath(records[index].m_imsManifestXml));
        if (at != CGallery::MaxIndex)
            return team->GetAt(at);
    }
    return CGallery::GetMyContentManifest();
}
