// Immutable strings: either an owned copy of the units, or a view of the
// caller's units that is freed (or not) as the caller said.
#include "CoreFoundation/CFString.h"

#include "CoreFoundation/CFRuntime.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// A string either owns its units in m_owned or reads the caller's m_pExternal in place. Units()
// prefers the external pointer whenever it is set, and m_nLength gives the length in both cases.
struct __CFString : __CFRuntimeBase
{
    CFTypeID GetTypeID() const override { return CFStringGetTypeID(); }

    // A string describes itself as itself. The extra retain hands the caller a reference to
    // release, just as a new description would.
    CFStringRef CopyDescription() const override
    {
        CFRetain(this);
        return this;
    }

    ~__CFString() override
    {
        // External units are freed with std::free for any deallocator other than kCFAllocatorNull.
        // The caller's buffer must therefore come from malloc unless kCFAllocatorNull is passed.
        if (m_pExternal && m_contentsDeallocator != kCFAllocatorNull)
            std::free(const_cast<UniChar*>(m_pExternal));
    }

    const UniChar* Units() const { return m_pExternal ? m_pExternal : m_owned.data(); }

    std::vector<UniChar> m_owned;
    const UniChar* m_pExternal = nullptr;
    CFAllocatorRef m_contentsDeallocator = kCFAllocatorNull;
    CFIndex m_nLength = 0;
};

CFTypeID CFStringGetTypeID()
{
    // The type is registered once, on the first call, and every later call returns the same id.
    static const CFTypeID s_typeID = CFRuntimeRegisterType();
    return s_typeID;
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef /*alloc*/, const UniChar* chars, CFIndex numChars)
{
    if (numChars < 0 || (numChars > 0 && !chars))
        return nullptr;
    auto* pString = new __CFString;
    pString->m_owned.assign(chars, chars + numChars);
    pString->m_nLength = numChars;
    return pString;
}

CFStringRef CFStringCreateWithCharactersNoCopy(CFAllocatorRef /*alloc*/, const UniChar* chars, CFIndex numChars,
                                               CFAllocatorRef contentsDeallocator)
{
    if (numChars < 0 || (numChars > 0 && !chars))
        return nullptr;
    auto* pString = new __CFString;
    pString->m_pExternal = chars;
    pString->m_contentsDeallocator = contentsDeallocator;
    pString->m_nLength = numChars;
    return pString;
}

CFIndex CFStringGetLength(CFStringRef theString)
{
    return theString ? theString->m_nLength : 0;
}

void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer)
{
    // The test is written as location > length − range.length so that location + length is never
    // computed. A range running past the end copies nothing, not a part of it: location 3 with
    // length 3 on a 5-unit string gives 3 > 2, which is refused.
    if (!theString || range.location < 0 || range.length <= 0 || range.location > theString->m_nLength - range.length)
        return;
    const UniChar* pUnits = theString->Units() + range.location;
    std::copy(pUnits, pUnits + range.length, buffer);
}

// The units are not zero-terminated. Read exactly CFStringGetLength units, and only while the
// string lives.
const UniChar* CFStringGetCharactersPtr(CFStringRef theString)
{
    return theString ? theString->Units() : nullptr;
}
