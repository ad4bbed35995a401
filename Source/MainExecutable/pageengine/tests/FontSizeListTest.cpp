/*
 * Checks that a scale factor turns the preset font sizes into rounded, scaled sizes, with any size
 * that rounds to one already listed left out. UnScaleFontSize maps a scaled size back to the first
 * preset that gives it, or to -1 when none does. Even a huge scale must still yield positive
 * sizes.
 */
#include "pageengine/FontSizeList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads the list back in index order so that a whole scaled list can be compared with one vector.
std::vector<int> Sizes(const CFontSizeList& list)
{
    std::vector<int> sizes;
    for (int i = 0; i < list.GetCount(); ++i)
        sizes.push_back(list.GetScaledFontSize(i));
    return sizes;
}

struct ScaleCase
{
    float scale;
    std::vector<int> sizes;
};

class FontSizeListScales : public testing::TestWithParam<ScaleCase>
{};

TEST_P(FontSizeListScales, ScalesRoundsAndLeavesOutRepeats)
{
    EXPECT_EQ(Sizes(CFontSizeList(GetParam().scale)), GetParam().sizes);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, FontSizeListScales,
    testing::Values(ScaleCase{1.0f, {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}},
                    ScaleCase{0.5f, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 18, 24, 36}},
                    ScaleCase{0.1f, {1, 2, 3, 4, 5, 7}}, ScaleCase{0.05f, {0, 1, 2, 4}},
                    ScaleCase{2.0f, {16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 52, 56, 72, 96, 144}}));

TEST(FontSizeList, MapsBackToTheFirstPresetShowingTheSize)
{
    const CFontSizeList half(0.5f);
    EXPECT_EQ(half.UnScaleFontSize(5), 9);
    EXPECT_EQ(half.UnScaleFontSize(6), 11);
    EXPECT_EQ(CFontSizeList(1.0f).UnScaleFontSize(15), -1);

    const CFontSizeList tiny(0.05f);
    // At 0.05 the preset 8 gives 0.4 and rounds to 0, while 10 gives 0.5 and rounds up to 1, so
    // each size maps back to the smallest preset that reaches it.
    EXPECT_EQ(tiny.UnScaleFontSize(0), 8);
    EXPECT_EQ(tiny.UnScaleFontSize(1), 10);
    EXPECT_EQ(tiny.UnScaleFontSize(2), 36);
    EXPECT_EQ(tiny.UnScaleFontSize(4), 72);
}

TEST(FontSizeList, HugeScaleStaysInRange)
{
    const CFontSizeList list(1.0e30f);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_GT(list.GetScaledFontSize(0), 0);
}

} // namespace
