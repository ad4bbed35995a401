// The window while a page of handwriting is recognised: a page view
// (offscreen platform) over a page of 2 000 pen strokes, written as lines of
// words (each word's glyph outlines one stroke each, each line one group),
// all selected, and the view's Recognize All run through the program's
// recogniser (Tesseract's English data, loaded before the timing). A timer
// ticks on the main thread every millisecond meanwhile.
//
// Reported: how long the command itself holds the main thread, the longest
// gap between two turns of the main loop from the command until every line
// is read (goal: under 100 ms, "a blink"), the whole reading, and, in the
// same run, how long the same command holds the main thread with a
// recogniser that reads in its sessions on the main thread (the reference:
// the window is frozen that long).
#include "OffscreenBenchMain.h"

#include "activecontent/InkServices.h"
#include "activecontent/TestSupport/WordStrokes.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/CompoundAnnotation.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/IPageSelectionCommands.h"
#include "pageview/TestSupport/PenView.h"
#include "shell/LazyInkRecognizer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr size_t kStrokesOnPage = 2000;
constexpr const char* kLine = "the quick brown fox jumps";

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A page view over lines of handwriting, all of it selected.
class CPageOfHandwriting
{
public:
    CPageOfHandwriting()
    {
        m_pen.Tools().SetTool(kMouseInputStream, TOOL_SELECT);
        CRecordingDocument& document = m_pen.Document();
        CNotePageController* controller = document.GetPageListController()->GetPageController(document.Page(1));
        CAtlArray<tagANNOTATION_ID> lines;
        size_t strokes = 0;
        for (double y = 60.0; strokes < kStrokesOnPage; y += 50.0) {
            CComPtr<IAnnotation4Base> line = CreateCollectionObject(nullptr);
            CComPtr<IAnnotation4List> members;
            (void)line->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&members));
            for (const std::vector<PointF>& outline : WordAsStrokes(kLine, 20.0, y)) {
                if (strokes == kStrokesOnPage)
                    break;
                CComPtr<IAnnotation4Base> pen = CreateAnnotationObject(ANNOTATION_PEN, nullptr);
                CAtlArray<PointF> points;
                for (const PointF& point : outline)
                    points.Add(point);
                (void)pen->InitializeAnnotationFromVectorList(points);
                (void)members->InsertAnnotation(pen, -1);
                strokes++;
            }
            (void)dynamic_cast<CCompoundAnnotation*>(line.p())->RecalculateBoundingRect();
            const tagANNOTATION_ID id = controller->AddToMasterList(line);
            (void)controller->AddToForeground(id, kTopOfPage);
            lines.Add(id);
        }
        m_model = controller->GetPageModel();
        QApplication::processEvents();
        View().currentPage()->SelectionCommands().Select(lines);
    }

    CWhiteboardView& View() { return m_pen.View(); }
    // Whether Recognize All has finished: it empties the selection once
    // its answers are used (a line read as nothing stays ink).
    bool Read() { return View().currentPage()->SelectionCommands().GetSelectedAnnotationCount() == 0; }
    // How many lines became text.
    size_t TextCount() const
    {
        size_t texts = 0;
        for (UINT i = 0; i < m_model->GetForegroundAnnotationCount(); i++)
            texts += m_model->GetForegroundAnnotationByIndex(i)->GetAnnotationType() == ANNOTATION_TEXT ? 1 : 0;
        return texts;
    }

private:
    CPenView m_pen{QSize(1200, 900)};
    INotePageModel* m_model = nullptr;
};

void BM_RecognizeAPageWhileTheWindowAnswers(benchmark::State& state)
{
    if (!CInkServices::HasLanguageData(CInkServices::LanguageDataFolder(), CInkServices::kLanguage)) {
        state.SkipWithError("Tesseract's English data is missing");
        return;
    }
    // Tesseract loaded before the timing, as in a program that has read
    // once: the loader holds the reader that every recogniser shares.
    CInkServices loader;
    CAtlArray<CAtlString> warm;
    loader.ReadPhraseAnswers(WordAsStrokes("warm", 20.0, 60.0), warm);
    CLazyInkRecognizer program([] { return std::make_unique<CInkServices>(); });
    double command = 0;
    double longestGap = 0;
    double reading = 0;
    double frozen = 0;
    double texts = 0;
    for (auto _ : state) {
        {
            CPageOfHandwriting page;
            pInkRecognizer_G = &program;
            QElapsedTimer sinceTick;
            double gap = 0;
            QTimer ticker;
            ticker.setInterval(1);
            QObject::connect(&ticker, &QTimer::timeout, [&] {
                gap = std::max(gap, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
                sinceTick.restart();
            });
            const auto start = Clock::now();
            page.View().actions().performMenuAction("OnRecognizeAll:");
            command += Milliseconds(Clock::now() - start);
            sinceTick.start();
            ticker.start();
            while (!page.Read())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            ticker.stop();
            reading += Milliseconds(Clock::now() - start);
            texts = static_cast<double>(page.TextCount());
            longestGap = std::max(longestGap, gap);
        }
        {
            // The reference: the same page read in sessions on the main
            // thread.
            CPageOfHandwriting page;
            CInkServices sessions;
            pInkRecognizer_G = &sessions;
            const auto start = Clock::now();
            page.View().actions().performMenuAction("OnRecognizeAll:");
            frozen += Milliseconds(Clock::now() - start);
        }
        pInkRecognizer_G = nullptr;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["command_ms"] = command / n;
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["reading_ms"] = reading / n;
    state.counters["frozen_without_queue_ms"] = frozen / n;
    state.counters["lines_read_as_text"] = texts;
}
BENCHMARK(BM_RecognizeAPageWhileTheWindowAnswers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}
