// A collection's binary cache, which lies in the user's cache folder where
// any program (or a damaged disk) may have changed it. The header and the
// checksum are made right first, so that what is fuzzed is the records.
//
// Outcome: Accepted when the image was read into a collection. It then
// passes its deep checks, and written as a cache again it reads back and
// writes the same bytes.
#include "targets/FuzzTargets.h"
#include "targets/GalleryCollection.h"

#include "foundation/ResultCodes.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryManifestCache.h"

#include <zlib.h>

#include <cstring>
#include <vector>

FuzzOutcome FuzzGalleryCache(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    std::vector<unsigned char> image(data, data + size);
    if (image.size() >= GalleryManifestCache::DataOffset) {
        std::memcpy(image.data(), GalleryManifestCache::RuntimeHeader(), GalleryManifestCache::HeaderLength);
        const uint32_t crc = uint32_t(::crc32(0, image.data() + 68, uInt(image.size() - 68)));
        for (int i = 0; i < 4; ++i)
            image[64 + size_t(i)] = uint8_t(crc >> (8 * i));
    }
    CFuzzCollection collection;
    if (GalleryManifestCache::ReadImage(image.data(), image.size(), *collection.Get()) != S_OK)
        return FuzzOutcome::Rejected;
    FuzzCheck(CGalleryManifest::PerformSanityChecks(collection.Get(), true), "a read cache fails its checks");
    std::vector<unsigned char> written;
    FuzzCheck(GalleryManifestCache::Serialize(*collection.Get(), written) == S_OK, "a read cache cannot be written");
    CFuzzCollection reread;
    FuzzCheck(GalleryManifestCache::ReadImage(written.data(), written.size(), *reread.Get()) == S_OK,
              "a written cache cannot be read");
    std::vector<unsigned char> again;
    FuzzCheck(GalleryManifestCache::Serialize(*reread.Get(), again) == S_OK && again == written,
              "the cache changed on its way through the writer");
    return FuzzOutcome::Accepted;
}
