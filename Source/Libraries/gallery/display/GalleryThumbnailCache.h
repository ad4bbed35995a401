// The cache of the thumbnails of item files: each the item's preview fitted
// into the thumbnail square on white, made on first use and kept for the
// item's identifier, least recently used first, up to MaxEntries; in
// content-creator mode one is made anew once its file's modification time
// differs from the one it had when the thumbnail was made.
// Used on the main thread only.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/WinTypes.h"

class KXBitmap;
struct CGalleryActivity;
struct CGalleryFile;
struct CThumbnailCacheItem;

class CGalleryThumbnailCache
{
public:
    static constexpr uint32_t MaxEntries = 216;

    CGalleryThumbnailCache() = default;
    // Releases every entry and its thumbnail.
    ~CGalleryThumbnailCache();
    CGalleryThumbnailCache(const CGalleryThumbnailCache&) = delete;
    CGalleryThumbnailCache& operator=(const CGalleryThumbnailCache&) = delete;

    // The item file's thumbnail; null, caching nothing, when the file has no
    // preview. Owned by the cache.
    KXBitmap* Get(CGalleryFile* file);
    // Drops the thumbnail of the file; of every item of the folder and its
    // sub-folders.
    void Drop(CGalleryFile* file);
    void Drop(CGalleryActivity* activity);
    // Releases every entry.
    void Clear();

    // A picture that entries may share and that is never released with
    // them (the fallback thumbnail).
    void SetSharedPicture(const KXBitmap* picture) { m_pShared = picture; }
    // Takes an entry over as the most recently used.
    void Add(CThumbnailCacheItem* entry);
    UINT GetCount() const { return m_entries.GetCount(); }
    CThumbnailCacheItem* operator[](UINT index) const { return m_entries[index]; }

private:
    void RemoveAt(uint32_t index);
    void DestroyBitmap(KXBitmap* bitmap);

    // Least recently used first.
    CAtlArray<CThumbnailCacheItem*> m_entries;
    const KXBitmap* m_pShared = nullptr;
};
