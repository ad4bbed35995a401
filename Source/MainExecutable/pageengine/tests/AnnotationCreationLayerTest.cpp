// The object-creation layer driven through a real page over a real page
// controller: strokes, lines and shapes grown from pointer input per stream
// and finished into the page with their undo records.
#include "pageengine/AnnotationCreationLayer.h"
#include "CairoImage.h"
#include "CreationTestDoubles.h"
#include "RecordingStatCollector.h"
#include "TestPage.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationInkbased.h"
#include "annotations/AnnotationTick.h"
#include "libVantricaDocument/PageObjectHelpers.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageengine/TestSupport/PageModelDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

DWORD g_now = 100000;
DWORD TestNow()
{
    return g_now;
}

// The page's selection is the recording one.
class CCreationTestPage : public CTestPage
{
public:
    // The fixture points this at its recording selection before the page is initialized, so
    // selection calls made by the page land in the shared log.
    ISelectedAnnotations* selection = nullptr;

protected:
    // The base chain is built first and its selection is then overwritten, so the page uses the
    // recording selection.
    void BuildLayerChain(IAppWindowInformation* window) override
    {
        CTestPage::BuildLayerChain(window);
        m_pSelectedAnnotations = selection;
    }
};

// Maps the current tool to the kind of object the prototype factory creates; any tool not listed
// yields type 0.
ANNOTATION_TYPE KindOfTool(TOOL tool)
{
    switch (tool) {
    case TOOL_PEN:
        return ANNOTATION_PEN;
    case TOOL_HIGHLIGHTER:
        return ANNOTATION_HILIGHTER;
    case TOOL_CREATIVE_PEN:
        return ANNOTATION_FANCY_PEN;
    case TOOL_CONNECTOR:
        return ANNOTATION_STRAIGHT_LINE;
    case TOOL_SHAPE:
        return ANNOTATION_SHAPE;
    default:
        return ANNOTATION_TYPE(0);
    }
}

// A COLORREF keeps red in the low byte, so this is pure red; read back from a Cairo ARGB pixel it
// shows as 0x00FF0000 once alpha is masked off.
constexpr COLORREF kRedInk = 0x0000FF;
// Marks a point as coming from a board contact; the tests pair it with stream numbers whose low
// byte names the board whose tool is set, as in 0x101 and 0x201 for board 1.
constexpr UINT kBoard = POINTER_BOARD_CONTACT;

// Drives a real page, built on the page doubles, with a fake tool manager whose prototype factory
// makes real objects, so strokes end up in the model and its undo stack.
class AnnotationCreationLayerTest : public ::testing::Test, public TPageDoubles<>
{
protected:
    AnnotationCreationLayerTest()
    {
        // The annotation and handwriting clocks both read g_now, which tests only ever advance, so
        // only the gaps between presses matter and never its starting value; the destructor clears
        // the annotation tick source so it does not outlive the fixture.
        SetAnnotationTickSource(TestNow);
        controller.Handwriting().SetTickSource(TestNow);
        // The prototypes a pen tool would hand out: a real object of the
        // tool's kind with the tool's colour, width and opacity.
        tools.prototypeFactory = [this](int stream, ITempFileManager* manager) {
            // The factory reads the tool at press time and reads alpha through this, so a test can
            // change the fixture's alpha before a press.
            CComPtr<IAnnotation4Base> object =
                CreateAnnotationObject(KindOfTool(tools.GetCurrentTool(stream)), manager);
            if (object != nullptr) {
                (void)object->PutProperty(CColorProp(PROP_COLOR, kRedInk));
                (void)object->PutProperty(CLongProp(PROP_LINE_WIDTH, 4));
                (void)object->PutProperty(CLongProp(PROP_ALPHA, alpha));
            }
            return object;
        };
        // Must come before Initialize, which is the call that makes the page ready to take pointer
        // events.
        page.selection = &selection;
        (void)page.Initialize(nullptr, &platform, &parent, &tools, &state, &model, &controller, nullptr);
    }
    ~AnnotationCreationLayerTest() override { SetAnnotationTickSource(nullptr); }

    // Keeps the cursor action the page reports so tests can check it after the press.
    HRESULT Down(short stream, int x, int y, UINT flags = 0)
    {
        CURSORACTION action = 0;
        const HRESULT hr = page.OnLButtonDown(stream, ctx, flags, tagPOINT{x, y}, action);
        lastAction = action;
        return hr;
    }
    HRESULT Move(short stream, int x, int y, UINT flags = 0)
    {
        return page.OnMouseMove(stream, ctx, flags, tagPOINT{x, y}, 0);
    }
    HRESULT Up(short stream, int x, int y, UINT flags = 0)
    {
        return page.OnLButtonUp(stream, ctx, flags, tagPOINT{x, y});
    }
    // A stroke from (x, y) to the right by length, one move per 5 units.
    void Stroke(short stream, int x, int y, int length, UINT flags = 0)
    {
        EXPECT_EQ(Down(stream, x, y, flags), S_OK);
        // Moves fall at x+5, x+10, up to below x+length, then the up lands at x+length; a length
        // of 60 from x 100 gives eleven moves, from 105 to 155, and an up at 160.
        for (int d = 5; d < length; d += 5)
            EXPECT_EQ(Move(stream, x + d, y, flags), S_OK);
        EXPECT_EQ(Up(stream, x + length, y, flags), S_OK);
    }
    // A snapshot in model index order; later changes to the model do not alter a vector already
    // taken.
    std::vector<CComPtr<IAnnotation4Base>> Foreground() const
    {
        std::vector<CComPtr<IAnnotation4Base>> objects;
        for (UINT i = 0; i < model.GetForegroundAnnotationCount(); i++)
            objects.emplace_back(model.GetForegroundAnnotationByIndex(i));
        return objects;
    }
    // Converts the object's left, top, right and bottom into a rectangle: a raw position of
    // 100,100,160,101 gives width 60 and height 1.
    static RectF Bounds(IAnnotation4Base* object)
    {
        float l = 0, t = 0, r = 0, b = 0;
        (void)object->get_RawPosition(&l, &t, &r, &b);
        return RectF(l, t, r - l, b - t);
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
    // Lines that start with the call's name, whatever object they name.
    int CountCalls(const std::string& call) const
    {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line == call || line.starts_with(call + " ");
        }));
    }

    CRecordingSelection selection{log};
    CFakeToolManager tools;
    CCreationTestPage page;
    // The 64-pixel image behind ctx receives whatever the page draws during pointer events, which
    // the repaint test compares before and after the pen-up.
    CairoImage image{64};
    KXGraphicsContext ctx{image.cr};
    LONG alpha = 255;
    CURSORACTION lastAction = 0;
};

TEST_F(AnnotationCreationLayerTest, PenStrokeBecomesOneGroupableWritingObjectNotSelected)
{
    tools.SetTool(0, TOOL_PEN);
    Stroke(0, 100, 100, 60);

    const auto objects = Foreground();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->GetAnnotationType(), ANNOTATION_PEN);
    const RectF bounds = Bounds(objects[0]);
    // The raw position follows the stroke's points to within one unit, even though the prototype's
    // line width is 4.
    EXPECT_NEAR(bounds.X, 100.0f, 1.0f);
    EXPECT_NEAR(bounds.GetRight(), 160.0f, 1.0f);
    EXPECT_EQ(lastAction, 1);
    // The stroke is added with exactly one writing undo record.
    ASSERT_EQ(services.undo.GetUndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_WRITING);
    // The press cleared the selection and nothing selected the new stroke.
    EXPECT_EQ(Count("UnselectAll"), 1);
    EXPECT_EQ(CountCalls("AddSelection") + CountCalls("Select") + CountCalls("AddSelectionActive"), 0);
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 0u);

    // Groupable: the next stroke written beside it joins it in one group.
    g_now += 100;
    Stroke(0, 100, 115, 60);
    const auto grouped = Foreground();
    ASSERT_EQ(grouped.size(), 1u);
    EXPECT_EQ(grouped[0]->GetAnnotationType(), ANNOTATION_GROUP);
    EXPECT_EQ(MemberCount(AsAnnotationList(grouped[0])), 2);

    // Two undo steps are needed to empty the page once the two strokes have been joined into a
    // group.
    services.undo.Undo();
    services.undo.Undo();
    EXPECT_TRUE(Foreground().empty());
}

TEST_F(AnnotationCreationLayerTest, AStrokeKeepsTheExactPointsThroughTheLayersAboveIt)
{
    tools.SetTool(0, TOOL_PEN);
    // At zoom 2 with the view scrolled to (100, 50), a view point maps to view/2 plus offset: x
    // 31.5 gives 115.75, y 41.25 gives 70.625 and the final y 81.25 gives 90.625.
    page.SetRawZoom(2.0f);
    state.visible = CRect(100, 50, 500, 350);
    // Down at view x 31.5, as a tablet gives it: page x 115.75, where
    // whole pixels would have made it 115.
    CURSORACTION action = 0;
    ASSERT_EQ(page.OnLButtonDown(0, ctx, 0, PointerPointOfView(PointF(31.5f, 41.25f)), action), S_OK);
    // Each move's y (45.25, 49.25 up to 77.25) keeps its quarter and half fractions, so any
    // rounding to whole pixels along the way would move the stored points.
    for (float y = 45.25f; y < 80.0f; y += 4.0f)
        ASSERT_EQ(page.OnMouseMove(0, ctx, 0, PointerPointOfView(PointF(31.5f, y)), 0), S_OK);
    ASSERT_EQ(page.OnLButtonUp(0, ctx, 0, PointerPointOfView(PointF(31.5f, 81.25f))), S_OK);

    const auto objects = Foreground();
    ASSERT_EQ(objects.size(), 1u);
    const auto* stroke = dynamic_cast<CAnnotationInkbased*>(objects[0].p());
    ASSERT_NE(stroke, nullptr);
    ASSERT_GE(stroke->GetNumberOfPoints(), 2u);
    for (UINT i = 0; i < stroke->GetNumberOfPoints(); i++)
        EXPECT_NEAR(stroke->GetPoint(i, false, true).X, 115.75f, 1e-3f);
    EXPECT_NEAR(stroke->GetPoint(0, false, true).Y, 70.625f, 1e-3f);
    EXPECT_NEAR(stroke->GetPoint(stroke->GetNumberOfPoints() - 1, false, true).Y, 90.625f, 1e-3f);
}

TEST_F(AnnotationCreationLayerTest, TapLeavesOnePointStroke)
{
    tools.SetTool(0, TOOL_PEN);
    // With no move between them, a press and release at the same place still leave a kept stroke
    // and one writing undo record.
    EXPECT_EQ(Down(0, 200, 200), S_OK);
    EXPECT_EQ(Up(0, 200, 200), S_OK);

    const auto objects = Foreground();
    ASSERT_EQ(objects.size(), 1u);
    auto* ink = dynamic_cast<CAnnotationInkbased*>(objects[0].p());
    ASSERT_NE(ink, nullptr);
    EXPECT_EQ(ink->GetNumberOfPoints(), 1u);
    EXPECT_EQ(Count("UnselectAll"), 1);
    ASSERT_EQ(services.undo.GetUndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_WRITING);
}

// A tool, the drag size from the press, whether an object survives, and the undo type expected if
// it does.
struct SizeCase
{
    TOOL tool;
    int dx;
    int dy;
    bool kept;
    tagUNDOREDOTYPE undo;
};

class CreatedSizeTest : public AnnotationCreationLayerTest, public ::testing::WithParamInterface<SizeCase>
{};

// A slow press (no stamp): what is kept depends on the finished size only.
TEST_P(CreatedSizeTest, SmallLinesAndShapesAreDroppedWithoutUndo)
{
    const SizeCase c = GetParam();
    tools.SetTool(0, c.tool);
    EXPECT_EQ(Down(0, 300, 300), S_OK);
    // The 1000-tick gap makes this a slow press, unlike the 50-tick click that leaves a shape
    // stamp.
    g_now += 1000;
    EXPECT_EQ(Move(0, 300 + c.dx, 300 + c.dy), S_OK);
    EXPECT_EQ(Up(0, 300 + c.dx, 300 + c.dy), S_OK);

    const auto objects = Foreground();
    // A dropped object must leave neither an object in the model nor an undo record.
    if (!c.kept) {
        EXPECT_TRUE(objects.empty());
        EXPECT_EQ(services.undo.GetUndoCount(), 0u);
        return;
    }
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->GetAnnotationType(), KindOfTool(c.tool));
    ASSERT_EQ(services.undo.GetUndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), c.undo);
}

// A connector or shape dragged 2,2 or 0,0 is dropped, while 3 units along either axis is kept;
// highlighter and creative pen strokes are kept even at 0,0 and 1,1.
INSTANTIATE_TEST_SUITE_P(Sizes, CreatedSizeTest,
                         ::testing::Values(SizeCase{TOOL_CONNECTOR, 2, 2, false, UNDOTYPE_NONE},
                                           SizeCase{TOOL_SHAPE, 2, 2, false, UNDOTYPE_NONE},
                                           SizeCase{TOOL_SHAPE, 0, 0, false, UNDOTYPE_NONE},
                                           SizeCase{TOOL_CONNECTOR, 3, 0, true, UNDOTYPE_LINE},
                                           SizeCase{TOOL_SHAPE, 0, 3, true, UNDOTYPE_SHAPE},
                                           SizeCase{TOOL_SHAPE, 80, 40, true, UNDOTYPE_SHAPE},
                                           SizeCase{TOOL_HIGHLIGHTER, 0, 0, true, UNDOTYPE_WRITING},
                                           SizeCase{TOOL_CREATIVE_PEN, 1, 1, true, UNDOTYPE_WRITING}));

TEST_F(AnnotationCreationLayerTest, QuickClickWithShapeToolLeavesStamp)
{
    tools.SetTool(0, TOOL_SHAPE);
    EXPECT_EQ(Down(0, 300, 300), S_OK);
    // After only 50 ticks and no movement, the shape tool leaves a stamp 20 units wide instead of
    // dropping the object.
    g_now += 50;
    EXPECT_EQ(Up(0, 300, 300), S_OK);
    const auto objects = Foreground();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_NEAR(Bounds(objects[0]).Width, 20.0f, 0.01f);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_SHAPE);
}

TEST_F(AnnotationCreationLayerTest, TwoStreamsAtOnceGrowTwoSeparateObjects)
{
    // Two contacts of board 1: both draw with board 1's tool.
    tools.SetTool(1, TOOL_PEN);
    // Both streams share low byte 1, so both draw with the pen set for board 1.
    const short first = 0x101;
    const short second = 0x201;
    EXPECT_EQ(Down(first, 100, 100, kBoard), S_OK);
    EXPECT_EQ(Down(second, 100, 500, kBoard), S_OK);
    // Moves of the two streams are interleaved, yet each object grows only from its own stream's
    // points: the first stays flat at y 100, the second runs diagonally to (200, 600).
    for (int d = 10; d <= 100; d += 10) {
        EXPECT_EQ(Move(first, 100 + d, 100, kBoard), S_OK);
        EXPECT_EQ(Move(second, 100 + d, 500 + d, kBoard), S_OK);
    }
    EXPECT_EQ(Up(first, 200, 100, kBoard), S_OK);
    EXPECT_EQ(Up(second, 200, 600, kBoard), S_OK);

    const auto objects = Foreground();
    // The first stream is released first, so its object is expected at index 0; each object brings
    // its own undo record.
    ASSERT_EQ(objects.size(), 2u);
    const RectF a = Bounds(objects[0]);
    const RectF b = Bounds(objects[1]);
    EXPECT_NEAR(a.Y, 100.0f, 1.0f);
    EXPECT_LT(a.Height, 2.0f);
    EXPECT_NEAR(b.Y, 500.0f, 1.0f);
    EXPECT_NEAR(b.GetBottom(), 600.0f, 1.0f);
    EXPECT_EQ(services.undo.GetUndoCount(), 2u);
}

TEST_F(AnnotationCreationLayerTest, PointWithOtherBoardFlagThanStrokeOriginIsIgnored)
{
    tools.SetTool(1, TOOL_PEN);
    EXPECT_EQ(Down(1, 100, 100, kBoard), S_OK);
    EXPECT_EQ(Move(1, 150, 100, kBoard), S_OK);
    // A mouse-flagged move and up on the board's stream are not this pen.
    EXPECT_EQ(Move(1, 400, 400, 0), S_OK);
    EXPECT_EQ(Up(1, 400, 400, 0), S_OK);
    EXPECT_TRUE(Foreground().empty());
    EXPECT_EQ(Up(1, 160, 100, kBoard), S_OK);

    const auto objects = Foreground();
    ASSERT_EQ(objects.size(), 1u);
    const RectF bounds = Bounds(objects[0]);
    // Right edge under 170 and bottom under 110 show that the ignored point at (400, 400) never
    // joined the stroke.
    EXPECT_LT(bounds.GetRight(), 170.0f);
    EXPECT_LT(bounds.GetBottom(), 110.0f);
}

TEST_F(AnnotationCreationLayerTest, ObjectInProgressIsPaintedOverThePage)
{
    tools.SetTool(0, TOOL_PEN);
    EXPECT_EQ(Down(0, 10, 30), S_OK);
    for (int x = 15; x <= 50; x += 5)
        EXPECT_EQ(Move(0, x, 30), S_OK);
    // While the pen is still down, the stroke is not yet in the model, so whatever red the paint
    // below shows comes from the object in progress.
    EXPECT_TRUE(Foreground().empty());

    CairoImage shown(64);
    KXGraphicsContext paint(shown.cr);
    page.DrawPage(paint, CRect(0, 0, 64, 64));
    // Premultiplied ARGB: the red ink is opaque on the stroke, and the page
    // above it is not red.
    EXPECT_EQ(shown.Pixel(30, 30) & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_NE(shown.Pixel(30, 10) & 0x00FFFFFFu, 0x00FF0000u);
}

// A stroke shown from its own picture while it grew is not finished on the
// view inside the pen-up: the page asks for a repaint, which draws it whole.
TEST_F(AnnotationCreationLayerTest, PenUpOfAStrokeShownFromItsPictureLeavesTheViewToTheRepaint)
{
    tools.SetTool(0, TOOL_PEN);
    EXPECT_EQ(Down(0, 10, 30), S_OK);
    for (int x = 15; x <= 45; x += 5)
        EXPECT_EQ(Move(0, x, 30), S_OK);
    // Snapshot of the image behind the event context taken just before the pen-up.
    std::vector<uint32_t> before;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            before.push_back(image.Pixel(x, y));
    const auto redraws = [this] { return std::count(services.log.begin(), services.log.end(), "RedrawPage"); };
    const auto redrawsBefore = redraws();
    EXPECT_EQ(Up(0, 55, 30), S_OK);
    std::vector<uint32_t> after;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            after.push_back(image.Pixel(x, y));
    // The pen-up leaves the event image untouched and instead asks the page for at least one
    // further repaint.
    EXPECT_EQ(after, before);
    EXPECT_GT(redraws(), redrawsBefore);
    ASSERT_EQ(Foreground().size(), 1u);
    CairoImage shown(64);
    KXGraphicsContext paint(shown.cr);
    page.DrawPage(paint, CRect(0, 0, 64, 64));
    // Pixel (52, 30) lies on the final segment from x 45 to 55, which only the up added, so only
    // the repaint could have drawn it.
    EXPECT_EQ(shown.Pixel(52, 30) & 0x00FFFFFFu, 0x00FF0000u) << "the last segment is drawn by the repaint";
}

TEST_F(AnnotationCreationLayerTest, ToolChangeEndsAutomaticGrouping)
{
    tools.SetTool(0, TOOL_PEN);
    Stroke(0, 100, 100, 60);
    // A tool change notice, even to the same pen, ends grouping, so the second stroke stays a
    // separate object.
    page.OnCurrentToolChanged(TOOL_PEN, 0);
    Stroke(0, 100, 115, 60);
    const auto objects = Foreground();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->GetAnnotationType(), ANNOTATION_PEN);
    EXPECT_EQ(objects[1]->GetAnnotationType(), ANNOTATION_PEN);
}

TEST_F(AnnotationCreationLayerTest, StartAndFinishAreReportedToUsageStatistics)
{
    CRecordingStatCollector stats;
    tools.SetTool(2, TOOL_HIGHLIGHTER);
    // Stream 0x302 is 770 in decimal, the number that appears in the expected start and finish
    // entries; its low byte 2 selects the highlighter set for board 2.
    Stroke(0x302, 100, 100, 20, kBoard);
    EXPECT_EQ(stats.entries, (std::vector<std::string>{"7 start 3 770", "tool", "7 finish 3 770"}));
}

TEST_F(AnnotationCreationLayerTest, BoardPenHidesPointerWhileDrawing)
{
    tools.SetTool(1, TOOL_PEN);
    tools.PutActiveInputStream(1);
    EXPECT_EQ(Down(0x101, 100, 100, kBoard), S_OK);
    log.clear();
    // While the board pen draws, asking for the cursor gives the page's drawing cursor; after the
    // up that cursor is no longer set.
    EXPECT_EQ(page.SetCursor(tagPOINT{100, 100}), S_OK);
    EXPECT_EQ(log, (CallLog{"SetCursor 17"}));
    EXPECT_EQ(Up(0x101, 100, 100, kBoard), S_OK);
    log.clear();
    (void)page.SetCursor(tagPOINT{100, 100});
    EXPECT_EQ(Count("SetCursor 17"), 0);
}

// ------------------------------------------------------------ the layer over a recording lower layer

class CreationLayerChainTest : public AnnotationCreationLayerTest
{
protected:
    // The layer is built by hand on top of a recording layer that writes to its own log, so the
    // test sees exactly which events the layer passes down.
    CreationLayerChainTest() : layer(&tools, &state, &page, new CRecordingLayer(lower, nullptr)) {}
    HRESULT LayerDown(short stream, UINT flags = 0)
    {
        CURSORACTION action = 0;
        // Every press lands at (20, 20), which is why the lower log expects "Down 20,20".
        return layer.OnLButtonDown(stream, ctx, flags, tagPOINT{20, 20}, action);
    }

    CallLog lower;
    CAnnotationCreationLayer layer;
};

struct DispatchCase
{
    TOOL tool;
    bool passedDown;
};

class CreationDispatchTest : public CreationLayerChainTest, public ::testing::WithParamInterface<DispatchCase>
{};

TEST_P(CreationDispatchTest, DownIsConsumedOrPassedByTool)
{
    const DispatchCase c = GetParam();
    tools.SetTool(0, c.tool);
    const HRESULT hr = LayerDown(0);
    // A press the layer passes down returns E_NOTIMPL, the lower layer's answer; a consumed press
    // returns S_OK.
    if (c.passedDown) {
        EXPECT_EQ(hr, E_NOTIMPL);
        EXPECT_EQ(lower, (CallLog{"Down 20,20"}));
    } else {
        // A consumed down never reaches the layers below.
        EXPECT_EQ(hr, S_OK);
        EXPECT_TRUE(lower.empty());
    }
}

// Select, text and eraser pass the press down; none, the drawing tools and the unlisted TOOL(9)
// are consumed.
INSTANTIATE_TEST_SUITE_P(Tools, CreationDispatchTest,
                         ::testing::Values(DispatchCase{TOOL_NONE, false}, DispatchCase{TOOL_SELECT, true},
                                           DispatchCase{TOOL_PEN, false}, DispatchCase{TOOL_HIGHLIGHTER, false},
                                           DispatchCase{TOOL_CREATIVE_PEN, false}, DispatchCase{TOOL_TEXT, true},
                                           DispatchCase{TOOL_CONNECTOR, false}, DispatchCase{TOOL_SHAPE, false},
                                           DispatchCase{TOOL_ERASER, true}, DispatchCase{TOOL(9), false}));

TEST_F(CreationLayerChainTest, WithoutToolManagerDownsPassThrough)
{
    CAnnotationCreationLayer alone(nullptr, &state, &page, new CRecordingLayer(lower, nullptr));
    CURSORACTION action = 0;
    // Without a tool manager every press is passed down, and the drag start is refused without
    // asking the lower layer, whose log holds only the press.
    EXPECT_EQ(alone.OnLButtonDown(0, ctx, 0, tagPOINT{20, 20}, action), E_NOTIMPL);
    EXPECT_FALSE(alone.WantDragStart(tagPOINT{5, 5}));
    EXPECT_EQ(lower, (CallLog{"Down 20,20"}));
}

TEST_F(CreationLayerChainTest, MovesAndUpsOfIdleStreamReachLowerLayers)
{
    tools.SetTool(0, TOOL_PEN);
    tools.SetTool(1, TOOL_PEN);
    EXPECT_EQ(LayerDown(0), S_OK);
    // Stream 1 has no object growing, so its move and up go down even while stream 0 is drawing;
    // stream 0's move is consumed and never logged.
    EXPECT_EQ(layer.OnMouseMove(1, ctx, kBoard, tagPOINT{30, 30}), E_NOTIMPL);
    EXPECT_EQ(layer.OnLButtonUp(1, ctx, kBoard, tagPOINT{30, 30}), E_NOTIMPL);
    EXPECT_EQ(layer.OnMouseMove(0, ctx, 0, tagPOINT{40, 20}), S_OK);
    EXPECT_EQ(lower, (CallLog{"Move 30,30", "Up 30,30"}));
}

TEST_F(CreationLayerChainTest, NoPrototypeLeavesStreamIdle)
{
    tools.SetTool(0, TOOL_PEN);
    tools.prototypeFactory = nullptr;
    // A missing factory still lets the press be consumed, but no object is made, so the stream's
    // later move and up fall through to the lower layer.
    EXPECT_EQ(LayerDown(0), S_OK);
    EXPECT_EQ(layer.GetObjectsInProgressCount(), 0u);
    EXPECT_EQ(layer.OnMouseMove(0, ctx, 0, tagPOINT{40, 20}), E_NOTIMPL);
    EXPECT_EQ(layer.OnLButtonUp(0, ctx, 0, tagPOINT{40, 20}), E_NOTIMPL);
    EXPECT_EQ(lower, (CallLog{"Move 40,20", "Up 40,20"}));
}

struct FinishCase
{
    ANNOTATION_TYPE kind;
    LONG alpha;
    const char* up;
};

class CreationFinishContextTest : public CreationLayerChainTest, public ::testing::WithParamInterface<FinishCase>
{};

// Only an opaque pen or calligraphic pen is finished on the event's context.
TEST_P(CreationFinishContextTest, ContextOnlyForOpaquePen)
{
    const FinishCase c = GetParam();
    bool alive = false;
    tools.SetTool(0, TOOL_PEN);
    tools.prototypeFactory = [&](int, ITempFileManager*) {
        CComPtr<IAnnotation4Base> object;
        // The recording stroke logs whether its finish was given the event's context ("ctx") or
        // none ("null").
        object.Attach(new CRecordingStroke(log, c.alpha, c.kind, &alive));
        return object;
    };
    EXPECT_EQ(LayerDown(0), S_OK);
    EXPECT_EQ(layer.OnLButtonUp(0, ctx, 0, tagPOINT{20, 20}), S_OK);
    EXPECT_EQ(Count(c.up), 1);
}

// Only the pen at full alpha and the calligraphic pen finish on the context; a half-transparent
// pen, a highlighter and a shape do not.
INSTANTIATE_TEST_SUITE_P(Kinds, CreationFinishContextTest,
                         ::testing::Values(FinishCase{ANNOTATION_PEN, 255, "CreateUp ctx"},
                                           FinishCase{ANNOTATION_PEN, 128, "CreateUp null"},
                                           FinishCase{ANNOTATION_FANCY_PEN, 255, "CreateUp ctx"},
                                           FinishCase{ANNOTATION_HILIGHTER, 255, "CreateUp null"},
                                           FinishCase{ANNOTATION_SHAPE, 255, "CreateUp null"}));

TEST_F(CreationLayerChainTest, SecondDownOnGrowingStreamReplacesItsObject)
{
    bool firstAlive = false;
    bool secondAlive = false;
    bool* next = &firstAlive;
    tools.SetTool(0, TOOL_PEN);
    tools.prototypeFactory = [&](int, ITempFileManager*) {
        CComPtr<IAnnotation4Base> object;
        object.Attach(new CRecordingStroke(log, 255, ANNOTATION_PEN, next));
        next = &secondAlive;
        return object;
    };
    EXPECT_EQ(LayerDown(0), S_OK);
    // A second press on a stream that is still drawing releases the first object, so only one
    // object stays in progress.
    EXPECT_EQ(LayerDown(0), S_OK);
    EXPECT_FALSE(firstAlive);
    EXPECT_TRUE(secondAlive);
    EXPECT_EQ(layer.GetObjectsInProgressCount(), 1u);
}

TEST_F(AnnotationCreationLayerTest, ObjectsInProgressAreDroppedWithTheLayer)
{
    bool alive = false;
    tools.SetTool(0, TOOL_PEN);
    tools.prototypeFactory = [&](int, ITempFileManager*) {
        CComPtr<IAnnotation4Base> object;
        object.Attach(new CRecordingStroke(log, 255, ANNOTATION_PEN, &alive));
        return object;
    };
    {
        CallLog lower;
        CAnnotationCreationLayer layer(&tools, &state, &page, new CRecordingLayer(lower, nullptr));
        CURSORACTION action = 0;
        EXPECT_EQ(layer.OnLButtonDown(0, ctx, 0, tagPOINT{20, 20}, action), S_OK);
        EXPECT_TRUE(alive);
    }
    EXPECT_FALSE(alive);
    EXPECT_TRUE(Foreground().empty());
    EXPECT_EQ(services.undo.GetUndoCount(), 0u);
}

TEST_F(CreationLayerChainTest, DragStartOnlyWithMouseSelectionTool)
{
    tools.SetTool(0, TOOL_PEN);
    // With a drawing tool the layer refuses the drag start itself, and only the select tool asks
    // the lower layer.
    EXPECT_FALSE(layer.WantDragStart(tagPOINT{5, 5}));
    EXPECT_TRUE(lower.empty());
    tools.SetTool(0, TOOL_SELECT);
    EXPECT_FALSE(layer.WantDragStart(tagPOINT{5, 5}));
    EXPECT_EQ(lower, (CallLog{"WantDragStart 5,5"}));
}

// Each of these ends the automatic writing group before it passes on.
TEST_F(CreationLayerChainTest, RightButtonDragAndCharacterEndGrouping)
{
    const std::function<void()> enders[] = {
        [&] {
            (void)layer.OnRButtonDown(0, tagPOINT{1, 1});
        },
        [&] {
            layer.OnDragEnter(ZRK_DRAG_TYPE(0), nullptr, false, tagPOINT{1, 1});
        },
        [&] {
            (void)layer.CreateFromChar(tagPOINT{1, 1}, 'a');
        },
        [&] { layer.OnCurrentToolChanged(TOOL_PEN, 0); },
    };
    tools.SetTool(0, TOOL_PEN);
    int y = 100;
    // Each pair of strokes is drawn 200 units below the previous pair, so only the ender decides
    // whether the pair becomes two objects instead of one group.
    for (const auto& end : enders) {
        const size_t before = Foreground().size();
        Stroke(0, 100, y, 60);
        end();
        Stroke(0, 100, y + 15, 60);
        EXPECT_EQ(Foreground().size(), before + 2);
        y += 200;
    }
}

} // namespace
