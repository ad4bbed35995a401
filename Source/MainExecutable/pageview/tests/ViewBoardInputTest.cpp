// The board's pens and pen-tray buttons in the page view: the conversions of
// projected and non-projected points, the input streams of several pens and
// boards, the pen tray's tool changes while a pen is down, the tray's
// buttons, and the recognition commands.
#include "InputTestDoubles.h"
#include "ViewFixture.h"

#include "annotations/AnnProp.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/BoardToTool.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageview/ViewBoardInput.h"
#include "shell/EventClock.h"

#include <QAction>

#include <algorithm>

namespace {

// The converter changes the test's tool manager, not the program's.
class CTestBoardToTool : public CBoardToTool
{
public:
    // Passes no window to the base class and answers GetToolManager with the test's manager, so
    // every tray change the converter applies shows up in toolManager's log, where Sets reads it.
    explicit CTestBoardToTool(IToolManager* tools) : CBoardToTool(nullptr), m_pTools(tools) {}

protected:
    IToolManager* GetToolManager() override { return m_pTools; }

private:
    IToolManager* m_pTools;
};

// Tray reports in the form the board sends. The tests below expect the pen report to apply as "Set
// 2" and the highlighter report as "Set 3".
constexpr char16_t kPenXML[] = u"<polyline stroke=\"#0000ff\" stroke-width=\"3\" opacity=\"1\"/>";
constexpr char16_t kHighlighterXML[] = u"<polyline stroke=\"#ffff00\" stroke-width=\"21\" opacity=\"0.5\"/>";

using Lines = std::vector<std::string>;

class ViewBoardInputTest : public ViewFixture
{
protected:
    // The old view is reset before the tool manager is replaced, because the view uses that
    // manager. The fixture's tools and boardToTool are set before Open; withConverter false leaves
    // no converter, so tray changes are ignored.
    void OpenBoard(QSize size = QSize(1000, 600), bool withConverter = true)
    {
        view.reset();
        // Each opening starts from a tool manager with no tools.
        toolManager = CFakeToolManager();
        tools = &toolManager;
        boardToTool = withConverter ? &converter : nullptr;
        // Three pages, so the page buttons have two pages to turn to.
        Open(3, false, size, &pages);
        ASSERT_NE(pages.last, nullptr);
        view->input().setEventStreamMediation(&mediation);
        // Zoom 1 with no scroll makes a row's board point equal to its view point unless the row
        // sets a window of its own.
        Window(1.0f, 0, 0);
        pages.calls.clear();
        window.log.clear();
    }
    void TearDown() override { view.reset(); }
    // The page object's zoom and the visible part's top left.
    void Window(float zoom, int left, int top)
    {
        pages.last->SetRawZoom(zoom);
        State()->SetVisiblePartOfDocument(CRect(left, top, left + 1000, top + 600));
    }
    // EXPECT_NE is used because an ASSERT cannot appear in a function that returns a value.
    IBoardEventTarget& Board()
    {
        IBoardEventTarget* target = view->boardEventTarget();
        EXPECT_NE(target, nullptr);
        return *target;
    }
    Lines& Calls() { return pages.calls; }
    // Keeps only the lines that begin with "Set " (rfind at position 0 is a prefix test), so the
    // queries the view makes of the manager do not upset the expectations.
    Lines Sets() const
    {
        Lines sets;
        std::copy_if(toolManager.log.begin(), toolManager.log.end(), std::back_inserter(sets),
                     [](const std::string& line) { return line.rfind("Set ", 0) == 0; });
        return sets;
    }
    // How many times the window refreshed its toolbar; a tray change that has been applied
    // refreshes it once.
    int Toolbars() const { return static_cast<int>(std::count(window.log.begin(), window.log.end(), "UpdateToolbar")); }

    CFakeToolManager toolManager;
    CTestBoardToTool converter{&toolManager};
    CInputPageFactory pages{document};
    CTestMediation mediation;
};

// ------------------------------------------------------------------ conversions

struct tagPROJECTEDROW
{
    // Each field below is one row of the projected table; press is the expected unclamped down
    // point.
    const char* name;
    float zoom;
    int left;
    int top;
    int x;
    int y;
    const char* press;
    // Moves and releases, clamped to the page's part of the view.
    const char* dragged;
};

// Clamping is to the overlap of page and view. For example, at zoom 2 and scroll (100, 50) the
// page covers the whole view, so 1200,-10 on a move becomes 1000,0, while the press keeps
// 1200,-10.
TEST_F(ViewBoardInputTest, ProjectedPointsAreViewPointsAndOnlyMovesAndReleasesAreClamped)
{
    const std::vector<tagPROJECTEDROW> rows = {
        // The page fills 0..800 of the 1000-pixel view.
        {"inside", 1.0f, 0, 0, 400, 300, "400,300", "400,300"},
        {"top left corner", 1.0f, 0, 0, 0, 0, "0,0", "0,0"},
        {"right and bottom edges", 1.0f, 0, 0, 800, 600, "800,600", "800,600"},
        {"beyond the bottom right", 1.0f, 0, 0, 900, 700, "900,700", "800,600"},
        {"above the top left", 1.0f, 0, 0, -5, -7, "-5,-7", "0,0"},
        // Scrolled so that the page stands centred at 100..900.
        {"left of a centred page", 1.0f, -100, 0, 50, 300, "50,300", "100,300"},
        {"right of a centred page", 1.0f, -100, 0, 950, 20, "950,20", "900,20"},
        {"inside a centred page", 1.0f, -100, 0, 500, 20, "500,20", "500,20"},
        // Zoomed in and scrolled: the page covers the whole view.
        {"zoomed beyond the right", 2.0f, 100, 50, 1200, -10, "1200,-10", "1000,0"},
        {"zoomed inside", 2.0f, 100, 50, 999, 599, "999,599", "999,599"},
    };
    // Each row opens a fresh view, so the calls log holds that row's three calls only.
    for (const tagPROJECTEDROW& row : rows) {
        SCOPED_TRACE(row.name);
        OpenBoard();
        toolManager.SetTool(1, TOOL_PEN);
        Window(row.zoom, row.left, row.top);
        Board().OnXYDown(row.x, row.y, 0, 1);
        Board().OnXYMove(row.x, row.y, 0, 1);
        Board().OnXYUp(row.x, row.y, 0, 1);
        EXPECT_EQ(Calls(), (Lines{std::string("OnLButtonDown 1 0x80 ") + row.press,
                                  std::string("OnMouseMove 1 0x80 ") + row.dragged,
                                  std::string("OnLButtonUp 1 0x80 ") + row.dragged}));
    }
}

struct tagNONPROJECTEDROW
{
    const char* name;
    int pageHeight;
    float zoom;
    int left;
    int top;
    int x;
    int y;
    const char* expected;
};

// Board units 0..4095 cover the page width and the page height, which is at least 600. The page
// point then becomes a view point as (page - left, page - top) times the zoom; for example, (799 -
// 100) * 2 = 1398 and (599 - 50) * 2 = 1098.
TEST_F(ViewBoardInputTest, NonProjectedPointsSpanThePageWidthAndAtLeastTheFloorHeight)
{
    const std::vector<tagNONPROJECTEDROW> rows = {
        {"origin", 600, 1.0f, 0, 0, 0, 0, "0,0"},
        // (4095 * 800) / 4096 and (4095 * 600) / 4096, truncated.
        {"far corner of a page at the floor", 600, 1.0f, 0, 0, 4095, 4095, "799,599"},
        {"middle of a page at the floor", 600, 1.0f, 0, 0, 2048, 2048, "400,300"},
        // A taller page stretches the board down its whole height.
        {"far corner of a taller page", 1500, 1.0f, 0, 0, 4095, 4095, "799,1499"},
        {"middle of a taller page", 1500, 1.0f, 0, 0, 2048, 2048, "400,750"},
        // The page point then becomes a view point with the zoom and scroll.
        {"zoomed and scrolled", 600, 2.0f, 100, 50, 4095, 4095, "1398,1098"},
        {"zoomed origin", 600, 2.0f, 100, 50, 0, 0, "-200,-100"},
        // Values no board sends do not overflow (the view point is a float on
        // its way, so the large value is rounded).
        {"far beyond the board", 600, 1.0f, 0, 0, 2147483647, -2147483647 - 1, "419430400,-314572800"},
    };
    for (const tagNONPROJECTEDROW& row : rows) {
        SCOPED_TRACE(row.name);
        OpenBoard();
        // The height is set through the concrete model, and the ASSERT confirms the view reads it
        // back before the row is used.
        static_cast<CNotePageModel*>(view->pages().currentModel())->Geometry().SetPageHeight(row.pageHeight);
        ASSERT_EQ(view->pages().currentModel()->GetPageHeight(), row.pageHeight);
        toolManager.SetTool(1, TOOL_PEN);
        Window(row.zoom, row.left, row.top);
        Board().OnXYNonProjectedDown(row.x, row.y, 0, 1);
        Board().OnXYNonProjectedMove(row.x, row.y, 0, 1);
        Board().OnXYNonProjectedUp(row.x, row.y, 0, 1);
        EXPECT_EQ(Calls(), (Lines{std::string("OnLButtonDown 1 0x8080 ") + row.expected,
                                  std::string("OnMouseMove 1 0x8080 ") + row.expected,
                                  std::string("OnLButtonUp 1 0x8080 ") + row.expected}));
    }
}

// Only moves carry an age, so the down gives none and the two moves, projected and non-projected,
// give one each.
TEST_F(ViewBoardInputTest, MovesCarryTheAgeOfTheBoardMessage)
{
    OpenBoard();
    toolManager.SetTool(1, TOOL_PEN);
    // Back-dates the last board message by 250'000'000 absolute-clock units, which the checks
    // below read as an age of at least 250. The stamp is global, so it is reset to 0 right after
    // the calls.
    LastProcessDataTimestamp = GetAbsoluteClock() - 250'000'000ull;
    Board().OnXYDown(10, 10, 0, 1);
    Board().OnXYMove(20, 20, 0, 1);
    Board().OnXYNonProjectedMove(20, 20, 0, 1);
    LastProcessDataTimestamp = 0;
    ASSERT_EQ(pages.last->ages.size(), 2u);
    for (DWORD age : pages.last->ages) {
        EXPECT_GE(age, 250u);
        EXPECT_LT(age, 60000u);
    }
}

// ---------------------------------------------------------------------- streams

TEST_F(ViewBoardInputTest, PensOfTwoBoardsMakeTwoStrokesEachWithItsBoardsTool)
{
    OpenBoard();
    toolManager.SetTool(1, TOOL_PEN);
    toolManager.SetTool(2, TOOL_HIGHLIGHTER);
    // Board 1's second contact and board 2's first, interleaved.
    const int board1 = 0x101;
    const int board2 = 0x002;
    std::vector<TOOL> toolAtEachCall;
    // Records the current tool after each call, to check the switch happens per call rather than
    // per stroke.
    const auto note = [&] { toolAtEachCall.push_back(toolManager.GetCurrentTool()); };
    Board().OnXYDown(10, 10, 0, board1);
    note();
    Board().OnXYDown(500, 10, 0, board2);
    note();
    Board().OnXYMove(20, 20, 0, board1);
    note();
    Board().OnXYMove(510, 20, 0, board2);
    note();
    Board().OnXYUp(30, 30, 0, board1);
    note();
    Board().OnXYUp(520, 30, 0, board2);
    note();
    EXPECT_EQ(Calls(), (Lines{"OnLButtonDown 257 0x80 10,10", "OnLButtonDown 2 0x80 500,10",
                              "OnMouseMove 257 0x80 20,20", "OnMouseMove 2 0x80 510,20", "OnLButtonUp 257 0x80 30,30",
                              "OnLButtonUp 2 0x80 520,30"}));
    EXPECT_EQ(toolAtEachCall, (std::vector<TOOL>{TOOL_PEN, TOOL_HIGHLIGHTER, TOOL_PEN, TOOL_HIGHLIGHTER, TOOL_PEN,
                                                 TOOL_HIGHLIGHTER}));
    // After both releases, neither stream is still marked down.
    EXPECT_FALSE(toolManager.GetToolStateForInputStream(1));
    EXPECT_FALSE(toolManager.GetToolStateForInputStream(2));
}

// Pointers 0x001, 0x101 and 0x7F01 all have low byte 1, so each marks stream 1 down and makes it
// the active stream.
TEST_F(ViewBoardInputTest, ThePensStreamIsMarkedDownByItsBoardWhateverItsContact)
{
    for (int pointer : {0x001, 0x101, 0x7F01}) {
        SCOPED_TRACE(pointer);
        OpenBoard();
        toolManager.SetTool(1, TOOL_PEN);
        Board().OnXYDown(10, 10, 0, pointer);
        EXPECT_TRUE(toolManager.GetToolStateForInputStream(1));
        EXPECT_EQ(toolManager.GetActiveInputStream(), 1);
        // A tray change reported for another contact of the same board waits.
        Board().OnXMLToolChangeW(0x001, kHighlighterXML);
        EXPECT_EQ(Sets(), Lines{});
        Board().OnXYUp(10, 10, 0, pointer);
        EXPECT_FALSE(toolManager.GetToolStateForInputStream(1));
        // The waiting highlighter change is applied once, at the release.
        EXPECT_EQ(Sets(), (Lines{"Set 3 1"}));
        EXPECT_EQ(Calls().front(), "OnLButtonDown " + std::to_string(pointer) + " 0x80 10,10");
    }
}

// The mediator is asked about projected contacts before they reach the page; a suppressed one is
// dropped without marking its stream down.
TEST_F(ViewBoardInputTest, TheMediatorDropsWhatItSuppresses)
{
    // A press with the selection tool is asked about twice; the first
    // suppression drops it.
    OpenBoard();
    toolManager.SetTool(1, TOOL_SELECT);
    mediation.suppress = true;
    Board().OnXYDown(10, 10, 0, 1);
    EXPECT_EQ(mediation.observed, (std::vector<eStreamObservation>{eStreamObservation::SelectionToolDown}));
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(toolManager.GetToolStateForInputStream(1));

    // With the mediator's leave it passes, the two questions asked in turn.
    mediation.observed.clear();
    mediation.suppress = false;
    Board().OnXYDown(10, 10, 0, 1);
    EXPECT_EQ(mediation.observed, (std::vector<eStreamObservation>{eStreamObservation::SelectionToolDown,
                                                                   eStreamObservation::SDKDown}));
    EXPECT_EQ(Calls(), (Lines{"OnLButtonDown 1 0x80 10,10"}));

    // Pens are asked about once per call; moves and releases too.
    OpenBoard();
    toolManager.SetTool(1, TOOL_PEN);
    mediation.observed.clear();
    mediation.suppress = true;
    Board().OnXYDown(10, 10, 0, 1);
    Board().OnXYMove(10, 10, 0, 1);
    Board().OnXYUp(10, 10, 0, 1);
    EXPECT_EQ(mediation.observed, (std::vector<eStreamObservation>{eStreamObservation::SDKDown,
                                                                   eStreamObservation::SDKMove,
                                                                   eStreamObservation::SDKUp}));
    EXPECT_TRUE(Calls().empty());

    // Contacts without projection are not the mediator's.
    mediation.observed.clear();
    Board().OnXYNonProjectedDown(10, 10, 0, 1);
    EXPECT_TRUE(mediation.observed.empty());
    // Even with suppress still on, the non-projected press reaches the page.
    EXPECT_EQ(Calls().size(), 1u);
}

// A non-projected press with the selection tool switches only that board's tool to the eraser,
// sets its size property to kNonProjectedEraserSize, and then passes the press on to the page.
TEST_F(ViewBoardInputTest, ASelectionPressWithoutProjectionGivesThatBoardTheEraser)
{
    OpenBoard();
    toolManager.SetTool(3, TOOL_SELECT);
    toolManager.SetTool(4, TOOL_SELECT);
    Board().OnXYNonProjectedDown(0, 0, 0, 0x103);
    EXPECT_EQ(Sets(), (Lines{"Set 8 3"}));
    EXPECT_EQ(toolManager.GetCurrentTool(3), TOOL_ERASER);
    EXPECT_EQ(toolManager.GetCurrentTool(4), TOOL_SELECT);
    CLongProp size(PROPERTYID(2), 0);
    ASSERT_EQ(toolManager.GetCurrentToolProperty(3, &size), S_OK);
    EXPECT_EQ(size.m_value, kNonProjectedEraserSize);
    EXPECT_EQ(Calls(), (Lines{"OnLButtonDown 259 0x8080 0,0"}));
}

// After parentWillClose there is no current page, so all six kinds of contact are dropped, and the
// down does not leave stream 1 marked down.
TEST_F(ViewBoardInputTest, WithoutAPageObjectContactsAreDropped)
{
    OpenBoard();
    toolManager.SetTool(1, TOOL_PEN);
    view->parentWillClose();
    ASSERT_EQ(view->currentPage(), nullptr);
    Board().OnXYDown(1, 1, 0, 1);
    Board().OnXYMove(1, 1, 0, 1);
    Board().OnXYUp(1, 1, 0, 1);
    Board().OnXYNonProjectedDown(1, 1, 0, 1);
    Board().OnXYNonProjectedMove(1, 1, 0, 1);
    Board().OnXYNonProjectedUp(1, 1, 0, 1);
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(toolManager.GetToolStateForInputStream(1));
}

// --------------------------------------------------------------------- pen tray

TEST_F(ViewBoardInputTest, ATrayChangeWithThePenUpAppliesAtOnce)
{
    OpenBoard();
    Board().OnXMLToolChangeW(0x102, kPenXML);
    EXPECT_EQ(Sets(), (Lines{"Set 2 2"}));
    EXPECT_EQ(Toolbars(), 1);
}

// While the pen is down, the change is cached on the stream and applied at the release, which then
// clears the cache.
TEST_F(ViewBoardInputTest, ATrayChangeWhileThePenIsDownAppliesOnceAtTheRelease)
{
    OpenBoard();
    toolManager.SetTool(2, TOOL_PEN);
    Board().OnXYDown(10, 10, 0, 2);
    Board().OnXMLToolChangeW(2, kHighlighterXML);
    Board().OnXYMove(20, 20, 0, 2);
    // The stroke goes on with the tool it began with.
    EXPECT_EQ(toolManager.GetCurrentTool(2), TOOL_PEN);
    EXPECT_EQ(Sets(), Lines{});
    EXPECT_EQ(Toolbars(), 0);
    Board().OnXYUp(20, 20, 0, 2);
    EXPECT_EQ(Sets(), (Lines{"Set 3 2"}));
    EXPECT_EQ(Toolbars(), 1);
    EXPECT_FALSE(toolManager.HasCacheToolForInputStream(2));
    // The next stroke changes nothing more.
    Board().OnXYDown(10, 10, 0, 2);
    Board().OnXYUp(10, 10, 0, 2);
    EXPECT_EQ(Sets(), (Lines{"Set 3 2"}));
}

// A second change in the same stroke overwrites the cached one, so only the pen report is applied,
// and only once. The non-projected path follows the same rule.
TEST_F(ViewBoardInputTest, ASecondTrayChangeDuringAStrokeReplacesTheFirst)
{
    OpenBoard();
    toolManager.SetTool(5, TOOL_PEN);
    Board().OnXYNonProjectedDown(10, 10, 0, 5);
    Board().OnXMLToolChangeW(5, kHighlighterXML);
    Board().OnXMLToolChangeW(5, kPenXML);
    Board().OnXYNonProjectedUp(10, 10, 0, 5);
    EXPECT_EQ(Sets(), (Lines{"Set 2 5"}));
    EXPECT_EQ(Toolbars(), 1);
}

// Without a converter, tray changes are neither applied nor cached, so the highlighter set
// directly stays in place.
TEST_F(ViewBoardInputTest, WithoutAConverterTrayChangesDoNothing)
{
    OpenBoard(QSize(1000, 600), false);
    Board().OnXMLToolChangeW(1, kPenXML);
    toolManager.SetTool(1, TOOL_HIGHLIGHTER);
    Board().OnXYDown(10, 10, 0, 1);
    Board().OnXMLToolChangeW(1, kPenXML);
    EXPECT_FALSE(toolManager.HasCacheToolForInputStream(1));
    Board().OnXYUp(10, 10, 0, 1);
    EXPECT_EQ(Sets(), Lines{});
    EXPECT_EQ(Toolbars(), 0);
    EXPECT_EQ(toolManager.GetCurrentTool(1), TOOL_HIGHLIGHTER);
}

// ---------------------------------------------------------------------- buttons

TEST_F(ViewBoardInputTest, NextAndPreviousTurnPagesAndPrintReachesTheDocument)
{
    // Each OnNext and OnPrevious moves one page, whatever the pointer; with three pages, first + 2
    // is the last page.
    OpenBoard();
    const tagPAGEID first = State()->GetCurrentPage();
    Board().OnNext(1);
    EXPECT_EQ(document->NumberOf(State()->GetCurrentPage()), document->NumberOf(first) + 1);
    Board().OnNext(7);
    EXPECT_EQ(document->NumberOf(State()->GetCurrentPage()), document->NumberOf(first) + 2);
    Board().OnPrevious(1);
    EXPECT_EQ(document->NumberOf(State()->GetCurrentPage()), document->NumberOf(first) + 1);
    Board().OnPrint(1);
    EXPECT_EQ(std::count(window.log.begin(), window.log.end(), "printCurrentDocument"), 1);
}

// A second view in a window of its own, over a document of its own.
struct tagOTHERVIEW
{
    // The view is wired to its document, window, scroll view and settings before awakeFromNib, the
    // same order the fixture's view is opened in.
    explicit tagOTHERVIEW(IPlatformServices* platform)
    {
        tagWHITEBOARDVIEW_SERVICES services;
        services.pageFactory = &factory;
        services.platform = platform;
        services.settings = &settings;
        view = std::make_unique<CGeometryTestView>(services);
        view->resize(QSize(1000, 600));
        view->setDocument(&document);
        view->setWindow(&window);
        view->setScrollView(&window);
        view->viewGeometry().setDocSettings(&settings);
        view->awakeFromNib();
    }
    ~tagOTHERVIEW() { view.reset(); }
    CRecordingDocument document{1};
    CRecordingPageFactory factory{document};
    CSettings settings;
    CRecordingViewWindow window;
    std::unique_ptr<CGeometryTestView> view;
};

// Clear is handled only by a view that has the focus, and it pushes a clear-page record onto that
// view's own document.
TEST_F(ViewBoardInputTest, ClearActsOnlyInTheFocusedView)
{
    OpenBoard();
    tagOTHERVIEW other(&platform);
    ASSERT_NE(other.view->currentPage(), nullptr);
    view->setFocusFlag(false);
    other.view->setFocusFlag(true);
    CUndoRedoManager* mine = document->GetUndoRedoManager();
    CUndoRedoManager* theirs = other.document.GetUndoRedoManager();
    const UINT before = mine->GetUndoCount();

    // The handler hands the button to the window that became active last;
    // a view without the focus ignores it.
    Board().OnClear(1);
    // This view lacks the focus, so its document gets no record.
    EXPECT_EQ(mine->GetUndoCount(), before);
    other.view->boardEventTarget()->OnClear(1);
    ASSERT_EQ(theirs->GetUndoCount(), 1u);
    EXPECT_EQ(theirs->GetUndoType(), UNDOTYPE_CLEAR_PAGE);

    view->setFocusFlag(true);
    Board().OnClear(1);
    EXPECT_EQ(mine->GetUndoCount(), before + 1);
    EXPECT_EQ(mine->GetUndoType(), UNDOTYPE_CLEAR_PAGE);
}

// ------------------------------------------------------------------ recognition

TEST(RecognitionTitle, TheTextIsWhatTheFirstQuotesEnclose)
{
    const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("Recognize \"hello\""), QStringLiteral("hello")},
        {QStringLiteral("hello world"), QStringLiteral("hello world")},
        {QStringLiteral("Recognize \"hel"), QStringLiteral("hel")},
        {QStringLiteral("Recognize \"\""), QString()},
        {QStringLiteral("\"a\" and \"b\""), QStringLiteral("a")},
        {QString(), QString()},
    };
    for (const auto& [title, text] : rows) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_EQ(RecognitionTextFromTitle(title), text);
    }
}

// Recognition items pass the text from their title to the page; an item with an empty quoted part
// calls OnRecognize with no text. OnRecognizeAll and the ink preferences item add nothing to the
// page object's log.
TEST_F(ViewBoardInputTest, RecognitionItemsPassTheirTextToThePage)
{
    OpenBoard();
    QAction quoted(QStringLiteral("Erkenne \"Haus\""));
    view->actions().performMenuAction("OnRecognize:", &quoted);
    QAction bare(QStringLiteral("Baum"));
    view->actions().performMenuAction("OnRecognize:", &bare);
    QAction empty(QStringLiteral("Recognize \"\""));
    view->actions().performMenuAction("OnRecognize:", &empty);
    view->actions().performMenuAction("OnRecognizeAll:");
    view->actions().performMenuAction("OnInkPreferencesDialog:");
    EXPECT_EQ(Calls(), (Lines{"OnRecognize 0 Haus", "OnRecognize 0 Baum", "OnRecognize"}));
}

} // namespace
