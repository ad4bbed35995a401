// Immutable Core Foundation-style strings of UTF-16 units.
#pragma once

#include "CoreFoundation/CFBase.h"

CFTypeID CFStringGetTypeID();

// A string holding a copy of numChars units (null with numChars 0 allowed).
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar* chars, CFIndex numChars);

// A string that reads the caller's units in place. They must stay unchanged
// while the string lives; contentsDeallocator says what happens to them when
// it goes (kCFAllocatorNull: nothing; otherwise free()).
CFStringRef CFStringCreateWithCharactersNoCopy(CFAllocatorRef alloc, const UniChar* chars, CFIndex numChars,
                                               CFAllocatorRef contentsDeallocator);

CFIndex CFStringGetLength(CFStringRef theString);

// Copies the units of range into buffer; the range must lie within the string.
void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer);

// The string's units, for reading without a copy.
const UniChar* CFStringGetCharactersPtr(CFStringRef theString);
