// IDocumentClock: where the document takes the current time and the locale
// of the names it makes (a new page is named after the moment it was made).
// Tests install a fixed clock; the default reads the system clock and the
// user's locale.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/VariantTime.h"

#include <string>

class IDocumentClock
{
public:
    virtual ~IDocumentClock() = default;
    // The local date and time now.
    virtual _SYSTEMTIME GetLocalTime() const = 0;
    // An ICU locale name ("de_DE"); empty for the user's locale.
    virtual std::string GetLocaleName() const = 0;
};

// The system clock in the user's locale; one per process.
IDocumentClock& GetSystemDocumentClock();

// "MMM d" of the date, a hyphen and "h:mm a" of the time, formatted in the
// clock's locale.
CAtlString MakeDefaultPageName(const IDocumentClock& clock);
