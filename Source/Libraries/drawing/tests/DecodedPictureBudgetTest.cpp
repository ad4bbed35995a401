// The process-wide cap on kept decoded pictures: the least recently drawn
// go first, the one just drawn stays, and holders that freed their picture
// themselves are no longer counted.
#include "drawing/DecodedPictureBudget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the order in which the budget asks holders to free.
class CRecordingHolder : public IDecodedPictureHolder
{
public:
    CRecordingHolder(char name, std::string& released) : m_name(name), m_released(released) {}
    void ReleaseDecodedPicture() override { m_released += m_name; }

private:
    char m_name;
    std::string& m_released;
};

class DecodedPictureBudgetTest : public ::testing::Test
{
protected:
    CRecordingHolder Holder(char name) { return CRecordingHolder(name, released); }

    std::string released;
    CDecodedPictureBudget budget;
};

TEST_F(DecodedPictureBudgetTest, LeastRecentlyDrawnAreReleasedFirst)
{
    budget.SetLimit(300);
    CRecordingHolder a = Holder('a'), b = Holder('b'), c = Holder('c'), d = Holder('d');
    budget.Use(&a, 100);
    budget.Use(&b, 100);
    budget.Use(&c, 100);
    EXPECT_EQ(released, "");
    // Drawing a again makes b the least recently drawn.
    budget.Use(&a, 100);
    budget.Use(&d, 150);
    EXPECT_EQ(released, "bc");
    EXPECT_EQ(budget.GetHeldBytes(), 250u);
    EXPECT_EQ(budget.GetHeldCount(), 2u);
}

TEST_F(DecodedPictureBudgetTest, ThePictureJustDrawnStaysEvenOverTheLimit)
{
    budget.SetLimit(100);
    CRecordingHolder small = Holder('s'), huge = Holder('h');
    budget.Use(&small, 50);
    budget.Use(&huge, 1000);
    EXPECT_EQ(released, "s");
    EXPECT_EQ(budget.GetHeldBytes(), 1000u);
    // The next drawing of another picture lets the huge one go.
    budget.Use(&small, 50);
    EXPECT_EQ(released, "sh");
    EXPECT_EQ(budget.GetHeldBytes(), 50u);
}

TEST_F(DecodedPictureBudgetTest, ForgottenHoldersAreNotCountedOrReleased)
{
    budget.SetLimit(200);
    CRecordingHolder a = Holder('a'), b = Holder('b'), c = Holder('c');
    budget.Use(&a, 100);
    budget.Use(&b, 100);
    budget.Forget(&a);
    budget.Forget(&a);
    budget.Use(&c, 100);
    EXPECT_EQ(released, "");
    EXPECT_EQ(budget.GetHeldBytes(), 200u);
}

TEST_F(DecodedPictureBudgetTest, ALowerLimitReleasesAtOnce)
{
    CRecordingHolder a = Holder('a'), b = Holder('b'), c = Holder('c');
    budget.Use(&a, 100);
    budget.Use(&b, 100);
    budget.Use(&c, 100);
    budget.SetLimit(150);
    EXPECT_EQ(released, "ab");
    EXPECT_EQ(budget.GetHeldCount(), 1u);
}

TEST_F(DecodedPictureBudgetTest, OneBudgetServesTheWholeProcess)
{
    EXPECT_EQ(&CDecodedPictureBudget::Instance(), &CDecodedPictureBudget::Instance());
    EXPECT_EQ(CDecodedPictureBudget::Instance().GetLimit(), CDecodedPictureBudget::kDefaultLimitBytes);
}

} // namespace
