// Opening a lesson and exporting it as PDF, timed as a whole process against
// Xournal++ 1.1.3 ("xournalpp --create-pdf", Debian package xournalpp)
// writing a PDF of the same strokes from its own document, in the same run.
// Two documents: (a) one page of 2 000 random-walk strokes of 100 points,
// (b) 20 pages of 200 such strokes. Each program runs three times, in turn;
// reported are the minimum and the median wall time of each, their ratio
// (ours_per_xournalpp, below 1: ours is faster) and the peak resident
// memory of each process (of the process alone: the benchmark that starts
// them stays small).
//
// The program also is our side of the comparison: run as
//   bench_PdfExportBench --export-pdf <lesson> <pdf>
// it opens the lesson and exports it, and nothing else; as
//   bench_PdfExportBench --write-documents <folder>
// it writes the documents of both cases there.
#include "BenchFolder.h"
#include "BenchMain.h"
#include "RandomWalkStrokes.h"
#include "foundation/ProcessAllocator.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PDFHelper.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kPoints = 100;
constexpr float kStep = 4.0f;
constexpr int kRuns = 3;
constexpr const char* kExportSwitch = "--export-pdf";

struct tagCASE
{
    const char* name;
    int pages;
    int strokesPerPage;
};
const tagCASE kCases[] = {{"one_page_2000_strokes", 1, 2000}, {"20_pages_200_strokes", 20, 200}};

using Stroke = std::vector<PointF>;

// The strokes of a page, kept on the 800 x 600 page so that neither program
// grows it.
std::vector<Stroke> PageStrokes(int page, int strokes)
{
    std::vector<Stroke> out = MakeRandomWalkStrokes(strokes, kPoints, 800.0f, 600.0f, kStep);
    for (Stroke& stroke : out)
        for (PointF& p : stroke)
            p = PointF(std::clamp(p.X + static_cast<float>(page), 1.0f, 799.0f), std::clamp(p.Y, 1.0f, 599.0f));
    return out;
}

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

bool WriteLesson(const tagCASE& c, const std::string& path)
{
    CVantricaDocument* document = CreateVantricaDocument(u"Bench", nullptr, COrvelFilePath(), COrvelFilePath());
    if (document == nullptr || FAILED(document->CreateNewEmptyVantrica()))
        return false;
    while (document->GetPageListModel()->GetNumberOfPages() < static_cast<UINT>(c.pages))
        document->GetPageListController()->AddPage(0xFFFFFFFFu);
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    bool ok = true;
    for (UINT i = 0; i < pages.GetCount(); i++) {
        std::string xml = "<svg><title>Page " + std::to_string(i + 1) + "</title><g class=\"foreground\">";
        for (const Stroke& stroke : PageStrokes(static_cast<int>(i), c.strokesPerPage)) {
            xml += "<polyline points=\"";
            for (const PointF& p : stroke)
                xml += Number(p.X) + "," + Number(p.Y) + " ";
            xml += "\" fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"3\"/>";
        }
        xml += "</g></svg>";
        TiXmlDocument parsed;
        parsed.Parse(xml.c_str());
        ok = ok &&
             SUCCEEDED(document->GetPageListModel()->GetPageModel(pages[i])->ReadPageFromXML(parsed.RootElement()));
        document->AutoSavePage(pages[i]);
    }
    ok = ok && SUCCEEDED(document->SaveToVantricaFile(PathOf(path), nullptr, false));
    document->Delete();
    return ok;
}

bool WriteXournal(const tagCASE& c, const std::string& path)
{
    std::string xml = "<?xml version=\"1.0\" standalone=\"no\"?>\n<xournal creator=\"bench\" fileversion=\"4\">\n"
                      "<title>bench</title>\n";
    for (int page = 0; page < c.pages; page++) {
        xml += "<page width=\"800\" height=\"600\">\n"
               "<background type=\"solid\" color=\"#ffffffff\" style=\"plain\"/>\n<layer>\n";
        for (const Stroke& stroke : PageStrokes(page, c.strokesPerPage)) {
            xml += "<stroke tool=\"pen\" color=\"#1f4e9cff\" width=\"3\">";
            for (const PointF& p : stroke)
                xml += Number(p.X) + " " + Number(p.Y) + " ";
            xml += "</stroke>\n";
        }
        xml += "</layer>\n</page>\n";
    }
    xml += "</xournal>\n";
    gzFile file = gzopen(path.c_str(), "wb6");
    if (file == nullptr)
        return false;
    const bool ok = gzwrite(file, xml.data(), static_cast<unsigned>(xml.size())) == static_cast<int>(xml.size());
    return gzclose(file) == Z_OK && ok;
}

struct tagRUN
{
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
};

// Runs the program to its end with its output discarded.
tagRUN RunProcess(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    tagRUN run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_PdfExport(benchmark::State& state)
{
    const tagCASE& c = kCases[state.range(0)];
    const std::string folder = BenchFolder("pdf-export-bench");
    const std::string lesson = folder + "/" + c.name + ".vantrica";
    const std::string xopp = folder + "/" + c.name + ".xopp";
    // The documents are made in a child of their own: a process's peak
    // memory counts that of the process it was forked from, so this one
    // must stay small.
    const pid_t maker = fork();
    if (maker == 0)
        _exit(WriteLesson(c, lesson) && WriteXournal(c, xopp) ? 0 : 1);
    int made = -1;
    if (maker < 0 || waitpid(maker, &made, 0) != maker || !WIFEXITED(made) || WEXITSTATUS(made) != 0) {
        state.SkipWithError("the documents could not be written");
        return;
    }
    const std::vector<std::string> ours{"/proc/self/exe", kExportSwitch, lesson, folder + "/ours.pdf"};
    const std::vector<std::string> theirs{"xournalpp", "--create-pdf=" + folder + "/xournalpp.pdf", xopp};
    std::vector<double> ourSeconds, theirSeconds;
    double ourPeak = 0, theirPeak = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; i++) {
            const tagRUN a = RunProcess(ours);
            const tagRUN b = RunProcess(theirs);
            if (!a.ok || !b.ok) {
                state.SkipWithError(!a.ok ? "our export failed" : "xournalpp failed (is it installed?)");
                return;
            }
            ourSeconds.push_back(a.seconds);
            theirSeconds.push_back(b.seconds);
            ourPeak = std::max(ourPeak, a.peakMb);
            theirPeak = std::max(theirPeak, b.peakMb);
        }
    }
    const double ourMin = *std::min_element(ourSeconds.begin(), ourSeconds.end());
    const double theirMin = *std::min_element(theirSeconds.begin(), theirSeconds.end());
    state.counters["ours_min_ms"] = 1000 * ourMin;
    state.counters["ours_median_ms"] = 1000 * Median(ourSeconds);
    state.counters["xournalpp_min_ms"] = 1000 * theirMin;
    state.counters["xournalpp_median_ms"] = 1000 * Median(theirSeconds);
    state.counters["ours_per_xournalpp_min"] = ourMin / theirMin;
    state.counters["ours_per_xournalpp_median"] = Median(ourSeconds) / Median(theirSeconds);
    state.counters["ours_peak_mb"] = ourPeak;
    state.counters["xournalpp_peak_mb"] = theirPeak;
    state.SetLabel(c.name);
}

// With VANTRICA_BENCH_PHASES set, the time of the opening and of the export
// goes to standard error (for profiling by hand).
int ExportOnly(const char* lesson, const char* pdf)
{
    const auto start = std::chrono::steady_clock::now();
    CVantricaDocument* document = CreateVantricaDocument(u"Bench", nullptr, COrvelFilePath(), COrvelFilePath());
    if (document == nullptr)
        return 1;
    HRESULT hr = document->OpenFile(PathOf(lesson), nullptr, true);
    const auto opened = std::chrono::steady_clock::now();
    // VANTRICA_BENCH_THREADS sets the export's threads (1: one thread).
    const char* threads = std::getenv("VANTRICA_BENCH_THREADS");
    if (SUCCEEDED(hr))
        hr = PDFHelper::saveVantricaToPDFFile(
            CAtlString(FilePathText::FromUtf8(pdf).c_str()), document->GetPageListModel(),
            document->GetAttachmentsModel(),
            threads != nullptr ? static_cast<UINT>(std::max(1, std::atoi(threads)))
                               : PDFHelper::ThreadsForPages(document->GetPageListModel()->GetNumberOfPages()));
    const auto exported = std::chrono::steady_clock::now();
    document->Delete();
    if (std::getenv("VANTRICA_BENCH_PHASES") != nullptr)
        std::fprintf(stderr, "open_ms=%.1f export_ms=%.1f\n",
                     std::chrono::duration<double, std::milli>(opened - start).count(),
                     std::chrono::duration<double, std::milli>(exported - opened).count());
    return SUCCEEDED(hr) ? 0 : 1;
}

// Writes both documents of both cases into the folder (for profiling by hand).
int WriteDocuments(const std::string& folder)
{
    for (const tagCASE& c : kCases)
        if (!WriteLesson(c, folder + "/" + c.name + ".vantrica") || !WriteXournal(c, folder + "/" + c.name + ".xopp"))
            return 1;
    return 0;
}

} // namespace

BENCHMARK(BM_PdfExport)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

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
