// Lessons of random-walk ink written for the benchmarks that run whole
// programs, each with the same strokes as a Xournal++ document, and the
// figures of the runs they time: minimum, median and the ratios of ours to
// Xournal++'s.
#pragma once

#include "BenchFolder.h"
#include "RandomWalkStrokes.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Passed to MakeRandomWalkStrokes as the points of each stroke and, with kStep, the length of each
// step of the walk.
constexpr int kPoints = 100;
constexpr float kStep = 4.0f;

// strokesPerPage sets both how many strokes PageStrokes makes for a page and how many looks
// PageLooks returns, so stroke s and looks[s] always pair up.
struct tagINK_LESSON
{
    const char* name;
    int pages;
    int strokesPerPage;
    // Strokes in several colours and widths, rather than all alike.
    bool mixed;
};

// The looks of a mixed page: colour and width drawn at random for each
// stroke (the same on every run).
constexpr const char* kColours[] = {"1f4e9c", "cc2200", "118833", "aa00aa", "ff8800", "000000", "008080", "884400"};
// Each width is picked uniformly by index, the same way as the colours.
constexpr int kWidths[] = {2, 3, 4, 6, 8};

// colour is six hex digits without '#'; the SVG writer adds '#' in front and the Xournal++ writer
// also adds an "ff" alpha after.
struct tagLOOK
{
    std::string colour;
    int width;
};

using Stroke = std::vector<PointF>;

// The strokes of a page, kept on the 800 x 600 page so that neither program
// grows it.
inline std::vector<Stroke> PageStrokes(int page, int strokes)
{
    // The same page index gives the same call on both writers, so both files hold the same points.
    std::vector<Stroke> out = MakeRandomWalkStrokes(strokes, kPoints, 800.0f, 600.0f, kStep);
    for (Stroke& stroke : out)
        for (PointF& p : stroke)
            p = PointF(std::clamp(p.X + static_cast<float>(page), 1.0f, 799.0f), std::clamp(p.Y, 1.0f, 599.0f));
    return out;
}

inline std::vector<tagLOOK> PageLooks(const tagINK_LESSON& c)
{
    // Unmixed lessons use this default for every stroke: the first colour at width 3.
    std::vector<tagLOOK> looks(static_cast<size_t>(c.strokesPerPage), tagLOOK{kColours[0], 3});
    if (!c.mixed)
        return looks;
    // The fixed seed gives the same sequence on every call, so WriteInkLesson and WriteInkXournal
    // give each stroke the same colour and width.
    std::mt19937 random(20261217);
    std::uniform_int_distribution<size_t> colour(0, std::size(kColours) - 1), width(0, std::size(kWidths) - 1);
    for (tagLOOK& look : looks)
        look = tagLOOK{kColours[colour(random)], kWidths[width(random)]};
    return looks;
}

inline std::string Number(float value)
{
    char text[32];
    // Two decimals on both sides, e.g. 3.5f becomes "3.50", so both documents carry the same
    // coordinate text.
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

inline bool WriteInkLesson(const tagINK_LESSON& c, const std::string& path)
{
    CVantricaDocument* document = CreateVantricaDocument(u"Bench", nullptr, COrvelFilePath(), COrvelFilePath());
    if (document == nullptr || FAILED(document->CreateNewEmptyVantrica()))
        return false;
    // Pages are added until the count reaches c.pages, counting whatever pages
    // CreateNewEmptyVantrica already made; none are removed if there are more.
    while (document->GetPageListModel()->GetNumberOfPages() < static_cast<UINT>(c.pages))
        document->GetPageListController()->AddPage(0xFFFFFFFFu);
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    const std::vector<tagLOOK> looks = PageLooks(c);
    bool ok = true;
    for (UINT i = 0; i < pages.GetCount(); i++) {
        // Each page is built as SVG text, parsed by TinyXML and read into the page model, rather
        // than built from objects.
        std::string xml = "<svg><title>Page " + std::to_string(i + 1) + "</title><g class=\"foreground\">";
        const std::vector<Stroke> strokes = PageStrokes(static_cast<int>(i), c.strokesPerPage);
        for (size_t s = 0; s < strokes.size(); ++s) {
            xml += "<polyline points=\"";
            for (const PointF& p : strokes[s])
                xml += Number(p.X) + "," + Number(p.Y) + " ";
            xml += "\" fill=\"none\" stroke=\"#" + looks[s].colour + "\" stroke-width=\"" +
                   std::to_string(looks[s].width) + "\"/>";
        }
        xml += "</g></svg>";
        TiXmlDocument parsed;
        parsed.Parse(xml.c_str());
        // Once one page fails, ok stays false and later pages are not read, but each page is still
        // auto-saved.
        ok = ok &&
             SUCCEEDED(document->GetPageListModel()->GetPageModel(pages[i])->ReadPageFromXML(parsed.RootElement()));
        document->AutoSavePage(pages[i]);
    }
    ok = ok && SUCCEEDED(document->SaveToVantricaFile(PathOf(path), nullptr, false));
    // The document is deleted whether or not the save succeeded.
    document->Delete();
    return ok;
}

inline bool WriteInkXournal(const tagINK_LESSON& c, const std::string& path)
{
    std::string xml = "<?xml version=\"1.0\" standalone=\"no\"?>\n<xournal creator=\"bench\" fileversion=\"4\">\n"
                      "<title>bench</title>\n";
    const std::vector<tagLOOK> looks = PageLooks(c);
    for (int page = 0; page < c.pages; page++) {
        // Every page is 800 x 600, the size PageStrokes clamps to.
        xml += "<page width=\"800\" height=\"600\">\n"
               "<background type=\"solid\" color=\"#ffffffff\" style=\"plain\"/>\n<layer>\n";
        const std::vector<Stroke> strokes = PageStrokes(page, c.strokesPerPage);
        for (size_t s = 0; s < strokes.size(); ++s) {
            xml += "<stroke tool=\"pen\" color=\"#" + looks[s].colour + "ff\" width=\"" +
                   std::to_string(looks[s].width) + "\">";
            for (const PointF& p : strokes[s])
                xml += Number(p.X) + " " + Number(p.Y) + " ";
            xml += "</stroke>\n";
        }
        xml += "</layer>\n</page>\n";
    }
    xml += "</xournal>\n";
    // "wb6" writes gzip at compression level 6.
    gzFile file = gzopen(path.c_str(), "wb6");
    if (file == nullptr)
        return false;
    // ok needs the whole text written; gzclose still runs on a short write, and both results must
    // hold.
    const bool ok = gzwrite(file, xml.data(), static_cast<unsigned>(xml.size())) == static_cast<int>(xml.size());
    return gzclose(file) == Z_OK && ok;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double Min(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// Counters <name>_ours_min, ..._median, the same of xournalpp, and the
// ratios of the minimums and of the medians.
inline void Report(benchmark::State& state, const std::string& name, const std::vector<double>& ours,
            const std::vector<double>& theirs, double scale)
{
    // scale multiplies only the absolute figures; the ratios are unitless.
    state.counters[name + "_ours_min"] = scale * Min(ours);
    state.counters[name + "_ours_median"] = scale * Median(ours);
    state.counters[name + "_xournalpp_min"] = scale * Min(theirs);
    state.counters[name + "_xournalpp_median"] = scale * Median(theirs);
    // Each ratio is written only when Xournal++'s figure is positive, so no division by zero
    // occurs and the counter is left out instead.
    if (Min(theirs) > 0)
        state.counters[name + "_ours_per_xournalpp_min"] = Min(ours) / Min(theirs);
    if (Median(theirs) > 0)
        state.counters[name + "_ours_per_xournalpp_median"] = Median(ours) / Median(theirs);
}

