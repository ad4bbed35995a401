/*
 * Checks the conversion between broken-down calendar times and DATE values, which count days from
 * 1899-12-30 and carry the time of day as the fraction. Known dates pin the scale and both ends of
 * the accepted range, years 100 through 9999. Impossible fields must make the forward conversion
 * fail. The reverse split must fill every field, including the day of week. Every real day of
 * several chosen years must survive a round trip.
 */
#include "foundation/VariantTime.h"

#include <gtest/gtest.h>

namespace {

struct ToDateCase
{
    // Passed straight to MakeSystemTime; expected is the DATE the conversion must produce.
    int y, mo, d, h, mi, s;
    double expected;
};

TEST(VariantTime, SystemTimeToVariantTimeKnownDates)
{
    // Worked example: 2000-01-01 is 36526, the 31 days of January reach 36557 on Feb 1, 28 more
    // reach 36585 on Feb 29, and noon adds 0.5. For -1.25 the whole part counts one day back to
    // 1899-12-29, and the quarter still adds 06:00 forwards.
    const ToDateCase cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},     {1900, 1, 1, 0, 0, 0, 2.0},      {1899, 12, 30, 6, 0, 0, 0.25},
        {1899, 12, 29, 0, 0, 0, -1.0},    {1899, 12, 29, 6, 0, 0, -1.25},  {2000, 1, 1, 0, 0, 0, 36526.0},
        {2000, 2, 29, 12, 0, 0, 36585.5}, {100, 1, 1, 0, 0, 0, -657434.0}, {9999, 12, 31, 0, 0, 0, 2958465.0},
    };
    for (const auto& c : cases) {
        _SYSTEMTIME st = MakeSystemTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
        // -99 matches no expected value, so a conversion that reports success without writing the
        // result fails the comparison.
        DATE date = -99;
        ASSERT_TRUE(SystemTimeToVariantTime(&st, &date)) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_DOUBLE_EQ(c.expected, date) << c.y << "-" << c.mo << "-" << c.d;
    }
}

TEST(VariantTime, SystemTimeToVariantTimeRejectsBadFields)
{
    // Each entry breaks one rule: Feb 29 in a non-leap year, a year past 9999, month 0 or 13, day
    // 31 of a 30-day month, day 0, hour 24, minute 60 or second 60.
    const _SYSTEMTIME bad[] = {
        MakeSystemTime(1900, 2, 29), // 1900 is not a leap year
        MakeSystemTime(2009, 2, 29),    MakeSystemTime(10000, 1, 1),       MakeSystemTime(2000, 0, 1),
        MakeSystemTime(2000, 13, 1),    MakeSystemTime(2000, 4, 31),       MakeSystemTime(2000, 4, 0),
        MakeSystemTime(2000, 4, 1, 24), MakeSystemTime(2000, 4, 1, 0, 60), MakeSystemTime(2000, 4, 1, 0, 0, 60),
    };
    for (const auto& st : bad) {
        DATE date = 0;
        EXPECT_FALSE(SystemTimeToVariantTime(&st, &date)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    }
    // 2000 is divisible by 400, so its Feb 29 exists. Accepting it shows that 1900 fails by the
    // century rule, not merely for being Feb 29.
    _SYSTEMTIME leap = MakeSystemTime(2000, 2, 29);
    DATE date = 0;
    EXPECT_TRUE(SystemTimeToVariantTime(&leap, &date));
}

struct SplitCase
{
    const char* name;
    DATE date;
    int year, month, day, hour, minute, second;
    int dayOfWeek; // 1 Sunday to 7 Saturday; 0: not checked
};

TEST(VariantTime, VariantTimeToSystemTimeSplitsTheFields)
{
    // 2.75 is 1900-01-01, a Monday, at 18:00. 0.999999 days is 86399.91 seconds, which rounds to
    // 86400 and carries into Sunday 1899-12-31 at 00:00:00. The earliest date leaves its weekday
    // unchecked.
    const SplitCase cases[] = {
        {"a Monday evening", 2.75, 1900, 1, 1, 18, 0, 0, 2},
        {"the zero date", 0.0, 1899, 12, 30, 0, 0, 0, 7},
        {"rounded to the second", 0.999999, 1899, 12, 31, 0, 0, 0, 1},
        {"negative dates count the time forwards", -1.25, 1899, 12, 29, 6, 0, 0, 6},
        {"the first day there is", -657434.0, 100, 1, 1, 0, 0, 0, 0},
    };
    for (const SplitCase& c : cases) {
        _SYSTEMTIME st{};
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &st)) << c.name;
        EXPECT_EQ(c.year, st.wYear) << c.name;
        EXPECT_EQ(c.month, st.wMonth) << c.name;
        EXPECT_EQ(c.day, st.wDay) << c.name;
        EXPECT_EQ(c.hour, st.wHour) << c.name;
        EXPECT_EQ(c.minute, st.wMinute) << c.name;
        EXPECT_EQ(c.second, st.wSecond) << c.name;
        if (c.dayOfWeek != 0) {
            EXPECT_EQ(c.dayOfWeek, st.wDayOfWeek) << c.name;
        }
    }
}

TEST(VariantTime, VariantTimeToSystemTimeRejectsOutOfRange)
{
    _SYSTEMTIME st{};
    // Each value lies one day beyond an end of the range: 2958466 is after 9999-12-31, and -657435
    // is before 100-01-01.
    EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &st));
    EXPECT_FALSE(VariantTimeToSystemTime(-657435.0, &st));
}

TEST(VariantTime, RoundTripsEveryDayOfSomeYears)
{
    // 1600 is a leap year by the 400 rule, 1900 and 2100 are not, 1899 gives negative dates, and
    // 101 and 9998 sit near the range ends. Days 1 to 31 are tried in every month. Impossible ones
    // are rejected forwards and skipped, so only real days are split back. 13:14:15 is 47655 s, a
    // fraction of 0.5515625 that must survive.
    for (int year : {101, 1600, 1899, 1900, 1904, 2000, 2024, 2100, 9998}) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day) {
                _SYSTEMTIME in = MakeSystemTime(year, month, day, 13, 14, 15);
                DATE date = 0;
                if (!SystemTimeToVariantTime(&in, &date))
                    continue;
                _SYSTEMTIME out{};
                ASSERT_TRUE(VariantTimeToSystemTime(date, &out)) << year << "-" << month << "-" << day;
                EXPECT_EQ(in.wYear, out.wYear);
                EXPECT_EQ(in.wMonth, out.wMonth);
                EXPECT_EQ(in.wDay, out.wDay) << year << "-" << month << "-" << day;
                EXPECT_EQ(13, out.wHour);
                EXPECT_EQ(14, out.wMinute);
                EXPECT_EQ(15, out.wSecond);
            }
        }
    }
}

} // namespace
