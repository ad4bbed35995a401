// Reference counting and descriptions shared by every value of the layer.
#include "CoreFoundation/CFBase.h"
#include "Base/UnitCast.h"

#include "CoreFoundation/CFRuntime.h"
#include "CoreFoundation/CFString.h"

#include <cstdio>
#include <string>

namespace {

// Distinct addresses that name the allocators; nothing is behind them.
const char g_allocatorNames[3] = {};

} // namespace

// The default allocator is null; each of the other three points at its own byte of
// g_allocatorNames, so all four compare unequal.
const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFAllocatorRef kCFAllocatorSystemDefault = reinterpret_cast<CFAllocatorRef>(&g_allocatorNames[0]);
const CFAllocatorRef kCFAllocatorMalloc = reinterpret_cast<CFAllocatorRef>(&g_allocatorNames[1]);
const CFAllocatorRef kCFAllocatorNull = reinterpret_cast<CFAllocatorRef>(&g_allocatorNames[2]);

CFTypeRef CFRetain(CFTypeRef cf)
{
    // A relaxed increment suffices because the caller already holds a reference that keeps the
    // object alive.
    if (cf)
        CFRuntimeObject(cf)->m_nRetainCount.fetch_add(1, std::memory_order_relaxed);
    return cf;
}

void CFRelease(CFTypeRef cf)
{
    if (!cf)
        return;
    const __CFRuntimeBase* pObject = CFRuntimeObject(cf);
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // acq_rel makes other holders' earlier writes visible to the thread that deletes.
    if (pObject->m_nRetainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete pObject;
}

CFIndex CFGetRetainCount(CFTypeRef cf)
{
    // The count may already have changed by the time the caller reads it.
    return cf ? CFRuntimeObject(cf)->m_nRetainCount.load(std::memory_order_relaxed) : 0;
}

CFTypeID CFGetTypeID(CFTypeRef cf)
{
    return cf ? CFRuntimeObject(cf)->GetTypeID() : 0;
}

CFStringRef CFCopyDescription(CFTypeRef cf)
{
    return cf ? CFRuntimeObject(cf)->CopyDescription() : nullptr;
}

CFStringRef __CFRuntimeBase::CopyDescription() const
{
    char text[64];
    // The text holds the type id and the object's address.
    const int n = std::snprintf(text, sizeof(text), "<CFType %lu %p>", static_cast<unsigned long>(GetTypeID()),
                                static_cast<const void*>(this));
    std::u16string units(text, text + (n > 0 ? n : 0));
    return CFStringCreateWithCharacters(kCFAllocatorDefault, UnitCast::AsUInt16(units.data()),
                                        static_cast<CFIndex>(units.size()));
}

CFTypeID CFRuntimeRegisterType()
{
    // Ids start at 1, so 0, which CFGetTypeID returns for null, names no registered type.
    static std::atomic<CFTypeID> s_nextTypeID{1};
    return s_nextTypeID.fetch_add(1, std::memory_order_relaxed);
}
