// The base of the tests' own streams: it counts its references, so that a
// test can see who holds one, and answers E_NOTIMPL to every call the test's
// stream does not take over.
#pragma once

#include "foundation/RefCountedStream.h"

class CTestStream : public TRefCountedStream<IStream>
{
public:
    ULONG References() const { return ReferenceCount(); }

    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

protected:
    virtual ~CTestStream() = default;
};
