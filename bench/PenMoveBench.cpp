// The host's pen move through a subscribed pen bridge to the variable its
// movie receives, against writing the same message text with snprintf into a
// string: what the bus, the bridge and the XML writer cost over formatting
// the text alone. With one movie, and with 30 movies registered and
// subscribed (every bridge hears every move and all but one return at once).
// The goal is a speed ratio (snprintf time over bus time) of at least 0.1
// with one movie and 0.05 with 30.
#include "BenchMain.h"
#include "PairedTiming.h"
#include "activecontent/FlashCommunicationComponent.h"
#include "activecontent/GenPtr.h"
#include "activecontent/PenComponent.h"
#include "activecontent/TestSupport/MovieDouble.h"
#include "activecontent/VevoraroRizuv.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using PairedTiming::CpuBatchNs;
using PairedTiming::kBatch;

constexpr int kMoves = 10000;

float X(int i)
{
    return static_cast<float>(i) * 0.5f;
}

float Y(int i)
{
    return 100.0f + static_cast<float>(i) * 0.25f;
}

const CBoardIDData kIdentity(2, 0, 1, 3);

void BM_PenMove(benchmark::State& state)
{
    const int movieCount = static_cast<int>(state.range(0));
    const int target = movieCount / 2;
    VevoraroRizuv::ResetForTesting();
    VevoraroRizuv::Initialize();
    std::vector<std::unique_ptr<CMovieDouble>> movies;
    for (int id = 0; id < movieCount; id++) {
        movies.push_back(std::make_unique<CMovieDouble>(id));
        movies.back()->Register("XYListener", "ink", "pen");
        movies.back()->Send("ink", "<OnSubscribe>OnPenMove</OnSubscribe>");
    }
    // The doubles record every text; the movie here only keeps the last.
    movies.clear();
    CGenPtr<IPenHostComponent> pen;
    CGenPtr<IFlashCommunicationComponent> communication;
    if (!pen.QueryInterface(IID_IPenHostComponent) ||
        !communication.QueryInterface(IID_IFlashCommunicationComponent)) {
        state.SkipWithError("the bus did not start");
        return;
    }
    CAtlString received;
    size_t receivedCount = 0;
    communication->addSetVariableListener([&](int id, const CAtlString&, const CAtlString& value) {
        if (id == target) {
            received = value;
            receivedCount++;
        }
    });
    std::string reference;
    double busNs = 0;
    double refNs = 0;
    bool same = true;
    for (auto _ : state) {
        for (int batch = 0; batch < kMoves / kBatch; batch++) {
            const int offset = batch * kBatch;
            busNs += CpuBatchNs([&](int i) { pen->OnPenMove(target, X(offset + i), Y(offset + i), 0, kIdentity); });
            refNs += CpuBatchNs([&](int i) {
                char text[256];
                const int length = std::snprintf(
                    text, sizeof text,
                    "<OnPenMove><id>%d</id><pid>%d</pid><bid>%d</bid><tid>%d</tid><x>%.5f</x><y>%.5f</y><z>%.5f</z>"
                    "</OnPenMove>",
                    kIdentity.m_nEventID, kIdentity.m_nPointerID, kIdentity.m_nBoardID, kIdentity.m_nToolID,
                    static_cast<double>(X(offset + i)), static_cast<double>(Y(offset + i)), 0.0);
                reference.assign(text, static_cast<size_t>(length));
            });
            same = same && Utf8Of(received) == reference;
        }
    }
    if (!same)
        state.SkipWithError("the movie did not receive the reference's text");
    if (receivedCount != static_cast<size_t>(state.iterations()) * kMoves)
        state.SkipWithError("the movie did not receive every move once");
    const double ops = static_cast<double>(state.iterations()) * kMoves;
    state.counters["bus_ns"] = busNs / ops;
    state.counters["snprintf_ns"] = refNs / ops;
    state.counters["speed_ratio"] = busNs > 0 ? refNs / busNs : 0;
    VevoraroRizuv::ResetForTesting();
}

} // namespace

BENCHMARK(BM_PenMove)->Arg(1)->Arg(30)->Iterations(10)->Unit(benchmark::kMillisecond);

VANTRICA_BENCHMARK_MAIN();
