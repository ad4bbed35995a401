/*
 * Tests COleDateTime, which holds a date as a count of days from day zero with the time of day as
 * the fraction, and COleDateTimeSpan, which is a signed count of days. Each test builds values
 * from numbers, fields or a _SYSTEMTIME. It then checks fields, arithmetic, comparisons and the
 * valid, invalid or null status each value carries. For days before day zero the fraction keeps
 * the day's sign, so numeric order is not time order, and the tests show that ordering and
 * arithmetic follow real time instead.
 */
#include "foundation/OleDateTime.h"

#include <gtest/gtest.h>

namespace {

TEST(OleDateTime, DefaultIsDayZeroAndValid)
{
    COleDateTime dt;
    EXPECT_EQ(0.0, static_cast<DATE>(dt));
    EXPECT_EQ(COleDateTime::valid, dt.GetStatus());
    EXPECT_EQ(1899, dt.GetYear());
    EXPECT_EQ(12, dt.GetMonth());
    EXPECT_EQ(30, dt.GetDay());
}

TEST(OleDateTime, SetTimeAndSetDate)
{
    COleDateTime dt;
    EXPECT_EQ(COleDateTime::valid, dt.SetTime(6, 0, 0));
    EXPECT_DOUBLE_EQ(0.25, static_cast<DATE>(dt));
    // SetDate drops the time that was set before it, so midnight of day -1 is -1.0, not -1.25.
    EXPECT_EQ(COleDateTime::valid, dt.SetDate(1899, 12, 29));
    EXPECT_DOUBLE_EQ(-1.0, static_cast<DATE>(dt));
}

TEST(OleDateTime, InvalidDateGivesMinusOneFields)
{
    COleDateTime dt;
    // The day given does not exist in that year, so the call returns 1 and every field getter then
    // returns -1.
    EXPECT_EQ(1, dt.SetDateTime(2009, 2, 29, 0, 0, 0));
    EXPECT_EQ(COleDateTime::invalid, dt.GetStatus());
    EXPECT_EQ(-1, dt.GetYear());
    EXPECT_EQ(-1, dt.GetMonth());
    EXPECT_EQ(-1, dt.GetDayOfWeek());
    _SYSTEMTIME st{};
    EXPECT_FALSE(dt.GetAsSystemTime(st));
}

TEST(OleDateTime, FieldsOfAFullDate)
{
    COleDateTime dt(2024, 7, 15, 13, 45, 30);
    EXPECT_EQ(COleDateTime::valid, dt.GetStatus());
    EXPECT_EQ(2024, dt.GetYear());
    EXPECT_EQ(7, dt.GetMonth());
    EXPECT_EQ(15, dt.GetDay());
    EXPECT_EQ(13, dt.GetHour());
    EXPECT_EQ(45, dt.GetMinute());
    EXPECT_EQ(30, dt.GetSecond());
    // Days of the week count from 1 on Sunday to 7 on Saturday.
    EXPECT_EQ(2, dt.GetDayOfWeek()); // a Monday
}

TEST(OleDateTime, DayOfWeekOfASaturdayIsSeven)
{
    EXPECT_EQ(7, COleDateTime(2000, 1, 1, 0, 0, 0).GetDayOfWeek());
    EXPECT_EQ(1, COleDateTime(2000, 1, 2, 0, 0, 0).GetDayOfWeek());
}

TEST(OleDateTime, AssignmentFromSystemTime)
{
    _SYSTEMTIME st{};
    st.wYear = 1900;
    st.wMonth = 1;
    st.wDay = 1;
    COleDateTime dt;
    dt = st;
    // The day set here lies two days after day zero, and the zero time fields add no fraction.
    EXPECT_DOUBLE_EQ(2.0, static_cast<DATE>(dt));
    st.wMonth = 13;
    dt = st;
    EXPECT_EQ(COleDateTime::invalid, dt.GetStatus());
    dt = 5.5;
    EXPECT_EQ(COleDateTime::valid, dt.GetStatus());
    EXPECT_EQ(5.5, static_cast<DATE>(dt));
}

TEST(OleDateTime, NegativeDatesOrderByTheirTime)
{
    // For a negative day the fraction counts forward from that day's midnight, so -1.25 is 06:00
    // on day -1 and lies after -1.0.
    COleDateTime morning(-1.25); // 29 Dec 1899 06:00
    COleDateTime midnight(-1.0); // 29 Dec 1899 00:00
    EXPECT_TRUE(morning > midnight);
    EXPECT_FALSE(morning < midnight);
    EXPECT_TRUE(midnight < morning);
    EXPECT_TRUE(morning >= midnight);
    EXPECT_TRUE(midnight <= morning);
}

TEST(OleDateTime, AddingASpanToANegativeDate)
{
    COleDateTime dt(-1.25);
    // Adding 12 hours moves 06:00 to 18:00 on day -1, so the magnitude grows to -1.75 rather than
    // giving the plain sum -0.75.
    dt += COleDateTimeSpan(0.5);
    EXPECT_DOUBLE_EQ(-1.75, static_cast<DATE>(dt));
    EXPECT_EQ(18, dt.GetHour());
    EXPECT_EQ(29, dt.GetDay());

    // 18:00 on day -1 plus one day is 18:00 on day 0, which is 0.75.
    COleDateTime crossing = COleDateTime(-1.75) + COleDateTimeSpan(1.0); // 29 Dec 18:00 + 1 day
    EXPECT_DOUBLE_EQ(0.75, static_cast<DATE>(crossing));

    COleDateTime back = COleDateTime(0.25) - COleDateTimeSpan(0.5); // 30 Dec 06:00 - 12 h
    EXPECT_DOUBLE_EQ(-1.75, static_cast<DATE>(back));
}

TEST(OleDateTime, DifferenceOfTwoDatesIsALinearSpan)
{
    // From 18:00 on day -1 to 06:00 on day 0 is half a day, not the numeric difference 2.0.
    COleDateTimeSpan span = COleDateTime(0.25) - COleDateTime(-1.75);
    EXPECT_DOUBLE_EQ(0.5, static_cast<double>(span));
    EXPECT_EQ(COleDateTimeSpan::valid, span.GetStatus());
}

TEST(OleDateTime, EqualityToleratesLessThanHalfASecond)
{
    // One second is 1/86400 of a day, and dates less than half a second apart compare equal, so
    // 0.4 s matches and 0.6 s does not.
    const double second = 1.0 / 86400.0;
    COleDateTime a(40000.0);
    EXPECT_TRUE(a == COleDateTime(40000.0 + 0.4 * second));
    EXPECT_FALSE(a == COleDateTime(40000.0 + 0.6 * second));
    EXPECT_TRUE(a != COleDateTime(40000.0 + 0.6 * second));
}

TEST(OleDateTime, StatusRulesOfComparison)
{
    COleDateTime a(1.0), b(1.0);
    a.SetStatus(COleDateTime::invalid);
    b.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(a == b); // two invalid values are never equal
    // Any ordering test with an invalid value on either side returns false.
    EXPECT_FALSE(a < COleDateTime(2.0));
    EXPECT_FALSE(COleDateTime(0.0) > a);

    COleDateTime n1(1.0), n2(5.0);
    n1.SetStatus(COleDateTime::null);
    n2.SetStatus(COleDateTime::null);
    // Null values equal each other whatever number they hold, but they never equal a valid value.
    EXPECT_TRUE(n1 == n2);
    EXPECT_FALSE(n1 == COleDateTime(1.0));
}

TEST(OleDateTime, SpanArithmeticKeepsOrSetsStatus)
{
    COleDateTime invalidDate(1.0);
    invalidDate.SetStatus(COleDateTime::invalid);
    // Compound addition keeps the invalid status yet still adds, taking the value from 1.0 to 2.0,
    // while the binary operator returns a new valid result.
    invalidDate += COleDateTimeSpan(1.0);
    EXPECT_EQ(COleDateTime::invalid, invalidDate.GetStatus());
    EXPECT_DOUBLE_EQ(2.0, static_cast<DATE>(invalidDate));
    COleDateTime sum = invalidDate + COleDateTimeSpan(1.0);
    EXPECT_EQ(COleDateTime::valid, sum.GetStatus());
}

TEST(OleDateTime, CurrentTimeIsValidAndRecent)
{
    COleDateTime now = COleDateTime::GetCurrentTime();
    EXPECT_EQ(COleDateTime::valid, now.GetStatus());
    EXPECT_GE(now.GetYear(), 2020);
}

TEST(OleDateTimeSpan, HoursMinutesAndTotals)
{
    // 0.0625 of a day is 1.5 hours, so the fields split it into 1 and 30, while GetTotalHours
    // drops the half hour and gives 1.0.
    COleDateTimeSpan span(0.0625); // 1.5 hours
    EXPECT_EQ(1, span.GetHours());
    EXPECT_EQ(30, span.GetMinutes());
    EXPECT_EQ(0, span.GetSeconds());
    EXPECT_EQ(90.0, span.GetTotalMinutes());
    EXPECT_EQ(1.0, span.GetTotalHours());
    EXPECT_EQ(0, span.GetDays());

    // The fields of a negative span carry the sign, giving -1 and -30.
    COleDateTimeSpan negative(-0.0625);
    EXPECT_EQ(-1, negative.GetHours());
    EXPECT_EQ(-30, negative.GetMinutes());
    EXPECT_EQ(-90.0, negative.GetTotalMinutes());
}

TEST(OleDateTimeSpan, FieldConstructor)
{
    COleDateTimeSpan span(2, 3, 4, 5);
    EXPECT_EQ(2, span.GetDays());
    EXPECT_EQ(3, span.GetHours());
    EXPECT_EQ(4, span.GetMinutes());
    EXPECT_EQ(5, span.GetSeconds());
    EXPECT_EQ(2 * 86400.0 + 3 * 3600 + 4 * 60 + 5, span.GetTotalSeconds());
    EXPECT_EQ(COleDateTimeSpan::valid, span.GetStatus());
}

TEST(OleDateTimeSpan, RangeCheck)
{
    // The range is symmetric: 3615897 days either way is valid, and one day more is invalid.
    EXPECT_EQ(COleDateTimeSpan::valid, COleDateTimeSpan(3615897.0).GetStatus());
    EXPECT_EQ(COleDateTimeSpan::valid, COleDateTimeSpan(-3615897.0).GetStatus());
    COleDateTimeSpan tooLong(3615898.0);
    EXPECT_EQ(COleDateTimeSpan::invalid, tooLong.GetStatus());
    EXPECT_EQ(COleDateTimeSpan::invalid, (-tooLong).GetStatus());
    EXPECT_EQ(COleDateTimeSpan::invalid, (tooLong + COleDateTimeSpan(1.0)).GetStatus());
    EXPECT_EQ(COleDateTimeSpan::invalid, (COleDateTimeSpan(3615897.0) + COleDateTimeSpan(1.0)).GetStatus());

    // CheckRange never sets the status back to valid.
    tooLong.m_span = 1.0;
    tooLong.CheckRange();
    EXPECT_EQ(COleDateTimeSpan::invalid, tooLong.GetStatus());
}

TEST(OleDateTimeSpan, NullBeatsInvalid)
{
    COleDateTimeSpan nullSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);
    COleDateTimeSpan invalidSpan(4000000.0);
    // A null operand makes the result null, even when the other side is an invalid span.
    EXPECT_EQ(COleDateTimeSpan::null, (nullSpan + invalidSpan).GetStatus());
    EXPECT_EQ(COleDateTimeSpan::null, (invalidSpan - nullSpan).GetStatus());
    COleDateTimeSpan s(1.0);
    s += nullSpan;
    EXPECT_EQ(COleDateTimeSpan::null, s.GetStatus());
    COleDateTimeSpan t(1.0);
    t -= COleDateTimeSpan(0.25);
    EXPECT_DOUBLE_EQ(0.75, static_cast<double>(t));
    EXPECT_EQ(COleDateTimeSpan::valid, t.GetStatus());
}

TEST(OleDateTimeSpan, Comparisons)
{
    EXPECT_TRUE(COleDateTimeSpan(-1.0) < COleDateTimeSpan(0.5));
    EXPECT_TRUE(COleDateTimeSpan(0.5) > COleDateTimeSpan(-1.0));
    EXPECT_TRUE(COleDateTimeSpan(0.5) >= COleDateTimeSpan(0.5));
    EXPECT_FALSE(COleDateTimeSpan(5e6) < COleDateTimeSpan(0.5)); // invalid left side
    // 1e-7 of a day is well under half a second, so it falls within the equality tolerance.
    EXPECT_TRUE(COleDateTimeSpan(1.0) == COleDateTimeSpan(1.0 + 1e-7));
}

TEST(OleDateTimeSpan, HalfSecondConstant)
{
    // Half a second as a fraction of a day, 0.5 / 86400.
    EXPECT_DOUBLE_EQ(5.787037037037037e-6, COleDateTimeSpan::OLE_DATETIME_HALFSECOND);
}

} // namespace
