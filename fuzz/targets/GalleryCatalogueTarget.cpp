// The catalogue of content packs, "gallery_categories.xml", as a content
// server sends it: its items matched with packs installed in a collection
// (a set made once per process), their language packs chosen and sorted.
//
// Outcome: Accepted when the catalogue was read; every file and language
// pack name of it is then a plain name, and reading again gives the same
// items.
#include "targets/FuzzTargets.h"

#include "TestSupport/ScratchFolder.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/ResultCodes.h"
#include "gallery/install/GalleryInstallationCatalogue.h"
#include "gallery/install/GalleryInstallationItem.h"
#include "gallery/manifest/GalleryInstalledManifest.h"

#include <string>

namespace {

// Two installed packs with localisations, "pack-a" 2.0 and "pack-b" 1.0.
const CGalleryInstalledManifestMap& CatalogueFuzzInstalledPacks()
{
    static const CGalleryInstalledManifestMap installed = [] {
        const ScratchFolder folder("gallery-catalogue-fuzz");
        const auto manifest = [](const char* identifier, const char* version, const char* strings) {
            return std::string("<manifest><orvelgallery:stringversions>") + strings +
                   "</orvelgallery:stringversions><metadata><lom:lom><lom:lifeCycle><lom:version><lom:string>" +
                   version + "</lom:string></lom:version></lom:lifeCycle><lom:general><lom:identifier><lom:entry>" +
                   identifier + "</lom:entry></lom:identifier></lom:general></lom:lom></metadata></manifest>";
        };
        folder.Write("imsmanifesta.xml", manifest("pack-a", "2.0",
                                                  "<lom:string language=\"en\">1.0</lom:string>"
                                                  "<lom:string language=\"de_DE\">2.0</lom:string>"));
        folder.Write("imsmanifestb.xml", manifest("pack-b", "1.0", "<lom:string language=\"fr\">1.0</lom:string>"));
        CGalleryInstalledManifestMap map;
        (void)map.Open(COrvelDirectoryPath::CreateDirectoryPath(CAtlString(folder.U16().c_str())));
        return map;
    }();
    return installed;
}

} // namespace

FuzzOutcome FuzzGalleryCatalogue(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    const char* text = reinterpret_cast<const char*>(data);
    const CGalleryInstalledManifestMap& installed = CatalogueFuzzInstalledPacks();
    CGalleryInstallationCatalogue catalogue;
    if (FAILED(catalogue.Read(text, size, installed))) {
        FuzzCheck(catalogue.GetCount() == 0, "a refused catalogue kept items");
        return FuzzOutcome::Rejected;
    }
    for (UINT i = 0; i < catalogue.GetCount(); ++i) {
        const CGalleryInstallationItem* item = catalogue.GetAt(i);
        CAtlArray<CAtlString> names;
        item->GetFileNames(names, false);
        item->GetLanguagePacks(names, false);
        item->GetLanguagePacks(names, true);
        for (UINT n = 0; n < names.GetCount(); ++n)
            FuzzCheck(CGalleryInstallationItem::IsPlainFileName(names[n]), "a name that leaves its folder");
        FuzzCheck(item->GetIsInstalled() || !item->GetInstalledVersion().GetLength(),
                  "an installed version of an item not installed");
    }
    CGalleryInstallationCatalogue again;
    FuzzCheck(SUCCEEDED(again.Read(text, size, installed)) && again.GetCount() == catalogue.GetCount(),
              "a second reading differs");
    CGalleryInstallationItem::Sort(catalogue.GetItems());
    return FuzzOutcome::Accepted;
}
