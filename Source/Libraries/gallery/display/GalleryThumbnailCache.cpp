#include "gallery/display/GalleryThumbnailCache.h"

#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "gallery/display/GalleryDisplayLayout.h"
#include "gallery/display/GalleryThumbnailCacheItem.h"
#include "gallery/manifest/GalleryFileStamp.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryFile.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include <algorithm>
#include <memory>

namespace {

constexpr eKXSmoothingMode kThumbnailSmoothing = 2;

// The stamp of a thumbnail about to be made, in content-creator mode: the
// file's own modification time, never the process's clock, which the file
// system's coarse clock may run ahead of (a file written a moment ago can
// carry the next second). Taken before the preview is read, so that a write
// during the read leaves the entry older than the file. A time that cannot
// be read (the file replaced while it is looked at) is stamped as 0, the
// epoch, so that the next lookup able to read it makes the thumbnail again
// rather than keep it unchecked for good.
CGalleryFileStamp* StampForThumbnail(const COrvelFilePath& content)
{
    CGalleryFileStamp* stamp = nullptr;
    if (!CGallery::EnableContentCreatorTools || FAILED(CGalleryFileStamp::CreateInstance(&stamp)))
        return nullptr;
    if (FAILED(stamp->GetStampFromFile(content.GetFilePathString().GetString())))
        stamp->SetTime(0);
    return stamp;
}

// Whether the file was made anew since its thumbnail's stamp: any other
// time counts, an earlier one too (a copy put back over the file). A time
// that cannot be read now (the file gone for the moment) keeps the
// thumbnail.
bool IsMadeAnew(const COrvelFilePath& content, const CGalleryFileStamp* made)
{
    CGalleryFileStamp* seen = nullptr;
    const bool anew = SUCCEEDED(CGalleryFileStamp::CreateInstance(&seen)) &&
                      SUCCEEDED(seen->GetStampFromFile(content.GetFilePathString().GetString())) &&
                      seen->Compare(made) != 0;
    CGalleryFileStamp::DeleteInstance(&seen);
    return anew;
}

} // namespace

CGalleryThumbnailCache::~CGalleryThumbnailCache()
{
    Clear();
}

void CGalleryThumbnailCache::Clear()
{
    while (m_entries.GetCount() > 0)
        RemoveAt(m_entries.GetCount() - 1);
}

void CGalleryThumbnailCache::Add(CThumbnailCacheItem* entry)
{
    m_entries.Add(entry);
}

KXBitmap* CGalleryThumbnailCache::Get(CGalleryFile* file)
{
    if (file == nullptr)
        return nullptr;
    const CAtlString identifier(file->GetIdentifier());
    const uint32_t hash = CGallery::GetHashFromString(identifier.GetString());
    const COrvelFilePath content = file->GetHrefFilePath();
    for (UINT i = m_entries.GetCount(); i-- > 0;) {
        CThumbnailCacheItem* entry = m_entries[i];
        if (entry->m_hash != hash || entry->m_identifier != identifier)
            continue;
        if (CGallery::EnableContentCreatorTools && entry->m_pStamp != nullptr && IsMadeAnew(content, entry->m_pStamp)) {
            // The old thumbnail goes: kept, it would be handed out again
            // once the new one was dropped.
            RemoveAt(i);
            break;
        }
        m_entries.RemoveAt(i);
        m_entries.Add(entry);
        return entry->m_pBitmap;
    }

    CGalleryFileStamp* stamp = StampForThumbnail(content);
    std::unique_ptr<KXImage> preview(CGalleryItemFileHelper::GetPreviewImageFromGalleryItemFile(content, false, 1.0f));
    if (preview == nullptr) {
        CGalleryFileStamp::DeleteInstance(&stamp);
        return nullptr;
    }
    constexpr UINT side = UINT(CGalleryDisplayLayout::ThumbnailSize.width);
    auto bitmap = std::make_unique<KXBitmap>(INT(side), INT(side));
    {
        KXGraphicsContext context(bitmap.get());
        const KXSolidBrush white(Color(0xFFFFFFFFu));
        IgnoreResult(context.FillRectangle(&white, RectF(0, 0, float(side + 1), float(side + 1))),
                     "a thumbnail left unfilled still shows");
        IgnoreResult(context.SetSmoothingMode(kThumbnailSmoothing), "a mode the context lacks draws plainly");
        const uint64_t width = preview->GetWidth();
        const uint64_t height = preview->GetHeight();
        if (width != 0 && height != 0) {
            const uint64_t fittedWidth = std::min<uint64_t>(width * side / height, side);
            const uint64_t fittedHeight = std::min<uint64_t>(height * side / width, side);
            const RectF at(float(side - fittedWidth) * 0.5f, float(side - fittedHeight) * 0.5f, float(fittedWidth),
                           float(fittedHeight));
            IgnoreResult(context.DrawImage(preview.get(), at), "a preview that cannot be drawn leaves white");
        }
    }
    m_entries.Add(new CThumbnailCacheItem(identifier, hash, bitmap.get(), stamp));
    KXBitmap* thumbnail = bitmap.release();
    if (m_entries.GetCount() > MaxEntries)
        RemoveAt(0);
    return thumbnail;
}

void CGalleryThumbnailCache::Drop(CGalleryFile* file)
{
    if (file == nullptr)
        return;
    const CAtlString identifier(file->GetIdentifier());
    const uint32_t hash = CGallery::GetHashFromString(identifier.GetString());
    for (UINT i = m_entries.GetCount(); i-- > 0;)
        if (m_entries[i]->m_hash == hash && m_entries[i]->m_identifier == identifier)
            RemoveAt(i);
}

void CGalleryThumbnailCache::Drop(CGalleryActivity* activity)
{
    if (activity == nullptr)
        return;
    for (UINT i = 0; i < activity->GetFiles()->GetCount(); ++i)
        Drop(activity->GetFiles()->GetAt(i));
    for (UINT i = 0; i < activity->GetActivities()->GetCount(); ++i)
        Drop(activity->GetActivities()->GetAt(i));
}

void CGalleryThumbnailCache::RemoveAt(uint32_t index)
{
    CThumbnailCacheItem* entry = m_entries[index];
    m_entries.RemoveAt(index);
    DestroyBitmap(entry->m_pBitmap);
    delete entry;
}

void CGalleryThumbnailCache::DestroyBitmap(KXBitmap* bitmap)
{
    if (bitmap != m_pShared)
        delete bitmap;
}
