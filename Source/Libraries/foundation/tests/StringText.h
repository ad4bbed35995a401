// The library's strings as standard strings, so that a failed comparison in
// a test prints the text, and the formatting calls that take a va_list.
#pragma once

#include "CoreFoundation/CFString.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"

#include <cstdarg>
#include <string>

inline std::u16string Text(const CAtlString& s)
{
    return std::u16string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

inline std::u16string Text(CFStringRef cf)
{
    std::u16string units(static_cast<size_t>(CFStringGetLength(cf)), u'\0');
    CFStringGetCharacters(cf, CFRangeMake(0, CFStringGetLength(cf)), reinterpret_cast<UniChar*>(units.data()));
    return units;
}

inline std::string Bytes(const CAtlStringA& s)
{
    return std::string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

inline CAtlString Wide(const std::u16string& s)
{
    return CAtlString(s.c_str());
}

// AppendFormat through its va_list form.
template <class TString, class TChar>
void AppendThroughList(TString& s, const TChar* format, ...)
{
    va_list args;
    va_start(args, format);
    s.AppendFormat(format, args);
    va_end(args);
}
