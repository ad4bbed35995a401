/*
 * Tests for how CLayoutManager follows the interface language. It caches one KXStringFormat per
 * text direction. In a right-to-left locale it mirrors matrices, points and rectangles about the
 * vertical axis through a frame's centre. In a left-to-right locale it gives the identity and
 * leaves coordinates alone. The fixture switches language through a scoped object and hands
 * CLayoutManager::Release to a process-state guard.
 */
#include "drawing/LayoutManager.h"
#include "TestSupport/ProcessGuards.h"
#include "foundation/TestSupport/InterfaceLanguageScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

class LayoutManagerTest : public ::testing::Test
{
protected:
    void UseLocale(const char* code)
    {
        // Resetting first destroys the old scope before the new one is built, so two language
        // scopes never overlap.
        m_language.reset();
        m_language.emplace(code);
    }

    std::optional<CInterfaceLanguageScope> m_language;
    // Declared after m_language, so it is destroyed first, while the test's language scope is
    // still alive.
    ProcessStateGuard m_formats{CLayoutManager::Release};
};

TEST_F(LayoutManagerTest, SharedStringFormatPerDirection)
{
    UseLocale("en_US.UTF-8");
    KXStringFormat* leftToRight = CLayoutManager::GetStringFormat();
    ASSERT_NE(nullptr, leftToRight);
    EXPECT_EQ(leftToRight, CLayoutManager::m_pstringFormatLtoR);
    EXPECT_EQ(0, leftToRight->GetFormatFlags());
    EXPECT_EQ(1, leftToRight->GetLineAlignment());
    // A second call in the same direction returns the same cached object.
    EXPECT_EQ(leftToRight, CLayoutManager::GetStringFormat());

    UseLocale("he_IL.UTF-8");
    KXStringFormat* rightToLeft = CLayoutManager::GetStringFormat();
    EXPECT_EQ(rightToLeft, CLayoutManager::m_pstringFormatRtoL);
    EXPECT_EQ(1, rightToLeft->GetFormatFlags());
    EXPECT_EQ(1, rightToLeft->GetLineAlignment());

    CLayoutManager::Release();
    EXPECT_EQ(nullptr, CLayoutManager::m_pstringFormatRtoL);
    EXPECT_EQ(nullptr, CLayoutManager::m_pstringFormatLtoR);
    // After Release the format is built again for the current right-to-left language, so its flags
    // are 1 again.
    KXStringFormat* again = CLayoutManager::GetStringFormat();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(1, again->GetFormatFlags());
    EXPECT_EQ(1, again->GetLineAlignment());
}

TEST_F(LayoutManagerTest, LeftToRightLeavesEverythingAlone)
{
    UseLocale("en_GB.UTF-8");
    float elements[6] = {};
    EXPECT_TRUE(SUCCEEDED(
        CLayoutManager::GetMirroringMatrixAccordingToCurrentGUILang(CRect(100, 0, 300, 50)).GetElements(elements)));
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(identity[i], elements[i]);

    PointF point(120.0f, 7.0f);
    CLayoutManager::AdjustPointsAccordingToCurrentGUILang(&point, 1, 200.0f);
    EXPECT_EQ(120.0f, point.X);
    CRect target(110, 5, 150, 9);
    CLayoutManager::AdjustTargetRecAccordingtoCurrentGUILang(target, CRect(100, 0, 300, 50));
    EXPECT_EQ(110, target.left);
    EXPECT_EQ(150, target.right);
    RectF floatTarget(110.0f, 5.0f, 40.0f, 4.0f);
    CLayoutManager::AdjustTargetRecAccordingtoCurrentGUILang(floatTarget, CRect(100, 0, 300, 50));
    EXPECT_EQ(110.0f, floatTarget.X);
}

TEST_F(LayoutManagerTest, RightToLeftMirrorsAboutTheFrame)
{
    UseLocale("ar_SA.UTF-8");
    const CRect frame(100, 0, 300, 50); // axis at x = 200

    float elements[6] = {};
    CKXMatrix matrix = CLayoutManager::GetMirroringMatrixAccordingToCurrentGUILang(frame);
    EXPECT_TRUE(SUCCEEDED(matrix.GetElements(elements)));
    // Mirroring about x = 200 is x' = 400 - x, where 400 is the frame's left plus right, so 120
    // maps to 280.
    const float mirror[6] = {-1, 0, 0, 1, 400, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(mirror[i], elements[i]);
    PointF mapped(120.0f, 9.0f);
    matrix.TransformPoints(&mapped, 1);
    EXPECT_FLOAT_EQ(280.0f, mapped.X);
    EXPECT_FLOAT_EQ(9.0f, mapped.Y);

    PointF points[2] = {PointF(120.0f, 1.0f), PointF(200.0f, 2.0f)};
    // The third argument is the axis: 120 becomes 2*200 - 120 = 280, a point on the axis stays
    // put, and Y is unchanged.
    CLayoutManager::AdjustPointsAccordingToCurrentGUILang(points, 2, 200.0f);
    EXPECT_EQ(280.0f, points[0].X);
    EXPECT_EQ(1.0f, points[0].Y);
    EXPECT_EQ(200.0f, points[1].X);

    CRect target(110, 5, 150, 9);
    // The edges swap under the mirror: left = 400 - 150 = 250 and right = 400 - 110 = 290, so the
    // width of 40 is kept.
    CLayoutManager::AdjustTargetRecAccordingtoCurrentGUILang(target, frame);
    EXPECT_EQ(250, target.left);
    EXPECT_EQ(290, target.right);
    EXPECT_EQ(5, target.top);
    EXPECT_EQ(9, target.bottom);

    RectF floatTarget(110.0f, 5.0f, 40.0f, 4.0f);
    // For RectF the new X comes from the mirrored right edge: 400 - (110 + 40) = 250, with Width
    // unchanged.
    CLayoutManager::AdjustTargetRecAccordingtoCurrentGUILang(floatTarget, frame);
    EXPECT_EQ(250.0f, floatTarget.X);
    EXPECT_EQ(40.0f, floatTarget.Width);
    EXPECT_EQ(5.0f, floatTarget.Y);

    // An odd frame puts the axis on a half unit; edges are truncated.
    CRect inOdd(1, 0, 2, 0);
    // Here left + right = 5, so [1,2] becomes [5-2, 5-1] = [3,4].
    CLayoutManager::AdjustTargetRecAccordingtoCurrentGUILang(inOdd, CRect(0, 0, 5, 0)); // axis 2.5
    EXPECT_EQ(3, inOdd.left);
    EXPECT_EQ(4, inOdd.right);
}

} // namespace
