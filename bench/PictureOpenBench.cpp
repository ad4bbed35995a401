// Opening a package of many large pictures: the peak memory of the open
// itself (pictures decoded when first drawn), against the same open
// followed by what registration used to do for every picture (decode it,
// keep it, make its thumbnail: eager_peak_mb), and against drawing every
// picture once under the process-wide budget of decoded pictures
// (drawn_peak_mb). Each run is a child process whose high-water mark of
// resident memory is reset first, so that each figure is its own.
#include "BenchFolder.h"
#include "BenchMain.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "drawing/DecodedPictureBudget.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each picture in the package is swapped for one of kSide × kSide = 16,000,000 pixels, so decoding
// all kPictures of them is what separates the three measured runs.
constexpr int kPictures = 8;
constexpr uint32_t kSide = 4000;

const std::string& BenchFolder()
{
    return ::BenchFolder("picture-open-bench");
}

std::string PictureName(int i)
{
    return "picture" + std::to_string(i) + ".png";
}

// Gives each picture its own colour: i = 1 gives 0x1A2B3C, and i = 7 gives 0x566D84, with no
// channel carrying into the next.
uint32_t ColourOf(int i)
{
    return 0x102030u + static_cast<uint32_t>(i) * 0x0A0B0Cu;
}

// Saved with small pictures on one page, which are then swapped in the
// archive for large ones of the same colours.
std::string LargePicturePackage()
{
    // Any failure returns an empty string, which the benchmark takes as "the package could not be
    // made".
    const std::string folder = BenchFolder();
    const std::string package = folder + "/pictures.vantrica";
    CVantricaDocument* document = CreateVantricaDocument(u"Bench", nullptr, COrvelFilePath(), COrvelFilePath());
    if (document == nullptr || FAILED(document->CreateNewEmptyVantrica()))
        return {};
    std::string xml = "<svg><g class=\"foreground\">";
    for (int i = 0; i < kPictures; ++i) {
        const std::string small = folder + "/" + PictureName(i);
        std::ofstream(small, std::ios::binary) << OneColourPng(8, 6, ColourOf(i));
        CAtlString token;
        // The name handed over is the first eight characters of the file name, e.g. "picture3" for
        // i = 3. The returned token is what the image's href points to.
        if (FAILED(document->GetTempFileManager()->CopyFileToWorkingSet(
                PathOf(small), MakeWideStringFromUTF8String(CAtlStringA(PictureName(i).substr(0, 8).c_str())),
                token)))
            return {};
        // Pictures are 80 × 60 and 90 units apart, so they sit side by side without overlapping;
        // the last one starts at x = 630.
        xml += "<image x=\"" + std::to_string(i * 90) + "\" y=\"0\" width=\"80\" height=\"60\" xlink:href=\"" +
               FilePathText::ToUtf8(token) + "\"/>";
    }
    xml += "</g></svg>";
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    TiXmlDocument parsed;
    parsed.Parse(xml.c_str());
    if (FAILED(document->GetPageListModel()->GetPageModel(pages[0])->ReadPageFromXML(parsed.RootElement())))
        return {};
    // The page is saved before the package is written, so the page's images go into the archive.
    document->AutoSavePage(pages[0]);
    const HRESULT saved = document->SaveToVantricaFile(PathOf(package), nullptr, false);
    // The document is deleted whether or not the save worked; the result is checked afterwards.
    document->Delete();
    if (FAILED(saved))
        return {};
    // The swap happens after the save, so the archive keeps the layout and names made for the
    // small pictures but carries the large pixels.
    for (int i = 0; i < kPictures; ++i) {
        const std::string large = folder + "/large-" + PictureName(i);
        std::ofstream(large, std::ios::binary) << OneColourPng(kSide, kSide, ColourOf(i));
        // The small pictures were named "picture" plus a counter by the
        // working folder.
        CAtlString member = i == 0 ? CAtlString(u"images/picture.png") : CAtlString();
        // For example, i = 0 is "images/picture.png" and i = 2 is "images/picture(2).png".
        if (i > 0)
            member.Format(u"images/picture(%d).png", i);
        if (!CZipHelper::ReplaceFileInArchive(PathOf(package), member, PathOf(large)))
            return {};
    }
    return package;
}

enum class Afterwards { Nothing, DecodeEveryPictureAndKeepIt, DrawEveryPictureOnce };

// Returns the kB figure after the six-character "VmHWM:" key, or -1 when no such line is found.
long HighWaterKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

struct Figures
{
    // -1 stays when no figure came back from the child.
    long peakKiB = -1;
    double milliseconds = 0;
    // The difference in KXImage::GetFilesDecoded over the run.
    long decoded = 0;
};

// Opens the package in a child process and reports the growth of its
// resident high-water mark over the open and what follows it.
bool MeasureOpen(const std::string& package, Afterwards afterwards, Figures& out)
{
    // The child writes three doubles into this pipe, and the parent reads them.
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // On Linux, writing "5" here resets the high-water mark to the current resident size, so
        // `before` is this child's own baseline.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = HighWaterKiB();
        const uint64_t decodedBefore = KXImage::GetFilesDecoded();
        const auto start = std::chrono::steady_clock::now();
        // Lifting the budget keeps every decoded picture. It only changes this child, so the other
        // runs keep the default limit.
        if (afterwards == Afterwards::DecodeEveryPictureAndKeepIt)
            CDecodedPictureBudget::Instance().SetLimit(UINT64_MAX);
        CVantricaDocument* document = CreateVantricaDocument(u"Bench", nullptr, COrvelFilePath(), COrvelFilePath());
        bool ok = document != nullptr && SUCCEEDED(document->OpenFile(PathOf(package), nullptr, false));
        // Skipped entirely for Nothing, and it stops at the first picture that fails.
        for (int i = 0; ok && i < kPictures && afterwards != Afterwards::Nothing; ++i) {
            // Tokens match the archive member names set in LargePicturePackage.
            CAtlString token = i == 0 ? CAtlString(u"images/picture.png") : CAtlString();
            if (i > 0)
                token.Format(u"images/picture(%d).png", i);
            ITempFileManager* folder = document->GetTempFileManager();
            ok = folder->GetImage(token) != nullptr;
            if (afterwards == Afterwards::DecodeEveryPictureAndKeepIt)
                ok = ok && folder->GetThumbnail(token) != nullptr;
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Peak growth in KiB, elapsed milliseconds and the decode count, all sent as doubles.
        const double result[3] = {static_cast<double>(HighWaterKiB() - before), ms,
                                  static_cast<double>(KXImage::GetFilesDecoded() - decodedBefore)};
        const bool written = ok && write(fds[1], result, sizeof result) == static_cast<ssize_t>(sizeof result);
        // _exit leaves without running atexit handlers. Status 1 marks a failed open or a short
        // write.
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    // If the read fails, -1 stays in the peak figure.
    double result[3] = {-1, 0, 0};
    // When fork fails (child is -1), the parent has already closed the write end, so the read
    // returns 0 and counts as a failure.
    const bool read = child > 0 && ::read(fds[0], result, sizeof result) == static_cast<ssize_t>(sizeof result);
    close(fds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    out.peakKiB = static_cast<long>(result[0]);
    out.milliseconds = result[1];
    out.decoded = static_cast<long>(result[2]);
    // Success needs all three values read and a child that exited with status 0.
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_OpenPackageOfLargePictures(benchmark::State& state)
{
    const std::string package = LargePicturePackage();
    if (package.empty()) {
        state.SkipWithError("the package could not be made");
        return;
    }
    Figures lazy, eager, drawn;
    for (auto _ : state) {
        // The || stops at the first failed measurement, so later runs are skipped.
        if (!MeasureOpen(package, Afterwards::Nothing, lazy) ||
            !MeasureOpen(package, Afterwards::DecodeEveryPictureAndKeepIt, eager) ||
            !MeasureOpen(package, Afterwards::DrawEveryPictureOnce, drawn))
            state.SkipWithError("an open failed");
    }
    state.counters["pictures"] = kPictures;
    state.counters["side_px"] = kSide;
    state.counters["package_kb"] = static_cast<double>(std::filesystem::file_size(package)) / 1024.0;
    // KiB / 1024 gives MiB. A failed run shows as about -0.001.
    state.counters["open_peak_mb"] = lazy.peakKiB / 1024.0;
    state.counters["open_decoded"] = static_cast<double>(lazy.decoded);
    state.counters["open_ms"] = lazy.milliseconds;
    state.counters["eager_peak_mb"] = eager.peakKiB / 1024.0;
    state.counters["eager_ms"] = eager.milliseconds;
    state.counters["drawn_peak_mb"] = drawn.peakKiB / 1024.0;
    // Shifting right by 20 turns the byte limit into whole MiB.
    state.counters["budget_mb"] = static_cast<double>(CDecodedPictureBudget::kDefaultLimitBytes >> 20);
    // Guarded against a zero or failed open figure. For example, an eager peak of 600 MiB against
    // an open peak of 40 MiB gives 15.
    state.counters["eager_per_open_peak"] =
        lazy.peakKiB > 0 ? static_cast<double>(eager.peakKiB) / static_cast<double>(lazy.peakKiB) : 0;
}

} // namespace

// One iteration is enough: each iteration already starts three child processes.
BENCHMARK(BM_OpenPackageOfLargePictures)->Unit(benchmark::kMillisecond)->Iterations(1);

VANTRICA_BENCHMARK_MAIN();
