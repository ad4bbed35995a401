// A language pack in its ".zip" form, as a content server or a folder of
// packs hands it over: the archive's "i18n.xml" is inflated into memory
// (within a budget of the run) and read.
//
// Outcome: Accepted when the pack was read. Our writer then writes it, and
// what it wrote reads back with the same records and writes the same
// bytes again.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"
#include "targets/GalleryI18NChecks.h"
#include "targets/ZipClaims.h"

#include "foundation/CompressedFile.h"
#include "gallery/text/GalleryI18N.h"

#include <string>

namespace {

// The archive readers' limit for one member, lowered for the run: a pack
// is small, and the fuzzer's time goes to the reader.
class CInflateBudget
{
public:
    CInflateBudget() { nMaxDecompressedFileSize_G = 256 << 10; }
    ~CInflateBudget() { nMaxDecompressedFileSize_G = m_saved; }
    CInflateBudget(const CInflateBudget&) = delete;
    CInflateBudget& operator=(const CInflateBudget&) = delete;

private:
    size_t m_saved = nMaxDecompressedFileSize_G;
};

} // namespace

FuzzOutcome FuzzGalleryI18NArchive(const uint8_t* data, size_t size)
{
    if (size > 1u << 20 || !ZipOpens(data, size))
        return FuzzOutcome::Rejected;
    const CInflateBudget budget;
    CFuzzScratch scratch("gallery_i18n_archive");
    if (!scratch.IsReady() || !scratch.Write("pack.zip", data, size))
        return FuzzOutcome::Rejected;
    CGalleryI18N pack;
    if (pack.Read(scratch.File("pack.zip")) != S_OK)
        return FuzzOutcome::Rejected;
    CheckI18NRoundTrip(pack);
    return FuzzOutcome::Accepted;
}
