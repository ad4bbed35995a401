/*
 * Tests the number-to-text helpers. FixedText writes a fixed count of decimals, AppendFixedList
 * joins such values with a separator, and AppendShortest writes the shortest text for a float or
 * double. The remaining cases cover decimal integers, lowercase hex and HexDigitValue. A
 * parameterised table drives the FixedText cases.
 */
#include "foundation/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>
#include <utility>

namespace {

// One FixedText case: the value, the decimals asked for, and the exact text expected.
struct FixedCase
{
    double value;
    int decimals;
    const char* expected;
};

class NumberTextFixed : public ::testing::TestWithParam<FixedCase>
{};

TEST_P(NumberTextFixed, WritesTheDecimalsAsked)
{
    const FixedCase& c = GetParam();
    EXPECT_EQ(FixedText(c.value, c.decimals), c.expected);
}

// -0.125 gives "-0.12", and -0.0 keeps its sign. A negative decimal count behaves like zero, so
// 1.0 with -3 gives "1".
INSTANTIATE_TEST_SUITE_P(Table, NumberTextFixed,
                         ::testing::Values(FixedCase{1.5, 2, "1.50"}, FixedCase{-0.125, 2, "-0.12"},
                                           // The binary value just below 1.005 rounds down, as printf does.
                                           FixedCase{1.005, 2, "1.00"}, FixedCase{2.5, 0, "2"},
                                           FixedCase{-0.0, 2, "-0.00"}, FixedCase{1e20, 1, "100000000000000000000.0"},
                                           FixedCase{0.1, 6, "0.100000"}, FixedCase{1.0, -3, "1"}));

TEST(NumberText, ListsAreWrittenWithTheirSeparator)
{
    std::string text = "rotate(";
    // The list is appended to text already there, with the separator only between values. An empty
    // list adds nothing at all.
    AppendFixedList(text, {30.0, 1.5, -2.25}, 2, ',');
    EXPECT_EQ(text, "rotate(30.00,1.50,-2.25");
    text.clear();
    AppendFixedList(text, {1.0, 2.25, 3.0, 4.0}, 3, ' ');
    EXPECT_EQ(text, "1.000 2.250 3.000 4.000");
    text = "x";
    AppendFixedList(text, {}, 2, ',');
    EXPECT_EQ(text, "x");
}

TEST(NumberText, TheLargestDoubleFitsAtTheMostDecimals)
{
    const std::string text = FixedText(-DBL_MAX, 1000);
    // The expected length is 1 sign, 309 integer digits, 1 point and 40 decimals, so the 1000
    // decimals asked for are capped at 40.
    ASSERT_EQ(text.size(), 1u + 309u + 1u + 40u);
    EXPECT_EQ(text.substr(0, 4), "-179");
    EXPECT_EQ(text.substr(text.size() - 3), "000");
}

TEST(NumberText, FloatsAndDoublesKeepTheirOwnShortestText)
{
    std::string text;
    AppendShortest(text, 0.1f);
    text += ' ';
    AppendShortest(text, 0.1);
    text += ' ';
    AppendShortest(text, static_cast<double>(0.1f));
    // A float keeps its own shortest text, "0.1". Widened to a double, the same binary value needs
    // more digits to read back exactly.
    EXPECT_EQ(text, "0.1 0.1 0.10000000149011612");
}

TEST(NumberText, IntegersAndHex)
{
    std::string text;
    AppendInteger(text, std::numeric_limits<long long>::min());
    text += ' ';
    AppendHex(text, 0xBEEFu);
    // The minimum long long is written with its sign and all 19 digits. Hex is lowercase, with no
    // prefix or padding.
    EXPECT_EQ(text, "-9223372036854775808 beef");
    EXPECT_EQ(IntegerText(-7), "-7");
}

TEST(NumberText, HexDigitValues)
{
    // Only 0-9, a-f and A-F have values. The characters just outside those ranges, space, NUL and
    // a byte above 0x7F all give -1.
    const std::pair<char, int> digits[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15},  {'A', 10},
                                           {'F', 15}, {'g', -1}, {'G', -1}, {'/', -1},  {':', -1},
                                           {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1}, {'\xC3', -1}};
    for (const auto& [c, value] : digits)
        EXPECT_EQ(HexDigitValue(c), value) << static_cast<int>(c);
}

} // namespace
