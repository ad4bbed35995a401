// The base of the tests' own streams: it counts its references, so that a
// test can see who holds one, and answers E_NOTIMPL to every call the test's
// stream does not take over.
#pragma once

#include "foundation/RefCountedStream.h"

#include <string>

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

// Everything the stream reads from where it stands, in pieces, up to the
// first read that fails or brings nothing.
inline std::string ReadWholeStream(IStream* stream)
{
    std::string bytes;
    char piece[1000];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(piece, sizeof piece, &got)) && got > 0)
        bytes.append(piece, got);
    return bytes;
}
