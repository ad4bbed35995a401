// Throughput of the engine's CRC-32 (MSB-first, no final XOR) over 64 MiB,
// measured against zlib's crc32() over the same bytes, and of base64
// encoding and decoding. The CRC ratio is reported by the CRC benchmark
// itself after both have run.
#include "BenchMain.h"
#include "foundation/Base64.h"
#include "foundation/Crc32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <random>
#include <vector>

namespace {

constexpr size_t kCrcBytes = 64u << 20;
constexpr size_t kBase64Bytes = 16u << 20;

const std::vector<unsigned char>& Data()
{
    static std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(kCrcBytes);
        std::mt19937_64 rng(42);
        for (size_t i = 0; i + 8 <= d.size(); i += 8) {
            const uint64_t v = rng();
            for (int k = 0; k < 8; ++k)
                d[i + k] = static_cast<unsigned char>(v >> (8 * k));
        }
        return d;
    }();
    return data;
}

double SecondsFor(auto&& fn)
{
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_EngineCrc32(benchmark::State& state)
{
    const auto& d = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(CalculateCRC32(d.data(), kCrcBytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCrcBytes));
}

void BM_ZlibCrc32(benchmark::State& state)
{
    const auto& d = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, d.data(), static_cast<uInt>(kCrcBytes)));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCrcBytes));
}

// The engine's CRC (carry-less multiplication where the processor has it),
// its table-driven fallback and zlib's crc32() over the same 64 MiB in one
// run, interleaved, best of five each. engine_over_zlib is the engine's
// speed over zlib's (above 1: the engine is faster).
void BM_Crc32Ratio(benchmark::State& state)
{
    const auto& d = Data();
    double engineBest = 1e9, slicingBest = 1e9, zlibBest = 1e9;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            engineBest = std::min(engineBest,
                                  SecondsFor([&] { benchmark::DoNotOptimize(CalculateCRC32(d.data(), kCrcBytes)); }));
            slicingBest = std::min(
                slicingBest, SecondsFor([&] { benchmark::DoNotOptimize(Crc32Impl::Slicing(d.data(), kCrcBytes)); }));
            zlibBest = std::min(zlibBest, SecondsFor([&] {
                                    benchmark::DoNotOptimize(crc32(0L, d.data(), static_cast<uInt>(kCrcBytes)));
                                }));
        }
    }
    const double mb = double(kCrcBytes) / 1e6;
    state.counters["engine_MBps"] = mb / engineBest;
    state.counters["slicing_MBps"] = mb / slicingBest;
    state.counters["zlib_MBps"] = mb / zlibBest;
    state.counters["engine_over_zlib"] = zlibBest / engineBest;
    state.counters["carryless"] = Crc32Impl::HasCarrylessMultiply() ? 1 : 0;
}

void BM_Base64Encode(benchmark::State& state)
{
    const auto& d = Data();
    std::vector<char> text(4 * ((kBase64Bytes + 2) / 3));
    for (auto _ : state) {
        encode64(d.data(), DWORD(kBase64Bytes), text.data(), DWORD(text.size()), nullptr);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBase64Bytes));
}

void BM_Base64Decode(benchmark::State& state)
{
    const auto& d = Data();
    std::vector<char> text(4 * ((kBase64Bytes + 2) / 3) + 1);
    encode64(d.data(), DWORD(kBase64Bytes), text.data(), DWORD(text.size()), nullptr);
    std::vector<BYTE> out(kBase64Bytes + 3);
    for (auto _ : state) {
        DWORD n = 0;
        decode64(text.data(), DWORD(text.size() - 1), out.data(), &n);
        benchmark::DoNotOptimize(n);
    }
    // Counted in bytes of decoded output.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBase64Bytes));
}

} // namespace

BENCHMARK(BM_EngineCrc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32Ratio)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);

VANTRICA_BENCHMARK_MAIN();
