// Direct manipulation of the selection with the selection tool: clicks on
// the selection, the resize and rotate handles and their undo records, the
// drag of the selection's body, the cursor, the arrow keys, and the pointer
// and keys inside a selected Flash object. The layer sits on a real page
// whose real page controller writes down the calls it gets, over a layer
// that writes down every call passed to it.
#include "pageengine/SelectedAnnotationLayer.h"

#include "CairoImage.h"
#include "LiveFlashObject.h"
#include "RecordingDragDropLayer.h"
#include "SelectionFixtures.h"
#include "TestPage.h"
#include "pageengine/TestSupport/FakeToolManager.h"

#include "annotations/AnnotationFactory.h"
#include "pageengine/IRichEditWrapper.h"
#include "pageengine/PageLayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// %g drops a trailing zero fraction, so 1.0f prints "1" and 30.5f prints "30.5". Every zoom,
// offset and angle in the expected log lines is built through this function so that both sides
// match.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The page controller's manipulation calls, written down before they are
// carried out. A test may script the distance a resize step answers.
class CManipulationController : public CNotePageController
{
public:
    // The log is held by reference, so it must outlive the controller. The fixture declares it
    // first for this reason.
    CManipulationController(IDocumentServicesForSubObjects* services, CNotePageModel* model, CallLog& log)
        : CNotePageController(services, model), m_log(log)
    {}
    // Logs the id, the pointer, "keep" or "free" and the zoom, then lets the real controller
    // resize. When distance is set, its value replaces the distance that comes back. For example,
    // distance=100.5 makes every step answer 100.5, whatever the pointer really did.
    float PositionResizeHandle(tagANNOTATION_ID id, int x, int y, bool proportional, float zoom) override
    {
        m_log.push_back("Resize " + std::to_string(id) + " " + std::to_string(x) + "," + std::to_string(y) +
                        (proportional ? " keep" : " free") + " zoom " + Number(zoom));
        // The base call runs in every case, so the object's frame changes even when the answer is
        // scripted.
        const float real = CNotePageController::PositionResizeHandle(id, x, y, proportional, zoom);
        return distance.value_or(real);
    }
    // Logs the grabbed object and the pointer. The zoom is not logged, so rotate lines read
    // "Rotate id x,y".
    float PositionRotateHandle(tagANNOTATION_ID id, int x, int y, float zoom) override
    {
        m_log.push_back("Rotate " + std::to_string(id) + " " + std::to_string(x) + "," + std::to_string(y));
        return CNotePageController::PositionRotateHandle(id, x, y, zoom);
    }
    // Logs each turn by delta. In the three-object rotation these are the objects other than the
    // grabbed one.
    void DeltaRotation(tagANNOTATION_ID id, float delta) override
    {
        m_log.push_back("Turn " + std::to_string(id) + " " + Number(delta));
        CNotePageController::DeltaRotation(id, delta);
    }
    // dx and dy go through Number, so a one-unit nudge reads "1,0".
    void OffsetAnnotation(tagANNOTATION_ID id, float dx, float dy, float zoom) override
    {
        m_log.push_back("Offset " + std::to_string(id) + " " + Number(dx) + "," + Number(dy));
        CNotePageController::OffsetAnnotation(id, dx, dy, zoom);
    }
    // The undo type is logged as its number. Tests build the expected line with std::to_string of
    // the same enumerator.
    UINT PushPageStateForUndo(tagUNDOREDOTYPE type, bool keep) override
    {
        m_log.push_back("Push " + std::to_string(type));
        return CNotePageController::PushPageStateForUndo(type, keep);
    }
    // The UI and thumbnail lock pairs are logged so that tests can check how a step is bracketed.
    // For example, LockUI comes before the turns and "UnlockUI redraw" comes after them.
    void LockUIUpdates() override
    {
        m_log.push_back("LockUI");
        CNotePageController::LockUIUpdates();
    }
    void UnlockUIUpdates(bool redraw) override
    {
        m_log.push_back(redraw ? "UnlockUI redraw" : "UnlockUI");
        CNotePageController::UnlockUIUpdates(redraw);
    }
    void LockThumbnailUpdates() override
    {
        m_log.push_back("LockThumbnail");
        CNotePageController::LockThumbnailUpdates();
    }
    void UnlockThumbnailUpdates() override
    {
        m_log.push_back("UnlockThumbnail");
        CNotePageController::UnlockThumbnailUpdates();
    }

    // Empty by default, which lets the real distance through.
    std::optional<float> distance;

private:
    CallLog& m_log;
};

// Below the selection: writes down every call that reaches it and answers
// as the bottom of a chain does.
class CPassedCallsLayer : public CPageLayer
{
public:
    explicit CPassedCallsLayer(CallLog& log) : CPageLayer(nullptr), m_log(log) {}
    // Logs the query, then answers wantDrag. Tests set it to learn whether the selection asked the
    // layers below.
    bool WantDragStart(tagPOINT pt) override
    {
        m_log.push_back("WantDragStart " + PointText(pt));
        return wantDrag;
    }
    // Each handler logs a short tag with the point or key, then returns E_NOTIMPL through Note. A
    // selection layer that returns E_NOTIMPL has therefore passed the call down unhandled.
    HRESULT OnLButtonDragStart(short, KXGraphicsContext&, UINT, tagPOINT pt) override
    {
        return Note("DragStart " + PointText(pt));
    }
    HRESULT OnLButtonDown(short, KXGraphicsContext&, UINT flags, tagPOINT pt, CURSORACTION&) override
    {
        return Note("Down " + std::to_string(flags) + " " + PointText(pt));
    }
    HRESULT OnLButtonUp(short, KXGraphicsContext&, UINT, tagPOINT pt) override { return Note("Up " + PointText(pt)); }
    HRESULT OnMouseMove(short, KXGraphicsContext&, UINT, tagPOINT pt) override { return Note("Move " + PointText(pt)); }
    HRESULT SetCursor(IPlatformServices*, tagPOINT pt) override { return Note("Cursor " + PointText(pt)); }
    HRESULT OnKeyDown(UINT key, UINT) override { return Note("KeyDown " + std::to_string(key)); }
    HRESULT OnKeyUp(UINT key, UINT) override { return Note("KeyUp " + std::to_string(key)); }
    HRESULT CreateFromChar(tagPOINT, UINT ch) override { return Note("Char " + std::to_string(ch)); }

    // False until a test sets it.
    bool wantDrag = false;

private:
    // Keeps the line, then answers E_NOTIMPL, the value the tests expect back whenever a call went
    // below.
    HRESULT Note(const std::string& line)
    {
        m_log.push_back(line);
        return E_NOTIMPL;
    }
    CallLog& m_log;
};

// The page comes from CPageWithModel and the drawing context ctx from CScratchContext. The
// selection layer is built by hand over a CPassedCallsLayer, so every call it passes on lands in
// below. The page is initialised with the recording controller, so controller calls land in steps.
class ManipulationTest : public ::testing::Test, public CPageWithModel, protected CScratchContext
{
protected:
    ManipulationTest()
    {
        // The mouse holds the selection tool before the page and layer are built. Tests that need
        // another tool switch it themselves.
        tools.SetTool(kMouseInputStream, TOOL_SELECT);
        (void)page.Initialize(nullptr, &platform, &parent, &tools, &state, &model, &recorder, nullptr);
        // The new CPassedCallsLayer becomes the layer's next layer. Its typed pointer is recovered
        // through GetNextLayer so that tests can set wantDrag.
        layer =
            std::make_unique<CSelectedAnnotationLayer>(&tools, &state, &page, nullptr, new CPassedCallsLayer(below));
        passed = static_cast<CPassedCallsLayer*>(layer->GetNextLayer());
        // Drag-and-drop starts are recorded into dragged.
        layer->SetDragDropLayer(&drops);
    }

    // Placed through the recording controller, on top of the page.
    CComPtr<IAnnotation4Base> Picture(float left, float top, float right, float bottom)
    {
        return PlacePicture(recorder, left, top, right, bottom);
    }
    // A live movie object that writes to log. It is named with its identifier in decimal so that
    // its lines, such as "Flash save <id>", can be matched against std::to_string(Id(...)).
    CComPtr<IAnnotation4Base> Movie(float left, float top, float right, float bottom,
                                    ANNOTATION_TYPE kind = ANNOTATION_FLASH_MOVIE)
    {
        auto* movie = new CLiveFlashObject(log, kind);
        CComPtr<IAnnotation4Base> object;
        object.Attach(movie);
        (void)object->put_RawPosition(left, top, right, bottom);
        // Show has to run before the name is set, because the identifier comes from the master
        // list.
        movie->name = std::to_string(Show(object));
        return object;
    }
    tagANNOTATION_ID Show(IAnnotation4Base* object)
    {
        const tagANNOTATION_ID id = recorder.AddToMasterList(object);
        EXPECT_EQ(recorder.AddToForeground(id, kTopOfPage), S_OK);
        return id;
    }
    // The same conversion as the shared Id helper, kept as a static member of the fixture.
    static tagANNOTATION_ID Id(IAnnotation4Base* object)
    {
        return static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object));
    }
    static void Lock(IAnnotation4Base* object, LONG flags) { SetLockFlags(object, flags); }
    struct Frame
    {
        float left, top, right, bottom;
    };
    static Frame FrameOf(IAnnotation4Base* object)
    {
        Frame f{};
        EXPECT_EQ(object->get_RawPosition(&f.left, &f.top, &f.right, &f.bottom), S_OK);
        return f;
    }

    // Resets action so that each press reports its own cursor action. The left button is always
    // set, and keys are added to it.
    HRESULT Down(tagPOINT pt, UINT keys = 0)
    {
        action = 0;
        return layer->OnLButtonDown(kMouseInputStream, ctx, POINTER_LEFT_BUTTON | keys, pt, action);
    }
    // The left button counts as held on every move.
    HRESULT Move(tagPOINT pt, UINT keys = 0)
    {
        return layer->OnMouseMove(kMouseInputStream, ctx, POINTER_LEFT_BUTTON | keys, pt);
    }
    // The button is released, so only the keys are passed.
    HRESULT Up(tagPOINT pt, UINT keys = 0) { return layer->OnLButtonUp(kMouseInputStream, ctx, keys, pt); }
    static tagPOINT Offset(tagPOINT pt, int dx, int dy) { return tagPOINT{pt.x + dx, pt.y + dy}; }

    // The lines of a log that start with one of the prefixes.
    static CallLog Only(const CallLog& lines, std::initializer_list<const char*> prefixes)
    {
        CallLog kept;
        for (const std::string& line : lines) {
            for (const char* prefix : prefixes) {
                if (line.rfind(prefix, 0) == 0) {
                    kept.push_back(line);
                    // Stops at the first matching prefix, so a line that matches two prefixes,
                    // such as "Flash save ..." against "Flash" and "Flash save", is kept once.
                    break;
                }
            }
        }
        return kept;
    }
    // The number of records on the services' undo stack.
    UINT UndoCount() const { return services.undo.GetUndoCount(); }

    CFakeToolManager tools;
    // Must be declared before recorder, which binds a reference to it in its initialiser. Members
    // are initialised in declaration order.
    CallLog steps;
    CManipulationController recorder{&services, &model, steps};
    CallLog below;
    CallLog dragged;
    // dragged is declared just above it for the same reason.
    CRecordingDragDropLayer drops{dragged};
    std::unique_ptr<CSelectedAnnotationLayer> layer;
    // Points into the layer's chain, set in the constructor.
    CPassedCallsLayer* passed = nullptr;
    // Written by OnLButtonDown. Tests compare it with the values 1 and 2 as they stand.
    CURSORACTION action = 0;
};

// ------------------------------------------------------------ clicks

struct ClickCase
{
    // Also used as the suffix of the generated test's name.
    const char* name;
    const char* selected; // letters of the objects selected before the click
    const char* locked;   // the letter of the object carrying lock 28, or ""
    // The tool the mouse holds during the click.
    TOOL tool;
    const char* where; // "body x", "context x" or "nothing"
    // Modifier flags added to the left button.
    UINT keys;
    const char* after; // letters selected after the click
    // What the layer's OnLButtonDown is expected to return.
    HRESULT result;
    // Whether exactly one call reached the layer below.
    bool passedDown;
};

class ClickTest : public ManipulationTest, public ::testing::WithParamInterface<ClickCase>
{};

// Three pictures, a, b and c, are placed at x 100, 300 and 500. The case's letters are selected,
// one is locked, and the tool is set. The click lands on a body, on a context button or at a point
// off all three. The selection is then read back as sorted letters.
TEST_P(ClickTest, ChangesTheSelectionAndPassesTheClickAsTheTableSays)
{
    const ClickCase& c = GetParam();
    const std::vector<CComPtr<IAnnotation4Base>> objects = {Picture(100, 100, 200, 200), Picture(300, 100, 400, 200),
                                                            Picture(500, 100, 600, 200)};
    // Maps a letter to its picture, so 'b' gives objects[1].
    auto named = [&](char letter) { return objects[static_cast<size_t>(letter - 'a')]; };
    for (const char* l = c.selected; *l != '\0'; l++)
        layer->AddSelection(named(*l));
    if (*c.locked != '\0')
        Lock(named(*c.locked), LOCK_MODE_MAY_MOVE);
    tools.SetTool(kMouseInputStream, c.tool);

    const std::string where = c.where;
    // The default (700,500) lies right of c, which ends at 600, and below all three, which end at
    // 200: the "nothing" case.
    tagPOINT pt{700, 500};
    // where[5] is the letter after "body ", so "body b" gives 'b'. where[8] is the letter after
    // "context ".
    if (where.rfind("body ", 0) == 0)
        pt = HandlesOf(named(where[5])).body;
    else if (where.rfind("context ", 0) == 0)
        pt = HandlesOf(named(where[8])).context;
    // Cleared so that only the click itself is counted.
    below.clear();

    EXPECT_EQ(Down(pt, c.keys), c.result);
    std::string after;
    // Each selected object is mapped back to its letter. The letters are then sorted, so the order
    // of selection does not matter.
    for (UINT i = 0; i < layer->GetCount(); i++) {
        for (size_t k = 0; k < objects.size(); k++) {
            if (layer->GetAt(i) == objects[k])
                after += static_cast<char>('a' + k);
        }
    }
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, c.after);
    // PrintToString lists the calls that went below when the count is wrong.
    EXPECT_EQ(below.size(), c.passedDown ? 1u : 0u) << ::testing::PrintToString(below);
}

constexpr UINT kShift = POINTER_SHIFT;
constexpr UINT kCommand = POINTER_COMMAND;

// Each row gives the letters selected before the click, the locked letter, the tool, the target,
// the keys, the letters selected after, the return value and whether the click went below. For
// example, ShiftClickOnTheBodyGoesBelow keeps abc, returns E_NOTIMPL and passes the click on.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickTest,
    ::testing::Values(
        ClickCase{"BodyOfOneOfThreeNarrowsToIt", "abc", "", TOOL_SELECT, "body b", 0, "b", S_OK, false},
        ClickCase{"CommandClickRemovesIt", "abc", "", TOOL_SELECT, "body b", kCommand, "ac", S_OK, false},
        ClickCase{"ShiftClickOnTheBodyGoesBelow", "abc", "", TOOL_SELECT, "body b", kShift, "abc", E_NOTIMPL, true},
        // A locked object in the selection: the click empties it and the
        // layers below see a click on the page.
        ClickCase{"LockedBodyEmptiesAndPasses", "a", "a", TOOL_SELECT, "body a", 0, "", E_NOTIMPL, true},
        ClickCase{"LockedBesideTheClickedOne", "ab", "a", TOOL_SELECT, "body b", 0, "", E_NOTIMPL, true},
        ClickCase{"ShiftOnEmptySpaceWithALockIsSwallowed", "a", "a", TOOL_SELECT, "nothing", kShift, "a", S_OK, false},
        ClickCase{"CommandOnEmptySpaceWithALockIsSwallowed", "a", "a", TOOL_SELECT, "nothing", kCommand, "a", S_OK,
                  false},
        ClickCase{"ShiftOnEmptySpaceGoesBelow", "ab", "", TOOL_SELECT, "nothing", kShift, "ab", E_NOTIMPL, true},
        ClickCase{"PlainOnEmptySpaceEmptiesAndGoesBelow", "ab", "", TOOL_SELECT, "nothing", 0, "", E_NOTIMPL, true},
        ClickCase{"ContextButtonIsTaken", "a", "", TOOL_SELECT, "context a", 0, "a", S_OK, false},
        ClickCase{"AnotherToolEmptiesAndGoesBelow", "ab", "", TOOL_PEN, "body b", 0, "", E_NOTIMPL, true},
        ClickCase{"AnotherToolWithShiftKeepsTheSelection", "ab", "", TOOL_PEN, "body b", kShift, "ab", E_NOTIMPL, true},
        ClickCase{"AnotherToolWithShiftAndALockIsSwallowed", "a", "a", TOOL_PEN, "body a", kShift, "a", S_OK, false}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// After a press on the body, the button-up repaints exactly the object's redraw rectangle at zoom
// 1. It also passes the up below, whose E_NOTIMPL it returns.
TEST_F(ManipulationTest, AButtonUpAfterABodyClickRepaintsTheSelectionAndGoesBelow)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    layer->AddSelection(a);
    EXPECT_EQ(Down(HandlesOf(a).body), S_OK);
    // Both logs are cleared, so only the button-up's calls are compared.
    log.clear();
    below.clear();
    EXPECT_EQ(Up(HandlesOf(a).body), E_NOTIMPL);
    EXPECT_EQ(log, (CallLog{"Refresh " + RectText(a->get_RedrawRect(true, 1.0f))}));
    EXPECT_EQ(below, (CallLog{"Up " + PointText(HandlesOf(a).body)}));
}

// ------------------------------------------------------------ resizing

TEST_F(ManipulationTest, ResizeFollowsTheDiagonalUntilThePointerStraysFarFromIt)
{
    // A square picture, so the drag starts with aspect ratio 100/100 = 1.
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    layer->AddSelection(a);
    const tagPOINT handle = HandlesOf(a).resize;
    // A press on the resize handle reports cursor action 1, marks the hit as a resize and creates
    // a drag.
    EXPECT_EQ(Down(handle), S_OK);
    EXPECT_EQ(action, 1);
    EXPECT_EQ(layer->GetHitKind(), HITTEST_RESIZE);
    ASSERT_NE(layer->HandleDragger().Get(), nullptr);
    EXPECT_FLOAT_EQ(layer->HandleDragger().Get()->GetAspectRatio(), 1.0f);

    // Off the diagonal, but near it: the corner stays on it.
    EXPECT_EQ(Move(Offset(handle, 50, 30)), S_OK);
    Frame f = FrameOf(a);
    // Width and height stay within 1 of each other and grow from 100 to more than 130.
    EXPECT_NEAR(f.right - f.left, f.bottom - f.top, 1.0f);
    EXPECT_GT(f.right - f.left, 130.0f);

    // Far off it: this step is still proportional, and frees the rest.
    EXPECT_EQ(Move(Offset(handle, 40, 200)), S_OK);
    f = FrameOf(a);
    EXPECT_NEAR(f.right - f.left, f.bottom - f.top, 1.0f);
    // The far step sets the released flag, which applies only to the steps after it.
    EXPECT_TRUE(layer->HandleDragger().Get()->AreProportionsReleased());
    EXPECT_EQ(Move(Offset(handle, 40, 260)), S_OK);
    f = FrameOf(a);
    // After the release, the height is more than 100 greater than the width, so the proportions
    // are free.
    EXPECT_GT(f.bottom - f.top, f.right - f.left + 100.0f) << "free";

    // Shift keeps the proportions the object has now.
    const float ratio = (f.bottom - f.top) / (f.right - f.left);
    const float width = f.right - f.left;
    EXPECT_EQ(Move(Offset(handle, 80, 250), POINTER_SHIFT), S_OK);
    f = FrameOf(a);
    EXPECT_GT(f.right - f.left, width + 5.0f);
    EXPECT_NEAR((f.bottom - f.top) / (f.right - f.left), ratio, 0.02f);
    EXPECT_EQ(Up(Offset(handle, 80, 250), POINTER_SHIFT), S_OK);

    // Of the four steps, the first two keep the proportions (near the diagonal, then the releasing
    // step). The third is free. The fourth keeps them because Shift is held.
    const CallLog resizes = Only(steps, {"Resize"});
    ASSERT_EQ(resizes.size(), 4u) << "the button-up where the last move was adds no step";
    auto keep = [](const std::string& line) { return line.find(" keep ") != std::string::npos; };
    EXPECT_TRUE(keep(resizes[0]));
    EXPECT_TRUE(keep(resizes[1]));
    EXPECT_FALSE(keep(resizes[2]));
    EXPECT_TRUE(keep(resizes[3]));
    EXPECT_TRUE(below.empty()) << "no move of a resize reaches the layers below";
    // The button-up ends the drag: no hit kind and no drag remain.
    EXPECT_EQ(layer->GetHitKind(), HITTEST_NONE);
    EXPECT_EQ(layer->HandleDragger().Get(), nullptr);
}

// A press on the resize handle of the selected object leaves it selected alone. The log shows two
// selection-changed notices during the press.
TEST_F(ManipulationTest, TheResizeHandleSelectsItsObjectAloneAgain)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    layer->AddSelection(a);
    log.clear();
    EXPECT_EQ(Down(HandlesOf(a).resize), S_OK);
    EXPECT_EQ(std::count(log.begin(), log.end(), "OnSelectedAnnotationsChanged"), 2);
    EXPECT_EQ(layer->GetCount(), 1u);
    EXPECT_EQ(layer->GetAt(0), a);
}

struct SlackCase
{
    const char* name;
    // The zoom given to ResizeTo.
    float zoom;
    // The distance the recording controller answers for every step.
    float distance;
    // The value put into PROP_SIZE_FLAG before the drag.
    bool alwaysProportional;
    // Whether the first step is expected to release the proportions.
    bool released;
};

class SlackTest : public ManipulationTest, public ::testing::WithParamInterface<SlackCase>
{};

// How far the pointer may stray is measured in view pixels: page units
// times the zoom.
TEST_P(SlackTest, ProportionsAreLetGoOnlyPastOneHundredViewPixels)
{
    const SlackCase& c = GetParam();
    const CComPtr<IAnnotation4Base> a = Movie(100, 100, 200, 200);
    ASSERT_EQ(a->PutProperty(CBoolProp(PROP_SIZE_FLAG, c.alwaysProportional)), S_OK);
    // Every resize step answers this distance.
    recorder.distance = c.distance;
    CHandleDrag drag(&recorder, a, HITTEST_RESIZE, tagPOINT{200, 200});
    drag.ResizeTo(tagPOINT{220, 230}, false, c.zoom);
    EXPECT_EQ(drag.AreProportionsReleased(), c.released);
    // The second step's log line shows whether the first step's release stuck.
    drag.ResizeTo(tagPOINT{230, 250}, false, c.zoom);
    const CallLog resizes = Only(steps, {"Resize"});
    ASSERT_EQ(resizes.size(), 2u);
    EXPECT_EQ(resizes[1], "Resize " + std::to_string(Id(a)) + " 230,250" + (c.released ? " free" : " keep") + " zoom " +
                              Number(c.zoom));
}

INSTANTIATE_TEST_SUITE_P(Cases, SlackTest,
                         ::testing::Values(SlackCase{"AtTheSlack", 1.0f, 100.0f, false, false},
                                           SlackCase{"PastTheSlack", 1.0f, 100.5f, false, true},
                                           SlackCase{"DoubleZoomPast", 2.0f, 50.5f, false, true},
                                           SlackCase{"DoubleZoomAt", 2.0f, 50.0f, false, false},
                                           SlackCase{"HalfZoomWithin", 0.5f, 150.0f, false, false},
                                           SlackCase{"HalfZoomPast", 0.5f, 201.0f, false, true},
                                           SlackCase{"AlwaysProportional", 1.0f, 500.0f, true, false}),
                         [](const ::testing::TestParamInfo<SlackCase>& info) { return std::string(info.param.name); });

// A straight line resizes freely. With Shift held, that step keeps the proportions, and the next
// step is free again. The button-up at (340,290) moved from the last move at (330,290), so it adds
// a step of its own.
TEST_F(ManipulationTest, AStraightLineResizesFreelyUnlessShiftIsHeld)
{
    const CComPtr<IAnnotation4Base> line = CreateAnnotationObject(ANNOTATION_STRAIGHT_LINE, nullptr);
    ASSERT_EQ(line->put_RawPosition(100, 100, 300, 200), S_OK);
    Show(line);
    layer->AddSelection(line);
    // (300,200) is the line's far corner, where a press starts a resize.
    EXPECT_EQ(Down(tagPOINT{300, 200}), S_OK);
    ASSERT_EQ(layer->GetHitKind(), HITTEST_RESIZE);
    EXPECT_EQ(Move(tagPOINT{320, 260}), S_OK);
    EXPECT_EQ(Move(tagPOINT{330, 290}, POINTER_SHIFT), S_OK);
    EXPECT_EQ(Up(tagPOINT{340, 290}), S_OK);
    const std::string id = std::to_string(Id(line));
    EXPECT_EQ(Only(steps, {"Resize"}),
              (CallLog{"Resize " + id + " 320,260 free zoom 1", "Resize " + id + " 330,290 keep zoom 1",
                       "Resize " + id + " 340,290 free zoom 1"}));
}

// ------------------------------------------------------------ undo records and the thumbnail

struct HandleCase
{
    const char* name;
    // True picks the resize handle, false the rotate handle.
    bool resize;
    // The undo type the drag is expected to leave.
    tagUNDOREDOTYPE undo;
};

class HandleUndoTest : public ManipulationTest, public ::testing::WithParamInterface<HandleCase>
{
protected:
    tagPOINT HandleOf(IAnnotation4Base* object) const
    {
        // Picks the handle according to the case's resize flag.
        return GetParam().resize ? HandlesOf(object).resize : HandlesOf(object).rotate;
    }
};

// A press, three moves and a release leave exactly one undo record of the handle's type. The
// thumbnail is locked at the press, the record is pushed at the release, and the thumbnail is
// unlocked last. Undo puts the frame back and sets the rotation to 0.
TEST_P(HandleUndoTest, ADragLeavesOneRecordNamedAfterIt)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    layer->AddSelection(a);
    const UINT before = UndoCount();
    const tagPOINT handle = HandleOf(a);
    EXPECT_EQ(Down(handle), S_OK);
    // 1 for the resize handle, 2 for the rotate handle, as they stand.
    EXPECT_EQ(action, GetParam().resize ? 1 : 2);
    EXPECT_EQ(UndoCount(), before) << "nothing has changed yet";
    // The moves go by (20,10), (40,20) and (60,30) from the handle, and the release comes at
    // (70,40).
    for (int step = 1; step <= 3; step++)
        EXPECT_EQ(Move(Offset(handle, 20 * step, 10 * step)), S_OK);
    EXPECT_EQ(Up(Offset(handle, 70, 40)), S_OK);
    EXPECT_EQ(UndoCount(), before + 1);
    EXPECT_EQ(services.undo.GetUndoType(), GetParam().undo);
    // The order matters: the lock comes at the press, the push at the end, then the unlock.
    EXPECT_EQ(Only(steps, {"Push", "LockThumbnail", "UnlockThumbnail"}),
              (CallLog{"LockThumbnail", "Push " + std::to_string(GetParam().undo), "UnlockThumbnail"}));

    // Undo puts the object back as it was grabbed.
    services.undo.Undo();
    const Frame f = FrameOf(a);
    EXPECT_FLOAT_EQ(f.left, 100.0f);
    EXPECT_FLOAT_EQ(f.right, 200.0f);
    EXPECT_FLOAT_EQ(f.bottom, 200.0f);
    EXPECT_FLOAT_EQ(a->get_Rotation(), 0.0f);
}

// A click on a handle that never moves changes nothing, so it must leave
// nothing to undo.
TEST_P(HandleUndoTest, AClickThatNeverMovesLeavesNoRecord)
{
    // A press, a move onto the same point and a release give only the thumbnail lock and unlock.
    // No undo push, resize or rotate call is made.
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    layer->AddSelection(a);
    const UINT before = UndoCount();
    const tagPOINT handle = HandleOf(a);
    EXPECT_EQ(Down(handle), S_OK);
    EXPECT_EQ(Move(handle), S_OK);
    EXPECT_EQ(Up(handle), S_OK);
    EXPECT_EQ(UndoCount(), before);
    EXPECT_EQ(Only(steps, {"Push", "LockThumbnail", "UnlockThumbnail", "Resize", "Rotate"}),
              (CallLog{"LockThumbnail", "UnlockThumbnail"}));
}

// A second press while a drag is still open first releases the earlier thumbnail lock, then takes
// a new one, so lock and unlock stay paired: two pairs in all.
TEST_P(HandleUndoTest, ASecondPressOnAHandleReplacesTheThumbnailLock)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    layer->AddSelection(a);
    EXPECT_EQ(Down(HandleOf(a)), S_OK);
    // The button-up was lost; the next press finds the drag still there.
    EXPECT_EQ(Down(HandleOf(a)), S_OK);
    EXPECT_EQ(Up(HandleOf(a)), S_OK);
    EXPECT_EQ(Only(steps, {"LockThumbnail", "UnlockThumbnail"}),
              (CallLog{"LockThumbnail", "UnlockThumbnail", "LockThumbnail", "UnlockThumbnail"}));
}

INSTANTIATE_TEST_SUITE_P(Handles, HandleUndoTest,
                         ::testing::Values(HandleCase{"Resize", true, UNDOTYPE_RESIZE},
                                           HandleCase{"Rotate", false, UNDOTYPE_ROTATE}),
                         [](const ::testing::TestParamInfo<HandleCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ rotating

TEST_F(ManipulationTest, RotatingOneOfThreeTurnsTheOthersByTheSameAngleUnderOneRecord)
{
    // Three pictures are selected and a's rotate handle is dragged. From a's centre (150,150) to
    // (200,63), dx=50 and dy=-87, so atan(50/87) is about 29.9°. Each of the other objects then
    // turns by a's angle.
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> b = Picture(300, 100, 400, 200);
    const CComPtr<IAnnotation4Base> c = Picture(500, 100, 600, 200);
    for (IAnnotation4Base* object : {a.p(), b.p(), c.p()})
        layer->AddSelection(object);
    const UINT before = UndoCount();
    // A press on a rotate handle starts a rotation hit.
    EXPECT_EQ(Down(HandlesOf(a).rotate), S_OK);
    EXPECT_EQ(layer->GetHitKind(), HITTEST_ROTATE);
    // Thirty degrees clockwise of straight up from the centre (150, 150).
    EXPECT_EQ(Move(tagPOINT{200, 63}), S_OK);
    EXPECT_EQ(Up(tagPOINT{200, 63}), S_OK);

    EXPECT_NEAR(a->get_Rotation(), 30.0f, 0.5f);
    EXPECT_FLOAT_EQ(b->get_Rotation(), a->get_Rotation());
    EXPECT_FLOAT_EQ(c->get_Rotation(), a->get_Rotation());
    EXPECT_EQ(layer->GetCount(), 3u) << "rotating keeps the selection";
    // The grabbed object's rotate call comes first, then one turn each for c and b, in that order.
    // All of this sits between LockUI and "UnlockUI redraw".
    const CallLog turns = Only(steps, {"Turn", "LockUI", "UnlockUI", "Rotate"});
    const std::string delta = Number(a->get_Rotation());
    EXPECT_EQ(turns, (CallLog{"LockUI", "Rotate " + std::to_string(Id(a)) + " 200,63",
                              "Turn " + std::to_string(Id(c)) + " " + delta,
                              "Turn " + std::to_string(Id(b)) + " " + delta, "UnlockUI redraw"}));
    // The three turns share one undo record, and undoing it sets all three back to 0.
    ASSERT_EQ(UndoCount(), before + 1);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_ROTATE);
    services.undo.Undo();
    for (IAnnotation4Base* object : {a.p(), b.p(), c.p()})
        EXPECT_FLOAT_EQ(object->get_Rotation(), 0.0f);
}

// A move straight up from the centre gives an angle of 0, so no turn is logged and b stays at 0.
TEST_F(ManipulationTest, AStepThatDoesNotTurnTheGrabbedObjectLeavesTheOthers)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> b = Picture(300, 100, 400, 200);
    layer->AddSelection(a);
    layer->AddSelection(b);
    EXPECT_EQ(Down(HandlesOf(a).rotate), S_OK);
    // Straight up from the centre: the object stays upright.
    EXPECT_EQ(Move(tagPOINT{150, 40}), S_OK);
    EXPECT_TRUE(Only(steps, {"Turn"}).empty());
    EXPECT_FLOAT_EQ(b->get_Rotation(), 0.0f);
}

// ------------------------------------------------------------ dragging the selection

struct SelectionDragCase
{
    const char* name;
    // The lock flags put on b.
    LONG lock;
    // Whether both pictures are made cloners.
    bool cloner;
    // The answer expected from both drag queries.
    bool wanted;
};

class WantDragTest : public ManipulationTest, public ::testing::WithParamInterface<SelectionDragCase>
{};

// Both drag queries, on a's body, agree with each other. b's lock or cloner state decides the
// answer for the whole selection, even though the query lands on a.
TEST_P(WantDragTest, TheBodyOfAMovableSelectionStartsADrag)
{
    const SelectionDragCase& c = GetParam();
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> b = Picture(300, 100, 400, 200);
    Lock(b, c.lock);
    ASSERT_EQ(a->PutProperty(CBoolProp(PROP_CLONER, c.cloner)), S_OK);
    ASSERT_EQ(b->PutProperty(CBoolProp(PROP_CLONER, c.cloner)), S_OK);
    layer->AddSelection(a);
    layer->AddSelection(b);
    EXPECT_EQ(layer->WantDragStart(HandlesOf(a).body), c.wanted);
    EXPECT_EQ(layer->WantDragStartThisLayerOnly(HandlesOf(a).body), c.wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, WantDragTest,
    ::testing::Values(SelectionDragCase{"Unlocked", 0, false, true},
                      SelectionDragCase{"LockedMayMove", LOCK_MODE_MAY_MOVE, false, true},
                      SelectionDragCase{"LockedMayMoveAndRotate", LOCK_MODE_MAY_MOVE_AND_ROTATE, false, true},
                      SelectionDragCase{"LockedInPlace", LOCK_MODE_IN_PLACE, false, false},
                      // An infinite cloner is locked in place, and its drag makes copies.
                      SelectionDragCase{"InfiniteCloner", LOCK_MODE_IN_PLACE, true, true}),
    [](const ::testing::TestParamInfo<SelectionDragCase>& info) { return std::string(info.param.name); });

// Off the selection, the query goes below, which answers true. On the rotate handle, the resize
// handle or the context button, the answer is false without asking below. Once the object is
// locked in place, a query on its body is passed below too.
TEST_F(ManipulationTest, OffTheBodyTheLayersBelowDecideAndOnAHandleNoDragStarts)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    layer->AddSelection(a);
    passed->wantDrag = true;
    EXPECT_TRUE(layer->WantDragStart(tagPOINT{700, 500}));
    EXPECT_FALSE(layer->WantDragStart(HandlesOf(a).rotate));
    EXPECT_FALSE(layer->WantDragStart(HandlesOf(a).resize));
    EXPECT_FALSE(layer->WantDragStart(HandlesOf(a).context));
    // Only the off-selection point reached the layer below.
    EXPECT_EQ(below, (CallLog{"WantDragStart 700,500"}));
    // A body that may not move is still the lower layers' to decide.
    Lock(a, LOCK_MODE_IN_PLACE);
    passed->wantDrag = false;
    EXPECT_FALSE(layer->WantDragStart(HandlesOf(a).body));
    // back() is used because the earlier off-selection query is still in the log.
    EXPECT_EQ(below.back(), "WantDragStart " + PointText(HandlesOf(a).body));
}

// A drag start on the body has each movie object save its state first, video then movie. One
// drag-and-drop call then carries all three identifiers, in reverse order of selection. The
// selection stays whole and nothing reaches the layer below.
TEST_F(ManipulationTest, DraggingTheBodyHandsTheWholeSelectionOverAfterTheMoviesSaveTheirState)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> movie = Movie(300, 100, 400, 200);
    const CComPtr<IAnnotation4Base> video = Movie(500, 100, 600, 200, ANNOTATION_FLASH_VIDEO);
    for (IAnnotation4Base* object : {a.p(), movie.p(), video.p()})
        layer->AddSelection(object);
    log.clear();
    const tagPOINT pt = HandlesOf(a).body;
    EXPECT_EQ(layer->OnLButtonDragStart(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, pt), S_OK);
    EXPECT_EQ(Only(log, {"Flash save"}),
              (CallLog{"Flash save " + std::to_string(Id(video)), "Flash save " + std::to_string(Id(movie))}));
    EXPECT_EQ(dragged, (CallLog{"StartDragAndDrop " + std::to_string(Id(video)) + " " + std::to_string(Id(movie)) +
                                " " + std::to_string(Id(a)) + " at " + PointText(pt)}));
    EXPECT_EQ(layer->GetCount(), 3u);
    EXPECT_TRUE(below.empty());
}

// A selection locked in place passes the drag start down, returns the lower layer's E_NOTIMPL and
// starts no drag-and-drop.
TEST_F(ManipulationTest, ASelectionLockedInPlacePassesTheDragStartDown)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    Lock(a, LOCK_MODE_IN_PLACE);
    layer->AddSelection(a);
    EXPECT_EQ(layer->OnLButtonDragStart(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, HandlesOf(a).body), E_NOTIMPL);
    EXPECT_EQ(below, (CallLog{"DragStart " + PointText(HandlesOf(a).body)}));
    EXPECT_TRUE(dragged.empty());
}

// ------------------------------------------------------------ cursor

TEST_F(ManipulationTest, TheCursorShowsThePartOfTheSelectionUnderThePointer)
{
    // Each part of a selected picture sets exactly one cursor. A picture with a launching link
    // shows the pointing hand over its body. Off the selection, or while the mouse holds another
    // tool, the layer sets no cursor and returns E_NOTIMPL, leaving the choice to the layer below.
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> linked = Picture(300, 100, 400, 200);
    ASSERT_EQ(linked->PutProperty(CStringProp(PROP_LINK, u"https://example.org/")), S_OK);
    ASSERT_EQ(linked->PutProperty(CLongProp(PROP_LINK_LAUNCH, 1)), S_OK);
    layer->AddSelection(a);
    const Handles h = HandlesOf(a);
    const std::pair<tagPOINT, PFCURSOR> cases[] = {{h.body, PFCURSOR_SELECTED_BODY},
                                                   {h.rotate, PFCURSOR_ROTATE},
                                                   {h.resize, PFCURSOR_RESIZE},
                                                   {h.context, PFCURSOR_ARROW}};
    for (const auto& [pt, cursor] : cases) {
        log.clear();
        EXPECT_EQ(layer->SetCursor(&platform, pt), S_OK);
        EXPECT_EQ(log, (CallLog{"SetCursor " + std::to_string(cursor)})) << PointText(pt);
    }
    layer->UnselectAll();
    layer->AddSelection(linked);
    log.clear();
    EXPECT_EQ(layer->SetCursor(&platform, HandlesOf(linked).body), S_OK);
    EXPECT_EQ(log, (CallLog{"SetCursor " + std::to_string(PFCURSOR_POINTING_HAND)}));

    // Off the selection, and with any other tool, the layers below choose.
    log.clear();
    EXPECT_EQ(layer->SetCursor(&platform, tagPOINT{700, 500}), E_NOTIMPL);
    tools.SetTool(kMouseInputStream, TOOL_PEN);
    EXPECT_EQ(layer->SetCursor(&platform, HandlesOf(linked).body), E_NOTIMPL);
    // An empty log means the layer set no cursor itself in either case.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(below, (CallLog{"Cursor 700,500", "Cursor " + PointText(HandlesOf(linked).body)}));
}

// ------------------------------------------------------------ arrow keys

TEST_F(ManipulationTest, EachArrowKeyReleaseNudgesByOnePageUnitAtAnyZoomWithoutUndo)
{
    // Each arrow key's release moves both objects by exactly one page unit, at zoom 1, 2.5 and 0.4
    // alike. Right, down, left and up bring them back to the start in each round. No undo record
    // is left and nothing goes below.
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> b = Picture(300, 100, 400, 200);
    layer->AddSelection(a);
    layer->AddSelection(b);
    const UINT before = UndoCount();
    const std::pair<UINT, std::pair<float, float>> keys[] = {
        {KEY_RIGHT_ARROW, {1, 0}}, {KEY_DOWN_ARROW, {0, 1}}, {KEY_LEFT_ARROW, {-1, 0}}, {KEY_UP_ARROW, {0, -1}}};
    for (float zoom : {1.0f, 2.5f, 0.4f}) {
        // Only the zoom changes between rounds, which shows that the step does not scale with it.
        page.SetRawZoom(zoom);
        for (const auto& [key, step] : keys) {
            const Frame wasA = FrameOf(a);
            const Frame wasB = FrameOf(b);
            EXPECT_EQ(layer->OnKeyUp(key, 0), S_OK);
            EXPECT_FLOAT_EQ(FrameOf(a).left, wasA.left + step.first) << zoom << " " << key;
            EXPECT_FLOAT_EQ(FrameOf(a).top, wasA.top + step.second);
            EXPECT_FLOAT_EQ(FrameOf(b).right, wasB.right + step.first);
            EXPECT_FLOAT_EQ(FrameOf(b).bottom, wasB.bottom + step.second);
        }
    }
    EXPECT_EQ(UndoCount(), before);
    EXPECT_TRUE(below.empty());
    // Every object moves under one repaint.
    steps.clear();
    EXPECT_EQ(layer->OnKeyUp(KEY_RIGHT_ARROW, 0), S_OK);
    // b is offset before a, in reverse order of selection, and both offsets come under one LockUI
    // and "UnlockUI redraw" pair.
    EXPECT_EQ(Only(steps, {"LockUI", "UnlockUI", "Offset"}),
              (CallLog{"LockUI", "Offset " + std::to_string(Id(b)) + " 1,0", "Offset " + std::to_string(Id(a)) + " 1,0",
                       "UnlockUI redraw"}));
}

// Key-downs move nothing and each one is passed below, giving three calls. The single key-up
// nudges once, from 100 to 101.
TEST_F(ManipulationTest, HoldingAnArrowKeyDownMovesOnce)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    layer->AddSelection(a);
    for (int repeat = 0; repeat < 3; repeat++)
        EXPECT_EQ(layer->OnKeyDown(KEY_RIGHT_ARROW, 0), E_NOTIMPL);
    EXPECT_FLOAT_EQ(FrameOf(a).left, 100.0f);
    EXPECT_EQ(layer->OnKeyUp(KEY_RIGHT_ARROW, 0), S_OK);
    EXPECT_FLOAT_EQ(FrameOf(a).left, 101.0f);
    EXPECT_EQ(below.size(), 3u);
}

// One selected object with LOCK_NO_MOVE makes both the key-up and TinyMoveWithArrowKeys fail with
// E_FAIL. Neither object moves and no offset is logged. LOCK_MODE_MAY_MOVE allows the nudge: b's
// left goes from 300 to 299.
TEST_F(ManipulationTest, ASelectionThatMayNotMoveRefusesTheNudge)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> b = Picture(300, 100, 400, 200);
    layer->AddSelection(a);
    layer->AddSelection(b);
    Lock(b, LOCK_NO_MOVE);
    EXPECT_EQ(layer->OnKeyUp(KEY_LEFT_ARROW, 0), E_FAIL);
    EXPECT_EQ(layer->TinyMoveWithArrowKeys(0, 1), E_FAIL);
    EXPECT_FLOAT_EQ(FrameOf(a).left, 100.0f);
    EXPECT_FLOAT_EQ(FrameOf(a).top, 100.0f);
    EXPECT_TRUE(Only(steps, {"Offset"}).empty());
    // Locked but allowed to move.
    Lock(b, LOCK_MODE_MAY_MOVE);
    EXPECT_EQ(layer->OnKeyUp(KEY_LEFT_ARROW, 0), S_OK);
    EXPECT_FLOAT_EQ(FrameOf(b).left, 299.0f);
}

// With nothing selected, the key-up is passed below and TinyMoveWithArrowKeys fails.
TEST_F(ManipulationTest, WithoutASelectionKeysGoBelowAndNothingIsNudged)
{
    (void)Picture(100, 100, 200, 200);
    EXPECT_EQ(layer->OnKeyUp(KEY_UP_ARROW, 0), E_NOTIMPL);
    EXPECT_EQ(layer->TinyMoveWithArrowKeys(1, 0), E_FAIL);
    EXPECT_EQ(below, (CallLog{"KeyUp " + std::to_string(KEY_UP_ARROW)}));
}

// Any other key, and any typed character, goes below, logged as 97 for 'a'. The selection does not
// move.
TEST_F(ManipulationTest, KeysOtherThanTheArrowsGoBelow)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    layer->AddSelection(a);
    EXPECT_EQ(layer->OnKeyUp('a', 0), E_NOTIMPL);
    EXPECT_EQ(layer->CreateFromChar(tagPOINT{150, 150}, 'a'), E_NOTIMPL);
    EXPECT_EQ(below, (CallLog{"KeyUp 97", "Char 97"}));
    EXPECT_FLOAT_EQ(FrameOf(a).left, 100.0f);
}

// ------------------------------------------------------------ Flash objects

TEST_F(ManipulationTest, WithOneFlashObjectSelectedKeysAndCharactersGoToItsMovie)
{
    // With one movie object selected alone, key-down, key-up and typed characters go to the movie.
    // The key and modifier values in the log are used as they stand. The arrow does not nudge and
    // nothing goes below.
    const CComPtr<IAnnotation4Base> movie = Movie(100, 100, 300, 300);
    layer->AddSelection(movie);
    log.clear();
    EXPECT_EQ(layer->OnKeyDown(KEY_UP_ARROW, POINTER_SHIFT), S_OK);
    EXPECT_EQ(layer->OnKeyUp(KEY_UP_ARROW, POINTER_SHIFT), S_OK);
    EXPECT_EQ(layer->CreateFromChar(tagPOINT{150, 160}, 'q'), S_OK);
    EXPECT_EQ(log, (CallLog{"Flash key down 63232 4", "Flash key up 63232 4", "Flash char 113 150,160"}));
    EXPECT_FLOAT_EQ(FrameOf(movie).top, 100.0f) << "the arrow went to the movie, not to nudging";
    EXPECT_TRUE(below.empty());
}

TEST_F(ManipulationTest, AVideoTakesKeysButNotTypedCharacters)
{
    // A video selected alone takes the key-up, but the typed character goes below.
    const CComPtr<IAnnotation4Base> video = Movie(100, 100, 300, 300, ANNOTATION_FLASH_VIDEO);
    layer->AddSelection(video);
    log.clear();
    EXPECT_EQ(layer->OnKeyUp('k', 0), S_OK);
    EXPECT_EQ(layer->CreateFromChar(tagPOINT{150, 160}, 'k'), E_NOTIMPL);
    EXPECT_EQ(log, (CallLog{"Flash key up 107 0"}));
    EXPECT_EQ(below, (CallLog{"Char 107"}));
}

TEST_F(ManipulationTest, BesideAnotherObjectAMovieIsNudgedLikeTheRest)
{
    // A movie selected beside another object is nudged like the rest. Its key-down and character
    // go below, and the movie receives nothing.
    const CComPtr<IAnnotation4Base> movie = Movie(100, 100, 300, 300);
    const CComPtr<IAnnotation4Base> a = Picture(400, 100, 500, 200);
    layer->AddSelection(movie);
    layer->AddSelection(a);
    log.clear();
    EXPECT_EQ(layer->OnKeyDown(KEY_DOWN_ARROW, 0), E_NOTIMPL);
    EXPECT_EQ(layer->OnKeyUp(KEY_DOWN_ARROW, 0), S_OK);
    EXPECT_EQ(layer->CreateFromChar(tagPOINT{150, 160}, 'q'), E_NOTIMPL);
    EXPECT_TRUE(Only(log, {"Flash"}).empty());
    EXPECT_FLOAT_EQ(FrameOf(movie).top, 101.0f);
}

TEST_F(ManipulationTest, ThePointerInsideASelectedMovieGoesToTheMovieUntilTheButtonUp)
{
    CComPtr<IAnnotation4Base> movie = Movie(100, 100, 300, 300);
    // The live area, 120 to 280, lies inside the frame, which runs from 100 to 300, so the press
    // at (150,160) falls within it.
    static_cast<CLiveFlashObject*>(movie.p())->liveArea = CRect(120, 120, 280, 280);
    layer->AddSelection(movie);
    log.clear();
    EXPECT_EQ(Down(tagPOINT{150, 160}), S_OK);
    // A press inside the live area makes a movie-content hit. Down, move and up then go to the
    // movie until the button-up clears the hit.
    EXPECT_EQ(layer->GetHitKind(), HITTEST_FLASH_CONTENT);
    EXPECT_EQ(Move(tagPOINT{170, 180}), S_OK);
    EXPECT_EQ(Up(tagPOINT{175, 185}), S_OK);
    EXPECT_EQ(layer->GetHitKind(), HITTEST_NONE);
    EXPECT_EQ(Only(log, {"Flash"}), (CallLog{"Flash down 1 150,160", "Flash move 170,180", "Flash up 0 175,185"}));
    EXPECT_TRUE(below.empty());
    // Afterwards moves go below again.
    EXPECT_EQ(Move(tagPOINT{170, 180}), E_NOTIMPL);
    EXPECT_EQ(below, (CallLog{"Move 170,180"}));
}

// ------------------------------------------------------------ through the whole page

// The view's events through the page's own chain: a handle drag with the
// mouse resizes and leaves its record; a click without moving leaves none.
TEST_F(ManipulationTest, ThePageResizesThroughItsChain)
{
    // The page's own event chain is used here, not the hand-built layer. A press and release on
    // the resize handle without moving leaves no record. A press, a move of (60,60) and a release
    // leave one resize record: width above 150, still square, and one object selected.
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    ISelectedAnnotations* selection = page.GetSelectedAnnotations();
    selection->AddSelection(a);
    const tagPOINT handle = HandlesOf(a).resize;
    const UINT before = UndoCount();
    CURSORACTION cursor = 0;
    EXPECT_EQ(page.OnLButtonDown(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, handle, cursor), S_OK);
    EXPECT_EQ(page.OnLButtonUp(kMouseInputStream, ctx, 0, handle), S_OK);
    // No record, because the pointer never moved.
    EXPECT_EQ(UndoCount(), before);

    EXPECT_EQ(page.OnLButtonDown(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, handle, cursor), S_OK);
    EXPECT_EQ(page.OnMouseMove(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, Offset(handle, 60, 60), 0), S_OK);
    EXPECT_EQ(page.OnLButtonUp(kMouseInputStream, ctx, 0, Offset(handle, 60, 60)), S_OK);
    EXPECT_EQ(UndoCount(), before + 1);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_RESIZE);
    const Frame f = FrameOf(a);
    EXPECT_GT(f.right - f.left, 150.0f);
    EXPECT_NEAR(f.right - f.left, f.bottom - f.top, 1.0f);
    EXPECT_EQ(selection->GetCount(), 1u);
}

} // namespace
