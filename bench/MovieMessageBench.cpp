// 100 movies, each registered for every event kind that movies can register
// for so far, and 10 000 fscommands to one bridge of one of them, against
// parsing the same argument texts once each with TinyXML: what reaching the
// right bridge among all of them costs over the parse it must do anyway
// (bridges the command is not for must not parse). The goal is at most 2
// times the parses' time (bus_per_tinyxml).
#include "BenchMain.h"
#include "PairedTiming.h"
#include "activecontent/FlashCommunicationComponent.h"
#include "activecontent/GenPtr.h"
#include "activecontent/MessageComponent.h"
#include "activecontent/TestSupport/MovieDouble.h"
#include "activecontent/VevoraroRizuv.h"
#include "foundation/AtlStringA.h"

#include <tinyxml.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using PairedTiming::CpuBatchNs;
using PairedTiming::kBatch;

constexpr int kMovies = 100;
constexpr int kCommands = 10000;
constexpr int kTarget = 42;

struct Commands
{
    std::vector<CAtlString> wide;  // as a player hands them over
    std::vector<std::string> utf8; // the same texts for the reference parser
};

const Commands& TheCommands()
{
    static const Commands commands = [] {
        Commands made;
        for (int i = 0; i < kCommands; i++) {
            const std::string text = "<onSendFlashMessage>Answer " + std::to_string(i) +
                                     ": the pupil chose the third picture, caf\xc3\xa9 and all</onSendFlashMessage>";
            made.utf8.push_back(text);
            made.wide.push_back(TextOf(text));
        }
        return made;
    }();
    return commands;
}

void BM_MovieMessages(benchmark::State& state)
{
    VevoraroRizuv::ResetForTesting();
    VevoraroRizuv::Initialize();
    std::vector<std::unique_ptr<CMovieDouble>> movies;
    for (int id = 0; id < kMovies; id++) {
        movies.push_back(std::make_unique<CMovieDouble>(id));
        movies.back()->Register("MessageListener", "answers", "inbox");
    }
    CGenPtr<IMessageHostComponent> host;
    CGenPtr<IFlashCommunicationComponent> communication;
    if (!host.QueryInterface(IID_IMessageHostComponent) ||
        !communication.QueryInterface(IID_IFlashCommunicationComponent)) {
        state.SkipWithError("the bus did not start");
        return;
    }
    size_t heard = 0;
    host->addonSendFlashMessageListener([&](int, const CAtlString& text) { heard += text.GetLength() > 0; });
    const Commands& commands = TheCommands();
    const CAtlString object(u"answers");
    double busNs = 0;
    double refNs = 0;
    size_t parsed = 0;
    for (auto _ : state) {
        for (int batch = 0; batch < kCommands / kBatch; batch++) {
            const int offset = batch * kBatch;
            busNs += CpuBatchNs([&](int i) { communication->FSCommand(kTarget, object, commands.wide[offset + i]); });
            refNs += CpuBatchNs([&](int i) {
                // As the bus must read them: UTF-8, white space kept.
                TiXmlDocument document;
                document.Parse(commands.utf8[offset + i].c_str(), nullptr, TIXML_ENCODING_UTF8);
                parsed += document.FirstChildElement() != nullptr;
            });
        }
    }
    benchmark::DoNotOptimize(parsed);
    if (heard != parsed)
        state.SkipWithError("the bridge did not hear every command");
    const double ops = static_cast<double>(state.iterations()) * kCommands;
    state.counters["bus_ns"] = busNs / ops;
    state.counters["tinyxml_ns"] = refNs / ops;
    state.counters["bus_per_tinyxml"] = refNs > 0 ? busNs / refNs : 0;
    movies.clear();
    VevoraroRizuv::ResetForTesting();
}

} // namespace

BENCHMARK(BM_MovieMessages)->Iterations(10)->Unit(benchmark::kMillisecond);

VANTRICA_BENCHMARK_MAIN();
