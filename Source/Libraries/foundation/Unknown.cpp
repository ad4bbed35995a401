/*
 * Two helpers assign counted interface pointers into a slot. AtlComPtrAssign takes a reference on
 * the new pointer before dropping the old one. AtlComQIPtrAssign empties the slot, fills it
 * through QueryInterface and then releases the old pointer.
 */
#include "foundation/Unknown.h"
#include "foundation/Check.h"

IUnknown* AtlComPtrAssign(IUnknown** pp, IUnknown* lp)
{
    if (pp == nullptr)
        return nullptr;
    if (lp != nullptr)
        lp->AddRef();
    if (*pp != nullptr)
        (*pp)->Release();
    *pp = lp;
    return lp;
}

IUnknown* AtlComQIPtrAssign(IUnknown** pp, IUnknown* lp, REFIID riid)
{
    if (pp == nullptr)
        return nullptr;
    IUnknown* old = *pp;
    *pp = nullptr;
    if (lp != nullptr)
        IgnoreResult(lp->QueryInterface(riid, reinterpret_cast<void**>(pp)),
                     "a refused interface leaves the pointer null, which is the answer");
    if (old != nullptr)
        old->Release();
    return *pp;
}
