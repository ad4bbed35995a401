// Number objects of our Core Foundation-style layer: integers and reals, as
// the property lists of the preference store hold them.
#pragma once

#include "CoreFoundation/CFBase.h"

typedef const struct __CFNumber* CFNumberRef;

using CFNumberType = CFIndex;
enum : CFNumberType {
    kCFNumberSInt32Type = 3,
    kCFNumberSInt64Type = 4,
    kCFNumberFloat64Type = 6,
    kCFNumberIntType = 9,
    kCFNumberLongLongType = 11,
    kCFNumberDoubleType = 13,
};

CFTypeID CFNumberGetTypeID();
// Null for a type this layer does not keep (only the integer and double
// types above).
CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType type, const void* valuePtr);
// True when the value fits the asked type exactly; the value is stored
// (truncated or converted) either way.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr);
Boolean CFNumberIsFloatType(CFNumberRef number);
Boolean CFNumberEqualValues(CFNumberRef a, CFNumberRef b);
// The value as written to a property list: an integer, or a real.
int64_t CFNumberGetInteger(CFNumberRef number);
double CFNumberGetReal(CFNumberRef number);
