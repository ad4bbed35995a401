// The container templates against the standard containers doing the same
// work: appending to CAtlArray against std::vector, inserting into and looking
// up in CAtlMap against std::unordered_map (same keys, same hash function),
// for integer and CAtlString elements. Each benchmark times both in the same
// run and reports the time per element of each and their ratio
// (atl_per_std > 1 means the template is slower).
#include "BenchMain.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlMap.h"
#include "foundation/AtlStringElementTraits.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Each benchmark calls this twice per iteration, once for the template and once for the standard
// container, so both are timed under the same conditions; the callers add up the results across
// iterations.
template <typename Work>
double TimeNs(Work&& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Turns the summed times into nanoseconds per element by dividing by iterations times range(0).
// For example, 3 iterations at Arg(1024) with atlNs = 61440 give 61440 / 3072 = 20 ns. If stdNs is
// 0, the ratio is reported as 0 rather than dividing by zero.
void Report(benchmark::State& state, double atlNs, double stdNs)
{
    const double ops = static_cast<double>(state.iterations()) * static_cast<double>(state.range(0));
    state.counters["atl_ns"] = atlNs / ops;
    state.counters["std_ns"] = stdNs / ops;
    state.counters["atl_per_std"] = stdNs > 0 ? atlNs / stdNs : 0;
}

// Hashes with the same element traits that CAtlMap uses, so the string map comparison measures the
// containers rather than two different hash functions.
struct StringHash
{
    size_t operator()(const CAtlString& str) const { return CElementTraits<CAtlString>::Hash(str); }
};
struct StringEqual
{
    // std::unordered_map needs this to return true for equal keys; CompareElements is used as that
    // equality test.
    bool operator()(const CAtlString& a, const CAtlString& b) const
    {
        return CElementTraits<CAtlString>::CompareElements(a, b);
    }
};
using StdStringMap = std::unordered_map<CAtlString, int, StringHash, StringEqual>;

// Builds count distinct keys, because each index gives a different name. They are built before any
// timing, so string formatting is never part of a measured time.
std::vector<CAtlString> MakeKeys(size_t count)
{
    std::vector<CAtlString> keys;
    keys.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        CAtlString key;
        key.Format(u"gallery/item-%d.png", static_cast<int>(i));
        keys.push_back(key);
    }
    return keys;
}

void BM_ArrayAppendInt(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    double atlNs = 0, stdNs = 0;
    for (auto _ : state) {
        atlNs += TimeNs([&] {
            // The container is created inside the lambda, so its growth and its destruction at the
            // end of the lambda are timed. Neither side reserves space, so both pay for
            // reallocation.
            CAtlArray<int> array;
            for (int i = 0; i < count; ++i)
                array.Add(i);
            // Keeps the compiler from removing the appends as unused work.
            benchmark::DoNotOptimize(array.GetData());
        });
        stdNs += TimeNs([&] {
            std::vector<int> vector;
            for (int i = 0; i < count; ++i)
                vector.push_back(i);
            benchmark::DoNotOptimize(vector.data());
        });
    }
    Report(state, atlNs, stdNs);
}
// Each Arg becomes state.range(0), the element count used by both the loop and Report.
BENCHMARK(BM_ArrayAppendInt)->Arg(16)->Arg(1024)->Arg(65536);

void BM_ArrayAppendString(benchmark::State& state)
{
    // The timed part only copies these existing strings into each container.
    const std::vector<CAtlString> strings = MakeKeys(static_cast<size_t>(state.range(0)));
    double atlNs = 0, stdNs = 0;
    for (auto _ : state) {
        atlNs += TimeNs([&] {
            CAtlArray<CAtlString> array;
            for (const CAtlString& str : strings)
                array.Add(str);
            benchmark::DoNotOptimize(array.GetData());
        });
        stdNs += TimeNs([&] {
            std::vector<CAtlString> vector;
            for (const CAtlString& str : strings)
                vector.push_back(str);
            benchmark::DoNotOptimize(vector.data());
        });
    }
    Report(state, atlNs, stdNs);
}
BENCHMARK(BM_ArrayAppendString)->Arg(16)->Arg(1024)->Arg(65536);

void BM_MapInsertInt(benchmark::State& state)
{
    const DWORD count = static_cast<DWORD>(state.range(0));
    double atlNs = 0, stdNs = 0;
    for (auto _ : state) {
        atlNs += TimeNs([&] {
            CAtlMap<DWORD, DWORD> map;
            for (DWORD key = 0; key < count; ++key)
                map[key * 7919u] = key;
            benchmark::DoNotOptimize(map.GetCount());
        });
        stdNs += TimeNs([&] {
            std::unordered_map<DWORD, DWORD> map;
            for (DWORD key = 0; key < count; ++key)
                map[key * 7919u] = key;
            benchmark::DoNotOptimize(map.size());
        });
    }
    Report(state, atlNs, stdNs);
}
BENCHMARK(BM_MapInsertInt)->Arg(16)->Arg(1024)->Arg(65536);

void BM_MapInsertString(benchmark::State& state)
{
    const std::vector<CAtlString> keys = MakeKeys(static_cast<size_t>(state.range(0)));
    double atlNs = 0, stdNs = 0;
    for (auto _ : state) {
        atlNs += TimeNs([&] {
            CAtlMap<CAtlString, int> map;
            // Each key gets its index as its value, matching the std side.
            int value = 0;
            for (const CAtlString& key : keys)
                map[key] = value++;
            benchmark::DoNotOptimize(map.GetCount());
        });
        stdNs += TimeNs([&] {
            StdStringMap map;
            int value = 0;
            for (const CAtlString& key : keys)
                map[key] = value++;
            benchmark::DoNotOptimize(map.size());
        });
    }
    Report(state, atlNs, stdNs);
}
BENCHMARK(BM_MapInsertString)->Arg(16)->Arg(1024)->Arg(65536);

void BM_MapLookupString(benchmark::State& state)
{
    const std::vector<CAtlString> keys = MakeKeys(static_cast<size_t>(state.range(0)));
    // Both maps are filled once, outside the timed loop, so only lookups are measured. Every key
    // is present, so each lookup hits.
    CAtlMap<CAtlString, int> atlMap;
    StdStringMap stdMap;
    for (size_t i = 0; i < keys.size(); ++i) {
        atlMap[keys[i]] = static_cast<int>(i);
        stdMap[keys[i]] = static_cast<int>(i);
    }
    double atlNs = 0, stdNs = 0;
    for (auto _ : state) {
        atlNs += TimeNs([&] {
            long long sum = 0;
            int value = 0;
            for (const CAtlString& key : keys)
                sum += atlMap.Lookup(key, value) ? value : 0;
            benchmark::DoNotOptimize(sum);
        });
        stdNs += TimeNs([&] {
            long long sum = 0;
            for (const CAtlString& key : keys) {
                // find is used instead of operator[] so a lookup can never insert a key, matching
                // Lookup.
                const auto it = stdMap.find(key);
                sum += it != stdMap.end() ? it->second : 0;
            }
            benchmark::DoNotOptimize(sum);
        });
    }
    Report(state, atlNs, stdNs);
}
BENCHMARK(BM_MapLookupString)->Arg(16)->Arg(1024)->Arg(65536);

} // namespace

VANTRICA_BENCHMARK_MAIN();
