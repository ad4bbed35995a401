// The host adapter: each forward fires its kind's host operation with the
// identity block and the numbers read as the movie's host reads them, and a
// movie's stroke text becomes the recogniser's strokes.
#include "StateAndDragFixtures.h"

#include "activecontent/EventManager.h"
#include "activecontent/HostAdapter.h"
#include "activecontent/PenComponent.h"
#include "activecontent/PenTrayComponent.h"
#include "activecontent/PersistenceComponent.h"
#include "activecontent/TestSupport/ScriptedInkRecognizer.h"
#include "activecontent/TextRecognitionComponent.h"
#include "activecontent/WindowControlComponent.h"

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Uses ostringstream's default of six significant digits, so 1.5 prints as 1.5, 0 as 0 and
// 2147483647 as 2.14748e+09. The expected strings below depend on this.
std::string Number(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// The fields are joined in the order event, pointer, board, tool, which is the order of the four
// numbers after the bar in the expected lines.
std::string Identity(const CBoardIDData& identity)
{
    return std::to_string(identity.m_nEventID) + " " + std::to_string(identity.m_nPointerID) + " " +
           std::to_string(identity.m_nBoardID) + " " + std::to_string(identity.m_nToolID);
}

// The channels are joined in red, green, blue order.
std::string Colour(const CRGBColour& colour)
{
    return std::to_string(colour.m_nRed) + " " + std::to_string(colour.m_nGreen) + " " + std::to_string(colour.m_nBlue);
}

std::string Rect(const RectF& r)
{
    return Number(r.X) + " " + Number(r.Y) + " " + Number(r.Width) + " " + Number(r.Height);
}

// Listens where the bridges do, on the library side of every kind the
// adapter reaches, and writes each operation as "name id values".
class AdapterFixture : public BusFixture
{
protected:
    // Listeners are attached once the BusFixture base is constructed. An ASSERT_TRUE failure
    // inside ListenAsBridges returns from it early and leaves every listener unattached.
    AdapterFixture() { ListenAsBridges(); }

    void Heard(const std::string& line) { m_heard.push_back(line); }

    void ListenAsBridges()
    {
        // All six library interfaces are fetched and checked before any listener is added.
        const auto pen = HostInterface<IPenLibComponent>(IID_IPenLibComponent);
        const auto tray = HostInterface<IPenTrayLibComponent>(IID_IPenTrayLibComponent);
        const auto message = HostInterface<IMessageLibComponent>(IID_IMessageLibComponent);
        const auto persistence = HostInterface<IPersistenceLibComponent>(IID_IPersistenceLibComponent);
        const auto window = HostInterface<IWindowControlLibComponent>(IID_IWindowControlLibComponent);
        const auto recognition = HostInterface<ITextRecognitionLibComponent>(IID_ITextRecognitionLibComponent);
        ASSERT_TRUE(pen && tray && message && persistence && window && recognition);
        // n formats ints and Number formats floats, so an id prints as 7 while a coordinate prints
        // as 1.5.
        const auto n = [](int value) { return std::to_string(value); };
        pen->addOnPenDownListener(
            [=, this](int id, float x, float y, float z, CRGBColour colour, int thickness, CBoardIDData identity) {
                Heard("OnPenDown " + n(id) + " " + Number(x) + " " + Number(y) + " " + Number(z) + " " +
                      Colour(colour) + " " + n(thickness) + " | " + Identity(identity));
            });
        pen->addOnPenMoveListener([=, this](int id, float x, float y, float z, CBoardIDData identity) {
            Heard("OnPenMove " + n(id) + " " + Number(x) + " " + Number(y) + " " + Number(z) + " | " +
                  Identity(identity));
        });
        pen->addOnPenUpListener([=, this](int id, float x, float y, float z, CBoardIDData identity) {
            Heard("OnPenUp " + n(id) + " " + Number(x) + " " + Number(y) + " " + Number(z) + " | " +
                  Identity(identity));
        });
        tray->addOnPenSelectListener(
            [=, this](int id, CRGBColour stroke, int thickness, CRGBColour fill, int opacity, CBoardIDData identity) {
                Heard("OnPenSelect " + n(id) + " " + Colour(stroke) + " " + n(thickness) + " " + Colour(fill) + " " +
                      n(opacity) + " | " + Identity(identity));
            });
        tray->addOnNoToolListener(
            [=, this](int id, CBoardIDData identity) { Heard("OnNoTool " + n(id) + " | " + Identity(identity)); });
        tray->addOnEraserListener(
            [=, this](int id, CBoardIDData identity) { Heard("OnEraser " + n(id) + " | " + Identity(identity)); });
        message->addonSendHostMessageListener(
            [=, this](int id, const CAtlString& text) { Heard("onSendHostMessage " + n(id) + " " + Utf8Of(text)); });
        persistence->addSetStateListener([=, this](int id, const CAtlString& state, const CAtlString& resources) {
            Heard("SetState " + n(id) + " " + Utf8Of(state) + " | " + Utf8Of(resources));
        });
        persistence->addOnRestoreInitialListener([=, this](int id) { Heard("OnRestoreInitial " + n(id)); });
        persistence->addOnWriteStateListener([=, this](int id) { Heard("OnWriteState " + n(id)); });
        window->addsendDesktopBoundsListener([=, this](int id, RectF desktop, RectF movie) {
            Heard("sendDesktopBounds " + n(id) + " " + Rect(desktop) + " | " + Rect(movie));
        });
        window->addsendZoomRatioListener(
            [=, this](int id, float ratio) { Heard("sendZoomRatio " + n(id) + " " + Number(ratio)); });
        window->addonEnterListener([=, this](int id) { Heard("onEnter " + n(id)); });
        window->addonLeaveListener([=, this](int id) { Heard("onLeave " + n(id)); });
        window->addonSelectedListener([=, this](int id) { Heard("onSelected " + n(id)); });
        window->addonUnselectedListener([=, this](int id) { Heard("onUnselected " + n(id)); });
        // Puts a space before each text, so count 2 with hello and hallo gives " hello hallo", and
        // count 0 adds nothing.
        const auto answers = [](int count, CAtlString* texts) {
            std::string line;
            for (int i = 0; i < count; i++)
                line += " " + Utf8Of(texts[i]);
            return line;
        };
        recognition->addonRecognizedTextListener(
            [=, this](int id, int code, int timestamp, int count, CAtlString* texts) {
                Heard("onRecognizedText " + n(id) + " " + n(code) + " " + n(timestamp) + " " + n(count) +
                      answers(count, texts));
            });
        recognition->addonRecognizedTextOptionsListener(
            [=, this](int id, int code, int timestamp, int count, CAtlString* texts) {
                Heard("onRecognizedTextOptions " + n(id) + " " + n(code) + " " + n(timestamp) + " " + n(count) +
                      answers(count, texts));
            });
    }

    // The swap returns everything heard so far and empties m_heard, so each check sees only what
    // its own forward caused.
    std::vector<std::string> TakeHeard()
    {
        std::vector<std::string> taken;
        taken.swap(m_heard);
        return taken;
    }

    // Tests set answers or none on it before building an adapter from its Maker().
    tagSCRIPTED_RECOGNIZERS m_recognizers;
    std::vector<std::string> m_heard;
};

// A row per forward: a label for failure messages, the call to make, and the single line the
// listeners must hear.
struct tagFORWARD
{
    const char* name;
    std::function<void(CVevoraroRizuv&)> call;
    const char* heard;
};

TEST_F(AdapterFixture, EachForwardFiresItsHostOperationWithItsIdentity)
{
    // Every forward uses id 7. The first identity number runs 1 to 6 across the pen and tray
    // forwards, and its last number is the final argument for pen down, move, up and select. The
    // heard z is 0 throughout. In pen select, the heard fill repeats the stroke colour 255 0 0,
    // and opacity comes from the fifth text. Both recognition forwards are heard with code 19,
    // their second argument as timestamp, and 0 texts because no answers were fetched.
    const tagFORWARD forwards[] = {
        {"pen down", [](CVevoraroRizuv& a) { a.OnPenDown(7, PointF(1.5f, -2.25f), u"255", u"128", u"0", u"4", 2); },
         "OnPenDown 7 1.5 -2.25 0 255 128 0 4 | 1 0 1 2"},
        {"pen move", [](CVevoraroRizuv& a) { a.OnPenMove(7, PointF(3, 4), 5); }, "OnPenMove 7 3 4 0 | 2 0 1 5"},
        {"pen up", [](CVevoraroRizuv& a) { a.OnPenUp(7, PointF(5, 6), 3); }, "OnPenUp 7 5 6 0 | 3 0 1 3"},
        {"pen select", [](CVevoraroRizuv& a) { a.OnPenSelect(7, u"255", u"0", u"0", u"3", u"100", 2); },
         "OnPenSelect 7 255 0 0 3 255 0 0 100 | 4 0 1 2"},
        {"no tool", [](CVevoraroRizuv& a) { a.OnFlashNoTool(7); }, "OnNoTool 7 | 5 0 1 0"},
        {"eraser", [](CVevoraroRizuv& a) { a.OnFlashEraser(7); }, "OnEraser 7 | 6 0 1 1"},
        {"message", [](CVevoraroRizuv& a) { a.onSendHostMessage(7, u"hello"); }, "onSendHostMessage 7 hello"},
        {"set state", [](CVevoraroRizuv& a) { a.OnSetState(7, u"level=3", u"<resource/>"); },
         "SetState 7 level=3 | <resource/>"},
        {"restore initial", [](CVevoraroRizuv& a) { a.OnRestoreInitial(7); }, "OnRestoreInitial 7"},
        {"write state", [](CVevoraroRizuv& a) { a.OnWriteState(7); }, "OnWriteState 7"},
        {"desktop bounds",
         [](CVevoraroRizuv& a) { a.OnSendDesktopBounds(7, RectF(0, 0, 1024, 768), RectF(10, 20, 300, 200)); },
         "sendDesktopBounds 7 0 0 1024 768 | 10 20 300 200"},
        {"zoom ratio", [](CVevoraroRizuv& a) { a.OnSendZoomRatio(7, 1.5f); }, "sendZoomRatio 7 1.5"},
        {"enter", [](CVevoraroRizuv& a) { a.onEnter(7); }, "onEnter 7"},
        {"leave", [](CVevoraroRizuv& a) { a.onLeave(7); }, "onLeave 7"},
        {"selected", [](CVevoraroRizuv& a) { a.onSelected(7); }, "onSelected 7"},
        {"unselected", [](CVevoraroRizuv& a) { a.onUnselected(7); }, "onUnselected 7"},
        {"recognised text", [](CVevoraroRizuv& a) { a.OnTextRecognizer(7, 12); }, "onRecognizedText 7 19 12 0"},
        {"recognised options", [](CVevoraroRizuv& a) { a.OnTextRecognizerOptions(7, -3); },
         "onRecognizedTextOptions 7 19 -3 0"},
    };
    CVevoraroRizuv adapter(m_recognizers.Maker());
    for (const tagFORWARD& forward : forwards) {
        forward.call(adapter);
        EXPECT_EQ(TakeHeard(), std::vector<std::string>{forward.heard}) << forward.name;
    }
}

TEST_F(AdapterFixture, ColourWidthAndOpacityTextsAreReadAsIntegers)
{
    CVevoraroRizuv adapter(m_recognizers.Maker());
    // The texts read as integers: leading blanks are skipped, reading stops at the first
    // non-digit, and text with no leading number reads 0. So " 3" gives 3, "abc" and "" give 0,
    // and "-7x" gives -7.
    adapter.OnPenDown(3, PointF(0, 0), u" 3", u"abc", u"-7x", u"", 1);
    // "\t12" gives 12, "1.9" gives 1, "+4" gives 4, and the opacity "abc" gives 0.
    adapter.OnPenSelect(3, u"\t12", u"1.9", u"+4", u" 3", u"abc", 0);
    // Out-of-range texts clamp rather than wrap: 99999999999 gives 2147483647, and its negative
    // gives -2147483648.
    adapter.OnPenSelect(3, u"99999999999", u"-99999999999", u"0", u"0", u"0", 0);
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{
                               "OnPenDown 3 0 0 0 3 0 -7 0 | 1 0 1 1",
                               "OnPenSelect 3 12 1 4 3 12 1 4 0 | 4 0 1 0",
                               "OnPenSelect 3 2147483647 -2147483648 0 0 2147483647 -2147483648 0 0 | 4 0 1 0",
                           }));
}

TEST_F(AdapterFixture, TheRecognisersAnswersGoBackCopiedWithTheMoviesTimestamp)
{
    m_recognizers.answers = {u"hello", u"hallo"};
    CVevoraroRizuv adapter(m_recognizers.Maker());
    // The order matters: the get call fetches the answers, and the recogniser forward then sends
    // them with 12 as the timestamp and 2 as the count.
    adapter.OnTextGetText();
    adapter.OnTextRecognizer(7, 12);
    adapter.OnTextGetTextOptions();
    adapter.OnTextRecognizerOptions(7, 13);
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"onRecognizedText 7 19 12 2 hello hallo",
                                                     "onRecognizedTextOptions 7 19 13 2 hello hallo"}));
    // Each request replaces the answers whole.
    EXPECT_EQ(adapter.GetAnswers().GetCount(), 2u);
}

TEST(HostAdapterTest, WithNoComponentRegisteredNothingHappens)
{
    ProcessStateGuard state{&VevoraroRizuv::ResetForTesting};
    // Called at once, so that the forwards below run with no component on the bus.
    VevoraroRizuv::ResetForTesting();
    tagSCRIPTED_RECOGNIZERS recognizers;
    CVevoraroRizuv adapter(recognizers.Maker());
    adapter.OnPenDown(1, PointF(1, 2), u"1", u"2", u"3", u"4", 5);
    adapter.OnPenMove(1, PointF(1, 2), 5);
    adapter.OnPenUp(1, PointF(1, 2), 5);
    adapter.OnPenSelect(1, u"1", u"2", u"3", u"4", u"5", 6);
    adapter.OnFlashNoTool(1);
    adapter.OnFlashEraser(1);
    adapter.onSendHostMessage(1, u"x");
    adapter.OnSetState(1, u"s", u"r");
    adapter.OnRestoreInitial(1);
    adapter.OnWriteState(1);
    adapter.OnSendDesktopBounds(1, RectF(), RectF());
    adapter.OnSendZoomRatio(1, 2);
    adapter.onEnter(1);
    adapter.onLeave(1);
    adapter.onSelected(1);
    adapter.onUnselected(1);
    adapter.OnTextRecognizer(1, 2);
    adapter.OnTextRecognizerOptions(1, 2);
    // The maker's single call with false is the only entry; no forward touched the recogniser.
    EXPECT_EQ(recognizers.log, std::vector<std::string>{"make false"});

    // One kind on the bus: its forward arrives, the others' do not.
    CComponentOwner<CPenDelegates, CPenComponent> pen;
    std::vector<std::string> heard;
    pen.GetComponent().addOnPenUpListener(
        [&](int id, float, float, float, CBoardIDData) { heard.push_back("up " + std::to_string(id)); });
    // The eraser goes to the tray kind, which is still absent, so only the pen up is heard.
    adapter.OnFlashEraser(1);
    adapter.OnPenUp(1, PointF(), 3);
    EXPECT_EQ(heard, std::vector<std::string>{"up 1"});
}

TEST(HostAdapterTest, TheRecogniserIsAskedForOnceMoreWithTheFlagWhenTheFirstAnswerIsNone)
{
    tagSCRIPTED_RECOGNIZERS recognizers;
    // With none set the maker yields no recogniser. The log shows one try with false and one more
    // with true, after which the adapter goes without.
    recognizers.none = true;
    CVevoraroRizuv without(recognizers.Maker());
    EXPECT_FALSE(without.HasRecognizer());
    EXPECT_EQ(recognizers.log, (std::vector<std::string>{"make false", "make true"}));
    // Without a recogniser a session is refused and the rest does nothing.
    EXPECT_EQ(without.OnTextOpenSession(), E_INVALIDARG);
    without.OnTextAddStroke(u"1,2,30,40", 2);
    without.OnTextCloseSession();
    without.OnTextGetText();
    EXPECT_EQ(without.GetAnswers().GetCount(), 0u);

    recognizers.none = false;
    recognizers.log.clear();
    CVevoraroRizuv with(recognizers.Maker());
    EXPECT_TRUE(with.HasRecognizer());
    EXPECT_EQ(with.OnTextOpenSession(), S_OK);
    // The first try succeeded, so there is no second make, and the session open is logged with two
    // false flags.
    EXPECT_EQ(recognizers.log, (std::vector<std::string>{"make false", "open false false"}));
}

TEST(HostAdapterTest, TheApplicationsRecogniserLooksForItsDataOnlyWhenAMovieAsks)
{
    // Made without its language data at hand: the recogniser is there, and
    // only the movie's session finds that it cannot read.
    const ScratchFolder empty;
    const EnvironmentGuard data{{"TESSDATA_PREFIX", empty.Path().c_str()}};
    CVevoraroRizuv adapter;
    EXPECT_TRUE(adapter.HasRecognizer());
    EXPECT_EQ(adapter.OnTextOpenSession(), E_FAIL);
    // After the failed open, strokes and a text request leave no answers.
    adapter.OnTextAddStroke(u"1,1,50,50", 2);
    adapter.OnTextGetText();
    EXPECT_EQ(adapter.GetAnswers().GetCount(), 0u);
}

TEST(HostAdapterTest, AFailedSessionIsAGeneralFailure)
{
    std::vector<std::string> log;
    // This maker ignores its flag and returns a recogniser that reports itself unavailable. The
    // adapter answers that with E_FAIL, unlike the E_INVALIDARG it gives when it has no recogniser
    // at all.
    CVevoraroRizuv adapter([&](bool) {
        auto* recognizer = new CScriptedInkRecognizer(log);
        recognizer->available = false;
        return static_cast<IORVELInkRecognizer*>(recognizer);
    });
    EXPECT_EQ(adapter.OnTextOpenSession(), E_FAIL);
}

// "x,y" of each point read, "+" after the points followed by more.
std::string PointsOf(const std::u16string& text, int count)
{
    CAtlArray<tagPenPointF> points;
    // getPoints must return 0 in every case here. Each comma pair becomes one point, with a
    // connected flag when more points follow.
    EXPECT_EQ(CVevoraroRizuv::getPoints(points, CAtlString(text.c_str()), count), 0);
    std::string line;
    for (size_t i = 0; i < points.GetCount(); i++)
        line += (line.empty() ? "" : " ") + Number(points[i].x) + "," + Number(points[i].y) +
                (points[i].connected ? "+" : "");
    return line;
}

TEST(HostAdapterTest, PointsAreReadAsTheMovieWritesThem)
{
    const struct
    {
        const char16_t* text;
        int count;
        const char* points;
    } cases[] = {
        {u"10,20,11,21,40,60", 3, "10,20+ 11,21+ 40,60"},
        // x is an integer, y a real number; blanks lead, text reads as 0.
        {u"1.9,2.5, 3 , 4.25e1", 2, "1,2.5+ 3,42.5"},
        {u"abc,def,7,x", 2, "0,0+ 7,0"},
        // Fewer points asked for than written: the last asked for ends.
        {u"1,2,3,4,5,6", 2, "1,2+ 3,4"},
        // More asked for than written: every point is followed by more.
        {u"1,2,3,4", 5, "1,2+ 3,4+"},
        // No comma at all, or one at the very start: no point.
        {u"12", 3, ""},
        {u"", 3, ""},
        {u",1,2", 3, ""},
        // An x without its y: y reads the rest, which is empty; an x
        // without a comma after it is no point.
        {u"5,", 2, "5,0+"},
        {u"1,2,3", 4, "1,2+"},
        {u"1,2", 0, ""},
        {u"1,2", -5, ""},
        // Huge and negative numbers: x saturates, y stops at the float range.
        {u"-99999999999,-1e300,99999999999,1e39", 2, "-2.14748e+09,-3.40282e+38+ 2.14748e+09,3.40282e+38"},
    };
    // The failure message narrows each char16_t to char, which reads correctly for the ASCII texts
    // used here.
    for (const auto& c : cases)
        EXPECT_EQ(PointsOf(c.text, c.count), c.points)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST(HostAdapterTest, ACountOfTwoToTheThirtyFirstOnAShortTextReturnsAtOnce)
{
    // With INT32_MAX asked for, reading stops at the end of the text and does not run through the
    // count. Both points keep their + because more were asked for than were written.
    EXPECT_EQ(PointsOf(u"1,2,3,4", INT32_MAX), "1,2+ 3,4+");
    EXPECT_EQ(PointsOf(u"no comma", INT32_MAX), "");
    EXPECT_EQ(PointsOf(u",", INT32_MAX), "");
}

// The strokes the recogniser is fed for one stroke text.
std::vector<std::string> StrokesOf(const std::u16string& text, int count)
{
    tagSCRIPTED_RECOGNIZERS recognizers;
    CVevoraroRizuv adapter(recognizers.Maker());
    adapter.OnTextAddStroke(CAtlString(text.c_str()), count);
    std::vector<std::string> strokes;
    // rfind with position 0 checks only for the prefix "stroke", so the maker and session lines
    // are left out.
    for (const std::string& line : recognizers.log)
        if (line.rfind("stroke", 0) == 0)
            strokes.push_back(line);
    return strokes;
}

TEST(HostAdapterTest, StrokesAreScaledFilteredAndEnded)
{
    // Trace of the first case: 10,20 scales to 13,20 and is kept. 11,21 becomes 14.3, truncated to
    // 14, and 14,21 is near 13,20, so it is dropped. 40,60 becomes 52,60 and is kept.
    const struct
    {
        const char16_t* text;
        int count;
        std::vector<std::string> strokes;
    } cases[] = {
        // x times 1.3; a point within 3 units of the last kept is dropped.
        {u"10,20,11,21,40,60", 3, {"stroke 13,20 52,60"}},
        // Truncated toward zero; y is not scaled.
        {u"-10,-20.9,1,0.5", 2, {"stroke -13,-20 1,0"}},
        // Exactly 3 units away is still too near.
        {u"0,0,0,3,0,4", 3, {"stroke 0,0 0,4"}},
        // No comma: nothing reaches the recogniser.
        {u"12", 1, {}},
        // More points announced than present: the points found form one stroke.
        {u"1,1,20,20", 9, {"stroke 1,1 26,20"}},
        // Fewer announced: the stroke ends with the last one announced.
        {u"1,1,20,20,40,40", 2, {"stroke 1,1 26,20"}},
        // Huge and negative coordinates wrap as 16-bit integers; what is not
        // a number is 0.
        {u"2147483647,1e10,-2147483648,-32769", 2, {"stroke 26214,-7168 -26214,32767"}},
        {u"50411,65535.9,0,inf,0,nan", 3, {"stroke -2,-1"}},
        {u"25206,32768,100,-1e300", 2, {"stroke 32767,-32768 130,0"}},
    };
    // Each text runs on a new adapter, so no point carries over between cases.
    for (const auto& c : cases)
        EXPECT_EQ(StrokesOf(c.text, c.count), c.strokes)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST(HostAdapterTest, TheLastKeptPointCarriesOverToTheNextStroke)
{
    tagSCRIPTED_RECOGNIZERS recognizers;
    CVevoraroRizuv adapter(recognizers.Maker());
    adapter.OnTextAddStroke(u"10,10,20,20", 2);
    // Within 3 units of the last point of the stroke before, but a stroke
    // never starts empty.
    adapter.OnTextAddStroke(u"20,21,21,22,40,40", 3);
    // 20,21 becomes 26,21, near the 26,20 that ended the first stroke, yet it opens the second.
    // 21,22 becomes 27,22, near 26,21, and is dropped. 40,40 becomes 52,40 and is kept.
    EXPECT_EQ(recognizers.log, (std::vector<std::string>{"make false", "stroke 13,10 26,20", "stroke 26,21 52,40"}));
}

} // namespace
