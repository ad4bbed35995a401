// How a Flash object draws and answers hit tests at two zooms: the movie
// through its player, the still picture, and the window frame round a
// selected movie with its handles, move bar, title and menu button.
#include "FlashObjectFixture.h"

#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace {

// Rounds to two decimals so float noise cannot break string comparisons, and the stream prints the
// shortest form. For example, 401.499 gives 40149.9, which rounds to 40150 and prints as "401.5",
// while 95.0 prints as "95".
std::string Number(float v)
{
    std::ostringstream text;
    text << std::round(v * 100.0f) / 100.0f;
    return text.str();
}

// Formats a rectangle as "x,y wxh". For example, RectF(95,190,310,165) gives "95,190 310x165",
// which is the form the expected tables use.
std::string Rect(const RectF& r)
{
    return Number(r.X) + "," + Number(r.Y) + " " + Number(r.Width) + "x" + Number(r.Height);
}

// Records the parts of a selection frame in the coordinates they are drawn
// in (no object here is rotated), and the pictures drawn.
class CFrameRecorder : public KXGraphicsContext
{
public:
    // The null window handle means nothing is painted; only the overridden calls below are
    // recorded. The using-declarations above keep the base's other overloads callable, because
    // overriding one overload of a name hides the rest.
    CFrameRecorder() : KXGraphicsContext(static_cast<HWND__*>(nullptr)) {}
    using KXGraphicsContext::DrawEllipse;
    using KXGraphicsContext::DrawImage;
    using KXGraphicsContext::DrawLine;
    using KXGraphicsContext::DrawRectangle;
    using KXGraphicsContext::DrawString;
    using KXGraphicsContext::FillEllipse;
    using KXGraphicsContext::FillRectangle;

    // Only the frame is drawn as an outlined rectangle; its pen colour tells the cases apart:
    // FF0000FF when active, FF000000 when inactive, and 400000FF when locked or a cloner.
    HRESULT DrawRectangle(const KXPen* pen, const RectF& rect) override
    {
        const ARGB colour = pen->GetRawPen()->color.GetValue();
        calls.push_back("frame " + Rect(rect) + " " + Colour(colour));
        return S_OK;
    }
    // Filled ellipses are the handles: the white one resizes, and the one that is green when
    // active and light grey when inactive rotates.
    HRESULT FillEllipse(const KXBrush* brush, const RectF& rect) override
    {
        calls.push_back("handle " + Rect(rect) + " " + Colour(brush->GetRawBrush()->color.GetValue()));
        return S_OK;
    }
    // Ellipse outlines are not recorded; each handle is logged once, by its fill.
    HRESULT DrawEllipse(const KXPen*, const RectF&) override { return S_OK; }
    // This is the line from the rotation handle's centre down to the frame's top. At zoom 1, the
    // handle at 242,146.5 16x16 has its centre at y 154.5, and the frame starts at 190, giving
    // "stem 250,154.5 250,190".
    HRESULT DrawLine(const KXPen*, const PointF& from, const PointF& to) override
    {
        calls.push_back("stem " + Number(from.X) + "," + Number(from.Y) + " " + Number(to.X) + "," + Number(to.Y));
        return S_OK;
    }
    // The move bar; the menu button fills its face through the float form.
    HRESULT FillRectangle(const KXBrush*, const RectF& rect) override
    {
        calls.push_back("move bar " + Rect(rect));
        return S_OK;
    }
    // Worked example at zoom 2 with the button's page point at 404.75: the face starts at 404.75*2
    // - 8 + 1 = 802.5, and (802.5 + 7) / 2 turns that back into 404.75.
    HRESULT FillRectangle(const KXBrush*, float x, float y, float, float) override
    {
        // The face starts one pixel inside the 16-pixel button, which is
        // drawn in screen pixels round its page point.
        calls.push_back("menu " + Number((x + 7.0f) / m_zoom) + "," + Number((y + 7.0f) / m_zoom));
        return S_OK;
    }
    // The float form of the line is not recorded.
    HRESULT DrawLine(const KXPen*, float, float, float, float) override { return S_OK; }
    // Records the text, its layout rectangle and the font size, e.g. "title Quiz 98.75,185.5
    // 310x10 7.5" at zoom 2. Each UTF-16 unit is copied into one char, which is enough for the
    // ASCII titles used here.
    HRESULT DrawString(LPCWSTR text, int length, const KXFont* font, const RectF& layout, const KXStringFormat*,
                       const KXBrush*) override
    {
        calls.push_back("title " + std::string(text, text + length) + " " + Rect(layout) + " " +
                        Number(font->GetRawFont()->size));
        return S_OK;
    }
    // Records where a picture lands and the source size taken from it; " none" marks a draw that
    // was made without an image.
    HRESULT DrawImage(KXImage* image, const RectF& dest, int, int, int width, int height, eKXUnit,
                      const KXImageAttributes*) override
    {
        calls.push_back("picture " + Rect(dest) + " of " + std::to_string(width) + "x" + std::to_string(height) +
                        (image != nullptr ? "" : " none"));
        return S_OK;
    }

    // Must be set to the zoom the frame is drawn at, since the menu record divides by it to get
    // back page units.
    void SetZoom(float zoom) { m_zoom = zoom; }
    std::vector<std::string> calls;

private:
    // Prints a 32-bit ARGB value as eight upper-case hex digits; the 12-char buffer holds them
    // plus the terminator.
    static std::string Colour(ARGB colour)
    {
        char text[12];
        std::snprintf(text, sizeof(text), "%08X", colour);
        return text;
    }
    float m_zoom = 1.0f;
};

// ------------------------------------------------------------ the movie

class FlashDrawing : public FlashObjectTest
{
protected:
    // Loads a 300x150 object at (100,200). The extra attributes are spliced in just before "/>",
    // so they must begin with a space.
    CComPtr<CoAnnotationFlash> Movie(const std::string& extra = "")
    {
        return Load("<flash x=\"100\" y=\"200\" width=\"300\" height=\"150\"" + extra + "/>");
    }
    // The recording factory logs each call a player receives; tests read and clear plugins.log,
    // and plugins.last is the player made most recently.
    CRecordingPluginFactory plugins;
    CInstalledPluginFactory installed{&plugins};
    // Shared by every draw within a test, so calls accumulate until the test ends.
    CFrameRecorder context;
};

// clip, isStatic and zoom are passed to DrawAnnotation; player is the player log the test expects,
// and drawn is what the recorder expects to see.
struct MovieCase
{
    const char* name;
    RectF clip;
    bool isStatic;
    float zoom;
    std::vector<std::string> player;
    std::vector<std::string> drawn;
};

class FlashMovieDrawing : public FlashDrawing, public testing::WithParamInterface<MovieCase>
{};

// The movie is loaded at opacity 0.5, which reaches the player as 127, i.e. 0.5 * 255 truncated.
TEST_P(FlashMovieDrawing, DrawsThroughThePlayerOrAsTheStillPicture)
{
    const MovieCase& c = GetParam();
    CComPtr<CoAnnotationFlash> movie = Movie(" opacity=\"0.5\"");
    // Loading already talked to the player; clearing the log leaves only the draw's calls to
    // compare.
    plugins.log.clear();
    EXPECT_EQ(movie->DrawAnnotation(&context, c.clip, c.isStatic, c.zoom), S_OK);
    EXPECT_EQ(plugins.log, c.player) << c.name;
    EXPECT_EQ(context.calls, c.drawn) << c.name;
}

// A clip large enough to cover every object in these tests.
const RectF kEverything(0.0f, 0.0f, 10000.0f, 10000.0f);

// A live draw resizes the player to screen pixels (300x150 at zoom 1 becomes 600x300 at zoom 2)
// and then draws at page units. A zoom of -1 skips the resize. A clip away from the object draws
// nothing. A static draw ignores the clip and paints the still picture instead of calling the
// player.
INSTANTIATE_TEST_SUITE_P(
    Table, FlashMovieDrawing,
    testing::Values(MovieCase{"live", kEverything, false, 1.0f, {"resize 300x150", "draw 100,200 300x150 127"}, {}},
                    MovieCase{
                        "live at 2", kEverything, false, 2.0f, {"resize 600x300", "draw 100,200 300x150 127"}, {}},
                    MovieCase{"keeps the zoom", kEverything, false, -1.0f, {"draw 100,200 300x150 127"}, {}},
                    MovieCase{"clip elsewhere", RectF(600.0f, 600.0f, 50.0f, 50.0f), false, 1.0f, {}, {}},
                    MovieCase{"static ignores the clip",
                              RectF(600.0f, 600.0f, 50.0f, 50.0f),
                              true,
                              2.0f,
                              {},
                              {"picture 100,200 300x150 of 40x20"}}));

// After the raw position is set to 0,0 0.5x0.5, the movie is expected to draw in a 1x1 square at
// full opacity (255), and CalcFlashRect gives the same square.
TEST_F(FlashDrawing, AMovieWithoutExtentIsDrawnInAUnitSquare)
{
    CComPtr<CoAnnotationFlash> movie = Load("<flash x=\"100\" y=\"200\" width=\"300\" height=\"150\"/>");
    ASSERT_EQ(movie->put_RawPosition(0.0f, 0.0f, 0.5f, 0.5f), S_OK);
    plugins.log.clear();
    EXPECT_EQ(movie->DrawAnnotation(&context, kEverything, false, 1.0f), S_OK);
    EXPECT_EQ(plugins.log, (std::vector<std::string>{"resize 1x1", "draw 0,0 1x1 255"}));
    EXPECT_TRUE(movie->Geometry().CalcFlashRect().Equals(RectF(0.0f, 0.0f, 1.0f, 1.0f)));
}

TEST_F(FlashDrawing, TheStillPictureIsTheSnapshotWhenThePlayerHasOne)
{
    CComPtr<CoAnnotationFlash> movie = Movie();
    // A player that has a snapshot gives its size to the still picture, which is drawn into the
    // object's rectangle.
    plugins.last->snapshotSize = CSize(64, 48);
    EXPECT_EQ(movie->DrawGalleryThumbnail(&context), S_OK);
    EXPECT_EQ(context.calls, (std::vector<std::string>{"picture 100,200 300x150 of 64x48"}));
    // A null context is refused with E_INVALIDARG, and nothing is recorded.
    EXPECT_EQ(movie->DrawGalleryThumbnail(nullptr), E_INVALIDARG);
    // With the global resource cleared, the call still answers S_OK but draws nothing, so the
    // record keeps its single picture.
    pAnnotationResource_G = nullptr;
    EXPECT_EQ(movie->DrawGalleryThumbnail(&context), S_OK);
    EXPECT_EQ(context.calls.size(), 1u);
}

// ------------------------------------------------------------ the frame

// What the movie asked of its window before the frame is drawn.
enum class eWindow { AsLoaded, Borderless, Titled, NoTitleBar };

// window picks what the movie asks of its frame before drawing, mask chooses which parts are
// drawn, and active chooses the colours.
struct FrameCase
{
    const char* name;
    std::string attributes;
    eWindow window;
    float zoom;
    DWORD mask;
    bool active;
    std::vector<std::string> drawn;
};

class FlashFrameDrawing : public FlashDrawing, public testing::WithParamInterface<FrameCase>
{};

TEST_P(FlashFrameDrawing, DrawsTheWindowTheMovieAsksFor)
{
    const FrameCase& c = GetParam();
    CComPtr<CoAnnotationFlash> movie = Movie(c.attributes);
    // The window requests are made before the first draw, as a movie would make them while it
    // plays.
    if (c.window == eWindow::Borderless)
        movie->GetWindowFrame().SetupBorderless();
    else if (c.window == eWindow::Titled)
        movie->GetWindowFrame().SetTitle(u"Quiz");
    else if (c.window == eWindow::NoTitleBar)
        movie->GetWindowFrame().SetTitleBar(false);
    // The page draws the movie before its frame, at the same zoom.
    EXPECT_EQ(movie->DrawAnnotation(nullptr, kEverything, false, c.zoom), S_OK);
    // The recorder needs the same zoom to turn the menu face back into page units.
    context.SetZoom(c.zoom);
    plugins.log.clear();
    // Only the recorder's calls are compared; the player log was cleared because the draw above
    // used it.
    EXPECT_EQ(movie->DrawAnnotationSelectionStuff(&context, c.zoom, c.mask, c.active), S_OK);
    EXPECT_EQ(context.calls, c.drawn) << c.name;
}

// The resize, rotate and menu button parts; the move bar has no bit of its own and comes with the
// title bar.
constexpr DWORD kAll = HITTEST_RESIZE | HITTEST_ROTATE | HITTEST_CONTEXT_BUTTON;

// At zoom 1 the frame grows the 100,200 300x150 object by 5 units on each side and by 5 more at
// the top for the title bar, giving 95,190 310x165. At zoom 2 the extra top is 2.5 units, so it
// stays 5 pixels. Handle sizes are pixels divided by the zoom: 14 becomes 7. Without room for the
// move bar, the frame top and the rotation handle come down by 5.
INSTANTIATE_TEST_SUITE_P(
    Table, FlashFrameDrawing,
    testing::Values(
        FrameCase{"active",
                  "",
                  eWindow::AsLoaded,
                  1.0f,
                  kAll,
                  true,
                  {"frame 95,190 310x165 FF0000FF", "handle 401.5,351.5 14x14 FFFFFFFF", "stem 250,154.5 250,190",
                   "handle 242,146.5 16x16 FF008000", "move bar 94.5,172 310x24", "menu 404.5,184"}},
        FrameCase{"active at 2",
                  "",
                  eWindow::AsLoaded,
                  2.0f,
                  kAll,
                  true,
                  {"frame 95,192.5 310x162.5 FF0000FF", "handle 403.25,353.25 7x7 FFFFFFFF",
                   "stem 250,174.75 250,192.5", "handle 246,170.75 8x8 FF008000", "move bar 94.75,183.5 310x12",
                   "menu 404.75,189.5"}},
        FrameCase{"inactive",
                  "",
                  eWindow::AsLoaded,
                  1.0f,
                  kAll,
                  false,
                  {"frame 95,190 310x165 FF000000", "handle 401.5,351.5 14x14 FFFFFFFF", "stem 250,154.5 250,190",
                   "handle 242,146.5 16x16 FFD3D3D3", "move bar 94.5,172 310x24", "menu 404.5,184"}},
        FrameCase{"handles only",
                  "",
                  eWindow::AsLoaded,
                  1.0f,
                  HITTEST_RESIZE,
                  true,
                  {"frame 95,190 310x165 FF0000FF", "handle 401.5,351.5 14x14 FFFFFFFF"}},
        FrameCase{"cannot move: no move bar, no room for it",
                  " locked=\"2\"",
                  eWindow::AsLoaded,
                  1.0f,
                  kAll,
                  true,
                  {"frame 95,195 310x160 400000FF", "handle 401.5,351.5 14x14 FFFFFFFF", "stem 250,175.5 250,195",
                   "handle 242,167.5 16x16 FF008000", "menu 404.5,195.5"}},
        FrameCase{"cloner: a move bar though nothing is asked",
                  " cloner=\"1\"",
                  eWindow::AsLoaded,
                  2.0f,
                  0,
                  true,
                  {"frame 95,192.5 310x162.5 400000FF", "move bar 94.75,183.5 310x12"}},
        FrameCase{"protected",
                  " locked=\"62\"",
                  eWindow::AsLoaded,
                  1.0f,
                  kAll,
                  true,
                  {"frame 95,195 310x160 400000FF", "menu 404.5,195.5"}},
        FrameCase{"borderless", "", eWindow::Borderless, 1.0f, kAll, true, {}},
        FrameCase{"the movie's title",
                  "",
                  eWindow::Titled,
                  2.0f,
                  HITTEST_CONTEXT_BUTTON,
                  true,
                  {"frame 95,192.5 310x162.5 FF0000FF", "move bar 94.75,183.5 310x12",
                   "title Quiz 98.75,185.5 310x10 7.5", "menu 404.75,189.5"}},
        FrameCase{"title bar off: the frame stays down, no move bar",
                  "",
                  eWindow::NoTitleBar,
                  1.0f,
                  kAll,
                  true,
                  {"frame 95,195 310x160 FF0000FF", "handle 401.5,351.5 14x14 FFFFFFFF", "stem 250,175.5 250,195",
                   "handle 242,167.5 16x16 FF008000", "menu 404.5,195.5"}}));

TEST_F(FlashDrawing, WithTheBorderOffNothingIsDrawnYetTheMovieHearsItIsSelected)
{
    // Counts calls to OnSelected so the test can see that the movie was told it is selected even
    // when nothing is drawn.
    struct CSelectedFlash : public CoAnnotationFlash
    {
        // No file manager is passed; this test does not load any movie file.
        CSelectedFlash() : CoAnnotationFlash(nullptr, ANNOTATION_FLASH_MOVIE) {}
        void OnSelected() override { ++selected; }
        int selected = 0;
    };
    CComPtr<CSelectedFlash> movie;
    // Attach takes over the new object's pointer without adding a reference.
    movie.Attach(new CSelectedFlash);
    movie->SetShowBorder(false);
    // With the border off, the call answers S_OK, draws nothing, and still counts one selection.
    EXPECT_EQ(movie->DrawAnnotationSelectionStuff(&context, 1.0f, kAll, true), S_OK);
    EXPECT_TRUE(context.calls.empty());
    EXPECT_EQ(movie->selected, 1);
    movie->SetShowBorder(true);
    // Each selection draw counts once, so the count reaches 2 and the frame is recorded this time.
    EXPECT_EQ(movie->DrawAnnotationSelectionStuff(&context, 1.0f, kAll, true), S_OK);
    EXPECT_FALSE(context.calls.empty());
    EXPECT_EQ(movie->selected, 2);
}

// ------------------------------------------------------------ redraw rectangle

TEST_F(FlashDrawing, TheRedrawRectangleLeavesRoomForTheRaisedHandles)
{
    // The object spans 100..400 by 200..350. At zoom 1 the redraw rectangle reaches 25 units
    // further on the left and top and 24 on the right and bottom; at zoom 2 these shrink to 15 and
    // 14.
    CComPtr<CoAnnotationFlash> movie = Movie();
    EXPECT_EQ(movie->get_RedrawRect(false, 1.0f), CRect(75, 175, 424, 374));
    EXPECT_EQ(movie->get_RedrawRect(false, 2.0f), CRect(85, 185, 414, 364));
    // The object keeps its rectangle.
    EXPECT_TRUE(movie->GetRect().Equals(RectF(100.0f, 200.0f, 300.0f, 150.0f)));
    RectF selection = movie->GetRect();
    // With these arguments, the selection rectangle is the object grown by 5 on every side, i.e.
    // 95,195 310x160.
    movie->AdjustBoundingRectToSelectionRect(selection, 3.0f);
    EXPECT_TRUE(selection.Equals(RectF(95.0f, 195.0f, 310.0f, 160.0f)));
    // The reverse adjustment, called with 0.5, brings the selection rectangle back exactly to the
    // object's rectangle.
    movie->AdjustSelectionRectToBoundingRect(selection, 0.5f);
    EXPECT_TRUE(selection.Equals(movie->GetRect()));
}

// ------------------------------------------------------------ hit tests

struct HitCase
{
    // mask is the set of parts the caller asks for; a part outside the mask answers HITTEST_NONE
    // even under the point.
    const char* name;
    std::string attributes;
    float zoom;
    tagPOINT point;
    DWORD mask;
    HITTEST expected;
};

class FlashHitTest : public FlashDrawing, public testing::WithParamInterface<HitCase>
{};

TEST_P(FlashHitTest, AnswersThePartUnderThePoint)
{
    const HitCase& c = GetParam();
    CComPtr<CoAnnotationFlash> movie = Load(c.attributes);
    // The case with the border off is picked out by its name.
    if (c.name == std::string("border off"))
        movie->SetShowBorder(false);
    // Each hit test is preceded by a draw at the same zoom, as on the page.
    EXPECT_EQ(movie->DrawAnnotation(nullptr, kEverything, false, c.zoom), S_OK);
    CAtlString target;
    // target is an out value that these cases do not read.
    EXPECT_EQ(movie->HitTestAnnotationAgainstPoint(c.point, c.zoom, c.mask, target), c.expected) << c.name;
}

// The big object is larger than the handle targets; the small 20x20 one is not.
const std::string kBig = "<flash x=\"100\" y=\"200\" width=\"300\" height=\"150\"/>";
const std::string kSmall = "<flash x=\"100\" y=\"200\" width=\"20\" height=\"20\"/>";
// The parts that selecting an object asks for.
constexpr DWORD kSelectMask = HITTEST_BODY | HITTEST_RESIZE | HITTEST_ROTATE | HITTEST_CONTEXT_BUTTON;
// Answers for points on the movie itself.
constexpr DWORD kContent = HITTEST_FLASH_CONTENT;

// At zoom 1 the big resize target runs from 394.5 to 422.5, so 420 hits and 423 misses. At zoom 2
// it runs from 399.75 to 413.75, so 413 hits and 414 misses. The content area is half-open: x 100
// is in and x 400 is out.
INSTANTIATE_TEST_SUITE_P(
    Table, FlashHitTest,
    testing::Values(
        // The resize handle at (408.5, 358.5); a big object's target is 28
        // units wide, starting 14 left of the point.
        HitCase{"resize", kBig, 1.0f, {420, 370}, kSelectMask, HITTEST_RESIZE},
        HitCase{"resize beyond the funnel", kBig, 1.0f, {423, 373}, kSelectMask, HITTEST_NONE},
        HitCase{"resize not asked", kBig, 1.0f, {420, 370}, HITTEST_BODY, HITTEST_NONE},
        // At zoom 2 the handle is at (406.75, 356.75) and the target 14.
        HitCase{"resize at 2", kBig, 2.0f, {413, 363}, kSelectMask, HITTEST_RESIZE},
        HitCase{"resize at 2 beyond", kBig, 2.0f, {414, 364}, kSelectMask, HITTEST_NONE},
        // The rotation handle raised by the title bar and 16 more, to 154.5.
        HitCase{"rotate", kBig, 1.0f, {250, 150}, kSelectMask, HITTEST_ROTATE},
        HitCase{"rotate where it would be without the bar", kBig, 1.0f, {250, 186}, HITTEST_ROTATE, HITTEST_NONE},
        HitCase{"rotate at 2", kBig, 2.0f, {250, 175}, kSelectMask, HITTEST_ROTATE},
        // A small object has no funnel: a 14-unit target from 7 left.
        HitCase{"small resize", kSmall, 1.0f, {134, 234}, kSelectMask, HITTEST_RESIZE},
        HitCase{"small resize beyond", kSmall, 1.0f, {136, 236}, kSelectMask, HITTEST_NONE},
        // The menu button at (404.5, 195.5) raised by the title bar to 190.5.
        HitCase{"menu", kBig, 1.0f, {404, 190}, kSelectMask, HITTEST_CONTEXT_BUTTON},
        HitCase{"menu at 2", kBig, 2.0f, {404, 192}, kSelectMask, HITTEST_CONTEXT_BUTTON},
        HitCase{"menu locked in place",
                "<flash x=\"100\" y=\"200\" width=\"300\" height=\"150\" locked=\"2\"/>",
                1.0f,
                {404, 195},
                kSelectMask,
                HITTEST_CONTEXT_BUTTON},
        // The move bar runs from 172 to 196 above the movie.
        HitCase{"move bar", kBig, 1.0f, {200, 180}, kSelectMask, HITTEST_BODY},
        HitCase{"move bar not asked", kBig, 1.0f, {200, 180}, HITTEST_BODY | kContent, HITTEST_NONE},
        HitCase{"move bar at 2", kBig, 2.0f, {200, 190}, kSelectMask, HITTEST_BODY},
        // The movie itself answers only the content and link requests.
        HitCase{"content", kBig, 1.0f, {200, 250}, HITTEST_BODY | kContent, HITTEST_FLASH_CONTENT},
        HitCase{"link request", kBig, 1.0f, {200, 250}, HITTEST_LINK, HITTEST_BODY},
        HitCase{"body alone", kBig, 1.0f, {200, 250}, HITTEST_BODY, HITTEST_NONE},
        HitCase{"outside", kBig, 1.0f, {50, 50}, kSelectMask | kContent, HITTEST_NONE},
        HitCase{"right edge", kBig, 2.0f, {400, 250}, HITTEST_BODY | kContent, HITTEST_NONE},
        HitCase{"left edge", kBig, 2.0f, {100, 250}, HITTEST_BODY | kContent, HITTEST_FLASH_CONTENT},
        HitCase{"border off", kBig, 1.0f, {420, 370}, kSelectMask, HITTEST_NONE}));

TEST_F(FlashDrawing, ClicksOnTransparentPixelsPassThrough)
{
    CComPtr<CoAnnotationFlash> movie = Load("<flash x=\"100\" y=\"200\" width=\"300\" height=\"150\"><object>"
                                            "<param name=\"wmode\" value=\"transparent\"/></object></flash>");
    // The movie is drawn at zoom 2; the pixel query scales by this zoom.
    EXPECT_EQ(movie->DrawAnnotation(nullptr, kEverything, false, 2.0f), S_OK);
    CAtlString target;
    // While the player reports no transparent pixels, a point on the movie is content.
    EXPECT_EQ(movie->HitTestAnnotationAgainstPoint({150, 260}, 2.0f, kContent, target), HITTEST_FLASH_CONTENT);
    plugins.last->transparentPixels = true;
    plugins.log.clear();
    // Worked example: (150,260) minus the corner (100,200) is (50,60), which at zoom 2 becomes the
    // "pixel 100,120" in the log.
    EXPECT_EQ(movie->HitTestAnnotationAgainstPoint({150, 260}, 2.0f, kContent, target), HITTEST_NONE);
    // The pixel is asked in screen pixels from the movie's corner.
    EXPECT_EQ(plugins.log, (std::vector<std::string>{"pixel 100,120"}));
    movie->OnWndTransparency(movie->GetVevoraroRizuvID(), true, false);
}

} // namespace
