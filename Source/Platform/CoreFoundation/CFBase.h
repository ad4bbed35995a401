// The base of our small Core Foundation-style layer: reference-counted,
// immutable values handed around as opaque pointers, with the platform's names
// so that engine code written against Core Foundation reads the same. Only
// what the engine uses is here.
#pragma once

#include <cstdint>

using CFIndex = intptr_t; // signed and pointer-wide, as on the platform
using CFTypeID = uintptr_t;
using UniChar = uint16_t;
using Boolean = unsigned char;

struct CFRange
{
    CFIndex location;
    CFIndex length;
};

inline CFRange CFRangeMake(CFIndex location, CFIndex length)
{
    return CFRange{location, length};
}

// Any value of the layer.
typedef const void* CFTypeRef;

// Allocators are only names here: every value is made with operator new.
// kCFAllocatorNull, given as the contents deallocator of a no-copy string,
// means the characters are never freed; kCFAllocatorDefault and
// kCFAllocatorMalloc mean they are freed with free().
typedef const struct __CFAllocator* CFAllocatorRef;
extern const CFAllocatorRef kCFAllocatorDefault;
extern const CFAllocatorRef kCFAllocatorSystemDefault;
extern const CFAllocatorRef kCFAllocatorMalloc;
extern const CFAllocatorRef kCFAllocatorNull;

typedef const struct __CFString* CFStringRef;

// Counts are atomic, so a value may be released on another thread than the
// one that made it. A null value is ignored.
CFTypeRef CFRetain(CFTypeRef cf);
void CFRelease(CFTypeRef cf);
CFIndex CFGetRetainCount(CFTypeRef cf);
CFTypeID CFGetTypeID(CFTypeRef cf);

// A text describing the value: a string describes itself. The caller
// releases it.
CFStringRef CFCopyDescription(CFTypeRef cf);
