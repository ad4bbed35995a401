// OLE Automation dates: days since 30 December 1899 as a double, with the
// Win32 calendar record and the two conversions between them. Dates before
// day 0 keep the OLE quirk: the integer part counts days backwards while the
// fraction still counts the time of day forwards (-1.25 is 29 December 1899,
// 06:00).
#pragma once

#include "foundation/WinTypes.h"

using DATE = double;

struct _SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;     // 1..12
    WORD wDayOfWeek; // VariantTimeToSystemTime gives 1 for Sunday .. 7 for Saturday
    WORD wDay;       // 1..31
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using SYSTEMTIME = _SYSTEMTIME;
using LPSYSTEMTIME = _SYSTEMTIME*;

// The calendar record of those fields, the day of week and milliseconds 0.
inline _SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    _SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    return st;
}

// The first and last days an OLE date can hold: 1 January 100 and
// 31 December 9999.
constexpr DATE kMinVariantDate = -657434.0;
constexpr DATE kMaxVariantDate = 2958465.0;

// Fails (FALSE) for a year above 9999, a month outside 1..12, a day outside
// the month (Gregorian leap rule), an hour above 23 or a minute or second
// above 59. Milliseconds and day of week are ignored.
BOOL SystemTimeToVariantTime(const _SYSTEMTIME* pSystemTime, DATE* pDate);

// Fails outside the valid range. Rounds to the nearest second; milliseconds
// are not written. The day of week counts from 1 (Sunday) to 7 (Saturday).
BOOL VariantTimeToSystemTime(DATE date, _SYSTEMTIME* pSystemTime);
