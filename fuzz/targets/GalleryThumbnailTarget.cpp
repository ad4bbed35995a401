// An item file's thumbnail as the gallery caches it: the item's preview
// (an outside archive's "preview.png", or its first page) fitted into the
// cache's square, looked up again, and, in content-creator mode, made anew
// once the file's time differs from its entry's. The first byte chooses the
// mode; the rest is the item file.
//
// Outcome: Accepted when a thumbnail was made. Every thumbnail is the
// cache's square; the cache holds at most one entry for an item, the same
// thumbnail is handed out again while the file is unchanged, and none is
// left for the item once its thumbnail was dropped.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"
#include "targets/GalleryCollection.h"
#include "targets/PictureBudget.h"
#include "targets/ZipClaims.h"

#include "drawing/KXImage.h"
#include "foundation/FilePathText.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/display/GalleryThumbnailCacheItem.h"
#include "gallery/manifest/GalleryFileStamp.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/model/GalleryOrganization.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <string>

namespace {

constexpr zip_uint64_t kMaxItemBytes = 256 << 10;

// Content-creator mode for the run.
class CCreatorMode
{
public:
    explicit CCreatorMode(bool on) { CGallery::EnableContentCreatorTools = on; }
    ~CCreatorMode() { CGallery::EnableContentCreatorTools = m_saved; }
    CCreatorMode(const CCreatorMode&) = delete;
    CCreatorMode& operator=(const CCreatorMode&) = delete;

private:
    bool m_saved = CGallery::EnableContentCreatorTools;
};

size_t Entries(const CGalleryDisplayResources& resources, const CAtlString& identifier)
{
    size_t count = 0;
    for (UINT i = 0; i < resources.m_thumbnails.GetCount(); ++i)
        count += resources.m_thumbnails[i]->m_identifier == identifier ? 1 : 0;
    return count;
}

// The time the item's entry was stamped with; nullopt without an entry or
// a stamp.
std::optional<uint32_t> Stamp(const CGalleryDisplayResources& resources, const CAtlString& identifier)
{
    for (UINT i = 0; i < resources.m_thumbnails.GetCount(); ++i) {
        const CThumbnailCacheItem* entry = resources.m_thumbnails[i];
        if (entry->m_identifier == identifier && entry->m_pStamp != nullptr)
            return entry->m_pStamp->GetTime();
    }
    return std::nullopt;
}

void CheckThumbnail(const KXBitmap* thumbnail)
{
    if (thumbnail == nullptr)
        return;
    const auto side = uint64_t(CGalleryDisplayResources::ThumbnailSize.width);
    FuzzCheck(thumbnail->GetWidth() == side && thumbnail->GetHeight() == side, "a thumbnail is not the square");
}

// The item in a collection of the scratch folder.
CGalleryFile* MakeItem(CGalleryManifest* manifest, const std::string& folder)
{
    FuzzCheck(manifest->SetXmlPath(FilePathText::FromUtf8(folder + "/imsmanifest.xml").c_str()) == S_OK, "no path");
    CGalleryOrganization* organization = nullptr;
    CGalleryActivity* activity = nullptr;
    CGalleryFile* file = nullptr;
    FuzzCheck(CGallery::CreateRecordIn(manifest->GetOrganizations(), &organization) == S_OK, "no organization");
    organization->SetManifest(manifest);
    FuzzCheck(CGallery::CreateRecordIn(organization->GetActivities(), &activity) == S_OK, "no folder");
    activity->SetOrganization(organization);
    FuzzCheck(CGallery::CreateRecordIn(activity->GetFiles(), &file) == S_OK, "no item");
    file->SetParent(activity);
    FuzzCheck(file->SetHref(u"item.galleryitem") == S_OK, "no href");
    FuzzCheck(file->GetMetadata()->SetIdentifier(u"fuzz-thumbnail") == S_OK, "no identifier");
    return file;
}

} // namespace

FuzzOutcome FuzzGalleryThumbnail(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1u << 20 || !ZipOpens(data + 1, size - 1) ||
        ZipClaimsMoreThan(data + 1, size - 1, kMaxItemBytes))
        return FuzzOutcome::Rejected;
    const CFuzzPictureBudget budget;
    const CCreatorMode mode((data[0] & 1) != 0);
    CFuzzScratch scratch("gallery_thumbnail");
    if (!scratch.IsReady() || !scratch.Write("item.galleryitem", data + 1, size - 1))
        return FuzzOutcome::Rejected;
    CFuzzCollection collection;
    CGalleryFile* item = MakeItem(collection.Get(), scratch.U8());
    const CAtlString identifier(item->GetIdentifier());
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();

    KXBitmap* first = resources.GetFileThumbnail(item);
    CheckThumbnail(first);
    FuzzCheck(Entries(resources, identifier) == (first != nullptr ? 1u : 0u), "the cache holds no single entry");
    FuzzCheck(resources.GetFileThumbnail(item) == first, "an unchanged file got another thumbnail");
    // The file rewritten (a later time), then put back from an older copy
    // (an earlier one): made anew in content-creator mode, kept otherwise,
    // and handed out again while the file stays so.
    const std::time_t now = ::time(nullptr);
    for (const std::time_t modified : {now + 3600, now - 3600}) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {modified, 0}};
        if (::utimensat(AT_FDCWD, scratch.U8("item.galleryitem").c_str(), times, 0) != 0)
            continue;
        KXBitmap* again = resources.GetFileThumbnail(item);
        CheckThumbnail(again);
        FuzzCheck(Entries(resources, identifier) <= 1, "a file made anew left its old thumbnail cached");
        if (again != nullptr && CGallery::EnableContentCreatorTools)
            FuzzCheck(Stamp(resources, identifier) == uint32_t(modified), "a file made anew kept its thumbnail");
        if (!CGallery::EnableContentCreatorTools)
            FuzzCheck(again == first, "a thumbnail was made anew outside content-creator mode");
        FuzzCheck(resources.GetFileThumbnail(item) == again, "an unchanged file got another thumbnail");
    }
    resources.DeleteFileThumbnail(item);
    FuzzCheck(Entries(resources, identifier) == 0, "a dropped thumbnail stays cached");
    return first != nullptr ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
