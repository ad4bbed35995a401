// A two-term search ("apple tree") over a gallery of 50 000 generated items
// in 200 folders, each item titled and given keywords in English, French
// and German. The search runs on the calling thread (as its worker runs it)
// and matches whole words without regard to case. The reference, in the
// same run, makes the same whole-word comparisons with ICU's u_strcasecmp:
// each term against each title and keyword and each of their words (split
// beforehand, so that the reference only compares), stopping at a match as
// the search does. Each side keeps its best of five rounds in processor time
// of this thread, taking turns; strcasecmp_over_search is the reference's
// time over the search's: the goal is 0.5 or more. The search for a term
// nothing matches, which then proposes spellings, is timed on its own
// (miss_ms).
#include "BenchMain.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GallerySearchResults.h"
#include "gallery/text/GalleryStringCollection.h"

#include <benchmark/benchmark.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kSearchItems = 50000;
constexpr int kSearchTopFolders = 10;
constexpr int kSearchSubFolders = 19;
constexpr int kSearchRounds = 5;

// Per language: first words, second words and keywords.
struct CLanguageWords
{
    const char16_t* language;
    std::vector<const char16_t*> first, second, keywords;
};
const CLanguageWords kSearchLanguages[] = {
    {u"en",
     {u"Apple", u"Red", u"Green", u"Old", u"Small", u"Big", u"Blue"},
     {u"Tree", u"House", u"Clock", u"Map", u"Frog", u"Volcano", u"Triangle", u"River", u"Cloud", u"Boat", u"Bridge"},
     {u"fruit orchard", u"science", u"history lesson", u"maths", u"geography"}},
    {u"fr",
     {u"Pomme", u"Rouge", u"Vert", u"Vieux", u"Petit", u"Grand"},
     {u"Arbre", u"Maison", u"Horloge", u"Carte", u"Grenouille", u"Volcan", u"Rivière", u"Nuage"},
     {u"fruit verger", u"sciences", u"leçon d'histoire", u"mathématiques"}},
    {u"de",
     {u"Apfel", u"Rot", u"Grün", u"Alt", u"Klein", u"Groß"},
     {u"Baum", u"Haus", u"Uhr", u"Karte", u"Frosch", u"Vulkan", u"Fluss", u"Wolke", u"Brücke"},
     {u"Obst Garten", u"Naturwissenschaft", u"Geschichte", u"Mathematik"}},
};

double SearchThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

std::u16string ItemText(const CLanguageWords& words, int i)
{
    std::u16string title = words.first[size_t(i) % words.first.size()];
    title += u' ';
    title += words.second[size_t(i * 7 + i / 13) % words.second.size()];
    title += u' ';
    for (const char c : std::to_string((i * 7919) % 10007))
        title += char16_t(c);
    return title;
}

// The gallery as the stock collection, and every title and keyword with
// its words, for the reference.
struct SearchBenchGallery
{
    SearchBenchGallery()
    {
        std::vector<CGalleryActivity*> folders;
        CGalleryCollectionBuilder builder;
        builder.AddFolderGrid(kSearchTopFolders, kSearchSubFolders, folders);
        manifest = builder.Take();
        for (int i = 0; i < kSearchItems; ++i) {
            CGalleryActivity* folder = folders[size_t(i) % folders.size()];
            CGalleryFile* file = nullptr;
            if (FAILED(CGalleryFile::CreateInstance(&file)) || FAILED(folder->GetFiles()->Add(file)))
                return;
            file->SetParent(folder);
            CGalleryMetadata* metadata = file->GetMetadata();
            std::vector<std::u16string> titles, keywords;
            for (const CLanguageWords& words : kSearchLanguages) {
                titles.push_back(ItemText(words, i));
                keywords.push_back(words.keywords[size_t(i) % words.keywords.size()]);
                if (FAILED(metadata->GetTitle()->ReplaceString(words.language, CAtlString(titles.back().c_str()))) ||
                    FAILED(metadata->GetKeywords()->ReplaceString(words.language, CAtlString(keywords.back().c_str()))))
                    return;
            }
            for (const std::vector<std::u16string>* texts : {&titles, &keywords})
                for (const std::u16string& text : *texts)
                    strings.push_back(Split(text, size_t(i)));
        }
        CGallery::SetStockManifest(manifest);
        ready = true;
    }
    ~SearchBenchGallery()
    {
        CGallery::SetStockManifest(nullptr);
        if (manifest != nullptr) {
            manifest->Dispose();
            CGalleryManifest::DeleteInstance(&manifest);
        }
    }
    SearchBenchGallery(const SearchBenchGallery&) = delete;
    SearchBenchGallery& operator=(const SearchBenchGallery&) = delete;

    // One title or keyword: the whole text, its words, and its item.
    struct CText
    {
        std::u16string whole;
        std::vector<std::u16string> words;
        size_t item;
    };
    static CText Split(const std::u16string& text, size_t item)
    {
        CText split{text, {}, item};
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = std::min(text.find(u' ', at), text.size());
            if (end > at)
                split.words.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return split;
    }

    CGalleryManifest* manifest = nullptr;
    std::vector<CText> strings; // six per item, in item order
    bool ready = false;
};

bool SameIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    return u_strcasecmp(reinterpret_cast<const UChar*>(a.c_str()), reinterpret_cast<const UChar*>(b.c_str()),
                        U_FOLD_CASE_DEFAULT) == 0;
}

// The reference: items that match both terms.
size_t ReferenceMatches(const SearchBenchGallery& gallery, const std::vector<std::u16string>& terms)
{
    size_t matches = 0;
    const size_t perItem = 6;
    for (size_t item = 0; item < gallery.strings.size() / perItem; ++item) {
        bool all = true;
        for (const std::u16string& term : terms) {
            bool met = false;
            for (size_t s = item * perItem; s < (item + 1) * perItem && !met; ++s) {
                const SearchBenchGallery::CText& text = gallery.strings[s];
                met = SameIgnoringCase(term, text.whole);
                for (size_t w = 0; w < text.words.size() && !met && text.words.size() > 1; ++w)
                    met = SameIgnoringCase(term, text.words[w]);
            }
            all = all && met;
        }
        matches += all ? 1 : 0;
    }
    return matches;
}

// One synchronous search: files found, or -1 on failure.
long RunBenchSearch(CGallerySearchResults* search, const char16_t* text, size_t* suggestionsOut = nullptr)
{
    CGalleryFileCollection* files = nullptr;
    CGalleryActivityCollection* folders = nullptr;
    CGalleryStringCollection* suggestions = nullptr;
    long found = -1;
    if (SUCCEEDED(CGalleryFileCollection::CreateInstance(&files)) &&
        SUCCEEDED(CGalleryActivityCollection::CreateInstance(&folders)) &&
        SUCCEEDED(CGalleryStringCollection::CreateInstance(&suggestions)) &&
        SUCCEEDED(search->Search(text, files, folders, suggestions)))
        found = long(files->GetCount());
    if (suggestionsOut != nullptr && suggestions != nullptr)
        *suggestionsOut = suggestions->GetCount();
    CGalleryFileCollection::DeleteInstance(&files);
    CGalleryActivityCollection::DeleteInstance(&folders);
    CGalleryStringCollection::DeleteInstance(&suggestions);
    return found;
}

void BM_GallerySearchTwoTerms(benchmark::State& state)
{
    IgnoreResult(CGallery::SetCurrentLanguage(u"en", false), "English is always at hand");
    static SearchBenchGallery gallery;
    CGallerySearchResults* search = nullptr;
    if (!gallery.ready || FAILED(CGallerySearchResults::CreateInstance(&search))) {
        state.SkipWithError("the gallery could not be made");
        return;
    }
    const std::vector<std::u16string> terms = {u"apple", u"tree"};
    double searchBest = 0, referenceBest = 0, missBest = 0;
    long found = 0;
    size_t referenceFound = 0, suggestions = 0;
    for (auto _ : state) {
        for (int round = 0; round < kSearchRounds; ++round) {
            double start = SearchThreadCpuNs();
            found = RunBenchSearch(search, u"apple tree");
            const double searchNs = SearchThreadCpuNs() - start;

            start = SearchThreadCpuNs();
            referenceFound = ReferenceMatches(gallery, terms);
            benchmark::DoNotOptimize(referenceFound);
            const double referenceNs = SearchThreadCpuNs() - start;

            start = SearchThreadCpuNs();
            const long missed = RunBenchSearch(search, u"sciense", &suggestions);
            const double missNs = SearchThreadCpuNs() - start;
            if (found < 0 || missed != 0) {
                state.SkipWithError("the search failed");
                CGallerySearchResults::DeleteInstance(&search);
                return;
            }
            searchBest = searchBest == 0 ? searchNs : std::min(searchBest, searchNs);
            referenceBest = referenceBest == 0 ? referenceNs : std::min(referenceBest, referenceNs);
            missBest = missBest == 0 ? missNs : std::min(missBest, missNs);
        }
    }
    CGallerySearchResults::DeleteInstance(&search);
    state.counters["search_ms"] = searchBest / 1e6;
    state.counters["strcasecmp_ms"] = referenceBest / 1e6;
    state.counters["found"] = double(found);
    state.counters["reference_found"] = double(referenceFound);
    state.counters["miss_ms"] = missBest / 1e6;
    state.counters["miss_suggestions"] = double(suggestions);
    state.counters["strcasecmp_over_search"] = searchBest > 0 ? referenceBest / searchBest : 0;
}
BENCHMARK(BM_GallerySearchTwoTerms)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

VANTRICA_BENCHMARK_MAIN();
