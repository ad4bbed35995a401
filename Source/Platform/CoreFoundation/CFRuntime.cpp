// Reference counting, type identity and the string object of our Core
// Foundation-style layer.
#include "CoreFoundation/CFRuntime.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFPropertyList.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <vector>

namespace {

// Every object of this layer is a __CFRuntimeBase, so the opaque pointer converts straight back to
// it. The const is dropped because retain and release change the count through a const reference.
__CFRuntimeBase* Base(CFTypeRef object)
{
    return static_cast<__CFRuntimeBase*>(const_cast<void*>(object));
}

} // namespace

// Adds one reference and returns the same pointer, so a call can wrap a creation or a lookup in
// one expression. Null passes through unchanged.
CFTypeRef CFRetain(CFTypeRef object)
{
    if (object != nullptr)
        ++Base(object)->m_refCount;
    return object;
}

// Each CFRetain, and each creation, is balanced by one CFRelease. The release that takes the count
// to zero deletes the object.
void CFRelease(CFTypeRef object)
{
    if (object == nullptr)
        return;
    __CFRuntimeBase* base = Base(object);
    if (--base->m_refCount <= 0)
        delete base;
}

// Null reports type id 0 instead of being dereferenced.
CFTypeID CFGetTypeID(CFTypeRef object)
{
    return object == nullptr ? 0 : Base(object)->m_typeID;
}

CFIndex CFGetRetainCount(CFTypeRef object)
{
    return object == nullptr ? 0 : Base(object)->m_refCount;
}

// The same pointer is equal, and that includes two nulls. Otherwise both must be non-null and of
// the same type, and each type compares by its own rule: strings unit by unit, numbers by value,
// dictionaries by contents, and preserved property-list nodes by their XML text. A type with no
// case here is equal only to itself.
Boolean CFEqual(CFTypeRef a, CFTypeRef b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || CFGetTypeID(a) != CFGetTypeID(b))
        return false;
    switch (CFGetTypeID(a)) {
    case kCFRuntimeStringTypeID:
        return static_cast<CFStringRef>(a)->m_units == static_cast<CFStringRef>(b)->m_units;
    case kCFRuntimeNumberTypeID:
        return CFNumberEqualValues(static_cast<CFNumberRef>(a), static_cast<CFNumberRef>(b));
    case kCFRuntimeDictionaryTypeID:
        return CFDictionaryEqualContents(static_cast<CFDictionaryRef>(a), static_cast<CFDictionaryRef>(b));
    case kCFRuntimePropertyListNodeTypeID:
        return static_cast<const __CFPropertyListNode*>(a)->m_xml == static_cast<const __CFPropertyListNode*>(b)->m_xml;
    default:
        return false;
    }
}

CFTypeID CFStringGetTypeID()
{
    return kCFRuntimeStringTypeID;
}

// A negative length is refused, and so is a null buffer that claims units. A null buffer with
// length 0 gives an empty string.
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars)
{
    if (numChars < 0 || (chars == nullptr && numChars > 0))
        return nullptr;
    const auto* units = reinterpret_cast<const char16_t*>(chars);
    return new __CFString(std::u16string(units, units + numChars));
}

CFStringRef CFStringCreateWithUTF8(const char* text)
{
    if (text == nullptr)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    // This sizing pass has no buffer, so U_BUFFER_OVERFLOW_ERROR is the expected result when there
    // is text. Any other failure, such as invalid UTF-8, refuses the text.
    u_strFromUTF8(nullptr, 0, &needed, text, -1, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return nullptr;
    std::u16string units(static_cast<size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    // The buffer holds exactly needed units, so no terminator is written. The std::u16string
    // carries the length itself.
    u_strFromUTF8(reinterpret_cast<UChar*>(units.data()), needed, nullptr, text, -1, &status);
    if (U_FAILURE(status))
        return nullptr;
    return new __CFString(std::move(units));
}

CFIndex CFStringGetLength(CFStringRef string)
{
    return string == nullptr ? 0 : static_cast<CFIndex>(string->m_units.size());
}

// The range is clipped to the string's end rather than refused. For example, location 3 and length
// 10 on a 5-unit string copies 2 units. A start at or past the end, or an empty range, copies
// nothing.
void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer)
{
    if (string == nullptr || buffer == nullptr || range.location < 0 || range.length <= 0)
        return;
    const auto size = static_cast<CFIndex>(string->m_units.size());
    if (range.location >= size)
        return;
    const CFIndex count = std::min(range.length, size - range.location);
    std::copy_n(string->m_units.data() + range.location, count, reinterpret_cast<char16_t*>(buffer));
}

std::u16string CFStringGetUnits(CFStringRef string)
{
    return string == nullptr ? std::u16string() : string->m_units;
}

std::string CFStringGetUTF8(CFStringRef string)
{
    if (string == nullptr || string->m_units.empty())
        return std::string();
    // Lone surrogates become U+FFFD so that the text always reaches a file as
    // well-formed UTF-8.
    const auto* source = reinterpret_cast<const UChar*>(string->m_units.data());
    const auto length = static_cast<int32_t>(string->m_units.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    // This first call only measures the UTF-8 length. The second call fills a string of exactly
    // that size, and any failure there gives an empty result.
    u_strToUTF8WithSub(nullptr, 0, &needed, source, length, 0xFFFD, nullptr, &status);
    std::string out(static_cast<size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), needed, nullptr, source, length, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return std::string();
    return out;
}
