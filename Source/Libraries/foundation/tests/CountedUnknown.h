// A test double: an IUnknown that only counts its references, from the count
// the test starts it at, and answers one interface, kKnownIID.
#pragma once

#include "foundation/Guid.h"
#include "foundation/ResultCodes.h"
#include "foundation/Unknown.h"

class CCountedUnknown : public IUnknown
{
public:
    explicit CCountedUnknown(ULONG initial = 0) : refs(initial) {}

    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (IsEqualGUID(riid, kKnownIID)) {
            AddRef();
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }

    ULONG refs;
    static constexpr GUID kKnownIID = {0x11, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
};
