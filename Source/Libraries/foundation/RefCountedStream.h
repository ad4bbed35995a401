// TRefCountedStream: the base of this program's streams that live on the
// heap. It starts with the one reference of its maker, frees the stream at
// the last Release and answers QueryInterface as every stream does (itself
// for IID_IUnknown and IID_IStream); transactions and region locks are
// refused as by TUntransactedStream.
#pragma once

#include "foundation/Stream.h"

template <class Interface>
class TRefCountedStream : public TUntransactedStream<Interface>
{
public:
    [[nodiscard]] HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        return StreamQueryInterface(this, riid, ppvObject);
    }
    ULONG AddRef() override { return static_cast<ULONG>(++m_cRef); }
    ULONG Release() override
    {
        const LONG count = --m_cRef;
        if (count == 0)
            delete this;
        return static_cast<ULONG>(count);
    }

private:
    LONG m_cRef = 1;
};
