// The recogniser on Tesseract: how a reading becomes the list of answers,
// the picture the strokes are drawn into, and a recogniser without its
// language data or without strokes. The selection's tests read a
// written word with it.
#include "activecontent/InkServices.h"

#include "TestSupport/ScratchFolder.h"
#include "activecontent/InkBitmap.h"
#include "foundation/FilePathText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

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
    std::vector<tagINK_SYMBOL> reading;
    size_t maxAnswers;
    std::vector<std::string> expected;
};

class InkAnswersTest : public ::testing::TestWithParam<AnswersCase>
{};

TEST_P(InkAnswersTest, TheReadingComesFirstThenItsLikeliestVariants)
{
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
    int darkest = 255;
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
    EXPECT_LT(Darkest(picture, m + 11, m + 30, m + 13, m + 34), 64);
    EXPECT_EQ(Darkest(picture, 0, 0, picture.GetWidth(), m - 3), 255);
    EXPECT_EQ(Darkest(picture, m, m + 20, m + 6, m + 40), 255);
}

TEST(InkBitmap, APictureIsNeverWiderThanTheLimit)
{
    const CInkBitmap flat = CInkBitmap::Render({{{0, 0}, {100000, 0}}});
    EXPECT_LE(flat.GetWidth(), CInkBitmap::kMaxWidth);
    const CInkBitmap farApart = CInkBitmap::Render({{{-3.0e38f, 0}}, {{3.0e38f, 10}}});
    EXPECT_LE(farApart.GetWidth(), CInkBitmap::kMaxWidth);
    EXPECT_LE(farApart.GetHeight(), 48 + 2 * CInkBitmap::kMargin);
}

TEST(InkBitmap, PointsThatAreNotFiniteAreLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(CInkBitmap::Render({}).IsEmpty());
    EXPECT_TRUE(CInkBitmap::Render({{}, {{nan, 1}}, {{1, inf}}}).IsEmpty());
    const CInkBitmap dot = CInkBitmap::Render({{{nan, nan}, {5, 5}, {inf, 0}}});
    ASSERT_FALSE(dot.IsEmpty());
    // A lone point is a dot in the middle of the margin.
    const int m = CInkBitmap::kMargin;
    EXPECT_LT(Darkest(dot, m - 1, m - 1, m + 1, m + 1), 128);
}

// ------------------------------------------------------------ the recogniser

TEST(InkServices, WithoutLanguageDataRecognitionIsNotAvailable)
{
    const ScratchFolder empty;
    CInkServices recognizer(empty.Path());
    EXPECT_FALSE(recognizer.IsInkRecognitionSupported());
    EXPECT_FALSE(recognizer.IsInkRecognitionEnabled());
    EXPECT_FALSE(recognizer.OpenSession(false, false));
    CAtlArray<PointF> stroke;
    stroke.Add(PointF(1, 1));
    recognizer.AddStroke(stroke);
    EXPECT_FALSE(recognizer.CloseSession());
    CAtlArray<CAtlString> answers;
    EXPECT_EQ(recognizer.GetAnswers(answers), S_OK);
    EXPECT_TRUE(answers.IsEmpty());
}

TEST(InkServices, TheApplicationsRecognizerReadsTesseractsDataFolder)
{
    const std::unique_ptr<IORVELInkRecognizer> made(CreateMultiLanguageInkRecognizer(true));
    ASSERT_NE(made, nullptr);
    const std::string data = CInkServices::LanguageDataFolder() + "/eng.traineddata";
    EXPECT_EQ(made->IsInkRecognitionSupported(), std::ifstream(data).good());
}

TEST(InkServices, ASessionWithoutStrokesHasNoAnswers)
{
    CInkServices recognizer;
    ASSERT_TRUE(recognizer.IsInkRecognitionSupported())
        << "Tesseract's English data is missing (scripts/install-deps installs it)";
    ASSERT_TRUE(recognizer.OpenSession(false, false));
    recognizer.AddStroke(CAtlArray<PointF>());
    ASSERT_TRUE(recognizer.CloseSession());
    EXPECT_FALSE(recognizer.CloseSession());
    CAtlArray<CAtlString> answers;
    answers.Add(CAtlString(u"left over"));
    ASSERT_EQ(recognizer.GetAnswers(answers), S_OK);
    EXPECT_TRUE(answers.IsEmpty());
}

} // namespace
