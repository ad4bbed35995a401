// The catalogue of content packs, "gallery_categories.xml": its items in
// file order, each matched with the packs installed in the target
// collection, and the identifiers of installed packs that must be removed
// first ("mandatory"/"removals"). One item that does not read refuses the
// whole catalogue.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

#include <cstddef>

class CGalleryInstallationItem;
class CGalleryInstalledManifestMap;

class CGalleryInstallationCatalogue
{
public:
    // The catalogue's file name.
    static constexpr const char16_t* GalleryCategoriesXml = u"gallery_categories.xml";

    CGalleryInstallationCatalogue() = default;
    ~CGalleryInstallationCatalogue();
    CGalleryInstallationCatalogue(const CGalleryInstallationCatalogue&) = delete;
    CGalleryInstallationCatalogue& operator=(const CGalleryInstallationCatalogue&) = delete;

    // Reads the catalogue's UTF-8 text, replacing what was read before:
    // E_INVALIDARG when it does not parse, E_FAIL without "categories", else
    // the first failure of an item's Load (no item is then kept) or S_OK.
    [[nodiscard]] HRESULT Read(const char* text, size_t length, const CGalleryInstalledManifestMap& installed);
    // The same for a file; E_INVALIDARG when it cannot be read or is larger
    // than kGalleryDownloadSmallLimit.
    [[nodiscard]] HRESULT Open(const COrvelFilePath& path, const CGalleryInstalledManifestMap& installed);

    UINT GetCount() const { return m_items.GetCount(); }
    // Null beyond the count.
    CGalleryInstallationItem* GetAt(UINT index) const;
    // The first item whose identifier equals identifier, else null.
    CGalleryInstallationItem* GetByIdentifier(const char16_t* identifier) const;
    CAtlArray<CGalleryInstallationItem*>& GetItems() { return m_items; }
    const CAtlArray<CAtlString>& GetRemovals() const { return m_removals; }
    void Clear();

private:
    CAtlArray<CGalleryInstallationItem*> m_items;
    CAtlArray<CAtlString> m_removals;
};
