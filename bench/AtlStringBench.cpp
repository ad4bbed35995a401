// CAtlString against std::u16string doing the same work: copying, appending
// and formatting. Each benchmark times both in the same run, batch by batch,
// and reports the time per operation of each and their ratio
// (atl_per_std > 1 means CAtlString is slower).
#include "BenchMain.h"
#include "foundation/AtlString.h"

#include "PairedTiming.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>

namespace {

using PairedTiming::kBatch;
using PairedTiming::TimeBatch;

void Report(benchmark::State& state, double atlNs, double stdNs)
{
    PairedTiming::Report(state, atlNs, stdNs, "std");
}

const char16_t kText64[] = u"The quick brown fox jumps over the lazy dog, then naps a while.";

void BM_Copy(benchmark::State& state)
{
    const CAtlString atlSource(kText64);
    const std::u16string stdSource(kText64);
    double atlNs = 0, stdNs = 0;
    for (auto _ : state) {
        atlNs += TimeBatch([&](int) {
            CAtlString copy(atlSource);
            benchmark::DoNotOptimize(copy.GetString());
        });
        stdNs += TimeBatch([&](int) {
            std::u16string copy(stdSource);
            benchmark::DoNotOptimize(copy.data());
        });
    }
    Report(state, atlNs, stdNs);
}
BENCHMARK(BM_Copy);

// Builds a text of `pieces` appends of eight units each.
void BM_Append(benchmark::State& state)
{
    const int pieces = static_cast<int>(state.range(0));
    const char16_t piece[] = u"segment ";
    double atlNs = 0, stdNs = 0;
    for (auto _ : state) {
        atlNs += TimeBatch([&](int) {
            CAtlString s;
            for (int i = 0; i < pieces; ++i)
                s += piece;
            benchmark::DoNotOptimize(s.GetString());
        });
        stdNs += TimeBatch([&](int) {
            std::u16string s;
            for (int i = 0; i < pieces; ++i)
                s += piece;
            benchmark::DoNotOptimize(s.data());
        });
    }
    Report(state, atlNs, stdNs);
}
BENCHMARK(BM_Append)->Arg(4)->Arg(64);

void AppendNumber(std::u16string& out, long long value)
{
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof(digits), value);
    out.append(digits, r.ptr);
}

void AppendFixed(std::u16string& out, double value, int precision)
{
    char digits[64];
    const auto r = std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::fixed, precision);
    out.append(digits, r.ptr);
}

// The label both formatting benchmarks time.
void FormatLabel(const CAtlString& name, int i)
{
    CAtlString s;
    s.Format(u"%s: page %d of %d (%.2f%%)", name.GetString(), i, kBatch, 100.0 * i / kBatch);
    benchmark::DoNotOptimize(s.GetString());
}

// "%s: page %d of %d (%.2f%%)" against the same text built by hand.
void BM_Format(benchmark::State& state)
{
    const CAtlString name(u"Lesson");
    const std::u16string stdName(u"Lesson");
    double atlNs = 0, stdNs = 0;
    for (auto _ : state) {
        atlNs += TimeBatch([&](int i) { FormatLabel(name, i); });
        stdNs += TimeBatch([&](int i) {
            std::u16string s;
            s += stdName;
            s += u": page ";
            AppendNumber(s, i);
            s += u" of ";
            AppendNumber(s, kBatch);
            s += u" (";
            AppendFixed(s, 100.0 * i / kBatch, 2);
            s += u"%)";
            benchmark::DoNotOptimize(s.data());
        });
    }
    Report(state, atlNs, stdNs);
}
BENCHMARK(BM_Format);

// A typical label, "%s: page %d of %d (%.2f%%)", against a std::u16string
// built from the same pieces formatted with snprintf. atl_over_snprintf is
// Format's speed over the reference's (above 1: Format is faster).
void BM_FormatLabel(benchmark::State& state)
{
    const CAtlString name(u"Lesson");
    const std::u16string stdName(u"Lesson");
    auto appendPiece = [](std::u16string& out, const char* format, auto value) {
        char piece[64];
        const int n = std::snprintf(piece, sizeof piece, format, value);
        out.append(piece, piece + n);
    };
    double atlNs = 0, refNs = 0;
    for (auto _ : state) {
        atlNs += TimeBatch([&](int i) { FormatLabel(name, i); });
        refNs += TimeBatch([&](int i) {
            std::u16string s;
            s += stdName;
            s += u": page ";
            appendPiece(s, "%d", i);
            s += u" of ";
            appendPiece(s, "%d", kBatch);
            s += u" (";
            appendPiece(s, "%.2f", 100.0 * i / kBatch);
            s += u"%)";
            benchmark::DoNotOptimize(s.data());
        });
    }
    PairedTiming::Report(state, atlNs, refNs, "snprintf");
    state.counters["atl_over_snprintf"] = atlNs > 0 ? refNs / atlNs : 0;
}
BENCHMARK(BM_FormatLabel);

} // namespace

VANTRICA_BENCHMARK_MAIN();
