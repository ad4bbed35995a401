// The gallery's UTF-8 conversion both ways over 64 MiB of mixed-script text
// (Latin, Greek, Cyrillic, Arabic, CJK and, for a quarter of the
// characters, emoji and other characters beyond the BMP), against ICU's
// u_strToUTF8 and u_strFromUTF8 on the same text in the same run. The
// reference converts into a buffer of the widest size, allocated and never
// filled, which is what a caller of ICU does to get a string in one pass.
// Each side keeps its best of five, interleaved; gallery_over_icu is the
// gallery's speed over ICU's (the goal is 0.8 or more both ways).
#include "BenchMain.h"
#include "gallery/model/Gallery.h"

#include <benchmark/benchmark.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr size_t kTextBytes = 64u << 20;

const CAtlString& Text()
{
    static const CAtlString text = [] {
        static constexpr std::pair<char32_t, char32_t> kBmp[] = {
            {0x20, 0x7E}, {0xC0, 0x17F}, {0x391, 0x3C9}, {0x410, 0x44F}, {0x627, 0x64A}, {0x4E00, 0x9FFF},
        };
        static constexpr std::pair<char32_t, char32_t> kAstral[] = {
            {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2A6DF},
        };
        std::mt19937 random(64);
        std::u16string units;
        units.reserve(kTextBytes / 2);
        while (units.size() + 2 <= kTextBytes / 2) {
            const bool astral = random() % 4 == 0;
            const auto& range = astral ? kAstral[random() % 3] : kBmp[random() % 6];
            const char32_t c = range.first + char32_t(random() % (range.second - range.first + 1));
            if (c >= 0x10000) {
                units += char16_t(0xD800 + ((c - 0x10000) >> 10));
                units += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                units += char16_t(c);
            }
        }
        return CAtlString(units.data(), int(units.size()));
    }();
    return text;
}

double SecondsFor(auto&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, double galleryBest, double icuBest, size_t bytes)
{
    const double mb = double(bytes) / 1e6;
    state.counters["gallery_MBps"] = mb / galleryBest;
    state.counters["icu_MBps"] = mb / icuBest;
    state.counters["gallery_over_icu"] = icuBest / galleryBest;
}

void BM_Utf8Encode(benchmark::State& state)
{
    const CAtlString& text = Text();
    double galleryBest = 1e9, icuBest = 1e9;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            galleryBest = std::min(galleryBest, SecondsFor([&] {
                                       const CAtlStringA bytes = CGallery::UTF8(text);
                                       benchmark::DoNotOptimize(bytes.GetString());
                                   }));
            icuBest = std::min(icuBest, SecondsFor([&] {
                                   const int32_t room = text.GetLength() * 3;
                                   std::unique_ptr<char[]> bytes(new char[size_t(room)]);
                                   int32_t written = 0;
                                   UErrorCode status = U_ZERO_ERROR;
                                   u_strToUTF8(bytes.get(), room, &written, text.GetString(), text.GetLength(),
                                               &status);
                                   benchmark::DoNotOptimize(bytes.get());
                                   benchmark::DoNotOptimize(written);
                               }));
        }
    }
    Report(state, galleryBest, icuBest, kTextBytes);
}

void BM_Utf8Decode(benchmark::State& state)
{
    const CAtlStringA utf8 = CGallery::UTF8(Text());
    double galleryBest = 1e9, icuBest = 1e9;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            galleryBest = std::min(galleryBest, SecondsFor([&] {
                                       const CAtlString units = CGallery::UTF8(utf8);
                                       benchmark::DoNotOptimize(units.GetString());
                                   }));
            icuBest = std::min(icuBest, SecondsFor([&] {
                                   const int32_t room = utf8.GetLength();
                                   std::unique_ptr<char16_t[]> units(new char16_t[size_t(room)]);
                                   int32_t written = 0;
                                   UErrorCode status = U_ZERO_ERROR;
                                   u_strFromUTF8(units.get(), room, &written, utf8.GetString(), utf8.GetLength(),
                                                 &status);
                                   benchmark::DoNotOptimize(units.get());
                                   benchmark::DoNotOptimize(written);
                               }));
        }
    }
    Report(state, galleryBest, icuBest, size_t(utf8.GetLength()));
}

} // namespace

BENCHMARK(BM_Utf8Encode)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8Decode)->Iterations(1)->Unit(benchmark::kMillisecond);

VANTRICA_BENCHMARK_MAIN();
