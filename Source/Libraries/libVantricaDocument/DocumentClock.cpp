// The system clock and the default name of a new page.
#include "libVantricaDocument/DocumentClock.h"

#include "foundation/DateTimeFormat.h"

#include <ctime>

namespace {

// Reads the local time through the C library and gives an empty locale name, which IDocumentClock
// takes to mean the user's locale.
class CSystemDocumentClock : public IDocumentClock
{
public:
    _SYSTEMTIME GetLocalTime() const override
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        _SYSTEMTIME time{};
        // struct tm counts years from 1900 and months from 0, so tm_mon 11 becomes month 12 here.
        time.wYear = static_cast<WORD>(local.tm_year + 1900);
        time.wMonth = static_cast<WORD>(local.tm_mon + 1);
        time.wDayOfWeek = static_cast<WORD>(local.tm_wday + 1);
        time.wDay = static_cast<WORD>(local.tm_mday);
        time.wHour = static_cast<WORD>(local.tm_hour);
        time.wMinute = static_cast<WORD>(local.tm_min);
        time.wSecond = static_cast<WORD>(local.tm_sec);
        return time;
    }
    std::string GetLocaleName() const override { return std::string(); }
};

} // namespace

IDocumentClock& GetSystemDocumentClock()
{
    // A function-local static is built once, on the first call, and every caller in the process
    // shares it.
    static CSystemDocumentClock clock;
    return clock;
}

CAtlString MakeDefaultPageName(const IDocumentClock& clock)
{
    const _SYSTEMTIME now = clock.GetLocalTime();
    const std::string locale = clock.GetLocaleName();
    // The date gets an explicit pattern; the time passes none and the flag true, leaving its form
    // to FormatDateTimeInLocale.
    const std::u16string date = FormatDateTimeInLocale(locale, &now, u"MMM d", false);
    const std::u16string time = FormatDateTimeInLocale(locale, &now, nullptr, true);
    CAtlString name;
    name.Format(u"%S-%S", date.c_str(), time.c_str());
    return name;
}
