// A language pack in its ".zip" form, as a content server or a folder of
// packs hands it over: the archive's "i18n.xml" is inflated into memory
// (within a budget of the run) and read.
//
// Outcome: Accepted when the pack was read. Our writer then writes it, and
// what it wrote reads back with the same records and writes the same
// bytes again.
#include "targets/FuzzTargets.h"
#include "targets/ScratchFolder.h"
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

std::string Written(const CGalleryI18N& pack)
{
    CAtlStringA text;
    FuzzCheck(SUCCEEDED(pack.WriteText(text)), "a read pack was not written");
    return std::string(text.GetString(), size_t(text.GetLength()));
}

size_t Records(const CGalleryI18N& pack)
{
    size_t count = pack.GetManifestCount();
    for (UINT i = 0; i < pack.GetManifestCount(); ++i)
        count += pack.GetManifestAt(i)->m_items.size();
    return count;
}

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
    const std::string written = Written(pack);
    CGalleryI18N reread;
    FuzzCheck(reread.Read(written.data(), static_cast<unsigned long>(written.size())) == S_OK,
              "a written pack cannot be read");
    FuzzCheck(Records(reread) == Records(pack), "records changed on their way through the writer");
    FuzzCheck(Written(reread) == written, "a pack changed on its way through the writer");
    return FuzzOutcome::Accepted;
}
