// Number objects of our Core Foundation-style layer: integers and reals, as
// the property lists of the preference store hold them.
#pragma once

#include "CoreFoundation/CFRuntime.h"

typedef const struct __CFNumber* CFNumberRef;

using CFNumberType = CFIndex;
enum : CFNumberType
{
    kCFNumberSInt32Type = 3,
    kCFNumberSInt64Type = 4,
    kCFNumberFloat64Type = 6,
    kCFNumberIntType = 9,
    kCFNumberLongLongType = 11,
    kCFNumberDoubleType = 13,
};

struct __CFNumber : __CFRuntimeBase
{
    __CFNumber() : __CFRuntimeBase(kCFRuntimeNumberTypeID) {}
    bool m_isReal = false;
    int64_t m_integer = 0;
    double m_real = 0.0;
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
