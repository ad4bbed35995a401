// A 9.x document of 50 pages of ink (200 strokes of 60 points a page),
// generated here, imported into a package (read, pages written, manifest,
// metadata, preview drawn, zipped) against the package save of a document
// holding the same pages, timed in turns in one run: import_ms, save_ms and
// import_per_save (the goal is at most 2).
#include "BenchFolder.h"
#include "BenchMain.h"
#include "RandomWalkStrokes.h"
#include "converter/Version95Utility.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelDirectoryPath.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// 50 pages of 200 strokes of 60 points each gives 600 000 points per document, the same count in
// the legacy file and in the package document.
constexpr int kPages = 50;
constexpr int kStrokesPerPage = 200;
constexpr int kPointsPerStroke = 60;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const std::string& BenchFolder()
{
    // Every call returns the same folder, so the legacy source and both packages are written side
    // by side in it.
    return ::BenchFolder("legacy-import-bench");
}

// One page's group of ink, the same in both forms.
std::string InkGroup(int page)
{
    const auto strokes = MakeRandomWalkStrokes(kStrokesPerPage, kPointsPerStroke, 800.0f, 600.0f, 4.0f);
    std::string xml = "<g>";
    char pair[64];
    for (const auto& stroke : strokes) {
        xml += "<polyline points=\"";
        for (const PointF& p : stroke) {
            // Shifting X by the page number makes each page's ink differ slightly while keeping it
            // within the walk's bounds. Each pair ends with a space, so the points attribute keeps
            // a trailing space.
            std::snprintf(pair, sizeof pair, "%.2f,%.2f ", p.X + page, p.Y);
            xml += pair;
        }
        xml += "\" fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"3\"/>";
    }
    return xml + "</g>";
}

std::string LegacyDocument()
{
    // The legacy layout is a pwl root with an empty FileSource and a Whiteboard holding one svg
    // per page, in page order.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><pwl><FileSource></FileSource><Whiteboard>";
    for (int page = 0; page < kPages; ++page)
        xml += "<svg width=\"800\" height=\"600\">" + InkGroup(page) + "</svg>";
    return xml + "</Whiteboard></pwl>";
}

CVantricaDocument* DocumentOfTheSamePages()
{
    CVantricaDocument* document = CreateVantricaDocument(u"Bench", nullptr, COrvelFilePath(), COrvelFilePath());
    if (document == nullptr || FAILED(document->CreateNewEmptyVantrica()))
        return document;
    // A new document may already hold pages, so pages are added only until the count reaches
    // kPages.
    while (document->GetPageListModel()->GetNumberOfPages() < kPages)
        document->GetPageListController()->AddPage(0xFFFFFFFFu);
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    for (UINT i = 0; i < pages.GetCount(); i++) {
        TiXmlDocument parsed;
        // Page i gets InkGroup(i), the same ink as page i of the legacy file, so import and save
        // handle identical points.
        const std::string xml = "<svg width=\"800\" height=\"600\">" + InkGroup(static_cast<int>(i)) + "</svg>";
        parsed.Parse(xml.c_str());
        if (FAILED(document->GetPageListModel()->GetPageModel(pages[i])->ReadPageFromXML(parsed.RootElement())))
            std::fprintf(stderr, "page %u could not be read\n", i);
        // Each page is auto-saved after its ink is read, before the next page is filled.
        document->AutoSavePage(pages[i]);
    }
    return document;
}

void BM_ImportAgainstSave(benchmark::State& state)
{
    // The source is written once, outside the timed loop, so its writing is never counted.
    const std::string source = BenchFolder() + "/lesson.pwl";
    {
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out << LegacyDocument();
    }
    const std::string imported = BenchFolder() + "/imported.vantrica";
    const std::string saved = BenchFolder() + "/saved.vantrica";
    CVantricaDocument* document = DocumentOfTheSamePages();
    double importSeconds = 0, saveSeconds = 0;
    for (auto _ : state) {
        // Import and save are timed back to back in each iteration, so both see the same machine
        // state.
        auto start = Clock::now();
        if (FAILED(ZRK::CVersion95Utility::Load9XPWLFile(PathOf(source), PathOf(imported), ZRK::eLegacyDocument)))
            state.SkipWithError("the import failed");
        // A failed step is still timed and added before the benchmark is marked as skipped.
        importSeconds += Seconds(start);
        start = Clock::now();
        if (FAILED(document->SaveToVantricaFile(PathOf(saved), nullptr, false)))
            state.SkipWithError("the save failed");
        saveSeconds += Seconds(start);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["import_ms"] = 1000.0 * importSeconds / runs;
    state.counters["save_ms"] = 1000.0 * saveSeconds / runs;
    // With 300 ms of import and 200 ms of save this gives 1.5. A zero save time yields 0 instead
    // of dividing by zero.
    state.counters["import_per_save"] = saveSeconds > 0 ? importSeconds / saveSeconds : 0;
    // Dividing by 1 << 20 (1 048 576) reports the legacy file's size in mebibytes.
    state.counters["source_mb"] = static_cast<double>(std::filesystem::file_size(source)) / (1 << 20);
    document->Delete();
}

} // namespace

// Five fixed iterations divide the summed times into the per-run averages above.
BENCHMARK(BM_ImportAgainstSave)->Unit(benchmark::kMillisecond)->Iterations(5);

VANTRICA_BENCHMARK_MAIN();
