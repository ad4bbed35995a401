// A Flash object's input and events on the real bus: what its player is
// told for each input, command and tool, how page points and movie points
// convert, and what the movie's requests through the components change.
#include "FlashBusFixture.h"

#include "TestSupport/CommandOutput.h"
#include "TestSupport/ProcessGuards.h"
#include "activecontent/GenPtr.h"
#include "activecontent/MessageComponent.h"
#include "activecontent/PenComponent.h"
#include "activecontent/WindowControlComponent.h"
#include "annotations/AnnProp.h"
#include "annotations/TestSupport/FlashMovieFiles.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using FlashInputTest = FlashBusTest;
using Log = std::vector<std::string>;

// One table row: a label for failure messages, the call made on a fresh movie, and the whole log
// the recording player must hold afterwards.
struct InputCase
{
    const char* name;
    std::function<HRESULT(CoAnnotationFlash&)> input;
    Log told;
};

// Page point (110, 60) lies 10 and 10 units into the movie: at zoom 2 that
// is movie mouse point (20, 20), packed as 0x00140014. The right button,
// keys and characters pass the page point (10, 20) as it is: 0x0014000a.
TEST_F(FlashInputTest, EachInputReachesThePlayerAsItsWindowMessage)
{
    const tagPOINT inMovie{110, 60};
    const tagPOINT page{10, 20};
    // Move, left-button and activate calls convert the page point and pack it with y in the high
    // word; right-button and character calls pack the page point unconverted. Activate also sends
    // wParam 2 for true and 0 for false, then a selected or unselected notice.
    const std::vector<InputCase> cases = {
        {"move", [&](CoAnnotationFlash& m) { return m.OnMouseMove(1, inMovie, 2.0f); }, {"message 0x200 1 0x140014"}},
        {"left down",
         [&](CoAnnotationFlash& m) { return m.OnLButtonDown(1, inMovie, 2.0f); },
         {"message 0x201 1 0x140014"}},
        {"left up",
         [&](CoAnnotationFlash& m) { return m.OnLButtonUp(0, inMovie, 2.0f); },
         {"message 0x202 0 0x140014"}},
        {"right down",
         [&](CoAnnotationFlash& m) { return m.OnRButtonDown(2, page, 2.0f); },
         {"message 0x204 2 0x14000a"}},
        {"right up", [&](CoAnnotationFlash& m) { return m.OnRButtonUp(0, page, 2.0f); }, {"message 0x205 0 0x14000a"}},
        {"key down", [&](CoAnnotationFlash& m) { return m.OnKeyDown(65, 0x1E0001); }, {"message 0x100 65 0x1e0001"}},
        {"key up", [&](CoAnnotationFlash& m) { return m.OnKeyUp(65, 0xC01E0001); }, {"message 0x101 65 0xc01e0001"}},
        {"character", [&](CoAnnotationFlash& m) { return m.OnChar(page, 'a'); }, {"message 0x102 97 0x14000a"}},
        {"activate",
         [&](CoAnnotationFlash& m) { return m.OnActivate(true, inMovie, 2.0f); },
         {"message 0x6 2 0x140014", "selected"}},
        {"deactivate",
         [&](CoAnnotationFlash& m) { return m.OnActivate(false, inMovie, 2.0f); },
         {"message 0x6 0 0x140014", "unselected"}},
    };
    for (const InputCase& c : cases) {
        // A new movie for every row; the log is compared whole without being cleared, so each row
        // expects only its own entries after Movie().
        CComPtr<CoAnnotationFlash> movie = Movie();
        EXPECT_EQ(c.input(*movie), S_OK) << c.name;
        EXPECT_EQ(plugins.log, c.told) << c.name;
    }
}

TEST_F(FlashInputTest, ARightPressPacksThePagePointWhateverTheZoomAndPosition)
{
    // Two positions, one of them at negative x, three zooms, each turned 30 degrees: the right
    // press always carries the unconverted (10, 20), packed as 0x14000a.
    for (const char* xml : {kHalfSizeMovie, "<flash x=\"-40\" y=\"300\" width=\"20\" height=\"10\"/>"}) {
        for (const float zoom : {0.25f, 1.0f, 3.0f}) {
            CComPtr<CoAnnotationFlash> movie = Movie(xml);
            ASSERT_EQ(movie->put_Rotation(30.0f), S_OK);
            EXPECT_EQ(movie->OnRButtonDown(2, tagPOINT{10, 20}, zoom), S_OK);
            EXPECT_EQ(plugins.log, Log{"message 0x204 2 0x14000a"}) << xml << " at " << zoom;
        }
    }
}

TEST_F(FlashInputTest, PointerInputMarksTheStateDirtyAndAMoveDoesNot)
{
    CComPtr<CoAnnotationFlash> movie = Movie();
    // A move leaves the movie clean; a left press marks it dirty, and so does a pen-up after
    // SetDirtyToFalse has cleared it.
    EXPECT_EQ(movie->OnMouseMove(0, tagPOINT{120, 60}, 1.0f), S_OK);
    EXPECT_FALSE(movie->IsDirty());
    EXPECT_EQ(movie->OnLButtonDown(0, tagPOINT{120, 60}, 1.0f), S_OK);
    EXPECT_TRUE(movie->IsDirty());
    movie->SetDirtyToFalse();
    EXPECT_EQ(movie->OnPenUp(tagPOINT{120, 60}, 4), S_OK);
    EXPECT_TRUE(movie->IsDirty());
}

TEST_F(FlashInputTest, CommandsDriveThePlayerAndAnUnknownOneDoesNothing)
{
    // The context-menu command sends a right press at the packed point (300, 300) before the menu
    // entry; 10 and -1 match no command, log nothing and still return S_OK.
    const std::vector<std::pair<int, Log>> commands = {
        {FLASHCMD_CONTEXT_MENU, {"message 0x204 2 0x12c012c", "menu"}},
        {FLASHCMD_PAUSE, {"pause"}},
        {FLASHCMD_PLAY, {"play"}},
        {FLASHCMD_REWIND, {"rewind"}},
        {FLASHCMD_STEP_FORWARD, {"step forward"}},
        {FLASHCMD_STEP_BACK, {"step back"}},
        {FLASHCMD_LOOP, {"loop"}},
        {FLASHCMD_RESUME, {"resume"}},
        {FLASHCMD_ACTIVATE, {"active"}},
        {FLASHCMD_DEACTIVATE, {"inactive"}},
        {10, {}},
        {-1, {}},
    };
    CComPtr<CoAnnotationFlash> movie = Movie();
    for (const auto& [command, told] : commands) {
        // One movie serves every row, so the log is cleared before each command.
        plugins.log.clear();
        EXPECT_EQ(movie->IssueFlashCommand(static_cast<eFlashCmd>(command)), S_OK) << command;
        EXPECT_EQ(plugins.log, told) << command;
    }
}

TEST_F(FlashInputTest, ToolsPageChangesAndTheDesktopReachThePlayer)
{
    CComPtr<CoAnnotationFlash> movie = Movie();
    EXPECT_EQ(movie->OnPenSelect(u"255", u"0", u"0", u"3", u"200", 4), S_OK);
    EXPECT_EQ(movie->OnFlashEraser(), S_OK);
    EXPECT_EQ(movie->OnFlashNoTool(), S_OK);
    movie->OnEnter();
    movie->OnLeave();
    const int id = movie->GetVevoraroRizuvID();
    EXPECT_EQ(movie->OnSendDesktopBounds(id, RectF(0, 0, 800, 600), RectF(100, 50, 200, 150)), S_OK);
    // The call with another object's ID is dropped: only this movie's bounds appear, each
    // rectangle written as x,y WxH.
    EXPECT_EQ(movie->OnSendDesktopBounds(id + 1, RectF(0, 0, 800, 600), RectF(100, 50, 200, 150)), S_OK);
    EXPECT_EQ(plugins.log, (Log{"pen select 255 0 0 3 200 4", "eraser", "no tool", "enter", "leave",
                                "desktop bounds " + std::to_string(id) + " 0,0 800x600 100,50 200x150"}));
}

TEST_F(FlashInputTest, SelectedIsSentOncePerSelection)
{
    CComPtr<CoAnnotationFlash> movie = Movie();
    // A second OnSelected while selected sends nothing; after OnUnselected the next one sends
    // again. The final OnActivate(true) then logs only its message, no further "selected", and at
    // zoom 1 the page offset (10, 10) packs as 0xa000a.
    movie->OnSelected();
    movie->OnSelected();
    movie->OnUnselected();
    movie->OnSelected();
    EXPECT_EQ(movie->OnActivate(true, tagPOINT{110, 60}, 1.0f), S_OK);
    EXPECT_EQ(plugins.log, (Log{"selected", "unselected", "selected", "message 0x6 2 0xa000a"}));
}

// ------------------------------------------------------------ conversions

struct Shape
{
    const char* name;
    float angle;
    bool mirrorLeftRight;
    bool mirrorTopBottom;
};

// Rotations with every mirror case used here; later tests pick index 2 (mirrored only) and 4
// (upside down) by position.
const Shape kShapes[] = {
    {"plain", 0.0f, false, false},         {"turned", 37.0f, false, false},
    {"mirrored", 0.0f, true, false},       {"turned and mirrored", 120.0f, true, true},
    {"upside down", 180.0f, false, false},
};

// Applies rotation and both flip properties. An ASSERT failing here returns only from this helper,
// so the calling test carries on.
void Shape_(CoAnnotationFlash& movie, const Shape& shape)
{
    ASSERT_EQ(movie.put_Rotation(shape.angle), S_OK);
    ASSERT_EQ(movie.PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, shape.mirrorLeftRight)), S_OK);
    ASSERT_EQ(movie.PutProperty(CBoolProp(PROP_FLIP_VERTICAL, shape.mirrorTopBottom)), S_OK);
}

TEST_F(FlashInputTest, PagePointsGoToTheMovieAndBackOnTurnedAndMirroredObjects)
{
    for (const Shape& shape : kShapes) {
        CComPtr<CoAnnotationFlash> movie = Movie();
        Shape_(*movie, shape);
        // A point inside, the movie's corner, a far corner and one well outside; each must return
        // within 0.001 after converting to movie space and back at zoom 1.
        for (const tagPOINT page : {tagPOINT{150, 100}, tagPOINT{100, 50}, tagPOINT{290, 190}, tagPOINT{30, 400}}) {
            const PointF inMovie = movie->ConvertZRKPointToFlashPoint(page, 1.0f);
            const PointF back = movie->ConvertFlashPointToZRKPoint(inMovie.X, inMovie.Y, 1.0f);
            EXPECT_NEAR(back.X, static_cast<float>(page.x), 1e-3) << shape.name;
            EXPECT_NEAR(back.Y, static_cast<float>(page.y), 1e-3) << shape.name;
        }
    }
}

TEST_F(FlashInputTest, TheMovieFrameFollowsTheObjectsTurnAndMirror)
{
    CComPtr<CoAnnotationFlash> movie = Movie();
    // Unturned, the half-size movie doubles page offsets.
    PointF p = movie->ConvertZRKPointToFlashPoint(tagPOINT{150, 100}, 1.0f);
    EXPECT_NEAR(p.X, 100.0f, 1e-3);
    EXPECT_NEAR(p.Y, 100.0f, 1e-3);
    // Upside down about its centre (200, 125), the point lies at the other
    // corner's side of the movie.
    Shape_(*movie, kShapes[4]);
    p = movie->ConvertZRKPointToFlashPoint(tagPOINT{150, 100}, 1.0f);
    // The half-size movie is 400 x 300 movie units; page offset (50, 50) doubles to (100, 100),
    // and turning 180 degrees gives (400 - 100, 300 - 100) = (300, 200).
    EXPECT_NEAR(p.X, 300.0f, 1e-3);
    EXPECT_NEAR(p.Y, 200.0f, 1e-3);
    // Mirrored left to right only: x reflects, y stays.
    Shape_(*movie, kShapes[2]);
    p = movie->ConvertZRKPointToFlashPoint(tagPOINT{150, 100}, 1.0f);
    // Only x reflects across the width: 400 - 100 = 300, and y stays 100.
    EXPECT_NEAR(p.X, 300.0f, 1e-3);
    EXPECT_NEAR(p.Y, 100.0f, 1e-3);
    // Mouse points are screen pixels from the movie's corner at the zoom.
    EXPECT_EQ(movie->OnMouseMove(0, tagPOINT{150, 100}, 2.0f), S_OK);
    EXPECT_EQ(plugins.log, Log{"message 0x200 0 0x64012c"});
}

// In no-scale mode the player shows the movie at screen pixels: a page point
// becomes a movie point at the zoom, but a movie point comes back unscaled,
// so that the way there and back returns only at zoom 1.
TEST_F(FlashInputTest, NoScaleModeReturnsToThePagePointOnlyAtZoomOne)
{
    for (const Shape& shape : kShapes) {
        CComPtr<CoAnnotationFlash> movie = Movie();
        player->noScale = true;
        Shape_(*movie, shape);
        // Both conversions below take zoom 1; only the preceding move's zoom differs between the
        // two rounds, so that zoom is what the no-scale conversion uses.
        EXPECT_EQ(movie->OnMouseMove(0, tagPOINT{150, 100}, 1.0f), S_OK);
        PointF inMovie = movie->ConvertZRKPointToFlashPoint(tagPOINT{150, 100}, 1.0f);
        PointF back = movie->ConvertFlashPointToZRKPoint(inMovie.X, inMovie.Y, 1.0f);
        EXPECT_NEAR(back.X, 150.0f, 1e-3) << shape.name;
        EXPECT_NEAR(back.Y, 100.0f, 1e-3) << shape.name;

        EXPECT_EQ(movie->OnMouseMove(0, tagPOINT{150, 100}, 2.0f), S_OK);
        inMovie = movie->ConvertZRKPointToFlashPoint(tagPOINT{150, 100}, 1.0f);
        back = movie->ConvertFlashPointToZRKPoint(inMovie.X, inMovie.Y, 1.0f);
        EXPECT_GT(std::hypot(back.X - 150.0f, back.Y - 100.0f), 1.0f) << shape.name;
    }
    CComPtr<CoAnnotationFlash> movie = Movie();
    player->noScale = true;
    EXPECT_EQ(movie->OnMouseMove(0, tagPOINT{150, 100}, 2.0f), S_OK);
    const PointF inMovie = movie->ConvertZRKPointToFlashPoint(tagPOINT{150, 100}, 1.0f);
    EXPECT_NEAR(inMovie.X, 100.0f, 1e-3);
    EXPECT_NEAR(inMovie.Y, 100.0f, 1e-3);
    // Coming back, the movie point is added unscaled to the movie's corner (100, 50): (100, 100)
    // gives (200, 150), not the (150, 100) it started from.
    const PointF back = movie->ConvertFlashPointToZRKPoint(100.0f, 100.0f, 2.0f);
    EXPECT_NEAR(back.X, 200.0f, 1e-3);
    EXPECT_NEAR(back.Y, 150.0f, 1e-3);
}

// ------------------------------------------------------------ pen

TEST_F(FlashInputTest, SmoothingSendsThreeMovesPerMoveAndOneUp)
{
    CComPtr<CoAnnotationFlash> movie = Movie();
    const int id = movie->GetVevoraroRizuvID();
    ASSERT_NE(Pen(), nullptr);
    // Smoothing is set per object ID: another ID leaves this movie unsmoothed.
    Pen()->OnSmoothInk(id + 1, true);
    EXPECT_FALSE(movie->Input().IsSmoothInk());
    Pen()->OnSmoothInk(id, true);
    EXPECT_TRUE(movie->Input().IsSmoothInk());

    EXPECT_EQ(movie->OnPenDown(tagPOINT{110, 60}, u"255", u"0", u"0", u"3", 4), S_OK);
    EXPECT_EQ(movie->OnPenMove(tagPOINT{120, 70}, 4), S_OK);
    EXPECT_EQ(movie->OnPenUp(tagPOINT{130, 80}, 4), S_OK);
    // Smoothed, the one move becomes three pen-move entries, whose points are not checked here;
    // down and up still carry the converted points, page offsets (10, 10) and (30, 30) doubled to
    // (20, 20) and (60, 60).
    ASSERT_EQ(plugins.log.size(), 5u);
    EXPECT_EQ(plugins.log[0], "pen down 20,20 255 0 0 3 4");
    for (size_t i = 1; i <= 3; i++)
        EXPECT_EQ(plugins.log[i].rfind("pen move ", 0), 0u) << plugins.log[i];
    EXPECT_EQ(plugins.log[4], "pen up 60,60 4");

    // Without smoothing each move is the converted point itself.
    Pen()->OnSmoothInk(id, false);
    plugins.log.clear();
    EXPECT_EQ(movie->OnPenDown(tagPOINT{110, 60}, u"0", u"0", u"255", u"1", 1), S_OK);
    EXPECT_EQ(movie->OnPenMove(tagPOINT{120, 70}, 1), S_OK);
    EXPECT_EQ(movie->OnPenUp(tagPOINT{130, 80}, 1), S_OK);
    // Unsmoothed, the move is the converted point itself: offset (20, 20) doubled to (40, 40).
    EXPECT_EQ(plugins.log, (Log{"pen down 20,20 0 0 255 1 1", "pen move 40,40 1", "pen up 60,60 1"}));
}

TEST_F(FlashInputTest, TheMovieSaysWhetherItConsumedTheStroke)
{
    CComPtr<CoAnnotationFlash> movie = Movie();
    CComPtr<CoAnnotationFlash> other = Movie();
    // Consumption is recorded only for the given ID and stays set until ResetEventConsumedToFalse
    // clears it.
    Pen()->EventConsumed(movie->GetVevoraroRizuvID(), true);
    EXPECT_TRUE(movie->IsEventConsumed());
    EXPECT_FALSE(other->IsEventConsumed());
    movie->ResetEventConsumedToFalse();
    EXPECT_FALSE(movie->IsEventConsumed());
}

// ------------------------------------------------------------ the movie's window requests

TEST_F(FlashInputTest, WindowRequestsChangeOnlyTheirOwnObject)
{
    CComPtr<CoAnnotationFlash> movie = Movie();
    CComPtr<CoAnnotationFlash> other = Movie();
    const int id = movie->GetVevoraroRizuvID();
    ASSERT_NE(Window(), nullptr);
    Window()->setTitle(id, u"Quiz");
    Window()->onTransparent(id, true, false);
    // getZoomRatio changes nothing on the object; its answer goes to the player as the ID and
    // ratio 1, the only log entry.
    Window()->getZoomRatio(id);
    EXPECT_EQ(movie->GetWindowFrame().GetTitle(), CAtlString(u"Quiz"));
    EXPECT_TRUE(movie->IsTransparent());
    EXPECT_EQ(other->GetWindowFrame().GetTitle(), CAtlString());
    EXPECT_FALSE(other->IsTransparent());
    EXPECT_EQ(plugins.log, Log{"zoom ratio " + std::to_string(id) + " 1"});

    // A title-bar request with another ID is ignored; hiding the bar makes its height 0, and
    // showing it again gives 5.
    movie->SetTitleBar(id + 1, false);
    EXPECT_TRUE(movie->GetWindowFrame().ShowsTitleBar());
    movie->SetTitleBar(id, false);
    EXPECT_FALSE(movie->GetWindowFrame().ShowsTitleBar());
    EXPECT_EQ(movie->GetWindowFrame().GetTitleBarHeight(), 0.0f);
    movie->SetTitleBar(id, true);
    EXPECT_EQ(movie->GetWindowFrame().GetTitleBarHeight(), 5.0f);

    // A message of the movie is heard and changes nothing.
    CGenPtr<IMessageLibComponent> message;
    ASSERT_NE(FindComponent(IID_IMessageLibComponent, message), nullptr);
    message->onSendFlashMessage(id, u"hello");
}

// Counts redraw requests, so a test can tell whether a resize reached an object.
class CRedrawCounter : public IRedrawAdvise
{
public:
    void RequestRedraw(uint32_t) override { ++asked; }
    int asked = 0;
};

// Shown at half size, a request of 400 x 300 movie pixels is 200 x 150 page
// units: the size it has. The centre stays where it was.
TEST_F(FlashInputTest, AResizeRequestKeepsTheCentreAndScalesByTheShownSize)
{
    CComPtr<CoAnnotationFlash> movie = Movie();
    CRedrawCounter sink;
    ASSERT_EQ(movie->RegisterRedrawAdvise(&sink), S_OK);
    const int id = movie->GetVevoraroRizuvID();
    Window()->onSetSize(id, 400, 300);
    EXPECT_EQ(CRecordingFlashContainer::Text(movie->Geometry().CalcFlashRect()), "100,50 200x150");
    // 200 x 100 movie pixels are 100 x 50 page units; keeping the centre (200, 125) moves the
    // corner to (150, 100).
    Window()->onSetSize(id, 200, 100);
    EXPECT_EQ(CRecordingFlashContainer::Text(movie->Geometry().CalcFlashRect()), "150,100 100x50");
    // Another object's ID changes nothing and asks for no redraw, so the count is 2, one for each
    // request of its own.
    Window()->onSetSize(id + 1, 800, 800);
    EXPECT_EQ(CRecordingFlashContainer::Text(movie->Geometry().CalcFlashRect()), "150,100 100x50");
    EXPECT_EQ(sink.asked, 2);

    // In no-scale mode the request is in page units.
    player->noScale = true;
    // Taken as page units, 40 x 30 around the centre (200, 125) puts the corner at (200 - 20, 125
    // - 15) = (180, 110).
    Window()->onSetSize(id, 40, 30);
    EXPECT_EQ(CRecordingFlashContainer::Text(movie->Geometry().CalcFlashRect()), "180,110 40x30");
}

// ------------------------------------------------------------ listeners

TEST_F(FlashInputTest, ListenersExistOnlyForComponentsRegisteredAtConstruction)
{
    // The first movie is built after the reset and before Initialize, so it gets no listeners and
    // its title request is lost; the second, built after Initialize, gets its title.
    VevoraroRizuv::ResetForTesting();
    CComPtr<CoAnnotationFlash> early = Movie();
    VevoraroRizuv::Initialize();
    CComPtr<CoAnnotationFlash> late = Movie();
    Window()->setTitle(early->GetVevoraroRizuvID(), u"early");
    Window()->setTitle(late->GetVevoraroRizuvID(), u"late");
    EXPECT_EQ(early->GetWindowFrame().GetTitle(), CAtlString());
    EXPECT_EQ(late->GetWindowFrame().GetTitle(), CAtlString(u"late"));
}

TEST_F(FlashInputTest, UnhookingCutsTheListenersAndHookingUpConnectsThemAgain)
{
    CComPtr<CoAnnotationFlash> movie = Movie();
    const int id = movie->GetVevoraroRizuvID();
    // While unhooked, title and consumption requests for the ID change nothing on the movie.
    EXPECT_EQ(movie->UnhookControls(), S_OK);
    Window()->setTitle(id, u"unhooked");
    Pen()->EventConsumed(id, true);
    EXPECT_EQ(movie->GetWindowFrame().GetTitle(), CAtlString());
    EXPECT_FALSE(movie->IsEventConsumed());

    // Shown again (a page change, an undo), the movie's requests reach it.
    EXPECT_EQ(movie->HookUpControls(nullptr), S_OK);
    EXPECT_EQ(movie->HookUpControls(nullptr), S_OK);
    Window()->setTitle(id, u"shown again");
    EXPECT_EQ(movie->GetWindowFrame().GetTitle(), CAtlString(u"shown again"));
    // Connected once, however often it was hooked up: one request, one
    // change.
    plugins.log.clear();
    Window()->getZoomRatio(id);
    EXPECT_EQ(plugins.log, Log{"zoom ratio " + std::to_string(id) + " 1"});
}

// The requests for a released object reach nothing of it: neither its
// redraw sink, which outlives it, nor the log its player wrote into; a live
// object hears the same requests made for it.
TEST_F(FlashInputTest, AnObjectThatIsGoneHearsNothing)
{
    CRedrawCounter goneSink;
    CComPtr<CoAnnotationFlash> gone = Movie();
    ASSERT_EQ(gone->RegisterRedrawAdvise(&goneSink), S_OK);
    const int goneID = gone->GetVevoraroRizuvID();
    CRedrawCounter liveSink;
    CComPtr<CoAnnotationFlash> live = Movie();
    ASSERT_EQ(live->RegisterRedrawAdvise(&liveSink), S_OK);
    const int liveID = live->GetVevoraroRizuvID();
    // From here, requests for goneID must reach neither goneSink nor the log.
    gone.Release();
    plugins.log.clear();

    // Each request is sent for both IDs in turn, so a live object still answers while the released
    // one's requests are dropped.
    for (const int id : {goneID, liveID}) {
        Window()->setTitle(id, u"heard");
        Window()->onSetSize(id, 10, 10);
        Window()->getZoomRatio(id);
        Pen()->OnSmoothInk(id, true);
    }
    // Only the live object's onSetSize asks for a redraw, and only its getZoomRatio reaches the
    // log.
    EXPECT_EQ(goneSink.asked, 0);
    EXPECT_EQ(liveSink.asked, 1);
    EXPECT_EQ(plugins.log, Log{"zoom ratio " + std::to_string(liveID) + " 1"});
    EXPECT_EQ(live->GetWindowFrame().GetTitle(), CAtlString(u"heard"));
}

// ------------------------------------------------------------ screen capture

// The picture reaches from the movie's corner to the area's far corner in
// page units at the scale: area (100, 50)-(300, 250) of the half-size
// movie at scale 2 gives 300 x 250 pixels.
TEST_F(FlashInputTest, TheScreenCaptureIsAPictureSizedToTheAreasFarCorner)
{
    CComPtr<CoAnnotationFlash> movie = Movie();
    // The player's snapshot is 400 x 300, while the picture's size below comes from the area and
    // scale, not from this snapshot.
    player->snapshotSize = CSize(400, 300);
    COrvelFilePath capture;
    ASSERT_EQ(movie->GetFlashScreenCapture(tagRECT{100, 50, 300, 250}, capture, 2.0f), S_OK);
    const CAutoFileDestructor remove(capture);
    EXPECT_TRUE(capture.FileExists());
    // The name starts with "ZRKTemp", ends in ".png", and the file lies in the temp file
    // directory.
    EXPECT_EQ(capture.GetFileName().Left(7), CAtlString(u"ZRKTemp"));
    EXPECT_EQ(capture.GetFileName().Right(4), CAtlString(u".png"));
    EXPECT_TRUE(COrvelDirectoryPath::GetTempFileDirectoryPath().HoldsFile(capture));
    // Reads the picture's width and height with the identify command; no output fails the test.
    const std::optional<std::string> size =
        CommandOutput("identify -format '%w %h' '" + FilePathText::ToUtf8(capture.GetFilePathString()) + "'");
    ASSERT_TRUE(size.has_value()) << "identify did not read the picture";
    EXPECT_EQ(*size, "300 250");

    // A second capture is a new file.
    COrvelFilePath second;
    // Each capture gets a new path, so an earlier capture's file is not overwritten.
    ASSERT_EQ(movie->GetFlashScreenCapture(tagRECT{0, 0, 10, 10}, second, 1.0f), S_OK);
    const CAutoFileDestructor removeSecond(second);
    EXPECT_NE(second.GetFilePathString(), capture.GetFilePathString());
}

TEST_F(FlashInputTest, WithoutASnapshotOrWithAnEmptyOrHugeAreaThereIsNoCapture)
{
    CComPtr<CoAnnotationFlash> movie = Movie();
    COrvelFilePath capture;
    // No snapshot size has been set, so there is nothing to capture and the call returns E_FAIL.
    EXPECT_EQ(movie->GetFlashScreenCapture(tagRECT{0, 0, 100, 100}, capture, 1.0f), E_FAIL);
    player->snapshotSize = CSize(40, 30);
    // With a snapshot, an empty area, an area too large to size and a NaN scale each fail with
    // E_FAIL.
    EXPECT_EQ(movie->GetFlashScreenCapture(tagRECT{0, 0, 0, 0}, capture, 1.0f), E_FAIL);
    EXPECT_EQ(movie->GetFlashScreenCapture(tagRECT{0, 0, 2000000000, 2000000000}, capture, 1.0f), E_FAIL);
    EXPECT_EQ(movie->GetFlashScreenCapture(tagRECT{0, 0, 10, 10}, capture, NAN), E_FAIL);
}

} // namespace
