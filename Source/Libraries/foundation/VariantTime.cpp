// Conversions between the Win32 calendar record and OLE Automation dates.
#include "foundation/VariantTime.h"

#include <cmath>

namespace {

// Cumulative days before each month of a common year.
constexpr int MonthDays[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// Day count of 30 December 1899 in the calendar count below.
constexpr long kDayZero = 693959;

bool IsLeapYear(long year)
{
    return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

// Days from the start of the proleptic count to the given date; the same
// count that the conversion back walks through in 400-, 100-, 4- and 1-year
// steps.
long DayCount(long year, int month, int day)
{
    long days = year * 365 + year / 4 - year / 100 + year / 400 + MonthDays[month - 1] + day;
    if (month <= 2 && IsLeapYear(year))
        --days;
    return days;
}

long FirstDayOfYear(long year)
{
    return DayCount(year, 1, 1);
}

} // namespace

BOOL SystemTimeToVariantTime(const _SYSTEMTIME* st, DATE* pDate)
{
    if (st == nullptr || pDate == nullptr)
        return FALSE;
    if (st->wYear > 9999 || st->wMonth < 1 || st->wMonth > 12)
        return FALSE;
    int monthLength = MonthDays[st->wMonth] - MonthDays[st->wMonth - 1];
    if (st->wMonth == 2 && IsLeapYear(st->wYear))
        ++monthLength;
    if (st->wDay == 0 || st->wDay > monthLength)
        return FALSE;
    if (st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59)
        return FALSE;

    const long n = DayCount(st->wYear, st->wMonth, st->wDay) - kDayZero;
    const double fraction = (st->wHour * 3600.0 + st->wMinute * 60.0 + st->wSecond) / 86400.0;
    *pDate = n < 0 ? static_cast<double>(n) - fraction : static_cast<double>(n) + fraction;
    return TRUE;
}

BOOL VariantTimeToSystemTime(DATE date, _SYSTEMTIME* st)
{
    if (st == nullptr)
        return FALSE;
    if (!(date <= kMaxVariantDate && date >= kMinVariantDate))
        return FALSE;

    constexpr double kHalfSecond = 0.5 / 86400.0;
    date += date > 0 ? kHalfSecond : -kHalfSecond;

    const double whole = std::trunc(date);
    const long dayCount = static_cast<long>(whole) + kDayZero;

    // 400-year cycles of 146097 days keep the estimate close; the exact year
    // is the last one whose first day does not lie after the count.
    long year = (dayCount * 400) / 146097;
    while (year > 0 && FirstDayOfYear(year) > dayCount)
        --year;
    while (FirstDayOfYear(year + 1) <= dayCount)
        ++year;
    const int dayOfYear = static_cast<int>(dayCount - FirstDayOfYear(year)) + 1; // 1-based
    const int leapExtra = IsLeapYear(year) ? 1 : 0;

    int month = 1;
    while (month < 12) {
        const int endOfMonth = MonthDays[month] + (month >= 2 ? leapExtra : 0);
        if (dayOfYear <= endOfMonth)
            break;
        ++month;
    }
    const int startOfMonth = MonthDays[month - 1] + (month > 2 ? leapExtra : 0);

    st->wYear = static_cast<WORD>(year);
    st->wMonth = static_cast<WORD>(month);
    st->wDay = static_cast<WORD>(dayOfYear - startOfMonth);
    st->wDayOfWeek = static_cast<WORD>(((static_cast<long>(whole) + 693958) % 7) + 1);

    const double absolute = std::fabs(date);
    const long seconds = static_cast<long>((absolute - std::floor(absolute)) * 86400.0);
    st->wHour = static_cast<WORD>(seconds / 3600);
    st->wMinute = static_cast<WORD>((seconds / 60) % 60);
    st->wSecond = static_cast<WORD>(seconds % 60);
    return TRUE;
}
