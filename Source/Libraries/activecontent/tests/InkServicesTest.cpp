// The recogniser on Tesseract: how a reading becomes the list of answers,
// the picture the strokes are drawn into, the ink point records, the rules
// of sessions and phrases and the combining of phrases (with a scripted
// reader), and the real reader: two written words, no language data, and a
// hostile stroke.
#include "activecontent/InkServices.h"

#include "TestSupport/ScratchFolder.h"
#include "activecontent/InkBitmap.h"
#include "activecontent/TestSupport/WordStrokes.h"
#include "foundation/FilePathText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Converts each answer to UTF-8 so the answers compare as plain std::string lists.
std::vector<std::string> Answers(const CAtlArray<CAtlString>& answers)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < answers.GetCount(); i++)
        out.push_back(FilePathText::ToUtf8(answers[i]));
    return out;
}

// ------------------------------------------------------------ readings to answers

struct AnswersCase
{
    const char* name;
    // The symbols of one reading. In the cases below, the bool marks a symbol that begins a word
    // and the list holds alternatives with their confidences.
    std::vector<tagINK_SYMBOL> reading;
    // The most answers BuildInkAnswers may give, counting the reading itself.
    size_t maxAnswers;
    std::vector<std::string> expected;
};

class InkAnswersTest : public ::testing::TestWithParam<AnswersCase>
{};

TEST_P(InkAnswersTest, TheReadingComesFirstThenItsLikeliestVariants)
{
    // The array is seeded with "left over", and no expected list contains it, which shows that
    // BuildInkAnswers replaces the array's contents rather than appending to them.
    CAtlArray<CAtlString> answers;
    answers.Add(CAtlString(u"left over"));
    BuildInkAnswers(GetParam().reading, GetParam().maxAnswers, answers);
    EXPECT_EQ(Answers(answers), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, InkAnswersTest,
    ::testing::Values(
        AnswersCase{"NothingRead", {}, 8, {"???"}}, AnswersCase{"OnlyBlanks", {{" ", true, {}}}, 8, {"???"}},
        AnswersCase{"OneWord", {{"c", true, {}}, {"a", false, {}}, {"t", false, {}}}, 8, {"cat"}},
        AnswersCase{"WordsAreSpaced", {{"a", true, {}}, {"b", true, {}}, {"c", false, {}}}, 8, {"a bc"}},
        AnswersCase{"LikelierReplacementsFirst",
                    {{"7", true, {{"7", 82.0f}, {"T", 61.0f}, {"1", 55.0f}}}, {"x", false, {{"y", 70.0f}}}},
                    8,
                    {"7x", "7y", "Tx", "1x"}},
        // Equal confidences: the first alternatives of every character
        // before the second ones, earlier characters first.
        AnswersCase{"TiesByRankThenPosition",
                    {{"h", true, {{"h", 0.0f}, {"H", 0.0f}, {"n", 0.0f}}}, {"e", false, {{"e", 0.0f}, {"a", 0.0f}}}},
                    8,
                    {"he", "He", "ha", "ne"}},
        AnswersCase{"NoRepeatsAndNoBlankReplacements",
                    {{"o", true, {{"0", 5.0f}, {"0", 4.0f}, {" ", 9.0f}, {"", 9.0f}}}},
                    8,
                    {"o", "0"}},
        AnswersCase{"AtMostTheLimit", {{"a", true, {{"b", 3.0f}, {"c", 2.0f}, {"d", 1.0f}}}}, 3, {"a", "b", "c"}},
        AnswersCase{"UnicodeSurvives", {{"é", true, {{"è", 1.0f}}}}, 8, {"é", "è"}}),
    [](const ::testing::TestParamInfo<AnswersCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ the picture

int Darkest(const CInkBitmap& picture, int x0, int y0, int x1, int y1)
{
    // The lowest pixel value in the rectangle [x0, x1) × [y0, y1), with 0 the darkest. It returns
    // 255 (white) when the clipped rectangle holds no pixels.
    int darkest = 255;
    // The rectangle is clipped to the picture, so rectangles that reach past its edges are
    // allowed. Pixels are read row by row, one byte each, with the picture's width as the stride.
    for (int y = std::max(y0, 0); y < std::min(y1, picture.GetHeight()); y++)
        for (int x = std::max(x0, 0); x < std::min(x1, picture.GetWidth()); x++)
            darkest = std::min<int>(darkest, picture.GetPixels()[static_cast<size_t>(y) * picture.GetWidth() + x]);
    return darkest;
}

TEST(InkBitmap, InkIsScaledToALineOfPrintWithAWhiteMargin)
{
    // A "T" 20 units tall and 10 wide becomes 48 pixels tall and 24 wide.
    const CInkBitmap picture = CInkBitmap::Render({{{100, 100}, {110, 100}}, {{105, 100}, {105, 120}}});
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(picture.GetWidth(), 24 + 2 * CInkBitmap::kMargin);
    EXPECT_EQ(picture.GetHeight(), 48 + 2 * CInkBitmap::kMargin);
    ASSERT_EQ(picture.GetPixels().size(), static_cast<size_t>(picture.GetWidth()) * picture.GetHeight());
    const int m = CInkBitmap::kMargin;
    // Black along the strokes, white in the margin and beside the stem.
    EXPECT_LT(Darkest(picture, m + 10, m - 1, m + 14, m + 2), 64);
    // On the stem, halfway down (rows 30–34 of 48), at x 11–13.
    EXPECT_LT(Darkest(picture, m + 11, m + 30, m + 13, m + 34), 64);
    EXPECT_EQ(Darkest(picture, 0, 0, picture.GetWidth(), m - 3), 255);
    // Left of the stem and below the bar, where there is no ink.
    EXPECT_EQ(Darkest(picture, m, m + 20, m + 6, m + 40), 255);
}

TEST(InkBitmap, APictureIsNeverWiderThanTheLimit)
{
    const CInkBitmap flat = CInkBitmap::Render({{{0, 0}, {100000, 0}}});
    EXPECT_LE(flat.GetWidth(), CInkBitmap::kMaxWidth);
    // The two points are about 6e38 apart, more than a float can hold, yet the size stays bounded.
    const CInkBitmap farApart = CInkBitmap::Render({{{-3.0e38f, 0}}, {{3.0e38f, 10}}});
    EXPECT_LE(farApart.GetWidth(), CInkBitmap::kMaxWidth);
    EXPECT_LE(farApart.GetHeight(), 48 + 2 * CInkBitmap::kMargin);
}

TEST(InkBitmap, PointsThatAreNotFiniteAreLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(CInkBitmap::Render({}).IsEmpty());
    // Empty strokes, and strokes whose only points are NaN or infinite, give an empty picture.
    EXPECT_TRUE(CInkBitmap::Render({{}, {{nan, 1}}, {{1, inf}}}).IsEmpty());
    // Only (5, 5) is finite, so the picture holds that single point.
    const CInkBitmap dot = CInkBitmap::Render({{{nan, nan}, {5, 5}, {inf, 0}}});
    ASSERT_FALSE(dot.IsEmpty());
    // A lone point is a dot in the middle of the margin.
    const int m = CInkBitmap::kMargin;
    // A lone point has no extent, so its dot sits where the ink area begins, at (m, m).
    EXPECT_LT(Darkest(dot, m - 1, m - 1, m + 1, m + 1), 128);
}

// ------------------------------------------------------------ ink point records

struct InkPointCase
{
    PointF point;
    bool first;
    bool second;
    float x, y;
    int32_t tabletX, tabletY;
    uint32_t modifiers;
};

TEST(InkPoint, ARecordHoldsTheHalvedPointAndTheSessionsFlags)
{
    // x and y are halved; the tablet coordinates are the halves truncated toward zero (150.35 →
    // 150, -1.5 → -1). The first flag adds 0x10000 and the second adds 0x400, so both give
    // 0x10400. 5e9 halves to 2.5e9, beyond int32, and NaN cannot be converted either: in both
    // cases the tablet coordinate is 0.
    const InkPointCase cases[] = {
        {{300.7f, 100.2f}, false, false, 150.35f, 50.1f, 150, 50, 0},
        {{-3.0f, -5.0f}, false, true, -1.5f, -2.5f, -1, -2, 0x400},
        {{0.0f, 1.0f}, true, false, 0.0f, 0.5f, 0, 0, 0x10000},
        {{4.0f, 6.0f}, true, true, 2.0f, 3.0f, 2, 3, 0x10400},
        {{5.0e9f, std::numeric_limits<float>::quiet_NaN()}, true, true, 2.5e9f, std::numeric_limits<float>::quiet_NaN(),
         0, 0, 0x10400},
    };
    for (const InkPointCase& c : cases) {
        const InkPoint record = MakeInkPoint(c.point, c.first, c.second);
        EXPECT_FLOAT_EQ(record.x, c.x);
        if (std::isnan(c.y))
            EXPECT_TRUE(std::isnan(record.y));
        else
            EXPECT_FLOAT_EQ(record.y, c.y);
        EXPECT_EQ(record.tabletX, c.tabletX) << c.point.X;
        EXPECT_EQ(record.tabletY, c.tabletY) << c.point.Y;
        EXPECT_EQ(record.keyModifiers, c.modifiers) << c.first << c.second;
        EXPECT_EQ(record.tabletZ, 0);
        EXPECT_EQ(record.deviceID, kInkDeviceID);
        // Every other field of the record is zero.
        for (uint16_t field : {record.buttons, record.pressure, record.tiltX, record.tiltY, record.rotation,
                               record.tangentialPressure, record.vendor1, record.vendor2, record.vendor3})
            EXPECT_EQ(field, 0);
    }
}

// ------------------------------------------------------------ sessions and phrases

// A reader whose alternatives the test writes, one list per phrase in turn;
// it keeps the strokes of every phrase it read.
class CScriptedPhraseReader : public IInkPhraseReader
{
public:
    bool IsAvailable() override { return available; }
    // Keeps the strokes and then replaces the alternatives. Calls past the end of the script give
    // no alternatives, so a reader called more often than scripted answers with nothing.
    void ReadPhrase(const std::vector<std::vector<PointF>>& strokes, CAtlArray<CAtlString>& alternatives) override
    {
        phrases.push_back(strokes);
        alternatives.RemoveAll();
        // The phrase was pushed just before, so the first call reads script[0], the second
        // script[1], and so on. The turn counts calls to this reader, not sessions or recognisers.
        const size_t turn = phrases.size() - 1;
        if (turn < script.size())
            for (const std::u16string& text : script[turn])
                alternatives.Add(CAtlString(text.c_str()));
    }

    bool available = true;
    std::vector<std::vector<std::u16string>> script;
    std::vector<std::vector<std::vector<PointF>>> phrases;
};

// Feeds one stroke of these points.
bool Feed(IORVELInkRecognizer& recognizer, std::initializer_list<PointF> points)
{
    CAtlArray<PointF> stroke;
    for (const PointF& point : points)
        stroke.Add(point);
    // AddStroke's result tells whether the stroke was accepted.
    return recognizer.AddStroke(stroke);
}

std::vector<std::string> AnswersOf(IORVELInkRecognizer& recognizer)
{
    CAtlArray<CAtlString> answers;
    // Seeded for the same reason as in InkAnswersTest: the expected lists never hold "left over",
    // so GetAnswers must replace the array's contents.
    answers.Add(CAtlString(u"left over"));
    EXPECT_EQ(recognizer.GetAnswers(answers), S_OK);
    return Answers(answers);
}

// One step of a session and what it returns, the strokes then pending and
// the answers then given.
struct SessionStep
{
    enum eCall { OPEN, ADD, EMPTY, CLOSE, TERMINATE } call;
    // The result the call should return.
    bool returns;
    // The strokes that should be pending after the call.
    int pending;
    std::vector<std::string> answers;
};

struct SessionCase
{
    const char* name;
    std::vector<SessionStep> steps;
};

class InkSessionTest : public ::testing::TestWithParam<SessionCase>
{};

TEST_P(InkSessionTest, EachCallFollowsTheSessionRules)
{
    auto reader = std::make_shared<CScriptedPhraseReader>();
    // Each phrase the reader reads takes the next scripted answer: "one", then "two", then
    // "three".
    reader->script = {{u"one"}, {u"two"}, {u"three"}};
    CInkServices recognizer(reader);
    size_t step = 0;
    for (const SessionStep& s : GetParam().steps) {
        bool returned = false;
        switch (s.call) {
        case SessionStep::OPEN:
            returned = recognizer.OpenSession(false, false);
            break;
        case SessionStep::ADD:
            returned = Feed(recognizer, {{1, 2}, {3, 4}});
            break;
        case SessionStep::EMPTY:
            returned = recognizer.AddStroke(CAtlArray<PointF>());
            break;
        case SessionStep::CLOSE:
            returned = recognizer.CloseSession();
            break;
        case SessionStep::TERMINATE:
            returned = recognizer.TerminateCurrentPhrase();
            break;
        }
        EXPECT_EQ(returned, s.returns) << "step " << step;
        EXPECT_EQ(recognizer.GetPendingStrokes(), s.pending) << "step " << step;
        EXPECT_EQ(AnswersOf(recognizer), s.answers) << "step " << step;
        step++;
    }
}

using S = SessionStep;
// An empty stroke is accepted but not counted, and closing or ending a phrase with nothing pending
// returns false while keeping the answers. Reopening clears the answers, but the reader's script
// keeps going, so the phrase after reopening reads "two", not "one".
INSTANTIATE_TEST_SUITE_P(
    Sessions, InkSessionTest,
    ::testing::Values(
        SessionCase{"AStrokeBeforeOpening", {{S::ADD, false, 0, {}}, {S::CLOSE, false, 0, {}}, {S::OPEN, true, 0, {}}}},
        SessionCase{"AnEmptyStrokeAddsNothing",
                    {{S::OPEN, true, 0, {}}, {S::EMPTY, true, 0, {}}, {S::CLOSE, false, 0, {}}}},
        SessionCase{"ClosingWithoutStrokes",
                    {{S::OPEN, true, 0, {}}, {S::CLOSE, false, 0, {}}, {S::TERMINATE, false, 0, {}}}},
        SessionCase{"OneSession",
                    {{S::OPEN, true, 0, {}},
                     {S::ADD, true, 1, {}},
                     {S::ADD, true, 2, {}},
                     {S::CLOSE, true, 0, {"one"}},
                     {S::CLOSE, false, 0, {"one"}}}},
        // The session stays open after closing: further strokes make a
        // further phrase, combined into the answers.
        SessionCase{"StrokesAfterClosing",
                    {{S::OPEN, true, 0, {}},
                     {S::ADD, true, 1, {}},
                     {S::CLOSE, true, 0, {"one"}},
                     {S::ADD, true, 1, {"one"}},
                     {S::CLOSE, true, 0, {"one two"}}}},
        SessionCase{"PhrasesEndedOnTheWay",
                    {{S::OPEN, true, 0, {}},
                     {S::ADD, true, 1, {}},
                     {S::TERMINATE, true, 0, {"one"}},
                     {S::TERMINATE, false, 0, {"one"}},
                     {S::ADD, true, 1, {"one"}},
                     {S::ADD, true, 2, {"one"}},
                     {S::CLOSE, true, 0, {"one two"}}}},
        // Reopening drops the pending strokes and the answers.
        SessionCase{"Reopening",
                    {{S::OPEN, true, 0, {}},
                     {S::ADD, true, 1, {}},
                     {S::CLOSE, true, 0, {"one"}},
                     {S::ADD, true, 1, {"one"}},
                     {S::OPEN, true, 0, {}},
                     {S::CLOSE, false, 0, {}},
                     {S::ADD, true, 1, {}},
                     {S::CLOSE, true, 0, {"two"}}}}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

TEST(InkServices, APhraseIsItsStrokesKeptAsRecords)
{
    auto reader = std::make_shared<CScriptedPhraseReader>();
    CInkServices recognizer(reader);
    // With both flags set, each record carries the modifiers 0x10400, as in the ink point cases.
    ASSERT_TRUE(recognizer.OpenSession(true, true));
    ASSERT_TRUE(Feed(recognizer, {{300.7f, 100.2f}, {10, 20}}));
    ASSERT_TRUE(Feed(recognizer, {{-4, 8}}));
    ASSERT_EQ(recognizer.GetPhraseStrokes().size(), 2u);
    const InkPoint& first = recognizer.GetPhraseStrokes()[0][0];
    EXPECT_FLOAT_EQ(first.x, 150.35f);
    EXPECT_EQ(first.tabletX, 150);
    EXPECT_EQ(first.keyModifiers, 0x10400u);
    ASSERT_TRUE(recognizer.CloseSession());
    // Closing reads the phrase and clears its strokes.
    EXPECT_TRUE(recognizer.GetPhraseStrokes().empty());
    // The reader is given the records' points, stroke by stroke.
    ASSERT_EQ(reader->phrases.size(), 1u);
    const std::vector<std::vector<PointF>>& read = reader->phrases[0];
    ASSERT_EQ(read.size(), 2u);
    ASSERT_EQ(read[0].size(), 2u);
    // The second point (10, 20) reaches the reader halved, as (5, 10).
    EXPECT_FLOAT_EQ(read[0][1].X, 5.0f);
    EXPECT_FLOAT_EQ(read[0][1].Y, 10.0f);
    // The second stroke's only point (-4, 8) arrives as (-2, 4).
    EXPECT_FLOAT_EQ(read[1][0].X, -2.0f);
}

struct CombineCase
{
    const char* name;
    std::vector<std::vector<std::u16string>> phrases;
    std::vector<std::string> expected;
};

class InkCombineTest : public ::testing::TestWithParam<CombineCase>
{};

TEST_P(InkCombineTest, SuccessivePhrasesCombine)
{
    auto reader = std::make_shared<CScriptedPhraseReader>();
    reader->script = GetParam().phrases;
    CInkServices recognizer(reader);
    ASSERT_TRUE(recognizer.OpenSession(false, false));
    for (size_t i = 0; i < GetParam().phrases.size(); i++) {
        ASSERT_TRUE(Feed(recognizer, {{0, 0}, {1, 1}}));
        ASSERT_TRUE(recognizer.TerminateCurrentPhrase());
    }
    EXPECT_EQ(AnswersOf(recognizer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Phrases, InkCombineTest,
    ::testing::Values(
        CombineCase{"TwoPhrases", {{u"hello", u"hallo"}, {u"world", u"word", u"ward"}},
                    {"hello world", "hallo word", "hello ward"}},
        CombineCase{"AFirstPhraseKeepsAllItsAlternatives",
                    {{u"a", u"b", u"c", u"d", u"e", u"f", u"g"}},
                    {"a", "b", "c", "d", "e", "f", "g"}},
        CombineCase{"LongListsAreCutToFive",
                    {{u"x", u"y"}, {u"1", u"2", u"3", u"4", u"5", u"6", u"7"}},
                    {"x 1", "y 2", "x 3", "y 4", "x 5"}},
        CombineCase{"BothLong",
                    {{u"a", u"b", u"c", u"d", u"e", u"f"}, {u"1", u"2", u"3", u"4", u"5", u"6"}},
                    {"a 1", "b 2", "c 3", "d 4", "e 5"}},
        CombineCase{"AnAlternativeWithoutText", {{u"", u"ok"}, {u"x", u""}}, {"??? x", "ok ???"}},
        CombineCase{"ThreePhrases", {{u"a"}, {u"b", u"c"}, {u"d"}}, {"a b d", "a c d"}},
        CombineCase{"APhraseWithNothingChangesNothing", {{u"a", u"b"}, {}}, {"a", "b"}}),
    [](const ::testing::TestParamInfo<CombineCase>& info) { return std::string(info.param.name); });

// Each recogniser keeps its own answers: one session does not wipe another's.
TEST(InkServices, EachRecognizerKeepsItsOwnAnswers)
{
    auto reader = std::make_shared<CScriptedPhraseReader>();
    // Both recognisers use the same reader, so its script goes on across them: one's phrase reads
    // "first" and two's reads "second".
    reader->script = {{u"first"}, {u"second"}};
    CInkServices one(reader);
    CInkServices two(reader);
    ASSERT_TRUE(one.OpenSession(false, false));
    ASSERT_TRUE(Feed(one, {{0, 0}}));
    ASSERT_TRUE(one.CloseSession());
    ASSERT_TRUE(two.OpenSession(false, false));
    EXPECT_EQ(AnswersOf(one), std::vector<std::string>{"first"});
    ASSERT_TRUE(Feed(two, {{0, 0}}));
    ASSERT_TRUE(two.CloseSession());
    EXPECT_EQ(AnswersOf(one), std::vector<std::string>{"first"});
    EXPECT_EQ(AnswersOf(two), std::vector<std::string>{"second"});
    {
        // Creating and destroying a third recogniser on the same reader leaves the answers of
        // `one` unchanged.
        CInkServices gone(reader);
    }
    EXPECT_EQ(AnswersOf(one), std::vector<std::string>{"first"});
}

TEST(InkServices, WithoutAReaderNoSessionOpens)
{
    auto reader = std::make_shared<CScriptedPhraseReader>();
    reader->available = false;
    CInkServices recognizer(reader);
    EXPECT_FALSE(recognizer.IsInkRecognitionSupported());
    EXPECT_FALSE(recognizer.IsInkRecognitionEnabled());
    EXPECT_FALSE(recognizer.OpenSession(false, false));
    EXPECT_FALSE(Feed(recognizer, {{1, 1}}));
    EXPECT_FALSE(recognizer.CloseSession());
    // With the reader unavailable, none of the calls reached it.
    EXPECT_TRUE(reader->phrases.empty());
}

// The user's switch turns every recogniser off, without making it
// unsupported; switched on again, recognition is back.
TEST(InkServices, TheUsersSwitchTurnsRecognitionOffAndOn)
{
    auto reader = std::make_shared<CScriptedPhraseReader>();
    reader->script = {{u"one"}, {u"two"}};
    CInkServices recognizer(reader);
    // The switch is static, shared by every recogniser. It is switched back on at the end so that
    // later tests start with recognition on.
    CInkServices::SetRecognitionSwitchedOn(false);
    EXPECT_FALSE(CInkServices::IsRecognitionSwitchedOn());
    EXPECT_TRUE(recognizer.IsInkRecognitionSupported());
    EXPECT_FALSE(recognizer.IsInkRecognitionEnabled());
    EXPECT_FALSE(recognizer.OpenSession(false, false));
    CAtlArray<CAtlString> answers;
    // While the switch is off, reading a phrase directly gives no answers and does not call the
    // reader.
    recognizer.ReadPhraseAnswers({{{0, 0}, {1, 1}}}, answers);
    EXPECT_TRUE(answers.IsEmpty());
    EXPECT_TRUE(reader->phrases.empty());
    CInkServices::SetRecognitionSwitchedOn(true);
    EXPECT_TRUE(recognizer.IsInkRecognitionEnabled());
    EXPECT_TRUE(recognizer.OpenSession(false, false));
}

// A phrase read without a session gives what a session over its strokes
// gives: the reader sees the same halved points, empty strokes are left
// out, and a phrase without points gives no answer.
TEST(InkServices, APhraseReadWithoutASessionAnswersAsASessionDoes)
{
    // The middle stroke is empty. A session accepts it without counting it (see
    // AnEmptyStrokeAddsNothing), and a direct reading leaves it out.
    const InkPhrase phrase = {{{300.7f, 100.2f}, {10, 20}}, {}, {{-4, 8}}};
    auto sessionReader = std::make_shared<CScriptedPhraseReader>();
    sessionReader->script = {{u"", u"ok"}};
    CInkServices session(sessionReader);
    ASSERT_TRUE(session.OpenSession(false, false));
    for (const InkStroke& points : phrase) {
        CAtlArray<PointF> stroke;
        for (const PointF& point : points)
            stroke.Add(point);
        ASSERT_TRUE(session.AddStroke(stroke));
    }
    ASSERT_TRUE(session.CloseSession());

    auto directReader = std::make_shared<CScriptedPhraseReader>();
    directReader->script = sessionReader->script;
    CInkServices direct(directReader);
    CAtlArray<CAtlString> answers;
    answers.Add(CAtlString(u"left over"));
    direct.ReadPhraseAnswers(phrase, answers);

    EXPECT_EQ(Answers(answers), AnswersOf(session));
    EXPECT_EQ(Answers(answers), (std::vector<std::string>{"???", "ok"}));
    ASSERT_EQ(directReader->phrases.size(), 1u);
    ASSERT_EQ(directReader->phrases[0].size(), sessionReader->phrases[0].size());
    for (size_t i = 0; i < directReader->phrases[0].size(); i++) {
        ASSERT_EQ(directReader->phrases[0][i].size(), sessionReader->phrases[0][i].size());
        for (size_t j = 0; j < directReader->phrases[0][i].size(); j++) {
            EXPECT_FLOAT_EQ(directReader->phrases[0][i][j].X, sessionReader->phrases[0][i][j].X);
            EXPECT_FLOAT_EQ(directReader->phrases[0][i][j].Y, sessionReader->phrases[0][i][j].Y);
        }
    }
    // A phrase of only empty strokes clears the answers, even though they held the previous
    // result, and does not call the reader: its count of phrases stays 1.
    direct.ReadPhraseAnswers({{}, {}}, answers);
    EXPECT_TRUE(answers.IsEmpty());
    EXPECT_EQ(directReader->phrases.size(), 1u);
}

// ------------------------------------------------------------ the recogniser on Tesseract

TEST(InkServices, WithoutLanguageDataRecognitionIsNotAvailable)
{
    const ScratchFolder empty;
    // The folder has no language data file, so the recogniser has nothing to read with.
    CInkServices recognizer(empty.Path());
    EXPECT_FALSE(recognizer.IsInkRecognitionSupported());
    EXPECT_FALSE(recognizer.IsInkRecognitionEnabled());
    EXPECT_FALSE(recognizer.OpenSession(false, false));
    EXPECT_FALSE(Feed(recognizer, {{1, 1}}));
    EXPECT_FALSE(recognizer.CloseSession());
    CAtlArray<CAtlString> answers;
    // GetAnswers still returns S_OK, with an empty list.
    EXPECT_EQ(recognizer.GetAnswers(answers), S_OK);
    EXPECT_TRUE(answers.IsEmpty());
}

TEST(InkServices, TheApplicationsRecognizerReadsTesseractsDataFolder)
{
    // The unique_ptr owns the recogniser that is made. Whether it is supported must match whether
    // the English data file can be opened in the language data folder.
    const std::unique_ptr<IORVELInkRecognizer> made(CreateMultiLanguageInkRecognizer(true));
    ASSERT_NE(made, nullptr);
    const std::string data = CInkServices::LanguageDataFolder() + "/eng.traineddata";
    EXPECT_EQ(made->IsInkRecognitionSupported(), std::ifstream(data).good());
}

// The recognisers of one folder and language share one reader, which goes
// with the last of them.
TEST(InkServices, RecognizersShareOneReader)
{
    const std::string folder = CInkServices::LanguageDataFolder();
    std::weak_ptr<IInkPhraseReader> shared;
    {
        const std::shared_ptr<IInkPhraseReader> a = CInkServices::SharedTesseractReader(folder, "eng");
        const std::shared_ptr<IInkPhraseReader> b = CInkServices::SharedTesseractReader(folder, "eng");
        EXPECT_EQ(a, b);
        EXPECT_NE(a, CInkServices::SharedTesseractReader(folder, "deu"));
        const ScratchFolder empty;
        // The same language in another folder gives another reader: both the folder and the
        // language decide which reader is shared.
        EXPECT_NE(a, CInkServices::SharedTesseractReader(empty.Path(), "eng"));
        shared = a;
    }
    // Once the three pointers go out of scope, the weak_ptr has expired: no other owner keeps the
    // shared reader alive.
    EXPECT_TRUE(shared.expired());
}

// Whether Tesseract can read is told by its data file alone; a file that
// Tesseract cannot load is found out by the first reading, which gives no
// answer, and recognition is not available afterwards.
TEST(InkServices, LanguageDataThatCannotBeLoadedIsFoundOutByTheFirstReading)
{
    const ScratchFolder folder;
    // The file exists but its content is not Tesseract data.
    std::ofstream(folder.Path() + "/eng.traineddata") << "not language data";
    CInkServices recognizer(folder.Path());
    // Before any reading, support is decided by the file being present alone.
    EXPECT_TRUE(recognizer.IsInkRecognitionSupported());
    CAtlArray<CAtlString> answers;
    recognizer.ReadPhraseAnswers({{{0, 0}, {10, 10}}}, answers);
    EXPECT_TRUE(answers.IsEmpty());
    EXPECT_FALSE(recognizer.IsInkRecognitionSupported());
    EXPECT_FALSE(recognizer.OpenSession(false, false));
}

class TesseractInkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp stops the test before its body runs, so these tests report
        // the missing data instead of failing on the readings.
        ASSERT_TRUE(recognizer.IsInkRecognitionSupported())
            << "Tesseract's English data is missing (scripts/install-deps installs it)";
    }

    // The word's outlines as strokes of the current phrase.
    void Write(const char* word)
    {
        for (const std::vector<PointF>& outline : WordAsStrokes(word, 100.0, 300.0)) {
            CAtlArray<PointF> stroke;
            for (const PointF& point : outline)
                stroke.Add(point);
            // Each outline of the word becomes one stroke of the current phrase.
            ASSERT_TRUE(recognizer.AddStroke(stroke));
        }
    }

    CInkServices recognizer;
};

TEST_F(TesseractInkTest, TwoWordsInTwoPhrasesCombine)
{
    ASSERT_TRUE(recognizer.OpenSession(false, false));
    Write("hello");
    ASSERT_TRUE(recognizer.TerminateCurrentPhrase());
    Write("world");
    ASSERT_TRUE(recognizer.CloseSession());
    const std::vector<std::string> answers = AnswersOf(recognizer);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers[0], "hello world");
    // However many alternatives Tesseract gives, the combined answers are capped at kMaxCombined.
    EXPECT_LE(answers.size(), kMaxCombined);
}

// A stroke of a million points zigzagging over a huge area is read in
// bounded time: the picture and the drawing work are bounded.
TEST_F(TesseractInkTest, AHostileStrokeIsReadInBoundedTime)
{
    CAtlArray<PointF> stroke;
    constexpr int kPoints = 1000000;
    // SetCount can fail for a million points, so the result is asserted before the loop writes
    // into the array.
    ASSERT_TRUE(stroke.SetCount(kPoints));
    for (int i = 0; i < kPoints; i++)
        stroke[static_cast<size_t>(i)] = PointF(static_cast<float>(i % 2 == 0 ? -1.0e30 : 1.0e30),
                                                static_cast<float>(i) * 1.0e24f);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(recognizer.OpenSession(false, false));
    ASSERT_TRUE(recognizer.AddStroke(stroke));
    ASSERT_TRUE(recognizer.CloseSession());
    // Not a speed goal: a guard against drawing every point at full size,
    // which takes minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_FALSE(AnswersOf(recognizer).empty());
    // Renders the same points directly to check the picture's bounds, which the recogniser does
    // not expose.
    const CInkBitmap picture = CInkBitmap::Render({std::vector<PointF>(stroke.GetData(), stroke.GetData() + kPoints)});
    EXPECT_LE(picture.GetWidth(), CInkBitmap::kMaxWidth);
    EXPECT_LE(picture.GetHeight(), 48 + 2 * CInkBitmap::kMargin);
}

// Two threads read at once with the one shared reader: each gets its own
// word (the readings take turns on Tesseract's engine).
TEST_F(TesseractInkTest, TwoThreadsReadAtOnce)
{
    // Builds the same strokes that Write feeds, as a phrase for ReadPhraseAnswers.
    const auto phraseOf = [](const char* word) {
        InkPhrase phrase;
        for (const std::vector<PointF>& outline : WordAsStrokes(word, 100.0, 300.0))
            phrase.push_back(outline);
        return phrase;
    };
    const InkPhrase hello = phraseOf("hello");
    const InkPhrase world = phraseOf("world");
    CAtlArray<CAtlString> first;
    CAtlArray<CAtlString> second;
    // Both threads use the fixture's one recogniser. The joins come before any check, so both
    // readings have finished when the answers are read.
    std::thread one([&] { recognizer.ReadPhraseAnswers(hello, first); });
    std::thread two([&] { recognizer.ReadPhraseAnswers(world, second); });
    one.join();
    two.join();
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_EQ(Answers(first)[0], "hello");
    EXPECT_EQ(Answers(second)[0], "world");
}

} // namespace
