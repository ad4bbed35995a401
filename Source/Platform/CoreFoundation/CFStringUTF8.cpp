// UTF-8 conversions of strings through the platform layer's one UTF-8
// routine.
#include "CoreFoundation/CFStringUTF8.h"
#include "Base/UnitCast.h"

#include "Base/Utf8Text.h"

// Invalid UTF-8 fails the whole conversion rather than being replaced, so damaged text yields null
// instead of a changed string.
CFStringRef CFStringCreateFromUTF8(const std::string& text)
{
    std::u16string units;
    if (!Utf8Text::ToUtf16(text.data(), text.size(), units, Utf8Text::eInvalidFails))
        return nullptr;
    return CFStringCreateFromUnits(units);
}

CFStringRef CFStringCreateFromUnits(const std::u16string& units)
{
    return CFStringCreateWithCharacters(kCFAllocatorDefault, UnitCast::AsUInt16(units.data()),
                                        static_cast<CFIndex>(units.size()));
}

// An empty or null string returns before the pointer is read.
std::u16string CFStringCopyUnits(CFStringRef string)
{
    const CFIndex length = CFStringGetLength(string);
    if (length <= 0)
        return std::u16string();
    const auto* units = UnitCast::AsChar16(CFStringGetCharactersPtr(string));
    return std::u16string(units, units + length);
}

// The conversion goes through UTF-16, so every string follows the same U+FFFD rule. A failed
// conversion returns an empty string, which cannot be told apart from an empty value.
std::string CFStringCopyUTF8(CFStringRef string)
{
    const std::u16string units = CFStringCopyUnits(string);
    std::string out;
    if (!Utf8Text::FromUtf16(units.data(), units.size(), out, Utf8Text::eInvalidBecomesFFFD))
        return std::string();
    return out;
}
