// Opening a lesson and exporting it as PDF, measured as a whole process
// against Xournal++ 1.1.3 ("xournalpp --create-pdf", Debian package
// xournalpp) writing a PDF of the same strokes from its own document, in the
// same run. Three documents: (a) one page of 2 000 random-walk strokes of 100
// points in one colour and width, (b) the same page in 8 colours and 5
// widths, (c) 20 pages of 200 strokes. Each program runs three times, in
// turn. Reported, each with the minimum and median of the runs and their
// ratios (ours_per_xournalpp..., below 1: ours is better):
//   - export_cpu: the processor time of the export alone;
//   - added_mb: the memory the export adds, its peak resident size minus
//     the resident size when it began (both sides hand the heap's free
//     memory back to the system first, so that the export cannot grow into
//     it unseen);
//   - the wall time and peak resident memory of each whole process.
// Our side reads every page before its export, as Xournal++ reads its
// whole document when it opens it, and lays out a line of text first, as
// the program's windows do long before an export can be asked for: the
// title lines of the export are then the only text it draws, without the
// first use of the text libraries and fonts (about 3 MiB of their code and
// data). added_cold_text_mb gives our side without that line, the first
// text of a bare process.
// Xournal++'s export is measured by a small library preloaded into it
// (probe/PdfSurfaceProbe.c): from the creation of its PDF surface to that
// surface's end. Ours measures itself around the export, in the same form.
//
// The program also is our side of the comparison: run as
//   bench_PdfExportBench --export-pdf <lesson> <pdf>
// it opens the lesson and exports it, and nothing else; as
//   bench_PdfExportBench --write-documents <folder>
// it writes the documents of every case there.
#include "BenchFolder.h"
#include "InkLessons.h"
#include "ProcessMemory.h"
#include "RandomWalkStrokes.h"
#include "SpawnQuiet.h"
#include "drawing/KXFont.h"
#include "foundation/ProcessAllocator.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PDFHelper.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <tinyxml.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>


namespace {

constexpr int kRuns = 3;
constexpr const char* kExportSwitch = "--export-pdf";
// Where each side's export writes its figures (see ReadReport).
constexpr const char* kReportVariable = "VANTRICA_PDF_PROBE";

using tagCASE = tagINK_LESSON;
const tagCASE kCases[] = {{"one_page_2000_strokes", 1, 2000, false},
                          {"one_page_2000_mixed_strokes", 1, 2000, true},
                          {"20_pages_200_strokes", 20, 200, false}};

// Set in our side's environment: no text is laid out before the export.
constexpr const char* kColdTextVariable = "VANTRICA_BENCH_COLD_TEXT";

// What one export reported of itself (see ExportOnly and the probe).
struct tagREPORT
{
    bool ok = false;
    double beforeMb = 0;
    double peakMb = 0;
    double cpuSeconds = 0;
    double AddedMb() const { return std::max(0.0, peakMb - beforeMb); }
};

tagREPORT ReadReport(const std::string& path)
{
    tagREPORT report;
    long before = 0, peak = 0;
    long long cpu = 0;
    std::ifstream in(path);
    std::string line;
    if (std::getline(in, line) &&
        std::sscanf(line.c_str(), "before_kb=%ld peak_kb=%ld cpu_us=%lld", &before, &peak, &cpu) == 3) {
        report.ok = true;
        report.beforeMb = static_cast<double>(before) / 1024.0;
        report.peakMb = static_cast<double>(peak) / 1024.0;
        report.cpuSeconds = static_cast<double>(cpu) / 1e6;
    }
    return report;
}

void WriteReport(const char* path, long beforeKb, long peakKb, long long cpuUs)
{
    if (FILE* out = path != nullptr ? std::fopen(path, "w") : nullptr; out != nullptr) {
        std::fprintf(out, "before_kb=%ld peak_kb=%ld cpu_us=%lld\n", beforeKb, peakKb, cpuUs);
        std::fclose(out);
    }
}

struct tagRUN
{
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
    tagREPORT exported;
};

// Runs the program to its end with its output discarded; `environment`
// is added to this process's.
tagRUN RunProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                  const std::string& reportPath)
{
    std::remove(reportPath.c_str());
    tagRUN run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = SpawnQuiet(arguments, environment);
    if (child < 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.exported = ReadReport(reportPath);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.exported.ok;
    return run;
}

// The figures of one side over its runs.
struct tagSIDE
{
    std::vector<double> wall, cpu, added, peak;
    void Add(const tagRUN& run)
    {
        wall.push_back(run.seconds);
        cpu.push_back(run.exported.cpuSeconds);
        added.push_back(run.exported.AddedMb());
        peak.push_back(run.peakMb);
    }
};

void BM_PdfExport(benchmark::State& state)
{
    const tagCASE& c = kCases[state.range(0)];
    const std::string folder = BenchFolder("pdf-export-bench");
    const std::string lesson = folder + "/" + c.name + ".vantrica";
    const std::string xopp = folder + "/" + c.name + ".xopp";
    const std::string report = folder + "/" + c.name + ".report";
    // The documents are made in a child of their own: a process's peak
    // memory counts that of the process it was forked from, so this one
    // must stay small.
    const pid_t maker = fork();
    if (maker == 0)
        _exit(WriteInkLesson(c, lesson) && WriteInkXournal(c, xopp) ? 0 : 1);
    int made = -1;
    if (maker < 0 || waitpid(maker, &made, 0) != maker || !WIFEXITED(made) || WEXITSTATUS(made) != 0) {
        state.SkipWithError("the documents could not be written");
        return;
    }
    const std::vector<std::string> ours{"/proc/self/exe", kExportSwitch, lesson, folder + "/ours.pdf"};
    const std::vector<std::string> theirs{"xournalpp", "--create-pdf=" + folder + "/xournalpp.pdf", xopp};
    const std::vector<std::string> ourEnvironment{std::string(kReportVariable) + "=" + report};
    const std::vector<std::string> ourColdEnvironment{std::string(kReportVariable) + "=" + report,
                                                      std::string(kColdTextVariable) + "=1"};
    const std::vector<std::string> theirEnvironment{std::string(kReportVariable) + "=" + report,
                                                    std::string("LD_PRELOAD=") + VANTRICA_PDF_SURFACE_PROBE};
    tagSIDE ourSide, ourColdSide, theirSide;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; i++) {
            const tagRUN a = RunProcess(ours, ourEnvironment, report);
            const tagRUN cold = RunProcess(ours, ourColdEnvironment, report);
            const tagRUN b = RunProcess(theirs, theirEnvironment, report);
            if (!a.ok || !cold.ok || !b.ok) {
                state.SkipWithError(!b.ok ? "xournalpp failed or was not measured (is it installed?)"
                                          : "our export failed");
                return;
            }
            ourSide.Add(a);
            ourColdSide.Add(cold);
            theirSide.Add(b);
        }
    }
    Report(state, "export_cpu_ms", ourSide.cpu, theirSide.cpu, 1000.0);
    Report(state, "added_mb", ourSide.added, theirSide.added, 1.0);
    Report(state, "added_cold_text_mb", ourColdSide.added, theirSide.added, 1.0);
    Report(state, "wall_ms", ourSide.wall, theirSide.wall, 1000.0);
    Report(state, "peak_mb", ourSide.peak, theirSide.peak, 1.0);
    state.SetLabel(c.name);
}

// A line of text laid out and drawn in the interface's font, as any window
// of the program does before an export can be asked for.
void LayOutALine()
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 16);
    cairo_t* cr = cairo_create(surface);
    PangoContext* context = KXCreateTextContext(true);
    pango_cairo_update_context(cr, context);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, "Lesson", -1);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    g_object_unref(context);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

long long ProcessCpuUs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (static_cast<long long>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 +
           usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

// With VANTRICA_BENCH_PHASES set, the time of the opening and of the export
// goes to standard error (for profiling by hand). The export's own figures
// go to the file VANTRICA_PDF_PROBE names, when it is set.
int ExportOnly(const char* lesson, const char* pdf)
{
    if (std::getenv(kColdTextVariable) == nullptr)
        LayOutALine();
    const auto start = std::chrono::steady_clock::now();
    CVantricaDocument* document = CreateVantricaDocument(u"Bench", nullptr, COrvelFilePath(), COrvelFilePath());
    if (document == nullptr)
        return 1;
    HRESULT hr = document->OpenFile(PathOf(lesson), nullptr, true);
    const auto opened = std::chrono::steady_clock::now();
    // Every page is read before the export is measured, as Xournal++ reads
    // its whole document when it opens it: what is measured is the export
    // of a document in memory. (Opening reads no page; a page is read when
    // it is first asked for.)
    if (SUCCEEDED(hr)) {
        CAtlArray<tagPAGEID> pages;
        document->GetPageListModel()->GetPageIDs(pages);
        for (UINT i = 0; i < pages.GetCount(); ++i)
            if (document->GetPageListModel()->GetPageModel(pages[i]) == nullptr)
                hr = E_FAIL;
    }
    // What reading them freed goes back to the system first: the export
    // would otherwise grow into it unseen.
    malloc_trim(0);
    // VANTRICA_BENCH_THREADS sets the export's threads (1: one thread).
    const char* threads = std::getenv("VANTRICA_BENCH_THREADS");
    ResetPeak();
    const long beforeKb = StatusKilobytes("VmRSS:");
    const long long cpuStart = ProcessCpuUs();
    if (SUCCEEDED(hr))
        hr = PDFHelper::saveVantricaToPDFFile(
            CAtlString(FilePathText::FromUtf8(pdf).c_str()), document->GetPageListModel(),
            document->GetAttachmentsModel(),
            threads != nullptr ? static_cast<UINT>(std::max(1, std::atoi(threads)))
                               : PDFHelper::ThreadsForPages(document->GetPageListModel()->GetNumberOfPages()));
    const long long cpuUs = ProcessCpuUs() - cpuStart;
    const long peakKb = StatusKilobytes("VmHWM:");
    const auto exported = std::chrono::steady_clock::now();
    document->Delete();
    WriteReport(std::getenv(kReportVariable), beforeKb, peakKb, cpuUs);
    if (std::getenv("VANTRICA_BENCH_PHASES") != nullptr)
        std::fprintf(stderr, "open_ms=%.1f export_ms=%.1f export_cpu_ms=%.1f before_kb=%ld peak_kb=%ld\n",
                     std::chrono::duration<double, std::milli>(opened - start).count(),
                     std::chrono::duration<double, std::milli>(exported - opened).count(), cpuUs / 1000.0, beforeKb,
                     peakKb);
    return SUCCEEDED(hr) ? 0 : 1;
}

// Writes both documents of every case into the folder (for profiling by
// hand).
int WriteDocuments(const std::string& folder)
{
    for (const tagCASE& c : kCases)
        if (!WriteInkLesson(c, folder + "/" + c.name + ".vantrica") || !WriteInkXournal(c, folder + "/" + c.name + ".xopp"))
            return 1;
    return 0;
}

} // namespace

BENCHMARK(BM_PdfExport)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!TuneProcessAllocator())
        std::fprintf(stderr, "the allocator settings were refused\n");
    if (argc == 4 && std::strcmp(argv[1], kExportSwitch) == 0)
        return ExportOnly(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--write-documents") == 0)
        return WriteDocuments(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
