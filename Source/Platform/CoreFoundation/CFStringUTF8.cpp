// UTF-8 conversions of strings through ICU.
#include "CoreFoundation/CFStringUTF8.h"

#include <unicode/ustring.h>

CFStringRef CFStringCreateFromUTF8(const std::string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    const auto length = static_cast<int32_t>(text.size());
    u_strFromUTF8(nullptr, 0, &needed, text.data(), length, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return nullptr;
    std::u16string units(static_cast<size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(units.data()), needed, nullptr, text.data(), length, &status);
    if (U_FAILURE(status))
        return nullptr;
    return CFStringCreateFromUnits(units);
}

CFStringRef CFStringCreateFromUnits(const std::u16string& units)
{
    return CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(units.data()),
                                        static_cast<CFIndex>(units.size()));
}

std::u16string CFStringCopyUnits(CFStringRef string)
{
    const CFIndex length = CFStringGetLength(string);
    if (length <= 0)
        return std::u16string();
    const auto* units = reinterpret_cast<const char16_t*>(CFStringGetCharactersPtr(string));
    return std::u16string(units, units + length);
}

std::string CFStringCopyUTF8(CFStringRef string)
{
    const std::u16string units = CFStringCopyUnits(string);
    if (units.empty())
        return std::string();
    const auto* source = reinterpret_cast<const UChar*>(units.data());
    const auto length = static_cast<int32_t>(units.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    u_strToUTF8WithSub(nullptr, 0, &needed, source, length, 0xFFFD, nullptr, &status);
    std::string out(static_cast<size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), needed, nullptr, source, length, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return std::string();
    return out;
}
