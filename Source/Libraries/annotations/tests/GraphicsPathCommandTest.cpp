/*
 * Tests a path command made of a letter and a point. A default command is 'Z', and SetCommand
 * refuses 'Q' and lowercase 'm'. ToString writes the letter, then each coordinate with two
 * decimals and a trailing space, whatever the C locale. FromString reads that text back, and
 * Equals compares the letters and near points.
 */
#include "annotations/GraphicsPathCommand.h"
#include "TestSupport/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>

// 'Z' carries no point, so GetPoint and SetPoint return E_NOTIMPL and leave their argument alone:
// p.X stays 5.
TEST(GraphicsPathCommand, StartsAsClose)
{
    CGraphicsPathCommand c;
    EXPECT_EQ(c.GetCommand(), 'Z');
    PointF p(5, 5);
    EXPECT_EQ(c.GetPoint(p), E_NOTIMPL);
    EXPECT_EQ(p.X, 5);
    EXPECT_EQ(c.SetPoint(PointF(1, 1)), E_NOTIMPL);
}

TEST(GraphicsPathCommand, SetCommandAcceptsOnlyPathLetters)
{
    CGraphicsPathCommand c;
    // A refused letter leaves the command unchanged.
    EXPECT_EQ(c.SetCommand('Q'), E_INVALIDARG);
    EXPECT_EQ(c.GetCommand(), 'Z');
    EXPECT_EQ(c.SetCommand('m'), E_INVALIDARG);
    EXPECT_EQ(c.SetCommand('M'), S_OK);
    EXPECT_EQ(c.SetPoint(PointF(1, 2)), S_OK);
    PointF p;
    EXPECT_EQ(c.GetPoint(p), S_OK);
    EXPECT_TRUE(p.Equals(PointF(1, 2)));
}

TEST(GraphicsPathCommand, ToStringFormats)
{
    CAtlStringA text;
    // Coordinates are rounded to two decimals, so 1234.5678 gives 1234.57 and -0.004 gives
    // "-0.00", keeping its sign. On E_UNEXPECTED the output keeps its previous text.
    EXPECT_EQ(CGraphicsPathCommand('M', 1.5f, 2.25f).ToString(text), S_OK);
    EXPECT_STREQ(text.GetString(), "M1.50 2.25 ");
    EXPECT_EQ(CGraphicsPathCommand('L', -0.004f, 1234.5678f).ToString(text), S_OK);
    EXPECT_STREQ(text.GetString(), "L-0.00 1234.57 ");
    EXPECT_EQ(CGraphicsPathCommand().ToString(text), S_OK);
    EXPECT_STREQ(text.GetString(), "Z ");
    EXPECT_EQ(CGraphicsPathCommand('Q', 1, 2).ToString(text), E_UNEXPECTED);
    EXPECT_STREQ(text.GetString(), "Z ");
}

TEST(GraphicsPathCommand, ToStringIgnoresTheCLocale)
{
    // Sets LC_NUMERIC to a locale with a decimal comma and skips the test when none exists. Both
    // directions must still use a period, or the text would read "L3,50" and 3.5 would parse as 3.
    const DecimalCommaLocale locale(LC_NUMERIC);
    if (!locale.IsActive())
        GTEST_SKIP() << kDecimalCommaLocaleMissing;
    CAtlStringA text;
    CGraphicsPathCommand('L', 3.5f, 4.0f).ToString(text);
    CGraphicsPathCommand back;
    const HRESULT hr = back.FromString(CAtlStringA("L3.50 4.00 "));
    PointF p;
    back.GetPoint(p);
    EXPECT_STREQ(text.GetString(), "L3.50 4.00 ");
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(p.X, 3.5f);
}

TEST(GraphicsPathCommand, FromStringTable)
{
    struct Case
    {
        const char* text;
        HRESULT hr;
        char command;
        float x, y;
    };
    // Each case starts from L 9 9, so a failed parse is seen to reset the command to 'Z' instead
    // of keeping old values. Blanks and a sign are accepted. A letter with fewer than two numbers
    // gives E_INVALIDARG, and an unknown letter gives E_UNEXPECTED.
    const Case cases[] = {
        {"  M 1.5 2.25", S_OK, 'M', 1.5f, 2.25f},
        {"L3 4 ", S_OK, 'L', 3, 4},
        {"M1.50 2.25 ", S_OK, 'M', 1.5f, 2.25f},
        {"L  -7   +8", S_OK, 'L', -7, 8},
        {"L x y", S_OK, 'L', 0, 0}, // atof gives 0 for text that is no number
        {" Z", S_OK, 'Z', 0, 0},
        {"Q 1 2", E_UNEXPECTED, 'Z', 0, 0},
        {"M 1", E_INVALIDARG, 'Z', 0, 0},
        {"M 1 ", E_INVALIDARG, 'Z', 0, 0},
        {"M", E_INVALIDARG, 'Z', 0, 0},
        {"   ", E_INVALIDARG, 'Z', 0, 0},
        {"", E_INVALIDARG, 'Z', 0, 0},
    };
    for (const Case& c : cases) {
        CGraphicsPathCommand command('L', 9, 9);
        EXPECT_EQ(command.FromString(CAtlStringA(c.text)), c.hr) << '"' << c.text << '"';
        EXPECT_EQ(command.GetCommand(), c.command) << '"' << c.text << '"';
        PointF p;
        // Coordinates are checked only when GetPoint succeeds; for 'Z' it fails, so they are
        // skipped.
        if (SUCCEEDED(command.GetPoint(p))) {
            EXPECT_FLOAT_EQ(p.X, c.x) << c.text;
            EXPECT_FLOAT_EQ(p.Y, c.y) << c.text;
        }
    }
}

TEST(GraphicsPathCommand, TextRoundTrip)
{
    const CGraphicsPathCommand original('L', 12.25f, -3.75f);
    CAtlStringA text;
    ASSERT_EQ(original.ToString(text), S_OK);
    CGraphicsPathCommand back;
    ASSERT_EQ(back.FromString(text), S_OK);
    EXPECT_TRUE(back.Equals(original));
}

TEST(GraphicsPathCommand, EqualsComparesLetterAndNearPoint)
{
    // 0.00005 apart counts as equal and 0.001 apart does not. Two 'Z' commands are equal whatever
    // their points.
    EXPECT_TRUE(CGraphicsPathCommand('M', 1, 1).Equals(CGraphicsPathCommand('M', 1.00005f, 1)));
    EXPECT_FALSE(CGraphicsPathCommand('M', 1, 1).Equals(CGraphicsPathCommand('L', 1, 1)));
    EXPECT_FALSE(CGraphicsPathCommand('M', 1, 1).Equals(CGraphicsPathCommand('M', 1.001f, 1)));
    EXPECT_TRUE(CGraphicsPathCommand('Z', 1, 1).Equals(CGraphicsPathCommand('Z', 5, 5)));
}

TEST(GraphicsPathCommand, FindNonSpace)
{
    // Returns the index of the first non-space at or after start, or -1 when there is none or
    // start is out of range. A tab counts as non-space.
    EXPECT_EQ(FindNonSpace(CAtlStringA("  a"), 0), 2);
    EXPECT_EQ(FindNonSpace(CAtlStringA("a  "), 1), -1);
    EXPECT_EQ(FindNonSpace(CAtlStringA("abc"), 3), -1);
    EXPECT_EQ(FindNonSpace(CAtlStringA("abc"), -1), -1);
    EXPECT_EQ(FindNonSpace(CAtlStringA("\tb"), 0), 0);
}
