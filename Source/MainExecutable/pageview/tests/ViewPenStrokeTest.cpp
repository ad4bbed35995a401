// A pen stroke drawn through the page view onto the engine's own page: the
// points the stroke stores carry the fractions of a pixel its pointer gave
// (mouse, tablet and board, at 100 % and zoomed), each move repaints only
// the piece it added without drawing the growing stroke again, and what the
// screen shows along the way and at the end is what a full repaint shows.
#include "annotations/AnnotationInkbased.h"
#include "annotations/AnnotationPen.h"
#include "foundation/Check.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/NotePageController.h"
#include "pageview/TestSupport/PenView.h"
#include "shell/KDSDK2EventHandlerImpl.h"

#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const QSize kViewSize(900, 700);

enum class eDevice
{
    Mouse,
    Tablet,
    Board,
    BoardWithoutProjection,
};

// Sends a press, the moves and a release along the view points.
void Draw(CPenView& pen, eDevice device, const std::vector<QPointF>& points)
{
    for (size_t i = 0; i < points.size(); i++) {
        const bool first = i == 0;
        const bool last = i + 1 == points.size();
        const QPointF at = points[i];
        switch (device) {
        case eDevice::Mouse:
            pen.Mouse(first ? QEvent::MouseButtonPress : QEvent::MouseMove, at);
            if (last)
                pen.Mouse(QEvent::MouseButtonRelease, at);
            break;
        case eDevice::Tablet:
            pen.Tablet(first ? QEvent::TabletPress : QEvent::TabletMove, at);
            if (last)
                pen.Tablet(QEvent::TabletRelease, at);
            break;
        case eDevice::Board:
        case eDevice::BoardWithoutProjection: {
            IBoardEventTarget* board = pen.View().boardEventTarget();
            ASSERT_NE(board, nullptr);
            const auto x = static_cast<int32_t>(at.x());
            const auto y = static_cast<int32_t>(at.y());
            const bool projected = device == eDevice::Board;
            if (first)
                projected ? board->OnXYDown(x, y, 0, CPenView::kBoardPen)
                          : board->OnXYNonProjectedDown(x, y, 0, CPenView::kBoardPen);
            else
                projected ? board->OnXYMove(x, y, 0, CPenView::kBoardPen)
                          : board->OnXYNonProjectedMove(x, y, 0, CPenView::kBoardPen);
            if (last)
                projected ? board->OnXYUp(x, y, 0, CPenView::kBoardPen)
                          : board->OnXYNonProjectedUp(x, y, 0, CPenView::kBoardPen);
            break;
        }
        }
        QApplication::processEvents();
    }
}

// The page point under a view point, from the page object's zoom and the
// visible part, without the view's help.
PointF PageUnder(CPenView& pen, QPointF view)
{
    const float zoom = pen.View().currentPage()->GetRawZoom();
    const CRect visible = pen.State()->GetVisiblePartOfDocument();
    return PointF(static_cast<float>(view.x() / zoom + visible.left),
                  static_cast<float>(view.y() / zoom + visible.top));
}

std::vector<PointF> StoredPoints(IAnnotation4Base* stroke)
{
    std::vector<PointF> points;
    const auto* ink = dynamic_cast<CAnnotationInkbased*>(stroke);
    if (ink == nullptr)
        return points;
    for (UINT i = 0; i < ink->GetNumberOfPoints(); i++)
        points.push_back(ink->GetPoint(i, false, true));
    return points;
}

// ------------------------------------------------------------ exact points

struct tagEXACTROW
{
    const char* name;
    eDevice device;
    int zoom;
    // The stroke runs down from (x, top) to (x, bottom): view pixels, or
    // board units for a board without projection.
    double x;
    double top;
    double bottom;
};

TEST(ViewPenStrokeTest, AStrokeKeepsTheFractionsOfThePointsItsPointerGave)
{
    const std::vector<tagEXACTROW> rows = {
        {"mouse at 100 %", eDevice::Mouse, 100, 400.75, 100.25, 160.25},
        {"mouse at 200 %", eDevice::Mouse, 200, 400.75, 100.25, 160.25},
        {"tablet at 100 %", eDevice::Tablet, 100, 400.75, 100.25, 160.25},
        {"tablet at 150 %", eDevice::Tablet, 150, 401.5, 100.5, 160.5},
        {"tablet at 200 %", eDevice::Tablet, 200, 400.75, 100.25, 160.25},
        // Whole view pixels land between page units once zoomed.
        {"board at 200 %", eDevice::Board, 200, 401, 101, 161},
        {"board at 300 %", eDevice::Board, 300, 401, 101, 161},
        // 4096 board units span the page's 800.
        {"board without projection", eDevice::BoardWithoutProjection, 100, 1001, 1001, 1301},
    };
    for (const tagEXACTROW& row : rows) {
        SCOPED_TRACE(row.name);
        CPenView pen(kViewSize);
        pen.SetZoom(row.zoom);
        std::vector<QPointF> points;
        for (double y = row.top; y <= row.bottom; y += 6.0)
            points.emplace_back(row.x, y);
        Draw(pen, row.device, points);
        ASSERT_EQ(pen.strokes.size(), 1u);
        const std::vector<PointF> stored = StoredPoints(pen.strokes.back());
        ASSERT_GE(stored.size(), 2u);

        PointF first;
        PointF last;
        if (row.device == eDevice::BoardWithoutProjection) {
            // The board spans the page's height, at least 600 units.
            const float height = std::max(600.0f, static_cast<float>(pen.View().pages().currentModel()->GetPageHeight()));
            first = PointF(static_cast<float>(row.x * 800 / 4096), static_cast<float>(row.top * height / 4096));
            last = PointF(first.X, static_cast<float>(points.back().y() * height / 4096));
        } else {
            first = PageUnder(pen, points.front());
            last = PageUnder(pen, points.back());
        }
        // The page points have fractions that whole pixels would lose.
        ASSERT_NE(first.X, std::floor(first.X));
        // A stroke straight down keeps its x all along; its ends are where
        // the pointer went down and came up.
        for (const PointF& p : stored)
            EXPECT_NEAR(p.X, first.X, 1e-3);
        EXPECT_NEAR(stored.front().Y, first.Y, 1e-3);
        EXPECT_NEAR(stored.back().Y, last.Y, 1e-3);
    }
}

// ------------------------------------------------------- repaints under way

// Counts how often the growing stroke is drawn whole.
class CCountingPen : public CoAnnotationPen
{
public:
    explicit CCountingPen(int& draws) : CoAnnotationPen(nullptr), m_draws(draws) {}
    HRESULT DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float zoom) override
    {
        m_draws++;
        return CoAnnotationPen::DrawAnnotation(context, clip, flag, zoom);
    }

private:
    int& m_draws;
};

// The areas the view is asked to paint.
class CPaintRecorder : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.push_back(static_cast<QPaintEvent*>(event)->region().boundingRect());
        return false;
    }
    std::vector<QRect> painted;
};

// A random-looking walk down and across the page, a few pixels a move.
std::vector<QPointF> Walk(QPointF from, int moves)
{
    std::vector<QPointF> points{from};
    for (int i = 1; i <= moves; i++) {
        const double dx = 3.25 * std::sin(i * 0.7) + 1.5;
        const double dy = 2.75 * std::cos(i * 1.3) + 0.5;
        points.push_back(points.back() + QPointF(dx, dy));
    }
    return points;
}

TEST(ViewPenStrokeTest, EachMoveRepaintsOnlyThePieceItAddedFromTheStrokesPicture)
{
    CPenView pen(kViewSize);
    int draws = 0;
    pen.penMaker = [&draws] {
        CComPtr<IAnnotation4Base> made;
        made.Attach(new CCountingPen(draws));
        IgnoreResult(made->PutProperty(CLongProp(PROP_LINE_WIDTH, 3)), "a pen keeps its width");
        IgnoreResult(made->PutProperty(CColorProp(PROP_COLOR, CPenView::kInk)), "a pen keeps its colour");
        return made;
    };
    const std::vector<QPointF> points = Walk(pen.ViewPoint(PointF(100.5f, 100.25f)), 300);
    pen.Tablet(QEvent::TabletPress, points[0]);
    for (int i = 1; i <= 10; i++) {
        pen.Tablet(QEvent::TabletMove, points[static_cast<size_t>(i)]);
        QApplication::processEvents();
    }
    CPaintRecorder recorder;
    pen.View().installEventFilter(&recorder);
    draws = 0;
    for (size_t i = 11; i < points.size(); i++) {
        pen.Tablet(QEvent::TabletMove, points[i]);
        QApplication::processEvents();
    }
    pen.View().removeEventFilter(&recorder);
    // The stroke is painted from the picture it grows in, never again from
    // its points.
    EXPECT_EQ(draws, 0);
    ASSERT_FALSE(recorder.painted.empty());
    // A move paints the few pixels around the segments it brought, however
    // long the stroke has grown (the walk spans hundreds of pixels).
    for (const QRect& area : recorder.painted) {
        EXPECT_LE(area.width(), 40) << area.x() << "," << area.y();
        EXPECT_LE(area.height(), 40) << area.x() << "," << area.y();
    }
    pen.Tablet(QEvent::TabletRelease, points.back());
    QApplication::processEvents();
    ASSERT_EQ(pen.strokes.size(), 1u);
}

// What the window shows of the view's area, as its backing store holds it.
QImage OnScreen(CWhiteboardView& view, QRect area)
{
    const QPoint corner = view.mapTo(view.window(), area.topLeft());
    return view.screen()
        ->grabWindow(view.window()->winId(), corner.x(), corner.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The same area of the view painted whole, from the page object, now.
QImage Repainted(CWhiteboardView& view, QRect area)
{
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(area);
}

QImage White(QSize size)
{
    QImage white(size, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

// Pixels that differ between two pictures of one area by more than the
// few levels by which Cairo draws the edge of a line differently where a
// repaint's clip cuts it (so ink missing, left behind or laid twice counts,
// and the rounding of the page's own lines under small repaints does not).
constexpr int kEdgeLevels = 12;

int Differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int count = 0;
    for (int y = 0; y < a.height(); y++) {
        for (int x = 0; x < a.width(); x++) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q))});
            count += most > kEdgeLevels ? 1 : 0;
        }
    }
    return count;
}

TEST(ViewPenStrokeTest, WhatTheScreenShowsOfAStrokeIsWhatAFullRepaintShows)
{
    for (int zoom : {100, 150}) {
        SCOPED_TRACE(zoom);
        CPenView pen(kViewSize);
        // Ink under the new stroke, so that its pieces are laid over the page.
        CRecordingDocument& document = pen.Document();
        CNotePageController* controller = document.GetPageListController()->GetPageController(document.Page(1));
        CComPtr<CoAnnotationPen> under;
        under.Attach(new CoAnnotationPen(nullptr));
        ASSERT_EQ(under->PutProperty(CColorProp(PROP_COLOR, 0x0000C0)), S_OK);
        ASSERT_EQ(under->PutProperty(CLongProp(PROP_LINE_WIDTH, 5)), S_OK);
        // One straight segment across the stroke's way: a path of several
        // would be drawn a little differently where a repaint's edge cuts
        // it, whatever the stroke does.
        CAtlArray<PointF> line;
        line.Add(PointF(40.0f, 190.0f));
        line.Add(PointF(420.0f, 70.0f));
        ASSERT_EQ(under->InitializeAnnotationFromVectorList(line), S_OK);
        ASSERT_EQ(controller->AddToForeground(controller->AddToMasterList(under), kTopOfPage), S_OK);
        pen.SetZoom(zoom);
        pen.View().update();
        QApplication::processEvents();

        const std::vector<QPointF> points = Walk(pen.ViewPoint(PointF(80.25f, 100.75f)), 120);
        QRectF reach(points.front(), QSizeF(0, 0));
        for (const QPointF& p : points)
            reach = reach.united(QRectF(p, QSizeF(1, 1)));
        const QRect area = reach.toAlignedRect().adjusted(-12, -12, 12, 12) & pen.View().rect();

        pen.Tablet(QEvent::TabletPress, points[0]);
        for (size_t i = 1; i < points.size(); i++) {
            pen.Tablet(QEvent::TabletMove, points[i]);
            QApplication::processEvents();
        }
        const QImage growing = OnScreen(pen.View(), area);
        EXPECT_EQ(Differences(growing, Repainted(pen.View(), area)), 0) << "under way";
        pen.Tablet(QEvent::TabletRelease, points.back());
        QApplication::processEvents();
        const QImage finished = OnScreen(pen.View(), area);
        EXPECT_EQ(Differences(finished, Repainted(pen.View(), area)), 0) << "finished";
        // The stroke is there: more ink than the line under it alone.
        EXPECT_GT(Differences(growing, White(area.size())), 0);
        EXPECT_EQ(pen.strokes.size(), 1u);
    }
}

} // namespace
