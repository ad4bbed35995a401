// Strings for the tests of the property list types, made from UTF-8 and
// released with their holder.
#pragma once

#include "CoreFoundation/CFHolder.h"
#include "CoreFoundation/CFStringUTF8.h"

inline CFHolder<CFStringRef> Str(const char* text)
{
    return CFHolder<CFStringRef>(CFStringCreateFromUTF8(text));
}
