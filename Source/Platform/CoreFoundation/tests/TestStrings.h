// Strings for the tests of the property list types, made from UTF-8 and
// released with their holder.
#pragma once

#include "CoreFoundation/CFHolder.h"
#include "CoreFoundation/CFStringUTF8.h"

#include <cstddef>
#include <string>

inline CFHolder<CFStringRef> Str(const char* text)
{
    return CFHolder<CFStringRef>(CFStringCreateFromUTF8(text));
}

// The bytes of a literal, zero bytes inside it included.
template <size_t N>
std::string Bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}
