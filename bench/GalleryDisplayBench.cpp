// Laying out and painting a browse display of 5 000 item tiles, 1 920
// wide, page by page (1 920 x 1 080 at a time) down the whole content,
// against the same work written directly with Cairo and Pango in the same
// run: each title measured with one reused Pango layout to place the tiles,
// then per page the background, the folder header and the category bar
// with their texts, and per tile its thumbnail scaled into the picture
// area, the picture's light frame and its title in two centred lines cut
// with an ellipsis. Each side
// keeps its best of five rounds in processor time of this thread, taking
// turns. direct_over_display is the direct code's time over the display's:
// the goal is 0.8 or more. A second benchmark lays out 1 000, 5 000 and
// 25 000 tiles: layout_us_per_tile should stay flat (linear growth).
#include "BenchMain.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/display/GalleryBrowseDisplay.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/display/GalleryThumbnailCacheItem.h"
#include "GalleryDisplayBenchTree.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

namespace {

// 5000 tiles in rows of 17 fill 295 rows, far more than one 1080-high page.
constexpr int kTiles = 5000;
constexpr float kWidth = 1920.0f;
constexpr int kPageHeight = 1080;
constexpr int kRounds = 5;

// Processor time of the calling thread only, so time the thread spends waiting or descheduled is
// not counted against either side.
double ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The same tiles drawn straight with Cairo and Pango.
class DirectTiles
{
public:
    // Only a reference to the titles is kept, so the vector must outlive this object.
    explicit DirectTiles(const std::vector<std::string>& titles) : m_titles(titles)
    {
        m_context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        // Unhinted metrics at 72 dpi, as the engine measures text.
        pango_cairo_context_set_resolution(m_context, 72.0);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(m_context, options);
        cairo_font_options_destroy(options);
        // Fractional glyph positions, matching the unhinted metrics set above.
        pango_context_set_round_glyph_positions(m_context, FALSE);
        m_font = pango_font_description_from_string("Liberation Sans 11px");
        m_bold = pango_font_description_from_string("Liberation Sans Bold 11px");
        // A single layout serves both measuring and drawing; DrawText puts its font, width, height
        // and ellipsis back afterwards so that Layout measures with defaults.
        m_layout = pango_layout_new(m_context);
        pango_layout_set_font_description(m_layout, m_font);
    }
    ~DirectTiles()
    {
        g_object_unref(m_layout);
        g_object_unref(m_context);
        pango_font_description_free(m_font);
        pango_font_description_free(m_bold);
    }
    DirectTiles(const DirectTiles&) = delete;
    DirectTiles& operator=(const DirectTiles&) = delete;

    // Places the tiles in rows of 17, each as tall as its title needs.
    double Layout()
    {
        m_tiles.clear();
        double y = 54 + 27 + 7;
        double x = 5;
        double rowHeight = 0;
        int column = 0;
        pango_layout_set_width(m_layout, -1);
        for (const std::string& title : m_titles) {
            pango_layout_set_text(m_layout, title.c_str(), int(title.size()));
            PangoRectangle logical;
            pango_layout_get_extents(m_layout, nullptr, &logical);
            // Logical height converted from Pango units; a title wider than the 94 px text box
            // wraps to two lines, so its height doubles. A 13 px high, 120 px wide title gives 26,
            // and a tile of 84 + 3 + 26 = 113.
            double height = double(logical.height) / PANGO_SCALE;
            if (double(logical.width) / PANGO_SCALE > 94)
                height *= 2;
            const double tile = 84 + 3 + height;
            m_tiles.push_back({x, y, tile});
            // A row is as tall as its tallest tile.
            rowHeight = std::max(rowHeight, tile);
            // Seventeen columns 107 apart from x = 5: the last starts at 1717, and its text box
            // ends at 1717 + 3 + 94 = 1814, inside the 1920 width.
            if (++column == 17) {
                column = 0;
                x = 5;
                y += 5 + rowHeight;
                rowHeight = 0;
            } else {
                x += 107;
            }
        }
        // When the last row has just been completed, rowHeight is 0 and y is already below it.
        return y + rowHeight + 2;
    }

    // Draws one 1080-high page of the content whose top is at top; the translation lets everything
    // be placed in content coordinates.
    void Paint(cairo_t* cr, double top, const std::vector<cairo_surface_t*>& thumbnails)
    {
        cairo_save(cr);
        cairo_translate(cr, 0, -top);
        cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
        cairo_rectangle(cr, 0, top, kWidth, kPageHeight);
        cairo_fill(cr);
        // The header and the category bar are drawn only on a page that overlaps them, which with
        // 1080-high pages is the first page alone.
        if (top < 54) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_rectangle(cr, 0, 0, kWidth, 54);
            cairo_fill(cr);
            DrawText(cr, "Folder", 5, 3, 1859, m_bold, false);
            DrawText(cr, "5000 items", 5, 16, 1859, m_font, false);
        }
        if (top < 81) {
            cairo_set_source_rgb(cr, 0.31, 0.54, 0.9);
            cairo_rectangle(cr, 0, 55, kWidth, 26);
            cairo_fill(cr);
            DrawText(cr, "Pictures and Backgrounds (5000)", 14, 64, 1800, m_bold, false);
        }
        for (size_t i = 0; i < m_tiles.size(); ++i) {
            const Tile& t = m_tiles[i];
            // Tiles wholly above or below the page are skipped; a tile that straddles the page
            // edge is drawn on both pages.
            if (t.y + t.height <= top || t.y >= top + kPageHeight)
                continue;
            // The picture area sits 9 across and 3 down from the tile's corner and is 82 by 78.
            const double px = t.x + 9, py = t.y + 3;
            cairo_save(cr);
            cairo_rectangle(cr, px, py, 82, 78);
            cairo_clip(cr);
            cairo_translate(cr, px, py);
            // The 68 by 68 stub is stretched to fill the 82 by 78 area; the clip keeps the scaled
            // paint inside it.
            cairo_scale(cr, 82.0 / 68.0, 78.0 / 68.0);
            // Tile i uses stub i % 200, the same one the display finds through the identifier
            // "thumbnail-(i % 200)".
            cairo_set_source_surface(cr, thumbnails[i % thumbnails.size()], 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
            cairo_set_line_width(cr, 1);
            cairo_rectangle(cr, px, py, 82, 78);
            cairo_stroke(cr);
            // The title sits below the 84 px picture band, centred in a 94 px box.
            DrawText(cr, m_titles[i], t.x + 3, t.y + 84, 94, m_font, true);
        }
        cairo_restore(cr);
    }

private:
    struct Tile
    {
        double x, y, height;
    };

    // Draws text at most two lines high (a height of -2), wrapping by word or character and ending
    // in an ellipsis when cut; the update first matches the Pango context to the current
    // transform.
    void DrawText(cairo_t* cr, const std::string& text, double x, double y, double width, PangoFontDescription* font,
                  bool centre)
    {
        pango_cairo_update_context(cr, m_context);
        pango_layout_set_font_description(m_layout, font);
        pango_layout_set_text(m_layout, text.c_str(), int(text.size()));
        pango_layout_set_width(m_layout, int(width * PANGO_SCALE));
        pango_layout_set_height(m_layout, -2);
        pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_ellipsize(m_layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_alignment(m_layout, centre ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, x, y);
        // Filled outlines, as the engine draws every text (so that brushes
        // of any kind paint it): the same picture as the display's.
        pango_cairo_layout_path(cr, m_layout);
        cairo_fill(cr);
        // Restores the layout's measuring defaults.
        pango_layout_set_font_description(m_layout, m_font);
        pango_layout_set_width(m_layout, -1);
        pango_layout_set_height(m_layout, -1);
        pango_layout_set_ellipsize(m_layout, PANGO_ELLIPSIZE_NONE);
    }

    const std::vector<std::string>& m_titles;
    PangoContext* m_context;
    PangoFontDescription* m_font;
    PangoFontDescription* m_bold;
    PangoLayout* m_layout;
    std::vector<Tile> m_tiles;
};

void BM_GalleryDisplayLayoutAndPaint(benchmark::State& state)
{
    // Statics are made once and kept for the rest of the run; the resources install themselves as
    // the gallery's display resources.
    static DisplayBenchResources resources;
    static DisplayBenchTree tree(kTiles);
    if (!tree.ready) {
        state.SkipWithError("the tiles could not be made");
        return;
    }
    // One page surface is reused for every page of both sides.
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth), kPageHeight);
    double displayBest = 0;
    double directBest = 0;
    double displayPages = 0;
    double directPages = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            double start = ThreadCpuNs();
            {
                // Making and destroying the display fall inside the timed span, as do making and
                // destroying DirectTiles on the other side.
                CGalleryBrowseDisplay display(CAtlString(u"Folder"), nullptr);
                display.SetDisplayInfo(nullptr, tree.activity->GetFiles());
                SizeF size;
                {
                    // A 1 by 1 bitmap is enough to give the layout a context to measure text with.
                    KXBitmap measuring(1, 1);
                    KXGraphicsContext context(&measuring);
                    display.LayoutItems(&context, RectF(0, 0, kWidth, 0), size);
                }
                displayPages = 0;
                // Content 3000 high is painted at tops 0, 1080 and 2160, counting 3 pages.
                for (float top = 0; top < size.Height; top += float(kPageHeight), ++displayPages) {
                    cairo_t* cr = cairo_create(page);
                    KXGraphicsContext context(cr);
                    cairo_destroy(cr);
                    // Moves content row top to the page's first row.
                    IgnoreResult(context.TranslateTransform(0, -top), "the page starts at the top");
                    display.OnPaint(&context, RectF(0, top, kWidth, float(kPageHeight)));
                }
            }
            const double displayNs = ThreadCpuNs() - start;
            start = ThreadCpuNs();
            {
                DirectTiles direct(tree.titles);
                const double height = direct.Layout();
                directPages = 0;
                for (double top = 0; top < height; top += kPageHeight, ++directPages) {
                    cairo_t* cr = cairo_create(page);
                    direct.Paint(cr, top, resources.thumbnails);
                    cairo_destroy(cr);
                }
            }
            const double directNs = ThreadCpuNs() - start;
            // 0 means no round has been recorded yet; after that only a faster round replaces the
            // best.
            displayBest = displayBest == 0 ? displayNs : std::min(displayBest, displayNs);
            directBest = directBest == 0 ? directNs : std::min(directBest, directNs);
        }
    }
    cairo_surface_destroy(page);
    state.counters["display_ms"] = displayBest / 1e6;
    state.counters["direct_ms"] = directBest / 1e6;
    state.counters["display_pages"] = displayPages;
    state.counters["direct_pages"] = directPages;
    // 0 if the display took no time; otherwise the direct code's best over the display's, with a
    // goal of 0.8 or more.
    state.counters["direct_over_display"] = displayBest > 0 ? directBest / displayBest : 0;
}
BENCHMARK(BM_GalleryDisplayLayoutAndPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

// The tree is built for each tile count outside the timed span; only LayoutItems is timed.
void BM_GalleryDisplayLayoutGrowth(benchmark::State& state)
{
    static DisplayBenchResources resources;
    const int tiles = int(state.range(0));
    // A new tree for each argument, released when the function returns.
    DisplayBenchTree tree(tiles);
    if (!tree.ready) {
        state.SkipWithError("the tiles could not be made");
        return;
    }
    CGalleryBrowseDisplay display(CAtlString(u"Folder"), nullptr);
    display.SetDisplayInfo(nullptr, tree.activity->GetFiles());
    KXBitmap measuring(1, 1);
    KXGraphicsContext context(&measuring);
    double best = 0;
    for (auto _ : state) {
        const double start = ThreadCpuNs();
        SizeF size;
        // The same display is laid out again on each of the 3 iterations, and the best is kept.
        display.LayoutItems(&context, RectF(0, 0, kWidth, 0), size);
        benchmark::DoNotOptimize(size);
        const double ns = ThreadCpuNs() - start;
        best = best == 0 ? ns : std::min(best, ns);
    }
    state.counters["layout_ms"] = best / 1e6;
    // Best nanoseconds over 1000 per tile: 5 ms for 5000 tiles gives 1 µs per tile.
    state.counters["layout_us_per_tile"] = best / 1e3 / tiles;
}
BENCHMARK(BM_GalleryDisplayLayoutGrowth)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(25000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

VANTRICA_BENCHMARK_MAIN();
