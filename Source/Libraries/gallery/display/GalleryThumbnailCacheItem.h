// CThumbnailCacheItem: one entry of the display resources' thumbnail cache:
// the identifier of the object whose thumbnail it holds (with its hash, the
// fast key), the thumbnail, and the file's modification time when the
// thumbnail was made (content-creator mode only).
#pragma once

#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

class KXBitmap;
struct CGalleryFileStamp;

struct CThumbnailCacheItem
{
    // Takes over the stamp; the bitmap stays the cache's.
    CThumbnailCacheItem(const CAtlString& identifier, uint32_t hash, KXBitmap* bitmap, CGalleryFileStamp* stamp);
    // Deletes the stamp, not the bitmap.
    ~CThumbnailCacheItem();
    CThumbnailCacheItem(const CThumbnailCacheItem&) = delete;
    CThumbnailCacheItem& operator=(const CThumbnailCacheItem&) = delete;

    uint32_t m_hash;
    CAtlString m_identifier;
    KXBitmap* m_pBitmap;
    CGalleryFileStamp* m_pStamp;
};
