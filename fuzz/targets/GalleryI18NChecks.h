// What the language-pack targets check of a pack that was read: our writer
// writes it, what it wrote reads back with the same records, and writing
// that again gives the same bytes.
#pragma once

#include "targets/FuzzTargets.h"

#include "foundation/ResultCodes.h"
#include "gallery/text/GalleryI18N.h"

#include <string>

// The number of manifest and item records.
inline size_t CountI18NRecords(const CGalleryI18N& pack)
{
    size_t count = pack.GetManifestCount();
    for (UINT i = 0; i < pack.GetManifestCount(); ++i)
        count += pack.GetManifestAt(i)->m_items.size();
    return count;
}

inline std::string WrittenI18N(const CGalleryI18N& pack)
{
    CAtlStringA text;
    FuzzCheck(SUCCEEDED(pack.WriteText(text)), "a read pack was not written");
    return std::string(text.GetString(), size_t(text.GetLength()));
}

inline void CheckI18NRoundTrip(const CGalleryI18N& pack)
{
    const std::string written = WrittenI18N(pack);
    CGalleryI18N reread;
    FuzzCheck(reread.Read(written.data(), static_cast<unsigned long>(written.size())) == S_OK,
              "a written pack cannot be read");
    FuzzCheck(CountI18NRecords(reread) == CountI18NRecords(pack), "records changed on their way through the writer");
    FuzzCheck(WrittenI18N(reread) == written, "a pack changed on its way through the writer");
}
