// The handwriting recogniser: a two-word phrase read through CInkServices
// (records kept, the picture drawn, Tesseract's reading turned into
// answers) against Tesseract reading the same drawn picture directly, set up
// as the recogniser sets it up. Goal: speed ratio (reference time over the
// recogniser's) at least 0.8.
//
// Making recognisers: 50 recognisers made while the shared reader is
// loaded, and asked whether they can recognise. Goal: under 2 MB together,
// and under 5 % of the time of one recognition.
#include "BenchMain.h"

#include "activecontent/InkBitmap.h"
#include "activecontent/InkServices.h"
#include "activecontent/TestSupport/WordStrokes.h"

#include <tesseract/baseapi.h>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::vector<PointF>>& Phrase()
{
    static const std::vector<std::vector<PointF>> strokes = WordAsStrokes("hello world", 100.0, 300.0);
    return strokes;
}

// One recognition session over the phrase; the answers' count.
size_t Recognize(CInkServices& recognizer)
{
    if (!recognizer.OpenSession(false, false))
        return 0;
    for (const std::vector<PointF>& outline : Phrase()) {
        CAtlArray<PointF> stroke;
        for (const PointF& point : outline)
            stroke.Add(point);
        recognizer.AddStroke(stroke);
    }
    recognizer.CloseSession();
    CAtlArray<CAtlString> answers;
    if (FAILED(recognizer.GetAnswers(answers)))
        return 0;
    return answers.GetCount();
}

// Tesseract set up as the recogniser sets it up.
std::unique_ptr<tesseract::TessBaseAPI> Reference()
{
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    engine->SetVariable("debug_file", "/dev/null");
    if (engine->Init(CInkServices::LanguageDataFolder().c_str(), CInkServices::kLanguage, tesseract::OEM_LSTM_ONLY) !=
        0)
        return nullptr;
    engine->SetVariable("lstm_choice_mode", "2");
    engine->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    return engine;
}

// The picture the recogniser draws: from the halved points it keeps.
CInkBitmap ReferencePicture()
{
    std::vector<std::vector<PointF>> halved;
    for (const std::vector<PointF>& outline : Phrase()) {
        std::vector<PointF>& stroke = halved.emplace_back();
        for (const PointF& point : outline)
            stroke.emplace_back(point.X * 0.5f, point.Y * 0.5f);
    }
    return CInkBitmap::Render(halved);
}

size_t ReadDirectly(tesseract::TessBaseAPI& engine, const CInkBitmap& picture)
{
    engine.SetImage(picture.GetPixels().data(), picture.GetWidth(), picture.GetHeight(), 1, picture.GetWidth());
    engine.SetSourceResolution(150);
    size_t length = 0;
    if (engine.Recognize(nullptr) == 0) {
        char* text = engine.GetUTF8Text();
        length = text != nullptr ? std::char_traits<char>::length(text) : 0;
        delete[] text;
    }
    engine.Clear();
    return length;
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_TwoWordPhrase(benchmark::State& state)
{
    CInkServices recognizer;
    const std::unique_ptr<tesseract::TessBaseAPI> reference = Reference();
    if (!recognizer.IsInkRecognitionSupported() || reference == nullptr) {
        state.SkipWithError("Tesseract's English data is missing");
        return;
    }
    const CInkBitmap picture = ReferencePicture();
    double ours = 0;
    double direct = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(Recognize(recognizer));
        ours += Seconds(Clock::now() - start);
        start = Clock::now();
        benchmark::DoNotOptimize(ReadDirectly(*reference, picture));
        direct += Seconds(Clock::now() - start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["recognizer_ms"] = ours / n * 1e3;
    state.counters["tesseract_ms"] = direct / n * 1e3;
    state.counters["speed_ratio"] = ours > 0 ? direct / ours : 0;
}
BENCHMARK(BM_TwoWordPhrase)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_FiftyRecognizers(benchmark::State& state)
{
    constexpr int kRecognizers = 50;
    CInkServices first;
    if (!first.IsInkRecognitionSupported()) {
        state.SkipWithError("Tesseract's English data is missing");
        return;
    }
    auto start = Clock::now();
    Recognize(first);
    const double oneRecognition = Seconds(Clock::now() - start);
    double making = 0;
    double bytes = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        start = Clock::now();
        std::vector<std::unique_ptr<CInkServices>> made;
        for (int i = 0; i < kRecognizers; i++) {
            made.push_back(std::make_unique<CInkServices>());
            benchmark::DoNotOptimize(made.back()->IsInkRecognitionSupported());
        }
        making += Seconds(Clock::now() - start);
        bytes += static_cast<double>(mallinfo2().uordblks - before);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fifty_ms"] = making / n * 1e3;
    state.counters["fifty_bytes"] = bytes / n;
    state.counters["one_recognition_ms"] = oneRecognition * 1e3;
    state.counters["fifty_per_recognition"] = oneRecognition > 0 ? making / n / oneRecognition : 0;
}
BENCHMARK(BM_FiftyRecognizers)->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace

VANTRICA_BENCHMARK_MAIN();
