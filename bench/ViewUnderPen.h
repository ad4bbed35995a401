// A page view under a pen, as the view benchmarks drive it: a 1920 x 1080
// view (offscreen platform) at zoom 1 over a page of random-walk strokes,
// its pen input timed until its pixels are in the window's backing store,
// and the percentiles of the timings.
#pragma once

#include "OffscreenBenchMain.h"

#include "libVantricaDocument/NotePageController.h"
#include "pageview/TestSupport/PenView.h"
#include "RandomWalkStrokes.h"

#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr int kStrokesOnPage = 2000;
constexpr int kPointsPerStroke = 100;
constexpr int kPenStrokes = 6;
constexpr int kMovesPerPenStroke = 600;
constexpr float kPenStep = 6.0f;

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

struct tagTIMES
{
    std::vector<double> moves;
    std::vector<double> early;
    std::vector<double> late;
    std::vector<double> ups;
    std::vector<double> blits;
};

class CViewUnderPen
{
public:
    explicit CViewUnderPen(int strokesOnPage) : m_pen(QSize(kViewWidth, kViewHeight))
    {
        CRecordingDocument& document = m_pen.Document();
        CNotePageController* controller = document.GetPageListController()->GetPageController(document.Page(1));
        for (const auto& points :
             MakeRandomWalkStrokes(strokesOnPage, kPointsPerStroke, 800.0f, 600.0f, kPenStep)) {
            CComPtr<IAnnotation4Base> stroke = CPenView::MakePen();
            tagRECT ignored{};
            (void)stroke->OnCreateButtonDown(nullptr, points[0].X, points[0].Y, 0, 1.0f);
            for (size_t i = 1; i + 1 < points.size(); ++i)
                (void)stroke->OnCreateMouseMove(nullptr, points[i].X, points[i].Y, 0, 1.0f, &ignored);
            (void)stroke->OnCreateButtonUp(nullptr, points.back().X, points.back().Y, 1.0f);
            (void)controller->AddToForeground(controller->AddToMasterList(stroke), kTopOfPage);
        }
        // The whole view painted once, with the page's strokes.
        View().update();
        QApplication::processEvents();
        picture = QImage(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
    }

    CWhiteboardView& View() { return m_pen.View(); }

    double Send(QEvent::Type type, QPointF at)
    {
        const auto start = Clock::now();
        m_pen.Tablet(type, at);
        // The repaint the event asked for, into the backing store and out.
        QApplication::processEvents();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }

    double Blit()
    {
        QBackingStore* store = View().window()->backingStore();
        const auto start = Clock::now();
        const QRegion all(0, 0, kViewWidth, kViewHeight);
        store->beginPaint(all);
        {
            QPainter painter(store->paintDevice());
            painter.drawImage(0, 0, picture);
        }
        store->endPaint();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }

    // Pen strokes over the page's top 800 x 600 units, 50 from its edges
    // (the page stands in the middle of the wide view).
    void Strokes(tagTIMES& times)
    {
        for (const auto& points : MakeRandomWalkStrokes(kPenStrokes, kMovesPerPenStroke + 2, 700.0f, 500.0f, kPenStep)) {
            const auto at = [&](int i) {
                const PointF& p = points[static_cast<size_t>(i)];
                return m_pen.ViewPoint(PointF(p.X + 50, p.Y + 50));
            };
            (void)Send(QEvent::TabletPress, at(0));
            for (int i = 1; i <= kMovesPerPenStroke; ++i) {
                const double us = Send(QEvent::TabletMove, at(i));
                times.moves.push_back(us);
                if (i >= 5 && i < 15)
                    times.early.push_back(us);
                if (i >= 495 && i < 505)
                    times.late.push_back(us);
                if (i % 10 == 0)
                    times.blits.push_back(Blit());
            }
            times.ups.push_back(Send(QEvent::TabletRelease, at(kMovesPerPenStroke + 1)));
        }
    }

private:
    CPenView m_pen;
    QImage picture;
};

// The main of a view benchmark: the allocator as the program sets it, and
// the application on the offscreen platform.
int RunViewBenchmarks(int argc, char** argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}

} // namespace
