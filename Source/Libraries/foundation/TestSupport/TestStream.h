// The base of the tests' own streams: it counts its references, so that a
// test can see who holds one, and answers E_NOTIMPL to every call the test's
// stream does not take over.
#pragma once

#include "foundation/Stream.h"

class CTestStream : public TUntransactedStream<IStream>
{
public:
    ULONG References() const { return m_cRef; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return StreamQueryInterface(this, riid, ppv); }
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override
    {
        const ULONG count = --m_cRef;
        if (count == 0)
            delete this;
        return count;
    }
    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

protected:
    virtual ~CTestStream() = default;

private:
    ULONG m_cRef = 1;
};
