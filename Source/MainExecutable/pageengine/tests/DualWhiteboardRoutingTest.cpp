// Which page of the side-by-side pair receives the view's calls, and in which
// units. The pair is a real one (two real pages over real models); each page
// carries a recording layer on top of its chain, so a test sees the calls
// that reach each page's layers with the points they carry.
//
// The view is 1000 × 700: the right half holds page 0 at (502, 2), the left
// half page 1 at (2, 2), both 482 pixels wide (scale 0.6025). So view point
// (100, 100) is (163, 163) on the left page and (600, 100) is (163, 163) on
// the right one.
#include "DualWhiteboardFixture.h"
#include "TestPage.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/TextHelper.h"
#include "drawing/KXImage.h"
#include "drawing/MathUtilities.h"
#include "pageengine/ExtendPageLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The right page's origin lies 500 pixels right of the left page's (502 against 2) at the same
// height, so this point and kOnRightPage land on the same page point, 163,163, and one expected
// string serves either page.
constexpr tagPOINT kOnLeftPage{100, 100};
constexpr tagPOINT kOnRightPage{600, 100};
// Past the right page's right edge at 502 + 482 = 984, so inside neither page; in the right page's
// units y is (350 − 2) ÷ 0.6025 = 577.6, logged as 578.
constexpr tagPOINT kOutsideBothPages{995, 350};

// The recording layer of the page tests, with the calls it does not watch.
class CPageCallRecorder : public CRecordingLayer
{
public:
    // The log is kept here too so the overrides below can append to it; next is the page's own
    // chain, which this layer sits above.
    CPageCallRecorder(CallLog& log, CPageLayer* next) : CRecordingLayer(log, next), m_log(log) {}
    // Each forwarding override calls CPageLayer's version directly, skipping CRecordingLayer's
    // level, so one call writes one log line.
    HRESULT OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override
    {
        m_log.push_back("DragStart " + PointText(pt));
        return CPageLayer::OnLButtonDragStart(stream, ctx, flags, pt);
    }
    HRESULT OnDoubleClick(tagPOINT pt) override
    {
        m_log.push_back("DoubleClick " + PointText(pt));
        return CPageLayer::OnDoubleClick(pt);
    }
    void OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt) override
    {
        lastFeedback = feedback;
        m_log.push_back("DragEnter " + ImageText(feedback) + " " + PointText(pt));
        CPageLayer::OnDragEnter(type, feedback, copy, pt);
    }
    void OnDragLeave() override
    {
        m_log.push_back("DragLeave");
        CPageLayer::OnDragLeave();
    }
    int32_t OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt) override
    {
        m_log.push_back("DragOver " + PointText(pt));
        return CPageLayer::OnDragOver(type, copy, pt);
    }
    // Answers false without forwarding, so the layers below never see this question.
    bool IsDropOnContainer(ZRK_DRAG_TYPE, tagPOINT pt) override
    {
        m_log.push_back("IsDropOnContainer " + PointText(pt));
        return false;
    }
    HRESULT HandleDropOnContainer(ZRK_DRAG_TYPE, tagPOINT pt, const COrvelFilePathArray&) override
    {
        m_log.push_back("HandleDropOnContainer " + PointText(pt));
        return S_OK;
    }
    // Answers true and does not forward, so no move happens inside this page; any object added to
    // a model in the drop tests comes from the pair.
    bool OnDropMoveMyAnnotations(tagPOINT pt) override
    {
        m_log.push_back("DropMove " + PointText(pt));
        return true;
    }
    // The character is logged as its code, so 'a' appears as "Char 97".
    HRESULT CreateFromChar(tagPOINT pt, UINT ch) override
    {
        m_log.push_back("Char " + std::to_string(ch) + " " + PointText(pt));
        return S_OK;
    }
    // The key calls are swallowed here and never reach the rest of the chain.
    HRESULT OnKeyDown(UINT key, UINT) override
    {
        m_log.push_back("KeyDown " + std::to_string(key));
        return S_OK;
    }
    HRESULT OnKeyUp(UINT key, UINT) override
    {
        m_log.push_back("KeyUp " + std::to_string(key));
        return S_OK;
    }
    HRESULT OnAppActive(bool active) override
    {
        m_log.push_back(active ? "AppActive" : "AppInactive");
        return S_OK;
    }
    // Logs the tool and stream as numbers, then lets the chain below handle the change.
    void OnCurrentToolChanged(TOOL tool, int stream) override
    {
        m_log.push_back("ToolChanged " + std::to_string(tool) + " " + std::to_string(stream));
        CPageLayer::OnCurrentToolChanged(tool, stream);
    }

    // The picture pointer exactly as this page received it, so a test can check it is not the
    // view's own picture, or that one was supplied when the view passed none.
    KXImage* lastFeedback = nullptr;

private:
    // Gives "none" for a null picture and "WxH" otherwise, for example "24x16"; a logged "1x1" for
    // a view drag without a picture shows that the pair supplied a bitmap.
    static std::string ImageText(KXImage* image)
    {
        if (image == nullptr)
            return "none";
        return std::to_string(image->GetWidth()) + "x" + std::to_string(image->GetHeight());
    }
    CallLog& m_log;
};

// A page of the pair with the recorder on top of its chain.
class CWatchedDualPage : public CDualWhiteboardPage
{
public:
    CWatchedDualPage(const tagWBStrings& strings, CallLog& log) : CDualWhiteboardPage(strings), m_log(log) {}
    // An edit running on this page, as after the view opened an editor.
    void StartTextEditing()
    {
        // Attach adopts the raw pointer without adding a reference; the AddRef two lines down adds
        // one.
        CComPtr<IRichEditWrapper> editor;
        editor.Attach(new CRecordingRichEdit());
        editor->AddRef();
        // Goes straight to this page's text-editing layer, bypassing the pair, so only this page
        // starts an edit; the empty annotation ties it to no object.
        m_layers.m_pTextEditingLayer->OnTextEditingStarted(editor, CComPtr<IAnnotation4Base>());
    }
    // Stays null until BuildLayerChain has run for this page.
    CPageCallRecorder* recorder = nullptr;

protected:
    // The base chain must exist first: the recorder wraps the current head and then takes its
    // place, so every call entering the page from the top passes the recorder before any real
    // layer.
    void BuildLayerChain(IAppWindowInformation* window) override
    {
        CDualWhiteboardPage::BuildLayerChain(window);
        recorder = new CPageCallRecorder(m_log, m_layers.m_pHeadLayer);
        m_layers.m_pHeadLayer = recorder;
    }

private:
    CallLog& m_log;
};

// A view state that writes down which page the view should call current.
class CCurrentPageState : public CRecordingUIState
{
public:
    explicit CCurrentPageState(CallLog& log) : CRecordingUIState(log) {}
    // The page id is narrowed to its name, for example "page0.svg"; the flag is ignored.
    void SetCurrentPage(const tagPAGEID& page, bool) override { current.push_back(Narrow(page)); }
    std::vector<std::string> current;
};

// A pair laid out as the file header describes, with a recorder on each page and every log
// cleared, so each test starts with nothing recorded.
struct RoutedPair : CDualWhiteboardFixture
{
    RoutedPair()
    {
        // Pages are numbered in the order the pair asks the factory for them: the first page built
        // gets pageLog[0] and watched[0], the second pageLog[1] and watched[1].
        board = std::make_unique<CDualWhiteboard>(tagWBStrings{u"Out of Memory", u"Extend Page"},
                                                  [this](const tagWBStrings& strings) {
                                                      auto* page = new CWatchedDualPage(strings, pageLog[made]);
                                                      watched[made++] = page;
                                                      return page;
                                                  });
        // Points the fixture's view state at currentPage before the pair is initialized.
        uiState = &currentPage;
        InitializeTwo();
        // Produces the 1000 × 700 layout with the 0.6025 scale that every expected point below
        // relies on.
        board->OnViewWindowResize(1000, 700);
        // Setup's own calls are dropped so expectations see only what the test triggers.
        ClearLogs();
    }
    // Frees the context before the surface it draws on, the reverse of their creation order.
    ~RoutedPair()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void ClearLogs()
    {
        log.clear();
        pageLog[0].clear();
        pageLog[1].clear();
        currentPage.current.clear();
    }
    // Searches only the shared view log; page calls are in pageLog.
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    // A press and release at one point, as a click of the view.
    void Click(tagPOINT pt)
    {
        CURSORACTION action = 0;
        (void)board->OnLButtonDown(0, ctx, 0, pt, action);
        (void)board->OnLButtonUp(0, ctx, 0, pt);
    }
    // A line on a page, in page units.
    CComPtr<IAnnotation4Base> Line(CNotePageController& controller, float left, float top, float right, float bottom)
    {
        // Position is in page units (800 across), not view pixels.
        CComPtr<IAnnotation4Base> line = CreateAnnotationObject(ANNOTATION_STRAIGHT_LINE, nullptr);
        // EXPECT rather than ASSERT, so a failure is reported and the helper still returns the
        // line.
        EXPECT_EQ(line->put_RawPosition(left, top, right, bottom), S_OK);
        EXPECT_EQ(controller.AddToForeground(controller.AddToMasterList(line), kTopOfPage), S_OK);
        return line;
    }
    // Selects the object on the active page.
    void Select(IAnnotation4Base* object)
    {
        CAtlArray<tagANNOTATION_ID> ids;
        ids.Add(static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object)));
        board->SelectionCommands().Select(ids);
    }

    // The base fixture's log already exists here, since base classes are built before members.
    CCurrentPageState currentPage{log};
    // Index 0 is the right page and index 1 the left, following creation order.
    CallLog pageLog[2];
    CWatchedDualPage* watched[2] = {nullptr, nullptr};
    int made = 0;
    // Members are built in declaration order, so the surface exists before cr and cr before ctx;
    // the 4 × 4 surface only gives ctx a target.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(surface);
    KXGraphicsContext ctx{cr};
};

// ------------------------------------------------------------ presses

TEST(DualWhiteboardRoutingTest, PressOnTheLeftPageWhileTheRightIsActiveMovesTheWorkThere)
{
    RoutedPair f;
    CComPtr<IAnnotation4Base> line = f.Line(f.controller0, 100, 100, 300, 200);
    f.Select(line);
    ASSERT_EQ(f.Page(0)->SelectionCommands().GetSelectedAnnotationCount(), 1u);

    // Non-zero on entry so the reset to 0 below can be seen.
    CURSORACTION action = 1;
    (void)f.board->OnLButtonDown(0, f.ctx, 0, kOnLeftPage, action);
    EXPECT_EQ(f.Page(0)->SelectionCommands().GetSelectedAnnotationCount(), 0u);
    EXPECT_EQ(f.board->GetActivePage(), 1);
    EXPECT_EQ(f.board->CurrentActivePage(), f.Page(1));
    EXPECT_EQ(action, 0);
    // The switch to the left page is announced to the view by name.
    EXPECT_TRUE(f.Logged("DualViewChangedActivePage page1.svg"));
    EXPECT_EQ(f.currentPage.current, (std::vector<std::string>{"page1.svg"}));
    // The left page gets the press in its own units; the right one nothing.
    EXPECT_EQ(f.pageLog[1], (CallLog{"Down 163,163"}));
    EXPECT_TRUE(f.pageLog[0].empty());
    // No full-view repaint yet on the press; it follows on release.
    EXPECT_FALSE(f.Logged("Refresh 0,0,1000,700"));

    (void)f.board->OnLButtonUp(0, f.ctx, 0, kOnLeftPage);
    EXPECT_EQ(f.pageLog[1].back(), "Up 163,163");
    // Both pages are repainted, so the red frame moves to the left one.
    EXPECT_TRUE(f.Logged("Refresh 0,0,1000,700"));
}

// The press lands on the page already active, which still gets it and keeps the selection.
TEST(DualWhiteboardRoutingTest, PressOnTheActivePageKeepsItsSelectionAndTellsTheViewNothingNew)
{
    RoutedPair f;
    CComPtr<IAnnotation4Base> line = f.Line(f.controller0, 600, 600, 700, 700);
    f.Select(line);
    // An arbitrary non-zero value; this test does not check what the press leaves in it.
    CURSORACTION action = 7;
    (void)f.board->OnLButtonDown(0, f.ctx, 0, kOnRightPage, action);
    EXPECT_EQ(f.board->GetActivePage(), 0);
    EXPECT_EQ(f.pageLog[0].front(), "Down 163,163");
    EXPECT_FALSE(f.Logged("DualViewChangedActivePage page0.svg"));
    // The view state still hears which page is current.
    EXPECT_EQ(f.currentPage.current, (std::vector<std::string>{"page0.svg"}));
    (void)f.board->OnLButtonUp(0, f.ctx, 0, kOnRightPage);
    EXPECT_TRUE(f.Logged("Refresh 0,0,1000,700"));
}

// A press outside both pages still reaches the active page, in that page's units.
TEST(DualWhiteboardRoutingTest, PressOutsideBothPagesGoesToTheActivePageAndRepaintsOnlyTheFrames)
{
    RoutedPair f;
    CURSORACTION action = 0;
    (void)f.board->OnLButtonDown(0, f.ctx, 0, kOutsideBothPages, action);
    // The pointer is over no page, so nothing switches.
    EXPECT_EQ(f.board->GetActivePage(), 0);
    // (995 − 502) ÷ 0.6025 = 818.3, beyond the page's right edge.
    EXPECT_EQ(f.pageLog[0], (CallLog{"Down 818,578"}));
    // With no page under the point, the view state is not told a current page.
    EXPECT_TRUE(f.currentPage.current.empty());
    (void)f.board->OnLButtonUp(0, f.ctx, 0, kOutsideBothPages);
    // Only the frames are repainted, not the whole view.
    EXPECT_FALSE(f.Logged("Refresh 0,0,1000,700"));
}

// Once a press has chosen a page, the moves and the release follow it, whatever page lies under
// the pointer.
TEST(DualWhiteboardRoutingTest, StrokeStartedOnTheRightPageStaysThereAcrossTheLeftPage)
{
    RoutedPair f;
    CURSORACTION action = 0;
    (void)f.board->OnLButtonDown(0, f.ctx, 0, kOnRightPage, action);
    (void)f.board->OnMouseMove(0, f.ctx, 0, tagPOINT{400, 200}, 0);
    (void)f.board->OnMouseMove(0, f.ctx, 0, tagPOINT{300, 200}, 0);
    (void)f.board->OnLButtonUp(0, f.ctx, 0, tagPOINT{300, 200});

    // Crossing onto the left page mid-stroke does not make it active.
    EXPECT_EQ(f.board->GetActivePage(), 0);
    // Right-page units, beyond its left edge: (400 − 502) ÷ 0.6025 = −169.3,
    // which the conversion's two roundings (each adds 0.5 and truncates
    // towards zero) bring to −167.
    EXPECT_EQ(f.pageLog[0], (CallLog{"Down 163,163", "Move -167,329", "Move -333,329", "Up -333,329"}));
    // The left page sees none of the stroke.
    EXPECT_TRUE(f.pageLog[1].empty());
    EXPECT_FALSE(f.Logged("DualViewChangedActivePage page1.svg"));
}

// The recorder logs each point rounded to whole pixels and also keeps the fractional point in
// exact.
TEST(DualWhiteboardRoutingTest, AStrokeReachesItsPageWithItsExactPoints)
{
    RoutedPair f;
    CURSORACTION action = 0;
    // The right page starts at view (502, 2), 482 / 800 of a page unit a
    // pixel.
    (void)f.board->OnLButtonDown(0, f.ctx, 0, PointerPointOfView(PointF(600.5f, 100.25f)), action);
    (void)f.board->OnMouseMove(0, f.ctx, 0, PointerPointOfView(PointF(610.75f, 110.5f)), 0);
    (void)f.board->OnLButtonUp(0, f.ctx, 0, PointerPointOfView(PointF(610.75f, 110.5f)));
    // The whole points are those of the whole pixels, rounded as before:
    // (610 - 502) x 800 / 482 = 179.25.
    EXPECT_EQ(f.pageLog[0], (CallLog{"Down 163,163", "Move 179,179", "Up 179,179"}));
    ASSERT_NE(f.watched[0], nullptr);
    // exact is filled by the recorder for down, move and up in turn, so index 0 is the press and
    // index 2 the release.
    const std::vector<PointF>& exact = f.watched[0]->recorder->exact;
    ASSERT_EQ(exact.size(), 3u);
    const float unit = 800.0f / 482.0f;
    // For the press, (600.5 − 502) × 800 ÷ 482 = 163.49 against the logged whole point 163.
    EXPECT_NEAR(exact[0].X, (600.5f - 502.0f) * unit, 1e-3f);
    EXPECT_NEAR(exact[0].Y, (100.25f - 2.0f) * unit, 1e-3f);
    EXPECT_NEAR(exact[1].X, (610.75f - 502.0f) * unit, 1e-3f);
    EXPECT_NEAR(exact[2].Y, (110.5f - 2.0f) * unit, 1e-3f);
}

// Scrolling shifts only y: 838.2 page units are added to the y the view shows.
TEST(DualWhiteboardRoutingTest, StrokeOnAScrolledPageCarriesTheScrollOffset)
{
    RoutedPair f;
    // Scrolls the first, tall page to its end; the scroll's own calls are then cleared.
    f.ScrollTallFirstPage(1.0f);
    f.ClearLogs();
    CURSORACTION action = 0;
    (void)f.board->OnLButtonDown(0, f.ctx, 0, kOnRightPage, action);
    (void)f.board->OnMouseMove(0, f.ctx, 0, tagPOINT{400, 100}, 0);
    // 838.2 page units are scrolled away above the view.
    ASSERT_EQ(f.pageLog[0].size(), 2u);
    // y is (100 − 2) ÷ 0.6025 = 162.7, plus 838.2, which gives 1000.9, logged as 1001; x is
    // unchanged at 163.
    EXPECT_EQ(f.pageLog[0][0], "Down 163,1001");
    // Move to (400, 100): the same −167 as in the unscrolled stroke, with the same 1001.
    EXPECT_EQ(f.pageLog[0][1], "Move -167,1001");
}

// ------------------------------------------------------------ point calls

// Calls that switch: the page under the point becomes active and gets the
// point in its units.
struct SwitchingCall
{
    // Becomes the suffix of the generated test name through the name lambda at the end of the
    // instantiation.
    const char* name;
    std::function<void(RoutedPair&, tagPOINT)> call;
    // The last line the left page must log; the right page must log it nowhere.
    const char* expected;
};

class SwitchingCallTest : public ::testing::TestWithParam<SwitchingCall>
{};

TEST_P(SwitchingCallTest, PageUnderThePointBecomesActiveAndGetsTheCall)
{
    RoutedPair f;
    // Every case starts with the right page active and calls at a point over the left page.
    GetParam().call(f, kOnLeftPage);
    EXPECT_EQ(f.board->GetActivePage(), 1);
    EXPECT_TRUE(f.Logged("DualViewChangedActivePage page1.svg"));
    ASSERT_FALSE(f.pageLog[1].empty());
    EXPECT_EQ(f.pageLog[1].back(), GetParam().expected);
    // Counts only exact copies of the expected line, so other calls on the right page, such as a
    // drag leave, do not fail the test.
    EXPECT_EQ(std::count(f.pageLog[0].begin(), f.pageLog[0].end(), std::string(GetParam().expected)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchingCallTest,
    ::testing::Values(
        SwitchingCall{"DoubleClick", [](RoutedPair& f, tagPOINT pt) { (void)f.board->OnDoubleClick(pt); },
                      "DoubleClick 163,163"},
        SwitchingCall{"RightButton", [](RoutedPair& f, tagPOINT pt) { (void)f.board->OnRButtonDown(0, pt); },
                      "RDown 163,163"},
        SwitchingCall{"DragOver",
                      [](RoutedPair& f, tagPOINT pt) { (void)f.board->OnDragOver(ZRK_DRAG_TYPE_INK, false, pt); },
                      "DragOver 163,163"}),
    [](const ::testing::TestParamInfo<SwitchingCall>& info) { return std::string(info.param.name); });

// Calls that do not switch: the point is converted for the page under it,
// and the active page answers.
struct PointCall
{
    // As in SwitchingCall: the suffix of the generated test name.
    const char* name;
    std::function<void(RoutedPair&, tagPOINT)> call;
    // The only line the right page may log; the left page logs nothing.
    const char* expected;
};

class NonSwitchingCallTest : public ::testing::TestWithParam<PointCall>
{};

TEST_P(NonSwitchingCallTest, ActivePageGetsThePointOfThePageUnderIt)
{
    RoutedPair f;
    // The point is over the left page, but the right page, still active, answers.
    GetParam().call(f, kOnLeftPage);
    EXPECT_EQ(f.board->GetActivePage(), 0);
    EXPECT_FALSE(f.Logged("DualViewChangedActivePage page1.svg"));
    // 163,163 is the point in the left page's units, delivered to the right page.
    EXPECT_EQ(f.pageLog[0], (CallLog{GetParam().expected}));
    EXPECT_TRUE(f.pageLog[1].empty());
    // The view's current page stays the active one.
    EXPECT_EQ(f.currentPage.current, (std::vector<std::string>{"page0.svg"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NonSwitchingCallTest,
    ::testing::Values(
        PointCall{"SetCursor", [](RoutedPair& f, tagPOINT pt) { (void)f.board->SetCursor(pt); }, "Cursor 163,163"},
        PointCall{"InsertChar", [](RoutedPair& f, tagPOINT pt) { (void)f.board->OnInsertChar(pt, 'a'); },
                  "Char 97 163,163"},
        PointCall{"IsDropOnContainer",
                  [](RoutedPair& f, tagPOINT pt) { (void)f.board->IsDropOnContainer(ZRK_DRAG_TYPE_FILE, pt); },
                  "IsDropOnContainer 163,163"},
        PointCall{"HandleDropOnContainer",
                  [](RoutedPair& f, tagPOINT pt) {
                      // An empty file list: the recorder logs only the point.
                      COrvelFilePathArray files;
                      (void)f.board->HandleDropOnContainer(ZRK_DRAG_TYPE_FILE, pt, files);
                  },
                  "HandleDropOnContainer 163,163"},
        PointCall{"DragStart", [](RoutedPair& f, tagPOINT pt) { (void)f.board->OnLButtonDragStart(0, f.ctx, 0, pt); },
                  "DragStart 163,163"}),
    [](const ::testing::TestParamInfo<PointCall>& info) { return std::string(info.param.name); });

// Shows that the active page is asked at the left page's coordinates and its answer is used
// unchanged.
TEST(DualWhiteboardRoutingTest, CursorOverTheInactivePageShowsWhatTheActivePageSaysThere)
{
    // The caption of the right (active) page sits at its bottom; the same
    // page units under the left page's caption are the right page's caption
    // too, so the pointing hand shows over the left page's caption.
    RoutedPair f;
    const RectF leftPage = f.PageRect(1);
    const RectF caption = f.Page(1)->GetExtendPageLayer()->GetExtendPageRect();
    // 800 is the page width in page units, so the scale is 482 ÷ 800 = 0.6025.
    const float scale = leftPage.Width / 800.0f;
    // The caption's centre in page units, scaled and offset into view pixels over the left page.
    const tagPOINT overCaption{ClampToInt(leftPage.X + (caption.X + caption.Width / 2) * scale),
                               ClampToInt(leftPage.Y + (caption.Y + caption.Height / 2) * scale)};
    (void)f.board->SetCursor(overCaption);
    EXPECT_EQ(f.board->GetActivePage(), 0);
    // The view log holds the cursor id that the right page chose.
    EXPECT_TRUE(f.Logged("SetCursor " + std::to_string(PFCURSOR_POINTING_HAND)));
}

TEST(DualWhiteboardRoutingTest, FeedbackRemovalAnswersThePagePointAndRepaints)
{
    RoutedPair f;
    // Answers in the units of the page under the point, left page (100, 100) giving 163,163,
    // although the right page, still active, is the one asked.
    const CPoint at = f.board->RemoveDragDropFeedback(kOnLeftPage);
    EXPECT_EQ(at.x, 163);
    EXPECT_EQ(at.y, 163);
    EXPECT_EQ(f.pageLog[0], (CallLog{"Feedback 163,163"}));
    EXPECT_EQ(f.board->GetActivePage(), 0);
    // Removing the feedback repaints the whole view.
    EXPECT_TRUE(f.Logged("Refresh 0,0,1000,700"));
}

TEST(DualWhiteboardRoutingTest, DragStartRepaintsTheWholeView)
{
    RoutedPair f;
    (void)f.board->OnLButtonDragStart(0, f.ctx, 0, kOnRightPage);
    EXPECT_EQ(f.pageLog[0], (CallLog{"DragStart 163,163"}));
    EXPECT_TRUE(f.Logged("Refresh 0,0,1000,700"));
}

// ------------------------------------------------------------ calls for the active page

TEST(DualWhiteboardRoutingTest, KeysToolsAndActivationReachOnlyTheActivePage)
{
    RoutedPair f;
    // Makes the left page active before the keys.
    f.Click(kOnLeftPage);
    f.ClearLogs();
    (void)f.board->OnKeyDown(KEY_DOWN_ARROW, 0);
    (void)f.board->OnKeyUp(KEY_DOWN_ARROW, 0);
    f.board->OnCurrentToolChanged(TOOL_PEN, 0);
    (void)f.board->OnAppActive(true);
    // Each call reaches the active left page, in call order.
    EXPECT_EQ(f.pageLog[1],
              (CallLog{"KeyDown " + std::to_string(KEY_DOWN_ARROW), "KeyUp " + std::to_string(KEY_DOWN_ARROW),
                       "ToolChanged " + std::to_string(TOOL_PEN) + " 0", "AppActive"}));
    EXPECT_TRUE(f.pageLog[0].empty());
    // A key never changes the active page.
    EXPECT_EQ(f.board->GetActivePage(), 1);
    // Nothing here tells the view state of a current page.
    EXPECT_TRUE(f.currentPage.current.empty());
}

TEST(DualWhiteboardRoutingTest, SelectionCommandsWorkOnTheActivePageOnly)
{
    RoutedPair f;
    // Both pages hold a line at the same page position, so only the model shows which one a
    // command touched.
    CComPtr<IAnnotation4Base> right = f.Line(f.controller0, 100, 100, 300, 200);
    CComPtr<IAnnotation4Base> left = f.Line(f.controller1, 100, 100, 300, 200);
    // Makes the left page active so that Select acts on it.
    f.Click(kOnLeftPage);
    ASSERT_EQ(f.board->GetActivePage(), 1);
    f.Select(left);
    EXPECT_EQ(f.board->SelectionCommands().GetSelectedAnnotationCount(), 1u);
    EXPECT_EQ(f.board->GetSelectedAnnotations()->GetCount(), 1u);

    EXPECT_EQ(f.board->SelectionCommands().OnDelete(), S_OK);
    // The delete removed the line from the left page's model only.
    EXPECT_EQ(f.model1.GetForegroundAnnotationCount(), 0u);
    EXPECT_EQ(f.model0.GetForegroundAnnotationCount(), 1u);

    // The colour is set on the active page only, and the pair's getter reads it back from there.
    EXPECT_EQ(f.board->SetBackgroundColor(0x00FF00u), S_OK);
    EXPECT_EQ(f.model1.GetBackgroundColor(), 0x00FF00u);
    EXPECT_NE(f.model0.GetBackgroundColor(), 0x00FF00u);
    DWORD colour = 0;
    f.board->GetBackgroundColor(colour);
    EXPECT_EQ(colour, 0x00FF00u);
}

TEST(DualWhiteboardRoutingTest, PressOnTheOtherPageEndsTheOldSelectionForTheCommands)
{
    RoutedPair f;
    CComPtr<IAnnotation4Base> right = f.Line(f.controller0, 100, 100, 300, 200);
    f.Select(right);
    // Pressing the left page clears the right page's selection, as in the first press test.
    f.Click(kOnLeftPage);
    // Nothing is selected on the left page, and the right page's selection
    // is gone: a delete now removes nothing anywhere.
    EXPECT_EQ(f.board->SelectionCommands().GetSelectedAnnotationCount(), 0u);
    (void)f.board->SelectionCommands().OnDelete();
    EXPECT_EQ(f.model0.GetForegroundAnnotationCount(), 1u);
}

// ------------------------------------------------------------ drags

TEST(DualWhiteboardRoutingTest, DragStartOnTheOtherPageIsRefusedAndClearsTheOldSelection)
{
    RoutedPair f;
    CComPtr<IAnnotation4Base> right = f.Line(f.controller0, 100, 100, 300, 200);
    f.Select(right);
    // Refused outright: the pair makes the left page active and drops the right page's selection
    // without asking either page.
    EXPECT_FALSE(f.board->WantDragStart(kOnLeftPage));
    EXPECT_EQ(f.board->GetActivePage(), 1);
    EXPECT_EQ(f.Page(0)->SelectionCommands().GetSelectedAnnotationCount(), 0u);
    // Neither page was asked.
    EXPECT_TRUE(f.pageLog[0].empty());
    EXPECT_TRUE(f.pageLog[1].empty());
    EXPECT_TRUE(f.Logged("DualViewChangedActivePage page1.svg"));
}

TEST(DualWhiteboardRoutingTest, DragStartOnTheActivePageIsThePagesToDecide)
{
    RoutedPair f;
    (void)f.board->WantDragStart(kOnRightPage);
    EXPECT_EQ(f.pageLog[0], (CallLog{"WantDragStart 163,163"}));
    EXPECT_EQ(f.board->GetActivePage(), 0);
}

// Objects dragged from the left page, dropped on the right one.
struct CrossPageDrag : RoutedPair
{
    // Leaves the left page active with its line being dragged and the drag entered over it; the
    // setup's calls are then cleared.
    CrossPageDrag()
    {
        // The dragged line sits on the left page, model1.
        dragged = Line(controller1, 100, 100, 300, 200);
        Click(kOnLeftPage);
        CAnnotationArray objects;
        objects.Add(dragged);
        (void)Page(1)->InvokeDragAndDrop(objects);
        // A null picture, which the pair replaces with a 1 × 1 bitmap.
        board->OnDragEnter(ZRK_DRAG_TYPE_INK, nullptr, false, kOnLeftPage);
        ClearLogs();
    }
    CComPtr<IAnnotation4Base> dragged;
};

TEST(DualWhiteboardRoutingTest, DropOnTheOtherPagePastesCopiesCentredOnTheDropPoint)
{
    CrossPageDrag f;
    const tagPOINT drop{700, 300};
    (void)f.board->OnDragOver(ZRK_DRAG_TYPE_INK, false, drop);
    EXPECT_EQ(f.board->GetActivePage(), 0);
    EXPECT_EQ(f.pageLog[1], (CallLog{"DragLeave"}));
    // The 1x1 comes from the substitute bitmap; 329,495 is (700, 300) in the right page's units.
    EXPECT_EQ(f.pageLog[0], (CallLog{"DragEnter 1x1 329,495", "DragOver 329,495"}));
    EXPECT_TRUE(f.board->OnDropMoveMyAnnotations(drop));

    ASSERT_EQ(f.model0.GetForegroundAnnotationCount(), 1u);
    CComPtr<IAnnotation4Base> pasted = f.model0.GetForegroundAnnotationByIndex(0);
    // A copy, not the dragged object itself.
    EXPECT_NE(pasted, f.dragged);
    CAnnotationArray one;
    one.Add(pasted);
    const CRect bounds = one.GetTightArrayBoundingRect();
    // (700 − 502) ÷ 0.6025 = 328.6, (300 − 2) ÷ 0.6025 = 494.6.
    EXPECT_NEAR((bounds.left + bounds.right) / 2.0, 329.0, 1.0);
    EXPECT_NEAR((bounds.top + bounds.bottom) / 2.0, 495.0, 1.0);
    // The same size as the dragged object.
    CAnnotationArray source;
    source.Add(f.dragged);
    EXPECT_EQ(bounds.Width(), source.GetTightArrayBoundingRect().Width());
    EXPECT_EQ(bounds.Height(), source.GetTightArrayBoundingRect().Height());
    // The page where the drag started still has its object.
    EXPECT_EQ(f.model1.GetForegroundAnnotationCount(), 1u);
    // The drop call also reaches the right page's layers after the paste.
    EXPECT_EQ(f.pageLog[0].back(), "DropMove 329,495");
    EXPECT_TRUE(f.Logged("Refresh 0,0,1000,700"));
}

TEST(DualWhiteboardRoutingTest, DropWhereTheDragEnteredPastesNothingAndForgetsTheCopies)
{
    CrossPageDrag f;
    // (150 − 2) ÷ 0.6025 = 245.6, so the left page logs 246,246; nothing is pasted anywhere.
    EXPECT_TRUE(f.board->OnDropMoveMyAnnotations(tagPOINT{150, 150}));
    EXPECT_EQ(f.pageLog[1], (CallLog{"DropMove 246,246"}));
    EXPECT_EQ(f.model0.GetForegroundAnnotationCount(), 0u);
    EXPECT_EQ(f.model1.GetForegroundAnnotationCount(), 1u);

    // A later drop on the other page has no copies left to paste.
    (void)f.board->OnDragOver(ZRK_DRAG_TYPE_INK, false, tagPOINT{700, 300});
    (void)f.board->OnDropMoveMyAnnotations(tagPOINT{700, 300});
    EXPECT_EQ(f.model0.GetForegroundAnnotationCount(), 0u);
}

TEST(DualWhiteboardRoutingTest, DragWithoutAPictureShowsAOneByOneBitmap)
{
    RoutedPair f;
    // The recorder logs 1x1, not "none", since the pair supplied a bitmap.
    f.board->OnDragEnter(ZRK_DRAG_TYPE_IMAGE, nullptr, true, kOnRightPage);
    EXPECT_EQ(f.pageLog[0], (CallLog{"DragEnter 1x1 163,163"}));
    ASSERT_NE(f.watched[0]->recorder->lastFeedback, nullptr);
}

TEST(DualWhiteboardRoutingTest, DragPictureFollowsThePointerFromPageToPage)
{
    // Each page's drag layer owns the picture it is handed and frees it when
    // the drag leaves; the pair keeps the view's picture and hands out
    // copies, so going back and forth frees nothing twice.
    RoutedPair f;
    // Handed to the pair, which holds on to it; the pages only ever receive copies.
    auto* picture = new KXBitmap(24, 16);
    f.board->OnDragEnter(ZRK_DRAG_TYPE_IMAGE, picture, true, kOnRightPage);
    EXPECT_EQ(f.pageLog[0], (CallLog{"DragEnter 24x16 163,163"}));
    // The page's picture is a copy, not the view's pointer.
    EXPECT_NE(f.watched[0]->recorder->lastFeedback, picture);
    // The view handing the same picture again gives no second owner.
    f.board->OnDragEnter(ZRK_DRAG_TYPE_IMAGE, picture, true, kOnRightPage);

    (void)f.board->OnDragOver(ZRK_DRAG_TYPE_IMAGE, true, kOnLeftPage);
    EXPECT_EQ(f.board->GetActivePage(), 1);
    EXPECT_EQ(f.pageLog[0].back(), "DragLeave");
    EXPECT_EQ(f.pageLog[1], (CallLog{"DragEnter 24x16 163,163", "DragOver 163,163"}));
    EXPECT_TRUE(f.Logged("Refresh 0,0,1000,700"));

    (void)f.board->OnDragOver(ZRK_DRAG_TYPE_IMAGE, true, kOnRightPage);
    EXPECT_EQ(f.board->GetActivePage(), 0);
    EXPECT_EQ(f.pageLog[1].back(), "DragLeave");
    EXPECT_EQ(f.pageLog[0].back(), "DragOver 163,163");
    // The final leave goes to the page now active, the right one.
    f.board->OnDragLeave();
    EXPECT_EQ(f.pageLog[0].back(), "DragLeave");
}

// ------------------------------------------------------------ text editing

struct EditCase
{
    const char* name;
    // 0 keeps the right page active; 1 clicks the left page first.
    int activePage;
    // Scroll position of the tall first page, from 0 at the top to 1 at the end.
    float scrollBar;
    // The expected rectangle in view pixels; top and bottom are compared to within 1.
    CRect expected;
};

class TextEditorRectTest : public ::testing::TestWithParam<EditCase>
{};

TEST_P(TextEditorRectTest, EditorOpensOverTheObjectWhereTheViewShowsIt)
{
    RoutedPair f;
    // Scrolls before the click, so the scroll always applies to the right page.
    f.ScrollTallFirstPage(GetParam().scrollBar);
    if (GetParam().activePage == 1)
        f.Click(kOnLeftPage);
    f.parent.editor.Attach(new CRecordingRichEdit());
    f.parent.editor->AddRef();
    f.ClearLogs();

    // A straight line serves as the object; its position goes in as page units and, after
    // StartEditingText, holds view pixels.
    CComPtr<IAnnotation4Base> text = CreateAnnotationObject(ANNOTATION_STRAIGHT_LINE, nullptr);
    ASSERT_EQ(text->put_RawPosition(100, 1000, 300, 1120), S_OK);
    // The pair hands back the view's editor.
    EXPECT_EQ(f.board->StartEditingText(text), f.parent.editor);
    EXPECT_TRUE(f.Logged("StartEditingText"));
    float left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(text->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    EXPECT_EQ(left, static_cast<float>(GetParam().expected.left));
    // Top and bottom come from fractions such as 604.5 and 676.8, so they are compared to within
    // 1.
    EXPECT_NEAR(top, static_cast<float>(GetParam().expected.top), 1.0f);
    EXPECT_EQ(right, static_cast<float>(GetParam().expected.right));
    EXPECT_NEAR(bottom, static_cast<float>(GetParam().expected.bottom), 1.0f);
}

// Right page: x 502 + 0.6025 · (100, 300) = 562.25, 682.75; y 2 + 0.6025 ·
// (1000, 1120) = 604.5, 676.8, less 0.6025 · 838.2 = 505 when scrolled to
// the end. Left page: x 2 + 60.25, 2 + 180.75.
INSTANTIATE_TEST_SUITE_P(Cases, TextEditorRectTest,
                         ::testing::Values(EditCase{"RightPage", 0, 0.0f, CRect(562, 605, 683, 677)},
                                           EditCase{"RightPageScrolled", 0, 1.0f, CRect(562, 100, 683, 172)},
                                           EditCase{"LeftPage", 1, 0.0f, CRect(62, 605, 183, 677)}),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(DualWhiteboardRoutingTest, TextWithoutAViewOpensNoEditor)
{
    // The fixture alone, with no view size or layout set, before the pages are initialized.
    CDualWhiteboardFixture f;
    CComPtr<IAnnotation4Base> text = CreateAnnotationObject(ANNOTATION_STRAIGHT_LINE, nullptr);
    // With no pages set up yet, no editor is opened.
    EXPECT_EQ(f.board->StartEditingText(text), nullptr);
    CComPtr<IAnnotation4Base> none;
    f.InitializeTwo();
    // With pages present, a null object opens none either.
    EXPECT_EQ(f.board->StartEditingText(none), nullptr);
}

TEST(DualWhiteboardRoutingTest, PageEditRequestsReachTheViewThroughThePair)
{
    RoutedPair f;
    f.parent.editor.Attach(new CRecordingRichEdit());
    f.parent.editor->AddRef();
    CComPtr<IAnnotation4Base> text = CreateAnnotationObject(ANNOTATION_STRAIGHT_LINE, nullptr);
    ASSERT_EQ(text->put_RawPosition(0, 0, 800, 100), S_OK);
    // Asked through the right page, which passes the request to the pair; 0 and 800 page units
    // become 502 and 502 + 482 = 984 pixels.
    EXPECT_EQ(f.Page(0)->StartEditingText(text), f.parent.editor);
    float left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(text->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    EXPECT_EQ(left, 502.0f);
    EXPECT_EQ(right, 984.0f);
}

TEST(DualWhiteboardRoutingTest, SelectedTextOnTheLeftPageIsEditedWhereTheViewShowsIt)
{
    RoutedPair f;
    f.Click(kOnLeftPage);
    CComPtr<IAnnotation4Base> text;
    ASSERT_EQ(CTextHelper::CreateTextAnnotation(u"words", CFontInfo(u"Arial", 0, 20.0f, false, false, false, 0),
                                                nullptr, 800.0f, 400.0f, true, text),
              S_OK);
    ASSERT_EQ(text->put_RawPosition(100, 200, 300, 260), S_OK);
    // The text is added to the left page's model, then selected while that page is active.
    ASSERT_EQ(f.controller1.AddToForeground(f.controller1.AddToMasterList(text), kTopOfPage), S_OK);
    f.Select(text);
    f.parent.editor.Attach(new CRecordingRichEdit());
    f.parent.editor->AddRef();
    f.ClearLogs();

    // Edits the selection of the active left page.
    f.board->StartEditingSelectedText();
    EXPECT_TRUE(f.Logged("StartEditingText"));
    // The edited copy took the text's place on the left page and carries
    // the rectangle of the view: x 2 + 0.6025 · 100 = 62.25.
    ASSERT_EQ(f.model1.GetForegroundAnnotationCount(), 1u);
    CComPtr<IAnnotation4Base> edited = f.model1.GetForegroundAnnotationByIndex(0);
    float left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(edited->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    // 62.25 arrives as the whole pixel 62.
    EXPECT_EQ(left, 62.0f);
    EXPECT_NEAR(top, 2 + 0.6025 * 200, 1.0);
    // Only the left page is editing.
    EXPECT_TRUE(f.Page(1)->IsCurrentlyTextEditing());
    EXPECT_FALSE(f.Page(0)->IsCurrentlyTextEditing());
}

TEST(DualWhiteboardRoutingTest, FinishingTextEditingEndsTheActivePagesEdit)
{
    RoutedPair f;
    f.Click(kOnLeftPage);
    // Both pages start an edit directly, so each has its own.
    f.watched[1]->StartTextEditing();
    f.watched[0]->StartTextEditing();
    ASSERT_TRUE(f.Page(1)->IsCurrentlyTextEditing());
    // The pair itself never says it edits text.
    EXPECT_FALSE(f.board->IsCurrentlyTextEditing());

    (void)f.board->FinishAnyTextEditing();
    EXPECT_FALSE(f.Page(1)->IsCurrentlyTextEditing());
    EXPECT_TRUE(f.Page(0)->IsCurrentlyTextEditing());
}

// ------------------------------------------------------------ constant answers

TEST(DualWhiteboardRoutingTest, ConstantAnswersWhateverThePagesSay)
{
    RoutedPair f;
    // The pages have drawn at their own scale.
    f.board->DrawPage(f.ctx, CRect(0, 0, 1000, 700));
    ASSERT_NEAR(f.Page(0)->GetRenderZoom(), 0.6025f, 1e-4f);
    IWhiteboardPageUtilities* utilities = f.board.get();
    // The pair reports 1 as raw and render zoom even though its pages render at 0.6025.
    EXPECT_FLOAT_EQ(f.board->GetRawZoom(), 1.0f);
    EXPECT_FLOAT_EQ(utilities->GetRawZoom(), 1.0f);
    EXPECT_FLOAT_EQ(utilities->GetRenderZoom(), 1.0f);
    EXPECT_TRUE(utilities->ShouldThisPageRenderFlash());
    EXPECT_FALSE(f.board->SelectionCommands().CanCopyAsText());
    EXPECT_FALSE(f.board->IsCurrentlyTextEditing());
    EXPECT_FALSE(utilities->IsCurrentlyTextEditing());
    // Clone is accepted with nothing selected.
    EXPECT_EQ(f.board->SelectionCommands().OnClone(), S_OK);
    EXPECT_EQ(f.board->OnPageLoseFocus(), S_OK);
}

} // namespace
