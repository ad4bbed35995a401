/*
 * Creates, checks and tears down one organization record. Initialize sets its kind and creates its
 * folder, language and metadata lists. AddTopFolder appends folders that point back to the
 * organization, and Dispose disposes those folders before the lists are released. GetActions picks
 * one of three fixed action masks.
 */
#include "gallery/model/GalleryOrganization.h"

#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/text/GalleryStringCollection.h"

namespace {

// The My Content organization, a read-only one, any other.
constexpr uint32_t kMyContentOrganizationActions = 0x3444;
constexpr uint32_t kReadOnlyOrganizationActions = 0x1040;
constexpr uint32_t kWritableOrganizationActions = 0x754E;

} // namespace

HRESULT CGalleryOrganization::Initialize()
{
    m_eType = eGalleryObjectOrganization;
    m_bReadOnly = false;
    m_pManifest = nullptr;
    m_pMetadata = nullptr;
    m_pLanguages = nullptr;
    m_pActivities = nullptr;
    // The manifest pointer is only set to null here; Finalize releases the three created lists and
    // never the manifest.
    return CGallery::CreateRecords(&m_pActivities, &m_pLanguages, &m_pMetadata);
}

void CGalleryOrganization::Finalize()
{
    // Finalize alone leaves the folders in the list undisposed; Dispose disposes them first.
    CGallery::DeleteRecords(&m_pActivities, &m_pLanguages, &m_pMetadata);
}

void CGalleryOrganization::Dispose()
{
    CGallery::DisposeEach(m_pActivities);
    Finalize();
}

HRESULT CGalleryOrganization::AddTopFolder(CGalleryActivity** folder)
{
    const HRESULT hr = CGallery::CreateRecordIn(m_pActivities, folder);
    if (SUCCEEDED(hr))
        (*folder)->SetOrganization(this);
    return hr;
}

eGalleryAction CGalleryOrganization::GetActions() const
{
    // Being the gallery's My Content organization wins over the read-only flag.
    if (this == CGallery::GetMyContentOrganization())
        return eGalleryAction(kMyContentOrganizationActions);
    return eGalleryAction(m_bReadOnly ? kReadOnlyOrganizationActions : kWritableOrganizationActions);
}

bool CGalleryOrganization::PerformSanityChecks(const CGalleryOrganization* organization, bool deep)
{
    if (organization == nullptr || organization->m_eType != eGalleryObjectOrganization)
        return false;
    if (!deep)
        return true;
    return CGalleryMetadata::PerformSanityChecks(organization->m_pMetadata, true) &&
           organization->m_pLanguages != nullptr &&
           CGalleryActivityCollection::PerformSanityChecks(organization->m_pActivities, true);
}
