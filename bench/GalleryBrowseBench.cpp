// A synchronous browse of a collection of 20 000 items in 200 folders (ten
// top folders of nineteen sub-folders each), in which one item in twenty
// repeats the identifier of another (a duplicate the browse drops) and one
// in twenty-five is shown only in French (left out while the language is
// English): the browse gathers, sorts, clears duplicates and filters under
// the gallery lock. The reference, in the same run, sorts the same 20 000
// item records with std::sort by ICU's ucol_strcoll of their English titles
// with an English collator. Each side keeps its best of five rounds in
// processor time of this thread, taking turns; sort_over_browse is the
// reference's time over the browse's: the goal is 0.5 or more.
#include "BenchMain.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

#include <benchmark/benchmark.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 20000;
constexpr int kTopFolders = 10;
constexpr int kSubFolders = 19;
constexpr int kFolders = kTopFolders * (kSubFolders + 1);
constexpr int kRounds = 5;

const char* const kBrowseWords[] = {"Map",     "Frog",        "Volcano", "Fractions", "Solar system",
                                    "Weather", "Water cycle", "Clock",   "Triangle",  "Ancient Egypt",
                                    "Äpfel",   "Number line", "éclair",  "Zebra",     "alphabet"};

CAtlString BrowseTitleOf(int i)
{
    std::string title = kBrowseWords[i % 15];
    title += " " + std::to_string((i * 7919) % 10007);
    return MakeWideStringFromUTF8String(CAtlStringA(title.c_str()));
}

double BrowseThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The collection, its items spread round-robin over its 200 folders.
struct BrowseBenchTree
{
    BrowseBenchTree()
    {
        std::vector<CGalleryActivity*> folders;
        CGalleryCollectionBuilder builder;
        builder.AddFolderGrid(kTopFolders, kSubFolders, folders);
        manifest = builder.Take();
        for (int i = 0; i < kItems; ++i) {
            CGalleryActivity* folder = folders[size_t(i % kFolders)];
            CGalleryFile* file = nullptr;
            if (FAILED(CGalleryFile::CreateInstance(&file)) || FAILED(folder->GetFiles()->Add(file)))
                return;
            file->SetParent(folder);
            CGalleryMetadata* metadata = file->GetMetadata();
            // Every twentieth item repeats its predecessor's record.
            const int source = i % 20 == 19 ? i - 1 : i;
            const std::string identifier = "item-" + std::to_string(source);
            if (FAILED(metadata->SetIdentifier(
                    MakeWideStringFromUTF8String(CAtlStringA(identifier.c_str())).GetString())) ||
                FAILED(metadata->GetTitle()->ReplaceString(u"en", BrowseTitleOf(source))))
                return;
            metadata->SetCreationDateTime(1000000u + uint32_t(source));
            if (i % 25 == 24 && FAILED(metadata->SetShowInLanguages(u"fr")))
                return;
            items.push_back(file);
        }
        ready = true;
    }
    ~BrowseBenchTree()
    {
        if (manifest != nullptr) {
            manifest->Dispose();
            CGalleryManifest::DeleteInstance(&manifest);
        }
    }
    BrowseBenchTree(const BrowseBenchTree&) = delete;
    BrowseBenchTree& operator=(const BrowseBenchTree&) = delete;

    CGalleryManifest* manifest = nullptr;
    std::vector<CGalleryObject*> items;
    bool ready = false;
};

void BM_GalleryBrowseSynchronous(benchmark::State& state)
{
    IgnoreResult(CGallery::SetCurrentLanguage(u"en", false), "English is always at hand");
    static BrowseBenchTree tree;
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("en", &status);
    if (!tree.ready || collator == nullptr || U_FAILURE(status)) {
        state.SkipWithError("the collection could not be made");
        if (collator != nullptr)
            ucol_close(collator);
        return;
    }
    double browseBest = 0;
    double sortBest = 0;
    size_t listed = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            double start = BrowseThreadCpuNs();
            CAtlArray<CGalleryObject*> list;
            const HRESULT hr = CGallery::Browse(tree.manifest, &list);
            const double browseNs = BrowseThreadCpuNs() - start;
            if (FAILED(hr)) {
                state.SkipWithError("the browse failed");
                ucol_close(collator);
                return;
            }
            listed = list.GetCount();

            start = BrowseThreadCpuNs();
            std::vector<CGalleryObject*> sorted(tree.items);
            std::sort(sorted.begin(), sorted.end(), [collator](const CGalleryObject* a, const CGalleryObject* b) {
                return ucol_strcoll(collator, a->GetMetadata()->GetTitle()->GetString(u"en"), -1,
                                    b->GetMetadata()->GetTitle()->GetString(u"en"), -1) == UCOL_LESS;
            });
            benchmark::DoNotOptimize(sorted.data());
            const double sortNs = BrowseThreadCpuNs() - start;
            browseBest = browseBest == 0 ? browseNs : std::min(browseBest, browseNs);
            sortBest = sortBest == 0 ? sortNs : std::min(sortBest, sortNs);
        }
    }
    ucol_close(collator);
    state.counters["browse_ms"] = browseBest / 1e6;
    state.counters["sort_ms"] = sortBest / 1e6;
    state.counters["listed"] = double(listed);
    state.counters["sort_over_browse"] = browseBest > 0 ? sortBest / browseBest : 0;
}
BENCHMARK(BM_GalleryBrowseSynchronous)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

VANTRICA_BENCHMARK_MAIN();
