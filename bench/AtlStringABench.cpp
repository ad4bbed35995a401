// CAtlStringA against std::string doing the same work: copying, comparing for
// equality (what a map keyed by narrow strings does on every lookup), and the
// UTF-8 conversions of the XML code against ICU's own UTF-8 routines. Each
// benchmark times both in the same run, batch by batch, and reports the time
// per operation of each and their ratio (atl_per_ref > 1 means ours is slower).
#include "BenchMain.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"

#include "PairedTiming.h"

#include <benchmark/benchmark.h>
#include <unicode/ustring.h>

#include <string>

namespace {

using PairedTiming::kBatch;
using PairedTiming::TimeBatch;

// Reference counters carry the suffix ref, giving atl_per_ref.
void Report(benchmark::State& state, double atlNs, double refNs)
{
    PairedTiming::Report(state, atlNs, refNs, "ref");
}

// 63 characters plus the terminator make 64 bytes.
const char kText64[] = "The quick brown fox jumps over the lazy dog, then naps a while.";
// ö and ï each take two UTF-8 bytes, so these 63 units convert to 65 bytes and both conversion
// paths meet multibyte text.
const char16_t kWide64[] = u"The quick brown fox jumps over the lazy d\u00F6g, then naps a wh\u00EFle.";

void BM_Copy(benchmark::State& state)
{
    const CAtlStringA atlSource(kText64);
    const std::string refSource(kText64);
    double atlNs = 0, refNs = 0;
    for (auto _ : state) {
        // Both sides run within each state iteration, and their nanoseconds accumulate separately
        // until Report.
        atlNs += TimeBatch([&](int) {
            CAtlStringA copy(atlSource);
            // Passing the pointer to DoNotOptimize keeps the copy from being elided.
            benchmark::DoNotOptimize(copy.GetString());
        });
        refNs += TimeBatch([&](int) {
            std::string copy(refSource);
            benchmark::DoNotOptimize(copy.data());
        });
    }
    Report(state, atlNs, refNs);
}
BENCHMARK(BM_Copy);

void BM_Equality(benchmark::State& state)
{
    const CAtlStringA atl1(kText64), atl2(kText64);
    const std::string ref1(kText64), ref2(kText64);
    double atlNs = 0, refNs = 0;
    for (auto _ : state) {
        // The texts are equal, so neither comparison can stop early at a differing character.
        atlNs += TimeBatch([&](int) { benchmark::DoNotOptimize(atl1 == atl2); });
        refNs += TimeBatch([&](int) { benchmark::DoNotOptimize(ref1 == ref2); });
    }
    Report(state, atlNs, refNs);
}
BENCHMARK(BM_Equality);

void BM_ToUtf8(benchmark::State& state)
{
    const CAtlString wide(kWide64);
    double atlNs = 0, refNs = 0;
    for (auto _ : state) {
        atlNs += TimeBatch([&](int) {
            const CAtlStringA utf8 = MakeUTF8StringFromUnicodeString(wide);
            benchmark::DoNotOptimize(utf8.GetString());
        });
        refNs += TimeBatch([&](int) {
            // Three bytes per unit always suffice, 189 here: a BMP unit takes at most 3 bytes and
            // a surrogate pair of 2 units takes 4.
            std::string utf8(static_cast<size_t>(wide.GetLength()) * 3, '\0');
            int32_t n = 0;
            UErrorCode err = U_ZERO_ERROR;
            // The error code is not checked; n is the number of bytes written, and the resize
            // trims the buffer to it.
            u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &n, wide.GetString(), wide.GetLength(), &err);
            utf8.resize(static_cast<size_t>(n));
            benchmark::DoNotOptimize(utf8.data());
        });
    }
    Report(state, atlNs, refNs);
}
BENCHMARK(BM_ToUtf8);

void BM_FromUtf8(benchmark::State& state)
{
    // The 65-byte input comes from the code under test, so both sides decode the same bytes.
    const CAtlStringA utf8 = MakeUTF8StringFromUnicodeString(CAtlString(kWide64));
    double atlNs = 0, refNs = 0;
    for (auto _ : state) {
        atlNs += TimeBatch([&](int) {
            const CAtlString wide = MakeWideStringFromUTF8String(utf8);
            benchmark::DoNotOptimize(wide.GetString());
        });
        refNs += TimeBatch([&](int) {
            // Every UTF-16 unit needs at least one UTF-8 byte, so 65 units hold the 63 produced.
            std::u16string wide(static_cast<size_t>(utf8.GetLength()), u'\0');
            int32_t n = 0;
            UErrorCode err = U_ZERO_ERROR;
            u_strFromUTF8(wide.data(), static_cast<int32_t>(wide.size()), &n, utf8.GetString(), utf8.GetLength(), &err);
            wide.resize(static_cast<size_t>(n));
            benchmark::DoNotOptimize(wide.data());
        });
    }
    Report(state, atlNs, refNs);
}
BENCHMARK(BM_FromUtf8);

} // namespace

// main comes from BenchMain, which tunes the allocator before any benchmark runs.
VANTRICA_BENCHMARK_MAIN();
