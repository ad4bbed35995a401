// 200 dropped photos (1600 x 1200 PNG files, each its own) imported as
// pages of a new document: the converter copies them into the working
// folder, makes a picture object of each and a page of each object under
// one undo record. Timed against the document's own save of the same 200
// pictures on those pages (import_per_save: the goal is at most 1.5), with
// the peak resident memory the import took beyond what the process held
// (import_peak_mb) and the process's peak over the whole run (peak_rss_mb).
#include "BenchFolder.h"
#include "BenchMain.h"
#include "ProcessMemory.h"
#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/ExternalDataConverter.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr int kPhotos = 200;
constexpr int kPhotoWidth = 1600;
constexpr int kPhotoHeight = 1200;

using ImportClock = std::chrono::steady_clock;

double ImportSeconds(ImportClock::time_point start)
{
    return std::chrono::duration<double>(ImportClock::now() - start).count();
}

// A photo-like picture: a smooth gradient under a grain of noise, so that
// it compresses as a photograph does rather than to nothing; each picture
// differs, so that the working folder keeps all of them.
void WritePhoto(const std::string& path, int index)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPhotoWidth, kPhotoHeight);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::mt19937 random(static_cast<unsigned>(index) + 20261216u);
    for (int y = 0; y < kPhotoHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < kPhotoWidth; ++x) {
            const uint32_t grain = random() & 0x07;
            const uint32_t r = ((x * 255 / kPhotoWidth) + grain + static_cast<uint32_t>(index)) & 0xFF;
            const uint32_t g = ((y * 255 / kPhotoHeight) + grain) & 0xFF;
            const uint32_t b = (((x + y) * 255 / (kPhotoWidth + kPhotoHeight)) + grain) & 0xFF;
            row[x] = (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

const std::vector<std::string>& Photos()
{
    static const std::vector<std::string> photos = [] {
        std::vector<std::string> paths;
        const std::string folder = BenchFolder("import-bench") + "/photos";
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kPhotos; ++i) {
            paths.push_back(folder + "/photo" + std::to_string(i) + ".png");
            if (!std::filesystem::exists(paths.back()))
                WritePhoto(paths.back(), i);
        }
        return paths;
    }();
    return photos;
}

void BM_ImportPhotosAsPages(benchmark::State& state)
{
    CAtlArray<COrvelFilePath> files;
    for (const std::string& photo : Photos())
        files.Add(PathOf(photo));
    const std::string target = BenchFolder("import-bench") + "/saved.vantrica";
    double importSeconds = 0.0;
    double saveSeconds = 0.0;
    double importPeakMb = 0.0;
    for (auto _ : state) {
        CVantricaDocument* document =
            CreateVantricaDocument(u"Untitled", nullptr, COrvelFilePath(), COrvelFilePath());
        if (document == nullptr || FAILED(document->CreateNewEmptyVantrica())) {
            state.SkipWithError("no document");
            return;
        }
        const long before = StatusKilobytes("VmRSS:");
        ResetPeak();
        auto start = ImportClock::now();
        {
            CExternalDataConverter converter(false, 0, 0);
            IgnoreResult(converter.InitializeToTempFileManager(document->GetTempFileManager(), files, nullptr),
                         "the page count is checked");
            IgnoreResult(converter.AddExternalDataToSidePageSorter(UNDOTYPE_INSERT, PointF(0.0f, 0.0f), document, 0),
                         "the page count is checked");
        }
        importSeconds += ImportSeconds(start);
        importPeakMb = std::max(importPeakMb, (StatusKilobytes("VmHWM:") - before) / 1024.0);
        if (document->GetPageListModel()->GetNumberOfPages() != kPhotos + 1) {
            state.SkipWithError("the photos did not all become pages");
            document->Delete();
            return;
        }
        start = ImportClock::now();
        if (FAILED(document->SaveToVantricaFile(PathOf(target), nullptr, false))) {
            state.SkipWithError("the save failed");
            document->Delete();
            return;
        }
        saveSeconds += ImportSeconds(start);
        document->Delete();
        std::filesystem::remove(target);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["import_s"] = importSeconds / runs;
    state.counters["save_s"] = saveSeconds / runs;
    state.counters["import_per_save"] = saveSeconds > 0 ? importSeconds / saveSeconds : 0;
    state.counters["import_peak_mb"] = importPeakMb;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ImportPhotosAsPages)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace

VANTRICA_BENCHMARK_MAIN();
