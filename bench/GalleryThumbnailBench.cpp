// Making the thumbnails of 200 gallery items whose previews are 800 x 600
// pictures: the display resources open each item file, take its preview
// out, decode it and draw it fitted into a 68 x 68 thumbnail, against
// gdk-pixbuf loading the same preview files scaled to the thumbnail's size
// (gdk_pixbuf_new_from_file_at_scale), in the same run. Each side keeps its
// best of five rounds in processor time of this thread, taking turns.
// gdk_over_gallery is gdk-pixbuf's time over the gallery's: the goal is 0.5
// or more (the gallery also opens every archive).
#include "BenchFolder.h"
#include "BenchMain.h"
#include "foundation/ZipHelper.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each round makes 200 thumbnails on each side, so one iteration expects 5 × 2 × 200 = 2 000
// successes.
constexpr int kItems = 200;
constexpr int kPreviewWidth = 800;
constexpr int kPreviewHeight = 600;
constexpr int kRounds = 5;

// A preview with gradients and shapes, so that it compresses as a drawing
// does, not as a single colour.
bool WritePreview(const std::string& path, int seed)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPreviewWidth, kPreviewHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, kPreviewWidth, kPreviewHeight);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.9, 0.95, 1.0);
    // The seed shifts the gradient's end colour per item, from 0.3 for item 0 to 0.698 for item
    // 199, so no two previews are the same bytes.
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.3 + 0.002 * seed, 0.5, 0.7);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    for (int i = 0; i < 40; ++i) {
        // Alpha 0.7 lets the 40 circles blend where they overlap, giving the preview more detail
        // for the PNG encoder to handle.
        cairo_set_source_rgba(cr, (i * 37 % 255) / 255.0, (i * 91 % 255) / 255.0, ((i + seed) * 53 % 255) / 255.0,
                              0.7);
        // The centre's x wraps at the preview width, and the radius runs from 20 to 49 (i = 39
        // gives 20 + 9 = 29).
        cairo_arc(cr, (i * 97 + seed) % kPreviewWidth, (i * 61) % kPreviewHeight, 20 + i % 30, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // The surface is destroyed whether or not the PNG was written; only the result is kept.
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

// Builds, once, a folder with one gallery folder of kItems items, each with an item archive
// holding its preview PNG and a matching entry in the collection.
struct ThumbnailBench
{
    ThumbnailBench()
    {
        const std::string folder = BenchFolder("gallery-thumbnail-bench");
        builder.Place(folder);
        manifest = builder.Manifest();
        organization = builder.AddOrganization(u"Thumbnails");
        activity = builder.AddFolder(organization, nullptr, u"Thumbnails");
        for (int i = 0; i < kItems; ++i) {
            const std::string name = "item" + std::to_string(i);
            const std::string previewFolder = folder + "/" + name;
            std::filesystem::create_directories(previewFolder);
            const std::string preview = previewFolder + "/preview.png";
            // Returning here leaves ready false, which makes the benchmark skip with an error.
            if (!WritePreview(preview, i))
                return;
            // The archive sits beside the item's folder under the name the file's href gives, so
            // the display resources can find it through the collection.
            CZipHelper::ZipFileToFile(PathOf(preview), PathOf(folder + "/" + name + ".galleryitem"));
            // previews and files grow together, so both sides work through the same items in the
            // same order.
            previews.push_back(preview);
            const CAtlString href = MakeWideStringFromUTF8String(CAtlStringA((name + ".galleryitem").c_str()));
            const CAtlString identifier = MakeWideStringFromUTF8String(CAtlStringA(("item-" + name).c_str()));
            CGalleryFile* file = builder.Item(activity, identifier.GetString(), nullptr, href.GetString());
            files.push_back(file);
        }
        ready = true;
    }

    CGalleryCollectionBuilder builder;
    CGalleryManifest* manifest = nullptr;
    CGalleryOrganization* organization = nullptr;
    CGalleryActivity* activity = nullptr;
    std::vector<CGalleryFile*> files;
    std::vector<std::string> previews;
    bool ready = false;
};

// Processor time of this thread only, in nanoseconds, so time spent waiting for a processor counts
// for neither side.
double ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

void BM_GalleryThumbnails(benchmark::State& state)
{
    // Static, so the 200 previews and archives are written once per process, not once per
    // iteration.
    static ThumbnailBench bench;
    if (!bench.ready) {
        state.SkipWithError("the items could not be made");
        return;
    }
    // Zero marks that no round has been timed yet; after the first round each side keeps its
    // minimum.
    double galleryBest = 0;
    double gdkBest = 0;
    size_t made = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            double start = ThreadCpuNs();
            {
                // A new resources object each round, destroyed inside the timed block, so its
                // teardown is part of the gallery's time.
                CGalleryDisplayResources resources;
                for (CGalleryFile* file : bench.files)
                    made += resources.GetFileThumbnail(file) != nullptr ? 1 : 0;
            }
            const double gallery = ThreadCpuNs() - start;
            start = ThreadCpuNs();
            for (const std::string& preview : bench.previews) {
                // With aspect kept (TRUE), an 800 x 600 preview fits 68 x 68 as 68 x 51.
                GdkPixbuf* scaled = gdk_pixbuf_new_from_file_at_scale(preview.c_str(), 68, 68, TRUE, nullptr);
                made += scaled != nullptr ? 1 : 0;
                if (scaled != nullptr)
                    g_object_unref(scaled);
            }
            const double gdk = ThreadCpuNs() - start;
            galleryBest = galleryBest == 0 ? gallery : std::min(galleryBest, gallery);
            gdkBest = gdkBest == 0 ? gdk : std::min(gdkBest, gdk);
        }
    }
    // With one iteration this is 1 × 5 × 2 × 200 = 2 000; any null result from either side lowers
    // the count.
    if (made != static_cast<size_t>(state.iterations()) * kRounds * 2 * kItems)
        state.SkipWithError("a thumbnail was not made");
    state.counters["gallery_ms"] = galleryBest / 1e6;
    state.counters["gdk_ms"] = gdkBest / 1e6;
    // Reported as 0 rather than dividing by zero if the gallery's time was never set.
    state.counters["gdk_over_gallery"] = galleryBest > 0 ? gdkBest / galleryBest : 0;
}
BENCHMARK(BM_GalleryThumbnails)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

VANTRICA_BENCHMARK_MAIN();
