/*
 * Stages copies of files in the manifest's staging area and remembers each staged ticket together
 * with the record adopted for it. Commit then places all staged files at once, sets each record's
 * href to its placed name and runs its finish callback. Stage sets the last ticket, and Adopt and
 * DropLast act on that ticket, so each must follow the Stage it belongs to. A record that cannot
 * be finished is removed from its folder and from the caller's added list, and its placed file is
 * deleted.
 */
#include "gallery/model/GalleryStagedItems.h"

#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "gallery/install/GalleryInstallStaging.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryFile.h"

namespace {

// Takes the record out of its folder and out of what was added, and
// releases it.
void Release(CGalleryFile* item, CAtlArray<CGalleryObject*>& added)
{
    // Walks backward so that RemoveAt does not shift entries still to be checked; every occurrence
    // of the item is removed, not only the first.
    for (UINT i = added.GetCount(); i-- > 0;)
        if (added[i] == item)
            added.RemoveAt(i);
    if (CGalleryActivity* folder = item->GetParent()) {
        const uint32_t index = folder->GetFiles()->IndexOf(item);
        // MaxIndex means the folder no longer lists the item; then only the parent link is cut.
        if (index != CGallery::MaxIndex)
            CantFail(folder->GetFiles()->RemoveAt(index));
    }
    item->SetParent(nullptr);
    CGallery::DisposeRecord(&item);
}

} // namespace

COrvelFilePath CGalleryStagedItems::Stage(const COrvelFilePath& source)
{
    CGalleryInstallStaging* staging = m_pManifest != nullptr ? m_pManifest->GetStaging() : nullptr;
    // Without a manifest or a staging area the ticket becomes -1, and the call returns an empty
    // path.
    m_lastTicket = staging != nullptr
                       ? staging->Stage(source, source.GetFileName(), CGalleryInstallStaging::ePlacement::FreeName)
                       : -1;
    // staging is dereferenced only for a non-negative ticket, which it can only have when staging
    // was found.
    return m_lastTicket < 0 ? COrvelFilePath() : staging->GetStagedPath(m_lastTicket);
}

void CGalleryStagedItems::Adopt(CGalleryFile* item, Finish finish)
{
    // The ticket comes from the most recent Stage, so Adopt must directly follow the Stage for
    // this item's file.
    m_entries.push_back({m_lastTicket, item, std::move(finish)});
}

void CGalleryStagedItems::DropLast()
{
    if (m_lastTicket >= 0)
        m_pManifest->GetStaging()->Drop(m_lastTicket);
    // Reset so that a second DropLast, or a following Adopt, cannot reuse the dropped ticket.
    m_lastTicket = -1;
}

HRESULT CGalleryStagedItems::Commit(CAtlArray<CGalleryObject*>& added)
{
    // With no adopted record, nothing is committed and the manifest is not marked updated.
    if (m_entries.empty())
        return S_FALSE;
    CGalleryInstallStaging* staging = m_pManifest->GetStaging();
    // Files that could not be placed are dropped with their records below.
    IgnoreResult(staging->Commit(), "each record is judged by its own file");
    const COrvelDirectoryPath content = m_pManifest->GetContentDirectoryPath();
    HRESULT result = S_OK;
    for (CEntry& entry : m_entries) {
        const CAtlString name = staging->GetPlacedName(entry.m_ticket);
        // An empty placed name means the staging commit did not place this file: it fails without
        // its href being set.
        HRESULT hr = name.IsEmpty() ? E_FAIL : entry.m_pItem->SetHref(name);
        if (SUCCEEDED(hr))
            hr = entry.m_finish(entry.m_pItem, content.CreateFilePath(name));
        if (FAILED(hr)) {
            // A placed file of a dropped record lies unlisted: it goes.
            if (!name.IsEmpty())
                IgnoreResult(CFileManipulator::DeleteFile(content.CreateFilePath(name)),
                             "a file that stays behind is cleared at the next start");
            Release(entry.m_pItem, added);
            // One failure makes the whole call E_FAIL, but the loop still finishes the remaining
            // records.
            result = E_FAIL;
        }
    }
    // Cleared even after failures, so a second Commit returns S_FALSE.
    m_entries.clear();
    // Marked updated whenever anything was staged, even when every record failed.
    m_pManifest->SetUpdated(true);
    return result;
}
