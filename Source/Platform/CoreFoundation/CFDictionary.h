// Dictionaries of our Core Foundation-style layer. Keys are strings (the
// only keys property lists know); entries are kept sorted by the UTF-16
// units of their keys, so listings come out in a stable order.
#pragma once

#include "CoreFoundation/CFRuntime.h"
#include "CoreFoundation/CFString.h"

#include <map>
#include <string>

typedef const struct __CFDictionary* CFDictionaryRef;
typedef struct __CFDictionary* CFMutableDictionaryRef;

// Only the type-aware callbacks (retain keys and values, compare them by
// contents) are offered; the structures exist so that calls read as usual.
struct CFDictionaryKeyCallBacks
{
    int version;
};
struct CFDictionaryValueCallBacks
{
    int version;
};
extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;

struct __CFDictionary : __CFRuntimeBase
{
    ~__CFDictionary() override;
    CFTypeID GetTypeID() const override;

    struct Entry
    {
        CFStringRef key;
        CFTypeRef value;
    };
    std::map<std::u16string, Entry> m_entries;
};

CFTypeID CFDictionaryGetTypeID();
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks);
// A new dictionary sharing (retaining) the entries of the given one.
CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef allocator, CFIndex capacity,
                                                     CFDictionaryRef dictionary);
CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);
// Keys that are not strings are never found.
CFTypeRef CFDictionaryGetValue(CFDictionaryRef dictionary, CFTypeRef key);
Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dictionary, CFTypeRef key, CFTypeRef* value);
Boolean CFDictionaryContainsKey(CFDictionaryRef dictionary, CFTypeRef key);
void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, CFTypeRef* keys, CFTypeRef* values);
// Ignored when the key is not a string or the value is null.
void CFDictionarySetValue(CFMutableDictionaryRef dictionary, CFTypeRef key, CFTypeRef value);
void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, CFTypeRef key);
Boolean CFDictionaryEqualContents(CFDictionaryRef a, CFDictionaryRef b);
