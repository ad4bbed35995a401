// The eraser layer over a real page, its controller and real pen strokes:
// the steps of one stroke in order, the spacing of erased points, the band
// of a segment, the loop-and-tap gesture and its time limit, the outline
// drawn at the pointer, and input the layer must ignore or keep from the
// layers below.
#include "pageengine/EraserLayer.h"
#include "CairoImage.h"
#include "RecordingSelection.h"
#include "RecordingStatCollector.h"
#include "TestPage.h"
#include "annotations/AnnotationPen.h"
#include "pageengine/TestSupport/FakeToolManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

namespace {

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string PointFText(PointF p)
{
    return Number(p.X) + "," + Number(p.Y);
}

// The page controller's erasing and clean-up calls, written to the step log
// before they are carried out.
class CStepController : public CNotePageController
{
public:
    CStepController(IDocumentServicesForSubObjects* services, CNotePageModel* model, CallLog& steps)
        : CNotePageController(services, model), m_steps(steps)
    {}
    void DoEraseCircleInForegroundList(PointF centre, float radius) override
    {
        m_steps.push_back("Circle " + PointFText(centre) + " " + Number(radius));
        CNotePageController::DoEraseCircleInForegroundList(centre, radius);
    }
    void DoErasePolygonInForegroundList(const PointF* points, UINT count) override
    {
        std::string line = "Polygon";
        for (UINT i = 0; i < count; ++i)
            line += " " + PointFText(points[i]);
        m_steps.push_back(line);
        CNotePageController::DoErasePolygonInForegroundList(points, count);
    }
    void DoEraseRegionInForegroundList(KXRegion& region) override
    {
        m_steps.push_back("Region");
        CNotePageController::DoEraseRegionInForegroundList(region);
    }
    void CleanupEraserMess(float zoom) override
    {
        m_steps.push_back("Cleanup " + Number(zoom));
        CNotePageController::CleanupEraserMess(zoom);
    }
    UINT PushPageStateForUndo(tagUNDOREDOTYPE type, bool keep) override
    {
        m_steps.push_back("PushUndo " + std::to_string(type) + (keep ? " keep" : ""));
        return CNotePageController::PushPageStateForUndo(type, keep);
    }
    void ForceGroupableWritingFinish() override
    {
        m_steps.push_back("FinishWriting");
        CNotePageController::ForceGroupableWritingFinish();
    }

private:
    CallLog& m_steps;
};

// The page's redraw lock, the redraws the layer asks for and the
// selection's changes.
class CStepPage : public CTestPage
{
public:
    CStepPage(CallLog& steps, CallLog& selection) : m_steps(steps), m_selection(selection) {}
    ISelectedAnnotations* GetSelectedAnnotations() override { return &m_selection; }
    void LockPageRedraw() override
    {
        m_steps.push_back("Lock");
        CTestPage::LockPageRedraw();
    }
    void UnlockPageRedraw() override
    {
        m_steps.push_back("Unlock");
        // The collected redraw the unlock sends on is not a request of the
        // layer's.
        m_bUnlocking = true;
        CTestPage::UnlockPageRedraw();
        m_bUnlocking = false;
    }
    void RequestPageRedraw(CRect rect) override
    {
        if (!m_bUnlocking)
            m_steps.push_back("Redraw " + RectText(rect));
        CTestPage::RequestPageRedraw(rect);
    }

private:
    CallLog& m_steps;
    CRecordingSelection m_selection;
    bool m_bUnlocking = false;
};

constexpr short kBoardStream = 0x101; // contact 1 of board 1
constexpr UINT kBoard = POINTER_BOARD_CONTACT;

class EraserLayerTest : public ::testing::Test
{
protected:
    EraserLayerTest()
    {
        page.SetRawZoom(1.0f);
        (void)page.Initialize(nullptr, &platform, &parent, &tools, &state, &model, &controller, nullptr);
        tools.SetEraserTool(kMouseInputStream, 30);
        layer = std::make_unique<CEraserLayer>(&tools, &state, &page, new CRecordingLayer(below, nullptr));
        layer->SetTickSource([this] { return now; });
    }

    HRESULT Down(tagPOINT pt, short stream = kMouseInputStream, UINT flags = POINTER_LEFT_BUTTON)
    {
        action = 0;
        return layer->OnLButtonDown(stream, ctx, flags, pt, action);
    }
    HRESULT Move(tagPOINT pt, short stream = kMouseInputStream, UINT flags = POINTER_LEFT_BUTTON)
    {
        return layer->OnMouseMove(stream, ctx, flags, pt);
    }
    HRESULT Up(tagPOINT pt, short stream = kMouseInputStream, UINT flags = POINTER_LEFT_BUTTON)
    {
        return layer->OnLButtonUp(stream, ctx, flags, pt);
    }
    // A pen stroke through the points, shown on top of the page.
    tagANNOTATION_ID Stroke(std::initializer_list<PointF> points)
    {
        CComPtr<CoAnnotationPen> pen;
        pen.Attach(new CoAnnotationPen(nullptr));
        CAtlArray<PointF> list;
        for (const PointF& p : points)
            list.Add(p);
        EXPECT_EQ(pen->InitializeAnnotationFromVectorList(list), S_OK);
        const tagANNOTATION_ID id = controller.AddToMasterList(pen);
        EXPECT_EQ(controller.AddToForeground(id, kTopOfPage), S_OK);
        return id;
    }
    // The steps of one kind ("Circle", "Polygon", ...).
    CallLog Only(const std::string& kind) const
    {
        CallLog lines;
        for (const std::string& line : steps)
            if (line.rfind(kind, 0) == 0)
                lines.push_back(line);
        return lines;
    }
    // An eraser stroke once around a circle: more than enough points for a
    // loop, each far enough from the one before.
    void DrawLoop(PointF centre, float radius)
    {
        constexpr int kSteps = 24;
        auto at = [&](int i) {
            const double angle = 2 * std::numbers::pi * i / kSteps;
            return tagPOINT{static_cast<LONG>(std::lround(centre.X + radius * std::cos(angle))),
                            static_cast<LONG>(std::lround(centre.Y + radius * std::sin(angle)))};
        };
        ASSERT_EQ(Down(at(0)), S_OK);
        for (int i = 1; i < kSteps; ++i)
            ASSERT_EQ(Move(at(i)), S_OK);
        ASSERT_EQ(Up(at(kSteps)), S_OK);
    }

    CallLog log;
    CallLog steps;
    CallLog below;
    CallLog selection;
    CRecordingPageParent parent{log};
    CRecordingPlatformServices platform{log};
    CRecordingUIState state{log};
    CRecordingDocumentServices services;
    CNotePageModel model{&services, u"page0.svg", u"Page 1"};
    CStepController controller{&services, &model, steps};
    CStepPage page{steps, selection};
    CFakeToolManager tools;
    CRecordingStatCollector stats;
    std::unique_ptr<CEraserLayer> layer;
    DWORD now = 50000;
    CURSORACTION action = 0;
    CairoImage image{4};
    KXGraphicsContext ctx{image.cr};
};

TEST_F(EraserLayerTest, DownAndUpAtOnePointEraseOneCircleAndRecordTheSteps)
{
    EXPECT_EQ(Down({100, 100}), S_OK);
    EXPECT_EQ(action, 1);
    EXPECT_EQ(selection, CallLog{"UnselectAll"});
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(Up({100, 100}), S_OK);

    EXPECT_EQ(steps, (CallLog{"Lock", "Circle 100,100 15", "Redraw 80,80,120,120", "Redraw 80,80,120,120", "Unlock",
                              "Redraw 65,65,135,135", "PushUndo 17", "Cleanup 1", "FinishWriting"}));
    EXPECT_EQ(stats.entries, (std::vector<std::string>{"6 Erase Start 30", "6 Erase End 0"}));
    EXPECT_TRUE(below.empty());
    ASSERT_EQ(services.undo.GetUndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_ERASING);
}

TEST_F(EraserLayerTest, ATapCutsARealStrokeAndUndoBringsItBack)
{
    const tagANNOTATION_ID stroke = Stroke({PointF(0, 100), PointF(200, 100)});
    ASSERT_EQ(Down({100, 100}), S_OK);
    ASSERT_EQ(Up({100, 100}), S_OK);

    EXPECT_FALSE(model.IsInForegroundList(stroke));
    ASSERT_EQ(model.GetForegroundAnnotationCount(), 2u);
    for (UINT i = 0; i < 2; ++i) {
        float l = 0, t = 0, r = 0, b = 0;
        (void)model.GetForegroundAnnotationByIndex(i)->get_RawPosition(&l, &t, &r, &b);
        // Neither piece reaches into the erased circle.
        EXPECT_TRUE(r <= 86.0f || l >= 114.0f) << l << " " << r;
    }
    services.undo.Undo();
    ASSERT_EQ(model.GetForegroundAnnotationCount(), 1u);
    EXPECT_TRUE(model.IsInForegroundList(stroke));
}

TEST_F(EraserLayerTest, AMoveOfOneUnitErasesBothEndsButNoBandAndStaysATap)
{
    ASSERT_EQ(Down({100, 100}), S_OK);
    ASSERT_EQ(Move({101, 100}), S_OK);
    EXPECT_EQ(steps, (CallLog{"Lock", "Circle 100,100 15", "Circle 101,100 15", "Redraw 80,80,120,120",
                              "Redraw 81,80,121,120", "Unlock"}));
    steps.clear();
    ASSERT_EQ(Up({101, 100}), S_OK);
    // Nothing further is erased, and no loop was drawn to empty.
    EXPECT_TRUE(Only("Circle").empty());
    EXPECT_TRUE(Only("Region").empty());
    EXPECT_EQ(Only("PushUndo"), CallLog{"PushUndo 17"});
}

TEST_F(EraserLayerTest, PointsCloserThanTwentyUnitsAreSkippedUntilASecondHasPassed)
{
    ASSERT_EQ(Down({100, 100}), S_OK);
    ASSERT_EQ(Move({101, 100}), S_OK); // the first point always erases
    steps.clear();
    ASSERT_EQ(Move({110, 100}), S_OK); // 9 units from the last erased point
    ASSERT_EQ(Move({113, 115}), S_OK); // 12,15: squared 369
    now += CEraserContext::kStillTime; // still not longer than a second
    ASSERT_EQ(Move({101, 119}), S_OK); // squared 361
    EXPECT_TRUE(steps.empty());
    ASSERT_EQ(Move({113, 116}), S_OK); // 12,16: exactly 20 units
    EXPECT_EQ(Only("Circle"), CallLog{"Circle 113,116 15"});
    steps.clear();
    ASSERT_EQ(Move({114, 116}), S_OK);
    EXPECT_TRUE(steps.empty());
    now += CEraserContext::kStillTime + 1;
    ASSERT_EQ(Move({114, 116}), S_OK); // after more than a second, any point
    EXPECT_EQ(Only("Circle"), CallLog{"Circle 114,116 15"});
}

TEST_F(EraserLayerTest, TheBandIsTheRectangleOfHalfWidthRAroundTheSegment)
{
    PointF band[4];
    CEraserLayer::FindAreaToErase(PointF(100, 100), PointF(140, 130), 10, band);
    // d = a - b = (-40, -30), u = d / 50 * 10 = (-8, -6).
    const PointF expected[4] = {PointF(94, 108), PointF(106, 92), PointF(146, 122), PointF(134, 138)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(band[i].X, expected[i].X) << i;
        EXPECT_FLOAT_EQ(band[i].Y, expected[i].Y) << i;
    }

    // A segment at least a radius long erases that band between its circles.
    tools.SetEraserTool(kMouseInputStream, 20);
    ASSERT_EQ(Down({100, 100}), S_OK);
    ASSERT_EQ(Move({140, 130}), S_OK);
    EXPECT_EQ(steps, (CallLog{"Lock", "Circle 100,100 10", "Polygon 94,108 106,92 146,122 134,138", "Circle 140,130 10",
                              "Redraw 85,85,115,115", "Redraw 125,115,155,145", "Unlock"}));
}

TEST_F(EraserLayerTest, ASegmentWithoutLengthHasADegenerateBand)
{
    PointF band[4];
    CEraserLayer::FindAreaToErase(PointF(7, 9), PointF(7, 9), 10, band);
    for (const PointF& corner : band) {
        EXPECT_EQ(corner.X, 7.0f);
        EXPECT_EQ(corner.Y, 9.0f);
    }
}

TEST_F(EraserLayerTest, TheBandCutsAStrokeTheCirclesMiss)
{
    // A vertical stroke crossed halfway between the two ends of a long
    // segment: only the band reaches it.
    const tagANNOTATION_ID stroke = Stroke({PointF(200, 50), PointF(200, 150)});
    ASSERT_EQ(Down({100, 100}), S_OK);
    ASSERT_EQ(Move({300, 100}), S_OK);
    ASSERT_EQ(Up({300, 100}), S_OK);
    EXPECT_FALSE(model.IsInForegroundList(stroke));
    EXPECT_EQ(model.GetForegroundAnnotationCount(), 2u);
}

struct LoopTapCase
{
    const char* name;
    DWORD delay;
    tagPOINT tap;
    bool erasesLoop;
};

class EraserLoopTest : public EraserLayerTest, public ::testing::WithParamInterface<LoopTapCase>
{};

TEST_P(EraserLoopTest, ATapInsideAFreshLoopErasesEverythingInIt)
{
    const LoopTapCase& c = GetParam();
    // A stroke inside the loop that neither the loop's path nor the tap
    // touches.
    const tagANNOTATION_ID inside = Stroke({PointF(270, 340), PointF(330, 340)});
    DrawLoop(PointF(300, 300), 100);
    ASSERT_TRUE(model.IsInForegroundList(inside));
    EXPECT_TRUE(Only("Region").empty());
    steps.clear();

    now += c.delay;
    ASSERT_EQ(Down(c.tap), S_OK);
    ASSERT_EQ(Up(c.tap), S_OK);

    const std::string tapCircle = "Circle " + std::to_string(c.tap.x) + "," + std::to_string(c.tap.y) + " 15";
    if (c.erasesLoop) {
        // The tap's circle, the closing band between the loop's first and
        // last recorded points, then the loop's area.
        ASSERT_EQ(Only("Region"), CallLog{"Region"}) << c.name;
        EXPECT_EQ(Only("Circle").front(), tapCircle);
        EXPECT_EQ(Only("Circle").size(), 2u);
        EXPECT_FALSE(model.IsInForegroundList(inside));
        EXPECT_EQ(model.GetForegroundAnnotationCount(), 0u);
    } else {
        EXPECT_TRUE(Only("Region").empty()) << c.name;
        EXPECT_EQ(Only("Circle"), CallLog{tapCircle});
        EXPECT_TRUE(model.IsInForegroundList(inside));
    }
    // The loop is used up either way: a second tap erases only its circle.
    steps.clear();
    ASSERT_EQ(Down({300, 300}), S_OK);
    ASSERT_EQ(Up({300, 300}), S_OK);
    EXPECT_TRUE(Only("Region").empty());
}

INSTANTIATE_TEST_SUITE_P(Taps, EraserLoopTest,
                         ::testing::Values(LoopTapCase{"at once", 0, {300, 300}, true},
                                           LoopTapCase{"after 999 ms", 999, {300, 300}, true},
                                           LoopTapCase{"after 1000 ms", 1000, {300, 300}, false},
                                           LoopTapCase{"outside", 0, {450, 300}, false}),
                         [](const ::testing::TestParamInfo<LoopTapCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST_F(EraserLayerTest, AShortStrokeRecordsNoLoop)
{
    // Four moves of 30 units: too few recorded points for a loop.
    ASSERT_EQ(Down({100, 100}), S_OK);
    for (LONG x = 130; x <= 220; x += 30)
        ASSERT_EQ(Move({x, 100}), S_OK);
    ASSERT_EQ(Up({250, 100}), S_OK);
    steps.clear();
    ASSERT_EQ(Down({160, 100}), S_OK);
    ASSERT_EQ(Up({160, 100}), S_OK);
    EXPECT_TRUE(Only("Region").empty());
}

TEST_F(EraserLayerTest, PointsFromAnotherOriginThanTheDownAreIgnored)
{
    tools.SetEraserTool(BoardNumberOfStream(kBoardStream), 30);
    ASSERT_EQ(Down({100, 100}, kBoardStream, kBoard), S_OK);
    // A mouse point within the board stroke: consumed, nothing erased.
    EXPECT_EQ(Move({300, 300}, kBoardStream, POINTER_LEFT_BUTTON), S_OK);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(Move({100, 140}, kBoardStream, kBoard), S_OK);
    EXPECT_EQ(Only("Circle"), (CallLog{"Circle 100,100 15", "Circle 100,140 15"}));
    steps.clear();
    // An up from the other origin erases nothing but still ends the stroke.
    EXPECT_EQ(Up({400, 400}, kBoardStream, POINTER_LEFT_BUTTON), S_OK);
    EXPECT_TRUE(Only("Circle").empty());
    EXPECT_EQ(Only("PushUndo"), CallLog{"PushUndo 17"});
    EXPECT_EQ(stats.entries.back(), "6 Erase End " + std::to_string(kBoardStream));
}

TEST_F(EraserLayerTest, AConsumedDownNeverReachesTheLowerLayers)
{
    tools.SetTool(2, TOOL_PEN);
    ASSERT_EQ(Down({10, 10}), S_OK);
    EXPECT_TRUE(below.empty());
    // Another stream with another tool goes on down ...
    EXPECT_EQ(Down({20, 20}, 2), E_NOTIMPL);
    EXPECT_EQ(below, CallLog{"Down 20,20"});
    // ... but its moves and ups are kept here while the eraser is down.
    EXPECT_EQ(Move({30, 30}, 2), S_OK);
    EXPECT_EQ(below, CallLog{"Down 20,20"});
    ASSERT_EQ(Up({10, 10}), S_OK);
    EXPECT_EQ(Move({40, 40}, 2), E_NOTIMPL);
    EXPECT_EQ(Up({40, 40}, 2), E_NOTIMPL);
    EXPECT_EQ(below, (CallLog{"Down 20,20", "Move 40,40", "Up 40,40"}));
}

TEST_F(EraserLayerTest, ABoardsContactsShareTheBoardsTool)
{
    tools.SetEraserTool(1, 40);
    ASSERT_EQ(Down({100, 100}, kBoardStream, kBoard), S_OK);
    ASSERT_EQ(Down({300, 300}, static_cast<short>(0x201), kBoard), S_OK);
    ASSERT_EQ(Up({300, 300}, static_cast<short>(0x201), kBoard), S_OK);
    ASSERT_EQ(Up({100, 100}, kBoardStream, kBoard), S_OK);
    // Two strokes at once, each erasing with its own context.
    EXPECT_EQ(Only("Circle"), (CallLog{"Circle 300,300 20", "Circle 100,100 20"}));
    EXPECT_EQ(stats.entries,
              (std::vector<std::string>{"6 Erase Start 40", "6 Erase Start 40", "6 Erase End 513", "6 Erase End 257"}));
}

TEST_F(EraserLayerTest, AMoveOrUpWithoutAStrokeIsConsumedAndTheUpStillCleansUp)
{
    EXPECT_EQ(Move({10, 10}), S_OK);
    EXPECT_EQ(Up({10, 10}), S_OK);
    EXPECT_TRUE(below.empty());
    EXPECT_EQ(steps, (CallLog{"PushUndo 17", "Cleanup 1", "FinishWriting"}));
    EXPECT_TRUE(stats.entries.empty());
}

TEST_F(EraserLayerTest, AnEraserWithoutDiameterErasesNothing)
{
    tools.SetEraserTool(kMouseInputStream, 0);
    const tagANNOTATION_ID stroke = Stroke({PointF(0, 100), PointF(200, 100)});
    ASSERT_EQ(Down({100, 100}), S_OK);
    ASSERT_EQ(Move({100, 100}), S_OK);
    ASSERT_EQ(Move({100, 90}), S_OK);
    ASSERT_EQ(Up({100, 100}), S_OK);
    EXPECT_EQ(steps, (CallLog{"Redraw 80,80,120,120", "PushUndo 17", "Cleanup 1", "FinishWriting"}));
    EXPECT_TRUE(model.IsInForegroundList(stroke));
}

// A canvas of 100 x 100 pixels at page scale, filled with opaque grey as
// the layers below would paint it.
struct GreyCanvas
{
    static constexpr uint32_t kGrey = 0xFF808080u;
    GreyCanvas()
    {
        cairo_set_source_rgb(image.cr, 128 / 255.0, 128 / 255.0, 128 / 255.0);
        cairo_paint(image.cr);
    }
    CairoImage image{100};
    KXGraphicsContext ctx{image.cr};
};

TEST_F(EraserLayerTest, TheOutlineIsABlackCircleWithAWhiteRingInside)
{
    GreyCanvas canvas;
    ASSERT_EQ(Down({50, 50}), S_OK);
    layer->RefreshBackingStore(canvas.ctx, tagRECT{0, 0, 100, 100});

    // Diameter 30 around (50, 50): the black line on the circle of radius
    // 15, the white ring 3 wide on the circle of radius 14 inside it.
    for (const auto& [x, y] : {std::pair{36, 50}, {63, 50}, {50, 36}, {50, 63}})
        EXPECT_EQ(canvas.image.Pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
    // Outside the white ring the black line darkens the grey.
    for (const auto& [x, y] : {std::pair{34, 50}, {65, 50}, {50, 34}, {50, 65}}) {
        const uint32_t pixel = canvas.image.Pixel(x, y);
        EXPECT_LT(pixel & 0xFFu, 0x70u) << x << "," << y;
        EXPECT_EQ(pixel >> 24, 0xFFu) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{50, 50}, {40, 50}, {32, 50}, {67, 50}})
        EXPECT_EQ(canvas.image.Pixel(x, y), GreyCanvas::kGrey) << x << "," << y;

    // The outline follows the last erased point and goes with the stroke.
    ASSERT_EQ(Move({70, 50}), S_OK);
    GreyCanvas moved;
    layer->RefreshBackingStore(moved.ctx, tagRECT{0, 0, 100, 100});
    EXPECT_EQ(moved.image.Pixel(56, 50), 0xFFFFFFFFu);
    EXPECT_EQ(moved.image.Pixel(36, 50), GreyCanvas::kGrey);
    ASSERT_EQ(Up({70, 50}), S_OK);
    GreyCanvas after;
    layer->RefreshBackingStore(after.ctx, tagRECT{0, 0, 100, 100});
    EXPECT_EQ(after.image.Pixel(56, 50), GreyCanvas::kGrey);
    EXPECT_EQ(after.image.Pixel(54, 50), GreyCanvas::kGrey);
}

TEST_F(EraserLayerTest, OtherToolsPassEverythingDown)
{
    tools.SetTool(kMouseInputStream, TOOL_SELECT);
    EXPECT_EQ(Down({1, 2}), E_NOTIMPL);
    EXPECT_EQ(Move({3, 4}), E_NOTIMPL);
    EXPECT_EQ(Up({5, 6}), E_NOTIMPL);
    EXPECT_EQ(below, (CallLog{"Down 1,2", "Move 3,4", "Up 5,6"}));
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(selection.empty());
    EXPECT_EQ(action, 0);
}

TEST_F(EraserLayerTest, DestroyingTheLayerMidStrokeLeavesThePageAlone)
{
    const tagANNOTATION_ID stroke = Stroke({PointF(0, 100), PointF(200, 100)});
    ASSERT_EQ(Down({100, 100}), S_OK);
    ASSERT_EQ(Down({100, 100}), S_OK); // a second down replaces the stroke
    layer.reset();
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(model.IsInForegroundList(stroke));
    EXPECT_EQ(services.undo.GetUndoCount(), 0u);
}

TEST_F(EraserLayerTest, ThePageErasesWithItsOwnEraserLayer)
{
    const tagANNOTATION_ID stroke = Stroke({PointF(0, 100), PointF(200, 100)});
    ASSERT_EQ(page.OnLButtonDown(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, {100, 100}, action), S_OK);
    EXPECT_EQ(action, 1);
    ASSERT_EQ(page.OnLButtonUp(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, {100, 100}), S_OK);
    EXPECT_FALSE(model.IsInForegroundList(stroke));
    EXPECT_EQ(model.GetForegroundAnnotationCount(), 2u);
    ASSERT_EQ(services.undo.GetUndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_ERASING);
}

} // namespace
