// Reading a collection of 20 000 items in 2 000 folders (200 top folders
// with nine sub-folders each, ten items in every folder, every object with
// titles in two languages, a keyword, a version and a time) into the
// gallery's model with its streaming reader,
// against TinyXML parsing the same bytes into its own tree, in the same run.
// Each side keeps its best of five, interleaved; releasing the model or the
// tree is not timed. model_over_tinyxml is TinyXML's time over the model's:
// the goal is 1.0 or more (building the model is not slower than TinyXML's
// parse alone).
//
// The same collection opened from its binary cache, against (a) reading the
// cache file whole into a buffer of its size and running zlib's crc32 over
// it, the least any cache reader does, and (b) opening it from its "imsmanifest.xml", in the same run:
// cache_over_read_crc is (a)'s time over the cache's (goal 0.5 or more),
// xml_over_cache (b)'s over the cache's (goal 5 or more). Each side keeps
// its best of six rounds in processor time of this thread (the read's
// system time included): on a shared machine, time spent waiting for a
// processor is neither side's. The XML side goes first in every round and
// the other two take turns after it: the large block the first of them
// allocates has the allocator tidy the small blocks the XML tree left free,
// which is the XML side's cost, not the reader's that happens to follow it.
#include "BenchFolder.h"
#include "BenchMain.h"
#include "foundation/Check.h"
#include "foundation/WholeFile.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryManifestCache.h"
#include "gallery/manifest/GalleryManifestReader.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/manifest/GallerySax.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFolders = 2000;
constexpr int kItemsPerFolder = 10;

template <typename T>
T* Make()
{
    T* record = nullptr;
    CantFail(T::CreateInstance(&record));
    return record;
}

void Describe(CGalleryObject* object, const std::u16string& identifier, const std::u16string& title)
{
    CGalleryMetadata* metadata = object->GetMetadata();
    CantFail(metadata->SetIdentifier(identifier.c_str()));
    CantFail(metadata->GetTitle()->Add(u"en", title.c_str()));
    CantFail(metadata->GetTitle()->Add(u"fr", (title + u" (fr)").c_str()));
    CantFail(metadata->GetKeywords()->Add(u"en", u"gallery"));
    CantFail(metadata->SetVersion(u"2009-03-05"));
    metadata->SetCreationDateTime(1236248430);
}

std::u16string Number(int n)
{
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

// Our writer's collection: one organization, 200 top folders with nine
// sub-folders each, ten items in every folder.
const std::string& Collection()
{
    static const std::string text = [] {
        CGalleryManifest* manifest = Make<CGalleryManifest>();
        Describe(manifest, u"http://www.orvel.invalid/uniqueid?type=manifest&id=1", u"Benchmark");
        CGalleryOrganization* organization = Make<CGalleryOrganization>();
        CantFail(manifest->GetOrganizations()->Add(organization));
        organization->SetManifest(manifest);
        Describe(organization, u"organization", u"Organization");
        CGalleryActivity* top = nullptr;
        for (int f = 0; f < kFolders; ++f) {
            CGalleryActivity* folder = Make<CGalleryActivity>();
            // Every tenth folder is a top folder; the nine after it its
            // sub-folders.
            CGalleryActivity* parent = f % 10 == 0 ? nullptr : top;
            CantFail((parent != nullptr ? parent->GetActivities() : organization->GetActivities())->Add(folder));
            folder->SetParent(parent);
            folder->SetOrganization(organization);
            Describe(folder, u"folder-" + Number(f), u"Folder " + Number(f));
            if (parent == nullptr)
                top = folder;
            for (int i = 0; i < kItemsPerFolder; ++i) {
                CGalleryFile* file = Make<CGalleryFile>();
                CantFail(folder->GetFiles()->Add(file));
                file->SetParent(folder);
                const std::u16string n = Number(f * kItemsPerFolder + i);
                CantFail(file->SetHref((u"item" + n + u".galleryitem").c_str()));
                Describe(file, u"item-" + n, u"Item & picture " + n);
                CantFail(file->GetMetadata()->SetFormat(u"image/png"));
            }
        }
        std::string written = manifest->XmlText();
        manifest->Dispose();
        CGalleryManifest::DeleteInstance(&manifest);
        return written;
    }();
    return text;
}

double SecondsFor(auto&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The least any cache reader does: the file read whole in one go into a
// buffer of its size, not filled beforehand, and its checksum.
uLong ReadAndChecksum(const std::string& path)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    CantFail(file >= 0 && ::fstat(file, &status) == 0 ? S_OK : E_FAIL);
    const size_t size = size_t(status.st_size);
    const auto bytes = std::make_unique_for_overwrite<unsigned char[]>(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(file, bytes.get() + done, size - done);
        CantFail(n > 0 ? S_OK : E_FAIL);
        done += size_t(n);
    }
    ::close(file);
    return ::crc32(0, bytes.get(), uInt(size));
}

double ProcessorSecondsFor(auto&& work)
{
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
}

void BM_ReadCollection(benchmark::State& state)
{
    const std::string& text = Collection();
    double modelBest = 1e9, tinyBest = 1e9;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            CGalleryManifest* manifest = Make<CGalleryManifest>();
            HRESULT hr = E_FAIL;
            modelBest = std::min(modelBest, SecondsFor([&] {
                                     ORVELSaxOpenXmlHandler handler(manifest, nullptr);
                                     hr = ORVELSax::ReadXml(text.data(), static_cast<unsigned long>(text.size()),
                                                            &handler);
                                 }));
            if (hr != S_OK || manifest->GetOrganizations()->GetCount() != 1)
                state.SkipWithError("the collection was not read");
            manifest->Dispose();
            CGalleryManifest::DeleteInstance(&manifest);

            auto document = std::make_unique<TiXmlDocument>();
            tinyBest = std::min(tinyBest, SecondsFor([&] {
                                    TiXmlBase::SetCondenseWhiteSpace(false);
                                    document->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
                                }));
            if (document->Error())
                state.SkipWithError("TinyXML refused the collection");
        }
    }
    state.counters["bytes"] = double(text.size());
    state.counters["model_ms"] = modelBest * 1e3;
    state.counters["tinyxml_ms"] = tinyBest * 1e3;
    state.counters["model_over_tinyxml"] = tinyBest / modelBest;
}

void BM_OpenFromCache(benchmark::State& state)
{
    const std::string folder = BenchFolder("GalleryManifestBench");
    const std::string xml = folder + "/imsmanifest.xml";
    const std::string cache = folder + "/collection.cache";
    const std::string& text = Collection();
    CantFail(WholeFile::Replace(xml, text.data(), text.size()));
    {
        CGalleryManifest* manifest = Make<CGalleryManifest>();
        CantFail(manifest->Open(PathOf(xml).GetFilePathString(), nullptr, false));
        CantFail(GalleryManifestCache::Write(*manifest, PathOf(cache)));
        manifest->Dispose();
        CGalleryManifest::DeleteInstance(&manifest);
    }
    double cacheBest = 1e9, readBest = 1e9, xmlBest = 1e9;
    const auto openCache = [&] {
        CGalleryManifest* manifest = Make<CGalleryManifest>();
        HRESULT hr = E_FAIL;
        cacheBest = std::min(cacheBest, ProcessorSecondsFor([&] {
                                 hr = GalleryManifestCache::Read(PathOf(cache), *manifest);
                             }));
        if (hr != S_OK || manifest->GetOrganizations()->GetCount() != 1)
            state.SkipWithError("the cache was not read");
        manifest->Dispose();
        CGalleryManifest::DeleteInstance(&manifest);
    };
    const auto readAndCheck = [&] {
        uLong crc = 0;
        readBest = std::min(readBest, ProcessorSecondsFor([&] {
                                crc = ReadAndChecksum(cache);
                            }));
        benchmark::DoNotOptimize(crc);
    };
    for (auto _ : state) {
        for (int round = 0; round < 6; ++round) {
            CGalleryManifest* manifest = Make<CGalleryManifest>();
            HRESULT hr = E_FAIL;
            xmlBest = std::min(xmlBest, ProcessorSecondsFor([&] {
                                   hr = manifest->Open(PathOf(xml).GetFilePathString(), nullptr, false);
                               }));
            if (hr != S_OK)
                state.SkipWithError("the XML was not read");
            manifest->Dispose();
            CGalleryManifest::DeleteInstance(&manifest);

            if (round % 2 == 0) {
                openCache();
                readAndCheck();
            } else {
                readAndCheck();
                openCache();
            }
        }
    }
    state.counters["cache_ms"] = cacheBest * 1e3;
    state.counters["read_crc_ms"] = readBest * 1e3;
    state.counters["xml_ms"] = xmlBest * 1e3;
    state.counters["cache_over_read_crc"] = readBest / cacheBest;
    state.counters["xml_over_cache"] = xmlBest / cacheBest;
}

} // namespace

BENCHMARK(BM_OpenFromCache)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCollection)->Iterations(1)->Unit(benchmark::kMillisecond);

VANTRICA_BENCHMARK_MAIN();
