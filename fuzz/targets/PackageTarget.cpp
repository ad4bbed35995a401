// A ".vantrica" package as it arrives to be opened: written to a file and
// opened by a new document, which checks its member names, extracts it into
// the document's working folder and reads the manifest and the page files;
// then every page is drawn, as a thumbnail and whole, which decodes the
// pictures the pages show (opening itself decodes none).
//
// Outcome: Accepted when the document opened with at least one page,
// Rejected when the opening failed or nothing could be read.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"
#include "targets/PictureBudget.h"
#include "targets/ZipClaims.h"

#include "foundation/CompressedFile.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
constexpr zip_uint64_t kFuzzExpandedLimit = zip_uint64_t(1) << 20;

// Only the package and the user's cache folder (holding the working
// folders) may be in the scratch folder afterwards.
void CheckNothingEscaped(const CFuzzScratch& scratch)
{
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(scratch.U8())) {
        const std::string name = e.path().filename().string();
        FuzzCheck(name == "in.vantrica" || name == "cache", "opening wrote outside the working folder");
    }
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(scratch.U8("cache"))) {
        FuzzCheck(e.path().filename() == "ORVEL Vantrica", "opening wrote outside the recovery folder");
    }
}

// A member that inflates past the archive readers' limit, whatever it
// claims, never reaches the disk.
void CheckNothingOverTheLimit(const CFuzzScratch& scratch)
{
    std::error_code ec;
    for (const std::filesystem::directory_entry& e :
         std::filesystem::recursive_directory_iterator(scratch.U8("cache"), ec)) {
        if (e.is_regular_file(ec) && !e.is_symlink(ec))
            FuzzCheck(e.file_size(ec) <= kFuzzExpandedLimit, "a member over the limit was extracted");
    }
}

// Draws every object of every page quickly (thumbnails) and whole.
void DrawEveryPage(CVantricaDocument* document)
{
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    KXBitmap canvas(32, 24);
    KXGraphicsContext context(&canvas);
    for (UINT i = 0; i < pages.GetCount(); ++i) {
        CNotePageModel* page = document->GetPageListModel()->GetPageModel(pages[i]);
        if (page == nullptr)
            continue;
        for (UINT j = 0; j < page->GetForegroundAnnotationCount(); ++j) {
            CComPtr<IAnnotation4Base> object = page->GetForegroundAnnotationByIndex(j);
            if (!object)
                continue;
            // What one object fails to draw says nothing of the others.
            (void)object->DrawAnnotation(&context, RectF(0.0f, 0.0f, 800.0f, 600.0f), true, 1.0f);
            (void)object->DrawAnnotation(&context, RectF(0.0f, 0.0f, 800.0f, 600.0f), false, 1.0f);
        }
    }
}
} // namespace

FuzzOutcome FuzzPackage(const uint8_t* data, size_t size)
{
    // A package is an archive (an empty file opens as a new document):
    // bytes that are none are refused before any document is made, as
    // opening would refuse them.
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    const int64_t claimed = size > 0 ? ZipClaimedSize(data, size, kFuzzExpandedLimit) : 0;
    if (claimed < 0 || claimed > static_cast<int64_t>(kFuzzExpandedLimit))
        return FuzzOutcome::Rejected;
    CFuzzScratch scratch("package");
    FuzzCheck(scratch.IsReady(), "no scratch folder");
    std::error_code ec;
    std::filesystem::create_directory(scratch.U8("cache"), ec);
    setenv("XDG_CACHE_HOME", scratch.U8("cache").c_str(), 1);
    FuzzCheck(scratch.Write("in.vantrica", data, size), "cannot write the package");
    // Members that claim little and inflate to much stop at the same limit.
    struct LimitGuard
    {
        size_t saved = nMaxDecompressedFileSize_G;
        ~LimitGuard() { nMaxDecompressedFileSize_G = saved; }
    } limitGuard;
    nMaxDecompressedFileSize_G = kFuzzExpandedLimit;

    CVantricaDocument* document = CreateVantricaDocument(u"Untitled", nullptr, COrvelFilePath(), COrvelFilePath());
    FuzzCheck(document != nullptr, "no document");
    const HRESULT hr = document->OpenFile(scratch.File("in.vantrica"), nullptr, false);
    const UINT pages = document->GetPageListModel()->GetNumberOfPages();
    CheckNothingEscaped(scratch);
    CheckNothingOverTheLimit(scratch);
    {
        // Pictures claiming millions of pixels are refused as they are with
        // a smaller budget, without decoding them for seconds.
        const CFuzzPictureBudget budget;
        DrawEveryPage(document);
    }
    document->Delete();
    return SUCCEEDED(hr) && pages > 0 ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
