// Date and time pictures through ICU and strftime.
#include "foundation/DateTimeFormat.h"
#include "Base/UnitCast.h"
#include "foundation/LocaleEnvironment.h"

#include "Base/Utf8Text.h"
#include "foundation/FilePathText.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

const char16_t kDefaultDatePicture[] = u"MMM d";
const char16_t kDefaultTimePicture[] = u"h:mm a";
// The neutral locale that stands for the system's.
const char kSystemLocale[] = "en_US_POSIX";

// A null picture takes the default for its kind: "h:mm a" when isTime, "MMM d" otherwise.
std::u16string PictureOrDefault(LPCWSTR picture, bool isTime)
{
    if (picture != nullptr)
        return std::u16string(picture);
    return isTime ? kDefaultTimePicture : kDefaultDatePicture;
}

// An empty code from LC_TIME falls back to the neutral locale, so ICU always receives a non-empty
// name.
std::string UserLocale()
{
    const std::string code = LocaleCodeFromEnvironment("LC_TIME");
    return code.empty() ? std::string(kSystemLocale) : code;
}

// The record's fields taken as local time, with the time-zone fields of now.
std::tm BrokenDownTime(const _SYSTEMTIME& st, const std::tm& now)
{
    // wMonth counts from 1 and tm_mon from 0, and tm_year counts from 1900; the weekday is taken
    // from the record as given, and tm_yday and tm_isdst are set to 0.
    std::tm tm = now;
    tm.tm_sec = st.wSecond;
    tm.tm_min = st.wMinute;
    tm.tm_hour = st.wHour;
    tm.tm_mday = st.wDay;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_year = st.wYear - 1900;
    tm.tm_wday = st.wDayOfWeek;
    tm.tm_yday = 0;
    tm.tm_isdst = 0;
    return tm;
}

UDate MomentOf(const _SYSTEMTIME* time)
{
    if (time == nullptr)
        return ucal_getNow();
    // The fields are read as local time, and tm_isdst -1 lets mktime decide daylight saving; its
    // seconds times 1000 give the milliseconds a UDate holds.
    std::tm tm{};
    tm.tm_sec = time->wSecond;
    tm.tm_min = time->wMinute;
    tm.tm_hour = time->wHour;
    tm.tm_mday = time->wDay;
    tm.tm_mon = time->wMonth - 1;
    tm.tm_year = time->wYear - 1900;
    tm.tm_isdst = -1;
    return static_cast<UDate>(std::mktime(&tm)) * 1000.0;
}

// The run letters of a picture and their strftime directives by length
// (1, 2, 3, 4 or more).
const char* Directive(char16_t letter, int length)
{
    // Runs of four or more share the last column: "MMM" gives column 2 and "%b", while "dddddd"
    // gives column 3 and "%A".
    const int column = std::min(length, 4) - 1;
    switch (letter) {
    case u'd': {
        static const char* d[] = {"%e", "%d", "%a", "%A"};
        return d[column];
    }
    case u'M': {
        static const char* m[] = {"%m", "%m", "%b", "%B"};
        return m[column];
    }
    case u'y':
        return column == 3 ? "%Y" : "%y";
    case u'h':
        return column == 0 ? "%l" : "%I";
    case u'H':
        return column == 0 ? "%k" : "%H";
    case u'm':
        return "%M";
    case u's':
        return "%S";
    default:
        // Only 'a' and 't' reach this case, because IsRunLetter admits no other letters.
        return "%p"; // a and t
    }
}

bool IsRunLetter(char16_t unit)
{
    // These must be exactly the letters that Directive knows; any other letter would fall through
    // to "%p".
    return std::u16string_view(u"dMyhHmsat").find(unit) != std::u16string_view::npos;
}

void AppendNarrowed(std::string& out, char16_t unit)
{
    // A literal percent sign must not start a directive.
    if (unit == u'%') {
        out += "%%";
        return;
    }
    std::string bytes;
    // Each unit is converted on its own, so the two halves of a surrogate pair are never joined;
    // when the conversion fails, nothing is appended.
    if (Utf8Text::FromUtf16(&unit, 1, bytes, Utf8Text::eInvalidBecomesFFFD))
        out += bytes;
}

} // namespace

std::u16string _ConvertFormatString_10_3(const std::u16string& picture)
{
    std::u16string converted = picture;
    // The search resumes one past the new "a", so "ttt" becomes "at" here and then "aa" after the
    // replace below, while "h:mm tt" becomes "h:mm a".
    for (size_t at = converted.find(u"tt"); at != std::u16string::npos; at = converted.find(u"tt", at + 1))
        converted.replace(at, 2, u"a");
    std::replace(converted.begin(), converted.end(), u't', u'a');
    return converted;
}

std::string _ConvertFormatString_10_2(const std::u16string& picture)
{
    std::string format;
    char16_t runLetter = 0;
    int runLength = 0;
    for (char16_t unit : picture) {
        // A repeated letter only lengthens the current run; the directive is chosen once the run
        // ends.
        if (runLength > 0 && unit == runLetter) {
            ++runLength;
            continue;
        }
        // "MMMd" therefore gives "%bd", while "MMM d" gives "%b %e".
        if (runLength > 0) {
            // The character that ends a run is copied as it is, even when it
            // could start a run of its own.
            format += Directive(runLetter, runLength);
            runLength = 0;
            AppendNarrowed(format, unit);
            continue;
        }
        if (IsRunLetter(unit)) {
            runLetter = unit;
            runLength = 1;
        } else {
            AppendNarrowed(format, unit);
        }
    }
    // A run that reaches the end of the picture would otherwise be dropped.
    if (runLength > 0)
        format += Directive(runLetter, runLength);
    return format;
}

std::u16string FormatDateTimeInLocale(const std::string& localeName, const _SYSTEMTIME* time, LPCWSTR picture,
                                      bool isTime)
{
    const UDate moment = MomentOf(time);
    const std::string locale = localeName.empty() ? UserLocale() : localeName;
    const std::u16string pattern = _ConvertFormatString_10_3(PictureOrDefault(picture, isTime));

    std::u16string text;
    UErrorCode status = U_ZERO_ERROR;
    // Both styles are UDAT_PATTERN, so the pattern alone decides the fields; a null zone id means
    // ICU's default time zone.
    UDateFormat* formatter =
        udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.c_str(), nullptr, 0,
                  reinterpret_cast<const UChar*>(pattern.data()), static_cast<int32_t>(pattern.size()), &status);
    if (U_SUCCESS(status)) {
        UChar buffer[256];
        // Text longer than 256 units fails with a buffer overflow status and leaves the result
        // empty; text of exactly 256 units comes back unterminated, which is accepted.
        const int32_t length = udat_format(formatter, moment, buffer, 256, nullptr, &status);
        if (U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING)
            text.assign(UnitCast::AsChar16(buffer), static_cast<size_t>(std::min(length, 256)));
    }
    if (formatter != nullptr)
        udat_close(formatter);
    return text;
}

int _GetDateTimeFormat_10_3(DWORD locale, DWORD, const _SYSTEMTIME* time, LPCWSTR picture, LPWSTR output, int size,
                            bool isTime)
{
    // Only kDateFormatUserLocale passes an empty name, which FormatDateTimeInLocale turns into the
    // user's locale.
    const std::string localeName = locale == kDateFormatUserLocale ? std::string() : std::string(kSystemLocale);
    const std::u16string text = FormatDateTimeInLocale(localeName, time, picture, isTime);
    const int length = static_cast<int>(text.size());
    if (size < 1)
        return length;
    // The result is size even when the text is shorter, so a caller cannot learn the written
    // length from it.
    if (output != nullptr)
        std::copy_n(text.data(), std::min(size, length), output);
    return size;
}

int _GetDateTimeFormat_10_2(DWORD, DWORD, const _SYSTEMTIME* time, LPCWSTR picture, LPWSTR output, int size,
                            bool isTime)
{
    const std::time_t now = std::time(nullptr);
    // When the clock cannot be read, size is returned and nothing is written.
    if (now == static_cast<std::time_t>(-1))
        return size;
    std::tm local{};
    localtime_r(&now, &local);
    const std::tm moment = time != nullptr ? BrokenDownTime(*time, local) : local;

    const std::string format = _ConvertFormatString_10_2(PictureOrDefault(picture, isTime));
    char buffer[1024];
    // strftime returns 0 when the text exceeds 1024 bytes or is empty; both cases return size with
    // nothing written.
    const size_t bytes = std::strftime(buffer, sizeof buffer, format.c_str(), &moment);
    if (bytes == 0)
        return size;

    // The C library's text is UTF-8 in a UTF-8 locale: each character
    // becomes its UTF-16 units.
    const std::u16string text = FilePathText::FromUtf8(std::string_view(buffer, bytes));
    const int length = static_cast<int>(text.size());
    if (size < 1)
        return length;
    // Text that fits reports its own length, unlike the formatter form.
    if (size > length) {
        if (output != nullptr)
            std::copy_n(text.data(), length, output);
        return length;
    }
    if (output != nullptr)
        std::copy_n(text.data(), size, output);
    return size;
}

int GetDateFormat(DWORD locale, DWORD flags, const _SYSTEMTIME* time, LPCWSTR picture, LPWSTR output, int size)
{
    // The date and time entry points both take the ICU form; the strftime form is reached only by
    // calling it directly.
    return _GetDateTimeFormat_10_3(locale, flags, time, picture, output, size, false);
}

int GetTimeFormat(DWORD locale, DWORD flags, const _SYSTEMTIME* time, LPCWSTR picture, LPWSTR output, int size)
{
    return _GetDateTimeFormat_10_3(locale, flags, time, picture, output, size, true);
}
