// A point in time and a duration, both counted in days as a double in the
// manner of the OLE Automation date (day 0 is 30 December 1899 at midnight),
// each carrying a status. Used to stamp and compare times and to take dates
// apart into calendar fields.
#pragma once

#include "foundation/VariantTime.h"

class COleDateTimeSpan;

class COleDateTime
{
public:
    enum DateTimeStatus : int32_t { valid = 0, invalid = 1, null = 2 };

    COleDateTime();
    COleDateTime(DATE value);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    COleDateTime& operator=(DATE value);
    COleDateTime& operator=(const _SYSTEMTIME& systemTime);

    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day);
    int SetTime(int hour, int minute, int second);

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    operator DATE() const { return m_dt; }

    bool GetAsSystemTime(_SYSTEMTIME& systemTime) const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;

    bool operator==(const COleDateTime& other) const;
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const;
    bool operator<=(const COleDateTime& other) const { return *this < other || *this == other; }
    bool operator>=(const COleDateTime& other) const { return *this > other || *this == other; }

    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    // The stored OLE form and a number of days that grows steadily through
    // day 0, for arithmetic and ordering.
    static double LinearFromStored(DATE stored);
    static DATE StoredFromLinear(double linear);
    // One field of the calendar record; -1 unless the date is valid.
    int SystemTimeField(WORD _SYSTEMTIME::*field) const;

    DATE m_dt;
    DateTimeStatus m_status;
};

class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus : int32_t { valid = 0, invalid = 1, null = 2 };

    // Half a second in days.
    static constexpr double OLE_DATETIME_HALFSECOND = 1.0 / 172800.0;
    static constexpr double kMaxSpan = 3615897.0;
    static constexpr double kMinSpan = -3615897.0;

    COleDateTimeSpan();
    COleDateTimeSpan(double days);
    COleDateTimeSpan(LONG days, int hours, int minutes, int seconds);

    COleDateTimeSpan& operator=(double days);
    void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);

    void CheckRange();
    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    operator double() const { return m_span; }

    COleDateTimeSpan operator-() const;

    double GetTotalDays() const;
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;
    LONG GetDays() const;
    LONG GetHours() const;
    LONG GetMinutes() const;
    LONG GetSeconds() const;

    bool operator==(const COleDateTimeSpan& other) const;
    bool operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
    bool operator<(const COleDateTimeSpan& other) const;
    bool operator>(const COleDateTimeSpan& other) const;
    bool operator<=(const COleDateTimeSpan& other) const { return *this < other || *this == other; }
    bool operator>=(const COleDateTimeSpan& other) const { return *this > other || *this == other; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other);
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other);

    double m_span;
    DateTimeSpanStatus m_status;

private:
    double Rounded(double factor) const;
};
