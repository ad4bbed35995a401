/*
 * Builds one thumbnail-cache entry from the given values and, when destroyed, releases only its
 * stamp, leaving the bitmap to the cache.
 */
#include "gallery/display/GalleryThumbnailCacheItem.h"

#include "gallery/manifest/GalleryFileStamp.h"

CThumbnailCacheItem::CThumbnailCacheItem(const CAtlString& identifier, uint32_t hash, KXBitmap* bitmap,
                                         CGalleryFileStamp* stamp)
    : m_hash(hash), m_identifier(identifier), m_pBitmap(bitmap), m_pStamp(stamp)
{}

CThumbnailCacheItem::~CThumbnailCacheItem()
{
    CGalleryFileStamp::DeleteInstance(&m_pStamp);
}
