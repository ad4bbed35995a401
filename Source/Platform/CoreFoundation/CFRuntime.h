// The common base of every value of the Core Foundation-style layer. Each
// kind of value derives from it, gets a type id from CFRuntimeRegisterType
// and may describe itself for "%@" formatting. Private to the layer and to
// the kinds of values that are added to it.
#pragma once

#include "CoreFoundation/CFBase.h"

#include <atomic>

struct __CFRuntimeBase
{
    __CFRuntimeBase() = default;
    __CFRuntimeBase(const __CFRuntimeBase&) = delete;
    __CFRuntimeBase& operator=(const __CFRuntimeBase&) = delete;
    virtual ~__CFRuntimeBase() = default;

    virtual CFTypeID GetTypeID() const = 0;
    // The default describes the kind and the address.
    virtual CFStringRef CopyDescription() const;

    mutable std::atomic<int32_t> m_nRetainCount{1};
};

// Every value is made as a class derived from __CFRuntimeBase, which is its
// first and only base, so the opaque pointer addresses the base.
inline const __CFRuntimeBase* CFRuntimeObject(CFTypeRef cf)
{
    return static_cast<const __CFRuntimeBase*>(cf);
}

CFTypeID CFRuntimeRegisterType();
