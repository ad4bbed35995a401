// The sample preview: where a tool's prototype is given its stroke or
// extent, where a page object is drawn and that it is put back, and what
// the view shows.
#include "controls/TestSupport/PanelProbes.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationHilighter.h"
#include "annotations/AnnotationPen.h"
#include "annotations/AnnotationShape.h"
#include "annotations/AnnotationStraightLine.h"
#include "annotations/XMLAnnotationHelper.h"
#include "dialogs/SampleView.h"
#include "foundation/ComPtr.h"

#include <QRectF>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A page object of a real kind that records the points it is created
// from, where it stands each time it is drawn and every move; its redraw
// rectangle can be fixed by the test.
template <class Base>
class Recorded : public Base
{
public:
    // Passes a null argument to the base constructor of whichever real object type is wrapped.
    Recorded() : Base(nullptr) {}

    // Sets line width and colour 0x000000, so a drawn stroke shows near black. Each PutProperty is
    // expected to return S_OK.
    static CComPtr<Recorded> Make(int lineWidth)
    {
        CComPtr<Recorded> object;
        object.Attach(new Recorded);
        EXPECT_EQ(object->PutProperty(CLongProp(PROP_LINE_WIDTH, lineWidth)), S_OK);
        EXPECT_EQ(object->PutProperty(CColorProp(PROP_COLOR, 0x000000)), S_OK);
        return object;
    }

    // Records the press point and checks that the sample sends no flags at zoom 1, then forwards
    // so the real object still builds itself.
    HRESULT OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT flags, float zoom) override
    {
        points.push_back({x, y});
        EXPECT_EQ(flags, 0u);
        EXPECT_EQ(zoom, 1.0f);
        return Base::OnCreateButtonDown(context, x, y, flags, zoom);
    }
    // Records each move point, checks the flags, then forwards to the real object.
    HRESULT OnCreateMouseMove(KXGraphicsContext* context, float x, float y, UINT flags, float zoom,
                              tagRECT* dirty) override
    {
        points.push_back({x, y});
        EXPECT_EQ(flags, 0u);
        return Base::OnCreateMouseMove(context, x, y, flags, zoom, dirty);
    }
    // Records the release point; the ToolDrag cases expect it to equal the last move point.
    HRESULT OnCreateButtonUp(KXGraphicsContext* context, float x, float y, float zoom) override
    {
        points.push_back({x, y});
        return Base::OnCreateButtonUp(context, x, y, zoom);
    }
    // Logs every repositioning as a QRectF of left, top, width and height before applying it, so
    // tests can see the object moved for drawing and moved back.
    HRESULT put_RawPosition(float left, float top, float right, float bottom) override
    {
        moves.push_back(QRectF(left, top, right - left, bottom - top));
        return Base::put_RawPosition(left, top, right, bottom);
    }
    using Base::DrawAnnotation;
    // Checks the sample draws with no clip, the flag false and zoom 1. It then logs where the
    // object stands at that moment, which is the scaled and centred spot, not its page position.
    HRESULT DrawAnnotation(KXGraphicsContext* context, tagRECT* clip, bool flag, float zoom) override
    {
        EXPECT_EQ(clip, nullptr);
        EXPECT_FALSE(flag);
        EXPECT_EQ(zoom, 1.0f);
        float l = 0, t = 0, r = 0, b = 0;
        EXPECT_EQ(this->get_RawPosition(&l, &t, &r, &b), S_OK);
        drawnAt.push_back(QRectF(l, t, r - l, b - t));
        return Base::DrawAnnotation(context, clip, flag, zoom);
    }
    // When the test has fixed redraw, that rectangle is returned, so a case can choose the size
    // SampleView fits to.
    CRect get_RedrawRect(bool withBadges, float zoom) override
    {
        return redraw ? *redraw : Base::get_RedrawRect(withBadges, zoom);
    }

    std::vector<PointF> points;
    std::vector<QRectF> moves;
    std::vector<QRectF> drawnAt;
    std::optional<CRect> redraw;
};

using Line = Recorded<CoAnnotationStraightLine>;
using Shape = Recorded<CoAnnotationShape>;
using Pen = Recorded<CoAnnotationPen>;
using Hilighter = Recorded<CoAnnotationHilighter>;

// Makes a view of the given size at the origin and previews the object as the given kind. It
// returns the picture Painted takes of the view. Kind SampleView::kToolKind marks a tool
// prototype; 0 is used for page objects.
QImage Show(IAnnotation4Base* object, int kind, const QSize& size)
{
    SampleView view(QRect(QPoint(0, 0), size));
    view.setPreviewAnnotation(object, kind, nullptr);
    return Painted(view);
}

// The box of the points an object was created from.
QRectF PointBox(const std::vector<PointF>& points)
{
    // Needs at least one point, because front() is read before the loop; callers assert there are
    // several.
    float left = points.front().X, right = left, top = points.front().Y, bottom = top;
    for (const PointF& p : points) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    return QRectF(left, top, right - left, bottom - top);
}

// A drag tool: its kind, line width and view → the drag's two corners.
struct DragCase
{
    const char* name;
    ANNOTATION_TYPE kind;
    int lineWidth;
    QSize view;
    PointF from;
    PointF to;
};

class ToolDrag : public testing::TestWithParam<DragCase>
{};

// A line or a shape is created with a press at from, one move to to, and a release at to, giving
// exactly three points. It is drawn once.
TEST_P(ToolDrag, TheObjectIsDraggedAcrossTheSampleArea)
{
    const DragCase& c = GetParam();
    std::vector<PointF> points;
    std::vector<QRectF> drawnAt;
    if (c.kind == ANNOTATION_STRAIGHT_LINE) {
        CComPtr<Line> line = Line::Make(c.lineWidth);
        Show(line, SampleView::kToolKind, c.view);
        points = line->points;
        drawnAt = line->drawnAt;
    } else {
        CComPtr<Shape> shape = Shape::Make(c.lineWidth);
        Show(shape, SampleView::kToolKind, c.view);
        points = shape->points;
        drawnAt = shape->drawnAt;
    }
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].X, c.from.X);
    EXPECT_EQ(points[0].Y, c.from.Y);
    EXPECT_EQ(points[1].X, c.to.X);
    EXPECT_EQ(points[1].Y, c.to.Y);
    EXPECT_EQ(points[2].X, c.to.X);
    EXPECT_EQ(points[2].Y, c.to.Y);
    EXPECT_EQ(drawnAt.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolDrag,
    testing::Values(DragCase{"LineOfThree", ANNOTATION_STRAIGHT_LINE, 3, {200, 100}, {6, 6}, {194, 94}},
                    DragCase{"LineOfOne", ANNOTATION_STRAIGHT_LINE, 1, {200, 100}, {2, 2}, {198, 98}},
                    DragCase{"LineAtTheShrinkLimit", ANNOTATION_STRAIGHT_LINE, 29, {300, 300}, {58, 58}, {242, 242}},
                    DragCase{"LineAboveTheShrinkLimit", ANNOTATION_STRAIGHT_LINE, 30, {200, 100}, {0, 0}, {200, 100}},
                    DragCase{"ShapeOfFive", ANNOTATION_SHAPE, 5, {200, 100}, {5, 5}, {195, 95}},
                    DragCase{"ShapeInATallView", ANNOTATION_SHAPE, 30, {100, 160}, {0, 30}, {100, 130}},
                    DragCase{"ShapeOfTwoInATallView", ANNOTATION_SHAPE, 2, {100, 161}, {2, 32}, {98, 128}},
                    DragCase{"ShapeInAWideView", ANNOTATION_SHAPE, 40, {160, 100}, {0, 0}, {160, 100}}),
    [](const testing::TestParamInfo<DragCase>& info) { return info.param.name; });

// A pen tool: its width and view → the box its wave fills.
struct WaveCase
{
    const char* name;
    int lineWidth;
    QSize view;
    CRect box;
};

class PenWave : public testing::TestWithParam<WaveCase>
{};

// A pen tool is created from a sampled wave. It starts at the box's left edge near its bottom and
// reaches within 1 unit of the top. Its last point lies inside the right edge by at most 4 units,
// the sampling step. It is drawn once.
TEST_P(PenWave, TheWaveFillsTheAreaLeftByThePensWidth)
{
    const WaveCase& c = GetParam();
    CComPtr<Pen> pen = Pen::Make(c.lineWidth);
    Show(pen, SampleView::kToolKind, c.view);
    ASSERT_GT(pen->points.size(), 3u);
    // The wave starts at the bottom left, a point every 4 units, and
    // reaches the top of the box on its way.
    EXPECT_EQ(pen->points.front().X, static_cast<float>(c.box.left));
    EXPECT_NEAR(pen->points.front().Y, static_cast<float>(c.box.bottom), 0.01);
    const QRectF box = PointBox(pen->points);
    // The wave is sampled every 4 units, so its crest may fall a little
    // short of the top.
    EXPECT_NEAR(box.top(), c.box.top, 1.0);
    EXPECT_LT(box.right(), c.box.right);
    EXPECT_GE(box.right(), c.box.right - 4);
    EXPECT_EQ(pen->drawnAt.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Pens, PenWave,
                         testing::Values(WaveCase{"OfFive", 5, {200, 100}, CRect(25, 40, 175, 60)},
                                         WaveCase{"Thin", 1, {200, 100}, CRect(21, 36, 179, 64)},
                                         WaveCase{"Thick", 20, {300, 300}, CRect(40, 55, 260, 245)},
                                         WaveCase{"InATallView", 10, {100, 160}, CRect(30, 75, 70, 85)}),
                         [](const testing::TestParamInfo<WaveCase>& info) { return info.param.name; });

// A highlighter of width 5 in 200×100 starts its wave at x 25, the same as the pen case OfFive, so
// it is treated as a pen.
TEST(SampleView, HighlighterIsAPenKind)
{
    CComPtr<Hilighter> marker = Hilighter::Make(5);
    Show(marker, SampleView::kToolKind, QSize(200, 100));
    ASSERT_GT(marker->points.size(), 3u);
    EXPECT_EQ(marker->points.front().X, 25.0f);
}

// A black line of width 3 darkens the view's centre, within a tolerance of 60. The corners at
// (190,10) and (10,90) stay pure white.
TEST(SampleView, TheStrokesMiddleIsDrawnAndTheRestIsWhite)
{
    CComPtr<Line> line = Line::Make(3);
    const QImage image = Show(line, SampleView::kToolKind, QSize(200, 100));
    EXPECT_TRUE(Near(image.pixel(100, 50), qRgb(0, 0, 0), 60));
    EXPECT_EQ(image.pixel(190, 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 90), qRgb(255, 255, 255));
}

// Unlike a page object, a tool prototype is not put back. It keeps the drag box (6,6) to (194,94),
// which is 188 by 88.
TEST(SampleView, ToolPreviewReshapesThePrototype)
{
    CComPtr<Line> line = Line::Make(3);
    Show(line, SampleView::kToolKind, QSize(200, 100));
    float l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(line->get_RawPosition(&l, &t, &r, &b), S_OK);
    EXPECT_EQ(QRectF(l, t, r - l, b - t), QRectF(6, 6, 188, 88));
}

// A page object: its redraw rectangle and position, and the view → where
// it is drawn.
struct ObjectCase
{
    const char* name;
    CRect redraw;
    QRectF position;
    QSize view;
    QRectF drawn;
};

class ObjectFit : public testing::TestWithParam<ObjectCase>
{};

// A shape is placed at the case's position with its redraw rectangle fixed. The log is cleared, so
// only the preview's two moves count: one to the drawing spot and one back to the position. The
// shape is drawn once at the expected rectangle and is never created from points.
TEST_P(ObjectFit, DrawnScaledDownCentredAndPutBack)
{
    const ObjectCase& c = GetParam();
    CComPtr<Shape> shape = Shape::Make(1);
    ASSERT_EQ(shape->put_RawPosition(static_cast<float>(c.position.left()), static_cast<float>(c.position.top()),
                                     static_cast<float>(c.position.right()), static_cast<float>(c.position.bottom())),
              S_OK);
    shape->moves.clear();
    shape->redraw = c.redraw;
    Show(shape, 0, c.view);
    ASSERT_EQ(shape->drawnAt.size(), 1u);
    EXPECT_EQ(shape->drawnAt[0], c.drawn);
    float l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(shape->get_RawPosition(&l, &t, &r, &b), S_OK);
    EXPECT_EQ(QRectF(l, t, r - l, b - t), c.position);
    ASSERT_EQ(shape->moves.size(), 2u);
    EXPECT_EQ(shape->moves[1], c.position);
    EXPECT_TRUE(shape->points.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Objects, ObjectFit,
    testing::Values(
        // Fits: its own size, centred.
        ObjectCase{"Smaller", CRect(96, 96, 154, 134), QRectF(100, 100, 50, 30), {200, 100}, QRectF(75, 35, 50, 30)},
        // Twice the view both ways: half size.
        ObjectCase{"TwiceTheView", CRect(0, 0, 400, 200), QRectF(10, 20, 400, 200), {200, 100}, QRectF(0, 0, 200, 100)},
        // Larger one way only: the tighter ratio wins.
        ObjectCase{"Wider", CRect(0, 0, 800, 100), QRectF(0, 0, 800, 100), {200, 100}, QRectF(0, 37, 200, 26)},
        ObjectCase{"InATallView", CRect(0, 0, 200, 100), QRectF(0, 0, 200, 100), {100, 160}, QRectF(0, 55, 100, 50)},
        // Never enlarged.
        ObjectCase{"Tiny", CRect(0, 0, 10, 10), QRectF(500, 500, 10, 10), {200, 100}, QRectF(95, 45, 10, 10)}),
    [](const testing::TestParamInfo<ObjectCase>& info) { return info.param.name; });

// A real red rectangle that stands far outside the view, at (1000, 2000), still shows red at the
// view's centre, within a tolerance of 8. Its corners stay white, and afterwards the rectangle
// reports its old position.
TEST(SampleView, AnObjectIsShownInTheMiddleAndStaysWhereItWas)
{
    CComPtr<IAnnotation4Base> shape;
    ASSERT_EQ(
        CXMLAnnotationHelper::CreateAnnotationFromXMLText(
            R"(<rect x="1000" y="2000" width="60" height="40" stroke="#FF0000" stroke-width="1" fill="#FF0000"/>)",
            nullptr, &shape),
        S_OK);
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->put_RawPosition(1000.0f, 2000.0f, 1060.0f, 2040.0f), S_OK);
    const QImage image = Show(shape, 0, QSize(200, 100));
    EXPECT_TRUE(Near(image.pixel(100, 50), qRgb(255, 0, 0), 8));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(195, 95), qRgb(255, 255, 255));
    float l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(shape->get_RawPosition(&l, &t, &r, &b), S_OK);
    EXPECT_EQ(QRectF(l, t, r - l, b - t), QRectF(1000, 2000, 60, 40));
}

TEST(SampleView, AnEmptyGroupDrawsNothing)
{
    CComPtr<IAnnotation4Base> group = CreateAnnotationObject(ANNOTATION_GROUP, nullptr);
    ASSERT_TRUE(group);
    const QImage image = Show(group, 0, QSize(120, 80));
    // An empty group leaves every pixel of the view white.
    EXPECT_FALSE(AnyPixel(image, image.rect(), [](QRgb pixel) { return pixel != qRgb(255, 255, 255); }));

    // Whatever the object, a rectangle it covers without area means no draw
    // and no move.
    CComPtr<Shape> shape = Shape::Make(1);
    // Clears any moves logged before the loop, so the check covers only the three previews.
    shape->moves.clear();
    // Zero width, zero height, or both.
    for (const CRect& flat : {CRect(0, 0, 0, 0), CRect(10, 10, 50, 10), CRect(10, 10, 10, 50)}) {
        shape->redraw = flat;
        Show(shape, 0, QSize(120, 80));
    }
    EXPECT_TRUE(shape->drawnAt.empty());
    EXPECT_TRUE(shape->moves.empty());
}

// The corners are near the float limit, and their span of 6e38 exceeds the largest float. The
// object must still be drawn once and end with exactly the corners it had before.
TEST(SampleView, AnObjectOfExtremeSizeIsPutBackUnharmed)
{
    CComPtr<Shape> shape = Shape::Make(1);
    shape->redraw = CRect(0, 0, 100, 100);
    ASSERT_EQ(shape->put_RawPosition(-3.0e38f, -3.0e38f, 3.0e38f, 3.0e38f), S_OK);
    float before[4] = {};
    ASSERT_EQ(shape->get_RawPosition(&before[0], &before[1], &before[2], &before[3]), S_OK);
    Show(shape, 0, QSize(120, 80));
    ASSERT_EQ(shape->drawnAt.size(), 1u);
    float after[4] = {};
    ASSERT_EQ(shape->get_RawPosition(&after[0], &after[1], &after[2], &after[3]), S_OK);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after[i], before[i]) << i;
}

// With no object given, the view reports a null object and kind 0, and paints only white.
TEST(SampleView, WithoutAnObjectTheViewIsWhite)
{
    SampleView view(QRect(0, 0, 60, 40));
    EXPECT_EQ(view.previewAnnotation(), nullptr);
    EXPECT_EQ(view.kind(), 0);
    const QImage image = Painted(view);
    EXPECT_FALSE(AnyPixel(image, image.rect(), [](QRgb pixel) { return pixel != qRgb(255, 255, 255); }));
}

} // namespace
