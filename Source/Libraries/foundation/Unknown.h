// The interface root of the component model and the counted-pointer
// assignment helpers that CComPtr-style holders build on.
#pragma once

#include "foundation/Guid.h"
#include "foundation/WinTypes.h"

class IUnknown
{
public:
    virtual ~IUnknown() = default;
    [[nodiscard]] virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};

// The reference count of a heap object behind a COM-style interface: the
// object starts with its maker's one reference and deletes itself at the
// last Release. The count is a plain integer: one thread at a time.
template <class Interface>
class TRefCounted : public Interface
{
public:
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override
    {
        const ULONG count = --m_cRef;
        if (count == 0)
            delete this;
        return count;
    }

protected:
    ULONG ReferenceCount() const { return m_cRef; }

private:
    ULONG m_cRef = 1;
};

// Adds a reference to lp (when not null), releases the slot's old pointer
// (when not null) and stores lp; returns lp. The new reference is taken
// first so that assigning a pointer to the slot that already holds it is safe.
IUnknown* AtlComPtrAssign(IUnknown** pp, IUnknown* lp);

// Empties the slot, asks lp (when not null) for riid into the slot, then
// releases the old pointer; returns the slot's value.
IUnknown* AtlComQIPtrAssign(IUnknown** pp, IUnknown* lp, REFIID riid);
