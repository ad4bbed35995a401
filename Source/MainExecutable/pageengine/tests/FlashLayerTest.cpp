// The Flash layer: pen strokes offered to movies, the tool told to every
// movie, the movies' requests on the page and drops on Flash objects. The
// movies are doubles that write what they are told; the wait for a movie's
// decision runs on a clock the test moves.
#include "pageengine/FlashLayer.h"
#include "CairoImage.h"
#include "LiveFlashObject.h"
#include "RecordingPageUtilities.h"
#include "SelectionFixtures.h"
#include "TestPage.h"
#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"
#include "activecontent/AnnotationFlash.h"
#include "activecontent/GenPtr.h"
#include "activecontent/PenComponent.h"
#include "activecontent/TestSupport/RecordingFlashContainer.h"
#include "activecontent/VevoraroRizuv.h"
#include "activecontent/WindowControlComponent.h"
#include "annotations/TestSupport/FakeTempFileManager.h"
#include "annotations/TestSupport/FlashMovieFiles.h"
#include "annotations/XMLAnnotationHelper.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"
#include "pageengine/TestSupport/FakeToolManager.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Input stream numbers for the fake tool manager; each stream is given one tool in SetUp.
constexpr short kPen = 1;
constexpr short kEraser = 2;
constexpr short kSelect = 3;

// Writes the tool changes and drops that reach it as well.
class CBelowLayer : public CRecordingLayer
{
public:
    explicit CBelowLayer(CallLog& log) : CRecordingLayer(log, nullptr), m_log(log) {}
    // Logs the tool's enum value and the stream it came on, so the test can see which changes were
    // passed down.
    void OnCurrentToolChanged(TOOL tool, int stream) override
    {
        m_log.push_back("Tool " + std::to_string(tool) + " " + std::to_string(stream));
    }
    HRESULT HandleDropOnContainer(ZRK_DRAG_TYPE, tagPOINT pt, const COrvelFilePathArray&) override
    {
        m_log.push_back("Drop " + PointText(pt));
        return S_OK;
    }

private:
    CallLog& m_log;
};

class FlashLayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        utilities.model = &model;
        utilities.controller = &controller;
        tools.SetTool(kPen, TOOL_PEN);
        tools.SetTool(kEraser, TOOL_ERASER);
        tools.SetTool(kSelect, TOOL_SELECT);
        // The pen stream is the active one when each test starts.
        tools.PutActiveInputStream(kPen);
        // As a COLORREF, 0x000000FF is pure red, so the movies' messages show "255 0 0"; the width
        // is 3 and the alpha 200.
        SetPen(0x000000FFu, 3, 200);
        // The lower layer is handed over with new; the test reads only its log, below.
        layer = std::make_unique<CVevoraroRizuvLayer>(&tools, nullptr, &utilities, new CBelowLayer(below));
        // The layer's clock reads now, so a test moves time by adding to it instead of waiting.
        layer->SetClock([this] { return now; });
    }
    void SetPen(COLORREF colour, LONG width, LONG alpha)
    {
        tools.SetProperty(kPen, CColorProp(PROP_COLOR, colour));
        tools.SetProperty(kPen, CLongProp(PROP_LINE_WIDTH, width));
        tools.SetProperty(kPen, CLongProp(PROP_ALPHA, alpha));
    }
    // A movie whose area is its whole rectangle, on top of the page.
    CComPtr<CLiveFlashObject> AddMovie(const std::string& name, CRect area, int id = 7,
                                       ANNOTATION_TYPE kind = ANNOTATION_FLASH_MOVIE)
    {
        // Each movie is placed through the controller and writes its calls to log under its name.
        return AddLiveMovie(controller, log, name, id, area, kind);
    }
    HRESULT Down(short stream, tagPOINT pt)
    {
        // The cursor action the layer hands back is ignored.
        CURSORACTION action = 0;
        return layer->OnLButtonDown(stream, ctx, 0, pt, action);
    }
    HRESULT Move(short stream, tagPOINT pt) { return layer->OnMouseMove(stream, ctx, 0, pt); }
    HRESULT Up(short stream, tagPOINT pt) { return layer->OnLButtonUp(stream, ctx, 0, pt); }

    // Players of real movies: made before the page, which keeps its objects
    // to the end, so that they outlive those objects.
    CRecordingPluginFactory players;
    CallLog log;
    CallLog below;
    CRecordingDocumentServices services;
    CNotePageModel model{&services, u"page0.svg", u"Page 1"};
    CNotePageController controller{&services, &model};
    CRecordingPageUtilities utilities{log};
    CFakeToolManager tools;
    // Starts at the clock's epoch; only the differences the tests add matter.
    std::chrono::steady_clock::time_point now{};
    std::unique_ptr<CVevoraroRizuvLayer> layer;
    CairoImage image{4};
    // image is declared first, so its cairo context exists when ctx is built from it.
    KXGraphicsContext ctx{image.cr};
};

TEST_F(FlashLayerTest, AStrokeStartingOffTheMovieNeverReachesIt)
{
    AddMovie("a", CRect(100, 100, 300, 300));
    // A down outside the movie is declined with E_NOTIMPL, and the later moves over the movie are
    // not given to it either.
    EXPECT_EQ(Down(kPen, {50, 50}), E_NOTIMPL);
    (void)Move(kPen, {150, 150});
    (void)Up(kPen, {160, 160});
    EXPECT_EQ(log, CallLog{});
    EXPECT_EQ(below, (CallLog{"Down 50,50", "Move 150,150", "Up 160,160"}));
}

TEST_F(FlashLayerTest, AConsumedStrokeGoesToTheMovieWithItsUp)
{
    CComPtr<CLiveFlashObject> movie = AddMovie("a", CRect(100, 100, 300, 300));
    EXPECT_EQ(Down(kPen, {150, 150}), S_OK);
    // The movie decides after the down, before the first move.
    movie->consumed = true;
    EXPECT_EQ(Move(kPen, {160, 160}), S_OK);
    // Three seconds pass, yet the stroke stays with the movie because it already decided.
    now += 3s;
    EXPECT_EQ(Move(kPen, {170, 170}), S_OK);
    EXPECT_EQ(Up(kPen, {180, 180}), S_OK);
    EXPECT_EQ(
        log, (CallLog{"Pen down 150,150 255 0 0 3 4", "Pen move 160,160 4", "Pen move 170,170 4", "Pen up 180,180 4"}));
    EXPECT_EQ(below, CallLog{});
    // The end of the stroke clears the movie's decision for the next one.
    EXPECT_FALSE(movie->consumed);
}

// The points gathered while the movie had not decided reach it before the
// point that found it decided.
TEST_F(FlashLayerTest, AMovieThatDecidesLateGetsTheGatheredPointsFirst)
{
    CComPtr<CLiveFlashObject> movie = AddMovie("a", CRect(100, 100, 300, 300));
    ASSERT_EQ(Down(kPen, {150, 150}), S_OK);
    (void)Move(kPen, {155, 155});
    movie->consumed = true;
    EXPECT_EQ(Up(kPen, {160, 160}), S_OK);
    // The move gathered while the movie was undecided reaches it only at the up, just before the
    // up itself.
    EXPECT_EQ(log, (CallLog{"Pen down 150,150 255 0 0 3 4", "Pen move 155,155 4", "Pen up 160,160 4"}));
    EXPECT_EQ(below, CallLog{"Move 155,155"});
}

// The same with the real Flash object on the bus: its player hears the
// stroke in movie units (a 400 x 400 movie shown at half size), and the
// movie's word that it consumes the stroke comes through the pen component.
TEST_F(FlashLayerTest, ARealMovieThatConsumesAStrokeGetsItInItsOwnUnits)
{
    // The guard resets the bus when the test ends, undoing the Initialize below.
    const ProcessStateGuard bus(&VevoraroRizuv::ResetForTesting);
    VevoraroRizuv::Initialize();
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.Write("a.swf", FlashMovieBytes(400, 400)));
    CFakeTempFileManager folder(scratch);
    folder.AddToken(u"flash/a/a.swf", "a.swf");
    // Installs the recording players for this scope.
    const CInstalledPluginFactory installed(&players);
    IAnnotation4Base* made = nullptr;
    ASSERT_EQ(
        CXMLAnnotationHelper::CreateAnnotationFromXMLText(
            "<flash x=\"100\" y=\"100\" width=\"200\" height=\"200\" xlink:href=\"flash/a/a.swf\"/>", &folder, &made),
        S_OK);
    CComPtr<IAnnotation4Base> object;
    object.Attach(made);
    // Adds the object to the page and puts it on top.
    ASSERT_EQ(controller.AddToForeground(controller.AddToMasterList(object), kTopOfPage), S_OK);
    CComPtr<IFlashAnnotation> movie;
    ASSERT_EQ(object->QueryInterface(UUID_IFlashAnnotation, reinterpret_cast<void**>(&movie)), S_OK);
    CGenPtr<IPenLibComponent> pen;
    ASSERT_NE(FindComponent(IID_IPenLibComponent, pen), nullptr);
    // Drops whatever the players wrote while the object was made.
    players.log.clear();

    EXPECT_EQ(Down(kPen, {150, 150}), S_OK);
    // The decision comes through the pen component, keyed by the movie's id.
    pen->EventConsumed(movie->GetVevoraroRizuvID(), true);
    EXPECT_EQ(Move(kPen, {160, 160}), S_OK);
    EXPECT_EQ(Move(kPen, {170, 170}), S_OK);
    EXPECT_EQ(Up(kPen, {180, 180}), S_OK);
    // The movie sits at (100, 100) shown at half size, so a page point maps to (x - 100) * 2: 150
    // gives 100, 160 gives 120, 170 gives 140, 180 gives 160.
    EXPECT_EQ(players.log, (std::vector<std::string>{"pen down 100,100 255 0 0 3 4", "pen move 120,120 4",
                                                     "pen move 140,140 4", "pen up 160,160 4"}));
    EXPECT_EQ(below, CallLog{});
    EXPECT_FALSE(movie->IsEventConsumed());
    // Unhooks the movie from the bus before the guard resets it.
    EXPECT_EQ(movie->UnhookControls(), S_OK);
}

TEST_F(FlashLayerTest, AStrokeTheMovieDoesNotTakeIsReplayedBelowAfterTheWait)
{
    AddMovie("a", CRect(100, 100, 300, 300));
    ASSERT_EQ(Down(kPen, {150, 150}), S_OK);
    // Half a second after the down, the movie is still undecided.
    now += 500ms;
    (void)Move(kPen, {155, 155});
    now += 600ms;
    (void)Move(kPen, {160, 160});
    now += 100ms;
    (void)Move(kPen, {165, 165});
    (void)Up(kPen, {170, 170});
    // The movie only ever heard the down.
    EXPECT_EQ(log, CallLog{"Pen down 150,150 255 0 0 3 4"});
    EXPECT_EQ(below, (CallLog{"Move 155,155", "Down 150,150", "Move 155,155", "Move 160,160", "Move 160,160",
                              "Move 165,165", "Up 170,170"}));
}

// A stroke shorter than the wait still leaves its ink.
TEST_F(FlashLayerTest, AShortStrokeTheMovieDoesNotTakeStillReachesTheLayersBelow)
{
    AddMovie("a", CRect(100, 100, 300, 300));
    // On the eraser stream the movie hears colour 0 0 0, width 0 and tool id 1.
    ASSERT_EQ(Down(kEraser, {150, 150}), S_OK);
    now += 200ms;
    (void)Move(kEraser, {155, 155});
    // The up comes 400 ms after the down, before the wait would end, and the whole stroke is still
    // sent below.
    now += 200ms;
    (void)Up(kEraser, {160, 160});
    EXPECT_EQ(log, CallLog{"Pen down 150,150 0 0 0 0 1"});
    EXPECT_EQ(below, (CallLog{"Move 155,155", "Down 150,150", "Move 155,155", "Move 160,160", "Up 160,160"}));
}

TEST_F(FlashLayerTest, TheSelectionToolNeverTalksToAMovie)
{
    AddMovie("a", CRect(100, 100, 300, 300));
    (void)Down(kSelect, {150, 150});
    (void)Move(kSelect, {160, 160});
    (void)Up(kSelect, {170, 170});
    // The select stream never reaches a movie; every event goes straight below.
    EXPECT_EQ(log, CallLog{});
    EXPECT_EQ(below, (CallLog{"Down 150,150", "Move 160,160", "Up 170,170"}));
}

struct ColourCase
{
    COLORREF colour;
    long tid;
};

class FlashToolId : public FlashLayerTest, public testing::WithParamInterface<ColourCase>
{};

// For the pen stream the tool id follows the colour; the eraser and select streams have fixed ids
// 1 and 0.
TEST_P(FlashToolId, FollowsThePenColour)
{
    SetPen(GetParam().colour, 2, 255);
    EXPECT_EQ(layer->GetTID(kPen), GetParam().tid);
    EXPECT_EQ(layer->GetTID(kEraser), 1);
    EXPECT_EQ(layer->GetTID(kSelect), 0);
}

// As COLORREFs: pure red gives 4, pure blue 3, pure green 5; black, magenta and near-black all
// give 2.
INSTANTIATE_TEST_SUITE_P(Table, FlashToolId,
                         testing::Values(ColourCase{0x000000FFu, 4}, ColourCase{0x00FF0000u, 3},
                                         ColourCase{0x0000FF00u, 5}, ColourCase{0x00000000u, 2},
                                         ColourCase{0x00FF00FFu, 2}, ColourCase{0x00010101u, 2}));

TEST_F(FlashLayerTest, ToolChangesReachEveryMovieThenTheLayersBelow)
{
    AddMovie("a", CRect(0, 0, 50, 50));
    // A picture between the movies; it is not a movie and gets no tool messages.
    PlacePicture(controller, 60, 60, 90, 90);
    AddMovie("b", CRect(100, 100, 150, 150), 8, ANNOTATION_FLASH_VIDEO);
    layer->OnCurrentToolChanged(TOOL_ERASER, kEraser);
    layer->OnCurrentToolChanged(TOOL_SELECT, kSelect);
    layer->OnCurrentToolChanged(TOOL_PEN, kPen);
    // The text tool is passed below but reaches no movie.
    layer->OnCurrentToolChanged(TOOL_TEXT, kPen);
    // Each change goes to the movies in page order before the layer below; select reaches them as
    // "No tool", and the pen carries colour, width, alpha 200 and tool id.
    EXPECT_EQ(log, (CallLog{"Eraser a", "Eraser b", "No tool a", "No tool b", "Pen select a 255 0 0 3 200 4",
                            "Pen select b 255 0 0 3 200 4"}));
    EXPECT_EQ(below, (CallLog{"Tool 8 2", "Tool 1 3", "Tool 2 1", "Tool " + std::to_string(TOOL_TEXT) + " 1"}));
}

TEST_F(FlashLayerTest, TheDesktopBoundsGiveTheMovieItsLeftTopWidthAndHeight)
{
    AddMovie("a", CRect(30, 40, 130, 90), 5);
    // Id 6 has no movie, so only the first request is answered.
    layer->OnGetDesktopBounds(5);
    layer->OnGetDesktopBounds(6);
    // Gives the page bounds and the movie's rectangle as left, top, width and height: CRect(30,
    // 40, 130, 90) becomes 30,40,100,50.
    EXPECT_EQ(log, (CallLog{"Desktop bounds 5 0,0,675," + std::to_string(model.GetPageHeight()) + " 30,40,100,50"}));
}

TEST_F(FlashLayerTest, AMoveRequestMovesEveryUnprotectedObjectOfThatMovie)
{
    CComPtr<CLiveFlashObject> a = AddMovie("a", CRect(0, 0, 50, 50), 5);
    CComPtr<CLiveFlashObject> b = AddMovie("b", CRect(100, 100, 150, 150), 5);
    CComPtr<CLiveFlashObject> c = AddMovie("c", CRect(200, 200, 250, 250), 6);
    b->isProtected = true;
    // Moves every object of movie 5 to (10, 20), keeping its size.
    layer->OnWndMove(5, 10, 20);
    EXPECT_TRUE(a->GetRect().Equals(RectF(10, 20, 50, 50)));
    // b is protected and c belongs to movie 6, so neither moves.
    EXPECT_TRUE(b->GetRect().Equals(RectF(100, 100, 50, 50)));
    EXPECT_TRUE(c->GetRect().Equals(RectF(200, 200, 50, 50)));
}

TEST_F(FlashLayerTest, ListensToTheWindowControlComponentWhileItLives)
{
    // A fresh registry, so the component registered here is the only one on the bus.
    CServiceManager::getInstance().Reset();
    CWindowControlDelegates delegates;
    CWindowControlComponent component;
    component.setDelegates(&delegates);
    ASSERT_EQ(ServiceBroker::GetInstance()->registerComponent(static_cast<IWindowControlHostComponent*>(&component)),
              S_OK);
    CComPtr<CLiveFlashObject> a = AddMovie("a", CRect(0, 0, 50, 50), 5);
    layer->Listeners().AddWindowControlListeners();
    // Arrives through the bus and moves movie 5 to (3, 4).
    component.onMove(5, 3, 4);
    EXPECT_TRUE(a->GetRect().Equals(RectF(3, 4, 50, 50)));
    layer.reset();
    // Sent after the layer is gone; it must not reach the destroyed layer.
    component.onMove(5, 3, 4);
    EXPECT_TRUE(a->GetRect().Equals(RectF(3, 4, 50, 50)));
    // Clears the registration before the component on the stack goes away.
    CServiceManager::getInstance().Reset();
}

TEST_F(FlashLayerTest, AMovieVideoIsNeverADropTargetAndAHeldBackDropPassesDown)
{
    CComPtr<CLiveFlashObject> video = AddMovie("v", CRect(0, 0, 50, 50), 5, ANNOTATION_FLASH_VIDEO);
    CComPtr<CLiveFlashObject> movie = AddMovie("m", CRect(100, 100, 150, 150), 6);
    video->dropAware = true;
    movie->dropAware = true;
    // The video is drop-aware but still no target; the movie at (110, 110) is one.
    EXPECT_FALSE(layer->findDropTargetAtPoint({10, 10}));
    EXPECT_TRUE(layer->findDropTargetAtPoint({110, 110}));
    COrvelFilePathArray files;
    files.Add(COrvelFilePath(CAtlString(u"/tmp/picture.png")));
    // A drop on the video goes to the layer below.
    EXPECT_EQ(layer->HandleDropOnContainer(ZRK_DRAG_TYPE(7), {10, 10}, files), S_OK);
    // A movie answering E_PENDING gets the drop and the layer below gets it too; an S_OK answer
    // keeps it with the movie alone.
    movie->dropResult = E_PENDING;
    EXPECT_EQ(layer->HandleDropOnContainer(ZRK_DRAG_TYPE(7), {110, 110}, files), S_OK);
    movie->dropResult = S_OK;
    EXPECT_EQ(layer->HandleDropOnContainer(ZRK_DRAG_TYPE(7), {120, 120}, files), S_OK);
    EXPECT_EQ(log, (CallLog{"Drop m 1 110,110", "Drop m 1 120,120"}));
    EXPECT_EQ(below, (CallLog{"Drop 10,10", "Drop 110,110"}));
}

TEST_F(FlashLayerTest, DraggingOverMoviesEntersAndLeavesThem)
{
    CComPtr<CLiveFlashObject> a = AddMovie("a", CRect(0, 0, 50, 50), 5);
    CComPtr<CLiveFlashObject> b = AddMovie("b", CRect(100, 100, 150, 150), 6);
    a->dropAware = true;
    b->dropAware = true;
    (void)layer->OnDragOver(ZRK_DRAG_TYPE(7), false, {10, 10});
    (void)layer->OnDragOver(ZRK_DRAG_TYPE(7), false, {20, 20});
    (void)layer->OnDragOver(ZRK_DRAG_TYPE(7), false, {110, 110});
    (void)layer->OnDragOver(ZRK_DRAG_TYPE(7), false, {80, 80});
    // Entering a movie gives an enter and then an over at that point; moving to another movie
    // leaves the first before entering the second, and a point on neither leaves the last.
    EXPECT_EQ(log, (CallLog{"Drag enter a 10,10", "Drag over a 10,10", "Drag over a 20,20", "Drag leave a",
                            "Drag enter b 110,110", "Drag over b 110,110", "Drag leave b"}));
}

} // namespace
