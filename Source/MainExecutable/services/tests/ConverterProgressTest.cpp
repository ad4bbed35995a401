// The progress a converter prints, read as it arrives in pieces cut
// anywhere.
#include "services/ConverterProgress.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ProgressTextCase
{
    const char* name;
    std::vector<std::string> pieces;
    // What each piece answers: the number, or none (-1000).
    std::vector<int32_t> answers;
};

class ProgressText : public ::testing::TestWithParam<ProgressTextCase>
{};

TEST_P(ProgressText, AnswersTheLastWholeNumberOfEachPiece)
{
    CProgressTextReader reader;
    std::vector<int32_t> answers;
    for (const std::string& piece : GetParam().pieces) {
        const std::optional<int32_t> answer = reader.Add(piece);
        answers.push_back(answer.value_or(-1000));
    }
    EXPECT_EQ(answers, GetParam().answers);
}

constexpr int32_t kNone = -1000;

INSTANTIATE_TEST_SUITE_P(
    Converters, ProgressText,
    testing::Values(
        ProgressTextCase{"One", {"% complete: 42\n"}, {42}},
        ProgressTextCase{"BlanksAndTrailingText", {"x % complete:    7 frames\n"}, {7}},
        ProgressTextCase{"LastOfSeveral", {"% complete: 1\n% complete: 150\n"}, {150}},
        ProgressTextCase{"NoMarker", {"complete: 5\n", "%complete: 5\n", "% COMPLETE: 5\n"}, {kNone, kNone, kNone}},
        ProgressTextCase{"NoDigits", {"% complete: x\n"}, {kNone}},
        ProgressTextCase{"Signs", {"% complete: -3\n", "% complete: +4\n"}, {-3, 4}},
        ProgressTextCase{"NumberCutByTheEnd", {"% complete: 4", "2\n"}, {kNone, 42}},
        ProgressTextCase{"NumberCutThenAnother", {"% complete: 1\n% complete: 9", "9 ok"}, {1, 99}},
        ProgressTextCase{"MarkerCut", {"abc % com", "plete: 12\n"}, {kNone, 12}},
        ProgressTextCase{"MarkerCutToOneByte", {"%", " complete: 3\n"}, {kNone, 3}},
        ProgressTextCase{"BlanksCut", {"% complete:  ", " 8\n"}, {kNone, 8}},
        // What lies past the longest number is not read, whole or cut.
        ProgressTextCase{"TooManyBlanks", {"% complete: " + std::string(40, ' ') + "5\n"}, {kNone}},
        ProgressTextCase{
            "TooManyBlanksCut", {"% complete: " + std::string(25, ' '), std::string(15, ' ') + "5\n"}, {kNone, kNone}},
        ProgressTextCase{"CountedOnce", {"% complete: 5\n", "\n"}, {5, kNone}},
        ProgressTextCase{"TooLongCountsAsOutOfRange", {"% complete: 123456789012345678\n"}, {INT32_MAX}},
        ProgressTextCase{"EndlessDigitsAreDropped",
                         {"% complete: " + std::string(20, '1'), std::string(40, '1'), "\n% complete: 6\n"},
                         {kNone, INT32_MAX, 6}}),
    [](const testing::TestParamInfo<ProgressTextCase>& info) { return std::string(info.param.name); });

// Output of any size is read with a bounded remainder: a long run of text
// without a marker, and one with a marker whose number never ends.
TEST(ProgressTextBounds, KeepsLittleOfAnyOutput)
{
    CProgressTextReader reader;
    const std::string noise(1 << 20, 'a');
    for (int i = 0; i < 8; i++)
        EXPECT_FALSE(reader.Add(noise).has_value());
    EXPECT_EQ(reader.Add("% complete: 77\n"), 77);
    for (int i = 0; i < 8; i++)
        reader.Add("% complete: " + std::string(1 << 16, ' '));
    EXPECT_EQ(reader.Add("% complete: 78\n"), 78);
}

} // namespace
