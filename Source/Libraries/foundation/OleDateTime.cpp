// OLE Automation date-times and spans.
#include "foundation/OleDateTime.h"

#include <cmath>
#include <ctime>

namespace {

// Values this close are the same second: half a second in days, taken in
// single precision as the comparison has always done.
const double kEqualityTolerance = static_cast<double>(5.787037e-6f);

// Two values count as the same when they differ by less than half a second in days; for example,
// 1.0 and 1.000005 are equal, but 1.0 and 1.00001 are not.
bool NearlyEqual(double a, double b)
{
    return std::fabs(a - b) < kEqualityTolerance;
}

} // namespace

// ---- COleDateTime ---------------------------------------------------------

COleDateTime::COleDateTime() : m_dt(0.0), m_status(valid)
{}

COleDateTime::COleDateTime(DATE value) : m_dt(value), m_status(valid)
{}

// The value starts out valid, and SetDateTime then replaces both the days and the status, so a
// calendar field the conversion rejects leaves the object invalid.
COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) : m_dt(0.0), m_status(valid)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime& COleDateTime::operator=(DATE value)
{
    m_dt = value;
    m_status = valid;
    return *this;
}

COleDateTime& COleDateTime::operator=(const _SYSTEMTIME& systemTime)
{
    // A failed conversion marks the value invalid, so every calendar getter afterwards returns -1.
    m_status = SystemTimeToVariantTime(&systemTime, &m_dt) ? valid : invalid;
    return *this;
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    *this = MakeSystemTime(year, month, day, hour, minute, second);
    // The status is returned as a plain int: 0 for valid and 1 for invalid.
    return m_status;
}

int COleDateTime::SetDate(int year, int month, int day)
{
    return SetDateTime(year, month, day, 0, 0, 0);
}

int COleDateTime::SetTime(int hour, int minute, int second)
{
    // Day 0 of the count is the date used here, so only the fraction of a day is stored; for
    // example, 06:00:00 gives 0.25.
    return SetDateTime(1899, 12, 30, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    // This reads the wall clock to whole seconds in the local time zone. tm_year counts from 1900
    // and tm_mon from 0, which is why the offsets are added.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec);
}

bool COleDateTime::GetAsSystemTime(_SYSTEMTIME& systemTime) const
{
    // Null and invalid dates fail here without any conversion, and SystemTimeField relies on that
    // to return -1.
    if (m_status != valid)
        return false;
    return VariantTimeToSystemTime(m_dt, &systemTime) != FALSE;
}

int COleDateTime::GetYear() const
{
    return SystemTimeField(&_SYSTEMTIME::wYear);
}

int COleDateTime::GetMonth() const
{
    return SystemTimeField(&_SYSTEMTIME::wMonth);
}

int COleDateTime::GetDay() const
{
    return SystemTimeField(&_SYSTEMTIME::wDay);
}

int COleDateTime::GetHour() const
{
    return SystemTimeField(&_SYSTEMTIME::wHour);
}

int COleDateTime::GetMinute() const
{
    return SystemTimeField(&_SYSTEMTIME::wMinute);
}

int COleDateTime::GetSecond() const
{
    return SystemTimeField(&_SYSTEMTIME::wSecond);
}

int COleDateTime::GetDayOfWeek() const
{
    // The calendar conversion already counts from 1 (Sunday); adding one more
    // would make Saturday 8.
    return SystemTimeField(&_SYSTEMTIME::wDayOfWeek);
}

int COleDateTime::SystemTimeField(WORD _SYSTEMTIME::*field) const
{
    _SYSTEMTIME st{};
    // The member pointer picks one field of the converted record; for example, GetYear on 2.5 (1
    // January 1900 at noon) gives 1900.
    return GetAsSystemTime(st) ? st.*field : -1;
}

bool COleDateTime::operator==(const COleDateTime& other) const
{
    // Two nulls are equal whatever their days hold. Two invalid values are never equal, even to
    // themselves. Two valid values use the half-second tolerance.
    if (m_status != other.m_status)
        return false;
    if (m_status == null)
        return true;
    return m_status == valid && NearlyEqual(m_dt, other.m_dt);
}

bool COleDateTime::operator<(const COleDateTime& other) const
{
    // If either side is not valid, both < and > are false, so <= and >= then reduce to the status
    // rules of ==.
    if (m_status != valid || other.m_status != valid)
        return false;
    return LinearFromStored(m_dt) < LinearFromStored(other.m_dt);
}

bool COleDateTime::operator>(const COleDateTime& other) const
{
    if (m_status != valid || other.m_status != valid)
        return false;
    return LinearFromStored(m_dt) > LinearFromStored(other.m_dt);
}

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span)
{
    // The span is added on the linear scale, and the result is turned back into the stored form,
    // so the sum steps across day 0 correctly.
    m_dt = StoredFromLinear(LinearFromStored(m_dt) + span.m_span);
    return *this;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span)
{
    m_dt = StoredFromLinear(LinearFromStored(m_dt) - span.m_span);
    return *this;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    return COleDateTime(StoredFromLinear(LinearFromStored(m_dt) + span.m_span));
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    return COleDateTime(StoredFromLinear(LinearFromStored(m_dt) - span.m_span));
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    // The difference is taken on the linear scale; the span constructor then marks it invalid if
    // it lies beyond the allowed range.
    return COleDateTimeSpan(LinearFromStored(m_dt) - LinearFromStored(other.m_dt));
}

double COleDateTime::LinearFromStored(DATE stored)
{
    // Below zero, the whole days count backwards but the time of day counts forwards. For example,
    // -1.25 is 29 December 1899 at 06:00, and ceil gives -1, so the result is 2*(-1)+1.25 = -0.75.
    if (stored >= 0)
        return stored;
    return 2 * std::ceil(stored) - stored;
}

DATE COleDateTime::StoredFromLinear(double linear)
{
    if (linear >= 0)
        return linear;
    // This is the inverse of LinearFromStored. For example, -0.25 floors to -1, giving 2*(-1)+0.25
    // = -1.75, which is 29 December 1899 at 18:00. Non-negative values pass through unchanged.
    return 2 * std::floor(linear) - linear;
}

// ---- COleDateTimeSpan -----------------------------------------------------

COleDateTimeSpan::COleDateTimeSpan() : m_span(0.0), m_status(valid)
{}

COleDateTimeSpan::COleDateTimeSpan(double days) : m_span(days), m_status(valid)
{
    CheckRange();
}

COleDateTimeSpan::COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) : m_span(0.0), m_status(valid)
{
    SetDateTimeSpan(days, hours, minutes, seconds);
}

COleDateTimeSpan& COleDateTimeSpan::operator=(double days)
{
    m_span = days;
    m_status = valid;
    CheckRange();
    return *this;
}

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds)
{
    // For example, (1, 12, 0, 0) gives 1.5 days. The status is reset before the range check so
    // that an earlier invalid status does not stick.
    m_span = days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
    m_status = valid;
    CheckRange();
}

void COleDateTimeSpan::CheckRange()
{
    // This only ever sets invalid. The callers reset the status to valid first, and the span value
    // is kept even when it is out of range.
    if (m_span < kMinSpan || m_span > kMaxSpan)
        m_status = invalid;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    return COleDateTimeSpan(-m_span);
}

double COleDateTimeSpan::Rounded(double factor) const
{
    // Half a second is added away from zero and the result is then truncated toward zero. A span
    // within half a second of a whole unit therefore reaches it; for example, 1.5 days gives 36
    // hours and -1.5 days gives -36.
    const double withHalfSecond = m_span >= 0 ? m_span + OLE_DATETIME_HALFSECOND : m_span - OLE_DATETIME_HALFSECOND;
    return std::trunc(withHalfSecond * factor);
}

double COleDateTimeSpan::GetTotalDays() const
{
    return Rounded(1.0);
}
double COleDateTimeSpan::GetTotalHours() const
{
    return Rounded(24.0);
}
double COleDateTimeSpan::GetTotalMinutes() const
{
    return Rounded(1440.0);
}
double COleDateTimeSpan::GetTotalSeconds() const
{
    return Rounded(86400.0);
}

LONG COleDateTimeSpan::GetDays() const
{
    // The raw days are truncated with no half-second adjustment, so 1.9999999 days (less than a
    // hundredth of a second short of two days) gives 1, while GetTotalDays gives 2.
    return static_cast<LONG>(m_span);
}

LONG COleDateTimeSpan::GetHours() const
{
    // fmod keeps the sign of the span. For example, 1.75 days gives 42 total hours, so the result
    // is 18; -1.75 days gives -18.
    return static_cast<LONG>(std::fmod(GetTotalHours(), 24.0));
}

LONG COleDateTimeSpan::GetMinutes() const
{
    return static_cast<LONG>(std::fmod(GetTotalMinutes(), 60.0));
}

LONG COleDateTimeSpan::GetSeconds() const
{
    return static_cast<LONG>(std::fmod(GetTotalSeconds(), 60.0));
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const
{
    if (m_status != other.m_status)
        return false;
    if (m_status == null)
        return true;
    return m_status == valid && NearlyEqual(m_span, other.m_span);
}

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& other) const
{
    // The raw days are compared without the tolerance, so spans of 1.0 and 1.000001 are equal
    // under == and yet the first is also less than the second.
    return m_status == valid && other.m_status == valid && m_span < other.m_span;
}

bool COleDateTimeSpan::operator>(const COleDateTimeSpan& other) const
{
    return m_status == valid && other.m_status == valid && m_span > other.m_span;
}

namespace {

COleDateTimeSpan Combine(const COleDateTimeSpan& a, const COleDateTimeSpan& b, double value)
{
    COleDateTimeSpan result;
    // Null takes precedence over invalid, so null plus invalid is null. In both cases the result
    // holds zero days.
    if (a.GetStatus() == COleDateTimeSpan::null || b.GetStatus() == COleDateTimeSpan::null) {
        result.SetStatus(COleDateTimeSpan::null);
        return result;
    }
    if (a.GetStatus() == COleDateTimeSpan::invalid || b.GetStatus() == COleDateTimeSpan::invalid) {
        result.SetStatus(COleDateTimeSpan::invalid);
        return result;
    }
    // The constructor checks the range, so a sum of two valid spans beyond the limit comes back
    // invalid.
    return COleDateTimeSpan(value);
}

} // namespace

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    return Combine(*this, other, m_span + other.m_span);
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const
{
    return Combine(*this, other, m_span - other.m_span);
}

COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan& other)
{
    *this = *this + other;
    return *this;
}

COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan& other)
{
    *this = *this - other;
    return *this;
}
