/*
 * Tests the checks. A failed VANTRICA_CHECK prints file:line, "check failed" and the condition's
 * text, then aborts. CantFail aborts on a failing HRESULT or false but goes on for S_OK, S_FALSE
 * and true.
 */
#include "foundation/Check.h"

#include <gtest/gtest.h>

namespace {

// The checks hold in every build type, so these run in release builds too.
TEST(CheckDeathTest, AFailedCheckNamesTheFileAndLineAndAborts)
{
    const int answer = 41;
    EXPECT_DEATH(VANTRICA_CHECK(answer == 42), "CheckTest\\.cpp:[0-9]+: check failed: answer == 42");
}

TEST(CheckDeathTest, CantFailAbortsWhereTheImpossibleHappened)
{
    EXPECT_DEATH(CantFail(E_FAIL), "CheckTest\\.cpp:[0-9]+: check failed");
    EXPECT_DEATH(CantFail(false), "CheckTest\\.cpp:[0-9]+: check failed");
}

TEST(Check, HoldingConditionsAndSuccessesGoOn)
{
    int evaluated = 0;
    // The pre-increment inside the condition shows it runs exactly once.
    VANTRICA_CHECK(++evaluated == 1);
    EXPECT_EQ(evaluated, 1) << "the condition is evaluated once";
    CantFail(S_OK);
    CantFail(S_FALSE);
    CantFail(true);
    IgnoreResult(E_FAIL, "nothing depends on it here");
}

} // namespace
