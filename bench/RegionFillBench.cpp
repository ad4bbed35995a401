// One click of the picture transparency dialog on a 4000 x 3000
// photograph-like picture (a smooth half with faint noise beside a busy
// half), the fill taking the smooth half: the first click of an opening, so
// it includes reading the source picture into the colour planes and
// smoothing them, as well as writing the region into the output picture. The
// reference, in the same run, copies the whole picture's pixels once
// (memcpy). Three trials of each; counters give the minimum and median of
// each and the ratios (goal: fill at most 20 times the copy).
#include "BenchMain.h"
#include "dialogs/KXChangeRegionColor.h"
#include "drawing/KXImage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kTrials = 3;

std::unique_ptr<KXBitmap> PhotographLike()
{
    auto bitmap = std::make_unique<KXBitmap>(kWidth, kHeight);
    uint32_t* pixels = static_cast<uint32_t*>(bitmap->GetRawMem());
    std::mt19937 random(7);
    std::uniform_int_distribution<int> faint(-3, 3);
    std::uniform_int_distribution<int> busy(0, 255);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint32_t r, g, b;
            if (x < kWidth / 2) {
                // A sky: a gentle gradient with sensor noise.
                r = static_cast<uint32_t>(90 + y / 300 + faint(random));
                g = static_cast<uint32_t>(140 + y / 300 + faint(random));
                b = static_cast<uint32_t>(200 + faint(random));
            } else {
                r = static_cast<uint32_t>(busy(random));
                g = static_cast<uint32_t>(busy(random));
                b = static_cast<uint32_t>(busy(random));
            }
            pixels[static_cast<size_t>(y) * kWidth + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(bitmap->GetRawImage());
    return bitmap;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_RegionFillAgainstCopy(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto source = PhotographLike();
    const size_t bytes = static_cast<size_t>(kWidth) * kHeight * 4;
    std::vector<unsigned char> copy(bytes);
    std::vector<double> fillMs;
    std::vector<double> copyMs;
    size_t taken = 0;
    for (auto _ : state) {
        for (int trial = 0; trial < kTrials; ++trial) {
            auto output = std::make_unique<KXBitmap>(source.get());
            std::vector<RegionLabel> labels(static_cast<size_t>(kWidth + 1) * (kHeight + 1), 0);
            KXChangeRegionColor engine(kHeight, kWidth, (kWidth + 1) * (kHeight + 1));
            bool smoothed = false;
            auto start = Clock::now();
            engine.ChangeSpecifiedRegionColor(source.get(), output.get(), labels.data(), CPoint(100, 1500), smoothed);
            fillMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            taken = static_cast<size_t>(std::count_if(labels.begin(), labels.end(), [](RegionLabel l) { return l; }));

            start = Clock::now();
            std::memcpy(copy.data(), source->GetRawMem(), bytes);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
            copyMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    const double fillMin = *std::min_element(fillMs.begin(), fillMs.end());
    const double copyMin = *std::min_element(copyMs.begin(), copyMs.end());
    state.counters["fill_min_ms"] = fillMin;
    state.counters["fill_median_ms"] = Median(fillMs);
    state.counters["memcpy_min_ms"] = copyMin;
    state.counters["memcpy_median_ms"] = Median(copyMs);
    state.counters["fill_per_memcpy_min"] = fillMin / copyMin;
    state.counters["fill_per_memcpy_median"] = Median(fillMs) / Median(copyMs);
    // The first trial of the program also pays for the planes' fresh pages;
    // later openings reuse freed memory, as the program's do.
    state.counters["fill_first_ms"] = fillMs.front();
    state.counters["taken_share"] = static_cast<double>(taken) / (static_cast<double>(kWidth) * kHeight);
}

BENCHMARK(BM_RegionFillAgainstCopy)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

VANTRICA_BENCHMARK_MAIN();
