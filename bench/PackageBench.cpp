// A 50-page document of 200 strokes a page saved as a package and opened
// again. The save is timed against zlib compressing the same bytes at level
// 6 on the same core (zlib_per_save: the goal is at least 0.7); the reopen
// against TinyXML parsing the same page files (tinyxml_per_open); a package
// opened and saved again unchanged against zlib compressing its files'
// bytes (zlib_per_open_save: the goal is at least 0.9); and a 200-page
// package opened until its first page is drawn against opened with every
// page read (first_page_per_all_pages: the goal is at most 0.2).
#include "BenchFolder.h"
#include "BenchMain.h"
#include "RandomWalkStrokes.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/WholeFile.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <tinyxml.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The page count that BM_ReopenPackage and BM_OpenSavePackage demand after opening: a document of
// any other count is treated as a failed open.
constexpr int kPages = 50;
// OpenAndShowFirstPage returns -1 unless the opened package has exactly this many pages, so it
// must match the count BM_OpenFirstPageOfMany passes to LargeDocument.
constexpr int kManyPages = 200;
// With 60 points a stroke, a 50-page document holds 50 × 200 = 10 000 strokes and 600 000
// coordinate pairs written out as text.
constexpr int kStrokesPerPage = 200;
constexpr int kPointsPerStroke = 60;

using Clock = std::chrono::steady_clock;

// Wall-clock seconds since start, on the steady clock, so that a change of the system time cannot
// enter a timing.
double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The folder everything of the benchmark goes to, the recovery folders too.
const std::string& BenchFolder()
{
    return ::BenchFolder("package-bench");
}

// One page's SVG text: a title, then a foreground group with one polyline per stroke, each point
// written with two decimals. The x coordinate is shifted by the page index: on page 3 the point
// (10.5, 20) is written as "13.50,20.00 ".
std::string PageXml(int page)
{
    const auto strokes = MakeRandomWalkStrokes(kStrokesPerPage, kPointsPerStroke, 800.0f, 600.0f, 4.0f);
    std::string xml = "<svg><title>Page " + std::to_string(page) + "</title><g class=\"foreground\">";
    // snprintf never writes past the 64 bytes; a longer pair would be cut short, not overrun the
    // buffer.
    char pair[64];
    for (const auto& stroke : strokes) {
        xml += "<polyline points=\"";
        for (const PointF& p : stroke) {
            std::snprintf(pair, sizeof pair, "%.2f,%.2f ", p.X + page, p.Y);
            xml += pair;
        }
        xml += "\" fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"3\"/>";
    }
    return xml + "</g></svg>";
}

// Adds pages until the count reaches pageCount. It then reads each page from its PageXml and
// autosaves it, all before any benchmark's clock starts, so no timed save or open includes this
// work.
CVantricaDocument* LargeDocument(int pageCount = kPages)
{
    (void)BenchFolder();
    CVantricaDocument* document = CreateVantricaDocument(u"Bench", nullptr, COrvelFilePath(), COrvelFilePath());
    // On a null document or a failed creation the document is returned as it is, without pages or
    // content.
    if (document == nullptr || FAILED(document->CreateNewEmptyVantrica()))
        return document;
    while (document->GetPageListModel()->GetNumberOfPages() < static_cast<UINT>(pageCount))
        document->GetPageListController()->AddPage(0xFFFFFFFFu);
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    // Page i gets PageXml(i), so a page's place in the list decides its x shift.
    for (UINT i = 0; i < pages.GetCount(); i++) {
        TiXmlDocument parsed;
        const std::string xml = PageXml(static_cast<int>(i));
        parsed.Parse(xml.c_str());
        // A page that cannot be read is reported on standard error and still autosaved; the other
        // pages go on.
        if (FAILED(document->GetPageListModel()->GetPageModel(pages[i])->ReadPageFromXML(parsed.RootElement())))
            std::fprintf(stderr, "page %u could not be read\n", i);
        document->AutoSavePage(pages[i]);
    }
    return document;
}

// The time zlib takes to compress the bytes at level 6 on this core.
double ZlibSeconds(const std::string& bytes, std::vector<Bytef>& packed)
{
    const auto start = Clock::now();
    // length goes in as the buffer's size and comes back as the compressed size; callers size the
    // buffer with compressBound, so level 6 always has room.
    uLongf length = packed.size();
    benchmark::DoNotOptimize(
        compress2(packed.data(), &length, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), 6));
    return Seconds(start);
}

// Every file of the working folder that the package holds, as one buffer.
std::string PackagedBytes(CVantricaDocument* document)
{
    std::string bytes;
    // Walks the working folder and everything below it; settings.xml is left out. Files are
    // appended in the iterator's order, and a file that cannot be read is skipped without notice.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             FilePathText::ToUtf8(document->GetWorkingFolder().GetDirectoryPathString()))) {
        if (!entry.is_regular_file() || entry.path().filename() == "settings.xml")
            continue;
        std::vector<BYTE> file;
        if (SUCCEEDED(WholeFile::Read(entry.path().string(), file)))
            bytes.append(file.begin(), file.end());
    }
    return bytes;
}

void BM_SavePackage(benchmark::State& state)
{
    CVantricaDocument* document = LargeDocument();
    const std::string target = BenchFolder() + "/lesson.vantrica";
    double saveSeconds = 0, zlibSeconds = 0;
    // The reference bytes are gathered once, before timing, from the document's working folder.
    std::string bytes = PackagedBytes(document);
    std::vector<Bytef> packed(compressBound(bytes.size()));
    for (auto _ : state) {
        auto start = Clock::now();
        if (FAILED(document->SaveToVantricaFile(PathOf(target), nullptr, false)))
            state.SkipWithError("the save failed");
        saveSeconds += Seconds(start);
        // zlib runs right after the save in the same iteration, so both see much the same machine
        // load.
        zlibSeconds += ZlibSeconds(bytes, packed);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["save_ms"] = 1000.0 * saveSeconds / runs;
    state.counters["zlib_ms"] = 1000.0 * zlibSeconds / runs;
    // For example, a 100 ms save and 80 ms of zlib give 0.8, above the 0.7 goal; with no save time
    // the ratio is reported as 0.
    state.counters["zlib_per_save"] = saveSeconds > 0 ? zlibSeconds / saveSeconds : 0;
    // The saved package and the unpacked content, in MiB (bytes divided by 2^20).
    state.counters["package_mb"] = static_cast<double>(std::filesystem::file_size(target)) / (1 << 20);
    state.counters["content_mb"] = static_cast<double>(bytes.size()) / (1 << 20);
    document->Delete();
}

void BM_ReopenPackage(benchmark::State& state)
{
    const std::string target = BenchFolder() + "/reopen.vantrica";
    std::vector<std::string> pageFiles;
    {
        CVantricaDocument* document = LargeDocument();
        if (FAILED(document->SaveToVantricaFile(PathOf(target), nullptr, false)))
            state.SkipWithError("the save failed");
        const std::string folder = BenchFolder() + "/pages";
        // The folder is emptied first: copy_file with default options fails when the destination
        // already exists, as it would on a second run.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        CAtlArray<tagPAGEID> pages;
        document->GetPageListModel()->GetPageIDs(pages);
        const std::string working = FilePathText::ToUtf8(document->GetWorkingFolder().GetDirectoryPathString());
        for (UINT i = 0; i < pages.GetCount(); i++) {
            // The page IDs name the page files in the working folder; the copies keep those names.
            const std::string to = folder + "/" + FilePathText::ToUtf8(pages[i]);
            std::filesystem::copy_file(working + "/" + FilePathText::ToUtf8(pages[i]), to);
            pageFiles.push_back(to);
        }
        // The document is deleted before timing, so only the package on disk and the copied page
        // files are left.
        document->Delete();
    }
    double openSeconds = 0, tinyxmlSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        CVantricaDocument* document = CreateVantricaDocument(u"Bench", nullptr, COrvelFilePath(), COrvelFilePath());
        // A page count other than kPages also counts as a failed reopen; the time is added either
        // way.
        if (FAILED(document->OpenFile(PathOf(target), nullptr, false)) ||
            document->GetPageListModel()->GetNumberOfPages() != kPages)
            state.SkipWithError("the reopen failed");
        // The clock stops before Delete, so tearing the document down is not part of open_ms.
        openSeconds += Seconds(start);
        document->Delete();
        start = Clock::now();
        for (const std::string& file : pageFiles) {
            TiXmlDocument parsed;
            benchmark::DoNotOptimize(parsed.LoadFile(file.c_str()));
        }
        tinyxmlSeconds += Seconds(start);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["open_ms"] = 1000.0 * openSeconds / runs;
    state.counters["tinyxml_ms"] = 1000.0 * tinyxmlSeconds / runs;
    // Above 1, TinyXML alone takes longer than the whole reopen.
    state.counters["tinyxml_per_open"] = openSeconds > 0 ? tinyxmlSeconds / openSeconds : 0;
}

// Opening a saved package and saving it again unchanged, as a user does who
// opens a lesson, looks at it and saves: the pages that did not change are
// copied into the new package as they were compressed.
void BM_OpenSavePackage(benchmark::State& state)
{
    const std::string source = BenchFolder() + "/opensave.vantrica";
    const std::string target = BenchFolder() + "/opensave-again.vantrica";
    std::string bytes;
    {
        CVantricaDocument* document = LargeDocument();
        if (FAILED(document->SaveToVantricaFile(PathOf(source), nullptr, false)))
            state.SkipWithError("the save failed");
        bytes = PackagedBytes(document);
        document->Delete();
    }
    std::vector<Bytef> packed(compressBound(bytes.size()));
    double openSaveSeconds = 0, zlibSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        CVantricaDocument* document = CreateVantricaDocument(u"Bench", nullptr, COrvelFilePath(), COrvelFilePath());
        // Open, page check and save run as one timed span; a failure in any of them skips the
        // benchmark with one message.
        if (FAILED(document->OpenFile(PathOf(source), nullptr, false)) ||
            document->GetPageListModel()->GetNumberOfPages() != kPages ||
            FAILED(document->SaveToVantricaFile(PathOf(target), nullptr, false)))
            state.SkipWithError("the open and save failed");
        openSaveSeconds += Seconds(start);
        document->Delete();
        // The reference compresses the unpacked content of the source document, gathered once
        // before the loop.
        zlibSeconds += ZlibSeconds(bytes, packed);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["open_save_ms"] = 1000.0 * openSaveSeconds / runs;
    state.counters["zlib_ms"] = 1000.0 * zlibSeconds / runs;
    state.counters["zlib_per_open_save"] = openSaveSeconds > 0 ? zlibSeconds / openSaveSeconds : 0;
}

// Opens the package and draws its first page, as the document window shows
// it; with everyPage, every page is read first (what opening did when it
// read all pages).
double OpenAndShowFirstPage(const std::string& package, bool everyPage, cairo_t* cr)
{
    const auto start = Clock::now();
    // The time covers creating, opening, the optional reading of every page and drawing the first
    // page, but not Delete.
    CVantricaDocument* document = CreateVantricaDocument(u"Bench", nullptr, COrvelFilePath(), COrvelFilePath());
    const bool opened = SUCCEEDED(document->OpenFile(PathOf(package), nullptr, false));
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    // Asking for each page's model makes the document read that page, which is what the all-pages
    // variant adds.
    if (everyPage) {
        for (UINT i = 0; i < pages.GetCount(); i++)
            benchmark::DoNotOptimize(document->GetPageListModel()->GetPageModel(pages[i]));
    }
    // An empty page list leaves first null, and nothing is drawn.
    CNotePageModel* first = pages.IsEmpty() ? nullptr : document->GetPageListModel()->GetPageModel(pages[0]);
    if (first != nullptr) {
        KXGraphicsContext context(cr);
        // Draws into 800 × 600 on the shared context; the surface is not cleared between calls.
        first->Pictures().DrawPage(&context, CRect(0, 0, 800, 600));
    }
    const double seconds = Seconds(start);
    document->Delete();
    // -1 marks a failed open, a missing first page or a page count other than kManyPages.
    return opened && first != nullptr && pages.GetCount() == static_cast<UINT>(kManyPages) ? seconds : -1.0;
}

void BM_OpenFirstPageOfMany(benchmark::State& state)
{
    const std::string package = BenchFolder() + "/many.vantrica";
    {
        CVantricaDocument* document = LargeDocument(kManyPages);
        if (FAILED(document->SaveToVantricaFile(PathOf(package), nullptr, false)))
            state.SkipWithError("the save failed");
        document->Delete();
    }
    // One 800 × 600 ARGB surface serves every iteration and both variants.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600);
    cairo_t* cr = cairo_create(surface);
    double firstSeconds = 0, allSeconds = 0;
    for (auto _ : state) {
        // Both variants are measured back to back in each iteration, the first page alone first.
        const double first = OpenAndShowFirstPage(package, false, cr);
        const double all = OpenAndShowFirstPage(package, true, cr);
        if (first < 0 || all < 0)
            state.SkipWithError("the open failed");
        firstSeconds += first;
        allSeconds += all;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    const double runs = static_cast<double>(state.iterations());
    state.counters["first_page_ms"] = 1000.0 * firstSeconds / runs;
    state.counters["all_pages_ms"] = 1000.0 * allSeconds / runs;
    // For example, 30 ms for the first page against 200 ms for all pages gives 0.15, within the
    // 0.2 goal.
    state.counters["first_page_per_all_pages"] = allSeconds > 0 ? firstSeconds / allSeconds : 0;
}

} // namespace

// Fixed iteration counts keep each run short; BM_OpenFirstPageOfMany gets 3, since each of its
// iterations opens the 200-page package twice.
BENCHMARK(BM_SavePackage)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReopenPackage)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenSavePackage)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenFirstPageOfMany)->Unit(benchmark::kMillisecond)->Iterations(3);

VANTRICA_BENCHMARK_MAIN();
