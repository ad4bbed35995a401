// A package manifest ("imsmanifest.xml") as the document opener reads it:
// the page list and the two attachment lists.
//
// Outcome: Accepted when the manifest parsed, Rejected when it did not.
#include "targets/FuzzTargets.h"

#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/PackageManifestFile.h"

#include <string>

FuzzOutcome FuzzManifest(const uint8_t* data, size_t size)
{
    CAtlArray<CAtlString> pages;
    CAtlArray<CAtlString> references;
    CAtlArray<CAtlString> descriptions;
    const bool parsed = CPackageManifestFile::ParseText(std::string(reinterpret_cast<const char*>(data), size), pages,
                                                        references, descriptions);
    FuzzCheck(references.GetCount() == descriptions.GetCount(), "attachment lists out of step");
    FuzzCheck(parsed || (pages.IsEmpty() && references.IsEmpty()), "a failed parse changed the lists");
    return parsed ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
