// The reference-counted object model under our Core Foundation-style layer:
// every object (string, number, dictionary, preserved property-list node)
// starts with one reference, is shared with CFRetain and freed by the last
// CFRelease, and answers its type through CFGetTypeID.
#pragma once

#include <cstdint>
#include <string>

using Boolean = unsigned char;
using CFIndex = long;
using CFTypeID = unsigned long;
using CFHashCode = unsigned long;
using UniChar = uint16_t;  // one UTF-16 unit, as the platform declares it
using CFTypeRef = const void*;

struct CFRange
{
    CFIndex location;
    CFIndex length;
};
inline CFRange CFRangeMake(CFIndex location, CFIndex length) { return CFRange{location, length}; }

typedef const struct __CFAllocator* CFAllocatorRef;
constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

// The common head of every object of this layer.
struct __CFRuntimeBase
{
    explicit __CFRuntimeBase(CFTypeID typeID) : m_typeID(typeID) {}
    virtual ~__CFRuntimeBase() = default;
    __CFRuntimeBase(const __CFRuntimeBase&) = delete;
    __CFRuntimeBase& operator=(const __CFRuntimeBase&) = delete;

    CFTypeID m_typeID;
    long m_refCount = 1;
};

enum : CFTypeID
{
    kCFRuntimeStringTypeID = 7,
    kCFRuntimeNumberTypeID = 22,
    kCFRuntimeDictionaryTypeID = 18,
    kCFRuntimePropertyListNodeTypeID = 100,
};

CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);
CFTypeID CFGetTypeID(CFTypeRef object);
CFIndex CFGetRetainCount(CFTypeRef object);
// Deep equality of strings, numbers and dictionaries.
Boolean CFEqual(CFTypeRef a, CFTypeRef b);

// ---- strings --------------------------------------------------------------

typedef const struct __CFString* CFStringRef;

struct __CFString : __CFRuntimeBase
{
    explicit __CFString(std::u16string units) : __CFRuntimeBase(kCFRuntimeStringTypeID), m_units(std::move(units)) {}
    std::u16string m_units;
};

CFTypeID CFStringGetTypeID();
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef allocator, const UniChar* chars, CFIndex numChars);
// From zero-terminated UTF-8 text; null when it is not valid UTF-8.
CFStringRef CFStringCreateWithUTF8(const char* text);
CFIndex CFStringGetLength(CFStringRef string);
void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer);

// Our own helpers for the layer's C++ callers.
std::u16string CFStringGetUnits(CFStringRef string);
std::string CFStringGetUTF8(CFStringRef string);

// Holds one reference and releases it when it goes.
template <class T>
class CFHolder
{
public:
    CFHolder() = default;
    explicit CFHolder(T object) : m_object(object) {}
    ~CFHolder() { Reset(); }
    CFHolder(const CFHolder&) = delete;
    CFHolder& operator=(const CFHolder&) = delete;
    CFHolder(CFHolder&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    CFHolder& operator=(CFHolder&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_object = other.m_object;
            other.m_object = nullptr;
        }
        return *this;
    }
    void Reset(T object = nullptr)
    {
        if (m_object != nullptr)
            CFRelease(m_object);
        m_object = object;
    }
    T Get() const { return m_object; }
    operator T() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T m_object = nullptr;
};
