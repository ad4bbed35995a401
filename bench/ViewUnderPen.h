// A page view under a pen, as the view benchmarks drive it: a 1920 x 1080
// view (offscreen platform) at zoom 1 over a page of random-walk strokes,
// its pen input timed until its pixels are in the window's backing store,
// and the percentiles of the timings.
#pragma once

#include "OffscreenBenchMain.h"

#include "annotations/AnnotationFactory.h"
#include "foundation/ProcessAllocator.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageview/PageFactory.h"
#include "pageview/WhiteboardView.h"
#include "pageview/tests/ViewTestDoubles.h"
#include "shell/Settings.h"
#include "RandomWalkStrokes.h"

#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QPointingDevice>
#include <QTabletEvent>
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

CComPtr<IAnnotation4Base> MakePen()
{
    CComPtr<IAnnotation4Base> pen = CreateAnnotationObject(ANNOTATION_PEN, nullptr);
    (void)pen->PutProperty(CLongProp(PROP_LINE_WIDTH, 3));
    return pen;
}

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
    explicit CViewUnderPen(int strokesOnPage)
    {
        tools.SetTool(0, TOOL_PEN);
        // Board 1's pens draw too.
        tools.SetTool(1, TOOL_PEN);
        tools.prototypeFactory = [](int, ITempFileManager*) { return MakePen(); };
        tagWHITEBOARDVIEW_SERVICES services;
        services.pageFactory = &engine;
        services.platform = &platform;
        services.tools = &tools;
        services.settings = &settings;
        view = std::make_unique<CWhiteboardView>(services);
        view->resize(kViewWidth, kViewHeight);
        view->setDocument(&document);
        view->setWindow(&window);
        view->setScrollView(&window);
        view->viewGeometry().setDocSettings(&docSettings);
        view->awakeFromNib();
        document.GetDocUIState()->SetGlobalZoomRatio(100);
        CNotePageController* controller = document.GetPageListController()->GetPageController(document.Page(1));
        for (const auto& points :
             MakeRandomWalkStrokes(strokesOnPage, kPointsPerStroke, 800.0f, 600.0f, kPenStep)) {
            CComPtr<IAnnotation4Base> stroke = MakePen();
            tagRECT ignored{};
            (void)stroke->OnCreateButtonDown(nullptr, points[0].X, points[0].Y, 0, 1.0f);
            for (size_t i = 1; i + 1 < points.size(); ++i)
                (void)stroke->OnCreateMouseMove(nullptr, points[i].X, points[i].Y, 0, 1.0f, &ignored);
            (void)stroke->OnCreateButtonUp(nullptr, points.back().X, points.back().Y, 1.0f);
            (void)controller->AddToForeground(controller->AddToMasterList(stroke), kTopOfPage);
        }
        view->show();
        QApplication::processEvents();
        picture = QImage(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
    }
    ~CViewUnderPen() { view.reset(); }

    CWhiteboardView& View() { return *view; }

    double Send(QEvent::Type type, QPointF at)
    {
        const auto start = Clock::now();
        QTabletEvent event(type, &stylus, at, view->mapToGlobal(at), 0.5, 0.0f, 0.0f, 0.0f, 0.0, 0.0f,
                           Qt::NoModifier, Qt::LeftButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        QApplication::sendEvent(view.get(), &event);
        // The repaint the event asked for, into the backing store and out.
        QApplication::processEvents();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }

    double Blit()
    {
        QBackingStore* store = view->window()->backingStore();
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

    void Strokes(tagTIMES& times)
    {
        for (const auto& points : MakeRandomWalkStrokes(kPenStrokes, kMovesPerPenStroke + 2, 700.0f, 500.0f, kPenStep)) {
            (void)Send(QEvent::TabletPress, QPointF(points[0].X + 50, points[0].Y + 50));
            for (int i = 1; i <= kMovesPerPenStroke; ++i) {
                const double us = Send(QEvent::TabletMove, QPointF(points[i].X + 50, points[i].Y + 50));
                times.moves.push_back(us);
                if (i >= 5 && i < 15)
                    times.early.push_back(us);
                if (i >= 495 && i < 505)
                    times.late.push_back(us);
                if (i % 10 == 0)
                    times.blits.push_back(Blit());
            }
            times.ups.push_back(Send(QEvent::TabletRelease, QPointF(points.back().X + 50, points.back().Y + 50)));
        }
    }

private:
    CRecordingDocument document{1};
    CFakeToolManager tools;
    CEnginePageFactory engine;
    CallLog platformLog;
    CRecordingPlatformServices platform{platformLog};
    CSettings settings;
    CSettings docSettings;
    CRecordingViewWindow window;
    QPointingDevice stylus{QStringLiteral("stylus"), 7, QInputDevice::DeviceType::Stylus,
                           QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1, 3};
    std::unique_ptr<CWhiteboardView> view;
    QImage picture;
};

// The main of a view benchmark: the allocator as the program sets it, and
// the application on the offscreen platform.
int RunViewBenchmarks(int argc, char** argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}

} // namespace
