/*
 * Manages a collection folder record: creating and releasing its metadata and its two child lists,
 * choosing its allowed actions, and testing emptiness. It also passes an organization down to
 * every sub-folder and checks the record's consistency. IsEmpty and RecursiveSetOrganization call
 * themselves for each sub-folder, so their depth follows the folder nesting.
 */
#include "gallery/model/GalleryActivity.h"

#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

namespace {

// The My Content top folder, a folder of a writable organization (or of
// none), a folder of a read-only one.
constexpr uint32_t kMyContentFolderActions = 0x3644;
constexpr uint32_t kWritableFolderActions = 0x774E;
constexpr uint32_t kReadOnlyFolderActions = 0x1240;

} // namespace

HRESULT CGalleryActivity::Initialize()
{
    // Every pointer is cleared before CreateRecords, so none holds a stale value from earlier use.
    m_eType = eGalleryObjectActivity;
    m_pParent = nullptr;
    m_pOrganization = nullptr;
    m_pMetadata = nullptr;
    m_pFiles = nullptr;
    m_pActivities = nullptr;
    return CGallery::CreateRecords(&m_pMetadata, &m_pFiles, &m_pActivities);
}

void CGalleryActivity::Finalize()
{
    CGallery::DeleteRecords(&m_pMetadata, &m_pFiles, &m_pActivities);
}

void CGalleryActivity::Dispose()
{
    // Contents go first; Finalize alone deletes the lists without releasing the items and
    // sub-folders they hold.
    CGallery::DisposeEach(m_pFiles, m_pActivities);
    Finalize();
}

bool CGalleryActivity::GetOrganizationReadOnly() const
{
    return m_pOrganization != nullptr && m_pOrganization->GetReadOnly();
}

CGalleryManifest* CGalleryActivity::GetManifest() const
{
    return m_pOrganization != nullptr ? m_pOrganization->GetManifest() : nullptr;
}

eGalleryAction CGalleryActivity::GetActions() const
{
    // The unreachable placeholder folder gets no actions at all.
    if (m_eType != eGalleryObjectActivity)
        return eGalleryActionNone; // a placeholder allows nothing
    // Only the top folder of My Content's organization gets this set; its sub-folders fall through
    // to the writable or read-only choice below.
    if (m_pOrganization != nullptr && m_pOrganization == CGallery::GetMyContentOrganization() && m_pParent == nullptr)
        return eGalleryAction(kMyContentFolderActions);
    // A folder without organization counts as writable, since GetOrganizationReadOnly is false
    // then.
    return eGalleryAction(GetOrganizationReadOnly() ? kReadOnlyFolderActions : kWritableFolderActions);
}

bool CGalleryActivity::IsEmpty() const
{
    // Missing lists count as empty, and null entries in the folder list are skipped.
    if (m_pFiles != nullptr && m_pFiles->GetCount() > 0)
        return false;
    if (m_pActivities == nullptr)
        return true;
    CGalleryActivityEnumerator folders = m_pActivities->GetEnumerator();
    while (folders.MoveNext())
        if (folders.GetCurrent() != nullptr && !folders.GetCurrent()->IsEmpty())
            return false;
    return true;
}

void CGalleryActivity::RecursiveSetOrganization(CGalleryActivity* activity, CGalleryOrganization* organization)
{
    if (activity == nullptr)
        return;
    // The organization is set before the null check, so a folder without a sub-folder list still
    // gets it.
    activity->m_pOrganization = organization;
    if (activity->m_pActivities == nullptr)
        return;
    CGalleryActivityEnumerator folders = activity->m_pActivities->GetEnumerator();
    while (folders.MoveNext())
        RecursiveSetOrganization(folders.GetCurrent(), organization);
}

bool CGalleryActivity::PerformSanityChecks(const CGalleryActivity* activity, bool deep)
{
    // The placeholder kind passes the shallow check as well as an ordinary folder.
    if (activity == nullptr ||
        (activity->m_eType != eGalleryObjectActivity && activity->m_eType != eGalleryObjectDisconnectedActivity))
        return false;
    if (!deep)
        return true;
    if (!CGalleryMetadata::PerformSanityChecks(activity->m_pMetadata, true) ||
        !CGalleryFileCollection::PerformSanityChecks(activity->m_pFiles, true) ||
        !CGalleryActivityCollection::PerformSanityChecks(activity->m_pActivities, true))
        return false;
    // A sub-folder belongs to its parent's organization; a top-level
    // folder's organization must itself be sound.
    if (activity->m_pParent != nullptr)
        return activity->m_pParent->m_pOrganization == activity->m_pOrganization;
    // A top-level folder may lack an organization; when it has one, only the organization's
    // shallow check runs.
    return activity->m_pOrganization == nullptr ||
           CGalleryOrganization::PerformSanityChecks(activity->m_pOrganization, false);
}
