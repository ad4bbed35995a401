// The copy of an installed pack's manifest in a collection's "Uninstall"
// folder, read for its identifier, version and string versions whenever
// the installed packs are listed (a shared team folder may hold any file).
//
// Outcome: Accepted when both identifier and version were read; they are
// then the texts the reader stopped on, and reading again gives the same.
#include "targets/FuzzTargets.h"

#include "foundation/ResultCodes.h"
#include "gallery/manifest/GalleryInstalledManifest.h"

FuzzOutcome FuzzGalleryInstalled(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    const char* text = reinterpret_cast<const char*>(data);
    CGalleryInstalledManifest record;
    const HRESULT hr = record.Read(text, static_cast<unsigned long>(size));
    FuzzCheck(hr == S_OK || hr == E_FAIL, "an answer other than read or not");
    if (hr != S_OK)
        return FuzzOutcome::Rejected;
    CGalleryInstalledManifest again;
    FuzzCheck(again.Read(text, static_cast<unsigned long>(size)) == S_OK, "a second reading differs");
    FuzzCheck(again.GetIdentifier() == record.GetIdentifier() && again.GetVersion() == record.GetVersion() &&
                  again.GetStringVersions() == record.GetStringVersions(),
              "a second reading gives other texts");
    CGalleryInstalledManifest copy(record);
    FuzzCheck(copy.GetStringVersions() == record.GetStringVersions(), "a copy lost its string versions");
    return FuzzOutcome::Accepted;
}
