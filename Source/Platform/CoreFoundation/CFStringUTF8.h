// UTF-8 and std::u16string bridges for strings of the Core Foundation-style
// layer, used where strings meet files (property lists, file names).
#pragma once

#include "CoreFoundation/CFString.h"

#include <string>

// Null when the text is not well-formed UTF-8.
CFStringRef CFStringCreateFromUTF8(const std::string& text);
CFStringRef CFStringCreateFromUnits(const std::u16string& units);
// Lone surrogates become U+FFFD, so the result is always well-formed UTF-8.
std::string CFStringCopyUTF8(CFStringRef string);
std::u16string CFStringCopyUnits(CFStringRef string);
