// A ZIP archive as it arrives in a document package or a gallery file: its
// members looked up by name, read into memory and extracted into a private
// scratch folder, as the document and gallery readers do. The archive is
// read from memory; only what the helper extracts touches files.
//
// Outcome: Accepted when the whole archive was extracted, Rejected when the
// helper refused it or one of its members.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"
#include "targets/ZipClaims.h"

#include "foundation/CompressedFile.h"
#include "foundation/ZipHelper.h"

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// Archives that claim more than this in all are skipped, so that the fuzzer
// spends its time on the reader and not on writing large files.
constexpr zip_uint64_t kFuzzExpandedLimit = zip_uint64_t(1) << 20;

// Nothing may appear in the scratch folder beside the extraction folder and
// the single-member targets.
void CheckNothingEscaped(const CFuzzScratch& scratch)
{
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(scratch.U8())) {
        const std::string name = e.path().filename().string();
        FuzzCheck(name == "out" || name == "single" || name == "sound", "extraction wrote outside its folder");
    }
}
} // namespace

FuzzOutcome FuzzZip(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    if (ZipClaimsMoreThan(data, size, kFuzzExpandedLimit))
        return FuzzOutcome::Rejected;
    CFuzzScratch scratch("zip");
    FuzzCheck(scratch.IsReady(), "no scratch folder");
    const CZipSource zip(data, size);
    // Members read into memory stop at the same limit, whatever they claim.
    struct LimitGuard
    {
        size_t saved = nMaxDecompressedFileSize_G;
        ~LimitGuard() { nMaxDecompressedFileSize_G = saved; }
    } limitGuard;
    nMaxDecompressedFileSize_G = kFuzzExpandedLimit;

    // Member lookup by the names the readers ask for, in any case.
    for (const char16_t* name : {u"page.xml", u"PAGE.XML", u"folder/picture.png", u"missing"}) {
        BYTE* buffer = nullptr;
        DWORD length = 0;
        if (CZipHelper::UnzipToMemory(zip, CAtlString(name), &buffer, &length)) {
            FuzzCheck(buffer != nullptr || length == 0, "a member without its bytes");
            if (length > 0) {
                // Reading it again into a buffer of the size found gives it whole.
                BYTE* again = static_cast<BYTE*>(std::malloc(length));
                CZipHelper::GetSingleFileFromZipToBuffer(zip, CAtlString(name), again, length);
                std::free(again);
            }
        }
        std::free(buffer);
    }
    CZipHelper::GetSingleFileFromZip(zip, CAtlString(u"page.xml"), scratch.File("single"));
    CZipHelper::GetFirstSoundFileFromZip(zip, scratch.File("sound"));

    std::error_code ec;
    std::filesystem::create_directory(scratch.U8("out"), ec);
    const bool extracted = CZipHelper::UnzipToFolder(zip, scratch.Folder("out"));
    CheckNothingEscaped(scratch);
    // Extraction stops at the limit too, whatever a member claims.
    for (const std::filesystem::directory_entry& e : std::filesystem::recursive_directory_iterator(scratch.U8("out"), ec))
        if (e.is_regular_file(ec) && !e.is_symlink(ec))
            FuzzCheck(e.file_size(ec) <= kFuzzExpandedLimit, "a member over the limit was extracted");
    return extracted ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
